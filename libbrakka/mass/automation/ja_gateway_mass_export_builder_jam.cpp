// The binding unit of "QVOpen.Vuvorov.MassExportBuilder": the object list and the XML file of
// a mass export builder.
#include "ja_mass_binding.h"

#include <ja_mass_interfaces.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;
using Kora::MassJA::Automation::kLegacyToggle;
using Kora::MassJA::Automation::kLegacyToggleState;

JAM_type_class_s* g_list_type = nullptr;

void ja_gateway_mass_export_builder_initialise_class();
void ja_gateway_mass_export_builder_destroy_class() {
  JAM_destroy_class("QVOpen.Vuvorov.MassExportBuilder", "QVOpen.Builder");
}

Binding g_binding{"QVOpen.Vuvorov.MassExportBuilder", "QVOpen.Builder", "ja_gateway_mass_export_builder_jam",
                  ja_gateway_mass_export_builder_initialise_class, kLegacyToggle, kLegacyToggleState};

const Member kGetObjects = Getter("Objects", ResultTemplateList("objects", &g_list_type));
const Member kGetFile = Getter("File", ResultString("filename"));
const Member kSetFile = Setter("File", InString("filename"));

JA_MASS_MEMBER(ja_gateway_mass_export_builder, get_Objects, JAX_MASS_EXPORT_BUILDER_get_Objects, g_binding,
               kGetObjects)
JA_MASS_MEMBER(ja_gateway_mass_export_builder, get_File,
               JAX_MASS_EXPORT_BUILDER_get_File, g_binding, kGetFile)
JA_MASS_MEMBER(ja_gateway_mass_export_builder, set_File,
               JAX_MASS_EXPORT_BUILDER_set_File, g_binding, kSetFile)

void ja_gateway_mass_export_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__);
}

void ja_gateway_mass_export_builder_print_test_data(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JAM_test_print_string_prop("GetFile", tag, JAX_MASS_EXPORT_BUILDER_get_File,
                               "filename");
  });
}

void ja_gateway_mass_export_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_list_type =
      JAM_lookup_or_create_template_class("QVOpen.SelectQVObjectList", "QVOpen.SelectObjectList", "QVOpen.QVObject");
  g_binding.type = JAM_create_class("QVOpen.Vuvorov.MassExportBuilder", "QVOpen.Builder");
  JAM_test_register_print_fn("QVOpen.Vuvorov.MassExportBuilder", ja_gateway_mass_export_builder_print_test_data);
  JAM_register_initialisation_function("QVOpen.Vuvorov.MassExportBuilder",
                                       ja_gateway_mass_export_builder_initialise_builder);
  JAM_declare_ptr_property_accessor(g_binding.type, "Objects", ja_gateway_mass_export_builder_replay_get_Objects, 0,
                                    true);
}

class Gateway_MassExportBuilder_JournalledImpl : public Kora::MassJA::Gateway_MassExportBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassExportBuilderInterfaceId; }
  int get_Objects(ExportBuilder* b, Kora::SELECT_OBJECT_list** v) override {
    return ja_gateway_mass_export_builder_journalled_get_Objects(b, v);
  }
  int get_File(ExportBuilder* b, char** v) override {
    return ja_gateway_mass_export_builder_journalled_get_File(b, v);
  }
  int set_File(ExportBuilder* b, const char* v) override {
    return ja_gateway_mass_export_builder_journalled_set_File(b, v);
  }
};

class Gateway_MassExportBuilder_UnjournalledImpl : public Kora::MassJA::Gateway_MassExportBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassExportBuilderInterfaceId; }
  int get_Objects(ExportBuilder* b, Kora::SELECT_OBJECT_list** v) override {
    return JAX_MASS_EXPORT_BUILDER_get_Objects(b, v);
  }
  int get_File(ExportBuilder* b, char** v) override {
    return JAX_MASS_EXPORT_BUILDER_get_File(b, v);
  }
  int set_File(ExportBuilder* b, const char* v) override {
    return JAX_MASS_EXPORT_BUILDER_set_File(b, v);
  }
};

Gateway_MassExportBuilder_JournalledImpl g_journalled;
Gateway_MassExportBuilder_UnjournalledImpl g_unjournalled;

BindingRegistration g_registration(
    "QVOpen.Vuvorov.MassExportBuilder", &g_journalled, &g_unjournalled,
    {{1, "Objects", ja_gateway_mass_export_builder_replay_get_Objects},
     {1, "File", ja_gateway_mass_export_builder_replay_get_File},
     {2, "File", ja_gateway_mass_export_builder_replay_set_File}},
    ja_gateway_mass_export_builder_initialise_class, ja_gateway_mass_export_builder_destroy_class,
    "QVOpen.Vuvorov.MassCollection", "CreateExportBuilder");

}  // namespace

JA_MASS_ENTRY2(XJA_MASS_EXPORT_BUILDER_get_Objects, ja_gateway_mass_export_builder_member_get_Objects,
               ExportBuilder*, Kora::SELECT_OBJECT_list**)
JA_MASS_ENTRY2(XJA_MASS_EXPORT_BUILDER_get_File,
               ja_gateway_mass_export_builder_member_get_File, ExportBuilder*, char**)
JA_MASS_ENTRY2(XJA_MASS_EXPORT_BUILDER_set_File,
               ja_gateway_mass_export_builder_member_set_File, ExportBuilder*, const char*)
