// The property owner of "QVOpen.Vuvorov.MassValueBuilder": its seventeen properties by name, read
// through the class's unjournalled interface and, but for the object list, set through its
// journalled interface, so that every set through the owner is journalled like a script's.
#include <ja_mass_interfaces.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

using Kora::MassJA::Gateway_MassValueBuilder_Interface;
using ValueRows = Kora::Automation::Rows<Gateway_MassValueBuilder_Interface, ValueBuilder>;
using I = Gateway_MassValueBuilder_Interface;

const Kora::Automation::EnumTable& MassTypes() {
  static const Kora::Automation::EnumTable table = Kora::Automation::EnumTable::Make(
      "Unset,MassOnly,DensityOnly,VolumeOnly,DensityMass,DensityVolume,MassVolume,AssertAll", {0, 1, 2, 3, 4, 5, 6, 7});
  return table;
}

const Kora::Automation::EnumTable& ValueSources() {
  static const Kora::Automation::EnumTable table = Kora::Automation::EnumTable::Make(
      "Unset,Computed,Asserted,UserDefined1,UserDefined2,UserDefined3,UserDefined4", {0, 1, 2, 3, 4, 5, 6});
  return table;
}

#define JA_SOURCE_ROW(P) ValueRows::Enumeration(#P, ValueSources, &I::get_##P, &I::set_##P)

class Gateway_MassValueBuilderPropertyOwner
    : public Kora::Automation::TableOwner<Gateway_MassValueBuilder_Interface, ValueBuilder> {
 public:
  Gateway_MassValueBuilderPropertyOwner()
      : TableOwner("QVOpen.Vuvorov.MassValueBuilder", "QVOpen.Builder", "Gateway_MassValueBuilderPropertyOwner",
                   {ValueRows::Subobject("Objects", "QVOpen.SelectQVObjectList", &I::get_Objects),
                    ValueRows::Enumeration("MassType", MassTypes, &I::get_MassType, &I::set_MassType),
                    JA_SOURCE_ROW(Mass),
                    JA_SOURCE_ROW(Density),
                    JA_SOURCE_ROW(Volume),
                    JA_SOURCE_ROW(Area),
                    JA_SOURCE_ROW(GravityCenterX),
                    JA_SOURCE_ROW(GravityCenterY),
                    JA_SOURCE_ROW(GravityCenterZ),
                    JA_SOURCE_ROW(InertiaXX),
                    JA_SOURCE_ROW(InertiaYY),
                    JA_SOURCE_ROW(InertiaZZ),
                    JA_SOURCE_ROW(InertiaYZ),
                    JA_SOURCE_ROW(InertiaXZ),
                    JA_SOURCE_ROW(InertiaXY),
                    ValueRows::Logical("AssignRolledUpAttribute", &I::get_AssignRolledUpAttribute,
                                       &I::set_AssignRolledUpAttribute),
                    ValueRows::Integer("DeriveOption", &I::get_DeriveOption, &I::set_DeriveOption)}) {}
};

#undef JA_SOURCE_ROW

Gateway_MassValueBuilderPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
