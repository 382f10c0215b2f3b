// The host-wide change number.
#include <kora/host_change.h>

#include <atomic>

namespace {
// One atomic step per change: with a separate load and store a thread that paused between them could
// put the number back to a value someone has already kept, hiding the changes made meanwhile.
std::atomic<uint64_t> g_change_number{1};
}  // namespace

uint64_t HOST_ask_change_number() { return g_change_number.load(std::memory_order_relaxed); }

void HOST_note_change() {
  g_change_number.fetch_add(1, std::memory_order_relaxed);
}
