// The host's status area: one line of text shown to the user, kept here for tests to read.
#pragma once

#include <string>

void UI_set_status(const char* text);
std::string UI_ask_status();
