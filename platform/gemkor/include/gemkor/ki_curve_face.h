// The older interface's constant-parameter curves of a surface (KI_crcpcu) and the intersection
// of a curve with a face (KI_incufa), with the kinds of the points where a curve meets a face.
// Every argument by address, the failure code in the last one; lengths are metres.
#pragma once

// Direction tokens of KI_crcpcu: the curve of constant u, or of constant v.
constexpr int KI_CPCU_constant_u_c = 13715;
constexpr int KI_CPCU_constant_v_c = 13716;
// Failure of KI_crcpcu: the surface has no curve at that parameter (a line that collapses to a
// point, such as the apex of a cone or the pole of a sphere).
constexpr int KI_ERROR_no_iso_curve = 532;

// Kinds of the points of KI_incufa, walked along the curve: where it enters the face across the
// face's boundary, where it leaves it, an isolated point (the curve touches or pierces the face
// there and runs off the face on both sides), and an end of the curve's range that lies on the
// face (the start of a run when it is the first point, the end of one when it is the last). The
// other kinds of the family (14805 to 14809, 14812, 14813) are not answered by this kernel.
constexpr int KI_INCUFA_enters_c = 14803;
constexpr int KI_INCUFA_leaves_c = 14804;
constexpr int KI_INCUFA_isolated_c = 14810;
constexpr int KI_INCUFA_bound_c = 14811;

extern "C" {

// A new standalone curve of constant parameter on the surface (token 13715 constant u, 13716
// constant v), over the surface's range in the other parameter (its box over its face where that
// range is infinite); a closed iso-line is periodic. A parameter outside a bounded direction of
// the surface fails 915; no curve there 532; another token 921. The curve is 0 on failure.
void KI_crcpcu(const int* surf, const int* token, const double* parameter, int* curve, int* ifail);
// The curve between the parameters of its two bounding points (six doubles: start then end)
// with the face: the count and four new lists the caller deletes (0 when there is nothing), in
// order along the curve: positions (three reals each), curve parameters (one each), parameters
// of the face's surface (two each) and kinds (the KI_INCUFA_* above). A curve running along the
// face gives its entry and exit; one crossing it gives isolated points. Positions within 1e-7 m
// of the face count as on it.
void KI_incufa(const int* curve, const double* bounds, const int* face, int* n_intersections, int* positions,
               int* curve_params, int* face_params, int* kinds, int* ifail);

void crcpcu(const int* surf, const int* token, const double* parameter, int* curve, int* ifail);
void incufa(const int* curve, const double* bounds, const int* face, int* n_intersections, int* positions,
            int* curve_params, int* face_params, int* kinds, int* ifail);

}  // extern "C"
