// Marks of the host's current undo partition of kernel data, and going back to them.
#include <gemkor/gemkor.h>
#include <kora/undo_qg.h>
#include <kora/undo_qg_kernel.h>

int UNDO_QG_set_pmark(int* pmark) {
  *pmark = 0;
  return QW_PARTITION_make_pmark(UNDO_QG_ask_current_partition(), pmark);
}

int UNDO_QG_undo_to_pmark(int pmark) {
  QW_LOGICAL_t is = QW_LOGICAL_false;
  if (QW_PMARK_is(pmark, &is) != 0 || !is) return QW_ERROR_rollback_failed;
  return QW_PMARK_goto(pmark);
}

int UNDO_QG_delete_pmark(int pmark) {
  QW_LOGICAL_t is = QW_LOGICAL_false;
  if (QW_PMARK_is(pmark, &is) != 0 || !is) return QW_ERROR_rollback_failed;
  return QW_PMARK_delete(pmark);
}
