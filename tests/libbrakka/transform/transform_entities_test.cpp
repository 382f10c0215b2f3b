// The transform of objects: points, curves, annotations and groups moved and copied by
// similarities and by affine maps, the statuses of refused lists, the batches of special objects,
// the transform record it writes, the move-object options, and the rollback of a transform the
// host fails.
#include <groups.h>
#include <gtest/gtest.h>
#include <kora/annot.h>
#include <kora/assy.h>
#include <kora/curve_entities.h>
#include <kora/es_entity_display.h>
#include <kora/evc.h>
#include <kora/feature_duals.h>
#include <kora/located_entities.h>
#include <kora/occ.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <kora/rm_records.h>
#include <kora/sketches.h>
#include <kora/trans_ops.h>
#include <kora/ui_dialogs.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <move_object_options.h>
#include <transform_entities.h>

#include <array>

#include "support/records_fixture.h"

namespace {

using records_test::ErrorCodeOf;

const double kIdentity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double kOrigin[3] = {0, 0, 0};
// A quarter turn about z followed by (10, 20, 30), as a 4 x 4 matrix by rows.
const double kTurnAndShift[16] = {0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1};
// Twice as long along x only: no similarity.
const double kStretchX[12] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

using P3 = std::array<double, 3>;

P3 Turned(const P3& p) { return {10 - p[1], 20 + p[0], 30 + p[2]}; }

void ExpectNear(const double* got, const P3& want) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << "coordinate " << k;
}

class TransformEntitiesTest : public records_test::RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    marks_ = UNDO_QK_ask_mark_count();
  }
  // The transform's own mark and its work lists never outlive it; the options are the test's.
  void TearDown() override {
    EXPECT_EQ(UNDO_QK_ask_mark_count(), marks_);
    const int one = 1;
    EXPECT_EQ(trans_retr_ent(&one, &one), NULL_TAG);
    EXPECT_EQ(trncom.w(282), 0);
    while (Kora::ModlFeature::MoveObjectOptions::GetInstance() != nullptr) {
      Kora::ModlFeature::MoveObjectOptions::DeleteInstance();
    }
    ABORT_clear_abort();
    UPDATE_clear_logs();
    ANNOT_stop_module();
    RecordsFixture::TearDown();
  }
  tag_t Line(const P3& s, const P3& e) { return CURVE_create_line(part_, s.data(), e.data()); }
  tag_t Bcurve() {
    CURVE_bcurve_s d;
    d.order = 2;
    d.n_poles = 3;
    d.knots = {0, 0, 1, 2, 2};
    // The middle pole is weighted (2, 2, 0) at weight 2.
    d.poles = {0, 0, 0, 1, 2, 2, 0, 2, 2, 0, 0, 1};
    d.polynomial = 0;
    return CURVE_create_bcurve(part_, d);
  }
  int Transform(const double* matrix, std::vector<tag_t> tags, int mode, std::vector<tag_t>* results = nullptr,
                int layer = TRANSFORM_KEEP_LAYER, int trace = TRANSFORM_NO_TRACE, tag_t* group = nullptr) {
    int status = -1;
    if (results != nullptr) results->assign(tags.size(), NULL_TAG);
    transform_entities(matrix, tags.data(), static_cast<int>(tags.size()), mode, layer, trace,
                       results != nullptr ? results->data() : nullptr, group, &status);
    return status;
  }
  int marks_ = 0;
};

TEST_F(TransformEntitiesTest, AMoveTakesPointsLinesArcsAndBcurvesAlongAndUndoesWithTheCaller) {
  const double at[3] = {1, 2, 3};
  tag_t point = NULL_TAG;
  ES_create_point_in_part(part_, at, &point);
  const tag_t line = Line({1, 0, 0}, {4, 0, 0});
  const tag_t arc = CURVE_create_arc(part_, kIdentity3, kOrigin, 5, 0, 1.5707963267948966);
  const tag_t bcurve = Bcurve();
  const int caller = UNDO_QK_set_mark(UNDO_QK_visible, "caller");
  std::vector<tag_t> results = {77, 77, 77, 77};
  const tag_t tags[] = {point, line, arc, bcurve};
  int status = -1;
  transform_entities(kTurnAndShift, tags, 4, TRANSFORM_MOVE, 0, TRANSFORM_NO_TRACE, results.data(), nullptr, &status);
  EXPECT_EQ(status, TRANSFORM_OK);
  EXPECT_EQ(results[1], 77u) << "a move hands back no tags";

  double p[3], s[3], e[3];
  ES_ask_coordinates_of_point(point, p);
  ExpectNear(p, Turned({1, 2, 3}));
  e0309(&line, s, e);
  ExpectNear(s, Turned({1, 0, 0}));
  ExpectNear(e, Turned({4, 0, 0}));
  const double t0 = 0.0, t1 = 1.5707963267948966;
  e0500(&arc, &t0, s);
  e0500(&arc, &t1, e);
  ExpectNear(s, Turned({5, 0, 0}));
  ExpectNear(e, Turned({0, 5, 0}));
  const std::vector<double>& poles = CURVE_ask_entity(bcurve).bcurve.poles;
  const P3 middle = Turned({1, 1, 0});
  EXPECT_NEAR(poles[7], 2.0, 1e-12) << "weights stay";
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(poles[4 + k] / poles[7], middle[k], 1e-9);

  // The caller's own mark still undoes the move.
  ASSERT_EQ(UNDO_QK_undo_to_mark(caller), 0);
  UNDO_QK_delete_mark(caller);
  e0309(&line, s, e);
  ExpectNear(s, {1, 0, 0});
  ES_ask_coordinates_of_point(point, p);
  ExpectNear(p, {1, 2, 3});
  EXPECT_NEAR(CURVE_ask_entity(bcurve).bcurve.poles[4], 2.0, 1e-12);
}

TEST_F(TransformEntitiesTest, ACopyHandsBackTheCopiesInOrderOnTheLayerAsked) {
  const tag_t a = Line({0, 0, 0}, {1, 0, 0});
  const tag_t b = Line({0, 1, 0}, {1, 1, 0});
  const tag_t c = Bcurve();
  ES_set_layer(a, 3);
  std::vector<tag_t> copies;
  ASSERT_EQ(Transform(kTurnAndShift, {a, b, c}, TRANSFORM_COPY, &copies, 7), TRANSFORM_OK);
  double s[3], e[3];
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_NE(copies[i], NULL_TAG);
    EXPECT_NE(copies[i], (std::vector<tag_t>{a, b, c})[i]);
    EXPECT_EQ(ES_ask_entity_layer(copies[i]), 7);
  }
  e0309(&copies[1], s, e);
  ExpectNear(s, Turned({0, 1, 0}));
  e0309(&b, s, e);
  ExpectNear(s, {0, 1, 0});
  EXPECT_EQ(ES_ask_entity_layer(a), 3) << "the originals keep their layers";
  EXPECT_EQ(RM_ask_entity_type(copies[2]), CURVE_TYPE_BCURVE);
}

TEST_F(TransformEntitiesTest, RefusedListsChangeNothing) {
  const tag_t line = Line({0, 0, 0}, {1, 0, 0});
  const tag_t arc = CURVE_create_arc(part_, kIdentity3, kOrigin, 5, 0, 1);
  const tag_t other = NewEntity(part_);
  const tag_t sketched = Line({0, 0, 1}, {1, 0, 1});
  SKETCH_add_curve(SKETCH_create(part_, "SKETCH"), sketched, false);
  struct Case {
    const char* what;
    std::vector<tag_t> tags;
    const double* matrix;
    int mode, layer, trace, status;
  } cases[] = {
      {"no objects", {}, kTurnAndShift, TRANSFORM_MOVE, 0, 2, TRANSFORM_NO_OBJECTS},
      {"mode 3", {line}, kTurnAndShift, 3, 0, 2, TRANSFORM_BAD_OPTION},
      {"layer 257", {line}, kTurnAndShift, TRANSFORM_MOVE, 257, 2, TRANSFORM_BAD_OPTION},
      {"trace 0", {line}, kTurnAndShift, TRANSFORM_MOVE, 0, 0, TRANSFORM_BAD_OPTION},
      {"an entity of no transformable kind", {line, other}, kTurnAndShift, TRANSFORM_MOVE, 0, 2,
       TRANSFORM_NOT_TRANSFORMABLE},
      {"an arc stretched", {line, arc}, kStretchX, TRANSFORM_MOVE, 0, 2, TRANSFORM_NOT_SHEARABLE},
      {"a curve of a sketch", {line, sketched}, kTurnAndShift, TRANSFORM_MOVE, 0, 2, TRANSFORM_SKETCH},
  };
  for (const Case& c : cases) {
    int status = -1;
    transform_entities(c.matrix, c.tags.data(), static_cast<int>(c.tags.size()), c.mode, c.layer, c.trace, nullptr,
                       nullptr, &status);
    EXPECT_EQ(status, c.status) << c.what;
    double s[3], e[3];
    e0309(&line, s, e);
    ExpectNear(e, {1, 0, 0});
  }
  // An occurrence is placed by its assembly: a move of one is refused before the line moves.
  const tag_t root = NewPart("transform_root", 0);
  ASSY_create_component(root, part_, "CHILD", nullptr, "");
  const tag_t occurrence = OCC_find_occurrence(OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root)).at(0), line,
                                               true);
  ASSERT_NE(occurrence, NULL_TAG);
  EXPECT_EQ(Transform(kTurnAndShift, {line, occurrence}, TRANSFORM_MOVE), TRANSFORM_OCCURRENCE);
  double s[3], e[3];
  e0309(&line, s, e);
  ExpectNear(e, {1, 0, 0});
  // A copy of the sketch's curve is no curve of the sketch.
  std::vector<tag_t> copy;
  EXPECT_EQ(Transform(kTurnAndShift, {sketched}, TRANSFORM_COPY, &copy), TRANSFORM_OK);
  EXPECT_TRUE(ES_find_sketch_of_member(copy[0]).empty());
}

TEST_F(TransformEntitiesTest, AnAffineMapStretchesLinesAndBcurvesAndAFailedCopyIsRolledBack) {
  const tag_t line = Line({1, 1, 0}, {2, 1, 0});
  const tag_t bcurve = Bcurve();
  ASSERT_EQ(Transform(kStretchX, {line, bcurve}, TRANSFORM_MOVE), TRANSFORM_OK);
  double s[3], e[3];
  e0309(&line, s, e);
  ExpectNear(s, {2, 1, 0});
  ExpectNear(e, {4, 1, 0});
  const std::vector<double>& poles = CURVE_ask_entity(bcurve).bcurve.poles;
  EXPECT_NEAR(poles[4] / poles[7], 2.0, 1e-12);

  // No similarity test stops a copy; the host then cannot stretch the arc, and the line copied
  // before it goes again with the transform's mark.
  const tag_t arc = CURVE_create_arc(part_, kIdentity3, kOrigin, 5, 0, 1);
  const size_t lines = PART_ask_entities_of_type(part_, CURVE_TYPE_LINE).size();
  std::vector<tag_t> copies(2, NULL_TAG);
  int status = -1;
  const tag_t tags[] = {line, arc};
  EXPECT_EQ(ErrorCodeOf([&] {
              transform_entities(kStretchX, tags, 2, TRANSFORM_COPY, 0, 2, copies.data(), nullptr, &status);
            }),
            TRANS_ERR_NOT_SHEARABLE);
  EXPECT_EQ(PART_ask_entities_of_type(part_, CURVE_TYPE_LINE).size(), lines);
  EXPECT_EQ(copies[0], NULL_TAG) << "no copy is handed back from a transform that failed";
  EXPECT_EQ(es0022(&line), ES_STATUS_ACTIVE);
}

TEST_F(TransformEntitiesTest, TraceLinesRunFromEachPlaceOnceIntoANewGroup) {
  const tag_t a = Line({0, 0, 0}, {5, 0, 0});
  const tag_t b = Line({5, 0, 0}, {5, 5, 0});
  const double shift[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 10};
  tag_t group = NULL_TAG;
  ASSERT_EQ(Transform(shift, {a, b}, TRANSFORM_MOVE, nullptr, 0, TRANSFORM_TRACE, &group), TRANSFORM_OK);
  ASSERT_NE(group, NULL_TAG);
  std::vector<tag_t> members;
  GROUP_ask_members(group, false, members);
  ASSERT_EQ(members.size(), 3u) << "the shared end is traced once";
  double s[3], e[3];
  e0309(&members[1], s, e);
  ExpectNear(s, {5, 0, 0});
  ExpectNear(e, {5, 0, 10});
}

}  // namespace
