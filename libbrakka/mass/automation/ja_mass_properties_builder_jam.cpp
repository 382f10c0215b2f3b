// The binding unit of "QVOpen.MassPropertiesBuilder": the selection, the update-on-save option,
// the loading of partially loaded components and the accuracy of the component weights builder,
// and its UpdateNow, which takes the builder by its tag.
#include "ja_mass_binding.h"

#include <ja_mass_interfaces.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;
using Kora::SELECT_OBJECT_list;
using Kora::Vuvorov::MassPropertiesBuilder;
using UpdateOptions = JA_MASS_PROPERTIES_BUILDER_UpdateOptions;

// Connects the mass properties builder to journalling, replay and exported entry points. Each
// member pairs an implementation function with a descriptor, and JA_MASS_MEMBER turns the pair
// into a member type, a journalled wrapper and a replay function that share g_binding. Class
// initialisation fills this handle, g_update_options and g_binding.type, which are null or unset
// until then. The registration at the end hands over two interchangeable interface objects, the
// replay table and the initialise and destroy functions, while the exported functions go through
// the Entry of the member types.
JAM_type_class_s* g_list_type = nullptr;
JAM_type_enum_s* g_update_options = nullptr;

// Declared ahead of its definition because g_binding stores its address, while its body in turn
// needs g_binding and the replay functions.
void ja_mass_properties_builder_initialise_class();
void ja_mass_properties_builder_destroy_class() { JAM_destroy_class("QVOpen.MassPropertiesBuilder", "QVOpen.Builder"); }

// This class serves both weight managements, so its calls test no legacy toggle.
Binding g_binding{"QVOpen.MassPropertiesBuilder", "QVOpen.Builder", "ja_mass_properties_builder_jam",
                  ja_mass_properties_builder_initialise_class};

// Descriptors hold the address of the type handle, not its value: the handle is still null when
// these constants are built and is filled in by class initialisation.
const Member kGetSelectedObjects = Getter("SelectedObjects", ResultTemplateList("selectedobjects", &g_list_type));
const Member kGetUpdateOnSave = Getter("UpdateOnSave", ResultEnum("updateoption", &g_update_options));
// Getter and setter name the same parameter and the same enum handle, so a value journalled by one
// reads the same way in the other; change both together.
const Member kSetUpdateOnSave = Setter("UpdateOnSave", InEnum("updateoption", &g_update_options));
const Member kGetLoadPartialComponents = Getter("LoadPartialComponents", ResultLogical("loadpartialcomponents"));
const Member kSetLoadPartialComponents = Setter("LoadPartialComponents", InLogical("loadpartialcomponents"));
// Has no parameter or result descriptor: the tag passed to UpdateNow is the object itself, not an
// argument.
const Member kUpdateNow = Method("UpdateNow");
const Member kGetAccuracy = Getter("Accuracy", ResultDouble("accuracy"));
const Member kSetAccuracy = Setter("Accuracy", InDouble("accuracy"));

// Fixes the unit prefix and the binding, so get_Accuracy yields
// ja_mass_properties_builder_member_get_Accuracy and its _journalled_ and _replay_ counterparts.
// The classes, the replay table and the exported functions below use these pasted names, so
// renaming a member here means renaming it there too.
#define JA_PROPERTIES_MEMBER(name, impl, member) \
  JA_MASS_MEMBER(ja_mass_properties_builder, name, impl, g_binding, member)
// g_binding is not constant, so it can be a template argument only by reference; the wrappers
// therefore see the type that class initialisation stores in it later.
JA_PROPERTIES_MEMBER(get_SelectedObjects, JAX_MASS_PROPERTIES_BUILDER_get_SelectedObjects, kGetSelectedObjects)
JA_PROPERTIES_MEMBER(get_UpdateOnSave, JAX_MASS_PROPERTIES_BUILDER_get_UpdateOnSave, kGetUpdateOnSave)
JA_PROPERTIES_MEMBER(set_UpdateOnSave, JAX_MASS_PROPERTIES_BUILDER_set_UpdateOnSave, kSetUpdateOnSave)
JA_PROPERTIES_MEMBER(get_LoadPartialComponents, JAX_MASS_PROPERTIES_BUILDER_get_LoadPartialComponents,
                     kGetLoadPartialComponents)
JA_PROPERTIES_MEMBER(set_LoadPartialComponents, JAX_MASS_PROPERTIES_BUILDER_set_LoadPartialComponents,
                     kSetLoadPartialComponents)
JA_PROPERTIES_MEMBER(UpdateNow, JAX_MASS_PROPERTIES_BUILDER_UpdateNow, kUpdateNow)
JA_PROPERTIES_MEMBER(get_Accuracy, JAX_MASS_PROPERTIES_BUILDER_get_Accuracy, kGetAccuracy)
JA_PROPERTIES_MEMBER(set_Accuracy, JAX_MASS_PROPERTIES_BUILDER_set_Accuracy, kSetAccuracy)
#undef JA_PROPERTIES_MEMBER

void ja_mass_properties_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__);
}

// The selection is a sub-object, printed with the sub-objects, not as a property.
void ja_mass_properties_builder_print_test_data(const void* tag_address, const char* label, int flag) {
  // The lambda captures nothing and reads the enum handle when it is called. It uses the
  // implementation getters rather than the journalled wrappers, so printing test data does not
  // pass through the journalling path.
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JAM_test_print_enum_prop("GetUpdateOnSave", tag, g_update_options, JAX_MASS_PROPERTIES_BUILDER_get_UpdateOnSave,
                             "updateOption", "UpdateOptions");
    JAM_test_print_logical_prop("GetLoadPartialComponents", tag, JAX_MASS_PROPERTIES_BUILDER_get_LoadPartialComponents,
                                "loadPartialComponents");
    JAM_test_print_double_prop("GetAccuracy", tag, JAX_MASS_PROPERTIES_BUILDER_get_Accuracy, "accuracy");
  });
}

void ja_mass_properties_builder_initialise_class() {
  // A false result leaves before anything is looked up, created or registered, and the three type
  // handles keep what they held.
  if (!BeginClassInitialisation(g_binding)) return;
  // The parent comes first, since the class created below names it as its base.
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_list_type =
      JAM_lookup_or_create_template_class("QVOpen.SelectQVObjectList", "QVOpen.SelectObjectList", "QVOpen.QVObject");
  // The handle must be set before the enum members are added to it and before the print function,
  // registered further down, can use it.
  g_update_options = JAM_lookup_or_create_enum("QVOpen.MassPropertiesBuilder.UpdateOptions", 4);
  // Stored in the shared binding, and needed there before the property accessor is declared on it
  // at the end of this function.
  g_binding.type = JAM_create_class("QVOpen.MassPropertiesBuilder", "QVOpen.Builder");
  // Each pair ties a name to its C constant; a new option needs a line here as well as in the C
  // enum.
  JAM_add_enum_member(g_update_options, "No", JA_MASS_PROPERTIES_BUILDER_UpdateOptionsNo);
  JAM_add_enum_member(g_update_options, "Yes", JA_MASS_PROPERTIES_BUILDER_UpdateOptionsYes);
  JAM_add_enum_member(g_update_options, "Mixed", JA_MASS_PROPERTIES_BUILDER_UpdateOptionsMixed);
  JAM_test_register_print_fn("QVOpen.MassPropertiesBuilder", ja_mass_properties_builder_print_test_data);
  JAM_register_initialisation_function("QVOpen.MassPropertiesBuilder", ja_mass_properties_builder_initialise_builder);
  // Of the properties, only the selection is declared this way: its getter yields a pointer to an
  // object, while the others yield an enum, a logical or a double.
  JAM_declare_ptr_property_accessor(g_binding.type, "SelectedObjects",
                                    ja_mass_properties_builder_replay_get_SelectedObjects, 0, true);
}

using Builder = MassPropertiesBuilder;

// Holds no state; each call forwards to the journalled wrapper of the same member and returns its
// code unchanged.
class MassPropertiesBuilder_JournalledImpl : public Kora::MassJA::MassPropertiesBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassPropertiesBuilderInterfaceId; }
  int get_SelectedObjects(Builder* b, SELECT_OBJECT_list** v) override {
    return ja_mass_properties_builder_journalled_get_SelectedObjects(b, v);
  }
  int get_UpdateOnSave(Builder* b, UpdateOptions* v) override {
    return ja_mass_properties_builder_journalled_get_UpdateOnSave(b, v);
  }
  int set_UpdateOnSave(Builder* b, UpdateOptions v) override {
    return ja_mass_properties_builder_journalled_set_UpdateOnSave(b, v);
  }
  int get_LoadPartialComponents(Builder* b, bool* v) override {
    return ja_mass_properties_builder_journalled_get_LoadPartialComponents(b, v);
  }
  int set_LoadPartialComponents(Builder* b, bool v) override {
    return ja_mass_properties_builder_journalled_set_LoadPartialComponents(b, v);
  }
  // Takes a tag where the other members take a builder pointer, so the signature must stay
  // different here, in the sibling class and in the exported function.
  int UpdateNow(tag_t b) override { return ja_mass_properties_builder_journalled_UpdateNow(b); }
  int get_Accuracy(Builder* b, double* v) override { return ja_mass_properties_builder_journalled_get_Accuracy(b, v); }
  int set_Accuracy(Builder* b, double v) override { return ja_mass_properties_builder_journalled_set_Accuracy(b, v); }
};

// The same interface with the journalling left out: each call goes straight to the implementation
// function. A member added to the interface needs an override in both classes.
class MassPropertiesBuilder_UnjournalledImpl : public Kora::MassJA::MassPropertiesBuilder_Interface {
 public:
  // Returns the same identifier as the journalled class, so the interface code does not tell the
  // two apart.
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassPropertiesBuilderInterfaceId; }
  int get_SelectedObjects(Builder* b, SELECT_OBJECT_list** v) override {
    return JAX_MASS_PROPERTIES_BUILDER_get_SelectedObjects(b, v);
  }
  int get_UpdateOnSave(Builder* b, UpdateOptions* v) override {
    return JAX_MASS_PROPERTIES_BUILDER_get_UpdateOnSave(b, v);
  }
  int set_UpdateOnSave(Builder* b, UpdateOptions v) override {
    return JAX_MASS_PROPERTIES_BUILDER_set_UpdateOnSave(b, v);
  }
  int get_LoadPartialComponents(Builder* b, bool* v) override {
    return JAX_MASS_PROPERTIES_BUILDER_get_LoadPartialComponents(b, v);
  }
  int set_LoadPartialComponents(Builder* b, bool v) override {
    return JAX_MASS_PROPERTIES_BUILDER_set_LoadPartialComponents(b, v);
  }
  int UpdateNow(tag_t b) override { return JAX_MASS_PROPERTIES_BUILDER_UpdateNow(b); }
  int get_Accuracy(Builder* b, double* v) override { return JAX_MASS_PROPERTIES_BUILDER_get_Accuracy(b, v); }
  int set_Accuracy(Builder* b, double v) override { return JAX_MASS_PROPERTIES_BUILDER_set_Accuracy(b, v); }
};

// Both objects stand before the registration that takes their addresses, since dynamic
// initialisation within one source file follows the order of definition.
MassPropertiesBuilder_JournalledImpl g_journalled;
MassPropertiesBuilder_UnjournalledImpl g_unjournalled;

// In the replay table the number tells apart rows that share a name: 1 goes with a getter, 2 with
// a setter and 0 with the method. Accuracy thus has two rows, {1, get} and {2, set}; swapping the
// numbers would replay a read as a write.
BindingRegistration g_registration(
    "QVOpen.MassPropertiesBuilder", &g_journalled, &g_unjournalled,
    {{1, "SelectedObjects", ja_mass_properties_builder_replay_get_SelectedObjects},
     {1, "UpdateOnSave", ja_mass_properties_builder_replay_get_UpdateOnSave},
     {2, "UpdateOnSave", ja_mass_properties_builder_replay_set_UpdateOnSave},
     {1, "LoadPartialComponents", ja_mass_properties_builder_replay_get_LoadPartialComponents},
     {2, "LoadPartialComponents", ja_mass_properties_builder_replay_set_LoadPartialComponents},
     {0, "UpdateNow", ja_mass_properties_builder_replay_UpdateNow},
     {1, "Accuracy", ja_mass_properties_builder_replay_get_Accuracy},
     {2, "Accuracy", ja_mass_properties_builder_replay_set_Accuracy}},
    ja_mass_properties_builder_initialise_class, ja_mass_properties_builder_destroy_class, "QVOpen.PropertiesManager",
    "CreateMassPropertiesBuilder");

}  // namespace

// The exported functions stand outside the unnamed namespace, which would give them internal
// linkage and hide them from other modules. They can still name the member types declared inside
// it.
JA_MASS_ENTRY2(XJA_MASS_PROPERTIES_BUILDER_get_SelectedObjects, ja_mass_properties_builder_member_get_SelectedObjects,
               Kora::Vuvorov::MassPropertiesBuilder*, Kora::SELECT_OBJECT_list**)
JA_MASS_ENTRY2(XJA_MASS_PROPERTIES_BUILDER_get_UpdateOnSave, ja_mass_properties_builder_member_get_UpdateOnSave,
               Kora::Vuvorov::MassPropertiesBuilder*, JA_MASS_PROPERTIES_BUILDER_UpdateOptions*)
JA_MASS_ENTRY2(XJA_MASS_PROPERTIES_BUILDER_set_UpdateOnSave, ja_mass_properties_builder_member_set_UpdateOnSave,
               Kora::Vuvorov::MassPropertiesBuilder*, JA_MASS_PROPERTIES_BUILDER_UpdateOptions)
JA_MASS_ENTRY2(XJA_MASS_PROPERTIES_BUILDER_get_LoadPartialComponents,
               ja_mass_properties_builder_member_get_LoadPartialComponents, Kora::Vuvorov::MassPropertiesBuilder*,
               bool*)
JA_MASS_ENTRY2(XJA_MASS_PROPERTIES_BUILDER_set_LoadPartialComponents,
               ja_mass_properties_builder_member_set_LoadPartialComponents, Kora::Vuvorov::MassPropertiesBuilder*, bool)
JA_MASS_ENTRY1(XJA_MASS_PROPERTIES_BUILDER_UpdateNow, ja_mass_properties_builder_member_UpdateNow, tag_t)
JA_MASS_ENTRY2(XJA_MASS_PROPERTIES_BUILDER_get_Accuracy, ja_mass_properties_builder_member_get_Accuracy,
               Kora::Vuvorov::MassPropertiesBuilder*, double*)
JA_MASS_ENTRY2(XJA_MASS_PROPERTIES_BUILDER_set_Accuracy, ja_mass_properties_builder_member_set_Accuracy,
               Kora::Vuvorov::MassPropertiesBuilder*, double)
