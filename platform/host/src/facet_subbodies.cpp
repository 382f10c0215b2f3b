// Facet sub-bodies: pieces of the facetted representation of solid bodies.
#include <kora/error.h>
#include <kora/facet_subbodies.h>
#include <kora/om.h>
#include <kora/part.h>

namespace Kora {

OM::ClassIdentifier FACET_subbodyClassId = 0;

namespace {

class Subbody : public OM::TaggedObject {
 public:
  Subbody(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  tag_t body = NULL_TAG;
  static inline OM::AttributeId bodyAttId;
};

const OM::AttributeDescriptor kAttributes[] = {
    {&FACET_subbodyClassId, &Subbody::bodyAttId, "body", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&Subbody::body>},
};
OM::ClassRegistrant g_registrant(OM::SchemaClassRegistration(
    "Kora::FACET", "Kora::FACET_subbody", &FACET_subbodyClassId, "Kora::OM::TaggedObject", 0, 1, kAttributes,
    OM::Object::CustomConstructObjectFunction<Subbody>, OM::Object::SizeOfObjectFunction<Subbody>));

}  // namespace
}  // namespace Kora

tag_t FACET_create_subbody(tag_t part, tag_t body) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  if (body == NULL_TAG || TAG_ask_pointer_of_tag(body) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_STALE_TAG, "Tag %u names no body to represent", body);
  }
  Kora::OM::Object* subbody = OM_create_object(Kora::FACET_subbodyClassId);
  OM_set_owning_part(subbody, part);
  OM_set_tag(subbody, Kora::Subbody::bodyAttId, body);
  return subbody->askTag();
}

bool FACET_is_subbody(tag_t tag) {
  const Kora::OM::Object* object = tag == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(tag);
  return object != nullptr && object->IsOfClass(Kora::FACET_subbodyClassId);
}

tag_t FACET_ask_body_of_subbody(tag_t subbody) {
  if (!FACET_is_subbody(subbody)) return NULL_TAG;
  return OM_ask_tag(TAG_ask_pointer_of_tag(subbody), Kora::Subbody::bodyAttId);
}
