// Least-squares fits of the host's geometry library.
#pragma once

// The plane nearest (least squares) to the points (x, y, z each): a point on it (the centroid),
// its unit normal, and the largest distance of a point from it. False for fewer than three
// points, or points that fix no plane (their spread across a line is within 1e-6 of their
// spread along it).
bool LSFIT_plane_to_points(int n_points, const double* points, double point[3], double normal[3],
                           double* max_deviation);
