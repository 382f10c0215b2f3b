// The property owner of "QVOpen.PDM.LogicalObject": it has no property of its own, so every operation
// goes to the owner of "QVOpen.QVObject".
#include <ja_pdm_model_elements.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

class PDM_LogicalObjectPropertyOwner : public ForwardingPropertyOwner {
 public:
  PDM_LogicalObjectPropertyOwner() : ForwardingPropertyOwner(kPdmLogicalObjectClass, "QVOpen.QVObject") {}
};

PDM_LogicalObjectPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
