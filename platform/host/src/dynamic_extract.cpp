// Dynamic-extract controllers: their parameter class and the queries of what they control.
#include <kora/dynamic_extract.h>
#include <kora/error.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/part.h>

#include <algorithm>

namespace Kora::ModlUtils::DynamicExtract {

OM::ClassIdentifier ControllerParmsClassId = 0;
OM::AttributeId ControllerParms::referencedAttId, ControllerParms::associatedAttId, ControllerParms::clientAttId;

namespace {
const OM::AttributeDescriptor kAttributes[] = {
    {&ControllerParmsClassId, &ControllerParms::referencedAttId, "referenced", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&ControllerParms::referenced>},
    {&ControllerParmsClassId, &ControllerParms::associatedAttId, "associated", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&ControllerParms::associated>},
    {&ControllerParmsClassId, &ControllerParms::clientAttId, "client", nullptr, nullptr, 3, OM_ATT_TAG, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&ControllerParms::client>},
};
OM::ClassRegistrant g_registrant(OM::SchemaClassRegistration(
    "Kora::FREC", "Kora::ModlUtils::DynamicExtract::ControllerParms", &ControllerParmsClassId, "Kora::FREC_parms", 0, 3,
    kAttributes, OM::Object::CustomConstructObjectFunction<ControllerParms>,
    OM::Object::SizeOfObjectFunction<ControllerParms>));
}  // namespace

std::vector<tag_t> ControllerParms::AskReferencedObjects() const { return OM_ask_tags(this, referencedAttId); }

}  // namespace Kora::ModlUtils::DynamicExtract

namespace {

using Kora::ModlUtils::DynamicExtract::ControllerParms;

ControllerParms* ControllerOf(tag_t feature) {
  return FREC_is_frec(feature) ? dynamic_cast<ControllerParms*>(FREC_ask_parms_of_frec(feature)) : nullptr;
}

}  // namespace

tag_t DE_create_controller_feature(tag_t part, tag_t client, const std::vector<tag_t>& referenced,
                                   const std::vector<tag_t>& associated) {
  if (!FREC_is_frec(client) || (!associated.empty() && associated.size() != referenced.size())) {
    ERROR_raise(__FILE__, __LINE__, DE_ERR_BAD_CONTROLLER, "Controller of client %u is not sound", client);
  }
  const tag_t feature = FREC_create_feature(part, "DYNAMIC_EXTRACT");
  Kora::OM::Object* parms =
      FREC_create_parms_of_class(feature, Kora::ModlUtils::DynamicExtract::ControllerParmsClassId);
  const std::vector<tag_t> entities = associated.empty() ? std::vector<tag_t>(referenced.size(), NULL_TAG) : associated;
  const int n = static_cast<int>(referenced.size());
  if (n > 0) {
    OM_set_tags(parms, ControllerParms::referencedAttId, 0, n, referenced.data());
    OM_set_tags(parms, ControllerParms::associatedAttId, 0, n, entities.data());
  }
  OM_set_tag(parms, ControllerParms::clientAttId, client);
  return feature;
}

bool DE_IsControllerFeature(tag_t feature) { return ControllerOf(feature) != nullptr; }

tag_t DE_GetTheAssociatedEntityFromClientOrController(tag_t feature, int flag, tag_t object) {
  const ControllerParms* controller = nullptr;
  if (flag == 0) {
    controller = ControllerOf(feature);
  } else if (FREC_is_frec(feature)) {
    for (Kora::OM::Object* o : OM_ask_objects_of_part(PART_ask_part_of_object(feature))) {
      auto* parms = dynamic_cast<ControllerParms*>(o);
      if (parms != nullptr && parms->client == feature) {
        controller = parms;
        break;
      }
    }
  }
  if (controller == nullptr || object == NULL_TAG) return NULL_TAG;
  const std::vector<tag_t> referenced = controller->AskReferencedObjects();
  const std::vector<tag_t> entities = OM_ask_tags(controller, ControllerParms::associatedAttId);
  const auto it = std::find(referenced.begin(), referenced.end(), object);
  if (it == referenced.end()) return NULL_TAG;
  const tag_t entity = entities[static_cast<size_t>(it - referenced.begin())];
  return entity == NULL_TAG ? object : entity;
}
