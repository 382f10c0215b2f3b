// Stand-in, replaced when it lands, for the fixing-in-post-load switch of the module's switches,
// which the repair pass after load sets while it runs.
#include <prod_int_switches.h>

namespace {
bool g_fixing_in_post_load = false;
}  // namespace

__attribute__((weak)) bool PROD_INT_is_fixing_prodint_in_post_load() { return g_fixing_in_post_load; }
__attribute__((weak)) void PROD_INT_set_fixing_prodint_in_post_load(bool fixing) { g_fixing_in_post_load = fixing; }
