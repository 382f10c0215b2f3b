// The registered evaluator of the AIMS user functions.
#include <kora/qf_aims_eval.h>

namespace {
// Holds one evaluator for surface calls; registering replaces it, null clears it, and evaluating
// without one returns 1 and leaves results untouched.
QF_AIMS_surface_evaluator_t g_evaluator = nullptr;
}

void QF_AIMS_register_surface_evaluator(QF_AIMS_surface_evaluator_t evaluator) { g_evaluator = evaluator; }
bool QF_AIMS_is_eval_registered() { return g_evaluator != nullptr; }
int QF_AIMS_eval_surface(const double* data, double u, double v, double results[18]) {
  return g_evaluator ? g_evaluator(data, u, v, results) : 1;
}
