// The property owner of "QVOpen.PDM.AttributeGroupReviseBuilder": it has no property of its own,
// so every operation goes to the owner of "QVOpen.Builder".
#include <ja_pdm_attribute_groups.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

class PDM_AttributeGroupReviseBuilderPropertyOwner : public ForwardingPropertyOwner {
 public:
  PDM_AttributeGroupReviseBuilderPropertyOwner()
      : ForwardingPropertyOwner(kPdmAttributeGroupReviseBuilderClass, "QVOpen.Builder") {}
};

PDM_AttributeGroupReviseBuilderPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
