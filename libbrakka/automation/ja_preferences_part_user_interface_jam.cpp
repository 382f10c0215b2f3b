// The binding unit of "QVOpen.Preferences.PartUserInterface": a part's dialog-box decimal places,
// journalled on the part's tag.
#include <ja_binding.h>
#include <ja_preference_containers.h>
#include <ja_preferences_part_user_interface.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

// Binds a single integer preference of a part, the number of decimal places in dialog boxes, as a
// getter and setter pair. The member table defines both and also supplies the replay functions
// held by the registration. Initialisation brings up the part preferences container first and then
// creates this class. With no enum, structure or object types in play, g_binding.type is the only
// type pointer it has to keep.
constexpr const char* kClass = Kora::JAM::kPartUserInterfacePreferencesClass;

void ja_preferences_part_user_interface_initialise_class();
void ja_preferences_part_user_interface_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Object"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_preferences_part_user_interface_jam",
                  .initialise = ja_preferences_part_user_interface_initialise_class};

// Both rows share one journal name, and the kind separates reading (1) from writing (2). The
// parameter name is also the same in both, so a rename has to cover the two rows. No range is
// checked at this level.
#define JA_PART_USER_INTERFACE_PREFS_MEMBERS(X, P)                                     \
  X(P, get_dialog_box_decimal_places, 1, "DialogBoxDecimalPlaces",                     \
    Preference(Getter("DialogBoxDecimalPlaces", ResultInt("dialogBoxDecimalPlaces")))) \
  X(P, set_dialog_box_decimal_places, 2, "DialogBoxDecimalPlaces",                     \
    Preference(Setter("DialogBoxDecimalPlaces", InInt("dialogBoxDecimalPlaces"))))

JA_PART_USER_INTERFACE_PREFS_MEMBERS(JA_MEMBER_DEFINITION, PART_USER_INTERFACE_PREFS)

void ja_preferences_part_user_interface_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    // The test output names the getter with a "Get" prefix, unlike the journal name in the table.
    JAM_test_print_int_prop("GetDialogBoxDecimalPlaces", tag,
                            JAX_PART_USER_INTERFACE_PREFS_get_dialog_box_decimal_places, "dialog_box_decimal_places");
  });
}

void ja_preferences_part_user_interface_initialise_class() {
  // When this returns false the function ends before the container or the class is touched.
  if (!BeginClassInitialisation(g_binding)) return;
  // The container comes first because it declares this class as its "UserInterface" member.
  Kora::JAM::FileInitializer::Initialize(Kora::JAM::kPartPreferencesClass);
  JAM_lookup_or_create_class(Kora::JAM::kPartPreferencesClass);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Object");
  JAM_test_register_print_fn(kClass, ja_preferences_part_user_interface_print);
}

using Kora::JAM::Preferences_PartUserInterface_Interface;
// Defines g_journalled and g_unjournalled, so it cannot be moved below g_registration.
JA_INTERFACE_IMPLEMENTATIONS(Preferences_PartUserInterface, Kora::JAM::kPartUserInterfacePreferencesInterfaceCode,
                             JA_PART_USER_INTERFACE_PREFS_OPERATIONS, PART_USER_INTERFACE_PREFS)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_PART_USER_INTERFACE_PREFS_MEMBERS(JA_MEMBER_REPLAY, PART_USER_INTERFACE_PREFS)},
                                   ja_preferences_part_user_interface_initialise_class,
                                   ja_preferences_part_user_interface_destroy_class);

}  // namespace

JA_PART_USER_INTERFACE_PREFS_OPERATIONS(JA_OP_ENTRY, PART_USER_INTERFACE_PREFS)
