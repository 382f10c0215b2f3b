// The host's edge-to-curve routine of the legacy kernel routines and its curve reintegration
// settings (arguments by address). The version and first tolerance are those of the
// re-interpolation setting (kora/kfp.h: its mode and tolerance); the flag and the second tolerance
// are kept here.
#pragma once

#include <kora/tag.h>

// Status of kfp_edge when no curve could be made (an edge without a curve, a value that is not
// positive).
constexpr int KFP_EDGE_NO_CURVE = 1;

void kfp_ask_reint_version(int* version, int* flag, double* first_tolerance, double* second_tolerance);
void kfp_crv_reint_set(const int* version, const int* flag, const double* first_tolerance,
                       const double* second_tolerance);
// A new host B-curve entity of the work part along the kernel edge's curve (kfp_qg_edge), fitted
// within `value` (model units). Status 0, or KFP_EDGE_NO_CURVE with the curve NULL_TAG.
void kfp_edge(const int* kernel_edge, const double* value, tag_t* curve, int* status);
// The host's second method: the B-curve of the edge fitted within the tolerance (model units),
// leaving the reintegration settings alone; statuses as kfp_edge.
void kfp_edge_c(const int* kernel_edge, const double* tolerance, tag_t* curve, int* status);
// The displayed variants: the curve as kfp_edge and kfp_edge_c make it, shown at once with the
// display data its part gives new curves (ES_ask_creation_display_data: colour, line font and
// width), its display queued for regeneration. Statuses as kfp_edge.
void kfp_edge_disp(const int* kernel_edge, const double* value, tag_t* curve, int* status);
// As kfp_edge_disp, also handing back how the edge's parameters become the curve's (four
// doubles): the edge's interval (kernel parameters) and the curve's limits at its two ends,
// parameters between them mapping linearly (untouched when no curve was made).
void kfp_edge_disp(const int* kernel_edge, const double* value, tag_t* curve, double mapping[4], int* status);
void kfp_edge_c_disp(const int* kernel_edge, const double* tolerance, tag_t* curve, int* status);
// The value the last kfp_edge or kfp_edge_c call (or displayed variant) was given (0 before any call).
double KFP__ask_last_edge_value();
