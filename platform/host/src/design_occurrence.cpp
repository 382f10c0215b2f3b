// Whether the product-design integration of data management is active.
#include <kora/design_occurrence.h>

namespace {
bool g_kpd_active = false;
}  // namespace

bool RTENV_ask_kpd_active() { return g_kpd_active; }
void RTENV_set_kpd_active(bool active) { g_kpd_active = active; }
