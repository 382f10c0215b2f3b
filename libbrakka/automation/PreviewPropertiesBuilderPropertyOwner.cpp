// The property owner of "QVOpen.PreviewPropertiesBuilder": its selection (read only) and the four
// preview settings, read through the unjournalled interface and written through the journalled
// one, so that a write by name is journalled as the setter.
#include <ja_preview_properties_builder.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

using Kora::Automation::EnumTable;
using I = PreviewPropertiesBuilder_Interface;
using R = Kora::Automation::Rows<I, JA_PreviewPropertiesBuilder>;

const EnumTable& PartCreations() {
  static const EnumTable table = EnumTable::Make("OnSave,OnDemand", {0, 1});
  return table;
}

const EnumTable& ModelViewCreations() {
  static const EnumTable table = EnumTable::Make("OnPartSave,OnViewSave,OnDemand", {0, 1, 2});
  return table;
}

class PreviewPropertiesBuilderPropertyOwner : public Kora::Automation::TableOwner<I, JA_PreviewPropertiesBuilder> {
 public:
  PreviewPropertiesBuilderPropertyOwner()
      : TableOwner(kPreviewPropertiesBuilderClass, "QVOpen.Builder", "PreviewPropertiesBuilderPropertyOwner",
                   {R::Subobject("SelectedObjects", "QVOpen.SelectQVObjectList", &I::get_SelectedObjects),
                    R::Logical("StorePartPreview", &I::get_StorePartPreview, &I::set_StorePartPreview),
                    R::Enumeration("PartCreation", PartCreations, &I::get_PartCreation, &I::set_PartCreation),
                    R::Logical("StoreModelViewPreview", &I::get_StoreModelViewPreview, &I::set_StoreModelViewPreview),
                    R::Enumeration("ModelViewCreation", ModelViewCreations, &I::get_ModelViewCreation,
                                   &I::set_ModelViewCreation)}) {}
};

PreviewPropertiesBuilderPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
