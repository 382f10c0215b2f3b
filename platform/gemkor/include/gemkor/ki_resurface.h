// New surfaces for faces through the older interface: the tangent discontinuities of a surface
// (endipe), the surface of a sheet's face replaced within a tolerance (resush) and the surfaces of
// faces swapped outright (twsufa). Arguments by address, failure code last; lengths are metres.
#pragma once

// Token of KI_endipe: lines along which a surface is not tangent continuous.
constexpr int KI_ENDIPE_g1_lines_c = 15301;
// Interface parameter (KI_seintp) that lets KI_resush take surfaces with such lines (1: on).
constexpr int KI_INTP_resurface_any_c = 12;
// Failures of KI_resush.
constexpr int KI_ERROR_boundary_off_surface = 1097;  // a vertex of the face is off the new surface
constexpr int KI_ERROR_surface_not_g1 = 1098;        // the new surface has tangent discontinuities

extern "C" {

// With token 15301, the number of interior knot lines of a B-surface (of the surface of a face)
// where it is not tangent continuous (a knot of multiplicity at least the degree); 0 for any other
// surface. 914 for what is no surface or face, 921 for another token.
void KI_endipe(const int* entity, const int* token, int* count, int* ifail);
// The one face of a sheet body takes a copy of the surface, with the sense it has; its old surface
// goes. Every vertex of the face must lie within the tolerance of the new surface (1097), and a
// surface with tangent discontinuities is taken only while interface parameter 12 is 1 (1098).
// 914 for what is no sheet of one face or no surface; nothing changes on failure.
void KI_resush(const int* body, const int* surface, const double* tolerance, int* ifail);
// Every face of a body (or the one face given) takes a copy of the surface, with the sense given
// (1: the face's normal is the surface's, 0: against it); the old surfaces go. 914 for what is no
// body or face or no surface.
void KI_twsufa(const int* entity, const int* surface, const int* sense, int* ifail);

void endipe(const int* entity, const int* token, int* count, int* ifail);
void resush(const int* body, const int* surface, const double* tolerance, int* ifail);
void twsufa(const int* entity, const int* surface, const int* sense, int* ifail);

}  // extern "C"
