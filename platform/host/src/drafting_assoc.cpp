// The drafting library's associativity notice: pairs of changed geometry and drafting objects that
// wait for re-association.
#include <kora/drafting_assoc.h>
#include <kora/update_log.h>

#include <algorithm>

namespace {
std::vector<std::pair<tag_t, tag_t>>& Pending() {
  static std::vector<std::pair<tag_t, tag_t>> pending;
  return pending;
}
}  // namespace

void be340(const tag_t* entity, const tag_t* item) {
  if (*item == NULL_TAG) return;
  const std::pair<tag_t, tag_t> pair{*entity, *item};
  if (std::find(Pending().begin(), Pending().end(), pair) == Pending().end()) Pending().push_back(pair);
  UPDATE_log_entity_to_update(*item);
}

std::vector<std::pair<tag_t, tag_t>> BE_ask_pending_reassociations() { return Pending(); }

void BE_clear_pending_reassociations() { Pending().clear(); }
