// The binding unit of "QVOpen.ObjectGeneralPropertiesBuilder": the name of the selected objects
// with its running index, where the name is shown, the options of a selected reference set or
// group, and the deletion of the names and their applying to the instances of occurrences.
#include <ja_binding.h>
#include <ja_object_general_properties_builder.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = "QVOpen.ObjectGeneralPropertiesBuilder";

JAM_type_class_s* g_list_type = nullptr;
JAM_type_struct_s* g_point_type = nullptr;

void ja_object_general_properties_builder_initialise_class();
void ja_object_general_properties_builder_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Builder"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Builder",
                  .unit = "ja_object_general_properties_builder_jam",
                  .initialise = ja_object_general_properties_builder_initialise_class};

#define JA_OBJECT_GENERAL_PROPERTIES_BUILDER_MEMBERS(X, P)                                                          \
  X(P, get_SelectedObjects, 1, "SelectedObjects",                                                                   \
    Getter("SelectedObjects", ResultTemplateList("selectedobjects", &g_list_type)))                                 \
  JA_BIND_UTF8(X, P, Name, "name")                                                                                  \
  X(P, Delete, 0, "Delete", Method("Delete"))                                                                       \
  JA_BIND_LOGICAL(X, P, AddIndex, "addindex")                                                                       \
  JA_BIND_INT(X, P, Index, "index")                                                                                 \
  JA_BIND_LOGICAL(X, P, TopLevel, "toplevel")                                                                       \
  JA_BIND_LOGICAL(X, P, Active, "active")                                                                           \
  JA_BIND_LOGICAL(X, P, UniqueMembership, "uniquemembership")                                                       \
  JA_BIND_LOGICAL(X, P, GroupDisplayProperties, "groupdisplayproperties")                                           \
  JA_BIND_LOGICAL(X, P, AddComponents, "addcomponents")                                                             \
  JA_BIND_LOGICAL(X, P, ApplyToComponent, "applytocomponent")                                                       \
  JA_BIND_LOGICAL(X, P, NameLocationSpecified, "namelocationspecified")                                             \
  X(P, GetNameLocation, 0, "GetNameLocation",                                                                       \
    Method("GetNameLocation", {ResultStruct("namelocation", &g_point_type)}))                                       \
  X(P, SetNameLocation, 0, "SetNameLocation", Method("SetNameLocation", {InStruct("namelocation", &g_point_type)})) \
  X(P, ApplyToAllOccurrences, 0, "ApplyToAllOccurrences", Method("ApplyToAllOccurrences"))

JA_OBJECT_GENERAL_PROPERTIES_BUILDER_MEMBERS(JA_MEMBER_DEFINITION, OBJECT_GENERAL_PROPERTIES_BUILDER)

void ja_object_general_properties_builder_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JA_BIND_PRINT(OBJECT_GENERAL_PROPERTIES_BUILDER, string, Name, "name")
    JA_BIND_PRINT(OBJECT_GENERAL_PROPERTIES_BUILDER, logical, AddIndex, "addIndex")
    JA_BIND_PRINT(OBJECT_GENERAL_PROPERTIES_BUILDER, int, Index, "index")
    JA_BIND_PRINT(OBJECT_GENERAL_PROPERTIES_BUILDER, logical, TopLevel, "topLevel")
    JA_BIND_PRINT(OBJECT_GENERAL_PROPERTIES_BUILDER, logical, Active, "active")
    JA_BIND_PRINT(OBJECT_GENERAL_PROPERTIES_BUILDER, logical, UniqueMembership, "uniqueMembership")
    JA_BIND_PRINT(OBJECT_GENERAL_PROPERTIES_BUILDER, logical, GroupDisplayProperties, "groupDisplayProperties")
    JA_BIND_PRINT(OBJECT_GENERAL_PROPERTIES_BUILDER, logical, AddComponents, "addComponents")
    JA_BIND_PRINT(OBJECT_GENERAL_PROPERTIES_BUILDER, logical, ApplyToComponent, "applyToComponent")
    JA_BIND_PRINT(OBJECT_GENERAL_PROPERTIES_BUILDER, logical, NameLocationSpecified, "nameLocationSpecified")
  });
}

// A new builder starts with every option off and the index at 0, set with journalling paused so
// that no journal holds them.
void ja_object_general_properties_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__, [](tag_t made) {
    for (const char* property :
         {"Active", "AddComponents", "AddIndex", "ApplyToComponent", "Index", "TopLevel", "UniqueMembership"}) {
      JAM_set_named_attribute_value(made, property, "0");
    }
  });
}

void ja_object_general_properties_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_list_type =
      JAM_lookup_or_create_template_class("QVOpen.SelectQVObjectList", "QVOpen.SelectObjectList", "QVOpen.QVObject");
  Kora::JAM::FileInitializer::Initialize("QVOpen.qkmath");
  g_point_type = JAM_lookup_struct("QVOpen.Point3d");
  g_binding.type = JAM_create_class(kClass, "QVOpen.Builder");
  JAM_test_register_print_fn(kClass, ja_object_general_properties_builder_print);
  JAM_register_initialisation_function(kClass, ja_object_general_properties_builder_initialise_builder);
  JAM_declare_ptr_property_accessor(g_binding.type, "SelectedObjects", member_get_SelectedObjects::Replay, 0, true);
}

using Kora::JAM::ObjectGeneralPropertiesBuilder_Interface;
JA_INTERFACE_IMPLEMENTATIONS(ObjectGeneralPropertiesBuilder,
                             Kora::JAM::kObjectGeneralPropertiesBuilderInterfaceCode,
                             JA_OBJECT_GENERAL_PROPERTIES_BUILDER_OPERATIONS, OBJECT_GENERAL_PROPERTIES_BUILDER)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_OBJECT_GENERAL_PROPERTIES_BUILDER_MEMBERS(JA_MEMBER_REPLAY,
                                                                                 OBJECT_GENERAL_PROPERTIES_BUILDER)},
                                   ja_object_general_properties_builder_initialise_class,
                                   ja_object_general_properties_builder_destroy_class, "QVOpen.PropertiesManager",
                                   "CreateObjectGeneralPropertiesBuilder");

}  // namespace

JA_OBJECT_GENERAL_PROPERTIES_BUILDER_OPERATIONS(JA_OP_ENTRY, OBJECT_GENERAL_PROPERTIES_BUILDER)
