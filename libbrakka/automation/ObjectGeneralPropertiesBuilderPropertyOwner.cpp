// The property owner of "QVOpen.ObjectGeneralPropertiesBuilder": eleven properties, read through
// the unjournalled interface and, but for the selected objects, written through the journalled one.
#include <ja_object_general_properties_builder.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

using I = ObjectGeneralPropertiesBuilder_Interface;
using R = Kora::Automation::Rows<I, JA_ObjectGeneralPropertiesBuilder>;

class ObjectGeneralPropertiesBuilderPropertyOwner
    : public Kora::Automation::TableOwner<I, JA_ObjectGeneralPropertiesBuilder> {
 public:
  ObjectGeneralPropertiesBuilderPropertyOwner()
      : TableOwner(kObjectGeneralPropertiesBuilderClass, "QVOpen.Builder", "ObjectGeneralPropertiesBuilderPropertyOwner",
                   {R::Subobject("SelectedObjects", "QVOpen.SelectQVObjectList", &I::get_SelectedObjects),
                    R::UtfText("Name", &I::get_Name, &I::set_Name),
                    R::Logical("AddIndex", &I::get_AddIndex, &I::set_AddIndex),
                    R::Integer("Index", &I::get_Index, &I::set_Index),
                    R::Logical("TopLevel", &I::get_TopLevel, &I::set_TopLevel),
                    R::Logical("Active", &I::get_Active, &I::set_Active),
                    R::Logical("UniqueMembership", &I::get_UniqueMembership, &I::set_UniqueMembership),
                    R::Logical("GroupDisplayProperties", &I::get_GroupDisplayProperties,
                               &I::set_GroupDisplayProperties),
                    R::Logical("AddComponents", &I::get_AddComponents, &I::set_AddComponents),
                    R::Logical("ApplyToComponent", &I::get_ApplyToComponent, &I::set_ApplyToComponent),
                    R::Logical("NameLocationSpecified", &I::get_NameLocationSpecified, &I::set_NameLocationSpecified)}) {}
};

ObjectGeneralPropertiesBuilderPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
