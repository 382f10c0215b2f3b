// The preference containers: "QVOpen.Preferences.PartPreferences", the preferences of one part
// (reached by the part's tag), and "QVOpen.Preferences.SessionPreferences", the preferences of the
// session (an implicit singleton). Each declares the preference classes it owns and under which
// member name a script reaches them.
#pragma once

#include <ja_binding.h>
#include <kora/tag.h>
#include <kora/view_section_prefs.h>

namespace Kora::JAM {
constexpr const char* kPartPreferencesClass = "QVOpen.Preferences.PartPreferences";
constexpr const char* kSessionPreferencesClass = "QVOpen.Preferences.SessionPreferences";
constexpr unsigned int kPartPreferencesInterfaceCode = 0x5CEF1081;
constexpr unsigned int kSessionPreferencesInterfaceCode = 0x68E6230E;
}  // namespace Kora::JAM

namespace Kora::Automation {
// The start of a session preference class's initialisation: false when it had begun already; else
// the session preferences, which own the class, are set up first.
inline bool BeginSessionPreferenceClass(Binding& binding) {
  if (!BeginClassInitialisation(binding)) return false;
  JAM::FileInitializer::Initialize(JAM::kSessionPreferencesClass);
  JAM_lookup_or_create_class(JAM::kSessionPreferencesClass);
  return true;
}
}  // namespace Kora::Automation

#define JA_PART_PREFERENCES_OPERATIONS(X, P) \
  X(P, get_workplane, (tag_t part, tag_t * workplane), (part, workplane))

#define JA_SESSION_PREFERENCES_MEMBERS(X, JP, EP)                                                            \
  X(JP, EP, CreateViewSectionPreference, CreateViewSectionPreference, CreateViewSectionPreference,           \
    (Kora::Display::ViewSectionPreferenceBuilder * *builder), (builder), 0, "CreateViewSectionPreference",     \
    ::Kora::Automation::Method("CreateViewSectionPreference",                                                 \
                               {::Kora::Automation::ResultPtr("builder", &g_view_section)}))

namespace Kora::JAM {

class Preferences_PartPreferences_Interface : public IJAInterface {
 public:
  JA_PART_PREFERENCES_OPERATIONS(JA_OP_PURE, PART_PREFERENCES)
};

class Preferences_SessionPreferences_Interface : public IJAInterface {
 public:
  JA_SESSION_PREFERENCES_MEMBERS(JA_SOP_PURE, SESSION_PREFERENCES, SESSION_PREFERENCES)
};

}  // namespace Kora::JAM

// Workplane: the work-plane grid of the current product context; 3520010 (and the null tag) for a
// part that is not the active root part.
JA_PART_PREFERENCES_OPERATIONS(JA_OP_JAX_DECLARATION, PART_PREFERENCES)
JA_PART_PREFERENCES_OPERATIONS(JA_OP_ENTRY_DECLARATION, PART_PREFERENCES)
// CreateViewSectionPreference: a new session builder of view-section preferences, the caller's.
JA_SESSION_PREFERENCES_MEMBERS(JA_SOP_JAX_DECLARATION, SESSION_PREFERENCES, SESSION_PREFERENCES)
JA_SESSION_PREFERENCES_MEMBERS(JA_SOP_ENTRY_DECLARATION, SESSION_PREFERENCES, SESSION_PREFERENCES)
