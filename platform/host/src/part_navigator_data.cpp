// The part navigator's data of a part: its top-level objects.
#include <kora/part.h>
#include <kora/part_navigator.h>
#include <kora/part_navigator_data.h>

#include <algorithm>

namespace Kora {

OM::ClassIdentifier MNT_navigation_dataClassId = 0;
OM::AttributeId MNT_navigation_data::m_objectsAttId;

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&MNT_navigation_dataClassId, &MNT_navigation_data::m_objectsAttId, "m_objects", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&MNT_navigation_data::m_objects>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::MNT_navigation_data";
  r.class_id = &MNT_navigation_dataClassId;
  r.class_number = 1;
  r.attribute_count = 1;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::TaggedObject";
  r.schema_module = "Kora::MNT_navigation_data";
  r.create = OM::Object::CustomConstructObjectFunction<MNT_navigation_data>;
  r.size = OM::Object::SizeOfObjectFunction<MNT_navigation_data>;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());

}  // namespace

void MNT_navigation_data::on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) {
  *action = OM_deleted_ref_remove_element;
}

std::vector<tag_t> MNT_navigation_data::GetObjects() const { return OM_ask_tags(this, m_objectsAttId); }

bool MNT_navigation_data::RefersTo(tag_t object) const {
  const std::vector<tag_t> held = GetObjects();
  return object != NULL_TAG && std::find(held.begin(), held.end(), object) != held.end();
}

void MNT_navigation_data::AddObject(tag_t object) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr || RefersTo(object)) return;
  const int length = static_cast<int>(GetObjects().size());
  OM_vset_array_length(this, m_objectsAttId, length + 1, 0);
  OM_set_tag_elem(this, m_objectsAttId, length, object);
  PN_notify_object_updated(object);
}

void MNT_navigation_data::RemoveObject(tag_t object) {
  const std::vector<tag_t> held = GetObjects();
  auto it = std::find(held.begin(), held.end(), object);
  if (object == NULL_TAG || it == held.end()) return;
  OM_vremove_elems(this, m_objectsAttId, static_cast<int>(it - held.begin()), 1);
  PN_notify_object_updated(object);
}

}  // namespace Kora

Kora::MNT_navigation_data* MNT_ask_navigation_data(tag_t part) {
  if (!PART_is_part(part)) return nullptr;
  for (Kora::OM::Object* o : OM_ask_objects_of_class(Kora::MNT_navigation_dataClassId, false)) {
    if (OM_ask_owning_part(o) == part) return static_cast<Kora::MNT_navigation_data*>(o);
  }
  Kora::OM::Object* data = OM_create_object(Kora::MNT_navigation_dataClassId);
  OM_set_owning_part(data, part);
  return static_cast<Kora::MNT_navigation_data*>(data);
}
