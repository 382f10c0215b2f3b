// Normal-direction flags of faces, by tag; a face never set, or dead, answers 1.
#include <kora/normdr.h>
#include <kora/om.h>

#include <map>

namespace {
std::map<tag_t, int>& Flags() {
  static std::map<tag_t, int> flags;
  return flags;
}
}  // namespace

int NORMDR_ask_value(tag_t face) {
  auto& flags = Flags();
  auto found = flags.find(face);
  if (found == flags.end()) return 1;
  if (TAG_ask_pointer_of_tag(face) == nullptr) {
    flags.erase(found);
    return 1;
  }
  return found->second;
}

void NORMDR_set_value(tag_t face, int value) {
  if (value == -1) {
    Flags()[face] = -1;
  } else {
    Flags().erase(face);
  }
}
