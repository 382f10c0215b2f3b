// The property owner of "QVOpen.PDM.AttributeGroup": its display name, which cannot be changed by
// name (a list read from a group may be written back whole).
#include <ja_pdm_attribute_groups.h>
#include <ja_property_owner.h>

namespace {

using I = Kora::JAM::PDM_AttributeGroup_Interface;
using R = Kora::Automation::Rows<I, Kora::OM::Object>;

class PDM_AttributeGroupPropertyOwner : public Kora::Automation::TableOwner<I, Kora::OM::Object> {
 public:
  PDM_AttributeGroupPropertyOwner()
      : TableOwner(Kora::JAM::kPdmAttributeGroupClass, "QVOpen.QVObject", "PDM_AttributeGroupPropertyOwner",
                   {R::FixedUtfText<tag_t>("DisplayName", &I::get_DisplayName)}) {}
};

PDM_AttributeGroupPropertyOwner g_owner;

}  // namespace
