// The display library calls the modelling library makes, counted for the tests.
#include <kora/dss.h>

namespace {
DSS_calls_s& Calls() {
  static DSS_calls_s calls;
  return calls;
}
}  // namespace

void DSS_REGEN_regen_object(tag_t object) {
  ++Calls().regen;
  Calls().last_regen = object;
}
void DSS_ATTR_end_series_of_changes() { ++Calls().end_series; }
void DSS_ATTN_clear_all() { ++Calls().clear_attention; }
void DSS_NAME_update_object(tag_t object, bool) {
  ++Calls().name_updates;
  Calls().last_name_update = object;
}
const DSS_calls_s& DSS_ask_calls() { return Calls(); }
void DSS_reset_calls() { Calls() = DSS_calls_s{}; }
