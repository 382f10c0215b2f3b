// The binding unit of "QVOpen.FeatureGeneralPropertiesBuilder": the names of a feature and of
// the object it stands for, where the name is shown, whether the change goes to the work part,
// the selected objects, and the deletion of either name.
#include <ja_binding.h>
#include <ja_feature_general_properties_builder.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = "QVOpen.FeatureGeneralPropertiesBuilder";

JAM_type_class_s* g_object_type = nullptr;
JAM_type_class_s* g_list_type = nullptr;
JAM_type_struct_s* g_point_type = nullptr;

void ja_feature_general_properties_builder_initialise_class();
void ja_feature_general_properties_builder_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Builder"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Builder",
                  .unit = "ja_feature_general_properties_builder_jam",
                  .initialise = ja_feature_general_properties_builder_initialise_class};

#define JA_BIND_OBJECT(X, P, Property, journal) \
  JA_BIND_PROPERTY(X, P, Property, ResultTag(journal, &g_object_type), InTag(journal, &g_object_type))

#define JA_FEATURE_GENERAL_PROPERTIES_BUILDER_MEMBERS(X, P)                                                         \
  X(P, get_SelectedObjects, 1, "SelectedObjects",                                                                   \
    Getter("SelectedObjects", ResultTemplateList("selectedobjects", &g_list_type)))                                 \
  JA_BIND_OBJECT(X, P, GeneralObject, "generalobject")                                                              \
  JA_BIND_UTF8(X, P, GeneralName, "generalname")                                                                    \
  X(P, DeleteGeneralName, 0, "DeleteGeneralName", Method("DeleteGeneralName"))                                      \
  JA_BIND_OBJECT(X, P, FeatureObject, "featureobject")                                                              \
  JA_BIND_UTF8(X, P, FeatureName, "featurename")                                                                    \
  X(P, DeleteFeatureName, 0, "DeleteFeatureName", Method("DeleteFeatureName"))                                      \
  JA_BIND_LOGICAL(X, P, NameLocationSpecified, "namelocationspecified")                                             \
  X(P, GetNameLocation, 0, "GetNameLocation",                                                                       \
    Method("GetNameLocation", {ResultStruct("namelocation", &g_point_type)}))                                       \
  X(P, SetNameLocation, 0, "SetNameLocation", Method("SetNameLocation", {InStruct("namelocation", &g_point_type)})) \
  JA_BIND_LOGICAL(X, P, ApplyToWorkPart, "applytoworkpart")

JA_FEATURE_GENERAL_PROPERTIES_BUILDER_MEMBERS(JA_MEMBER_DEFINITION, FEATURE_GENERAL_PROPERTIES_BUILDER)

void ja_feature_general_properties_builder_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    constexpr const char* kObject = "QVOpen.QVObject";
    JAM_test_print_object_prop("GetGeneralObject", tag, JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_get_GeneralObject,
                               "generalObject", kObject);
    JA_BIND_PRINT(FEATURE_GENERAL_PROPERTIES_BUILDER, string, GeneralName, "generalName")
    JAM_test_print_object_prop("GetFeatureObject", tag, JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_get_FeatureObject,
                               "featureObject", kObject);
    JA_BIND_PRINT(FEATURE_GENERAL_PROPERTIES_BUILDER, string, FeatureName, "featureName")
    JA_BIND_PRINT(FEATURE_GENERAL_PROPERTIES_BUILDER, logical, NameLocationSpecified, "nameLocationSpecified")
    JA_BIND_PRINT(FEATURE_GENERAL_PROPERTIES_BUILDER, logical, ApplyToWorkPart, "applyToWorkPart")
  });
}

// A builder of this class gets no defaults of its own.
void ja_feature_general_properties_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__);
}

void ja_feature_general_properties_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_object_type = JAM_lookup_or_create_class("QVOpen.QVObject");
  g_list_type =
      JAM_lookup_or_create_template_class("QVOpen.SelectQVObjectList", "QVOpen.SelectObjectList", "QVOpen.QVObject");
  Kora::JAM::FileInitializer::Initialize("QVOpen.qkmath");
  g_point_type = JAM_lookup_struct("QVOpen.Point3d");
  g_binding.type = JAM_create_class(kClass, "QVOpen.Builder");
  JAM_test_register_print_fn(kClass, ja_feature_general_properties_builder_print);
  JAM_register_initialisation_function(kClass, ja_feature_general_properties_builder_initialise_builder);
  JAM_declare_tag_property_accessor(g_binding.type, "FeatureObject", member_get_FeatureObject::Replay, 0, false);
  JAM_declare_tag_property_accessor(g_binding.type, "GeneralObject", member_get_GeneralObject::Replay, 0, false);
  JAM_declare_ptr_property_accessor(g_binding.type, "SelectedObjects", member_get_SelectedObjects::Replay, 0, true);
}

using Kora::JAM::FeatureGeneralPropertiesBuilder_Interface;
JA_INTERFACE_IMPLEMENTATIONS(FeatureGeneralPropertiesBuilder,
                             Kora::JAM::kFeatureGeneralPropertiesBuilderInterfaceCode,
                             JA_FEATURE_GENERAL_PROPERTIES_BUILDER_OPERATIONS, FEATURE_GENERAL_PROPERTIES_BUILDER)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_FEATURE_GENERAL_PROPERTIES_BUILDER_MEMBERS(JA_MEMBER_REPLAY,
                                                                                  FEATURE_GENERAL_PROPERTIES_BUILDER)},
                                   ja_feature_general_properties_builder_initialise_class,
                                   ja_feature_general_properties_builder_destroy_class, "QVOpen.PropertiesManager",
                                   "CreateFeatureGeneralPropertiesBuilder");

}  // namespace

JA_FEATURE_GENERAL_PROPERTIES_BUILDER_OPERATIONS(JA_OP_ENTRY, FEATURE_GENERAL_PROPERTIES_BUILDER)
