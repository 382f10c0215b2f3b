// Debug tokens: modules register named trace tokens; a token set to a level enables tracing.
#pragma once

#include <kora/tag.h>

// Host debugging master switch.
extern bool RDEBUG__enabled;

// 1 when this call registered the token, 0 when it was registered already.
int RDEBUG_register_token(const char* token);
bool RDEBUG_is_token_registered(const char* token);
// 1 when debugging is on and the token's level is at least `level`, else 0.
int RDEBUG_ask_flag(const char* token, int level);
// Sets a token's level (0 off); the token need not be registered yet.
void RDEBUG_set_flag(const char* token, int level);
// Clears the levels and the features named for debugging.
void RDEBUG_clear_all();

// Features named for debugging, by their name with its time stamp ("NAME(n)") or by their name
// alone. A feature is to be debugged when debugging is on and its names one of them.
void RDEBUG_add_feature_to_debug(const char* name);
bool RDEBUG_isFeatureToDebug(tag_t feature);
