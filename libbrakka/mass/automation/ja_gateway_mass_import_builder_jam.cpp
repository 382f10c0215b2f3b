// The binding unit of "QVOpen.Vuvorov.MassImportBuilder": the object list and the XML file of
// a mass import builder.
#include "ja_mass_binding.h"

#include <ja_mass_interfaces.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;
using Kora::MassJA::Automation::kLegacyToggle;
using Kora::MassJA::Automation::kLegacyToggleState;

JAM_type_class_s* g_list_type = nullptr;

void ja_gateway_mass_import_builder_initialise_class();
void ja_gateway_mass_import_builder_destroy_class() {
  JAM_destroy_class("QVOpen.Vuvorov.MassImportBuilder", "QVOpen.Builder");
}

Binding g_binding{"QVOpen.Vuvorov.MassImportBuilder", "QVOpen.Builder", "ja_gateway_mass_import_builder_jam",
                  ja_gateway_mass_import_builder_initialise_class, kLegacyToggle, kLegacyToggleState};

const Member kGetObjects = Getter("Objects", ResultTemplateList("objects", &g_list_type));
const Member kGetFile = Getter("File", ResultString("filename"));
const Member kSetFile = Setter("File", InString("filename"));

JA_MASS_MEMBER(ja_gateway_mass_import_builder, get_Objects, JAX_MASS_IMPORT_BUILDER_get_Objects, g_binding,
               kGetObjects)
JA_MASS_MEMBER(ja_gateway_mass_import_builder, get_File,
               JAX_MASS_IMPORT_BUILDER_get_File, g_binding, kGetFile)
JA_MASS_MEMBER(ja_gateway_mass_import_builder, set_File,
               JAX_MASS_IMPORT_BUILDER_set_File, g_binding, kSetFile)

void ja_gateway_mass_import_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__);
}

void ja_gateway_mass_import_builder_print_test_data(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JAM_test_print_string_prop("GetFile", tag, JAX_MASS_IMPORT_BUILDER_get_File,
                               "filename");
  });
}

void ja_gateway_mass_import_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_list_type =
      JAM_lookup_or_create_template_class("QVOpen.SelectQVObjectList", "QVOpen.SelectObjectList", "QVOpen.QVObject");
  g_binding.type = JAM_create_class("QVOpen.Vuvorov.MassImportBuilder", "QVOpen.Builder");
  JAM_test_register_print_fn("QVOpen.Vuvorov.MassImportBuilder", ja_gateway_mass_import_builder_print_test_data);
  JAM_register_initialisation_function("QVOpen.Vuvorov.MassImportBuilder",
                                       ja_gateway_mass_import_builder_initialise_builder);
  JAM_declare_ptr_property_accessor(g_binding.type, "Objects", ja_gateway_mass_import_builder_replay_get_Objects, 0,
                                    true);
}

class Gateway_MassImportBuilder_JournalledImpl : public Kora::MassJA::Gateway_MassImportBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassImportBuilderInterfaceId; }
  int get_Objects(ImportBuilder* b, Kora::SELECT_OBJECT_list** v) override {
    return ja_gateway_mass_import_builder_journalled_get_Objects(b, v);
  }
  int get_File(ImportBuilder* b, char** v) override {
    return ja_gateway_mass_import_builder_journalled_get_File(b, v);
  }
  int set_File(ImportBuilder* b, const char* v) override {
    return ja_gateway_mass_import_builder_journalled_set_File(b, v);
  }
};

class Gateway_MassImportBuilder_UnjournalledImpl : public Kora::MassJA::Gateway_MassImportBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassImportBuilderInterfaceId; }
  int get_Objects(ImportBuilder* b, Kora::SELECT_OBJECT_list** v) override {
    return JAX_MASS_IMPORT_BUILDER_get_Objects(b, v);
  }
  int get_File(ImportBuilder* b, char** v) override {
    return JAX_MASS_IMPORT_BUILDER_get_File(b, v);
  }
  int set_File(ImportBuilder* b, const char* v) override {
    return JAX_MASS_IMPORT_BUILDER_set_File(b, v);
  }
};

Gateway_MassImportBuilder_JournalledImpl g_journalled;
Gateway_MassImportBuilder_UnjournalledImpl g_unjournalled;

BindingRegistration g_registration(
    "QVOpen.Vuvorov.MassImportBuilder", &g_journalled, &g_unjournalled,
    {{1, "Objects", ja_gateway_mass_import_builder_replay_get_Objects},
     {1, "File", ja_gateway_mass_import_builder_replay_get_File},
     {2, "File", ja_gateway_mass_import_builder_replay_set_File}},
    ja_gateway_mass_import_builder_initialise_class, ja_gateway_mass_import_builder_destroy_class,
    "QVOpen.Vuvorov.MassCollection", "CreateImportBuilder");

}  // namespace

JA_MASS_ENTRY2(XJA_MASS_IMPORT_BUILDER_get_Objects, ja_gateway_mass_import_builder_member_get_Objects,
               ImportBuilder*, Kora::SELECT_OBJECT_list**)
JA_MASS_ENTRY2(XJA_MASS_IMPORT_BUILDER_get_File,
               ja_gateway_mass_import_builder_member_get_File, ImportBuilder*, char**)
JA_MASS_ENTRY2(XJA_MASS_IMPORT_BUILDER_set_File,
               ja_gateway_mass_import_builder_member_set_File, ImportBuilder*, const char*)
