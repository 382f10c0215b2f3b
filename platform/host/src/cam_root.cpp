// The machining module root of a part: its class, the two notifications of related geometry and
// the making of a part's root on first ask.
#include <kora/cam_root.h>
#include <kora/error.h>
#include <kora/part.h>

#include <algorithm>

namespace Kora {

OM::ClassIdentifier CAM_module_rootClassId = 0;
OM::AttributeId CAM_module_root::m_geometryAttId, CAM_module_root::m_boundariesAttId;

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&CAM_module_rootClassId, &CAM_module_root::m_geometryAttId, "geometry", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&CAM_module_root::m_geometry>},
    {&CAM_module_rootClassId, &CAM_module_root::m_boundariesAttId, "boundaries", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&CAM_module_root::m_boundaries>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::CAM_module_root";
  r.class_id = &CAM_module_rootClassId;
  r.class_number = 1;
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = 2;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::CAM";
  r.create = OM::Object::CustomConstructObjectFunction<CAM_module_root>;
  r.size = OM::Object::SizeOfObjectFunction<CAM_module_root>;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());

void AddOnce(CAM_module_root* root, const OM::AttributeId& attribute, tag_t item) {
  if (item == NULL_TAG) return;
  const std::vector<tag_t> tags = OM_ask_tags(root, attribute);
  if (std::find(tags.begin(), tags.end(), item) != tags.end()) return;
  OM_set_tags(root, attribute, static_cast<int>(tags.size()), 1, &item);
}

std::vector<tag_t> Live(const CAM_module_root* root, const OM::AttributeId& attribute) {
  std::vector<tag_t> out;
  // A deleted object leaves a null element behind.
  for (tag_t tag : OM_ask_tags(root, attribute))
    if (tag != NULL_TAG) out.push_back(tag);
  return out;
}

}  // namespace

void CAM_module_root::NotifyGeometryChanged(tag_t, tag_t item) { AddOnce(this, m_geometryAttId, item); }
void CAM_module_root::NotifyBoundaryChanged(tag_t, tag_t item) { AddOnce(this, m_boundariesAttId, item); }
std::vector<tag_t> CAM_module_root::AskOutOfDateGeometry() const { return Live(this, m_geometryAttId); }
std::vector<tag_t> CAM_module_root::AskOutOfDateBoundaries() const { return Live(this, m_boundariesAttId); }

void CAM_module_root::ClearOutOfDate() {
  if (OM_ask_array_length(this, m_geometryAttId) > 0) OM_vremove_elems(this, m_geometryAttId, 0, OM_ask_array_length(this, m_geometryAttId));
  if (OM_ask_array_length(this, m_boundariesAttId) > 0) OM_vremove_elems(this, m_boundariesAttId, 0, OM_ask_array_length(this, m_boundariesAttId));
}

}  // namespace Kora

Kora::CAM_module_root* PART_establish_cam_module_root(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is no loaded part", part);
  for (Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    if (object->IsOfClass(Kora::CAM_module_rootClassId)) return static_cast<Kora::CAM_module_root*>(object);
  }
  auto* root = static_cast<Kora::CAM_module_root*>(OM_create_object(Kora::CAM_module_rootClassId));
  OM_set_owning_part(root, part);
  return root;
}
