// The property owner of "QVOpen.PDM.ConditionalElementRevision": its effectivity formula, not
// settable by name.
#include <ja_pdm_model_elements.h>
#include <ja_property_owner.h>

namespace {

using I = Kora::JAM::PDM_ConditionalElementRevision_Interface;
using R = Kora::Automation::Rows<I, JA_CER>;

class PDM_ConditionalElementRevisionPropertyOwner : public Kora::Automation::TableOwner<I, JA_CER> {
 public:
  PDM_ConditionalElementRevisionPropertyOwner()
      : TableOwner(Kora::JAM::kPdmConditionalElementRevisionClass, "QVOpen.PDM.ModelElement",
                   "PDM_ConditionalElementRevisionPropertyOwner",
                   {R::FixedUtfText<JA_CER*>("EffectivityFormula", &I::get_EffectivityFormula)}) {}
};

PDM_ConditionalElementRevisionPropertyOwner g_owner;

}  // namespace
