// The binding unit of "QVOpen.PreviewPropertiesBuilder": whether a part keeps a preview of itself
// and of its model views, and when these previews are made; the builder's selection names the
// part.
#include <ja_binding.h>
#include <ja_preview_properties_builder.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

// Binds one builder class to the JAM runtime from a single table of members. The table is expanded
// once into the member definitions and once into the replay list handed to the registration. The
// matching operations list is expanded into the interface implementations and, at the end, the
// entry points. Class initialisation creates the class and fills the shared type pointers, which
// the member descriptions refer to by address and the test printer reads by value. The printer and
// the function that sets a new builder's defaults are registered there too, so both depend on it
// having run.
constexpr const char* kClass = "QVOpen.PreviewPropertiesBuilder";

// These three pointers stay null until class initialisation stores the types. The member table
// passes their addresses, not their values, so a description made earlier still leads to the type
// stored later.
JAM_type_class_s* g_list_type = nullptr;
JAM_type_enum_s* g_part_creation = nullptr;
JAM_type_enum_s* g_model_view_creation = nullptr;

// Declared ahead because g_binding stores this function's address, while its body in turn reads
// and fills g_binding.
void ja_preview_properties_builder_initialise_class();
void ja_preview_properties_builder_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Builder"); }

// The type field is not given here: class initialisation sets it from the result of
// JAM_create_class, and code that uses g_binding.type has to come after that.
Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Builder",
                  .unit = "ja_preview_properties_builder_jam",
                  .initialise = ja_preview_properties_builder_initialise_class};

// Makes two rows for a writable property, method type 1 for the getter and 2 for the setter.
// PartCreation, for example, gives get_PartCreation and set_PartCreation, both with the journal
// name "PartCreation".
#define JA_ACCESSORS(X, P, Property, Result, In)                \
  X(P, get_##Property, 1, #Property, Getter(#Property, Result)) \
  X(P, set_##Property, 2, #Property, Setter(#Property, In))

// (P, operation, method type, journal name, description) in interface order.
#define JA_PREVIEW_PROPERTIES_BUILDER_MEMBERS(X, P)                                                      \
  X(P, get_SelectedObjects, 1, "SelectedObjects",                                                        \
    Getter("SelectedObjects", ResultTemplateList("selectedobjects", &g_list_type)))                      \
  JA_ACCESSORS(X, P, StorePartPreview, ResultLogical("storepartpreview"), InLogical("storepartpreview")) \
  JA_ACCESSORS(X, P, PartCreation, ResultEnum("partcreation", &g_part_creation),                         \
               InEnum("partcreation", &g_part_creation))                                                 \
  JA_ACCESSORS(X, P, StoreModelViewPreview, ResultLogical("storemodelviewpreview"),                      \
               InLogical("storemodelviewpreview"))                                                       \
  JA_ACCESSORS(X, P, ModelViewCreation, ResultEnum("modelviewcreation", &g_model_view_creation),         \
               InEnum("modelviewcreation", &g_model_view_creation))

// Has to stand before class initialisation and the registration, since the first names
// member_get_SelectedObjects::Replay and the second lists the members again.
JA_PREVIEW_PROPERTIES_BUILDER_MEMBERS(JA_MEMBER_DEFINITION, PREVIEW_PROPERTIES_BUILDER)

void ja_preview_properties_builder_print(const void* tag_address, const char* label, int flag) {
  // The lambda needs no capture because the enumeration types are globals. They are already set
  // when it runs through the registered printer, which is registered after both have been created.
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JAM_test_print_logical_prop("GetStorePartPreview", tag, JAX_PREVIEW_PROPERTIES_BUILDER_get_StorePartPreview,
                                "storePartPreview");
    JAM_test_print_enum_prop("GetPartCreation", tag, g_part_creation, JAX_PREVIEW_PROPERTIES_BUILDER_get_PartCreation,
                             "partCreation", "PartCreationOptions");
    JAM_test_print_logical_prop("GetStoreModelViewPreview", tag,
                                JAX_PREVIEW_PROPERTIES_BUILDER_get_StoreModelViewPreview, "storeModelViewPreview");
    JAM_test_print_enum_prop("GetModelViewCreation", tag, g_model_view_creation,
                             JAX_PREVIEW_PROPERTIES_BUILDER_get_ModelViewCreation, "modelViewCreation",
                             "ModelViewCreationOptions");
  });
}

// A new builder keeps no previews, and would make them on save; set with journalling paused so
// that no journal holds them.
void ja_preview_properties_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__, [](tag_t made) {
    // Values are given as text: a member name for an enumeration and "0" for a logical. The two
    // enumerations spell their save members differently, "OnPartSave" here and "OnSave" for the
    // part, and each must match a name added in class initialisation.
    JAM_set_named_attribute_value(made, "ModelViewCreation", "OnPartSave");
    JAM_set_named_attribute_value(made, "PartCreation", "OnSave");
    JAM_set_named_attribute_value(made, "StoreModelViewPreview", "0");
    JAM_set_named_attribute_value(made, "StorePartPreview", "0");
  });
}

void ja_preview_properties_builder_initialise_class() {
  // A false answer ends the function before a type is looked up or created.
  if (!BeginClassInitialisation(g_binding)) return;
  // The superclass is looked up first because JAM_create_class below names it as the parent.
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_list_type =
      JAM_lookup_or_create_template_class("QVOpen.SelectQVObjectList", "QVOpen.SelectObjectList", "QVOpen.QVObject");
  g_part_creation = JAM_lookup_or_create_enum("QVOpen.PreviewPropertiesBuilder.PartCreationOptions", 4);
  g_model_view_creation = JAM_lookup_or_create_enum("QVOpen.PreviewPropertiesBuilder.ModelViewCreationOptions", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Builder");
  AddEnumMembers(g_part_creation, {"OnSave", "OnDemand"});
  AddEnumMembers(g_model_view_creation, {"OnPartSave", "OnViewSave", "OnDemand"});
  JAM_test_register_print_fn(kClass, ja_preview_properties_builder_print);
  JAM_register_initialisation_function(kClass, ja_preview_properties_builder_initialise_builder);
  // Needs g_binding.type, so it must follow the creation of the class.
  JAM_declare_ptr_property_accessor(g_binding.type, "SelectedObjects", member_get_SelectedObjects::Replay, 0, true);
}

using Kora::JAM::PreviewPropertiesBuilder_Interface;
JA_INTERFACE_IMPLEMENTATIONS(PreviewPropertiesBuilder, Kora::JAM::kPreviewPropertiesBuilderInterfaceCode,
                             JA_PREVIEW_PROPERTIES_BUILDER_OPERATIONS, PREVIEW_PROPERTIES_BUILDER)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_PREVIEW_PROPERTIES_BUILDER_MEMBERS(JA_MEMBER_REPLAY,
                                                                          PREVIEW_PROPERTIES_BUILDER)},
                                   ja_preview_properties_builder_initialise_class,
                                   ja_preview_properties_builder_destroy_class, "QVOpen.PropertiesManager",
                                   "CreatePreviewPropertiesBuilder");

}  // namespace

// Expanded outside the unnamed namespace, unlike the expansions above, so that namespace does not
// confine the entries to this unit.
JA_PREVIEW_PROPERTIES_BUILDER_OPERATIONS(JA_OP_ENTRY, PREVIEW_PROPERTIES_BUILDER)
