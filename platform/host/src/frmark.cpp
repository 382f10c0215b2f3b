// The rollback-mark module of kernel data: what the kernel session hands it, and its restart of
// the session.
#include <kora/error.h>
#include <kora/frmark.h>

namespace {
FR_QGMARK_state_s& State() {
  static FR_QGMARK_state_s state;
  return state;
}
}  // namespace

void FR_QGMARK_init_module(double rollback_size, FR_QGMARK_restart_fn_t restart) {
  FR_QGMARK_state_s& s = State();
  ++s.init_calls;
  s.rollback_size = rollback_size;
  s.restart = restart;
}

void FR_QGMARK_set_delta_memory_option(bool in_memory) { State().delta_memory = in_memory; }
void FR_QGMARK_track_bodies() { State().tracking = true; }

void FR_QGMARK_print_body_creation_site(int count, const int* bodies) {
  FR_QGMARK_state_s& s = State();
  ++s.print_calls;
  s.last_printed.assign(bodies, bodies + (count > 0 && bodies != nullptr ? count : 0));
  for (int body : s.last_printed) {
    if (s.tracking) {
      ERROR_lprintf("FR_QGMARK: creation site of body %d was not recorded\n", body);
    } else {
      ERROR_lprintf("FR_QGMARK: body %d (body tracking is off)\n", body);
    }
  }
}

bool FR_QGMARK_restart_session() {
  if (State().restart == nullptr) return false;
  State().restart();
  return true;
}

const FR_QGMARK_state_s& FR_QGMARK_ask_state() { return State(); }

void FR_QGMARK_reset() { State() = FR_QGMARK_state_s{}; }
