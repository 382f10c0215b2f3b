// The host's transfer of objects from one part to another: preparation of the objects and their
// dependents, the kernel copy through the registered kernel function, the move with kernel tags
// mapped to their copies, and the fix-up in the receiving part.
#include <kora/error.h>
#include <kora/om_copy.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/xfer.h>

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "om_internal.h"
#include "rm_internal.h"

using Kora::OM::MethodicObject;
using Kora::OM::Object;
using Kora::OM::detail::Entry;
using Kora::OM::detail::Manager;

// The walk state of one transfer: the objects taken so far, in order, each once.
struct OM_traverse_data_s {
  std::vector<tag_t> order;
  std::unordered_set<tag_t> taken;
};

namespace {

XFER_kernel_fn_t g_kernel_fn = nullptr;

// Frees the transfer data whatever happens.
struct XferData {
  OM_xfer_data_s xfer;
  OM_xfer_kernel_record_s kernel;
  explicit XferData(tag_t part) { XFER_create_data(part, &xfer, &kernel); }
  ~XferData() { XFER_delete_data(&xfer); }
  XferData(const XferData&) = delete;
  XferData& operator=(const XferData&) = delete;
};

// Takes the object and, recursively, what goes with it: the objects it owns and the objects its
// owned attributes reference (a body's element sets), as a deletion takes them.
void Take(OM_traverse_data_s* walk, tag_t tag, tag_t to_part) {
  Manager& m = Manager::Get();
  std::vector<tag_t> pending{tag};
  while (!pending.empty()) {
    const tag_t t = pending.back();
    pending.pop_back();
    Entry* e = m.EntryOfTag(t);
    if (e == nullptr || e->part == to_part || !walk->taken.insert(t).second) continue;
    walk->order.push_back(t);
    std::vector<tag_t> owned = m.OwnedBy(t);
    Kora::OM::detail::ForEachReferenceElement(e, [&](const Kora::OM::detail::AttributeDef& def, void* element) {
      if ((def.flags & OM_ATT_FLAG_OWNED) == 0) return;
      if (Entry* target = Kora::OM::detail::ReferencedEntry(def, element)) owned.push_back(target->tag);
    });
    std::sort(owned.rbegin(), owned.rend());
    owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    pending.insert(pending.end(), owned.begin(), owned.end());
  }
}

// Rewrites the kernel-tag values of the object that the tag map holds.
void MapKernelTags(Entry* e, Kora::OM_int_map* tag_map) {
  for (const Kora::OM::detail::AttributeDef* def : e->cls->all) {
    if (def->kind != OM_ATT_KI_TAG) continue;
    auto [first, count] = Kora::OM::detail::Elements(e->object, *def);
    auto* values = static_cast<int32_t*>(first);
    for (int i = 0; i < count; ++i) {
      int copy = 0;
      if (values[i] <= 0 || !tag_map->Lookup(values[i], &copy) || copy == values[i]) continue;
      Kora::OM::detail::LogEntry(e);
      values[i] = copy;
    }
  }
}

}  // namespace

XFER_kernel_fn_t XFER_register_kernel_fn(XFER_kernel_fn_t fn) {
  XFER_kernel_fn_t previous = g_kernel_fn;
  g_kernel_fn = fn;
  return previous;
}

namespace {

// The part the objects come from; raises for a receiving tag that is no part and for a null or
// dead object tag.
tag_t SourcePart(const std::vector<tag_t>& objects, tag_t to_part) {
  if (!PART_is_part(to_part)) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", to_part);
  }
  tag_t from_part = NULL_TAG;
  for (tag_t tag : objects) {
    Object* o = OM_ask_object_of_tag(tag);
    if (from_part == NULL_TAG) from_part = OM_ask_owning_part(o);
  }
  return from_part;
}

// What a transfer takes (the objects given and what they own) and, when it takes anything, its
// transfer data.
struct Transfer {
  OM_traverse_data_s walk;
  std::optional<XferData> data;
  Transfer(const std::vector<tag_t>& objects, tag_t to_part, const std::map<tag_t, tag_t>* equivalents = nullptr) {
    const tag_t from_part = SourcePart(objects, to_part);
    // What the receiving part has an equivalent of is never taken.
    if (equivalents != nullptr) {
      for (const auto& [original, equivalent] : *equivalents) walk.taken.insert(original);
    }
    for (tag_t tag : objects) Take(&walk, tag, to_part);
    if (!walk.order.empty()) data.emplace(from_part);
  }
};

Kora::OM::IXferHooks* HooksOf(Object* object) {
  return object == nullptr
             ? nullptr
             : static_cast<Kora::OM::IXferHooks*>(object->GetInterfaceByName(Kora::OM::IXferHooks::kName));
}

// Takes the entities the records of each object taken refer to, unless the referencing object
// keeps one out (asking the caller's traversal hook as it sees fit); the objects taken on the way
// are walked in turn.
void TakeRecordReferences(OM_traverse_data_s* walk, OM_xfer_data_s* xfer, tag_t to_part) {
  Manager& m = Manager::Get();
  for (size_t i = 0; i < walk->order.size(); ++i) {
    Entry* e = m.EntryOfTag(walk->order[i]);
    if (e == nullptr || !RM_is_entity(walk->order[i])) continue;
    for (const RM__record_reference_s& reference : RM__ask_record_references(walk->order[i])) {
      Entry* held = m.EntryOfTag(reference.tag);
      if (held == nullptr || held->part == to_part || walk->taken.count(reference.tag) != 0) continue;
      bool traverse = true;
      if (Kora::OM::IXferHooks* hooks = HooksOf(e->object)) {
        hooks->traverse_on_xfer(RM_ask_records_attribute(), held->object, reference.key, walk, xfer, &traverse);
      }
      if (traverse) Take(walk, reference.tag, to_part);
    }
  }
}

// Turns the copy's references to copied objects into references to their copies.
void MapReferences(Entry* copy, const std::map<tag_t, tag_t>& map) {
  Kora::OM::detail::UnlinkOutgoing(copy);
  Kora::OM::detail::ForEachReferenceElement(copy, [&](const Kora::OM::detail::AttributeDef& def, void* element) {
    if (def.kind == OM_ATT_REFERENCE) {
      auto& pointer = *static_cast<Object**>(element);
      if (pointer == nullptr) return;
      const auto it = map.find(pointer->askTag());
      if (it != map.end()) pointer = TAG_ask_pointer_of_tag(it->second);
    } else {
      auto& tag = *static_cast<tag_t*>(element);
      const auto it = map.find(tag);
      if (it != map.end()) tag = it->second;
    }
  });
  Kora::OM::detail::LinkOutgoing(copy);
  Kora::OM::detail::SetContentsChangedBehind(copy);
}

}  // namespace

Object* OM_lookup_in_map(const OM_xfer_data_s* xfer, const Object* original) {
  if (xfer == nullptr || original == nullptr) return nullptr;
  const auto it = xfer->object_map.find(original->askTag());
  return it == xfer->object_map.end() ? nullptr : TAG_ask_pointer_of_tag(it->second);
}

std::vector<tag_t> XFER_copy_objects(const std::vector<tag_t>& objects, tag_t to_part,
                                     Kora::Part::BaseXferAppData* app_data) {
  return XFER_copy_objects_with_equivalents(objects, to_part, app_data, {});
}

std::vector<tag_t> XFER_copy_objects_with_equivalents(const std::vector<tag_t>& objects, tag_t to_part,
                                                      Kora::Part::BaseXferAppData* app_data,
                                                      const std::map<tag_t, tag_t>& equivalents) {
  Transfer transfer(objects, to_part, &equivalents);
  if (!transfer.data) return {};
  Manager& m = Manager::Get();
  OM_traverse_data_s& walk = transfer.walk;
  OM_xfer_data_s* xfer = &transfer.data->xfer;
  xfer->app_data = app_data;
  xfer->object_map.insert(equivalents.begin(), equivalents.end());
  TakeRecordReferences(&walk, xfer, to_part);
  // An entity's records are copied with it, never as an object of their own.
  std::vector<tag_t> originals;
  const auto add_original = [&](tag_t tag) {
    Entry* e = m.EntryOfTag(tag);
    if (e != nullptr && !RM__is_record_store(e->object)) originals.push_back(tag);
  };
  for (tag_t tag : walk.order) add_original(tag);
  // Preparing an object may add dependents (a body's faces and edges), which are copied too and
  // prepared in turn.
  size_t dependents_seen = 0;
  for (size_t i = 0; i < originals.size(); ++i) {
    if (Kora::OM::IXferHooks* hooks = HooksOf(m.EntryOfTag(originals[i])->object)) {
      hooks->prepare_for_xfer(&walk, xfer);
    }
    for (; dependents_seen < xfer->dependents.size(); ++dependents_seen) {
      const size_t taken = walk.order.size();
      Take(&walk, xfer->dependents[dependents_seen], to_part);
      for (size_t t = taken; t < walk.order.size(); ++t) add_original(walk.order[t]);
    }
  }
  // The kernel data the objects recorded are copied: the originals keep theirs, so there is no
  // release phase.
  if (g_kernel_fn != nullptr) g_kernel_fn(XFER_KERNEL_COPY, xfer);
  for (tag_t tag : originals) {
    Object* copy = OM_copy_object(m.EntryOfTag(tag)->object);
    OM_set_owning_part(copy, to_part);
    xfer->object_map[tag] = copy->askTag();
  }
  std::vector<tag_t> copies;
  for (tag_t tag : originals) {
    const tag_t copy_tag = xfer->object_map[tag];
    Entry* copy = m.EntryOfTag(copy_tag);
    const tag_t owner = m.EntryOfTag(tag)->owner;
    if (const auto it = xfer->object_map.find(owner); owner != NULL_TAG && it != xfer->object_map.end()) {
      OM_set_object_owner(copy->object, TAG_ask_pointer_of_tag(it->second));
    }
    MapReferences(copy, xfer->object_map);
    MapKernelTags(copy, xfer->tag_map);
    // The copy's records name what the original's name until the fix-ups have seen them.
    if (RM_is_entity(tag)) RM__copy_records(tag, copy_tag);
    copies.push_back(copy_tag);
  }
  for (tag_t tag : originals) {
    Object* copy = TAG_ask_pointer_of_tag(xfer->object_map[tag]);
    if (Kora::OM::IXferHooks* hooks = HooksOf(copy)) hooks->fixup_xfered_object(m.EntryOfTag(tag)->object, xfer);
  }
  const auto mapped = [&](tag_t held) {
    const auto it = xfer->object_map.find(held);
    return it == xfer->object_map.end() ? held : it->second;
  };
  for (tag_t copy : copies) {
    if (TAG_ask_pointer_of_tag(copy) != nullptr && RM_is_entity(copy)) RM__map_record_tags(copy, mapped);
  }
  return copies;
}

std::vector<tag_t> XFER_transfer_objects(const std::vector<tag_t>& objects, tag_t to_part) {
  Transfer transfer(objects, to_part);
  if (!transfer.data) return {};
  Manager& m = Manager::Get();
  OM_traverse_data_s& walk = transfer.walk;
  OM_xfer_data_s* xfer = &transfer.data->xfer;
  size_t dependents_seen = 0;
  for (size_t i = 0; i < walk.order.size(); ++i) {
    if (Entry* e = m.EntryOfTag(walk.order[i])) {
      if (auto* methodic = dynamic_cast<MethodicObject*>(e->object)) methodic->prepare_for_transfer(&walk, xfer);
    }
    for (; dependents_seen < xfer->dependents.size(); ++dependents_seen) {
      Take(&walk, xfer->dependents[dependents_seen], to_part);
    }
  }
  if (g_kernel_fn != nullptr) g_kernel_fn(XFER_KERNEL_COPY, xfer);

  for (tag_t tag : walk.order) {
    Entry* e = m.EntryOfTag(tag);
    if (e == nullptr) continue;
    OM_set_owning_part(e->object, to_part);
    MapKernelTags(e, xfer->tag_map);
  }
  for (tag_t tag : walk.order) {
    Entry* e = m.EntryOfTag(tag);
    if (e == nullptr) continue;
    if (auto* methodic = dynamic_cast<MethodicObject*>(e->object)) methodic->fixup_after_transfer();
  }
  if (g_kernel_fn != nullptr) g_kernel_fn(XFER_KERNEL_RELEASE, xfer);
  return walk.order;
}
