// The property owners of the group classes: the builder's ten properties, read through the
// unjournalled interface and written through the journalled one, so that a write by name is
// journalled as the setter; a group has no property of its own.
#include <ja_group_builder.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

using Kora::Automation::EnumTable;
using I = GroupBuilder_Interface;
using R = Kora::Automation::Rows<I, JA_GroupBuilder>;

const EnumTable& UngroupOptions() {
  static const EnumTable table = EnumTable::Make("Top,Full", {0, 1});
  return table;
}

const EnumTable& SketchTypes() {
  static const EnumTable table = EnumTable::Make("Regular,Unique,Rigid,Scalable", {0, 1, 2, 3});
  return table;
}

}  // namespace

class GroupBuilderPropertyOwner : public Kora::Automation::TableOwner<I, JA_GroupBuilder> {
 public:
  GroupBuilderPropertyOwner()
      : TableOwner(kGroupBuilderClass, "QVOpen.Builder", "GroupBuilderPropertyOwner",
                   {R::Integer("ActionType", &I::get_action_type, &I::set_action_type),
                    R::Subobject("GroupInAction", "QVOpen.SelectGroup", &I::get_group_in_action),
                    R::Subobject("ObjectsInGroup", "QVOpen.SelectObjectList", &I::get_objects_in_group),
                    R::UtfText("GroupName", &I::get_group_name, &I::set_group_name),
                    R::Logical("UniqueMembershipOption", &I::get_unique_membership_option,
                               &I::set_unique_membership_option),
                    R::Logical("ActivegroupOption", &I::get_activegroup_option, &I::set_activegroup_option),
                    R::Enumeration("UngroupLevel", UngroupOptions, &I::get_ungroup_level, &I::set_ungroup_level),
                    R::Tag("OwningObject", &I::get_owning_object, &I::set_owning_object),
                    R::Logical("GroupDisplayProperties", &I::get_group_display_properties,
                               &I::set_group_display_properties),
                    R::Enumeration("SketchGroupType", SketchTypes, &I::get_sketch_group_type,
                                   &I::set_sketch_group_type)}) {}
};

// A group has no property of its own: every operation is the superclass owner's.
class GroupPropertyOwner : public ForwardingPropertyOwner {
 public:
  GroupPropertyOwner() : ForwardingPropertyOwner(kGroupClass, "QVOpen.DisplayableObject") {}
};

namespace {
GroupBuilderPropertyOwner g_builder_owner;
GroupPropertyOwner g_group_owner;
}  // namespace

}  // namespace Kora::JAM
