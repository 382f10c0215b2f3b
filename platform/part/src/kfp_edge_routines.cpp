// The legacy edge-to-curve routine of the host and its curve reintegration settings, on top of
// the re-interpolation setting of the evaluators.
#include <kora/kfp.h>
#include <kora/kfp_edge_curves.h>
#include <kora/kfp_edge_routines.h>

namespace {
struct ReintExtras {
  int flag = 0;
  double second_tolerance = 0.0;
};
ReintExtras g_extras;
double g_last_edge_value = 0.0;
}  // namespace

void kfp_ask_reint_version(int* version, int* flag, double* first_tolerance, double* second_tolerance) {
  const KFP_reinterpolation_s setting = kfp_ask_reinterpolation();
  *version = setting.mode;
  *first_tolerance = setting.tolerance;
  *flag = g_extras.flag;
  *second_tolerance = g_extras.second_tolerance;
}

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
  g_last_edge_value = *value;
  *curve = kfp_qg_edge(*kernel_edge, *value);
  *status = *curve == NULL_TAG ? KFP_EDGE_NO_CURVE : 0;
}

void kfp_edge_c(const int* kernel_edge, const double* tolerance, tag_t* curve, int* status) {
  kfp_edge(kernel_edge, tolerance, curve, status);
}

double KFP__ask_last_edge_value() { return g_last_edge_value; }
