// Undo partitions of kernel data as the host keeps them, and the kernel undo module.
#include <kora/undo.h>
#include <kora/undo_qg.h>

namespace {
struct UndoQgState {
  bool enabled = false;
  int default_partition = 1;
  int current_partition = 1;
  int next_partition = 2;
  int default_inits = 0;
  int failures_left = 0;
  int failure_status = 0;
  int log_calls = 0;
};
UndoQgState& State() {
  static UndoQgState state;
  return state;
}
}  // namespace

void UNDO_CM_enable_partitions() { State().enabled = true; }
bool UNDO_CM_ask_partitions_enabled() { return State().enabled; }

// A fresh default partition, made current: what a restarted kernel session needs, since the
// partitions of the former session are gone.
void UNDO_QG_init_default_partition() {
  UndoQgState& s = State();
  s.default_partition = s.next_partition++;
  s.current_partition = s.default_partition;
  ++s.default_inits;
}
int UNDO_QG_ask_default_partition() { return State().default_partition; }
int UNDO_QG_ask_current_partition() { return State().current_partition; }
void UNDO_QG_set_current_partition(int partition) { State().current_partition = partition; }
int UNDO_QG_ask_default_partition_inits() { return State().default_inits; }

int qg_undo_log_module(int boundary_type, int* module_id) {
  UndoQgState& s = State();
  ++s.log_calls;
  if (s.failures_left > 0) {
    --s.failures_left;
    return s.failure_status;
  }
  return UNDO_QK_log_om_module(boundary_type, module_id);
}

void UNDO_QG_set_log_module_failures(int count, int status) {
  State().failures_left = count;
  State().failure_status = status;
}
int UNDO_QG_ask_log_module_calls() { return State().log_calls; }

void UNDO_QG_reset() { State() = UndoQgState{}; }
