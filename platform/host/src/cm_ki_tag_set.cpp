// Sets of kernel tags, held by the module until deleted; a tag is held once, in first order.
#include <kora/cm_ki_tag_set.h>
#include <kora/error.h>
#include <kora/sm.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

// Keeps kernel tags both in a hash set for quick membership tests and in a vector for
// first-insertion order. The module owns the sets through a table keyed by their address, and
// callers hold plain pointers as handles. CM_insert_into_ki_tag_set changes both containers
// together, so their sizes agree.
struct CM_ki_tag_set_s {
  std::vector<int> order;
  std::unordered_set<int> members;
};

namespace {

std::map<CM_ki_tag_set_s*, std::unique_ptr<CM_ki_tag_set_s>>& Sets() {
  static std::map<CM_ki_tag_set_s*, std::unique_ptr<CM_ki_tag_set_s>> sets;
  return sets;
}

CM_ki_tag_set_s* Need(CM_ki_tag_set_t set) {
  // The handle is looked up by address and not dereferenced, so a deleted one can be detected.
  if (set == nullptr || Sets().count(set) == 0) {
    ERROR_internal(__FILE__, __LINE__, "%p is no kernel tag set", static_cast<void*>(set));
  }
  return set;
}

}  // namespace

CM_ki_tag_set_t CM_create_ki_tag_set() {
  auto set = std::make_unique<CM_ki_tag_set_s>();
  CM_ki_tag_set_s* raw = set.get();
  Sets()[raw] = std::move(set);
  return raw;
}

bool CM_insert_into_ki_tag_set(CM_ki_tag_set_t set, int kernel_tag) {
  CM_ki_tag_set_s* s = Need(set);
  // Inserting 7, 3, 7 leaves the order 7, 3; the repeat returns false.
  if (!s->members.insert(kernel_tag).second) return false;
  s->order.push_back(kernel_tag);
  return true;
}

bool CM_is_in_ki_tag_set(CM_ki_tag_set_t set, int kernel_tag) { return Need(set)->members.count(kernel_tag) != 0; }

int CM_ask_size_of_ki_tag_set(CM_ki_tag_set_t set) { return static_cast<int>(Need(set)->order.size()); }

int CM_flatten_ki_tag_set(CM_ki_tag_set_t set, int** tags) {
  CM_ki_tag_set_s* s = Need(set);
  *tags = nullptr;
  // An empty set returns 0 with a null array and allocates nothing.
  if (s->order.empty()) return 0;
  *tags = static_cast<int*>(SM_alloc(s->order.size() * sizeof(int)));
  std::memcpy(*tags, s->order.data(), s->order.size() * sizeof(int));
  return static_cast<int>(s->order.size());
}

void CM_delete_ki_tag_set(CM_ki_tag_set_t set) {
  if (set == nullptr) return;
  // Erasing the entry destroys the set; an unknown handle changes nothing.
  Sets().erase(set);
}
