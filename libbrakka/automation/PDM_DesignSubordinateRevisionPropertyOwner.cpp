// The property owner of "QVOpen.PDM.DesignSubordinateRevision": the revision's design part, its
// design element revision and modified state, none settable by name.
#include <ja_pdm_model_elements.h>
#include <ja_property_owner.h>

namespace {

using I = Kora::JAM::PDM_DesignSubordinateRevision_Interface;
using R = Kora::Automation::Rows<I, JA_MER>;

class PDM_DesignSubordinateRevisionPropertyOwner : public Kora::Automation::TableOwner<I, JA_MER> {
 public:
  PDM_DesignSubordinateRevisionPropertyOwner()
      : TableOwner(Kora::JAM::kPdmDesignSubordinateRevisionClass, "QVOpen.PDM.ModelElementRevision",
                   "PDM_DesignSubordinateRevisionPropertyOwner",
                   {R::Fixed(R::Tag("DesignPart", &I::get_DesignPart)),
                    R::Fixed(R::Tag("RootDesignElementRevision", &I::get_RootDesignElementRevision)),
                    R::Fixed(R::Logical("Modified", &I::get_Modified))}) {}
};

PDM_DesignSubordinateRevisionPropertyOwner g_owner;

}  // namespace
