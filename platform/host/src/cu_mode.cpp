// The legacy creation mode word.
#include <kora/cu_mode.h>

namespace {
int g_mode = 0;  // host main thread only
}  // namespace

void cu0007(int* mode) { *mode = g_mode; }
void cu0008(const int* mode) { g_mode = *mode; }
