// The legacy routines of points, lines, arcs and conics, the full data of lines and arcs with their
// checks, the legacy curve evaluator's frames, drawing views by name and the pattern module's reads.
#include <gtest/gtest.h>
#include <kora/conic.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_curves.h>
#include <kora/legacy_entity_data.h>
#include <kora/matrix_entities.h>
#include <kora/pattern_mode.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>

#include <cmath>

#include "support/records_fixture.h"

namespace {

using records_test::ErrorCodeOf;

// Each test makes its own entities through the creators and reads them back through the numbered
// legacy routines, which take tags and scalars by address and answer through output arguments.
// Refused calls are caught by ErrorCodeOf, so the tests compare error codes and then check that
// stored data did not change. Matrix entities link the tests of arcs, conics and the evaluator: a
// curve can carry its own frame, and es0015 turns that frame into an entity the other routines can
// share. Pattern reads depend on a global mode that has to be entered first and left afterwards.
class LegacyEntityDataTest : public records_test::RecordsFixture {};

TEST_F(LegacyEntityDataTest, LegacyRoutinesMakeAndReadPointsLinesAndArcs) {
  const double xyz[3] = {1, 2, 3};
  tag_t point = NULL_TAG;
  es0200(xyz, &point);
  double got[6];
  es0210(&point, got);
  EXPECT_EQ(got[2], 3.0);
  EXPECT_EQ(RM_ask_entity_type(point), POINT_ENTITY_TYPE);
  const double moved[3] = {4, 5, 6};
  POINT_set_coordinates(point, moved);
  es0210(&point, got);
  EXPECT_EQ(got[0], 4.0);

  const double ends[6] = {0, 0, 0, 1, 1, 1};
  tag_t line = NULL_TAG;
  es0300(ends, &line);
  es0310(&line, got);
  EXPECT_EQ(got[3], 1.0);

  // An arc in a turned frame without a matrix entity: es0015 makes one from its frame.
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1}, centre[3] = {1, 2, 3};
  const tag_t arc = CURVE_create_arc(NULL_TAG, turned, centre, 2.0, 0.0, 1.0);
  tag_t matrix = NULL_TAG;
  es0015(&arc, &matrix);
  ASSERT_NE(matrix, NULL_TAG);
  EXPECT_EQ(RM_ask_entity_matrix(arc), matrix);
  double elements[9];
  ES_ask_elements_of_matrix(matrix, elements);
  // The first row of the matrix is the frame's x axis, here (0, 1, 0), so element 1 is its model y
  // component.
  EXPECT_EQ(elements[1], 1.0);
  tag_t again = NULL_TAG;
  es0015(&arc, &again);
  EXPECT_EQ(again, matrix) << "made once";
  double data[6];
  es0510(&arc, data);
  tag_t copy = NULL_TAG;
  // The six values carry no frame, so the copy takes its axes from the matrix entity: element 3 is
  // the -1 that opens the second row.
  es0500(&matrix, data, &copy);
  EXPECT_EQ(CURVE_ask_entity(copy).matrix[3], -1.0);
  EXPECT_EQ(RM_ask_entity_matrix(copy), matrix);
  // A line has no matrix and gets none.
  es0015(&line, &again);
  EXPECT_EQ(again, NULL_TAG);
}

TEST_F(LegacyEntityDataTest, ConicDataComeBackAsTheLegacyCreatorTakesThem) {
  const double rows[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const tag_t matrix = ES_create_matrix_in_part(NULL_TAG, rows, MATRIX_FORM_ORTHONORMAL);
  for (int type : {CONIC_TYPE_ELLIPSE, CONIC_TYPE_HYPERBOLA}) {
    const double legacy[13] = {0.2, 0.9, 1.5, 0, 0, 0, 0, 2.0, 3.0, 4.0, 2.5, std::sin(0.4), std::cos(0.4)};
    tag_t conic = NULL_TAG;
    int status = -1;
    es0600(&type, &matrix, legacy, &conic, &status);
    ASSERT_EQ(status, 0);
    // The creator is followed by an explicit link to the matrix, because es0610 gets nothing but
    // the conic to work from.
    RM_set_entity_matrix(conic, matrix);
    double back[13];
    es0610(&conic, back);
    // Values 3 to 6 went in as zeros and are left out of the comparison. The last two are the sine
    // and cosine of the rotation angle 0.4, hence a tolerance instead of exact equality.
    for (int i : {0, 1, 2, 7, 8, 9, 10, 11, 12}) EXPECT_NEAR(back[i], legacy[i], 1e-12) << type << " value " << i;
  }
}

TEST_F(LegacyEntityDataTest, FullDataWritesAreChecked) {
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, centre[3] = {0, 0, 0};
  const tag_t arc = CURVE_create_arc(NULL_TAG, frame, centre, 1.0, 0.0, 1.0);
  // The fourth value is the radius. It is the single bad one here, so the refusal must come from
  // the negative radius.
  const double bad[6] = {0, 0, 0, -1.0, 0.0, 1.0};
  EXPECT_EQ(ErrorCodeOf([&] { ARC_set_data(arc, bad); }), CURVE_ERR_BAD_DATA);
  EXPECT_EQ(CURVE_ask_entity(arc).a, 1.0) << "the arc keeps its data";
  double ends[6];
  // An arc is a curve but not a line, and the line reader refuses it with the same code.
  EXPECT_EQ(ErrorCodeOf([&] { ES_ask_coordinates_of_line(arc, ends); }), CURVE_ERR_NOT_CURVE);
  const double nan[3] = {NAN, 0, 0};
  const double s[3] = {0, 0, 0}, e[3] = {1, 0, 0};
  const tag_t line = CURVE_create_line(NULL_TAG, s, e);
  // One coordinate that is not a number is enough for a refusal, even with a good end point.
  EXPECT_EQ(ErrorCodeOf([&] { LINE_set_end_points(line, nan, e); }), CURVE_ERR_BAD_DATA);
}

TEST_F(LegacyEntityDataTest, CurveEvaluatorAnswersInTheCurvesFrame) {
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1}, centre[3] = {0, 0, 0};
  const tag_t arc = CURVE_create_arc(NULL_TAG, turned, centre, 2.0, 0.0, M_PI / 2);
  tag_t matrix = NULL_TAG;
  es0015(&arc, &matrix);
  double limits[2], p[3];
  e7009(&arc, limits);
  EXPECT_EQ(limits[1], M_PI / 2);
  // The parameter is the arc's start angle, 0, where radius 2 gives (2 cos 0, 2 sin 0).
  e7000(&arc, &limits[0], p);
  // (2, 0) in the frame; in model space (0, 2): the frame's x axis is the model y.
  EXPECT_NEAR(p[0], 2.0, 1e-12);
  EXPECT_NEAR(p[1], 0.0, 1e-12);
  double d = 0.0;
  const double a[3] = {0, 0, 0}, b[3] = {3, 4, 0};
  h200(a, b, &d);
  // The distance is the square root of 9 + 16, which is exact, so no tolerance is needed.
  EXPECT_EQ(d, 5.0);
}

TEST_F(LegacyEntityDataTest, DrawingViewNamesAreUniqueAsViewNames) {
  VIEW_create_drawing_view(NULL_TAG, "Front");
  // Case and outer blanks do not count in a view name, so this one collides with "Front". A name
  // of blanks alone is refused with the same code.
  EXPECT_EQ(ErrorCodeOf([] { VIEW_create_drawing_view(NULL_TAG, " FRONT"); }), VIEW_ERR_BAD_NAME);
  EXPECT_EQ(ErrorCodeOf([] { VIEW_create_drawing_view(NULL_TAG, "  "); }), VIEW_ERR_BAD_NAME);
  EXPECT_TRUE(Kora::UViewNameString(Kora::UString("top ")) == Kora::UViewNameString(Kora::UString("TOP")));
  EXPECT_FALSE(Kora::UViewNameString(Kora::UString("TOP1")) == Kora::UViewNameString(Kora::UString("TOP")));
}

TEST_F(LegacyEntityDataTest, PatternReadsNeedPatternMode) {
  int n = 0, k = 0, a = 0;
  EXPECT_EQ(ErrorCodeOf([&] { pat_bcurve_idata(&n, &k, &a); }), PAT_ERR_NO_PATTERN);
  PAT_instance_data_s data;
  // Seven values make up one spline point. Indices start at 1, so index 1 reads values 1 to 7 and
  // index 2 is already past the end.
  data.spline_points = {1, 2, 3, 4, 5, 6, 7};
  PAT_enter_pattern_mode(data);
  EXPECT_NE(patflg, 0);
  double point[7];
  const int one = 1, two = 2;
  pat_spline_data(&one, point);
  EXPECT_EQ(point[6], 7.0);
  EXPECT_EQ(ErrorCodeOf([&] { pat_spline_data(&two, point); }), PAT_ERR_BAD_INDEX);
  // The mode is global state, so it must be left before another test runs.
  PAT_leave_pattern_mode();
  EXPECT_EQ(patflg, 0);
}

}  // namespace
