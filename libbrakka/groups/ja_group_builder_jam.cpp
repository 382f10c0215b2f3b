// The binding unit of "QVOpen.GroupBuilder": its enumerations and properties, the journalled and
// unjournalled interfaces, the builders' defaults, the autotest print, the exported entry points
// and the part's creator method "CreateGatewayGroupBuilder".
#include <ja_binding.h>
#include <ja_group_builder.h>
#include <kora/jam.h>
#include <kora/part.h>

#include "groups/groups_internal.h"

namespace {

using namespace Kora::Automation;

// The same string serves to create and destroy the class, to register its callbacks and to fill
// g_binding, so these stay in step. The enumeration names in ja_group_builder_initialise_class
// spell the class name out again and must be changed with it.
constexpr const char* kClass = "QVOpen.GroupBuilder";

// These handles are null until ja_group_builder_initialise_class fills them. The member
// descriptions therefore take a handle's address (&g_list_type), not its value, since they are
// defined before the classes are made.
JAM_type_class_s* g_select_group_type = nullptr;
JAM_type_class_s* g_list_type = nullptr;
JAM_type_class_s* g_qvobject_type = nullptr;
JAM_type_class_s* g_builder_type = nullptr;
// ActionType is described to the journal as a plain integer, so no member description refers to
// this handle. UngroupLevel and SketchGroupType do refer to theirs.
JAM_type_enum_s* g_action_enum = nullptr;
JAM_type_enum_s* g_sketch_type_enum = nullptr;
JAM_type_enum_s* g_ungroup_enum = nullptr;

// Declared ahead because g_binding stores its address while its body in turn uses g_binding.
void ja_group_builder_initialise_class();
void ja_group_builder_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Builder"); }

// The type is left out here: ja_group_builder_initialise_class stores it once the class has been
// created.
Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Builder",
                  .unit = "ja_group_builder_jam",
                  .initialise = ja_group_builder_initialise_class};

// A property's getter and setter: the operations' names are the entry points' (get_action_type),
// the journal's the property's own (ActionType).
#define JA_GB_PROPERTY(X, P, op, Property, Result, In)             \
  X(P, get_##op, 1, Property, Getter(Property, Result)) \
  X(P, set_##op, 2, Property, Setter(Property, In))

// (P, operation, method type, journal name, description) in interface order.
#define JA_GATEWAY_GROUP_BUILDER_MEMBERS(X, P)                                                                   \
  JA_GB_PROPERTY(X, P, action_type, "ActionType", ResultInt("actiontype"), InInt("actiontype"))                  \
  X(P, get_group_in_action, 1, "GroupInAction",                                                                   \
    WithMethodAttributes(Getter("GroupInAction", ResultTemplateList("groupinaction", &g_select_group_type)), 8)) \
  X(P, get_objects_in_group, 1, "ObjectsInGroup",                                                                 \
    WithMethodAttributes(Getter("ObjectsInGroup", ResultPtr("objectsingroup", &g_list_type)), 8))                \
  JA_GB_PROPERTY(X, P, group_name, "GroupName", ResultUtf8String("groupname"), InUtf8String("groupname"))        \
  JA_GB_PROPERTY(X, P, unique_membership_option, "UniqueMembershipOption", ResultLogical("umgoption"),           \
                 InLogical("umgoption"))                                                                         \
  JA_GB_PROPERTY(X, P, activegroup_option, "ActivegroupOption", ResultLogical("activegroupoption"),              \
                 InLogical("activegroupoption"))                                                                 \
  JA_GB_PROPERTY(X, P, ungroup_level, "UngroupLevel", ResultEnum("ungrouplevel", &g_ungroup_enum),               \
                 InEnum("ungrouplevel", &g_ungroup_enum))                                                        \
  JA_GB_PROPERTY(X, P, owning_object, "OwningObject", ResultTag("owningobject", &g_qvobject_type),               \
                 InTag("owningobject", &g_qvobject_type))                                                        \
  JA_GB_PROPERTY(X, P, group_display_properties, "GroupDisplayProperties", ResultLogical("gdpoption"),           \
                 InLogical("gdpoption"))                                                                         \
  JA_GB_PROPERTY(X, P, sketch_group_type, "SketchGroupType", ResultEnum("grouptype", &g_sketch_type_enum),       \
                 InEnum("grouptype", &g_sketch_type_enum))

// Must stand before ja_group_builder_initialise_class, which names the member_get_ types made
// here. g_registration expands the same list for replay, whereas the interfaces and the exported
// entry points are expanded from JA_GATEWAY_GROUP_BUILDER_OPERATIONS.
JA_GATEWAY_GROUP_BUILDER_MEMBERS(JA_MEMBER_DEFINITION, GATEWAY_GROUP_BUILDER)

void ja_group_builder_autotest_print(const void* tag_address, const char* label, int flag) {
  // Values are read straight through the implementation functions, not through the journalled
  // interface. GroupInAction and ObjectsInGroup are not printed.
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JAM_test_print_int_prop("GetActionType", tag, JAX_GATEWAY_GROUP_BUILDER_get_action_type, "actionType");
    JAM_test_print_string_prop("GetGroupName", tag, JAX_GATEWAY_GROUP_BUILDER_get_group_name, "groupName");
    JAM_test_print_logical_prop("GetUniqueMembershipOption", tag,
                                JAX_GATEWAY_GROUP_BUILDER_get_unique_membership_option, "umgOption");
    JAM_test_print_logical_prop("GetActivegroupOption", tag, JAX_GATEWAY_GROUP_BUILDER_get_activegroup_option,
                                "activegroupOption");
    // The enumeration handle is passed by value here, but the lambda reads it at print time. It is
    // set by then, because the print function is registered after the enumerations are made.
    JAM_test_print_enum_prop("GetUngroupLevel", tag, g_ungroup_enum, JAX_GATEWAY_GROUP_BUILDER_get_ungroup_level,
                             "ungroupLevel", "UngroupOption");
    JAM_test_print_object_prop("GetOwningObject", tag, JAX_GATEWAY_GROUP_BUILDER_get_owning_object, "owningObject",
                               "QVOpen.QVObject");
    JAM_test_print_logical_prop("GetGroupDisplayProperties", tag,
                                JAX_GATEWAY_GROUP_BUILDER_get_group_display_properties, "gdpOption");
    JAM_test_print_enum_prop("GetSketchGroupType", tag, g_sketch_type_enum,
                             JAX_GATEWAY_GROUP_BUILDER_get_sketch_group_type, "groupType", "SketchType");
  });
}

// A new builder makes a group whose members take its display data; set with journalling paused
// so that no journal holds these defaults.
void ja_group_builder_initialise_builder(tag_t builder, bool defaults) {
  // Defaults are set by journal name and as text, so both must match the member list. ActionType
  // "0" is NewGroup, the first name given to g_action_enum.
  InitialiseBuilder(g_binding, builder, defaults, __LINE__, [](tag_t made) {
    JAM_set_named_attribute_value(made, "ActionType", "0");
    JAM_set_named_attribute_value(made, "GroupDisplayProperties", "true");
  });
}

void ja_group_builder_initialise_class() {
  // This function can be reached from g_binding, from the registration and from the part's
  // initialiser. When the answer is false it leaves before touching the classes or handles.
  if (!BeginClassInitialisation(g_binding)) return;
  // The result is dropped: what counts is that the superclass is there before JAM_create_class
  // refers to it by name.
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_qvobject_type = JAM_lookup_or_create_class("QVOpen.QVObject");
  g_select_group_type = JAM_lookup_or_create_template_class("QVOpen.SelectGroup", "QVOpen.SelectObject", "QVOpen.Group");
  g_list_type = JAM_lookup_or_create_class("QVOpen.SelectObjectList");
  g_action_enum = JAM_lookup_or_create_enum("QVOpen.GroupBuilder.Action", 4);
  g_sketch_type_enum = JAM_lookup_or_create_enum("QVOpen.GroupBuilder.SketchType", 4);
  g_ungroup_enum = JAM_lookup_or_create_enum("QVOpen.GroupBuilder.UngroupOption", 4);
  // The type has to be stored before the property accessors below, which are declared on it.
  g_binding.type = JAM_create_class(kClass, "QVOpen.Builder");
  // A second copy of the handle, so that kCreate can point to it as the type of its result.
  g_builder_type = g_binding.type;
  // The names come without numbers, so their order carries the values: a name put in front of
  // NewGroup would change what the default "0" means. The same holds for the two lists below.
  AddEnumMembers(g_action_enum, {"NewGroup", "AddToGroup", "RemoveFromGroup", "Ungroup", "EditGroup", "NewSketchGroup"});
  AddEnumMembers(g_sketch_type_enum, {"Regular", "Unique", "Rigid", "Scalable"});
  AddEnumMembers(g_ungroup_enum, {"Top", "Full"});
  JAM_test_register_print_fn(kClass, ja_group_builder_autotest_print);
  JAM_register_initialisation_function(kClass, ja_group_builder_initialise_builder);
  // GroupInAction and ObjectsInGroup hand out pointers and OwningObject a tag, hence the different
  // calls. The names must be those of the member list, and the 8 is the number the list gives to
  // the same two getters.
  JAM_declare_ptr_property_accessor(g_binding.type, "GroupInAction", member_get_group_in_action::Replay, 8, true);
  JAM_declare_ptr_property_accessor(g_binding.type, "ObjectsInGroup", member_get_objects_in_group::Replay, 8, true);
  JAM_declare_tag_property_accessor(g_binding.type, "OwningObject", member_get_owning_object::Replay, 0, false);
}

using Kora::JAM::GroupBuilder_Interface;
// Provides g_journalled and g_unjournalled, whose addresses g_registration takes.
JA_INTERFACE_IMPLEMENTATIONS(GroupBuilder, Kora::JAM::kGroupBuilderInterfaceCode, JA_GATEWAY_GROUP_BUILDER_OPERATIONS,
                             GATEWAY_GROUP_BUILDER)

// ---- The part's creator method ----------------------------------------------------------------------

void ja_group_builder_initialise_base_part();
// The creator is a method of the part class, not of the builder class, so it needs a binding of
// its own. CreateMember is wrapped with this one.
Binding g_base_part{.class_name = "QVOpen.BasePart",
                    .superclass = "QVOpen.DisplayableObject",
                    .unit = "ja_group_builder_jam",
                    .initialise = ja_group_builder_initialise_base_part};

// Sets up the part class first and then the builder class, because kCreate uses handles that the
// builder's initialiser fills: g_qvobject_type for its argument and g_builder_type for its result.
void ja_group_builder_initialise_base_part() {
  if (!BeginClassInitialisation(g_base_part)) return;
  Kora::JAM::FileInitializer::Initialize("QVOpen.BasePart");
  g_base_part.type = JAM_lookup_or_create_class("QVOpen.BasePart");
  ja_group_builder_initialise_class();
}

// A null group is accepted and passed to the factory as a null pointer. The result is cleared
// first, so a refused group leaves the caller with NULL_TAG and not an old value.
int CreateBuilderOfPart(tag_t part, tag_t group, tag_t* builder) {
  *builder = NULL_TAG;
  // Comes before the cast below, which checks nothing by itself.
  OM_check_tag_class(part, Kora::PART_partClassId);
  auto* owner = static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part));
  Kora::GROUP* held = Kora::Groups::GroupOf(group);
  // GroupOf gives null both for no group and for a wrong one, so the tag tells them apart:
  // NULL_TAG goes on, while the tag of a curve, or of an occurrence of a group, returns
  // GROUP_ERR_NOT_A_GROUP.
  if (group != NULL_TAG && held == nullptr) return GROUP_ERR_NOT_A_GROUP;
  *builder = Kora::GatewayJA::GroupBuilderFactory::Create(owner, held)->askTag();
  return 0;
}

// The group is described by the general QVObject type, so it is left to CreateBuilderOfPart to
// find out whether the object is a group.
const Member kCreate = Method("CreateGatewayGroupBuilder", {InTag("group", &g_qvobject_type),
                                                            ResultTag("builder", &g_builder_type)});
using CreateMember = Wrapped<&CreateBuilderOfPart, g_base_part, kCreate, __LINE__>;

// A static object, so registration happens in its constructor without a call from elsewhere. The
// last two strings name the creator and must match g_base_part and kCreate.
BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_GATEWAY_GROUP_BUILDER_MEMBERS(JA_MEMBER_REPLAY, GATEWAY_GROUP_BUILDER)},
                                   ja_group_builder_initialise_class, ja_group_builder_destroy_class,
                                   "QVOpen.BasePart", "CreateGatewayGroupBuilder");

}  // namespace

// Calls from C++ take the journalled route too, so creating a builder here is handled like a call
// through the binding.
int Kora::GatewayJA::CreateGatewayGroupBuilder(tag_t part, tag_t group, tag_t* builder) {
  return CreateMember::Journalled(part, group, builder);
}

// Expanded outside the unnamed namespace, since the entry points need external linkage to be
// exported.
JA_GATEWAY_GROUP_BUILDER_OPERATIONS(JA_OP_ENTRY, GATEWAY_GROUP_BUILDER)
