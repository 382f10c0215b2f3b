// The host's body-healing service: simplification of a kernel body's geometry on the kernel's own
// simplification.
#include <gemkor/qw_simplify.h>
#include <kora/body_heal.h>

int BODY_HEAL_simplify(int body, const BODY_HEAL_simplify_options_s* options, int* n_simplified) {
  if (n_simplified != nullptr) *n_simplified = 0;
  const BODY_HEAL_simplify_options_s defaults;
  const BODY_HEAL_simplify_options_s& o = options != nullptr ? *options : defaults;
  if (o.version != 7) return BODY_HEAL_ERR_BAD_OPTIONS;
  if (!o.simplify_surfaces) return 0;
  int n = 0;
  const int code = QW_BODY_simplify_geom(body, o.report_only ? QW_LOGICAL_false : QW_LOGICAL_true, &n);
  if (code == 0 && n_simplified != nullptr) *n_simplified = n;
  return code;
}
