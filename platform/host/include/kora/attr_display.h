// The display of an object's attributes in the graphics window.
#pragma once

#include <kora/tag.h>

// Adds or refreshes the display of the object's attributes (argument by address). This host draws
// no attribute displays: the objects asked for are recorded, in order, for the tests.
void at020(const tag_t* object);
int AT020__ask_call_count();
tag_t AT020__ask_last_object();
void AT020__reset();
