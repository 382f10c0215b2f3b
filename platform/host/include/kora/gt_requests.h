// Display requests of the host's graphics (gt201): numbered requests the display acts on once the
// current operation ends. The stand-in keeps them in order for callers and tests to read back.
#pragma once

#include <vector>

// Request 36: the shaded display of solids whose faces changed is made afresh.
constexpr int GT_REQUEST_REGENERATE_SOLIDS = 36;

// Files a display request (one at or below 0 is ignored).
void gt201(const int* request);
// The requests filed since the last clear, in order.
const std::vector<int>& GT__ask_requests();
void GT__clear_requests();
