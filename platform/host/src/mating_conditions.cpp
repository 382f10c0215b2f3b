// Mating conditions of assemblies and the objects they constrain.
#include <kora/mating_conditions.h>
#include <kora/om.h>

#include "tag_list_objects.h"

namespace Kora {

// Stays 0 until registration supplies the id through the address passed below.
OM::ClassIdentifier OCC_mating_conditionClassId = 0;

namespace {

OM::AttributeId g_constrained;

// The objects are plain Host::TagListObject instances, so the one attribute maps to its members
// list, which may have any length.
const OM::AttributeDescriptor kAttributes[] = {
    {&OCC_mating_conditionClassId, &g_constrained, "constrained", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_VARIABLE,
     0, 0, OM::AccessMember<&Host::TagListObject::members>},
};
OM::ClassRegistrant g_registrant(OM::SchemaClassRegistration(
    "Kora::OCC", "Kora::OCC_mating_condition", &OCC_mating_conditionClassId, "Kora::OM::TaggedObject", 0, 1,
    kAttributes, OM::Object::CustomConstructObjectFunction<Host::TagListObject>,
    OM::Object::SizeOfObjectFunction<Host::TagListObject>));

}  // namespace
}  // namespace Kora

// Neither the part nor the constrained tags are checked here; both go to the helper as given.
tag_t OCC_create_mating_condition(tag_t part, const std::vector<tag_t>& constrained) {
  return Kora::Host::MakeTagListObject(Kora::OCC_mating_conditionClassId, part, Kora::g_constrained, constrained);
}

// Null and unresolvable tags answer false instead of raising an error.
bool OCC_is_mating_condition(tag_t tag) {
  const Kora::OM::Object* object = tag == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(tag);
  return object != nullptr && object->IsOfClass(Kora::OCC_mating_conditionClassId);
}

// A tag that is no mating condition gives an empty list, the same answer as a condition that
// constrains nothing.
std::vector<tag_t> OCC_ask_constrained_objects(tag_t condition) {
  if (!OCC_is_mating_condition(condition)) return {};
  return OM_ask_tags(TAG_ask_pointer_of_tag(condition), Kora::g_constrained);
}
