// The entities marked as carrying light-weight sheet-metal data; a dead entity carries none.
#include <kora/modl_psm.h>
#include <kora/om.h>

#include <set>

namespace Kora::ModlUtils {
namespace {
std::set<tag_t>& Marked() {
  static std::set<tag_t> marked;
  return marked;
}
}  // namespace

bool DoesInputTagHavePSMLightWeight(tag_t tag) {
  auto& marked = Marked();
  auto found = marked.find(tag);
  if (found == marked.end()) return false;
  if (TAG_ask_pointer_of_tag(tag) == nullptr) {
    marked.erase(found);
    return false;
  }
  return true;
}

void SetPSMLightWeight(tag_t tag, bool has_data) {
  if (has_data) {
    Marked().insert(tag);
  } else {
    Marked().erase(tag);
  }
}

}  // namespace Kora::ModlUtils
