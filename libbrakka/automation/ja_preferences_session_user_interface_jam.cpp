// The binding unit of "QVOpen.Preferences.SessionUserInterface": the journal settings of the
// session, which the automation runtime keeps.
#include <ja_binding.h>
#include <ja_preference_containers.h>
#include <ja_session_preferences.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

// Binds the session's journal settings: the file format, the language and one further plain value.
// The initialiser creates two enumerations with their members and the class, then registers a
// print function that reads the three settings back through their getters. The file format takes a
// detour through a small wrapper that first stores the runtime's own number. Definitions,
// interfaces, replay table and entry points share one member list, which the static registration
// connects to the runtime.
constexpr const char* kClass = Kora::JAM::kSessionUserInterfaceClass;

// Both handles are null until the initialiser has run.
JAM_type_enum_s* g_file_format = nullptr;
JAM_type_enum_s* g_language = nullptr;

void ja_preferences_session_user_interface_initialise_class();
void ja_preferences_session_user_interface_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Object"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_preferences_session_user_interface_jam",
                  .initialise = ja_preferences_session_user_interface_initialise_class,
                  .object_kind = ObjectKind::Implicit};

JA_SESSION_UI_PREFS_MEMBERS(JA_SOP_DEFINITION, SESSION_UI_PREFS, SESSION_UI_PREFS)

void ja_preferences_session_user_interface_print(const void*, const char* label, int flag) {
  // The file format wrapper below is written with a unary plus, which turns a lambda into an
  // ordinary function pointer like the getters passed elsewhere. That works only while the lambda
  // captures nothing.
  PrintImplicitTestData(g_binding, label, flag, [] {
    // The getter leaves its value alone for a format the enumeration lacks; starting from the
    // runtime's own number shows such a format as the invalid number it is, not as the first member.
    PrintEnumMethod(
        g_binding, "GetJournalFileFormat", __LINE__,
        +[](JA_SESSION_UI_PREFS_JournalFileFormatType* value) {
          *value = static_cast<JA_SESSION_UI_PREFS_JournalFileFormatType>(JAM_get_file_format());
          // Must follow the assignment: a recognised format overwrites the preset number, and an
          // unrecognised one leaves it in place. The getter's result code is passed on unchanged,
          // so a failure still reaches the printing code.
          return JAX_SESSION_UI_PREFS_get_JournalFileFormat(value);
        },
        &g_file_format, "JournalFileFormatType", "journal_file_format");
    PrintEnumMethod(g_binding, "GetJournalLanguage", __LINE__, JAX_SESSION_UI_PREFS_get_JournalLanguage, &g_language,
                    "JournalLanguageType", "language");
    PrintValueMethod(g_binding, "GetInsetMenuDialogComments", __LINE__,
                     JAX_SESSION_UI_PREFS_get_InsetMenuDialogComments, "inset_menu_dialog_comments");
  });
}

void ja_preferences_session_user_interface_initialise_class() {
  // On false, no enumeration is looked up and no members are added by this call.
  if (!BeginSessionPreferenceClass(g_binding)) return;
  g_file_format = JAM_lookup_or_create_enum("QVOpen.Preferences.SessionUserInterface.JournalFileFormatType", 4);
  g_language = JAM_lookup_or_create_enum("QVOpen.Preferences.SessionUserInterface.JournalLanguageType", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Object");
  // Any name added here belongs to the enumeration the getter converts to, so keep this list in
  // step with JA_SESSION_UI_PREFS_JournalFileFormatType.
  AddEnumMembers(g_file_format, {"Ascii", "Unicode", "UnicodeBigEndian", "Utf8"});
  AddEnumMembers(g_language, {"VisualBasic", "CPlusPlus", "Java", "Cs", "Python"});
  JAM_test_register_print_fn(kClass, ja_preferences_session_user_interface_print);
}

using Kora::JAM::Preferences_SessionUserInterface_Interface;
JA_IMPLICIT_INTERFACE_IMPLEMENTATIONS(Preferences_SessionUserInterface, Kora::JAM::kSessionUserInterfaceInterfaceCode,
                                      JA_SESSION_UI_PREFS_MEMBERS, SESSION_UI_PREFS, SESSION_UI_PREFS)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_SESSION_UI_PREFS_MEMBERS(JA_SOP_REPLAY, SESSION_UI_PREFS, SESSION_UI_PREFS)},
                                   ja_preferences_session_user_interface_initialise_class,
                                   ja_preferences_session_user_interface_destroy_class);

}  // namespace

JA_SESSION_UI_PREFS_MEMBERS(JA_SOP_ENTRY, SESSION_UI_PREFS, SESSION_UI_PREFS)
