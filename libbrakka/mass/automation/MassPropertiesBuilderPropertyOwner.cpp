// The property owner of "QVOpen.MassPropertiesBuilder": the selection (read only), the update-on-save
// option, the loading of partially loaded components and the accuracy by name, read without
// journalling and set through the journalled interface.
#include <ja_mass_interfaces.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

using Kora::MassJA::MassPropertiesBuilder_Interface;
using Kora::Vuvorov::MassPropertiesBuilder;
using PropertiesRows = Kora::Automation::Rows<MassPropertiesBuilder_Interface, MassPropertiesBuilder>;
using I = MassPropertiesBuilder_Interface;

const Kora::Automation::EnumTable& UpdateOptions() {
  static const Kora::Automation::EnumTable table = Kora::Automation::EnumTable::Make("No,Yes,Mixed", {0, 1, 2});
  return table;
}

class MassPropertiesBuilderPropertyOwner
    : public Kora::Automation::TableOwner<MassPropertiesBuilder_Interface, MassPropertiesBuilder> {
 public:
  MassPropertiesBuilderPropertyOwner()
      : TableOwner(
            "QVOpen.MassPropertiesBuilder", "QVOpen.Builder", "MassPropertiesBuilderPropertyOwner",
            {PropertiesRows::Subobject("SelectedObjects", "QVOpen.SelectQVObjectList", &I::get_SelectedObjects),
             PropertiesRows::Enumeration("UpdateOnSave", UpdateOptions, &I::get_UpdateOnSave, &I::set_UpdateOnSave),
             PropertiesRows::Logical("LoadPartialComponents", &I::get_LoadPartialComponents,
                                     &I::set_LoadPartialComponents),
             PropertiesRows::Double("Accuracy", &I::get_Accuracy, &I::set_Accuracy)}) {}
};

MassPropertiesBuilderPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
