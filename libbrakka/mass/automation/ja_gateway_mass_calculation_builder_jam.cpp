// The binding unit of "QVOpen.Vuvorov.MassCalculationBuilder": the object list and the component
// group name of a calculation builder.
#include "ja_mass_binding.h"

#include <ja_mass_interfaces.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;
using Kora::MassJA::Automation::kLegacyToggle;
using Kora::MassJA::Automation::kLegacyToggleState;

JAM_type_class_s* g_list_type = nullptr;

void ja_gateway_mass_calculation_builder_initialise_class();
void ja_gateway_mass_calculation_builder_destroy_class() {
  JAM_destroy_class("QVOpen.Vuvorov.MassCalculationBuilder", "QVOpen.Builder");
}

Binding g_binding{"QVOpen.Vuvorov.MassCalculationBuilder", "QVOpen.Builder", "ja_gateway_mass_calculation_builder_jam",
                  ja_gateway_mass_calculation_builder_initialise_class, kLegacyToggle, kLegacyToggleState};

const Member kGetObjects = Getter("Objects", ResultTemplateList("objects", &g_list_type));
const Member kGetComponentGroupName = Getter("ComponentGroupName", ResultString("componentgroupname"));
const Member kSetComponentGroupName = Setter("ComponentGroupName", InString("componentgroupname"));

JA_MASS_MEMBER(ja_gateway_mass_calculation_builder, get_Objects, JAX_MASS_CALCULATION_BUILDER_get_Objects, g_binding,
               kGetObjects)
JA_MASS_MEMBER(ja_gateway_mass_calculation_builder, get_ComponentGroupName,
               JAX_MASS_CALCULATION_BUILDER_get_ComponentGroupName, g_binding, kGetComponentGroupName)
JA_MASS_MEMBER(ja_gateway_mass_calculation_builder, set_ComponentGroupName,
               JAX_MASS_CALCULATION_BUILDER_set_ComponentGroupName, g_binding, kSetComponentGroupName)

void ja_gateway_mass_calculation_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__);
}

void ja_gateway_mass_calculation_builder_print_test_data(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JAM_test_print_string_prop("GetComponentGroupName", tag, JAX_MASS_CALCULATION_BUILDER_get_ComponentGroupName,
                               "componentGroupName");
  });
}

void ja_gateway_mass_calculation_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_list_type =
      JAM_lookup_or_create_template_class("QVOpen.SelectQVObjectList", "QVOpen.SelectObjectList", "QVOpen.QVObject");
  g_binding.type = JAM_create_class("QVOpen.Vuvorov.MassCalculationBuilder", "QVOpen.Builder");
  JAM_test_register_print_fn("QVOpen.Vuvorov.MassCalculationBuilder", ja_gateway_mass_calculation_builder_print_test_data);
  JAM_register_initialisation_function("QVOpen.Vuvorov.MassCalculationBuilder",
                                       ja_gateway_mass_calculation_builder_initialise_builder);
  JAM_declare_ptr_property_accessor(g_binding.type, "Objects", ja_gateway_mass_calculation_builder_replay_get_Objects, 0,
                                    true);
}

class Gateway_MassCalculationBuilder_JournalledImpl : public Kora::MassJA::Gateway_MassCalculationBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassCalculationBuilderInterfaceId; }
  int get_Objects(CalculationBuilder* b, Kora::SELECT_OBJECT_list** v) override {
    return ja_gateway_mass_calculation_builder_journalled_get_Objects(b, v);
  }
  int get_ComponentGroupName(CalculationBuilder* b, char** v) override {
    return ja_gateway_mass_calculation_builder_journalled_get_ComponentGroupName(b, v);
  }
  int set_ComponentGroupName(CalculationBuilder* b, const char* v) override {
    return ja_gateway_mass_calculation_builder_journalled_set_ComponentGroupName(b, v);
  }
};

class Gateway_MassCalculationBuilder_UnjournalledImpl : public Kora::MassJA::Gateway_MassCalculationBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassCalculationBuilderInterfaceId; }
  int get_Objects(CalculationBuilder* b, Kora::SELECT_OBJECT_list** v) override {
    return JAX_MASS_CALCULATION_BUILDER_get_Objects(b, v);
  }
  int get_ComponentGroupName(CalculationBuilder* b, char** v) override {
    return JAX_MASS_CALCULATION_BUILDER_get_ComponentGroupName(b, v);
  }
  int set_ComponentGroupName(CalculationBuilder* b, const char* v) override {
    return JAX_MASS_CALCULATION_BUILDER_set_ComponentGroupName(b, v);
  }
};

Gateway_MassCalculationBuilder_JournalledImpl g_journalled;
Gateway_MassCalculationBuilder_UnjournalledImpl g_unjournalled;

BindingRegistration g_registration(
    "QVOpen.Vuvorov.MassCalculationBuilder", &g_journalled, &g_unjournalled,
    {{1, "Objects", ja_gateway_mass_calculation_builder_replay_get_Objects},
     {1, "ComponentGroupName", ja_gateway_mass_calculation_builder_replay_get_ComponentGroupName},
     {2, "ComponentGroupName", ja_gateway_mass_calculation_builder_replay_set_ComponentGroupName}},
    ja_gateway_mass_calculation_builder_initialise_class, ja_gateway_mass_calculation_builder_destroy_class,
    "QVOpen.Vuvorov.MassCollection", "CreateCalculationBuilder");

}  // namespace

JA_MASS_ENTRY2(XJA_MASS_CALCULATION_BUILDER_get_Objects, ja_gateway_mass_calculation_builder_member_get_Objects,
               CalculationBuilder*, Kora::SELECT_OBJECT_list**)
JA_MASS_ENTRY2(XJA_MASS_CALCULATION_BUILDER_get_ComponentGroupName,
               ja_gateway_mass_calculation_builder_member_get_ComponentGroupName, CalculationBuilder*, char**)
JA_MASS_ENTRY2(XJA_MASS_CALCULATION_BUILDER_set_ComponentGroupName,
               ja_gateway_mass_calculation_builder_member_set_ComponentGroupName, CalculationBuilder*, const char*)
