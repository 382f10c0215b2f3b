// The host's sizing of finite stand-ins for unbounded geometry: the placed box of an entity, the
// stretch of an axis that spans a box, and the rectangle of a plane that covers one. Boxes are six
// doubles, the low corner then the high corner.
#pragma once

// The box of an entity as its transform places it: the entity's own box (`entity_box`, kernel
// units) scaled by `scale` into model units, its eight corners moved by the 4x4 transform (by rows,
// element 15 the homogeneous factor the kernel divides by; null: none), and the extremes of the moved corners (a corner has to pass a side by more than 1e-10
// to move it, so rounding noise does not grow the box).
void JAUTL_SINGLE_MEASURE_find_bounding_box(const double entity_box[6], double scale, const double transform[16],
                                            double box[6]);

// The segment of the axis through `point` along the unit `direction` that spans the box: from the
// nearest to the farthest projection of the box's corners, lengthened by `margin` at each end.
// Start point then end point.
void get_line_size(const double box[6], const double point[3], const double direction[3], double margin,
                   double segment[6]);

// The rectangle of the plane through `point` with the frame `frame` (rows: x axis, y axis, normal)
// that covers the box's projection: `low` and `high` are its extents along the frame's x and y axes
// from the point. A side shorter than `least` becomes one of twice `least` about the old side's
// middle, so a box seen edge-on still gives a patch to measure against.
void get_plane_size(const double box[6], const double point[3], const double frame[9], double least, double low[2],
                    double high[2]);
