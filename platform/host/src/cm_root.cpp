// The suppressing state of the feature modeller's root.
#include <kora/cm_root.h>

namespace {
bool g_suppressing = false;  // host main thread only
}  // namespace

bool CM_ask_root_suppressing() { return g_suppressing; }
void CM_set_root_suppressing(bool suppressing) { g_suppressing = suppressing; }
