// The property owner of "QVOpen.PDM.PartCreationObjectAttributePropertiesBuilder": it has no
// property of its own, so every operation goes to the owner of
// "QVOpen.AttributePropertiesBaseBuilder".
#include <ja_pdm_attribute_properties_builders.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

class PDM_PartCreationObjectAttributePropertiesBuilderPropertyOwner : public ForwardingPropertyOwner {
 public:
  PDM_PartCreationObjectAttributePropertiesBuilderPropertyOwner()
      : ForwardingPropertyOwner(kPdmPartCreationObjectAttributePropertiesBuilderClass,
                                "QVOpen.AttributePropertiesBaseBuilder") {}
};

PDM_PartCreationObjectAttributePropertiesBuilderPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
