// Debug tokens: modules register named trace tokens; a token set to a level enables tracing.
#pragma once

// Host debugging master switch.
extern bool RDEBUG__enabled;

// 1 when this call registered the token, 0 when it was registered already.
int RDEBUG_register_token(const char* token);
bool RDEBUG_is_token_registered(const char* token);
// 1 when debugging is on and the token's level is at least `level`, else 0.
int RDEBUG_ask_flag(const char* token, int level);
// Sets a token's level (0 off); the token need not be registered yet.
void RDEBUG_set_flag(const char* token, int level);
void RDEBUG_clear_all();
