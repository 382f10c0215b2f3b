// Command-line switches with values: the legacy form of ARG_get_switch (mach.h holds the plain
// given-or-not form and ARG_set_switch).
#pragma once

// Asks for a switch by name (`name_length` characters of `name`). Status 0: the switch was
// given with a value, which is answered; 1: given without a value (answers ""); 2: not given
// (answers "").
const char* ARG_get_switch(const char* name, int name_length, int* status);
// Gives the switch with a value (null: takes the value away again, leaving the switch as
// ARG_set_switch left it).
void ARG_set_switch_value(const char* name, const char* value);
