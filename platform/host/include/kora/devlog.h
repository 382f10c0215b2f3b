// The host's developer log: a stream of lines for developers, kept apart from the system log and
// read by tests.
#pragma once

#include <ostream>
#include <string>

namespace Kora {
extern std::ostream devlog;
}  // namespace Kora

std::string DEVLOG_ask_contents();
void DEVLOG_clear();
