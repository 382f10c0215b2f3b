// A part's sketch colours through their entry points: each of the 21 round-trips through the
// sketcher's colour of that part, the null tag is refused before the sketcher or the update guard
// is reached, and colour-object properties journal a colour where the others journal a number.
#include <ja_preferences_part_sketch.h>
#include <ja_result_codes.h>
#include <kora/curve_entities.h>
#include <kora/jautl_update.h>
#include <kora/sketcher.h>

#include <string>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using Kora::JAM::Journal;

// One row per colour. A test writes through set, then reads the value back both through get and
// through ask, the sketcher's own function, so a setter and getter that agreed on the wrong colour
// would still fail.
struct ColorCase {
  const char* suffix;
  int (*get)(tag_t, int*);
  int (*set)(tag_t, int);
  int (*ask)(tag_t);
};
// Of the eight columns in the colour list only suffix and ask are used. For curve_color the row
// holds "curve_color", XJA_PART_SKETCH_PREFS_get_curve_color,
// XJA_PART_SKETCH_PREFS_set_curve_color and the ask function. The set inside the pasted name is
// part of a longer token, so the parameter named set does not replace it.
#define JA_TEST_COLOR_CASE(Y, P, suffix, journal, argument, kind, ask, set) \
  {#suffix, XJA_PART_SKETCH_PREFS_get_##suffix, XJA_PART_SKETCH_PREFS_set_##suffix, ask},
// The rows keep the order of the colour list, and the first test relies on which row is last.
const ColorCase kColors[] = {JA_PART_SKETCH_PREFS_COLORS(JA_TEST_COLOR_CASE, _, _)};

class PartSketchPreferencesBindings : public BindingFixture {
 protected:
  void SetUp() override {
    // The base fixture goes first, so update calls made while it sets up are wiped by the reset
    // and do not reach a test's count.
    BindingFixture::SetUp();
    JAUTL_UPDATE__reset_calls();
  }
};

TEST_F(PartSketchPreferencesBindings, EveryColourIsTheSketchersColourOfThePart) {
  // A colour added to or dropped from the list fails here, before the loops give a less obvious
  // failure.
  ASSERT_EQ(std::size(kColors), 21u);
  int value = 1;
  for (const ColorCase& c : kColors) {
    // Counting up before use gives the 21 rows the values 2 to 22, each different, which the
    // second loop needs to notice one colour overwriting another.
    ++value;
    JAUTL_UPDATE__reset_calls();
    ASSERT_EQ(c.set(part_, value), 0) << c.suffix;
    // The update guard records the name of the JAX function, although the test calls the XJA entry
    // point.
    EXPECT_STREQ(JAUTL_UPDATE__ask_calls().last_change, (std::string("JAX_PART_SKETCH_PREFS_set_") + c.suffix).c_str());
    EXPECT_EQ(c.ask(part_), value) << c.suffix;
  }
  // Every colour kept its own value: none writes another's.
  value = 1;
  // This reads only after all the writes are done, and counts from 1 again so that each row
  // expects the value it was given above.
  for (const ColorCase& c : kColors) {
    int read = 0;
    ASSERT_EQ(c.get(part_, &read), 0) << c.suffix;
    EXPECT_EQ(read, ++value) << c.suffix;
  }
  // Both loops leave value at 22, the number given to the last row.
  EXPECT_EQ(Kora::Sketch::AskFrozenColor(part_), value);  // the non-work region colour, last
}

TEST_F(PartSketchPreferencesBindings, TheNullTagIsRefusedBeforeTheSketcherOrTheGuard) {
  for (const ColorCase& c : kColors) {
    // The marker -7 shows that a refused get leaves the caller's variable alone.
    int read = -7;
    EXPECT_EQ(c.get(NULL_TAG, &read), Kora::Automation::JA_ERR_MISSING_OBJECT) << c.suffix;
    EXPECT_EQ(read, -7);
    EXPECT_EQ(c.set(NULL_TAG, 5), Kora::Automation::JA_ERR_MISSING_OBJECT) << c.suffix;
  }
  // The loop made 42 refused calls, a get and a set for each of 21 colours, and none of them
  // opened an update.
  EXPECT_EQ(JAUTL_UPDATE__ask_calls().count, 0);
  // A tag that is no part is the sketcher's refusal.
  EXPECT_EQ(XJA_PART_SKETCH_PREFS_set_curve_color(part_ + 100000, 5), PART_ERR_NOT_A_PART);
}

TEST_F(PartSketchPreferencesBindings, ColourObjectsAndNumbersJournalTheSameNumber) {
  Journal::Clear();
  ASSERT_EQ(XJA_PART_SKETCH_PREFS_set_curve_color(part_, 36), 0);
  ASSERT_EQ(XJA_PART_SKETCH_PREFS_set_relation_color(part_, 36), 0);
  const auto& records = Journal::Records();
  ASSERT_EQ(records.size(), 2u);
  const std::string text = Journal::WriteText();
  // The curve colour is journalled as a plain int argument, while the relation colour is
  // journalled as a QVOpen.QVColor object.
  EXPECT_NE(text.find("in int \"sketchCurveColor\" \"\" 0 36"), std::string::npos) << text;
  EXPECT_NE(text.find("\"sketchrelationcolor\" \"QVOpen.QVColor\""), std::string::npos) << text;
  EXPECT_EQ(text.find("javascript"), std::string::npos);
  // Both forms must end as the same stored number, whichever way they were journalled.
  EXPECT_EQ(Kora::Sketch::AskRelationColor(part_), SKUTIL_ask_curve_color(part_));
  // Both colours are moved off 36 so that the next set is a real change. The journal is cleared
  // afterwards, which keeps these two calls out of the replayed text.
  XJA_PART_SKETCH_PREFS_set_curve_color(part_, 1);
  XJA_PART_SKETCH_PREFS_set_relation_color(part_, 1);
  Journal::Clear();
  ASSERT_EQ(XJA_PART_SKETCH_PREFS_set_curve_color(part_, 36), 0);
  ExpectReplayReproducesJournal();
}

TEST_F(PartSketchPreferencesBindings, PartSketchPrintShowsEveryColourInOrder) {
  // The first fourteen colours print as a single line with the getter and its value. The remaining
  // seven print as a method block with a param line inside, so they are matched by their param
  // names.
  ExpectInOrder(PrintOfTagged(part_, Kora::JAM::kPartSketchPreferencesClass),
                {
                    "GetCurveColor sketch_curve_color = ",
                    "GetDimensionColor sketch_dimension_color = ",
                    "GetOverconstrainedColor sketch_overconstrained_color = ",
                    "GetConflictingColor sketch_conflicting_color = ",
                    "GetPartiallyDefinedColor sketch_partial_color = ",
                    "GetFullyDefinedColor sketch_fully_color = ",
                    "GetReferenceCurveColor sketch_reference_curve_color = ",
                    "GetReferenceDimensionColor sketch_reference_dimension_color = ",
                    "GetOutOfDateColor sketch_out_of_date_color = ",
                    "GetDOFColor sketch_d_o_f_color = ",
                    "GetInactiveSketchColor sketch_inactive_color = ",
                    "GetParticipatingDatumColor sketch_participating_datum_color = ",
                    "GetAutomaticDimensionColor sketch_automatic_dimension_color = ",
                    "GetUnsolvedCurvesColor sketch_unsolved_curves_color = ",
                    "<method GetShadedRegionColor>",
                    "param sketchShadedRegionColor = ",
                    "<method GetConstantDimensionColor>",
                    "param sketchConstantDimensionColor",
                    "param sketchRelationColor",
                    "param sketchGeometricConstraintColor",
                    "param sketchPreviewDimensionColor",
                    "param sketchLockedObjectColor",
                    "param sketchNonWorkRegionColor",
                });
}

// A tag that is no part prints each colour method with the getter's code in it.
TEST_F(PartSketchPreferencesBindings, ThePrintOfATagThatIsNoPartShowsTheCodesInTheColourMethods) {
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  // The line curve is a live object with a valid tag, so the getters fail because it is not a part
  // and not because the tag is unknown.
  const std::string print = PrintOfTagged(CURVE_create_line(part_, a, b), Kora::JAM::kPartSketchPreferencesClass);
  ExpectInOrder(print,
                {"<method GetShadedRegionColor>", "error GetShadedRegionColor ", "</method GetShadedRegionColor>",
                 "<method GetNonWorkRegionColor>", "error GetNonWorkRegionColor ", "</method GetNonWorkRegionColor>"});
  // The error line stands in place of the param line; a failed getter must not print a value as
  // well.
  EXPECT_EQ(print.find("param sketchShadedRegionColor"), std::string::npos) << print;
}

}  // namespace
}  // namespace bindings_test
