// The host's transfer of objects from one part to another: preparation of the objects and their
// dependents, the kernel copy through the registered kernel function, the move with kernel tags
// mapped to their copies, and the fix-up in the receiving part.
#include <kora/error.h>
#include <kora/part.h>
#include <kora/xfer.h>

#include <algorithm>
#include <unordered_set>

#include "om_internal.h"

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

// Takes the object and, recursively, the objects it owns.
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
    std::sort(owned.rbegin(), owned.rend());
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

std::vector<tag_t> XFER_transfer_objects(const std::vector<tag_t>& objects, tag_t to_part) {
  if (!PART_is_part(to_part)) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", to_part);
  }
  Manager& m = Manager::Get();
  tag_t from_part = NULL_TAG;
  for (tag_t tag : objects) {
    Object* o = OM_ask_object_of_tag(tag);  // raises for a null or dead tag
    if (from_part == NULL_TAG) from_part = OM_ask_owning_part(o);
  }
  OM_traverse_data_s walk;
  for (tag_t tag : objects) Take(&walk, tag, to_part);
  if (walk.order.empty()) return {};

  XferData data(from_part);
  OM_xfer_data_s* xfer = &data.xfer;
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
