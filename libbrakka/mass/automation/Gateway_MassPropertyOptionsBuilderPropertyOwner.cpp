// The property owner of "QVOpen.Vuvorov.MassPropertyOptionsBuilder": the accuracy type and the
// component group name by name, read without journalling and set through the journalled interface.
#include <ja_mass_interfaces.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

using Kora::MassJA::Gateway_MassPropertyOptionsBuilder_Interface;
using OptionsRows = Kora::Automation::Rows<Gateway_MassPropertyOptionsBuilder_Interface, MassPropertyOptionsBuilder>;

const Kora::Automation::EnumTable& AccuracyTypes() {
  static const Kora::Automation::EnumTable table =
      Kora::Automation::EnumTable::Make("Value1,Value2,Value3,Value4,Value5,Value6", {0, 1, 2, 3, 4, 5});
  return table;
}

class Gateway_MassPropertyOptionsBuilderPropertyOwner
    : public Kora::Automation::TableOwner<Gateway_MassPropertyOptionsBuilder_Interface, MassPropertyOptionsBuilder> {
 public:
  Gateway_MassPropertyOptionsBuilderPropertyOwner()
      : TableOwner("QVOpen.Vuvorov.MassPropertyOptionsBuilder", "QVOpen.Builder",
                   "Gateway_MassPropertyOptionsBuilderPropertyOwner",
                   {OptionsRows::Enumeration("AccuracyType", AccuracyTypes,
                                             &Gateway_MassPropertyOptionsBuilder_Interface::get_AccuracyType,
                                             &Gateway_MassPropertyOptionsBuilder_Interface::set_AccuracyType),
                    OptionsRows::LocaleText("ComponentGroupName",
                                      &Gateway_MassPropertyOptionsBuilder_Interface::get_ComponentGroupName,
                                      &Gateway_MassPropertyOptionsBuilder_Interface::set_ComponentGroupName)}) {}
};

Gateway_MassPropertyOptionsBuilderPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
