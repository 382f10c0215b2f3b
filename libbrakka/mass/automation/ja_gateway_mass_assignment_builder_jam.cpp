// The binding unit of "QVOpen.Vuvorov.MassAssignmentBuilder": the object list, the thirteen value
// expressions, the value and mass types, seven status switches and the derive option of a mass
// assignment, and the method that loads the stored assignment of the first selected object.
#include "ja_mass_binding.h"

#include <ja_mass_interfaces.h>
#include <kora/jam.h>

// The expression properties (property, journal name, print value name) in interface order.
#define JA_MASS_ASSIGNMENT_EXPRESSIONS(X)                     \
  X(Mass, "mass", "mass")                                     \
  X(Density, "density", "density")                            \
  X(Volume, "volume", "volume")                               \
  X(Area, "area", "area")                                     \
  X(GravityCenterX, "gravitycenterx", "gravityCenterX")       \
  X(GravityCenterY, "gravitycentery", "gravityCenterY")       \
  X(GravityCenterZ, "gravitycenterz", "gravityCenterZ")       \
  X(MomentsInertiaXX, "momentsinertiaxx", "momentsInertiaXX") \
  X(MomentsInertiaYY, "momentsinertiayy", "momentsInertiaYY") \
  X(MomentsInertiaZZ, "momentsinertiazz", "momentsInertiaZZ") \
  X(ProductsInertiaXY, "productsinertiaxy", "productsInertiaXY") \
  X(ProductsInertiaXZ, "productsinertiaxz", "productsInertiaXZ") \
  X(ProductsInertiaYZ, "productsinertiayz", "productsInertiaYZ")
// The logical properties, likewise.
#define JA_MASS_ASSIGNMENT_LOGICALS(X)                                 \
  X(AssignmentStatus, "assignmentstatus", "assignmentStatus")          \
  X(MassStatus, "massstatus", "massStatus")                            \
  X(DensityStatus, "densitystatus", "densityStatus")                   \
  X(VolumeStatus, "volumestatus", "volumeStatus")                      \
  X(AreaStatus, "areastatus", "areaStatus")                            \
  X(GravityCenterStatus, "gravitycenterstatus", "gravityCenterStatus") \
  X(InertiaStatus, "inertiastatus", "inertiaStatus")

namespace {

using namespace Kora::Automation;
using Kora::EXP_expression;
using Kora::SELECT_OBJECT_list;
using Kora::MassJA::Automation::kLegacyToggle;
using Kora::MassJA::Automation::kLegacyToggleState;
using ValueTypes = JA_MASS_ASSIGNMENT_BUILDER_ValueTypes;
using MassTypes = JA_MASS_ASSIGNMENT_BUILDER_MassTypes;

JAM_type_class_s* g_list_type = nullptr;
JAM_type_class_s* g_expression_type = nullptr;
JAM_type_enum_s* g_value_types = nullptr;
JAM_type_enum_s* g_mass_types = nullptr;

void ja_gateway_mass_assignment_builder_initialise_class();
void ja_gateway_mass_assignment_builder_destroy_class() {
  JAM_destroy_class("QVOpen.Vuvorov.MassAssignmentBuilder", "QVOpen.Builder");
}

Binding g_binding{"QVOpen.Vuvorov.MassAssignmentBuilder", "QVOpen.Builder", "ja_gateway_mass_assignment_builder_jam",
                  ja_gateway_mass_assignment_builder_initialise_class, kLegacyToggle, kLegacyToggleState};

const Member kGetObjects = Getter("Objects", ResultTemplateList("objects", &g_list_type));
const Member kGetValueType = Getter("ValueType", ResultEnum("valuetype", &g_value_types));
const Member kSetValueType = Setter("ValueType", InEnum("valuetype", &g_value_types));
const Member kGetMassType = Getter("MassType", ResultEnum("masstype", &g_mass_types));
const Member kSetMassType = Setter("MassType", InEnum("masstype", &g_mass_types));
const Member kGetDeriveOption = Getter("DeriveOption", ResultInt("deriveoption"));
const Member kSetDeriveOption = Setter("DeriveOption", InInt("deriveoption"));
const Member kGetAssignmentValues = Method("GetAssignmentValues");
#define JA_DESCRIBE_EXPRESSION(P, journal, print) const Member kGet##P = Getter(#P, ResultPtr(journal, &g_expression_type));
#define JA_DESCRIBE_LOGICAL(P, journal, print)                      \
  const Member kGet##P = Getter(#P, ResultLogical(journal));      \
  const Member kSet##P = Setter(#P, InLogical(journal));
JA_MASS_ASSIGNMENT_EXPRESSIONS(JA_DESCRIBE_EXPRESSION)
JA_MASS_ASSIGNMENT_LOGICALS(JA_DESCRIBE_LOGICAL)
#undef JA_DESCRIBE_EXPRESSION
#undef JA_DESCRIBE_LOGICAL

#define JA_ASSIGNMENT_MEMBER(name, impl, member) \
  JA_MASS_MEMBER(ja_gateway_mass_assignment_builder, name, impl, g_binding, member)
JA_ASSIGNMENT_MEMBER(get_Objects, JAX_MASS_ASSIGNMENT_BUILDER_get_Objects, kGetObjects)
JA_ASSIGNMENT_MEMBER(get_ValueType, JAX_MASS_ASSIGNMENT_BUILDER_get_ValueType, kGetValueType)
JA_ASSIGNMENT_MEMBER(set_ValueType, JAX_MASS_ASSIGNMENT_BUILDER_set_ValueType, kSetValueType)
JA_ASSIGNMENT_MEMBER(get_MassType, JAX_MASS_ASSIGNMENT_BUILDER_get_MassType, kGetMassType)
JA_ASSIGNMENT_MEMBER(set_MassType, JAX_MASS_ASSIGNMENT_BUILDER_set_MassType, kSetMassType)
JA_ASSIGNMENT_MEMBER(get_DeriveOption, JAX_MASS_ASSIGNMENT_BUILDER_get_DeriveOption, kGetDeriveOption)
JA_ASSIGNMENT_MEMBER(set_DeriveOption, JAX_MASS_ASSIGNMENT_BUILDER_set_DeriveOption, kSetDeriveOption)
JA_ASSIGNMENT_MEMBER(GetAssignmentValues, JAX_MASS_ASSIGNMENT_BUILDER_GetAssignmentValues, kGetAssignmentValues)
#define JA_WRAP_EXPRESSION(P, journal, print) \
  JA_ASSIGNMENT_MEMBER(get_##P, JAX_MASS_ASSIGNMENT_BUILDER_get_##P, kGet##P)
#define JA_WRAP_LOGICAL(P, journal, print)                                \
  JA_ASSIGNMENT_MEMBER(get_##P, JAX_MASS_ASSIGNMENT_BUILDER_get_##P, kGet##P) \
  JA_ASSIGNMENT_MEMBER(set_##P, JAX_MASS_ASSIGNMENT_BUILDER_set_##P, kSet##P)
JA_MASS_ASSIGNMENT_EXPRESSIONS(JA_WRAP_EXPRESSION)
JA_MASS_ASSIGNMENT_LOGICALS(JA_WRAP_LOGICAL)
#undef JA_WRAP_EXPRESSION
#undef JA_WRAP_LOGICAL
#undef JA_ASSIGNMENT_MEMBER

// Defaults of a new builder, set with journalling paused through the class's named attributes.
void ja_gateway_mass_assignment_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__, [](tag_t made) {
    static const char* const kDefaults[][2] = {
        {"Area.Value", "0"},           {"AreaStatus", "0"},
        {"AssignmentStatus", "1"},     {"Density.Value", "0"},
        {"GravityCenterStatus", "0"},  {"GravityCenterX.Value", "0"},
        {"GravityCenterY.Value", "0"}, {"GravityCenterZ.Value", "0"},
        {"InertiaStatus", "0"},        {"Mass.Value", "0"},
        {"MassType", "MassOnly"},      {"MomentsInertiaXX.Value", "0"},
        {"MomentsInertiaYY.Value", "0"}, {"MomentsInertiaZZ.Value", "0"},
        {"ProductsInertiaXY.Value", "0"}, {"ProductsInertiaXZ.Value", "0"},
        {"ProductsInertiaYZ.Value", "0"}, {"ValueType", "Asserted"},
        {"Volume.Value", "0"}};
    for (const auto& entry : kDefaults) JAM_set_named_attribute_value(made, entry[0], entry[1]);
  });
}

// The getters in interface order; the expressions print as methods.
void ja_gateway_mass_assignment_builder_print_test_data(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    auto expression = [tag](const char* method, int (*getter)(AssignmentBuilder*, EXP_expression**),
                            const char* value_name) {
      PrintObjectMethod(g_binding, method, tag, getter, value_name, "QVOpen.Expression", __LINE__);
    };
    JAM_test_print_logical_prop("GetAssignmentStatus", tag, JAX_MASS_ASSIGNMENT_BUILDER_get_AssignmentStatus,
                                "assignmentStatus");
    JAM_test_print_enum_prop("GetValueType", tag, g_value_types, JAX_MASS_ASSIGNMENT_BUILDER_get_ValueType, "valueType",
                             "ValueTypes");
    JAM_test_print_enum_prop("GetMassType", tag, g_mass_types, JAX_MASS_ASSIGNMENT_BUILDER_get_MassType, "massType",
                             "MassTypes");
    expression("GetMass", JAX_MASS_ASSIGNMENT_BUILDER_get_Mass, "mass");
    expression("GetDensity", JAX_MASS_ASSIGNMENT_BUILDER_get_Density, "density");
    expression("GetVolume", JAX_MASS_ASSIGNMENT_BUILDER_get_Volume, "volume");
    JAM_test_print_logical_prop("GetMassStatus", tag, JAX_MASS_ASSIGNMENT_BUILDER_get_MassStatus, "massStatus");
    JAM_test_print_logical_prop("GetDensityStatus", tag, JAX_MASS_ASSIGNMENT_BUILDER_get_DensityStatus, "densityStatus");
    JAM_test_print_logical_prop("GetVolumeStatus", tag, JAX_MASS_ASSIGNMENT_BUILDER_get_VolumeStatus, "volumeStatus");
    JAM_test_print_logical_prop("GetAreaStatus", tag, JAX_MASS_ASSIGNMENT_BUILDER_get_AreaStatus, "areaStatus");
    expression("GetArea", JAX_MASS_ASSIGNMENT_BUILDER_get_Area, "area");
    JAM_test_print_logical_prop("GetGravityCenterStatus", tag, JAX_MASS_ASSIGNMENT_BUILDER_get_GravityCenterStatus,
                                "gravityCenterStatus");
    expression("GetGravityCenterX", JAX_MASS_ASSIGNMENT_BUILDER_get_GravityCenterX, "gravityCenterX");
    expression("GetGravityCenterY", JAX_MASS_ASSIGNMENT_BUILDER_get_GravityCenterY, "gravityCenterY");
    expression("GetGravityCenterZ", JAX_MASS_ASSIGNMENT_BUILDER_get_GravityCenterZ, "gravityCenterZ");
    JAM_test_print_logical_prop("GetInertiaStatus", tag, JAX_MASS_ASSIGNMENT_BUILDER_get_InertiaStatus, "inertiaStatus");
    expression("GetMomentsInertiaXX", JAX_MASS_ASSIGNMENT_BUILDER_get_MomentsInertiaXX, "momentsInertiaXX");
    expression("GetMomentsInertiaYY", JAX_MASS_ASSIGNMENT_BUILDER_get_MomentsInertiaYY, "momentsInertiaYY");
    expression("GetMomentsInertiaZZ", JAX_MASS_ASSIGNMENT_BUILDER_get_MomentsInertiaZZ, "momentsInertiaZZ");
    expression("GetProductsInertiaXY", JAX_MASS_ASSIGNMENT_BUILDER_get_ProductsInertiaXY, "productsInertiaXY");
    expression("GetProductsInertiaXZ", JAX_MASS_ASSIGNMENT_BUILDER_get_ProductsInertiaXZ, "productsInertiaXZ");
    expression("GetProductsInertiaYZ", JAX_MASS_ASSIGNMENT_BUILDER_get_ProductsInertiaYZ, "productsInertiaYZ");
    JAM_test_print_int_prop("GetDeriveOption", tag, JAX_MASS_ASSIGNMENT_BUILDER_get_DeriveOption, "deriveOption");
  });
}

void ja_gateway_mass_assignment_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_expression_type = JAM_lookup_or_create_class("QVOpen.Expression");
  g_list_type =
      JAM_lookup_or_create_template_class("QVOpen.SelectQVObjectList", "QVOpen.SelectObjectList", "QVOpen.QVObject");
  g_value_types = JAM_lookup_or_create_enum("QVOpen.Vuvorov.MassAssignmentBuilder.ValueTypes", 4);
  g_mass_types = JAM_lookup_or_create_enum("QVOpen.Vuvorov.MassAssignmentBuilder.MassTypes", 4);
  g_binding.type = JAM_create_class("QVOpen.Vuvorov.MassAssignmentBuilder", "QVOpen.Builder");
  JAM_add_enum_member(g_value_types, "Asserted", 0);
  JAM_add_enum_member(g_value_types, "UserDefined1", 1);
  JAM_add_enum_member(g_value_types, "UserDefined2", 2);
  JAM_add_enum_member(g_value_types, "UserDefined3", 3);
  JAM_add_enum_member(g_value_types, "UserDefined4", 4);
  JAM_add_enum_member(g_mass_types, "MassOnly", 0);
  JAM_add_enum_member(g_mass_types, "DensityMass", 1);
  JAM_add_enum_member(g_mass_types, "DensityVolume", 2);
  JAM_add_enum_member(g_mass_types, "MassVolume", 3);
  JAM_test_register_print_fn("QVOpen.Vuvorov.MassAssignmentBuilder", ja_gateway_mass_assignment_builder_print_test_data);
  JAM_register_initialisation_function("QVOpen.Vuvorov.MassAssignmentBuilder",
                                       ja_gateway_mass_assignment_builder_initialise_builder);
  // The object-valued properties, in alphabetical order.
  const std::pair<const char*, JAM_replay_fn_t> accessors[] = {
      {"Area", ja_gateway_mass_assignment_builder_replay_get_Area},
      {"Density", ja_gateway_mass_assignment_builder_replay_get_Density},
      {"GravityCenterX", ja_gateway_mass_assignment_builder_replay_get_GravityCenterX},
      {"GravityCenterY", ja_gateway_mass_assignment_builder_replay_get_GravityCenterY},
      {"GravityCenterZ", ja_gateway_mass_assignment_builder_replay_get_GravityCenterZ},
      {"Mass", ja_gateway_mass_assignment_builder_replay_get_Mass},
      {"MomentsInertiaXX", ja_gateway_mass_assignment_builder_replay_get_MomentsInertiaXX},
      {"MomentsInertiaYY", ja_gateway_mass_assignment_builder_replay_get_MomentsInertiaYY},
      {"MomentsInertiaZZ", ja_gateway_mass_assignment_builder_replay_get_MomentsInertiaZZ},
      {"Objects", ja_gateway_mass_assignment_builder_replay_get_Objects},
      {"ProductsInertiaXY", ja_gateway_mass_assignment_builder_replay_get_ProductsInertiaXY},
      {"ProductsInertiaXZ", ja_gateway_mass_assignment_builder_replay_get_ProductsInertiaXZ},
      {"ProductsInertiaYZ", ja_gateway_mass_assignment_builder_replay_get_ProductsInertiaYZ},
      {"Volume", ja_gateway_mass_assignment_builder_replay_get_Volume}};
  for (const auto& [property, replay] : accessors) JAM_declare_ptr_property_accessor(g_binding.type, property, replay, 0, true);
}

class Gateway_MassAssignmentBuilder_JournalledImpl : public Kora::MassJA::Gateway_MassAssignmentBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassAssignmentBuilderInterfaceId; }
  int get_Objects(AssignmentBuilder* b, SELECT_OBJECT_list** v) override {
    return ja_gateway_mass_assignment_builder_journalled_get_Objects(b, v);
  }
  int get_ValueType(AssignmentBuilder* b, ValueTypes* v) override {
    return ja_gateway_mass_assignment_builder_journalled_get_ValueType(b, v);
  }
  int set_ValueType(AssignmentBuilder* b, ValueTypes v) override {
    return ja_gateway_mass_assignment_builder_journalled_set_ValueType(b, v);
  }
  int get_MassType(AssignmentBuilder* b, MassTypes* v) override {
    return ja_gateway_mass_assignment_builder_journalled_get_MassType(b, v);
  }
  int set_MassType(AssignmentBuilder* b, MassTypes v) override {
    return ja_gateway_mass_assignment_builder_journalled_set_MassType(b, v);
  }
  int GetAssignmentValues(AssignmentBuilder* b) override {
    return ja_gateway_mass_assignment_builder_journalled_GetAssignmentValues(b);
  }
  int get_DeriveOption(AssignmentBuilder* b, int* v) override {
    return ja_gateway_mass_assignment_builder_journalled_get_DeriveOption(b, v);
  }
  int set_DeriveOption(AssignmentBuilder* b, int v) override {
    return ja_gateway_mass_assignment_builder_journalled_set_DeriveOption(b, v);
  }
#define JA_JOURNALLED_EXPRESSION(P, journal, print)                   \
  int get_##P(AssignmentBuilder* b, EXP_expression** v) override { \
    return ja_gateway_mass_assignment_builder_journalled_get_##P(b, v); \
  }
#define JA_JOURNALLED_LOGICAL(P, journal, print)                                                                      \
  int get_##P(AssignmentBuilder* b, bool* v) override { return ja_gateway_mass_assignment_builder_journalled_get_##P(b, v); } \
  int set_##P(AssignmentBuilder* b, bool v) override { return ja_gateway_mass_assignment_builder_journalled_set_##P(b, v); }
  JA_MASS_ASSIGNMENT_EXPRESSIONS(JA_JOURNALLED_EXPRESSION)
  JA_MASS_ASSIGNMENT_LOGICALS(JA_JOURNALLED_LOGICAL)
#undef JA_JOURNALLED_EXPRESSION
#undef JA_JOURNALLED_LOGICAL
};

class Gateway_MassAssignmentBuilder_UnjournalledImpl : public Kora::MassJA::Gateway_MassAssignmentBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassAssignmentBuilderInterfaceId; }
  int get_Objects(AssignmentBuilder* b, SELECT_OBJECT_list** v) override {
    return JAX_MASS_ASSIGNMENT_BUILDER_get_Objects(b, v);
  }
  int get_ValueType(AssignmentBuilder* b, ValueTypes* v) override { return JAX_MASS_ASSIGNMENT_BUILDER_get_ValueType(b, v); }
  int set_ValueType(AssignmentBuilder* b, ValueTypes v) override { return JAX_MASS_ASSIGNMENT_BUILDER_set_ValueType(b, v); }
  int get_MassType(AssignmentBuilder* b, MassTypes* v) override { return JAX_MASS_ASSIGNMENT_BUILDER_get_MassType(b, v); }
  int set_MassType(AssignmentBuilder* b, MassTypes v) override { return JAX_MASS_ASSIGNMENT_BUILDER_set_MassType(b, v); }
  int GetAssignmentValues(AssignmentBuilder* b) override { return JAX_MASS_ASSIGNMENT_BUILDER_GetAssignmentValues(b); }
  int get_DeriveOption(AssignmentBuilder* b, int* v) override { return JAX_MASS_ASSIGNMENT_BUILDER_get_DeriveOption(b, v); }
  int set_DeriveOption(AssignmentBuilder* b, int v) override { return JAX_MASS_ASSIGNMENT_BUILDER_set_DeriveOption(b, v); }
#define JA_UNJOURNALLED_EXPRESSION(P, journal, print) \
  int get_##P(AssignmentBuilder* b, EXP_expression** v) override { return JAX_MASS_ASSIGNMENT_BUILDER_get_##P(b, v); }
#define JA_UNJOURNALLED_LOGICAL(P, journal, print)                                                   \
  int get_##P(AssignmentBuilder* b, bool* v) override { return JAX_MASS_ASSIGNMENT_BUILDER_get_##P(b, v); } \
  int set_##P(AssignmentBuilder* b, bool v) override { return JAX_MASS_ASSIGNMENT_BUILDER_set_##P(b, v); }
  JA_MASS_ASSIGNMENT_EXPRESSIONS(JA_UNJOURNALLED_EXPRESSION)
  JA_MASS_ASSIGNMENT_LOGICALS(JA_UNJOURNALLED_LOGICAL)
#undef JA_UNJOURNALLED_EXPRESSION
#undef JA_UNJOURNALLED_LOGICAL
};

Gateway_MassAssignmentBuilder_JournalledImpl g_journalled;
Gateway_MassAssignmentBuilder_UnjournalledImpl g_unjournalled;

#define JA_REPLAY_EXPRESSION(P, journal, print) {1, #P, ja_gateway_mass_assignment_builder_replay_get_##P},
#define JA_REPLAY_LOGICAL(P, journal, print) \
  {1, #P, ja_gateway_mass_assignment_builder_replay_get_##P}, {2, #P, ja_gateway_mass_assignment_builder_replay_set_##P},
BindingRegistration g_registration(
    "QVOpen.Vuvorov.MassAssignmentBuilder", &g_journalled, &g_unjournalled,
    {{1, "Objects", ja_gateway_mass_assignment_builder_replay_get_Objects},
     {1, "ValueType", ja_gateway_mass_assignment_builder_replay_get_ValueType},
     {2, "ValueType", ja_gateway_mass_assignment_builder_replay_set_ValueType},
     {1, "MassType", ja_gateway_mass_assignment_builder_replay_get_MassType},
     {2, "MassType", ja_gateway_mass_assignment_builder_replay_set_MassType},
     {0, "GetAssignmentValues", ja_gateway_mass_assignment_builder_replay_GetAssignmentValues},
     {1, "DeriveOption", ja_gateway_mass_assignment_builder_replay_get_DeriveOption},
     {2, "DeriveOption", ja_gateway_mass_assignment_builder_replay_set_DeriveOption},
     JA_MASS_ASSIGNMENT_EXPRESSIONS(JA_REPLAY_EXPRESSION) JA_MASS_ASSIGNMENT_LOGICALS(JA_REPLAY_LOGICAL)},
    ja_gateway_mass_assignment_builder_initialise_class, ja_gateway_mass_assignment_builder_destroy_class,
    "QVOpen.Vuvorov.MassCollection", "CreateAssignmentBuilder");
#undef JA_REPLAY_EXPRESSION
#undef JA_REPLAY_LOGICAL

}  // namespace

JA_MASS_ENTRY2(XJA_MASS_ASSIGNMENT_BUILDER_get_Objects, ja_gateway_mass_assignment_builder_member_get_Objects,
               AssignmentBuilder*, Kora::SELECT_OBJECT_list**)
JA_MASS_ENTRY2(XJA_MASS_ASSIGNMENT_BUILDER_get_ValueType, ja_gateway_mass_assignment_builder_member_get_ValueType,
               AssignmentBuilder*, JA_MASS_ASSIGNMENT_BUILDER_ValueTypes*)
JA_MASS_ENTRY2(XJA_MASS_ASSIGNMENT_BUILDER_set_ValueType, ja_gateway_mass_assignment_builder_member_set_ValueType,
               AssignmentBuilder*, JA_MASS_ASSIGNMENT_BUILDER_ValueTypes)
JA_MASS_ENTRY2(XJA_MASS_ASSIGNMENT_BUILDER_get_MassType, ja_gateway_mass_assignment_builder_member_get_MassType,
               AssignmentBuilder*, JA_MASS_ASSIGNMENT_BUILDER_MassTypes*)
JA_MASS_ENTRY2(XJA_MASS_ASSIGNMENT_BUILDER_set_MassType, ja_gateway_mass_assignment_builder_member_set_MassType,
               AssignmentBuilder*, JA_MASS_ASSIGNMENT_BUILDER_MassTypes)
JA_MASS_ENTRY2(XJA_MASS_ASSIGNMENT_BUILDER_get_DeriveOption, ja_gateway_mass_assignment_builder_member_get_DeriveOption,
               AssignmentBuilder*, int*)
JA_MASS_ENTRY2(XJA_MASS_ASSIGNMENT_BUILDER_set_DeriveOption, ja_gateway_mass_assignment_builder_member_set_DeriveOption,
               AssignmentBuilder*, int)
JA_MASS_ENTRY1(XJA_MASS_ASSIGNMENT_BUILDER_GetAssignmentValues,
               ja_gateway_mass_assignment_builder_member_GetAssignmentValues, AssignmentBuilder*)
#define JA_ENTRY_EXPRESSION(P, journal, print)                                                                \
  JA_MASS_ENTRY2(XJA_MASS_ASSIGNMENT_BUILDER_get_##P, ja_gateway_mass_assignment_builder_member_get_##P, \
                 AssignmentBuilder*, Kora::EXP_expression**)
#define JA_ENTRY_LOGICAL(P, journal, print)                                                                           \
  JA_MASS_ENTRY2(XJA_MASS_ASSIGNMENT_BUILDER_get_##P, ja_gateway_mass_assignment_builder_member_get_##P,         \
                 AssignmentBuilder*, bool*)                                                                          \
  JA_MASS_ENTRY2(XJA_MASS_ASSIGNMENT_BUILDER_set_##P, ja_gateway_mass_assignment_builder_member_set_##P,         \
                 AssignmentBuilder*, bool)
JA_MASS_ASSIGNMENT_EXPRESSIONS(JA_ENTRY_EXPRESSION)
JA_MASS_ASSIGNMENT_LOGICALS(JA_ENTRY_LOGICAL)
#undef JA_ENTRY_EXPRESSION
#undef JA_ENTRY_LOGICAL
