// Optional integer attributes kept in small objects their carrier owns.
#include <kora/error.h>
#include <kora/om.h>
#include <kora/optional_attributes.h>

#include <cstring>

namespace Kora {

OM::ClassIdentifier OM_optional_int_attributeClassId = 0;

namespace {

class OptionalInt : public OM::TaggedObject {
 public:
  OptionalInt(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  tag_t carrier = NULL_TAG;
  char* name = nullptr;
  int32_t value = 0;
  static inline OM::AttributeId carrierAttId, nameAttId, valueAttId;
};

const OM::AttributeDescriptor kAttributes[] = {
    {&OM_optional_int_attributeClassId, &OptionalInt::carrierAttId, "carrier", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OptionalInt::carrier>},
    {&OM_optional_int_attributeClassId, &OptionalInt::nameAttId, "name", nullptr, nullptr, 2, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OptionalInt::name>},
    {&OM_optional_int_attributeClassId, &OptionalInt::valueAttId, "value", nullptr, nullptr, 3, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OptionalInt::value>},
};
OM::ClassRegistrant g_optional(OM::SchemaClassRegistration(
    "Kora::OM", "Kora::OM_optional_int_attribute", &OM_optional_int_attributeClassId, "Kora::OM::TaggedObject", 0, 3,
    kAttributes, OM::Object::CustomConstructObjectFunction<OptionalInt>,
    OM::Object::SizeOfObjectFunction<OptionalInt>));

OptionalInt* Find(const OM::Object* carrier, const char* name) {
  for (OM::Object* o : OM_ask_referencing_objects(carrier)) {
    if (!o->IsOfClass(OM_optional_int_attributeClassId)) continue;
    auto* attribute = static_cast<OptionalInt*>(o);
    if (attribute->carrier == carrier->askTag() && attribute->name != nullptr && name != nullptr &&
        std::strcmp(attribute->name, name) == 0) {
      return attribute;
    }
  }
  return nullptr;
}

}  // namespace
}  // namespace Kora

void OM_set_optional_int_attribute(tag_t object, const char* name, int value) {
  Kora::OM::Object* carrier = TAG_ask_pointer_of_tag(object);
  if (carrier == nullptr) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_STALE_TAG, "Tag %u names no live object", object);
  }
  if (Kora::OptionalInt* held = Kora::Find(carrier, name)) {
    if (held->value != value) OM_set_int(held, Kora::OptionalInt::valueAttId, value);
    return;
  }
  auto* attribute = static_cast<Kora::OptionalInt*>(OM_create_object(Kora::OM_optional_int_attributeClassId));
  OM_set_owning_part(attribute, OM_ask_owning_part(carrier));
  OM_set_object_owner(attribute, carrier);
  OM_set_tag(attribute, Kora::OptionalInt::carrierAttId, object);
  OM_set_text(attribute, Kora::OptionalInt::nameAttId, name != nullptr ? name : "");
  OM_set_int(attribute, Kora::OptionalInt::valueAttId, value);
}

bool OM_ask_optional_int_attribute(tag_t object, const char* name, int* value) {
  *value = 0;
  const Kora::OM::Object* carrier = TAG_ask_pointer_of_tag(object);
  const Kora::OptionalInt* held = carrier != nullptr ? Kora::Find(carrier, name) : nullptr;
  if (held == nullptr) return false;
  *value = held->value;
  return true;
}
