// The property owner of "QVOpen.PDM.ModelElementRevision": the revision's owning collaborative
// design, by tag, and its effectivity formula, neither settable by name.
#include <ja_pdm_model_elements.h>
#include <ja_property_owner.h>

namespace {

using I = Kora::JAM::PDM_ModelElementRevision_Interface;
using R = Kora::Automation::Rows<I, JA_MER>;

class PDM_ModelElementRevisionPropertyOwner : public Kora::Automation::TableOwner<I, JA_MER> {
 public:
  PDM_ModelElementRevisionPropertyOwner()
      : TableOwner(Kora::JAM::kPdmModelElementRevisionClass, "QVOpen.QVObject", "PDM_ModelElementRevisionPropertyOwner",
                   {R::Fixed(R::ObjectTag("OwningCollaborativeDesign", &I::get_OwningCollaborativeDesign)),
                    R::FixedUtfText<JA_MER*>("EffectivityFormula", &I::get_EffectivityFormula)}) {}
};

PDM_ModelElementRevisionPropertyOwner g_owner;

}  // namespace
