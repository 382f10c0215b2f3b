// A part's dialog-box decimal places through their entry points: only the active displayed part
// answers, the word is the one the mass-properties module reads, a change tells that module's
// cache-invalidated subscribers once (before it is stored), and a count out of range is refused.
#include <ja_preferences_part_user_interface.h>
#include <ja_result_codes.h>
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/legacy_commons.h>
#include <mass_utils.h>
#include <massprops.h>

#include <vector>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using namespace Kora::Automation;

// One notification as the callback saw it. Storing the decimal places read at that moment is what
// lets a test tell whether the subscribers run before or after the new count is stored.
struct Told {
  tag_t part;
  int places_then;
};

class PartUserInterfacePreferencesBindings : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    // The word is global state that outlives a test, so it is put back to the default here and
    // again in TearDown.
    acom.word(ACOM_DECIMAL_PLACES) = ACOM_DEFAULT_DECIMAL_PLACES;
    CONTEXT_set_display_part(part_);
    // The callback gets the address of told_ as its client pointer, and the returned handle is
    // kept because TearDown needs it to unregister.
    registered_ = CALLBACK_add_function(CALLBACK_add_reason(MASSPR_REASON_CACHE_INVALIDATED), OnInvalidated, &told_);
  }
  void TearDown() override {
    // This must happen while told_ still exists: a registration left behind would push into a
    // destroyed vector at the next change.
    CALLBACK_remove_function(registered_);
    acom.word(ACOM_DECIMAL_PLACES) = ACOM_DEFAULT_DECIMAL_PLACES;
    BindingFixture::TearDown();
  }
  // Here data points to the tag of the part and client is the told_ vector given at registration.
  // The places are read inside the call, not afterwards, so the record shows the state during the
  // notification.
  static void OnInvalidated(int, const void* data, void* client) {
    static_cast<std::vector<Told>*>(client)->push_back(
        {*static_cast<const tag_t*>(data), Kora::Mass::Utils::GetDecimalPlaces()});
  }
  std::vector<Told> told_;
  CALLBACK_registered_fn_s registered_{};
};

TEST_F(PartUserInterfacePreferencesBindings, AChangeIsToldOnceBeforeItIsStored) {
  ASSERT_EQ(XJA_PART_USER_INTERFACE_PREFS_set_dialog_box_decimal_places(part_, 6), 0);
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_EQ(told_[0].part, part_);
  // The subscriber still read the default, while the read after the call gives 6.
  EXPECT_EQ(told_[0].places_then, ACOM_DEFAULT_DECIMAL_PLACES);
  EXPECT_EQ(Kora::Mass::Utils::GetDecimalPlaces(), 6);
  // The same value again tells nobody.
  ASSERT_EQ(XJA_PART_USER_INTERFACE_PREFS_set_dialog_box_decimal_places(part_, 6), 0);
  EXPECT_EQ(told_.size(), 1u);
  // 0 and 15 are the two ends of the accepted range.
  for (int places : {0, 15}) {
    ASSERT_EQ(XJA_PART_USER_INTERFACE_PREFS_set_dialog_box_decimal_places(part_, places), 0);
    int read = -1;
    ASSERT_EQ(XJA_PART_USER_INTERFACE_PREFS_get_dialog_box_decimal_places(part_, &read), 0);
    EXPECT_EQ(read, places);
  }
  // One notification came from the change to 6, none from repeating it, and one each from 0 and
  // 15.
  EXPECT_EQ(told_.size(), 3u);
}

TEST_F(PartUserInterfacePreferencesBindings, PlacesOutOfRangeAndOtherPartsAreRefused) {
  // -1 and 16 lie just outside the range 0 to 15. The refusal uses the same code as a missing
  // object, so a caller cannot tell the two apart by the code.
  for (int places : {-1, 16, 400}) {
    EXPECT_EQ(XJA_PART_USER_INTERFACE_PREFS_set_dialog_box_decimal_places(part_, places), JA_ERR_MISSING_OBJECT)
        << places;
  }
  EXPECT_EQ(Kora::Mass::Utils::GetDecimalPlaces(), ACOM_DEFAULT_DECIMAL_PLACES);
  EXPECT_TRUE(told_.empty());
  // A part loaded beside the display part, and the null tag, are not the active displayed part.
  const tag_t other = NewPart();
  // The display part is set again after NewPart, so other is certain to be a loaded part that is
  // not displayed.
  CONTEXT_set_display_part(part_);
  for (tag_t tag : {other, NULL_TAG}) {
    // The marker -1 is not a valid count, so finding it unchanged shows that the refused get wrote
    // nothing.
    int read = -1;
    EXPECT_EQ(XJA_PART_USER_INTERFACE_PREFS_get_dialog_box_decimal_places(tag, &read), JA_ERR_NOT_DISPLAYED_PART);
    EXPECT_EQ(read, -1);
    EXPECT_EQ(XJA_PART_USER_INTERFACE_PREFS_set_dialog_box_decimal_places(tag, 2), JA_ERR_NOT_DISPLAYED_PART);
  }
  EXPECT_EQ(Kora::Mass::Utils::GetDecimalPlaces(), ACOM_DEFAULT_DECIMAL_PLACES);
  EXPECT_TRUE(told_.empty());
}

TEST_F(PartUserInterfacePreferencesBindings, BothAccessorsJournalOnThePart) {
  Kora::JAM::Journal::Clear();
  ASSERT_EQ(XJA_PART_USER_INTERFACE_PREFS_set_dialog_box_decimal_places(part_, 3), 0);
  EXPECT_EQ(Kora::JAM::Journal::WriteText(),
            "call \"QVOpen.Preferences.PartUserInterface\" 2 \"DialogBoxDecimalPlaces\"\n"
            "  this tag \"this\" \"\" 0 " +
                T(part_) +
                "\n"
                "  in int \"dialogBoxDecimalPlaces\" \"\" 0 3\n"
                "  arguments_end\n"
                "end 0\n");
  // Writing the word directly bypasses the entry point and journals nothing, so only the replay
  // can bring the value back from 8 to 3.
  acom.word(ACOM_DECIMAL_PLACES) = 8;
  ExpectReplayReproducesJournal();
  EXPECT_EQ(Kora::Mass::Utils::GetDecimalPlaces(), 3);
}

TEST_F(PartUserInterfacePreferencesBindings, ThePrintShowsTheDecimalPlaces) {
  ExpectInOrder(PrintOfTagged(part_, Kora::JAM::kPartUserInterfacePreferencesClass),
                {
                    "GetDialogBoxDecimalPlaces dialog_box_decimal_places = ",
                });
}

}  // namespace
}  // namespace bindings_test
