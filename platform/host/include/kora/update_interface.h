// The update state of the unjournalled automation interface of "QVOpen.Update" (0 at load). Callers
// that switch what a component shows save it, set 1 around the switch and put it back after.
#pragma once

int UPDATE_ask_unjournalled_update_state();
void UPDATE_set_unjournalled_update_state(int state);
