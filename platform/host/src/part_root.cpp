// The part root's registry of latent bodies, kept by tag so that a dead object is never touched.
// Changes are undoable: undoing the deletion of a latent body brings its registration back.
#include <kora/om.h>
#include <kora/part_root.h>
#include <kora/undo.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

std::map<tag_t, std::vector<tag_t>>& Registry() {
  static std::map<tag_t, std::vector<tag_t>> registry;
  return registry;
}

bool Add(tag_t part, tag_t tag) {
  std::vector<tag_t>& tags = Registry()[part];
  if (std::find(tags.begin(), tags.end(), tag) != tags.end()) return false;
  tags.push_back(tag);
  return true;
}

bool Remove(tag_t part, tag_t tag) {
  auto found = Registry().find(part);
  if (found == Registry().end()) return false;
  const bool removed = std::erase(found->second, tag) > 0;
  if (found->second.empty()) Registry().erase(found);
  return removed;
}

struct Change {
  tag_t part;
  tag_t tag;
  bool added;
};

void UndoChange(void* record) {
  std::unique_ptr<Change> change(static_cast<Change*>(record));
  if (change->added) {
    Remove(change->part, change->tag);
  } else {
    Add(change->part, change->tag);
  }
}

void DiscardChange(void* record) { delete static_cast<Change*>(record); }

void LogChange(tag_t part, tag_t tag, bool added) {
  UNDO_set_handler(UndoChange, DiscardChange, std::make_unique<Change>(Change{part, tag, added}).release());
}

}  // namespace

void PART_ROOT_register_latent_body(tag_t part, Kora::OM::Object* latent) {
  if (part == NULL_TAG || latent == nullptr) return;
  if (Add(part, latent->askTag())) LogChange(part, latent->askTag(), true);
}

void PART_ROOT_deregister_latent_body(tag_t part, Kora::OM::Object* latent) {
  if (latent == nullptr) return;
  if (Remove(part, latent->askTag())) LogChange(part, latent->askTag(), false);
}

std::vector<Kora::OM::Object*> PART_ROOT_ask_latent_bodies(tag_t part) {
  std::vector<Kora::OM::Object*> live;
  auto found = Registry().find(part);
  if (found == Registry().end()) return live;
  // An object moved to another part is not the part's any more; a dead one is skipped (undo may
  // bring it back under its tag).
  for (tag_t tag : found->second) {
    Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
    if (object != nullptr && OM_ask_owning_part(OM_ask_top_object(object)) == part) live.push_back(object);
  }
  return live;
}
