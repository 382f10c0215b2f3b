// The implementation functions of "QVOpen.Preferences.PartUserInterface": the dialog-box decimal
// places in the legacy block acom, the word the mass-properties module reads.
#include <ja_preferences_part_user_interface.h>
#include <ja_result_codes.h>
#include <kora/callback.h>
#include <kora/display_part.h>
#include <kora/legacy_commons.h>
#include <mass_utils.h>
#include <massprops.h>

#include <limits>

using namespace Kora::Automation;

int JAX_PART_USER_INTERFACE_PREFS_get_dialog_box_decimal_places(tag_t part, int* places) {
  if (!Kora::Display::PartApi::IsActiveDisplayedPart(part)) return JA_ERR_NOT_DISPLAYED_PART;
  *places = Kora::Mass::Utils::GetDecimalPlaces();
  return 0;
}

int JAX_PART_USER_INTERFACE_PREFS_set_dialog_box_decimal_places(tag_t part, int places) {
  if (!Kora::Display::PartApi::IsActiveDisplayedPart(part)) return JA_ERR_NOT_DISPLAYED_PART;
  // A negative count of places is no format the dialogs can show, nor one the mass module's
  // listings can print with; more places than a double carries show nothing more, and a count far
  // beyond that makes the mass module's rounding scale overflow.
  if (places < 0 || places > std::numeric_limits<double>::digits10) return JA_ERR_MISSING_OBJECT;
  if (places != Kora::Mass::Utils::GetDecimalPlaces()) {
    // Subscribers that read the places while told still see the old value.
    CALLBACK_call_list(CALLBACK_add_reason(MASSPR_REASON_CACHE_INVALIDATED), &part);
  }
  acom.word(ACOM_DECIMAL_PLACES) = places;
  return 0;
}
