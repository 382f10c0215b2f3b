// Registration of the kernel exchange layer's undo modules; each is registered once per process
// and retried on the next call while it has not succeeded.
#include <kernel/undo_modules.h>
#include <kora/legacy_errors.h>
#include <kora/part.h>
#include <kora/undo.h>
#include <kora/undo_qg.h>

namespace {

constexpr int kBoundaryType = 2;

QX_undo_module_ids_s g_ids;
int g_modules_to_do = 1;
int g_kernel_module_to_do = 1;

}  // namespace

void QX_init_undo_modules() {
  if (g_modules_to_do == 0) return;
  if (PART_log_common_undo_module(&g_ids.part_common) != 0) return;
  if (UNDO_QK_log_om_module(kBoundaryType, &g_ids.om) != 0) return;
  g_modules_to_do = 0;
  CMERR_init();
}

void QX_init_kernel_undo_module() {
  if (g_kernel_module_to_do == 0) return;
  if (qg_undo_log_module(kBoundaryType, &g_ids.kernel) != 0) return;
  CMERR_init();
  g_kernel_module_to_do = 0;
}

QX_undo_module_ids_s QX_ask_undo_module_ids() { return g_ids; }

void QX_UNDO__reset_for_tests() {
  g_ids = QX_undo_module_ids_s{};
  g_modules_to_do = 1;
  g_kernel_module_to_do = 1;
}
