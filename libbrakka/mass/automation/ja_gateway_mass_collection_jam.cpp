// The binding unit of "QVOpen.Vuvorov.MassCollection": the seven factory methods of a part's mass
// builders, journalled on the part's tag.
#include "ja_mass_binding.h"

#include <ja_mass_interfaces.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;
using Kora::MassJA::Automation::kLegacyToggle;
using Kora::MassJA::Automation::kLegacyToggleState;

JAM_type_class_s* g_assignment_type = nullptr;
JAM_type_class_s* g_calculation_type = nullptr;
JAM_type_class_s* g_export_type = nullptr;
JAM_type_class_s* g_import_type = nullptr;
JAM_type_class_s* g_limitation_type = nullptr;
JAM_type_class_s* g_options_type = nullptr;
JAM_type_class_s* g_value_type = nullptr;
JAM_type_class_s* g_qvobject_type = nullptr;

void ja_gateway_mass_collection_initialise_class();
void ja_gateway_mass_collection_destroy_class() { JAM_destroy_class("QVOpen.Vuvorov.MassCollection", "QVOpen.Object"); }

Binding g_binding{"QVOpen.Vuvorov.MassCollection", "QVOpen.Object", "ja_gateway_mass_collection_jam",
                  ja_gateway_mass_collection_initialise_class, kLegacyToggle, kLegacyToggleState};

const Member kCreateCalculation = Method("CreateCalculationBuilder", {InTagArray("componenttags", &g_qvobject_type),
                                                                       ResultTag("builder", &g_calculation_type)});
const Member kCreateAssignment =
    Method("CreateAssignmentBuilder", {InTag("componenttag", &g_qvobject_type), ResultTag("builder", &g_assignment_type)});
const Member kCreateLimitation =
    Method("CreateLimitationBuilder", {InTag("componenttag", &g_qvobject_type), ResultTag("builder", &g_limitation_type)});
const Member kCreateExport =
    Method("CreateExportBuilder", {InTag("componenttag", &g_qvobject_type), ResultTag("builder", &g_export_type)});
const Member kCreateImport =
    Method("CreateImportBuilder", {InTag("componenttag", &g_qvobject_type), ResultTag("builder", &g_import_type)});
const Member kCreateValue =
    Method("CreateValueBuilder", {InTag("componenttag", &g_qvobject_type), ResultTag("builder", &g_value_type)});
const Member kCreateOptions = Method("CreatePropertyOptionsBuilder", {ResultTag("builder", &g_options_type)});

JA_MASS_MEMBER(ja_gateway_mass_collection, create_calculation_builder, JAX_MASS_COLLECTION_create_calculation_builder,
               g_binding, kCreateCalculation)
JA_MASS_MEMBER(ja_gateway_mass_collection, create_assignment_builder, JAX_MASS_COLLECTION_create_assignment_builder,
               g_binding, kCreateAssignment)
JA_MASS_MEMBER(ja_gateway_mass_collection, create_limitation_builder, JAX_MASS_COLLECTION_create_limitation_builder,
               g_binding, kCreateLimitation)
JA_MASS_MEMBER(ja_gateway_mass_collection, create_export_builder, JAX_MASS_COLLECTION_create_export_builder, g_binding,
               kCreateExport)
JA_MASS_MEMBER(ja_gateway_mass_collection, create_import_builder, JAX_MASS_COLLECTION_create_import_builder, g_binding,
               kCreateImport)
JA_MASS_MEMBER(ja_gateway_mass_collection, create_value_builder, JAX_MASS_COLLECTION_create_value_builder, g_binding,
               kCreateValue)
JA_MASS_MEMBER(ja_gateway_mass_collection, create_property_options_builder,
               JAX_MASS_COLLECTION_create_property_options_builder, g_binding, kCreateOptions)

// The collection prints no property of its own: its sub-objects and the part of "QVOpen.Object".
void ja_gateway_mass_collection_print_test_data(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, {});
}

void ja_gateway_mass_collection_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  // The properties manager hands out collections: its class is described first.
  Kora::JAM::FileInitializer::Initialize("QVOpen.PropertiesManager");
  g_assignment_type = JAM_lookup_or_create_class("QVOpen.Vuvorov.MassAssignmentBuilder");
  g_calculation_type = JAM_lookup_or_create_class("QVOpen.Vuvorov.MassCalculationBuilder");
  g_export_type = JAM_lookup_or_create_class("QVOpen.Vuvorov.MassExportBuilder");
  g_import_type = JAM_lookup_or_create_class("QVOpen.Vuvorov.MassImportBuilder");
  g_limitation_type = JAM_lookup_or_create_class("QVOpen.Vuvorov.MassLimitationBuilder");
  g_options_type = JAM_lookup_or_create_class("QVOpen.Vuvorov.MassPropertyOptionsBuilder");
  g_value_type = JAM_lookup_or_create_class("QVOpen.Vuvorov.MassValueBuilder");
  g_qvobject_type = JAM_lookup_or_create_class("QVOpen.QVObject");
  JAM_lookup_or_create_class("QVOpen.PropertiesManager");
  g_binding.type = JAM_create_class("QVOpen.Vuvorov.MassCollection", "QVOpen.Object");
  JAM_test_register_print_fn("QVOpen.Vuvorov.MassCollection", ja_gateway_mass_collection_print_test_data);
}

class Gateway_MassCollection_JournalledImpl : public Kora::MassJA::Gateway_MassCollection_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassCollectionInterfaceId; }
  int create_calculation_builder(tag_t part, int count, const tag_t* tags, tag_t* builder) override {
    return ja_gateway_mass_collection_journalled_create_calculation_builder(part, count, tags, builder);
  }
  int create_assignment_builder(tag_t part, tag_t component, tag_t* builder) override {
    return ja_gateway_mass_collection_journalled_create_assignment_builder(part, component, builder);
  }
  int create_limitation_builder(tag_t part, tag_t component, tag_t* builder) override {
    return ja_gateway_mass_collection_journalled_create_limitation_builder(part, component, builder);
  }
  int create_export_builder(tag_t part, tag_t component, tag_t* builder) override {
    return ja_gateway_mass_collection_journalled_create_export_builder(part, component, builder);
  }
  int create_import_builder(tag_t part, tag_t component, tag_t* builder) override {
    return ja_gateway_mass_collection_journalled_create_import_builder(part, component, builder);
  }
  int create_value_builder(tag_t part, tag_t component, tag_t* builder) override {
    return ja_gateway_mass_collection_journalled_create_value_builder(part, component, builder);
  }
  int create_property_options_builder(tag_t part, tag_t* builder) override {
    return ja_gateway_mass_collection_journalled_create_property_options_builder(part, builder);
  }
};

class Gateway_MassCollection_UnjournalledImpl : public Kora::MassJA::Gateway_MassCollection_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassCollectionInterfaceId; }
  int create_calculation_builder(tag_t part, int count, const tag_t* tags, tag_t* builder) override {
    return JAX_MASS_COLLECTION_create_calculation_builder(part, count, tags, builder);
  }
  int create_assignment_builder(tag_t part, tag_t component, tag_t* builder) override {
    return JAX_MASS_COLLECTION_create_assignment_builder(part, component, builder);
  }
  int create_limitation_builder(tag_t part, tag_t component, tag_t* builder) override {
    return JAX_MASS_COLLECTION_create_limitation_builder(part, component, builder);
  }
  int create_export_builder(tag_t part, tag_t component, tag_t* builder) override {
    return JAX_MASS_COLLECTION_create_export_builder(part, component, builder);
  }
  int create_import_builder(tag_t part, tag_t component, tag_t* builder) override {
    return JAX_MASS_COLLECTION_create_import_builder(part, component, builder);
  }
  int create_value_builder(tag_t part, tag_t component, tag_t* builder) override {
    return JAX_MASS_COLLECTION_create_value_builder(part, component, builder);
  }
  int create_property_options_builder(tag_t part, tag_t* builder) override {
    return JAX_MASS_COLLECTION_create_property_options_builder(part, builder);
  }
};

Gateway_MassCollection_JournalledImpl g_journalled;
Gateway_MassCollection_UnjournalledImpl g_unjournalled;

BindingRegistration g_registration(
    "QVOpen.Vuvorov.MassCollection", &g_journalled, &g_unjournalled,
    {{0, "CreateCalculationBuilder", ja_gateway_mass_collection_replay_create_calculation_builder},
     {0, "CreateAssignmentBuilder", ja_gateway_mass_collection_replay_create_assignment_builder},
     {0, "CreateLimitationBuilder", ja_gateway_mass_collection_replay_create_limitation_builder},
     {0, "CreateExportBuilder", ja_gateway_mass_collection_replay_create_export_builder},
     {0, "CreateImportBuilder", ja_gateway_mass_collection_replay_create_import_builder},
     {0, "CreateValueBuilder", ja_gateway_mass_collection_replay_create_value_builder},
     {0, "CreatePropertyOptionsBuilder", ja_gateway_mass_collection_replay_create_property_options_builder}},
    ja_gateway_mass_collection_initialise_class, ja_gateway_mass_collection_destroy_class);

}  // namespace

JA_MASS_ENTRY4(XJA_MASS_COLLECTION_create_calculation_builder, ja_gateway_mass_collection_member_create_calculation_builder,
               tag_t, int, const tag_t*, tag_t*)
JA_MASS_ENTRY3(XJA_MASS_COLLECTION_create_assignment_builder, ja_gateway_mass_collection_member_create_assignment_builder,
               tag_t, tag_t, tag_t*)
JA_MASS_ENTRY3(XJA_MASS_COLLECTION_create_limitation_builder, ja_gateway_mass_collection_member_create_limitation_builder,
               tag_t, tag_t, tag_t*)
JA_MASS_ENTRY3(XJA_MASS_COLLECTION_create_export_builder, ja_gateway_mass_collection_member_create_export_builder, tag_t,
               tag_t, tag_t*)
JA_MASS_ENTRY3(XJA_MASS_COLLECTION_create_import_builder, ja_gateway_mass_collection_member_create_import_builder, tag_t,
               tag_t, tag_t*)
JA_MASS_ENTRY3(XJA_MASS_COLLECTION_create_value_builder, ja_gateway_mass_collection_member_create_value_builder, tag_t,
               tag_t, tag_t*)
JA_MASS_ENTRY2(XJA_MASS_COLLECTION_create_property_options_builder,
               ja_gateway_mass_collection_member_create_property_options_builder, tag_t, tag_t*)
