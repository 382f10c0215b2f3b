// The update guard of automation calls that change the model: a change a script makes must be
// one the user can undo, so a change made while the session holds no undo mark first sets an
// invisible mark named by the change.
#pragma once

// `change` names the change ("set sketch tolerance"); the mark set for it carries that name.
void JAUTL_UPDATE__ensure_update_protected(const char* change);

// The guard's calls so far and the change the last one named ("" before any), for tests.
struct JAUTL_UPDATE_calls_s {
  int count = 0;
  const char* last_change = "";
};
JAUTL_UPDATE_calls_s JAUTL_UPDATE__ask_calls();
void JAUTL_UPDATE__reset_calls();
