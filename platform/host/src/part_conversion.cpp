// The conversion root class of a part with its registration, and the asking and finding of a part's
// root.
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_conversion.h>

#include <algorithm>

namespace Kora::Part {

OM::ClassIdentifier ConversionRootClassId = 0;
OM::AttributeId ConversionRoot::m_objectsAttId;

void ConversionRoot::AddObject(tag_t object) {
  if (object == NULL_TAG || HasObject(object)) return;
  const int n = OM_ask_array_length(this, m_objectsAttId);
  OM_set_tags(this, m_objectsAttId, n, 1, &object);
}

bool ConversionRoot::HasObject(tag_t object) const {
  const std::vector<tag_t> tags = OM_ask_tags(this, m_objectsAttId);
  return object != NULL_TAG && std::find(tags.begin(), tags.end(), object) != tags.end();
}

std::vector<tag_t> ConversionRoot::AskObjects() const {
  std::vector<tag_t> tags;
  // A deleted object leaves a null element behind.
  for (tag_t tag : OM_ask_tags(this, m_objectsAttId))
    if (tag != NULL_TAG) tags.push_back(tag);
  return tags;
}

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&ConversionRootClassId, &ConversionRoot::m_objectsAttId, "objects", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&ConversionRoot::m_objects>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::Part::ConversionRoot";
  r.class_id = &ConversionRootClassId;
  r.class_number = 1;
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = 1;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::Part";
  r.create = OM::Object::CustomConstructObjectFunction<ConversionRoot>;
  r.size = OM::Object::SizeOfObjectFunction<ConversionRoot>;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());

}  // namespace

ConversionRoot* FindConversionRoot(tag_t part) {
  if (part == NULL_TAG || !PART_is_part(part)) return nullptr;
  for (OM::Object* object : OM_ask_objects_of_part(part)) {
    if (object->IsOfClass(ConversionRootClassId)) return static_cast<ConversionRoot*>(object);
  }
  return nullptr;
}

ConversionRoot* AskConversionRoot(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is no loaded part", part);
  if (ConversionRoot* root = FindConversionRoot(part)) return root;
  auto* root = static_cast<ConversionRoot*>(OM_create_object(ConversionRootClassId));
  OM_set_owning_part(root, part);
  return root;
}

}  // namespace Kora::Part
