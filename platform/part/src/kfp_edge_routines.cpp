// The legacy edge-to-curve routines of the host (plain and displayed) and its curve reintegration
// settings, on top of the re-interpolation setting of the evaluators.
#include <gemkor/qw_geom.h>
#include <gemkor/qw_topol.h>
#include <kora/curve_entities.h>
#include <kora/evc.h>
#include <kora/display_prefs.h>
#include <kora/kfp.h>
#include <kora/kfp_edge_curves.h>
#include <kora/kfp_edge_routines.h>
#include <kora/part.h>
#include <kora/rm_object_display.h>

namespace {
// The half of the reintegration settings that the evaluators' own setting has no place for; it is
// only stored here and handed back.
struct ReintExtras {
  int flag = 0;
  double second_tolerance = 0.0;
};
ReintExtras g_extras;
double g_last_edge_value = 0.0;

// Shows a new curve as its part shows new curves.
void Display(tag_t curve) {
  // A failed conversion leaves a null tag, so the display routines can call this without testing
  // status.
  if (curve == NULL_TAG) return;
  int colour = 0, font = 0, width = 0;
  ES_ask_creation_display_data(PART_ask_part_of_object(curve), CURVE_TYPE_BCURVE, 0, NULL_TAG, &colour, &font, &width);
  ES__write_color(curve, colour, true);
  ES_set_object_line_font(curve, font);
  ES_set_object_line_width(curve, width);
}
}  // namespace

void kfp_ask_reint_version(int* version, int* flag, double* first_tolerance, double* second_tolerance) {
  const KFP_reinterpolation_s setting = kfp_ask_reinterpolation();
  *version = setting.mode;
  *first_tolerance = setting.tolerance;
  *flag = g_extras.flag;
  *second_tolerance = g_extras.second_tolerance;
}

// Both halves are replaced together. The evaluators use the first tolerance only when version is 3
// and it is positive: 3 with 0.01 fits to 0.01, while 1 with 0.01 fits to 1e-6.
void kfp_crv_reint_set(const int* version, const int* flag, const double* first_tolerance,
                       const double* second_tolerance) {
  KFP_reinterpolation_s setting;
  setting.mode = *version;
  setting.tolerance = *first_tolerance;
  kfp_set_reinterpolation(setting);
  g_extras.flag = *flag;
  g_extras.second_tolerance = *second_tolerance;
}

void kfp_edge(const int* kernel_edge, const double* value, tag_t* curve, int* status) {
  // Recorded before the conversion, so a failed call is remembered too. A value of 0 or less
  // yields no curve and KFP_EDGE_NO_CURVE.
  g_last_edge_value = *value;
  *curve = kfp_qg_edge(*kernel_edge, *value);
  *status = *curve == NULL_TAG ? KFP_EDGE_NO_CURVE : 0;
}

void kfp_edge_c(const int* kernel_edge, const double* tolerance, tag_t* curve, int* status) {
  kfp_edge(kernel_edge, tolerance, curve, status);
}

void kfp_edge_disp(const int* kernel_edge, const double* value, tag_t* curve, int* status) {
  kfp_edge(kernel_edge, value, curve, status);
  Display(*curve);
}

// mapping is written only when the curve exists and both kernel queries succeed; otherwise it
// keeps the caller's values.
void kfp_edge_disp(const int* kernel_edge, const double* value, tag_t* curve, double mapping[4], int* status) {
  kfp_edge_disp(kernel_edge, value, curve, status);
  if (*curve == NULL_TAG) return;
  int kernel_curve = 0;
  QW_INTERVAL_s interval{};
  // The same full curve interval that the edge's evaluator was made over.
  if (QW_EDGE_ask_curve(*kernel_edge, &kernel_curve) != 0 || QW_CURVE_ask_interval(kernel_curve, &interval) != 0) return;
  EVC_evaluator_ptr evaluator(EVC_initialize(*curve));
  double limits[2];
  EVC_ask_curve_limits(evaluator.get(), limits);
  // Kernel interval first, host limits second: 0 to 2 against 0 to 1 gives 0, 2, 0, 1.
  mapping[0] = interval.value[0];
  mapping[1] = interval.value[1];
  mapping[2] = limits[0];
  mapping[3] = limits[1];
}

void kfp_edge_c_disp(const int* kernel_edge, const double* tolerance, tag_t* curve, int* status) {
  kfp_edge_c(kernel_edge, tolerance, curve, status);
  Display(*curve);
}

double KFP__ask_last_edge_value() { return g_last_edge_value; }
