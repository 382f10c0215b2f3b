// The property owners of "QVOpen.PDM.EffectivityAttributePropertiesBuilder" (its selection and
// effectivity table builder, read only, and its four texts, read through the unjournalled
// interface and written through the journalled one) and of
// "QVOpen.PDM.PartCreationObjectAttributePropertiesBuilder", which has none of its own.
#include <ja_pdm_attribute_properties_builders.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

using I = PDM_EffectivityAttributePropertiesBuilder_Interface;
using R = Kora::Automation::Rows<I, JA_EffectivityAttributePropertiesBuilder>;

// The table builder is handed out by its tag. Scripts that write back every property they read
// write this one too: the write is accepted and changes nothing.
R::Row EffectivityTableBuilderRow() {
  R::Row row = R::Make("EffectivityTableBuilder", Kora::Automation::PropertyKind::Tag, __LINE__);
  row.get = [](I* i, JA_EffectivityAttributePropertiesBuilder* o, Kora::Property::Value** out) {
    Kora::PDM::EffectivityTableBuilder* table = nullptr;
    const int status = o != nullptr ? i->get_EffectivityTableBuilder(o, &table) : 0;
    auto* made = new Kora::Property::Tag;
    made->SetValue(table != nullptr ? OM_ask_object_tag(table) : NULL_TAG);
    *out = made;
    return status;
  };
  row.set = [](I*, JA_EffectivityAttributePropertiesBuilder*, const Kora::Property::Value&) { return 0; };
  return row;
}

class PDM_EffectivityAttributePropertiesBuilderPropertyOwner
    : public Kora::Automation::TableOwner<I, JA_EffectivityAttributePropertiesBuilder> {
 public:
  PDM_EffectivityAttributePropertiesBuilderPropertyOwner()
      : TableOwner(kPdmEffectivityAttributePropertiesBuilderClass, "QVOpen.Builder",
                   "PDM_EffectivityAttributePropertiesBuilderPropertyOwner",
                   {R::Subobject("SelectedObjects", "QVOpen.SelectQVObjectList", &I::get_SelectedObjects),
                    EffectivityTableBuilderRow(), R::UtfText("Category", &I::get_Category, &I::set_Category),
                    R::UtfText("Title", &I::get_Title, &I::set_Title),
                    R::UtfText("StringValue", &I::get_StringValue, &I::set_StringValue),
                    R::UtfText("DisplayValue", &I::get_DisplayValue, &I::set_DisplayValue)}) {}
};

PDM_EffectivityAttributePropertiesBuilderPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
