// The binding unit of "QVOpen.Vuvorov.MassValueBuilder": the object list, the mass type, the
// sources of the thirteen stored values, the rolled-up switch and the derive option of a mass
// value builder, the method that loads the stored sources of the first selected object, and the
// three methods that move the mass type with a new mass, density or volume source.
#include "ja_mass_binding.h"

#include <ja_mass_interfaces.h>
#include <kora/jam.h>

// The source properties (property, journal name, print value name) in interface order.
#define JA_MASS_VALUE_SOURCES(X)                        \
  X(Mass, "mass", "mass")                               \
  X(Density, "density", "density")                      \
  X(Volume, "volume", "volume")                         \
  X(Area, "area", "area")                               \
  X(GravityCenterX, "gravitycenterx", "gravityCenterX") \
  X(GravityCenterY, "gravitycentery", "gravityCenterY") \
  X(GravityCenterZ, "gravitycenterz", "gravityCenterZ") \
  X(InertiaXX, "inertiaxx", "inertiaXX")                \
  X(InertiaYY, "inertiayy", "inertiaYY")                \
  X(InertiaZZ, "inertiazz", "inertiaZZ")                \
  X(InertiaYZ, "inertiayz", "inertiaYZ")                \
  X(InertiaXZ, "inertiaxz", "inertiaXZ")                \
  X(InertiaXY, "inertiaxy", "inertiaXY")
// The update methods.
#define JA_MASS_VALUE_UPDATES(X) \
  X(UpdateMassValueSource)       \
  X(UpdateDensityValueSource)    \
  X(UpdateVolumeValueSource)

namespace {

using namespace Kora::Automation;
using Kora::SELECT_OBJECT_list;
using Kora::MassJA::Automation::kLegacyToggle;
using Kora::MassJA::Automation::kLegacyToggleState;
using MassTypes = JA_MASS_VALUE_BUILDER_MassTypes;
using Source = JA_MASS_VALUE_BUILDER_ValueSourceType;

JAM_type_class_s* g_list_type = nullptr;
JAM_type_enum_s* g_mass_types = nullptr;
JAM_type_enum_s* g_sources = nullptr;

void ja_gateway_mass_value_builder_initialise_class();
void ja_gateway_mass_value_builder_destroy_class() {
  JAM_destroy_class("QVOpen.Vuvorov.MassValueBuilder", "QVOpen.Builder");
}

Binding g_binding{"QVOpen.Vuvorov.MassValueBuilder", "QVOpen.Builder", "ja_gateway_mass_value_builder_jam",
                  ja_gateway_mass_value_builder_initialise_class, kLegacyToggle, kLegacyToggleState};

const Member kGetObjects = Getter("Objects", ResultTemplateList("objects", &g_list_type));
const Member kGetMassType = Getter("MassType", ResultEnum("masstype", &g_mass_types));
const Member kSetMassType = Setter("MassType", InEnum("masstype", &g_mass_types));
const Member kGetMassValues = Method("GetMassValues");
const Member kGetAssignRolledUpAttribute = Getter("AssignRolledUpAttribute", ResultLogical("assignrolledupattribute"));
const Member kSetAssignRolledUpAttribute = Setter("AssignRolledUpAttribute", InLogical("assignrolledupattribute"));
const Member kGetDeriveOption = Getter("DeriveOption", ResultInt("deriveoption"));
const Member kSetDeriveOption = Setter("DeriveOption", InInt("deriveoption"));
#define JA_DESCRIBE_SOURCE(P, journal, print)                      \
  const Member kGet##P = Getter(#P, ResultEnum(journal, &g_sources)); \
  const Member kSet##P = Setter(#P, InEnum(journal, &g_sources));
#define JA_DESCRIBE_UPDATE(M) const Member k##M = Method(#M, {InEnum("valuetype", &g_sources)});
JA_MASS_VALUE_SOURCES(JA_DESCRIBE_SOURCE)
JA_MASS_VALUE_UPDATES(JA_DESCRIBE_UPDATE)
#undef JA_DESCRIBE_SOURCE
#undef JA_DESCRIBE_UPDATE

#define JA_VALUE_MEMBER(name, impl, member) JA_MASS_MEMBER(ja_gateway_mass_value_builder, name, impl, g_binding, member)
JA_VALUE_MEMBER(get_Objects, JAX_MASS_VALUE_BUILDER_get_Objects, kGetObjects)
JA_VALUE_MEMBER(get_MassType, JAX_MASS_VALUE_BUILDER_get_MassType, kGetMassType)
JA_VALUE_MEMBER(set_MassType, JAX_MASS_VALUE_BUILDER_set_MassType, kSetMassType)
JA_VALUE_MEMBER(GetMassValues, JAX_MASS_VALUE_BUILDER_GetMassValues, kGetMassValues)
JA_VALUE_MEMBER(get_AssignRolledUpAttribute, JAX_MASS_VALUE_BUILDER_get_AssignRolledUpAttribute,
                kGetAssignRolledUpAttribute)
JA_VALUE_MEMBER(set_AssignRolledUpAttribute, JAX_MASS_VALUE_BUILDER_set_AssignRolledUpAttribute,
                kSetAssignRolledUpAttribute)
JA_VALUE_MEMBER(get_DeriveOption, JAX_MASS_VALUE_BUILDER_get_DeriveOption, kGetDeriveOption)
JA_VALUE_MEMBER(set_DeriveOption, JAX_MASS_VALUE_BUILDER_set_DeriveOption, kSetDeriveOption)
#define JA_WRAP_SOURCE(P, journal, print)                                \
  JA_VALUE_MEMBER(get_##P, JAX_MASS_VALUE_BUILDER_get_##P, kGet##P) \
  JA_VALUE_MEMBER(set_##P, JAX_MASS_VALUE_BUILDER_set_##P, kSet##P)
#define JA_WRAP_UPDATE(M) JA_VALUE_MEMBER(M, JAX_MASS_VALUE_BUILDER_##M, k##M)
JA_MASS_VALUE_SOURCES(JA_WRAP_SOURCE)
JA_MASS_VALUE_UPDATES(JA_WRAP_UPDATE)
#undef JA_WRAP_SOURCE
#undef JA_WRAP_UPDATE
#undef JA_VALUE_MEMBER

// Defaults of a new builder: every source and the mass type "Unset", with journalling paused.
void ja_gateway_mass_value_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__, [](tag_t made) {
    static const char* const kUnset[] = {"Area",      "Density",   "GravityCenterX", "GravityCenterY", "GravityCenterZ",
                                         "InertiaXX", "InertiaXY", "InertiaXZ",      "InertiaYY",      "InertiaYZ",
                                         "InertiaZZ", "Mass",      "MassType",       "Volume"};
    for (const char* name : kUnset) JAM_set_named_attribute_value(made, name, "Unset");
  });
}

void ja_gateway_mass_value_builder_print_test_data(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JAM_test_print_enum_prop("GetMassType", tag, g_mass_types, JAX_MASS_VALUE_BUILDER_get_MassType, "massType",
                             "MassTypes");
#define JA_PRINT_SOURCE(P, journal, print) \
  JAM_test_print_enum_prop("Get" #P, tag, g_sources, JAX_MASS_VALUE_BUILDER_get_##P, print, "ValueSourceType");
    JA_MASS_VALUE_SOURCES(JA_PRINT_SOURCE)
#undef JA_PRINT_SOURCE
    JAM_test_print_logical_prop("GetAssignRolledUpAttribute", tag, JAX_MASS_VALUE_BUILDER_get_AssignRolledUpAttribute,
                                "assignRolledUpAttribute");
    JAM_test_print_int_prop("GetDeriveOption", tag, JAX_MASS_VALUE_BUILDER_get_DeriveOption, "deriveOption");
  });
}

void ja_gateway_mass_value_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_list_type =
      JAM_lookup_or_create_template_class("QVOpen.SelectQVObjectList", "QVOpen.SelectObjectList", "QVOpen.QVObject");
  g_mass_types = JAM_lookup_or_create_enum("QVOpen.Vuvorov.MassValueBuilder.MassTypes", 4);
  g_sources = JAM_lookup_or_create_enum("QVOpen.Vuvorov.MassValueBuilder.ValueSourceType", 4);
  g_binding.type = JAM_create_class("QVOpen.Vuvorov.MassValueBuilder", "QVOpen.Builder");
  const char* const mass_types[] = {"Unset",       "MassOnly",      "DensityOnly", "VolumeOnly",
                                    "DensityMass", "DensityVolume", "MassVolume",  "AssertAll"};
  for (int value = 0; value < 8; ++value) JAM_add_enum_member(g_mass_types, mass_types[value], value);
  const char* const sources[] = {"Unset",        "Computed",     "Asserted",    "UserDefined1",
                                 "UserDefined2", "UserDefined3", "UserDefined4"};
  for (int value = 0; value < 7; ++value) JAM_add_enum_member(g_sources, sources[value], value);
  JAM_test_register_print_fn("QVOpen.Vuvorov.MassValueBuilder", ja_gateway_mass_value_builder_print_test_data);
  JAM_register_initialisation_function("QVOpen.Vuvorov.MassValueBuilder", ja_gateway_mass_value_builder_initialise_builder);
  JAM_declare_ptr_property_accessor(g_binding.type, "Objects", ja_gateway_mass_value_builder_replay_get_Objects, 0, true);
}

class Gateway_MassValueBuilder_JournalledImpl : public Kora::MassJA::Gateway_MassValueBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassValueBuilderInterfaceId; }
  int get_Objects(ValueBuilder* b, SELECT_OBJECT_list** v) override {
    return ja_gateway_mass_value_builder_journalled_get_Objects(b, v);
  }
  int get_MassType(ValueBuilder* b, MassTypes* v) override { return ja_gateway_mass_value_builder_journalled_get_MassType(b, v); }
  int set_MassType(ValueBuilder* b, MassTypes v) override { return ja_gateway_mass_value_builder_journalled_set_MassType(b, v); }
  int GetMassValues(ValueBuilder* b) override { return ja_gateway_mass_value_builder_journalled_GetMassValues(b); }
  int get_AssignRolledUpAttribute(ValueBuilder* b, bool* v) override {
    return ja_gateway_mass_value_builder_journalled_get_AssignRolledUpAttribute(b, v);
  }
  int set_AssignRolledUpAttribute(ValueBuilder* b, bool v) override {
    return ja_gateway_mass_value_builder_journalled_set_AssignRolledUpAttribute(b, v);
  }
  int get_DeriveOption(ValueBuilder* b, int* v) override { return ja_gateway_mass_value_builder_journalled_get_DeriveOption(b, v); }
  int set_DeriveOption(ValueBuilder* b, int v) override { return ja_gateway_mass_value_builder_journalled_set_DeriveOption(b, v); }
#define JA_JOURNALLED_SOURCE(P, journal, print)                                                                   \
  int get_##P(ValueBuilder* b, Source* v) override { return ja_gateway_mass_value_builder_journalled_get_##P(b, v); } \
  int set_##P(ValueBuilder* b, Source v) override { return ja_gateway_mass_value_builder_journalled_set_##P(b, v); }
#define JA_JOURNALLED_UPDATE(M) \
  int M(ValueBuilder* b, Source v) override { return ja_gateway_mass_value_builder_journalled_##M(b, v); }
  JA_MASS_VALUE_SOURCES(JA_JOURNALLED_SOURCE)
  JA_MASS_VALUE_UPDATES(JA_JOURNALLED_UPDATE)
#undef JA_JOURNALLED_SOURCE
#undef JA_JOURNALLED_UPDATE
};

class Gateway_MassValueBuilder_UnjournalledImpl : public Kora::MassJA::Gateway_MassValueBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassValueBuilderInterfaceId; }
  int get_Objects(ValueBuilder* b, SELECT_OBJECT_list** v) override { return JAX_MASS_VALUE_BUILDER_get_Objects(b, v); }
  int get_MassType(ValueBuilder* b, MassTypes* v) override { return JAX_MASS_VALUE_BUILDER_get_MassType(b, v); }
  int set_MassType(ValueBuilder* b, MassTypes v) override { return JAX_MASS_VALUE_BUILDER_set_MassType(b, v); }
  int GetMassValues(ValueBuilder* b) override { return JAX_MASS_VALUE_BUILDER_GetMassValues(b); }
  int get_AssignRolledUpAttribute(ValueBuilder* b, bool* v) override {
    return JAX_MASS_VALUE_BUILDER_get_AssignRolledUpAttribute(b, v);
  }
  int set_AssignRolledUpAttribute(ValueBuilder* b, bool v) override {
    return JAX_MASS_VALUE_BUILDER_set_AssignRolledUpAttribute(b, v);
  }
  int get_DeriveOption(ValueBuilder* b, int* v) override { return JAX_MASS_VALUE_BUILDER_get_DeriveOption(b, v); }
  int set_DeriveOption(ValueBuilder* b, int v) override { return JAX_MASS_VALUE_BUILDER_set_DeriveOption(b, v); }
#define JA_UNJOURNALLED_SOURCE(P, journal, print)                                                 \
  int get_##P(ValueBuilder* b, Source* v) override { return JAX_MASS_VALUE_BUILDER_get_##P(b, v); } \
  int set_##P(ValueBuilder* b, Source v) override { return JAX_MASS_VALUE_BUILDER_set_##P(b, v); }
#define JA_UNJOURNALLED_UPDATE(M) \
  int M(ValueBuilder* b, Source v) override { return JAX_MASS_VALUE_BUILDER_##M(b, v); }
  JA_MASS_VALUE_SOURCES(JA_UNJOURNALLED_SOURCE)
  JA_MASS_VALUE_UPDATES(JA_UNJOURNALLED_UPDATE)
#undef JA_UNJOURNALLED_SOURCE
#undef JA_UNJOURNALLED_UPDATE
};

Gateway_MassValueBuilder_JournalledImpl g_journalled;
Gateway_MassValueBuilder_UnjournalledImpl g_unjournalled;

#define JA_REPLAY_SOURCE(P, journal, print) \
  {1, #P, ja_gateway_mass_value_builder_replay_get_##P}, {2, #P, ja_gateway_mass_value_builder_replay_set_##P},
#define JA_REPLAY_UPDATE(M) {0, #M, ja_gateway_mass_value_builder_replay_##M},
BindingRegistration g_registration(
    "QVOpen.Vuvorov.MassValueBuilder", &g_journalled, &g_unjournalled,
    {{1, "Objects", ja_gateway_mass_value_builder_replay_get_Objects},
     {1, "MassType", ja_gateway_mass_value_builder_replay_get_MassType},
     {2, "MassType", ja_gateway_mass_value_builder_replay_set_MassType},
     {0, "GetMassValues", ja_gateway_mass_value_builder_replay_GetMassValues},
     {1, "AssignRolledUpAttribute", ja_gateway_mass_value_builder_replay_get_AssignRolledUpAttribute},
     {2, "AssignRolledUpAttribute", ja_gateway_mass_value_builder_replay_set_AssignRolledUpAttribute},
     {1, "DeriveOption", ja_gateway_mass_value_builder_replay_get_DeriveOption},
     {2, "DeriveOption", ja_gateway_mass_value_builder_replay_set_DeriveOption},
     JA_MASS_VALUE_SOURCES(JA_REPLAY_SOURCE) JA_MASS_VALUE_UPDATES(JA_REPLAY_UPDATE)},
    ja_gateway_mass_value_builder_initialise_class, ja_gateway_mass_value_builder_destroy_class,
    "QVOpen.Vuvorov.MassCollection", "CreateValueBuilder");
#undef JA_REPLAY_SOURCE
#undef JA_REPLAY_UPDATE

}  // namespace

JA_MASS_ENTRY2(XJA_MASS_VALUE_BUILDER_get_Objects, ja_gateway_mass_value_builder_member_get_Objects, ValueBuilder*,
               Kora::SELECT_OBJECT_list**)
JA_MASS_ENTRY2(XJA_MASS_VALUE_BUILDER_get_MassType, ja_gateway_mass_value_builder_member_get_MassType, ValueBuilder*,
               JA_MASS_VALUE_BUILDER_MassTypes*)
JA_MASS_ENTRY2(XJA_MASS_VALUE_BUILDER_set_MassType, ja_gateway_mass_value_builder_member_set_MassType, ValueBuilder*,
               JA_MASS_VALUE_BUILDER_MassTypes)
JA_MASS_ENTRY1(XJA_MASS_VALUE_BUILDER_GetMassValues, ja_gateway_mass_value_builder_member_GetMassValues, ValueBuilder*)
JA_MASS_ENTRY2(XJA_MASS_VALUE_BUILDER_get_AssignRolledUpAttribute,
               ja_gateway_mass_value_builder_member_get_AssignRolledUpAttribute, ValueBuilder*, bool*)
JA_MASS_ENTRY2(XJA_MASS_VALUE_BUILDER_set_AssignRolledUpAttribute,
               ja_gateway_mass_value_builder_member_set_AssignRolledUpAttribute, ValueBuilder*, bool)
JA_MASS_ENTRY2(XJA_MASS_VALUE_BUILDER_get_DeriveOption, ja_gateway_mass_value_builder_member_get_DeriveOption,
               ValueBuilder*, int*)
JA_MASS_ENTRY2(XJA_MASS_VALUE_BUILDER_set_DeriveOption, ja_gateway_mass_value_builder_member_set_DeriveOption,
               ValueBuilder*, int)
#define JA_ENTRY_SOURCE(P, journal, print)                                                                  \
  JA_MASS_ENTRY2(XJA_MASS_VALUE_BUILDER_get_##P, ja_gateway_mass_value_builder_member_get_##P, ValueBuilder*, \
                 JA_MASS_VALUE_BUILDER_ValueSourceType*)                                                    \
  JA_MASS_ENTRY2(XJA_MASS_VALUE_BUILDER_set_##P, ja_gateway_mass_value_builder_member_set_##P, ValueBuilder*, \
                 JA_MASS_VALUE_BUILDER_ValueSourceType)
#define JA_ENTRY_UPDATE(M)                                                                        \
  JA_MASS_ENTRY2(XJA_MASS_VALUE_BUILDER_##M, ja_gateway_mass_value_builder_member_##M, ValueBuilder*, \
                 JA_MASS_VALUE_BUILDER_ValueSourceType)
JA_MASS_VALUE_SOURCES(JA_ENTRY_SOURCE)
JA_MASS_VALUE_UPDATES(JA_ENTRY_UPDATE)
#undef JA_ENTRY_SOURCE
#undef JA_ENTRY_UPDATE
