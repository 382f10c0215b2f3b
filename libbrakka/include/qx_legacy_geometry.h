// Legacy kernel routines of faces and geometry that the face utilities, intersections and the
// geometry family call (arguments by address, a status last): the parameter box of a face, the
// evaluation of a face's surface, box overlap, kernel planes and translations, and kernel curves
// of host curves at given limits.
#pragma once

#include <brakka_export.h>
#include <qx_face_eval.h>  // qxeval, the evaluation of a face's surface

using tag_t = unsigned int;

// The parameter bounds of the kernel entity of a host solid face or edge (the prototype's for an
// occurrence): for a face its u range and v range; for an edge its range on its curve and 0, 0.
// Status 0, the kernel's failure code, or 914 for a tag that is no solid face or edge (or an edge
// without a curve).
BRAKKA_EXTERN_C void qxpben(const tag_t* entity, double first_range[2], double second_range[2], int* status);
// Calls the function with the address of each of the first `*count` members of the kernel
// integer list, in list order; status 0 (a failing list read raises).
BRAKKA_EXTERN_C void qxprc1(const int* list, const int* count, void (*function)(int* member), int* status);
// Calls the function with the address of each face, then each edge, of the host body; status 0.
BRAKKA_EXTERN_C void qxprc3(const tag_t* body, void (*function)(tag_t* entity), int* status);
// Logs a solid (entity type 70) for deletion at the next update; 0 and other types are left alone.
BRAKKA_EXTERN_C void qxkill(const tag_t* entity);
// Status 0 and the common box when the boxes (low x, y, z then high) overlap within the host's
// number tolerance in every coordinate; 1 otherwise, the output left as it was.
BRAKKA_EXTERN_C void qxbxin(const double* box_1, const double* box_2, double* common, int* status);
// The axis-aligned box (low x, y, z then high) enclosing the oriented box (centre and three half
// edge vectors, model units), in kernel units.
BRAKKA_EXTERN_C void qxbxbx(const double* oriented, double* box);
// A kernel plane through the point (model units, times the process-wide model-to-kernel factor)
// with the normal.
BRAKKA_EXTERN_C void qxplsu(const double* point, const double* normal, int* plane, int* status);
// A kernel translation along the direction by the distance (model units, times the process-wide
// model-to-kernel factor; a negative distance reverses the direction).
BRAKKA_EXTERN_C void qxtmat(const double* direction, const double* distance, int* transform, int* status);
// The kernel curve of the host curve over its range extended, never trimmed, to cover the limits
// (host parameters; a line runs from 0 at its start to 1 at its end), with its end points in
// kernel units; the tolerances are those of the host's B-curve conversion (-1.0: none). Limits
// inside the range make the curve at its own range; arcs and ellipses keep their own range.
// Status 0, 901 when nothing could be made, 999 for an exception of the conversion, or the
// conversion's (kernel/legacy/curve_limits.cpp).
BRAKKA_EXTERN_C void qxcvex(tag_t curve, const double* limits, const double* tolerances, int* kernel_curve,
                            double* start, double* end, int* status);
