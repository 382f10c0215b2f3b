// The host-wide change number.
#include <kora/host_change.h>

#include <atomic>

namespace {
// A plain load and store rather than a locked increment: the number is moved on by every setter of
// the object manager. Two threads moving it at once may give one step instead of two, which still
// tells anyone who kept the number before either change that something changed.
std::atomic<uint64_t> g_change_number{1};
}  // namespace

uint64_t HOST_ask_change_number() { return g_change_number.load(std::memory_order_relaxed); }

void HOST_note_change() {
  g_change_number.store(g_change_number.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
