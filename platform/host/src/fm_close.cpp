// The legacy close of a file unit over the work files.
#include <kora/fm_close.h>
#include <kora/work_files.h>

void fm1400(const int* unit, const int* disposition, int* status) {
  if (status == nullptr) return;
  if (unit == nullptr || disposition == nullptr || *disposition != 0) {
    *status = WF_STATUS_bad_argument;
    return;
  }
  *status = 0;
  if (*unit == 0) return;
  wf130(unit, status);
}
