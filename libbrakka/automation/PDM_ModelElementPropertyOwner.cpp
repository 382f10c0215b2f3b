// The property owner of "QVOpen.PDM.ModelElement": the element's owning collaborative design, by
// tag, not settable by name (a write is accepted and changes nothing).
#include <ja_pdm_model_elements.h>
#include <ja_property_owner.h>

namespace {

using I = Kora::JAM::PDM_ModelElement_Interface;
using R = Kora::Automation::Rows<I, JA_ME>;

class PDM_ModelElementPropertyOwner : public Kora::Automation::TableOwner<I, JA_ME> {
 public:
  PDM_ModelElementPropertyOwner()
      : TableOwner(Kora::JAM::kPdmModelElementClass, "QVOpen.QVObject", "PDM_ModelElementPropertyOwner",
                   {R::Fixed(R::ObjectTag("OwningCollaborativeDesign", &I::get_OwningCollaborativeDesign))}) {}
};

PDM_ModelElementPropertyOwner g_owner;

}  // namespace
