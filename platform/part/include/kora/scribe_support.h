// Host services of the face-dividing features over the kernel: the one-face dummy sheet a test
// imprint works on, the deviation check of a curve against another, and the modelling error log
// (the bodies and edges a failed division names, curves shown in the display snapshot, and the
// modelling error of a kernel failure code).
#pragma once

#include <kora/evc.h>
#include <kora/tag.h>

#include <utility>
#include <vector>

// A sheet body of copies of the kernel faces (all of one body): 0 and the sheet, or the kernel's
// failure code (920 for no faces) and sheet 0.
int make_sheet_from_faces(int n_faces, const int* faces, int* sheet);

// The kernel curves on the face of a B-curve evaluator (model units, times qxsfac's model-to-kernel
// factor) that lies on the face's surface: a new kernel tag list (type 10003) of one trimmed
// B-curve over the curve's range, and a new list of the host entities made on the way (none
// here). Status 0; 901 for an evaluator without a B-curve record or a tolerance pair whose first
// value is not above 0 (no lists made); else the kernel's failure code (no lists made).
void cpfx_create_spcurve_on_face(const QF_CURVE_struct_s* bcurve, const int* face, const double tolerances[2],
                                 int* curves, int* entities, int* status);

// The start and end points of a curve entity (model units), from its evaluator's limits.
void em20(const tag_t* curve, double start[3], double end[3]);

// True when every one of 17 points spread evenly over the kernel curve's interval lies within
// the distance tolerance (metres) of the reference curve and, with an angle tolerance above 0
// (radians), the two tangents there are parallel within it. A failed kernel query answers false.
bool OCF_check_deviation(int curve, int reference, double angle_tolerance, double distance_tolerance);

// Modelling error of a failed kernel step: 0 for code 0 or the success token; 1070013 (a curve
// could not be put on the face) for the kernel's trim and geometry failures (1008, 900) and for an
// unreadable new edge (96); else 1070001 (the modelling step failed). `context` names the operation
// family and is only reported.
constexpr int CM_ERR_MODELLING_FAILED = 1070001;
constexpr int CM_ERR_CURVE_NOT_ON_FACE = 1070013;
int SWEEP_ask_cm_error(int kernel_code, int success_token, int context);

// The error log of the last failed modelling step: kernel bodies or faces, kernel edges, and
// host objects shown in the display snapshot with their kind, in the order logged.
void CMERR_log_error_body(int kernel_entity);
void CMERR_log_error_edge(int kernel_edge);
void CMP_ext_display_snapshot(tag_t object, int kind);
struct CMERR_error_log_s {
  std::vector<int> bodies;
  std::vector<int> edges;
  std::vector<std::pair<tag_t, int>> snapshots;
};
const CMERR_error_log_s& CMERR_ask_error_log();
void CMERR_clear_error_log();
