// The display updates of dependent entities, kept as a list the display would work through.
#include <kora/display_update.h>

#include <cstddef>
#include <vector>

namespace {
std::vector<DU_update_s>& Updates() {
  static std::vector<DU_update_s> updates;
  return updates;
}
}  // namespace

void du538(const tag_t* changed, const tag_t* dependent) { Updates().push_back({*changed, *dependent}); }
int DU_ask_update_count() { return static_cast<int>(Updates().size()); }
DU_update_s DU_ask_update(int index) { return Updates().at(static_cast<size_t>(index)); }
void DU_reset() { Updates().clear(); }
