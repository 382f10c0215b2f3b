// Per-object traversal flags, walks within a file and the root objects of a part's storage.
#include <kora/om_traversal.h>
#include <kora/part.h>

#include <unordered_set>

namespace {
struct TraversalState {
  std::unordered_set<tag_t> flagged;
  int walks = 0;
};
TraversalState& S() {
  static TraversalState state;
  return state;
}
// A walk under way; ended however the walk ends.
struct WalkScope {
  WalkScope() { ++S().walks; }
  ~WalkScope() {
    if (S().walks > 0) --S().walks;
  }
  WalkScope(const WalkScope&) = delete;
  WalkScope& operator=(const WalkScope&) = delete;
};
}  // namespace

bool OM_ask_traversal_flag(const Kora::OM::Object* object) {
  return object != nullptr && S().flagged.count(object->askTag()) != 0;
}
void OM_set_traversal_flag(Kora::OM::Object* object) {
  if (object != nullptr) S().flagged.insert(object->askTag());
}
void OM_clear_traversal_flag(Kora::OM::Object* object) {
  if (object != nullptr) S().flagged.erase(object->askTag());
}

bool OM_validate_traversal() {
  // A flag whose object has gone since is no walk's concern any more.
  for (auto it = S().flagged.begin(); it != S().flagged.end();) {
    it = TAG_ask_pointer_of_tag(*it) == nullptr ? S().flagged.erase(it) : std::next(it);
  }
  return S().walks == 0 && S().flagged.empty();
}

void OM_recover_from_traversal_fail() {
  S().flagged.clear();
  S().walks = 0;
}

bool OM_can_traverse_if_flag_clear(const Kora::OM::Object* object) { return !OM_ask_traversal_flag(object); }
bool OM_can_traverse_if_flag_set(const Kora::OM::Object* object) { return OM_ask_traversal_flag(object); }

bool OM_is_traversed_object_in_file(const Kora::OM::Object* object, const Kora::OM::Object* root) {
  return object != nullptr && root != nullptr && OM_ask_root_object(object) == root;
}

void OM_traverse_within_file(Kora::OM::Object* root, OM_traverse_filter_fn_t filter, OM_traverse_visit_fn_t visit,
                             void* data) {
  if (root == nullptr || visit == nullptr) return;
  WalkScope walk;
  const auto admitted = [filter](const Kora::OM::Object* object) { return filter == nullptr || filter(object); };
  if (admitted(root) && visit(root, data)) return;
  const tag_t part = OM_ask_owning_part(root);
  if (part == NULL_TAG) return;
  // Objects a visit makes or deletes change the list: each is looked up again by tag.
  std::vector<tag_t> tags;
  for (const Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    if (object != root) tags.push_back(object->askTag());
  }
  for (tag_t tag : tags) {
    Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
    if (object != nullptr && admitted(object)) visit(object, data);
  }
}

Kora::OM::Object* PART_ask_storage_object(tag_t part) { return PART_is_part(part) ? TAG_ask_pointer_of_tag(part) : nullptr; }

bool PART_ask_root_objects(const Kora::OM::Object* storage, std::vector<Kora::OM::Object*>* roots) {
  roots->clear();
  if (storage == nullptr) return false;
  roots->push_back(const_cast<Kora::OM::Object*>(storage));
  return true;
}
