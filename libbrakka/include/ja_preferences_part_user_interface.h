// The automation class "QVOpen.Preferences.PartUserInterface": the decimal places with which the
// host's dialog boxes show the values of the active displayed part, addressed by the part's tag.
// The interfaces the runtime holds, the implementation functions and the exported entry points.
#pragma once

#include <brakka_export.h>
#include <ja_binding.h>
#include <kora/jam.h>
#include <kora/tag.h>

namespace Kora::JAM {
inline constexpr const char* kPartUserInterfacePreferencesClass = "QVOpen.Preferences.PartUserInterface";
constexpr unsigned int kPartUserInterfacePreferencesInterfaceCode = 0x4A0D26A5;
}  // namespace Kora::JAM

// (P, operation, parameters, arguments) in interface order.
#define JA_PART_USER_INTERFACE_PREFS_OPERATIONS(X, P)                            \
  X(P, get_dialog_box_decimal_places, (tag_t part, int* places), (part, places)) \
  X(P, set_dialog_box_decimal_places, (tag_t part, int places), (part, places))

namespace Kora::JAM {
class Preferences_PartUserInterface_Interface : public IJAInterface {
 public:
  JA_PART_USER_INTERFACE_PREFS_OPERATIONS(JA_OP_PURE, PART_USER_INTERFACE_PREFS)
};
}  // namespace Kora::JAM

// Implementation functions: 0, or 3520010 for a tag that is not the active displayed part; the
// setter refuses a number of places below 0 or above what a double carries (15) with 3520001,
// and tells the mass-properties module (its cache-invalidated notification, with the part's tag)
// before a different value is stored.
JA_PART_USER_INTERFACE_PREFS_OPERATIONS(JA_OP_JAX_DECLARATION, PART_USER_INTERFACE_PREFS)
JA_PART_USER_INTERFACE_PREFS_OPERATIONS(JA_OP_ENTRY_DECLARATION, PART_USER_INTERFACE_PREFS)
