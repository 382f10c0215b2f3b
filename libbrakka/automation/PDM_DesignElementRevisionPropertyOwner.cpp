// The property owner of "QVOpen.PDM.DesignElementRevision": the revision's design part, category
// and modified state, none settable by name (a write is accepted and changes nothing, so that a
// list read may be written back whole).
#include <ja_pdm_model_elements.h>
#include <ja_property_owner.h>

namespace {

using Kora::Automation::EnumTable;

// The name list and value map are made on first use.
const EnumTable& Categories() {
  static const EnumTable table = EnumTable::Make("Shape,Reuse,Promissory,DesignControlElement", {0, 1, 2, 3});
  return table;
}

using I = Kora::JAM::PDM_DesignElementRevision_Interface;
using R = Kora::Automation::Rows<I, JA_MER>;

class PDM_DesignElementRevisionPropertyOwner : public Kora::Automation::TableOwner<I, JA_MER> {
 public:
  PDM_DesignElementRevisionPropertyOwner()
      : TableOwner(Kora::JAM::kPdmDesignElementRevisionClass, "QVOpen.PDM.ModelElementRevision",
                   "PDM_DesignElementRevisionPropertyOwner",
                   {R::Fixed(R::Tag("DesignPart", &I::get_DesignPart)),
                    R::Fixed(R::Enumeration("Category", Categories, &I::get_Category)),
                    R::Fixed(R::Logical("Modified", &I::get_Modified))}) {}
};

PDM_DesignElementRevisionPropertyOwner g_owner;

}  // namespace
