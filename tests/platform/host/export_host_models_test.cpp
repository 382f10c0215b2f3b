// What the exporters read of the host: a part's modelling facet limits (undone and filed with the
// part), factors between length units, and the release build string files name their origin by.
#include <kora/part_modeling_prefs.h>
#include <kora/undo.h>
#include <kora/units_length.h>
#include <kora/version_info.h>

#include "mass_host_support.h"

namespace masstest {
namespace {

class ExportHostModelsTest : public MassHostFixture {};

TEST_F(ExportHostModelsTest, ModelingFacetLimitsAreUndoneAndFiledWithThePart) {
  // A new part has neither limit in force.
  const PART_modeling_facet_limits_s none = PART_ask_modeling_facet_limits(part_);
  EXPECT_FALSE(none.max_facet_width_applies);
  EXPECT_FALSE(none.max_curve_chord_applies);
  // The chord length 0.25 is given although its flag is off. It has to survive filing all the
  // same, so that switching the limit on later finds the stored number.
  PART_set_modeling_facet_limits(part_, {true, 4.5, false, 0.25});
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "limits");
  PART_set_modeling_facet_limits(part_, {false, 1.0, true, 2.0});
  // This shows that the second setting took effect, so the undo below has something to take back.
  EXPECT_TRUE(PART_ask_modeling_facet_limits(part_).max_curve_chord_applies);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  const tag_t reopened = SaveAndReopen(part_);
  const PART_modeling_facet_limits_s filed = PART_ask_modeling_facet_limits(reopened);
  EXPECT_TRUE(filed.max_facet_width_applies);
  EXPECT_EQ(filed.max_facet_width, 4.5);
  EXPECT_FALSE(filed.max_curve_chord_applies);
  EXPECT_EQ(filed.max_curve_chord_length, 0.25);
  // The fixture is handed the reopened part to go on with.
  part_ = reopened;
}

TEST(ExportHostModels, LengthConversionFactorsAndTheBuildString) {
  struct Case {
    const char* from;
    const char* to;
    double factor;
  };
  // A factor multiplies a length in the first unit to give it in the second: 1 ft is 12 in. Short
  // and long names both work, here in lower and upper case. An unknown or empty name gives a
  // factor of 0, so callers must check for that before scaling or dividing.
  const Case cases[] = {{"mm", "MICROMETERS", 1000.0}, {"inch", "MILLIMETERS", 25.4}, {"ft", "in", 12.0},
                        {"METERS", "CENTIMETERS", 100.0}, {"mm", "parsecs", 0.0}, {"", "mm", 0.0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(UNITS_get_conversion_factor(UNITS_get_length_unit(c.from), UNITS_get_length_unit(c.to)), c.factor)
        << c.from << " to " << c.to;
  }
  EXPECT_EQ(Kora::System::VersionInformation::GetReleaseVersionBuildString(),
            std::to_string(Kora::System::VersionInformation::GetReleaseVersion()) + ".0.0.1");
}

}  // namespace
}  // namespace masstest
