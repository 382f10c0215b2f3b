// The map of object tags to untyped pointers, its class and its factory.
#include <kora/error.h>
#include <kora/om_tag_untyped_map.h>

#include <map>

namespace Kora {

// Keeps untyped pointers in tag order behind one attribute that is transient and outside undo. The
// constructor allocates the table and the destructor frees it, so the methods in between use it
// unchecked. A release callback, if set, is applied to the values still held at destruction;
// values replaced, removed or cleared earlier stay with the caller.
struct OM_tag_untyped_map::Entries {
  std::map<tag_t, void*> values;
  void (*release)(void*) = nullptr;
};

OM::ClassIdentifier OM_tag_untyped_mapClassId = 0;
OM::AttributeId OM_tag_untyped_map::om_non_undoable_attsAttId;

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&OM_tag_untyped_mapClassId, &OM_tag_untyped_map::om_non_undoable_attsAttId, "om_non_undoable_atts", nullptr,
     nullptr, 1, OM_ATT_NON_UNDOABLE, OM_ELEMENTS_ONE, OM_ATT_FLAG_TRANSIENT, 0,
     OM::AccessMember<&OM_tag_untyped_map::om_non_undoable_atts>},
};

// The pointers mean something only in this process, so the maps are never filed.
OM::ClassRegistrant g_registrant(OM::SchemaClassRegistration(
    "Kora::OM", "Kora::OM_tag_untyped_map", &OM_tag_untyped_mapClassId, "Kora::OM::StorableObject",
    OM_CLASS_FLAG_TRANSIENT, 1, kAttributes, OM::Object::CustomConstructObjectFunction<OM_tag_untyped_map>,
    OM::Object::SizeOfObjectFunction<OM_tag_untyped_map>));

}  // namespace

OM_tag_untyped_map::OM_tag_untyped_map(OM::ClassIdentifier class_id, void* argument)
    : OM::StorableObject(class_id, argument), om_non_undoable_atts(new Entries) {}

OM_tag_untyped_map::~OM_tag_untyped_map() {
  if (om_non_undoable_atts->release != nullptr) {
    // Runs once per key, so a pointer stored under two tags reaches the callback twice, and a
    // stored null reaches it too.
    for (const auto& entry : om_non_undoable_atts->values) om_non_undoable_atts->release(entry.second);
  }
  delete om_non_undoable_atts;
  om_non_undoable_atts = nullptr;
}

void OM_tag_untyped_map::Insert(tag_t key, void* value) {
  if (key == NULL_TAG) ERROR_raise(__FILE__, __LINE__, OM_ERR_NULL_TAG, "A null tag as a map key");
  om_non_undoable_atts->values[key] = value;
}

// Null means either no entry or a stored null; Contains tells the two apart.
void* OM_tag_untyped_map::Find(tag_t key) const {
  auto it = om_non_undoable_atts->values.find(key);
  return it == om_non_undoable_atts->values.end() ? nullptr : it->second;
}

bool OM_tag_untyped_map::Contains(tag_t key) const { return om_non_undoable_atts->values.count(key) != 0; }
bool OM_tag_untyped_map::Remove(tag_t key) { return om_non_undoable_atts->values.erase(key) != 0; }
int OM_tag_untyped_map::Count() const { return static_cast<int>(om_non_undoable_atts->values.size()); }
void OM_tag_untyped_map::Clear() { om_non_undoable_atts->values.clear(); }
void OM_tag_untyped_map::SetValueRelease(void (*release)(void*)) { om_non_undoable_atts->release = release; }

std::vector<tag_t> OM_tag_untyped_map::Keys() const {
  std::vector<tag_t> keys;
  for (const auto& entry : om_non_undoable_atts->values) keys.push_back(entry.first);
  return keys;
}

// True means the visitor stopped the walk by returning false. With keys 3, 5 and 9, a visitor that
// removes 9 while at 3 is still handed 9, because the walk reads the copy; one that returns false
// at 5 never sees 9.
bool OM_tag_untyped_map::Traverse(const std::function<bool(tag_t, void*)>& visit) const {
  // A copy, so that a visitor may change the map.
  const std::map<tag_t, void*> entries = om_non_undoable_atts->values;
  for (const auto& entry : entries) {
    if (!visit(entry.first, entry.second)) return true;
  }
  return false;
}

OM_tag_untyped_map* OM_tag_untyped_mapFactory::create(OM::Object* owner) {
  auto* map = static_cast<OM_tag_untyped_map*>(OM::ObjectFactory::CreateObject(OM_tag_untyped_mapClassId, 1, nullptr));
  if (owner != nullptr) {
    const tag_t part = OM_ask_owning_part(owner);
    // An owner without a part leaves the new map's part as it was created; the owner is set either
    // way.
    if (part != NULL_TAG) OM_set_owning_part(map, part);
    OM_set_object_owner(map, owner);
  }
  return map;
}

}  // namespace Kora
