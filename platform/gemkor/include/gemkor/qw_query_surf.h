// Questions about the surfaces of faces beyond their standard forms: offset, swept and swung
// surface descriptions of the older interface, minimum radii of curvature, and sheet bodies
// on such surfaces. Lengths are metres.
#pragma once

#include <gemkor/qw_types.h>

extern "C" {

// The base of an offset surface (a standalone copy the caller deletes) and the offset distance.
// Other classes: QW_ERROR_wrong_class.
void KI_ouofsu(const int* surf, int* base, double* offset, int* ifail);
// A swept surface: the class of its profile curve, the unit sweep direction, and whether the
// profile is closed (1) or not (0). Other classes: QW_ERROR_wrong_class.
void KI_ouexsu(const int* surf, int* profile_type, double* direction, int* closed, int* ifail);
// A swung surface: the class of its profile curve, a point on the axis, the unit axis, whether
// the profile is closed, and for each end of the profile (start, end) whether it lies on the
// axis (1: the surface collapses to a point there). Other classes: QW_ERROR_wrong_class.
void KI_ourvsu(const int* surf, int* profile_type, double* point, double* axis, int* closed, int* on_axis, int* ifail);

// Smallest radii of curvature of the surface over the parameter box (u min, u max, v min,
// v max): at most two, the smallest of either principal curvature (the first the smaller),
// each with its position and its u, v pair in params[2 i], params[2 i + 1]. Directions where
// the surface does not curve give none (a plane gives none, a cylinder one).
QW_ERROR_code_t QW_SURF_find_min_radii(int surf, const double uvbox[4], int* n_radii, double radii[2],
                                       QW_VECTOR_s positions[2], double params[4]);

// Sheet bodies of one face in the current partition: a profile curve through the points (at
// least three, interpolated) swept along `sweep` (its length is the distance); the profile
// swung `angle` radians about the axis; and a copy of the face's parameter box on the surface
// offset by `distance` along the face's surface normal.
QW_ERROR_code_t QW_BODY_create_sheet_swept(int n_points, const QW_VECTOR_s* points, const QW_VECTOR_s* sweep,
                                           int* body);
QW_ERROR_code_t QW_BODY_create_sheet_swung(int n_points, const QW_VECTOR_s* points, const QW_VECTOR_s* axis_point,
                                           const QW_VECTOR_s* axis_direction, double angle, int* body);
QW_ERROR_code_t QW_BODY_create_sheet_offset(int face, double distance, int* body);

}  // extern "C"
