// The binding unit of "QVOpen.Vuvorov.MassPropertyOptionsBuilder": the accuracy type and the
// component group name of a part's mass property options.
#include "ja_mass_binding.h"

#include <ja_mass_interfaces.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;
using Kora::MassJA::Automation::kLegacyToggle;
using Kora::MassJA::Automation::kLegacyToggleState;

JAM_type_enum_s* g_accuracy_enum = nullptr;

void ja_gateway_mass_property_options_builder_initialise_class();
void ja_gateway_mass_property_options_builder_destroy_class() {
  JAM_destroy_class("QVOpen.Vuvorov.MassPropertyOptionsBuilder", "QVOpen.Builder");
}

Binding g_binding{"QVOpen.Vuvorov.MassPropertyOptionsBuilder",
                  "QVOpen.Builder",
                  "ja_gateway_mass_property_options_builder_jam",
                  ja_gateway_mass_property_options_builder_initialise_class,
                  kLegacyToggle,
                  kLegacyToggleState};

const Member kGetAccuracyType = Getter("AccuracyType", ResultEnum("accuracy", &g_accuracy_enum));
const Member kSetAccuracyType = Setter("AccuracyType", InEnum("accuracy", &g_accuracy_enum));
const Member kGetComponentGroupName = Getter("ComponentGroupName", ResultString("componentgroupname"));
const Member kSetComponentGroupName = Setter("ComponentGroupName", InString("componentgroupname"));

JA_MASS_MEMBER(ja_gateway_mass_property_options_builder, get_AccuracyType,
               JAX_MASS_PROPERTY_OPTIONS_BUILDER_get_AccuracyType, g_binding, kGetAccuracyType)
JA_MASS_MEMBER(ja_gateway_mass_property_options_builder, set_AccuracyType,
               JAX_MASS_PROPERTY_OPTIONS_BUILDER_set_AccuracyType, g_binding, kSetAccuracyType)
JA_MASS_MEMBER(ja_gateway_mass_property_options_builder, get_ComponentGroupName,
               JAX_MASS_PROPERTY_OPTIONS_BUILDER_get_ComponentGroupName, g_binding, kGetComponentGroupName)
JA_MASS_MEMBER(ja_gateway_mass_property_options_builder, set_ComponentGroupName,
               JAX_MASS_PROPERTY_OPTIONS_BUILDER_set_ComponentGroupName, g_binding, kSetComponentGroupName)

void ja_gateway_mass_property_options_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__);
}

void ja_gateway_mass_property_options_builder_print_test_data(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JAM_test_print_enum_prop("GetAccuracyType", tag, g_accuracy_enum, JAX_MASS_PROPERTY_OPTIONS_BUILDER_get_AccuracyType,
                             "accuracy", "AccuracyTypes");
    JAM_test_print_string_prop("GetComponentGroupName", tag, JAX_MASS_PROPERTY_OPTIONS_BUILDER_get_ComponentGroupName,
                               "componentGroupName");
  });
}

void ja_gateway_mass_property_options_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_accuracy_enum = JAM_lookup_or_create_enum("QVOpen.Vuvorov.MassPropertyOptionsBuilder.AccuracyTypes", 4);
  g_binding.type = JAM_create_class("QVOpen.Vuvorov.MassPropertyOptionsBuilder", "QVOpen.Builder");
  JAM_add_enum_member(g_accuracy_enum, "Value1", 0);
  JAM_add_enum_member(g_accuracy_enum, "Value2", 1);
  JAM_add_enum_member(g_accuracy_enum, "Value3", 2);
  JAM_add_enum_member(g_accuracy_enum, "Value4", 3);
  JAM_add_enum_member(g_accuracy_enum, "Value5", 4);
  JAM_add_enum_member(g_accuracy_enum, "Value6", 5);
  JAM_test_register_print_fn("QVOpen.Vuvorov.MassPropertyOptionsBuilder",
                             ja_gateway_mass_property_options_builder_print_test_data);
  JAM_register_initialisation_function("QVOpen.Vuvorov.MassPropertyOptionsBuilder",
                                       ja_gateway_mass_property_options_builder_initialise_builder);
}

using Options = MassPropertyOptionsBuilder;
using Accuracy = JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypes;

class Gateway_MassPropertyOptionsBuilder_JournalledImpl
    : public Kora::MassJA::Gateway_MassPropertyOptionsBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassPropertyOptionsBuilderInterfaceId; }
  int get_AccuracyType(Options* b, Accuracy* v) override {
    return ja_gateway_mass_property_options_builder_journalled_get_AccuracyType(b, v);
  }
  int set_AccuracyType(Options* b, Accuracy v) override {
    return ja_gateway_mass_property_options_builder_journalled_set_AccuracyType(b, v);
  }
  int get_ComponentGroupName(Options* b, char** v) override {
    return ja_gateway_mass_property_options_builder_journalled_get_ComponentGroupName(b, v);
  }
  int set_ComponentGroupName(Options* b, const char* v) override {
    return ja_gateway_mass_property_options_builder_journalled_set_ComponentGroupName(b, v);
  }
};

class Gateway_MassPropertyOptionsBuilder_UnjournalledImpl
    : public Kora::MassJA::Gateway_MassPropertyOptionsBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassPropertyOptionsBuilderInterfaceId; }
  int get_AccuracyType(Options* b, Accuracy* v) override { return JAX_MASS_PROPERTY_OPTIONS_BUILDER_get_AccuracyType(b, v); }
  int set_AccuracyType(Options* b, Accuracy v) override { return JAX_MASS_PROPERTY_OPTIONS_BUILDER_set_AccuracyType(b, v); }
  int get_ComponentGroupName(Options* b, char** v) override {
    return JAX_MASS_PROPERTY_OPTIONS_BUILDER_get_ComponentGroupName(b, v);
  }
  int set_ComponentGroupName(Options* b, const char* v) override {
    return JAX_MASS_PROPERTY_OPTIONS_BUILDER_set_ComponentGroupName(b, v);
  }
};

Gateway_MassPropertyOptionsBuilder_JournalledImpl g_journalled;
Gateway_MassPropertyOptionsBuilder_UnjournalledImpl g_unjournalled;

BindingRegistration g_registration(
    "QVOpen.Vuvorov.MassPropertyOptionsBuilder", &g_journalled, &g_unjournalled,
    {{1, "AccuracyType", ja_gateway_mass_property_options_builder_replay_get_AccuracyType},
     {2, "AccuracyType", ja_gateway_mass_property_options_builder_replay_set_AccuracyType},
     {1, "ComponentGroupName", ja_gateway_mass_property_options_builder_replay_get_ComponentGroupName},
     {2, "ComponentGroupName", ja_gateway_mass_property_options_builder_replay_set_ComponentGroupName}},
    ja_gateway_mass_property_options_builder_initialise_class, ja_gateway_mass_property_options_builder_destroy_class,
    "QVOpen.Vuvorov.MassCollection", "CreatePropertyOptionsBuilder");

}  // namespace

JA_MASS_ENTRY2(XJA_MASS_PROPERTY_OPTIONS_BUILDER_get_AccuracyType,
               ja_gateway_mass_property_options_builder_member_get_AccuracyType, MassPropertyOptionsBuilder*,
               JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypes*)
JA_MASS_ENTRY2(XJA_MASS_PROPERTY_OPTIONS_BUILDER_set_AccuracyType,
               ja_gateway_mass_property_options_builder_member_set_AccuracyType, MassPropertyOptionsBuilder*,
               JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypes)
JA_MASS_ENTRY2(XJA_MASS_PROPERTY_OPTIONS_BUILDER_get_ComponentGroupName,
               ja_gateway_mass_property_options_builder_member_get_ComponentGroupName, MassPropertyOptionsBuilder*, char**)
JA_MASS_ENTRY2(XJA_MASS_PROPERTY_OPTIONS_BUILDER_set_ComponentGroupName,
               ja_gateway_mass_property_options_builder_member_set_ComponentGroupName, MassPropertyOptionsBuilder*,
               const char*)
