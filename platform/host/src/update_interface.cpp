// The update state of the unjournalled automation interface of "QVOpen.Update".
#include <kora/update_interface.h>

namespace {
int g_state = 0;
}  // namespace

int UPDATE_ask_unjournalled_update_state() { return g_state; }
void UPDATE_set_unjournalled_update_state(int state) { g_state = state; }
