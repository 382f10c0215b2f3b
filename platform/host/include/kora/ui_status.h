// The host's status area: one line of text shown to the user, kept here for tests to read, with
// the texts shown since the history was last cleared (the latest 1000).
#pragma once

#include <string>
#include <vector>

void UI_set_status(const char* text);
std::string UI_ask_status();
// The texts shown, oldest first.
const std::vector<std::string>& UI_ask_status_history();
void UI_clear_status_history();
