// The default face grid counts (process-wide).
#include <kora/error.h>
#include <kora/face_grid_defaults.h>

namespace {
int g_counts[2] = {0, 0};
}  // namespace

void QX_ask_default_face_grid_counts(int counts[2]) {
  counts[0] = g_counts[0];
  counts[1] = g_counts[1];
}

void QX_set_default_face_grid_counts(const int counts[2]) {
  for (int i = 0; i < 2; ++i) {
    if (counts[i] < 0 || counts[i] > QX_MAX_GRID_COUNT) {
      ERROR_raise(__FILE__, __LINE__, QX_ERR_BAD_GRID_COUNT, "Invalid default grid count[%d] %d", i, counts[i]);
    }
  }
  g_counts[0] = counts[0];
  g_counts[1] = counts[1];
}
