// Small legacy utilities: the entity header, the last non-blank character, the record-480 item
// counters, the record-502 links in both directions, device data rewritten as a transient change,
// drawing views by name, curve end matching and the deprecated readers and writers.
#include <es_legacy_utils.h>
#include <es_records.h>
#include <kora/device_entities.h>
#include <kora/error.h>
#include <kora/part_state.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>
#include <support/records_fixture.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/legacy_entity_data.h>
#include <kora/reference_entities.h>
#include <kora/matrix_entities.h>
#include <kora/syslog.h>

#include <cmath>

#include <vector>

namespace records_test {
namespace {

// Runs the legacy ES, eu, rm and du routines on entities built in the fixture's part and compares
// the results with values worked out by hand. Several tests write data through one call and read
// it back through another, so both sides have to agree on where each value sits. Item numbers and
// positions inside records count from 1, while the offsets handed to eu62 and eu63 count from 0.
// Those two work from the 16-word header that eu42 fills, so eu42 has to run first. Tests that
// raise the global checking level put the old one back.
class LegacyUtils : public RecordsFixture {};

TEST_F(LegacyUtils, HeaderOfAnEntity) {
  const tag_t matrix = NewEntity();
  const tag_t e = ES_create_entity(RecordsTestDisplayableClassId, NULL_TAG, -1, false, true, matrix);
  RM_set_display_data(TAG_ask_pointer_of_tag(e), 0, 12, 5, 3);
  int header[16];
  eu42(&e, header);
  EXPECT_EQ(header[0], kTestDisplayableType);
  EXPECT_EQ(header[2], static_cast<int>(matrix));
  // Words 4 and 9 are compared with what rmrdsp reports, not with the 12, 5 and 3 set on the
  // entity, so the two readers are held to the same form of the display data.
  int words[5];
  rmrdsp(&e, words);
  EXPECT_EQ(header[4], words[1]);
  EXPECT_EQ(header[9], words[3]);
  EXPECT_EQ(header[15], static_cast<int>(e));
  // ORing the words gives 0 only if each of the five is 0.
  EXPECT_EQ(header[6] | header[7] | header[8] | header[11] | header[14], 0);
}

// The position counts from 1: "ab c " gives 4, since the blank inside the text does not end the
// search. An all-blank text gives 1, the same answer as "a   ". With length 0 the output is not
// touched, which the starting value 77 makes visible.
TEST_F(LegacyUtils, LastNonBlankCharacter) {
  struct Case {
    const char* text;
    int length, expected;
  };
  for (Case c : {Case{"a   ", 4, 1}, Case{"ab c ", 5, 4}, Case{"    ", 4, 1}, Case{"xyz", 3, 3}, Case{"x", 0, 77}}) {
    int position = 77;
    ep2529(c.text, &c.length, &position);
    EXPECT_EQ(position, c.expected) << c.text << "/" << c.length;
  }
}

TEST_F(LegacyUtils, Record480CountersAndRecord502Links) {
  const tag_t e = NewEntity();
  // Without a record 480 both counters answer 0 and raise no error.
  EXPECT_EQ(es1143(&e), 0);
  const int n = 2;
  EXPECT_EQ(es1144(&e, &n), 0);
  // Three items are added with 2, 0 and 3 at position 6. rm206 fills in item, and rm432 then uses
  // it to address the item just made.
  for (int value : {2, 0, 3}) {
    int item = 0;
    rm206(&e, &ES_KEY_R480, &item);
    const int position = 6, one = 1;
    rm432(&e, &ES_KEY_R480, &item, &position, &one, &value);
  }
  // The total over the items is 2 + 0 + 3 = 5. The answer for n = 2 is 2, which is not the second
  // item's own value, 0.
  EXPECT_EQ(es1143(&e), 5);
  EXPECT_EQ(es1144(&e, &n), 2);

  const tag_t target = NewEntity();
  int item = 0;
  rm206(&e, &ES_KEY_R502, &item);
  const int one = 1, two = 2, value = 44;
  // One call sets the link in both directions: the tag goes to position 1 of the record-502 item,
  // and the back key is what lets et09b4 get from the target to e. The integer at position 2 is
  // written separately.
  rm434(&e, &ES_KEY_R502, &ES_KEY_R502_BACK, &item, &one, &one, &target);
  rm432(&e, &ES_KEY_R502, &item, &two, &one, &value);
  int got = 0, error = -1;
  tag_t tag = NULL_TAG;
  et0934(&e, &one, &got, &tag, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(got, 44);
  EXPECT_EQ(tag, target);
  et09b4(&target, &one, &tag, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(tag, e);
  // With one link in place only item 1 exists, so 0 and 2 fall on either side of the valid range.
  // Both readers report this through the error argument as 1 and do not throw.
  for (int bad : {0, 2}) {
    et0934(&e, &bad, &got, &tag, &error);
    EXPECT_EQ(error, 1);
    et09b4(&target, &bad, &tag, &error);
    EXPECT_EQ(error, 1);
  }
}

// Runs the device tests at checking level 1, where the refusal of other entities is expected. The
// level is a global that outlives a test, so TearDown restores the value SetUp saved.
class DeviceData : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    saved_level_ = MACH__checking_level;
    MACH__checking_level = 1;
  }
  void TearDown() override {
    MACH__checking_level = saved_level_;
    RecordsFixture::TearDown();
  }
  int saved_level_ = 0;
};

TEST_F(DeviceData, RewrittenAsATransientChangeOfItsPart) {
  const int ints[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  double doubles[14];
  for (int i = 0; i < 14; ++i) doubles[i] = 0.5 * i;
  const tag_t device = DEVICE_create(NULL_TAG, ints, doubles);
  int read_ints[8];
  double read_doubles[14];
  ES_read_device_data(device, read_ints, read_doubles);
  EXPECT_EQ(read_ints[7], 8);
  EXPECT_EQ(read_doubles[13], 6.5);

  // The new values differ from the old ones at the places checked, so a rewrite that did nothing
  // would show: integer 0 goes from 1 to 8, and double 13 from 6.5 to 42.
  int new_ints[8] = {8, 7, 6, 5, 4, 3, 2, 1};
  double new_doubles[14] = {0};
  new_doubles[13] = 42.0;
  ES_set_device_data(device, new_ints, new_doubles);
  ES_read_device_data(device, read_ints, read_doubles);
  EXPECT_EQ(read_ints[0], 8);
  EXPECT_EQ(read_doubles[13], 42.0);
  EXPECT_FALSE(PART_ask_transient_modification(part_)) << "unmarked afterwards";
  // A part already in a transient modification stays in it.
  PART_set_transient_modification(part_, true);
  // The flag was set by the caller this time, so the rewrite may clear only a mark it made itself.
  // The test takes the flag off again afterwards.
  ES_set_device_data(device, ints, doubles);
  EXPECT_TRUE(PART_ask_transient_modification(part_));
  PART_set_transient_modification(part_, false);
}

TEST_F(DeviceData, AnotherEntityIsRefusedAtTheCheckingLevel) {
  const tag_t other = NewEntity();
  int ints[8] = {0};
  double doubles[14] = {0};
  try {
    ES_read_device_data(other, ints, doubles);
    FAIL() << "no error";
  } catch (const Kora::Error::Exception& error) {
    EXPECT_NE(error.askMessage().find("Device entity routine sent non-device"), std::string::npos);
  }
  EXPECT_NE(ErrorCodeOf([&] { ES_set_device_data(other, ints, doubles); }), 0);
}

TEST_F(LegacyUtils, DrawingViewByNameComparesAsAViewName) {
  const tag_t front = VIEW_create_drawing_view(NULL_TAG, "FRONT");
  const tag_t top = VIEW_create_drawing_view(NULL_TAG, "Top");
  // Case and surrounding blanks do not count: " top " finds the view created as "Top".
  EXPECT_EQ(ES_find_drawing_view_from_name(Kora::UString(" top ")), top);
  EXPECT_EQ(ES_find_drawing_view_from_name(Kora::UString("front")), front);
  EXPECT_EQ(ES_find_drawing_view_from_name(Kora::UString("RIGHT")), NULL_TAG);
  EXPECT_EQ(ES_find_drawing_view_from_name(Kora::UString("")), NULL_TAG);
  // Views of another part than the root part are not found.
  const tag_t other = NewPart("views_other", PART_UNITS_MM);
  VIEW_create_drawing_view(other, "RIGHT");
  EXPECT_EQ(ES_find_drawing_view_from_name(Kora::UString("RIGHT")), NULL_TAG);
  // Without a display part there is no root part to search. That is an error and not a NULL_TAG
  // answer, even for a name that was found before.
  CONTEXT_set_display_part(NULL_TAG);
  EXPECT_EQ(ErrorCodeOf([] { ES_find_drawing_view_from_name(Kora::UString("FRONT")); }), ES_ERR_NO_ROOT_PART);
  CONTEXT_set_display_part(part_);
}

// For the first two curves the result is the end that touches the third: 1 for the start, 2 for
// the end, 4 for neither. The third result is the end of the third curve that the second one
// meets, or the first one's meeting point if the second meets nothing. With ends_at_start and
// ends_at_end on base this gives 2, 1, 2; with apart as the second curve it gives 2, 4, 1.
TEST_F(LegacyUtils, CurveEndsMeetingAThirdCurve) {
  const double o[3] = {0, 0, 0}, x[3] = {10, 0, 0}, y[3] = {0, 10, 0}, far[3] = {50, 50, 0};
  const tag_t base = CURVE_create_line(NULL_TAG, o, x);  // curve 3
  const tag_t ends_at_start = CURVE_create_line(NULL_TAG, y, o);
  const tag_t ends_at_end = CURVE_create_line(NULL_TAG, x, far);
  const tag_t apart = CURVE_create_line(NULL_TAG, y, far);
  // An arc in a frame turned a quarter about z: centre (10, 10) in its frame, radius 10, from 0 to
  // 90 degrees: in model space it runs from (-10, 20, 0) to (-20, 10, 0).
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const double centre[3] = {10, 10, 0};
  const tag_t matrix = ES_create_matrix_in_part(NULL_TAG, turned, MATRIX_FORM_ORTHONORMAL);
  // The centre is in frame coordinates and the rows of turned are the frame's axes. The start (20,
  // 10) therefore becomes 20 * (0, 1, 0) + 10 * (-1, 0, 0) = (-10, 20, 0). A match made in frame
  // coordinates would miss both lines drawn to the arc.
  const tag_t arc = CURVE_create_arc(NULL_TAG, turned, centre, 10.0, 0.0, M_PI / 2);
  RM_set_entity_matrix(arc, matrix);
  const double a[3] = {-20, 10, 0}, b[3] = {-10, 20, 0};
  const tag_t to_arc_end = CURVE_create_line(NULL_TAG, a, o);
  const tag_t to_arc_start = CURVE_create_line(NULL_TAG, b, far);
  struct Case {
    tag_t c1, c2, c3;
    int e1, e2, e3;
  };
  for (const Case& c : {Case{ends_at_start, ends_at_end, base, 2, 1, 2}, Case{ends_at_end, ends_at_start, base, 1, 2, 1},
                        Case{apart, apart, base, 4, 4, 4}, Case{ends_at_start, apart, base, 2, 4, 1},
                        Case{to_arc_end, to_arc_start, arc, 1, 1, 1}, Case{to_arc_start, to_arc_end, arc, 1, 1, 2}}) {
    // 0 is none of the expected answers, so a result left unset fails the comparison.
    int e1 = 0, e2 = 0, e3 = 0;
    du550(&c.c1, &c.c2, &c.c3, &e1, &e2, &e3);
    EXPECT_EQ(e1, c.e1) << c.c1 << "/" << c.c2 << "/" << c.c3;
    EXPECT_EQ(e2, c.e2) << c.c1 << "/" << c.c2 << "/" << c.c3;
    EXPECT_EQ(e3, c.e3) << c.c1 << "/" << c.c2 << "/" << c.c3;
  }
}

TEST_F(LegacyUtils, DeprecatedReadersOfFullData) {
  const double s[3] = {1, 2, 3}, e[3] = {4, 5, 6};
  const tag_t line = CURVE_create_line(NULL_TAG, s, e);
  int header[16];
  eu42(&line, header);
  double out[3] = {0, 0, 0};
  const int three = 3;
  // A line's full data is its start followed by its end, so offset 3 with count 3 reads the end
  // point (4, 5, 6).
  eu62(header, &three, &three, out);
  EXPECT_EQ(out[0], 4.0);
  EXPECT_EQ(out[2], 6.0);

  const double m[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const tag_t matrix = ES_create_matrix_in_part(NULL_TAG, m, MATRIX_FORM_ORTHONORMAL);
  eu42(&matrix, header);
  EXPECT_EQ(header[0], MATRIX_ENTITY_TYPE);
  const int first = 3, two = 2;
  // Offset 3 is the first value of the matrix's second row, hence -1 and 0.
  eu62(header, &first, &two, out);
  EXPECT_EQ(out[0], -1.0);
  EXPECT_EQ(out[1], 0.0);

  // A span past the end of the full data is refused, never read beyond it.
  eu42(&line, header);
  // The line has six values, at offsets 0 to 5. Offset 5 with count 2 starts inside them but also
  // needs offset 6.
  const int five = 5;
  EXPECT_EQ(ErrorCodeOf([&] { eu62(header, &five, &two, out); }), RM_ERR_BAD_ITEM);
}

TEST_F(LegacyUtils, DeprecatedWritersSetTheEntityData) {
  const double p[3] = {1, 2, 3};
  const tag_t point = POINT_create(NULL_TAG, p);
  int header[16];
  eu42(&point, header);
  EXPECT_EQ(header[0], POINT_ENTITY_TYPE);
  const double yz[2] = {7, 8};
  const int one = 1, two = 2;
  // Offset 1 with count 2 replaces y and z, and x keeps its 1.
  eu63(header, &one, &two, yz);
  double got[3];
  ES_ask_coordinates_of_point(point, got);
  EXPECT_EQ(got[0], 1.0);
  EXPECT_EQ(got[1], 7.0);
  EXPECT_EQ(got[2], 8.0);

  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, centre[3] = {0, 0, 0};
  const tag_t arc = CURVE_create_arc(NULL_TAG, frame, centre, 5.0, 0.0, 1.0);
  eu42(&arc, header);
  const int three = 3;
  const double radius = 9.0;
  eu63(header, &three, &one, &radius);
  double data[6];
  ES_ask_data_of_arc(arc, data);
  EXPECT_EQ(data[3], 9.0);
  // The new radius has to show through both readers, the raw data and the curve entity.
  EXPECT_EQ(CURVE_ask_entity(arc).a, 9.0);
}

// The steps build on each other, all on one entity and with the header read before record 1 had
// any values. Offset 5 on a record of two values appends at offset 2 and leaves no gap. The last
// step rewrites offset 2 and appends 5 and 6, which makes five values.
TEST_F(LegacyUtils, DeprecatedWritersOfRecordOneRewriteThenAppend) {
  const tag_t e = NewEntity();
  int header[16];
  eu42(&e, header);
  struct Step {
    int first, count;
    std::vector<double> values, expected;
  };
  // first past the end appends; inside rewrites; over the end rewrites what exists and appends the rest.
  for (const Step& step : {Step{0, 2, {1, 2}, {1, 2}}, Step{5, 1, {3}, {1, 2, 3}}, Step{1, 1, {9}, {1, 9, 3}},
                           Step{2, 3, {4, 5, 6}, {1, 9, 4, 5, 6}}}) {
    eu63(header, &step.first, &step.count, step.values.data());
    const int n = rm503(&e, &ES_KEY_R1);
    ASSERT_EQ(n, static_cast<int>(step.expected.size())) << step.first;
    std::vector<double> all(static_cast<size_t>(n));
    const int zero = 0;
    eu62(header, &zero, &n, all.data());
    EXPECT_EQ(all, step.expected) << step.first;
  }
}

TEST_F(LegacyUtils, DeprecatedCallsAreNotedAtTheCheckingLevel) {
  const int saved = MACH__checking_level;
  MACH__checking_level = 1;
  // Cleared so that the text found below comes from this test. The log is searched and not
  // compared whole, because other calls may write to it too.
  SYSLOG_clear();
  const tag_t e = NewEntity();
  int header[16];
  eu42(&e, header);
  const int zero = 0;
  double none = 0.0;
  testing::internal::CaptureStdout();
  // A count of 0 transfers nothing, but the call is still noted. Only this call is captured, so
  // the printed text can be compared exactly.
  eu62(header, &zero, &zero, &none);
  const std::string printed = testing::internal::GetCapturedStdout();
  MACH__checking_level = saved;
  EXPECT_EQ(printed, "EU62 call - please see syslog\n");
  EXPECT_NE(SYSLOG_ask_contents().find("Please stop using EU62 calls\nUse appropriate ES routine for entity type 90"),
            std::string::npos);
}

}  // namespace
}  // namespace records_test
