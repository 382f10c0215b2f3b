// The property owner of "QVOpen.PDM.DesignFeatureRevision": it has no property of its own, so every operation
// goes to the owner of "QVOpen.PDM.ModelElementRevision".
#include <ja_pdm_model_elements.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

class PDM_DesignFeatureRevisionPropertyOwner : public ForwardingPropertyOwner {
 public:
  PDM_DesignFeatureRevisionPropertyOwner() : ForwardingPropertyOwner(kPdmDesignFeatureRevisionClass, "QVOpen.PDM.ModelElementRevision") {}
};

PDM_DesignFeatureRevisionPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
