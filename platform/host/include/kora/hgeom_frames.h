// The host's legacy vector helpers for frames about an axis (arguments by address): the unit
// vector of a direction and a right-handed frame whose third axis is a given direction.
#pragma once

// The unit vector of `vector` and its length; a vector of no length (within the host's number
// tolerance) gives the zero vector and length 0.
void vunt3(const double vector[3], double unit[3], double* length);
// A frame matrix (rows: x, y and z axis, each unit, right-handed) whose z axis is the unit of
// `axis`. The x axis lies across the world axis the direction leans on least. A direction of no
// length gives the world frame.
void h099(const double axis[3], double matrix[9]);
