// Unloading objects from memory (the objects of a part that is unloaded) and the default
// life-cycle hooks of unload and object transfer.
#include <unordered_set>

#include "om_internal.h"

using Kora::OM::MethodicObject;
using Kora::OM::detail::Entry;
using Kora::OM::detail::Manager;

namespace Kora::OM {

void MethodicObject::unload() { cascade_unload(); }
void MethodicObject::cascade_unload() {}
void MethodicObject::prepare_for_transfer(OM_traverse_data_s* /*traversal*/, OM_xfer_data_s* /*xfer*/) {}
void MethodicObject::fixup_after_transfer() {}

}  // namespace Kora::OM

void OM_unload_objects(const std::vector<Kora::OM::Object*>& objects) {
  Manager& m = Manager::Get();
  // By tag, each once: a hook may unload or delete other objects of the list.
  std::vector<tag_t> tags;
  std::unordered_set<tag_t> seen;
  for (Kora::OM::Object* o : objects) {
    Entry* e = m.EntryOfPointer(o);
    if (e != nullptr && seen.insert(e->tag).second) tags.push_back(e->tag);
  }
  for (tag_t tag : tags) {
    Entry* e = m.EntryOfTag(tag);
    if (e == nullptr) continue;
    if (auto* methodic = dynamic_cast<MethodicObject*>(e->object)) methodic->unload();
  }
  for (tag_t tag : tags) {
    Entry* e = m.EntryOfTag(tag);
    if (e == nullptr) continue;
    Kora::OM::detail::NoteWatched(e, "unloaded");
    m.RemoveSilently(e);
  }
}

void OM_unload_objects_of_part(tag_t part) {
  std::vector<Kora::OM::Object*> objects;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
    if (o->askTag() != part) objects.push_back(o);
  }
  // Newest first, as a part is closed: later objects tend to depend on earlier ones.
  std::vector<Kora::OM::Object*> reversed(objects.rbegin(), objects.rend());
  OM_unload_objects(reversed);
}
