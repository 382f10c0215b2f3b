// The status area of the host.
#include <kora/ui_status.h>

namespace {
std::string g_status;
}

void UI_set_status(const char* text) { g_status = text != nullptr ? text : ""; }
std::string UI_ask_status() { return g_status; }
