// Undo marks over the host undo log: visible marks, and temporary ones undone and deleted in one
// step.
#include <kora/cmerr_marks.h>
#include <kora/error.h>
#include <kora/undo.h>

int CMERR_set_temp_undo_mark(const char* name) {
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, name, &status);
  if (status != 0 || mark == 0) {
    ERROR_raise(__FILE__, __LINE__, status != 0 ? status : UNDO_QK_ERR_BAD_ARGUMENT, "Cannot set the undo mark %s",
                name ? name : "");
  }
  return mark;
}

int CMERR_set_undo_mark(const char* name) {
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, name, &status);
  if (status != 0 || mark == 0) {
    ERROR_raise(__FILE__, __LINE__, status != 0 ? status : UNDO_QK_ERR_BAD_ARGUMENT, "Cannot set the undo mark %s",
                name ? name : "");
  }
  return mark;
}

void CMERR_delete_to_mark(int mark) {
  if (mark == 0) return;
  const int deleted = UNDO_QK_delete_to_mark(mark);
  if (deleted != 0) ERROR_raise(__FILE__, __LINE__, deleted, "Cannot delete mark %d", mark);
}

void CMERR_undo_and_delete_mark(int mark) {
  if (mark == 0) return;
  const int undone = UNDO_QK_undo_to_mark(mark);
  const int deleted = UNDO_QK_delete_to_mark(mark);
  if (undone != 0) ERROR_raise(__FILE__, __LINE__, undone, "Cannot undo to mark %d", mark);
  if (deleted != 0) ERROR_raise(__FILE__, __LINE__, deleted, "Cannot delete mark %d", mark);
}
