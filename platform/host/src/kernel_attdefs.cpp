// Attribute definitions and lists that the host sets up at every kernel session start; the
// calls are recorded in order for the tests.
#include <kora/kernel_attdefs.h>

#include <string>
#include <vector>

namespace {
struct AttdefState {
  std::vector<std::string> calls;
  int next_init_failure = 0;
};
AttdefState& State() {
  static AttdefState state;
  return state;
}
}  // namespace

void KERNEL_ATTDEFS__note_call(const char* name) { State().calls.emplace_back(name); }

int init_attributes() {
  State().calls.emplace_back("init_attributes");
  int code = State().next_init_failure;
  State().next_init_failure = 0;
  return code;
}

void MONIKER_init_attdefs() { State().calls.emplace_back("MONIKER_init_attdefs"); }
void CM_bpm_init_list() { State().calls.emplace_back("CM_bpm_init_list"); }

const char* KERNEL_ATTDEFS_ask_call(int index) {
  if (index < 0 || index >= static_cast<int>(State().calls.size())) return nullptr;
  return State().calls[static_cast<size_t>(index)].c_str();
}
int KERNEL_ATTDEFS_ask_call_count() { return static_cast<int>(State().calls.size()); }
void KERNEL_ATTDEFS_set_next_init_failure(int code) { State().next_init_failure = code; }
void KERNEL_ATTDEFS_reset() { State() = AttdefState{}; }
