// Boolean features: their three parameter classes, the factory that makes them and the legacy
// booleans' removal of a group from their tools.
#include <kora/boolean_features.h>
#include <kora/error.h>
#include <kora/feature_parms.h>
#include <kora/features.h>

#include <algorithm>

namespace Kora {

OM::ClassIdentifier META_PARMSClassId = 0;
OM::ClassIdentifier BOOLEAN_COPY_BODIES_parmsClassId = 0;
OM::ClassIdentifier ModlFeature::BooleanParametersClassId = 0;
OM::AttributeId BOOLEAN_operands_parms::targetAttId, BOOLEAN_operands_parms::toolsAttId;

namespace {

OM::ClassIdentifier g_operands = 0;

const OM::AttributeDescriptor kOperands[] = {
    {&g_operands, &BOOLEAN_operands_parms::targetAttId, "target", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&BOOLEAN_operands_parms::target>},
    {&g_operands, &BOOLEAN_operands_parms::toolsAttId, "tools", nullptr, nullptr, 2, OM_ATT_TAG, OM_ELEMENTS_VARIABLE,
     0, 0, OM::AccessMember<&BOOLEAN_operands_parms::tools>},
};

OM::ClassRegistrant g_operands_r(OM::SchemaClassRegistration("Kora::FREC", "Kora::BOOLEAN_operands_parms", &g_operands,
                                                             "Kora::FREC_parms", OM_CLASS_FLAG_ABSTRACT, 2, kOperands,
                                                             nullptr, nullptr));

template <class T>
OM::ClassRegistration Concrete(const char* name, OM::ClassIdentifier* id) {
  return OM::SchemaClassRegistration("Kora::FREC", name, id, "Kora::BOOLEAN_operands_parms", 0, 0, nullptr,
                                     OM::Object::CustomConstructObjectFunction<T>, OM::Object::SizeOfObjectFunction<T>);
}
OM::ClassRegistrant g_meta_r(Concrete<META_PARMS>("Kora::META_PARMS", &META_PARMSClassId));
OM::ClassRegistrant g_copy_r(Concrete<BOOLEAN_COPY_BODIES_parms>("Kora::BOOLEAN_COPY_BODIES_parms",
                                                                 &BOOLEAN_COPY_BODIES_parmsClassId));
OM::ClassRegistrant g_boolean_r(Concrete<ModlFeature::BooleanParameters>("Kora::ModlFeature::BooleanParameters",
                                                                         &ModlFeature::BooleanParametersClassId));

BOOLEAN_operands_parms* OperandsOf(tag_t feature) {
  return dynamic_cast<BOOLEAN_operands_parms*>(FREC_ask_parms_of_frec(feature));
}

}  // namespace

void META_PARMS::RemoveLegacyBooleanGroup(tag_t group) {
  const std::vector<tag_t> held = OM_ask_tags(this, toolsAttId);
  const auto it = std::find(held.begin(), held.end(), group);
  if (group == NULL_TAG || it == held.end()) return;
  OM_vremove_elems(this, toolsAttId, static_cast<int>(it - held.begin()), 1);
}

}  // namespace Kora

tag_t FREC_create_boolean_feature(tag_t part, const char* name, Kora::OM::ClassIdentifier parms_class, tag_t target,
                                  const std::vector<tag_t>& tools) {
  const bool boolean = parms_class != 0 && (OM_is_subclass(parms_class, Kora::META_PARMSClassId) ||
                                            OM_is_subclass(parms_class, Kora::BOOLEAN_COPY_BODIES_parmsClassId) ||
                                            OM_is_subclass(parms_class, Kora::ModlFeature::BooleanParametersClassId));
  if (!boolean) {
    ERROR_raise(__FILE__, __LINE__, BOOLEAN_ERR_BAD_CLASS, "Class %d is no boolean parameter class", parms_class);
  }
  const tag_t feature =
      FREC_create_feature(part, name, target == NULL_TAG ? std::vector<tag_t>{} : std::vector<tag_t>{target});
  Kora::OM::Object* parms = FREC_create_parms_of_class(feature, parms_class);
  OM_set_tag(parms, Kora::BOOLEAN_operands_parms::targetAttId, target);
  std::vector<tag_t> kept;
  for (tag_t t : tools) {
    if (t != NULL_TAG) kept.push_back(t);
  }
  if (!kept.empty())
    OM_set_tags(parms, Kora::BOOLEAN_operands_parms::toolsAttId, 0, static_cast<int>(kept.size()), kept.data());
  return feature;
}

std::vector<tag_t> FREC_ask_boolean_tools(tag_t feature) {
  const Kora::BOOLEAN_operands_parms* parms = FREC_is_frec(feature) ? Kora::OperandsOf(feature) : nullptr;
  return parms == nullptr ? std::vector<tag_t>{} : OM_ask_tags(parms, Kora::BOOLEAN_operands_parms::toolsAttId);
}

bool FREC_is_a_meta_frec(tag_t feature) {
  return FREC_is_frec(feature) && dynamic_cast<Kora::META_PARMS*>(FREC_ask_parms_of_frec(feature)) != nullptr;
}
