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
#include <kora/work_files.h>
#include <move_object_options.h>
#include <transform_entities.h>

#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>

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

int CountOf(tag_t part, int type) {
  int n = 0;
  for (tag_t e = RM_cycle_entities_by_type(part, type); e != NULL_TAG; e = RM_next_entity_of_type(e)) ++n;
  return n;
}

std::vector<tag_t> MembersOf(tag_t group) {
  std::vector<tag_t> members;
  GROUP_ask_members(group, false, members);
  return members;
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
    EXPECT_EQ(trncom.w(289), 0) << "no work file \"DELFIL\" is left open";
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
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_OF_ITS_OWN");
  const tag_t condemned = Line({0, 0, 2}, {1, 0, 2});
  RM_condemn_entity(condemned);
  const double at[3] = {0, 0, 0};
  const tag_t retained = ANNOT_create_note(part_, at);
  ANN_RETAIN_set_retained(retained, true);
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
      {"a condemned line", {line, condemned}, kTurnAndShift, TRANSFORM_COPY, 0, 2, TRANSFORM_NOT_TRANSFORMABLE},
      {"an annotation kept after what it annotated went", {line, retained}, kTurnAndShift, TRANSFORM_COPY, 0, 2,
       TRANSFORM_NOT_TRANSFORMABLE},
      {"a curve of a sketch", {line, sketched}, kTurnAndShift, TRANSFORM_MOVE, 0, 2, TRANSFORM_SKETCH},
      {"a curve of a sketch, parents too", {line, sketched}, kTurnAndShift, TRANSFORM_MOVE_WITH_PARENTS, 0, 2,
       TRANSFORM_SKETCH},
      {"a sketch made by its feature", {line, sketch}, kTurnAndShift, TRANSFORM_MOVE, 0, 2, TRANSFORM_SKETCH},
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

TEST_F(TransformEntitiesTest, AnAffineMapStretchesLinesAndBcurvesAndCopiesAnArcAsABcurve) {
  const tag_t line = Line({1, 1, 0}, {2, 1, 0});
  const tag_t bcurve = Bcurve();
  ASSERT_EQ(Transform(kStretchX, {line, bcurve}, TRANSFORM_MOVE), TRANSFORM_OK);
  double s[3], e[3];
  e0309(&line, s, e);
  ExpectNear(s, {2, 1, 0});
  ExpectNear(e, {4, 1, 0});
  const std::vector<double>& poles = CURVE_ask_entity(bcurve).bcurve.poles;
  EXPECT_NEAR(poles[4] / poles[7], 2.0, 1e-12);

  // An arc cannot be moved so (the refusal is among the refused lists), but it can be copied: its
  // image is no arc, so the copy is a B-curve of the stretched shape, and the arc stays.
  const double t1 = 1.0;
  const tag_t arc = CURVE_create_arc(part_, kIdentity3, kOrigin, 5, 0, t1);
  std::vector<tag_t> copies;
  ASSERT_EQ(Transform(kStretchX, {line, arc}, TRANSFORM_COPY, &copies), TRANSFORM_OK);
  ASSERT_EQ(RM_ask_entity_type(copies[1]), CURVE_TYPE_BCURVE);
  const CURVE_bcurve_s& data = CURVE_ask_entity(copies[1]).bcurve;
  const double* last = data.poles.data() + 4 * (data.n_poles - 1);
  ExpectNear(data.poles.data(), {10, 0, 0});
  const double end[3] = {last[0] / last[3], last[1] / last[3], last[2] / last[3]};
  ExpectNear(end, {10 * std::cos(t1), 5 * std::sin(t1), 0});
  EXPECT_EQ(RM_ask_entity_type(arc), CURVE_TYPE_ARC);
  e0500(&arc, &t1, e);
  ExpectNear(e, {5 * std::cos(t1), 5 * std::sin(t1), 0});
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

TEST_F(TransformEntitiesTest, AGroupMovesWithItsMembersAndAMoveKeepsTheResultsOfTheCaller) {
  const tag_t a = Line({0, 0, 0}, {1, 0, 0});
  const tag_t b = Line({0, 1, 0}, {1, 1, 0});
  tag_t group = NULL_TAG;
  es1500(&group);
  es1501(&group, &a);
  es1501(&group, &b);
  std::vector<tag_t> results = {77};
  const tag_t tags[] = {group};
  int status = -1;
  transform_entities(kTurnAndShift, tags, 1, TRANSFORM_MOVE, 0, TRANSFORM_NO_TRACE, results.data(), nullptr, &status);
  ASSERT_EQ(status, TRANSFORM_OK);
  EXPECT_EQ(results[0], 77u);
  double s[3], e[3];
  e0309(&a, s, e);
  ExpectNear(e, Turned({1, 0, 0}));
  e0309(&b, s, e);
  ExpectNear(e, Turned({1, 1, 0}));
}

// The copy of a group is a group of the copies of its members, a nested group's copy included.
TEST_F(TransformEntitiesTest, ACopiedGroupIsAGroupOfItsMembersCopies) {
  const tag_t a = Line({0, 0, 0}, {1, 0, 0});
  const tag_t b = Line({0, 1, 0}, {1, 1, 0});
  const tag_t inner = GROUP_create(1, &b);
  const tag_t members[] = {a, inner};
  const tag_t outer = GROUP_create(2, members);
  std::vector<tag_t> results;
  ASSERT_EQ(Transform(kTurnAndShift, {outer}, TRANSFORM_COPY, &results), TRANSFORM_OK);
  const tag_t copy = results[0];
  ASSERT_NE(copy, NULL_TAG);
  ASSERT_NE(copy, outer);
  std::vector<tag_t> copied;
  GROUP_ask_members(copy, false, copied);
  ASSERT_EQ(copied.size(), 2u);
  std::vector<tag_t> lines, groups;
  for (const tag_t member : copied) (RM_ask_entity_type(member) == GROUP_ENTITY_TYPE ? groups : lines).push_back(member);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_NE(lines[0], a);
  EXPECT_NE(groups[0], inner);
  double s[3], e[3];
  e0309(&lines[0], s, e);
  ExpectNear(e, Turned({1, 0, 0}));
  std::vector<tag_t> nested;
  GROUP_ask_members(groups[0], false, nested);
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_NE(nested[0], b);
  e0309(&nested[0], s, e);
  ExpectNear(e, Turned({1, 1, 0}));
  std::vector<tag_t> originals;
  GROUP_ask_members(outer, false, originals);
  EXPECT_EQ(originals, (std::vector<tag_t>{a, inner})) << "the group copied keeps its members";

  // Given before the group holding it, the nested group is still copied first: the outer copy
  // holds the inner one, which is the copy handed back for the inner group.
  ASSERT_EQ(Transform(kTurnAndShift, {inner, outer}, TRANSFORM_COPY, &results), TRANSFORM_OK);
  ASSERT_NE(results[0], NULL_TAG);
  const std::vector<tag_t> outer_copy = MembersOf(results[1]);
  ASSERT_EQ(outer_copy.size(), 2u);
  EXPECT_EQ(RM_ask_entity_type(outer_copy[0]), CURVE_TYPE_LINE);
  EXPECT_EQ(outer_copy[1], results[0]);
  ASSERT_EQ(MembersOf(results[0]).size(), 1u);
  EXPECT_NE(MembersOf(results[0])[0], b);
}

// A group that two others hold is copied once, and both copies hold that one copy. A group whose
// members were all left out of the pass has no copy: its results entry is 0 and no empty group is
// left in the part, while a group holding it besides other members is copied without it.
TEST_F(TransformEntitiesTest, SharedAndEmptiedGroupsAreCopiedOnceOrNotAtAll) {
  const tag_t a = Line({0, 0, 0}, {1, 0, 0});
  const tag_t b = Line({0, 1, 0}, {1, 1, 0});
  const tag_t shared = GROUP_create(1, &b);
  const tag_t left_members[] = {shared};
  const tag_t right_members[] = {a, shared};
  const tag_t left = GROUP_create(1, left_members);
  const tag_t right = GROUP_create(2, right_members);
  const tag_t untransformable = NewEntity(part_);
  const tag_t emptied = GROUP_create(1, &untransformable);
  const tag_t holding_members[] = {a, emptied};
  const tag_t holding = GROUP_create(2, holding_members);
  const int groups_before = CountOf(part_, GROUP_ENTITY_TYPE);

  std::vector<tag_t> results;
  ASSERT_EQ(Transform(kTurnAndShift, {left, right}, TRANSFORM_COPY, &results), TRANSFORM_OK);
  const std::vector<tag_t> left_copy = MembersOf(results[0]), right_copy = MembersOf(results[1]);
  ASSERT_EQ(left_copy.size(), 1u);
  ASSERT_EQ(right_copy.size(), 2u);
  EXPECT_EQ(right_copy[1], left_copy[0]) << "one copy of the shared group";
  EXPECT_NE(left_copy[0], shared);
  EXPECT_EQ(CountOf(part_, GROUP_ENTITY_TYPE), groups_before + 3);

  ASSERT_EQ(Transform(kTurnAndShift, {emptied}, TRANSFORM_COPY, &results), TRANSFORM_OK);
  EXPECT_EQ(results[0], NULL_TAG);
  EXPECT_EQ(CountOf(part_, GROUP_ENTITY_TYPE), groups_before + 3) << "no empty copy";

  ASSERT_EQ(Transform(kTurnAndShift, {holding}, TRANSFORM_COPY, &results), TRANSFORM_OK);
  const std::vector<tag_t> holding_copy = MembersOf(results[0]);
  ASSERT_EQ(holding_copy.size(), 1u);
  EXPECT_EQ(RM_ask_entity_type(holding_copy[0]), CURVE_TYPE_LINE);
  EXPECT_EQ(CountOf(part_, GROUP_ENTITY_TYPE), groups_before + 4);
}

// The batches of one call draw into one trace group, which the caller gets.
TEST_F(TransformEntitiesTest, TheTraceLinesOfEveryBatchAreInTheOneGroupHandedBack) {
  const tag_t line = Line({0, 0, 0}, {5, 0, 0});
  const double origin[3] = {3, 4, 5};
  const tag_t weld = ANN_WELD_create_symbol(part_, origin);
  const double shift[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 10};
  std::vector<tag_t> results;
  tag_t group = NULL_TAG;
  ASSERT_EQ(Transform(shift, {line, weld}, TRANSFORM_COPY, &results, 0, TRANSFORM_TRACE, &group), TRANSFORM_OK);
  ASSERT_NE(group, NULL_TAG);
  std::vector<tag_t> members;
  GROUP_ask_members(group, false, members);
  EXPECT_EQ(members.size(), 2u) << "the line's trace lines, from the batch before the weld's";
}

// A weld symbol is copied in a batch of its own: its copy follows the copies of the ordinary
// objects, wherever it stood in the list.
TEST_F(TransformEntitiesTest, AWeldSymbolIsCopiedAfterTheOrdinaryObjects) {
  const tag_t first = Line({0, 0, 0}, {1, 0, 0});
  const double origin[3] = {3, 4, 5};
  const tag_t weld = ANN_WELD_create_symbol(part_, origin);
  const tag_t note = ANNOT_create_note(part_, origin);
  std::vector<tag_t> results;
  ASSERT_EQ(Transform(kTurnAndShift, {first, weld, note}, TRANSFORM_COPY, &results), TRANSFORM_OK);
  double s[3], e[3];
  e0309(&results[0], s, e);
  ExpectNear(e, Turned({1, 0, 0}));
  ASSERT_TRUE(ANNOT_is_annotation(results[1]));
  EXPECT_FALSE(ANN_WELD_is_weld(results[1])) << "the note's copy comes second";
  ASSERT_TRUE(ANN_WELD_is_weld(results[2]));
  EXPECT_NE(results[2], weld);
  double at[3];
  static_cast<const Kora::ANNOT_annotation*>(OM_ask_object_of_tag(results[2]))->AskLocation(at);
  ExpectNear(at, Turned({3, 4, 5}));
  static_cast<const Kora::ANNOT_annotation*>(OM_ask_object_of_tag(weld))->AskLocation(at);
  ExpectNear(at, {3, 4, 5});
}

// The copy of inherited PMI goes to the annotation module's handler of inherited annotations,
// which takes it in as inherited; without the module the copy is an annotation like any other.
TEST_F(TransformEntitiesTest, CopiesOfInheritedPmiGoToTheAnnotationModule) {
  const double origin[3] = {1, 0, 0};
  const tag_t inherited = ANNOT_create_note(part_, origin);
  const tag_t own = ANNOT_create_note(part_, origin);
  ANN_set_inherited_pmi(inherited, true);
  for (const bool started : {false, true}) {
    if (started) ANNOT_start_module();
    std::vector<tag_t> results;
    ASSERT_EQ(Transform(kTurnAndShift, {own, inherited}, TRANSFORM_COPY, &results), TRANSFORM_OK);
    EXPECT_FALSE(ANN_is_inherited_pmi(results[0]));
    EXPECT_EQ(ANN_is_inherited_pmi(results[1]), started) << (started ? "module started" : "no module");
  }
  // The copy is handed over whether or not the caller asked for the copies.
  const auto inherited_in_part = [&] {
    int n = 0;
    for (tag_t a = RM_cycle_entities_by_type(part_, ANNOT_ENTITY_TYPE); a != NULL_TAG; a = RM_next_entity_of_type(a)) {
      n += ANN_is_inherited_pmi(a) ? 1 : 0;
    }
    return n;
  };
  const int inherited_before = inherited_in_part();
  ASSERT_EQ(Transform(kTurnAndShift, {own, inherited}, TRANSFORM_COPY), TRANSFORM_OK);
  EXPECT_EQ(inherited_in_part(), inherited_before + 1) << "no results array";

  // Results are not in input order: the weld symbol's copy comes last, and the note's copy, not
  // the weld's, is handed over.
  const tag_t weld = ANN_WELD_create_symbol(part_, origin);
  std::vector<tag_t> results;
  ASSERT_EQ(Transform(kTurnAndShift, {weld, inherited}, TRANSFORM_COPY, &results), TRANSFORM_OK);
  ASSERT_TRUE(ANN_WELD_is_weld(results[1]));
  EXPECT_TRUE(ANN_is_inherited_pmi(results[0]));
  EXPECT_FALSE(ANN_is_inherited_pmi(results[1]));

  // A move, or a copy that is refused, hands nothing over, whatever the caller's results hold.
  const tag_t condemned = Line({0, 0, 2}, {1, 0, 2});
  RM_condemn_entity(condemned);
  struct Case {
    const char* what;
    std::vector<tag_t> tags;
    int mode, status;
  } cases[] = {
      {"a move", {inherited}, TRANSFORM_MOVE_WITH_PARENTS, TRANSFORM_OK},
      {"a refused copy", {inherited, condemned}, TRANSFORM_COPY, TRANSFORM_NOT_TRANSFORMABLE},
  };
  for (const Case& c : cases) {
    std::vector<tag_t> given(c.tags.size(), own);
    int status = -1;
    transform_entities(kTurnAndShift, c.tags.data(), static_cast<int>(c.tags.size()), c.mode, 0, TRANSFORM_NO_TRACE,
                       given.data(), nullptr, &status);
    ASSERT_EQ(status, c.status) << c.what;
    EXPECT_EQ(given[0], own) << c.what;
    EXPECT_FALSE(ANN_is_inherited_pmi(own)) << c.what;
  }
}

// The explicit-matrix record: a similarity keeps its signed uniform scale; any other map takes
// the signed lengths of its rows as axis scales, with a uniform scale of 1.
TEST_F(TransformEntitiesTest, TheTransformRecordCarriesTheScalesOfTheMatrix) {
  struct Case {
    const char* what;
    std::array<double, 3> diagonal;
    double uniform;
    std::array<double, 3> axes;
  } cases[] = {
      {"twice as large", {2, 2, 2}, 2, {0, 0, 0}},
      {"twice as large, mirrored", {2, 2, -2}, -2, {0, 0, 0}},
      {"stretched by 1, 2, 3", {1, 2, 3}, 1, {1, 2, 3}},
      {"stretched and mirrored", {1, 2, -3}, 1, {-1, -2, -3}},
  };
  for (const Case& c : cases) {
    const tag_t line = Line({1, 1, 1}, {2, 2, 2});
    const double m[12] = {c.diagonal[0], 0, 0, 5, 0, c.diagonal[1], 0, 0, 0, 0, c.diagonal[2], 0};
    std::fill(std::begin(trnsf.d), std::end(trnsf.d), 0.0);
    ASSERT_EQ(Transform(m, {line}, TRANSFORM_MOVE), TRANSFORM_OK) << c.what;
    EXPECT_DOUBLE_EQ(trnsf.d[12], c.uniform) << c.what;
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(trnsf.d[16 + k], c.axes[k]) << c.what << " axis " << k;
    EXPECT_EQ(trnsf.w(149), 12) << "an explicit matrix";
    double s[3], e[3];
    e0309(&line, s, e);
    ExpectNear(e, {2 * c.diagonal[0] + 5, 2 * c.diagonal[1], 2 * c.diagonal[2]});
  }
}

TEST_F(TransformEntitiesTest, GoingOnWithoutAskingPassesTheMoveChecksAndRunsNoUpdate) {
  using Kora::ModlFeature::MoveObjectOptions;
  const tag_t sketched = Line({0, 0, 0}, {1, 0, 0});
  SKETCH_add_curve(SKETCH_create(part_, "SKETCH"), sketched, false);
  MoveObjectOptions* options = MoveObjectOptions::CreateInstance();
  ASSERT_EQ(MoveObjectOptions::CreateInstance(), options) << "one instance in the process";
  MoveObjectOptions::DeleteInstance();
  ASSERT_EQ(MoveObjectOptions::GetInstance(), options) << "still referenced once";

  options->SetOptions(MoveObjectOptions::GoOnWithoutAsking);
  const int updates = UPDATE_ask_n_updates();
  EXPECT_EQ(Transform(kTurnAndShift, {sketched}, TRANSFORM_MOVE), TRANSFORM_OK);
  EXPECT_EQ(UPDATE_ask_n_updates(), updates);
  EXPECT_EQ(options->GetTransformError(), 0) << "the pass went well";
  double s[3], e[3];
  e0309(&sketched, s, e);
  ExpectNear(e, Turned({1, 0, 0}));

  options->RemoveOptions(MoveObjectOptions::GoOnWithoutAsking);
  EXPECT_EQ(Transform(kTurnAndShift, {sketched}, TRANSFORM_MOVE), TRANSFORM_SKETCH);
  EXPECT_EQ(Transform(kTurnAndShift, {Line({0, 0, 0}, {1, 0, 0})}, TRANSFORM_MOVE), TRANSFORM_OK);
  EXPECT_EQ(UPDATE_ask_n_updates(), updates + 2) << "before and after the loop";
  MoveObjectOptions::DeleteInstance();
  EXPECT_EQ(MoveObjectOptions::GetInstance(), nullptr);
}

// An entity that the host's update runs during the transform: it raises the code it is given, or
// files the tag it is given in the transform's work file "DELFIL", noting the channel it found.
// What is filed there is logged for deletion after the loop, when `on_logged` runs for the probe.
class UpdateProbe : public Kora::RM_entity {
 public:
  UpdateProbe(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::RM_entity(class_id, argument) {}
  static inline int raise = 0;
  static inline tag_t to_file = NULL_TAG;
  static inline int unit_seen = 0, filed_count_seen = -1;
  static inline std::function<void()> on_logged;
  bool on_logged_to_delete() override {
    if (on_logged) on_logged();
    return true;
  }
  int update() override {
    if (raise != 0) ERROR_raise(__FILE__, __LINE__, raise, "The transform cannot go on");
    unit_seen = trncom.w(289);
    filed_count_seen = trncom.w(290);
    if (unit_seen != 0 && to_file != NULL_TAG) {
      const int one = 1;
      int status = 0;
      wf225(&unit_seen, &one, &to_file, &status);
    }
    return 0;
  }
  static void Reset() {
    raise = 0;
    to_file = NULL_TAG;
    unit_seen = 0;
    filed_count_seen = -1;
    on_logged = nullptr;
  }
};
Kora::OM::ClassIdentifier g_probe_class = 0;
constexpr int kProbeType = 97;
Kora::OM::ClassRegistration ProbeRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::TransformTestUpdateProbe";
  r.class_id = &g_probe_class;
  r.class_number = 1;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "TransformTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<UpdateProbe>;
  r.size = [] { return sizeof(UpdateProbe); };
  return r;
}
Kora::OM::ClassRegistrant g_probe_registrant(ProbeRegistration());

class TransformHostErrorsTest : public TransformEntitiesTest {
 protected:
  void SetUp() override {
    TransformEntitiesTest::SetUp();
    UpdateProbe::Reset();
  }
  void TearDown() override {
    UpdateProbe::Reset();
    TransformEntitiesTest::TearDown();
  }
  // An entity of the type and subtype given, of the probe's class.
  tag_t Probe(int type, int subtype) {
    RM_set_type_class_mapping(type, subtype, "Kora::TransformTestUpdateProbe");
    return RM_init_entity_with_subtype(OM_create_object(g_probe_class), part_, subtype);
  }
};

TEST_F(TransformHostErrorsTest, MappedHostErrorsBecomeStatusesAfterTheRollback) {
  const tag_t line = Line({0, 0, 0}, {1, 0, 0});
  const int codes[][2] = {{670024, 5}, {670008, 6},  {670009, 7}, {820037, 8},
                          {670022, 9}, {670023, 10}, {660002, TRANSFORM_OCCURRENCE}};
  const tag_t probe = Probe(kProbeType, 0);
  for (const auto& [code, status] : codes) {
    UpdateProbe::raise = code;
    UPDATE_log_entity_to_update(probe);
    const tag_t tags[] = {line};
    tag_t results[] = {77};
    tag_t group = 78;
    int got = -1;
    transform_entities(kTurnAndShift, tags, 1, TRANSFORM_COPY, 0, TRANSFORM_TRACE, results, &group, &got);
    EXPECT_EQ(got, status) << code;
    EXPECT_EQ(results[0], NULL_TAG) << code << ": no copy is handed back";
    EXPECT_EQ(group, NULL_TAG) << code << ": no trace group is handed back";
    UPDATE_clear_logs();
  }
}

// A failure after the loop, once the line was moved or copied and its trace lines drawn, takes the
// part back to the mark whatever it is: a mapped host error becomes its status, a failure that is
// no host error reaches the caller.
TEST_F(TransformHostErrorsTest, AFailureAfterTheLoopTakesThePartBackToTheMark) {
  const tag_t line = Line({1, 1, 0}, {2, 1, 0});
  const tag_t probe = Probe(kProbeType, 0);
  struct Case {
    const char* what;
    int mode;
    bool host_error;
  } cases[] = {
      {"a move, host error 670008", TRANSFORM_MOVE, true},
      {"a copy, host error 670008", TRANSFORM_COPY, true},
      {"a move, no host error", TRANSFORM_MOVE, false},
      {"a copy, no host error", TRANSFORM_COPY, false},
  };
  for (const Case& c : cases) {
    const int lines_before = CountOf(part_, CURVE_TYPE_LINE);
    bool changed = false;
    // The stretch opens "DELFIL"; the probe files itself there in the update before the loop.
    UpdateProbe::to_file = probe;
    UpdateProbe::on_logged = [&] {
      double s[3], e[3];
      e0309(&line, s, e);
      changed = c.mode == TRANSFORM_MOVE ? e[0] == 4.0 : CountOf(part_, CURVE_TYPE_LINE) > lines_before;
      if (c.host_error) ERROR_raise(__FILE__, __LINE__, 670008, "The transform cannot go on");
      throw std::runtime_error("The listener failed");
    };
    UPDATE_log_entity_to_update(probe);
    const tag_t tags[] = {line};
    tag_t results[] = {77};
    tag_t group = 78;
    int status = -1;
    bool passed_on = false;
    try {
      transform_entities(kStretchX, tags, 1, c.mode, 0, TRANSFORM_TRACE, results, &group, &status);
    } catch (const std::runtime_error&) {
      passed_on = true;
    }
    EXPECT_TRUE(changed) << c.what << ": the failure came after the change";
    EXPECT_EQ(passed_on, !c.host_error) << c.what;
    if (c.host_error) {
      EXPECT_EQ(status, 6) << c.what;
    }
    double s[3], e[3];
    e0309(&line, s, e);
    ExpectNear(e, {2, 1, 0});
    EXPECT_EQ(CountOf(part_, CURVE_TYPE_LINE), lines_before) << c.what << ": no copy or trace line is left";
    if (c.mode == TRANSFORM_COPY) {
      EXPECT_EQ(results[0], NULL_TAG) << c.what;
    }
    EXPECT_EQ(group, NULL_TAG) << c.what;
    EXPECT_EQ(UNDO_QK_ask_mark_count(), marks_) << c.what;
    UPDATE_clear_logs();
    UpdateProbe::Reset();
  }
}

// A later batch's failure undoes the copies and the trace group of the batches before it too: the
// caller gets none of their tags. Here a drafting entity of subtype 10, a batch of its own after the
// line's, fails as it is copied.
TEST_F(TransformHostErrorsTest, AFailureInALaterBatchLeavesNoTagsOfTheUndoneCopies) {
  const tag_t line = Line({0, 0, 0}, {1, 0, 0});
  const tag_t special = RM_init_entity_with_subtype(OM_create_object(RM_ask_class_of_type(ANNOT_ENTITY_TYPE, 10)),
                                                    part_, 10);
  ASSERT_TRUE(ANNOT_is_annotation(special));
  const double nowhere[3] = {std::nan(""), 0, 0};
  OM_set_reals(OM_ask_object_of_tag(special), Kora::LocatedEntity::valuesAttId, 0, 3, nowhere);
  const int lines_before = CountOf(part_, CURVE_TYPE_LINE);
  const tag_t tags[] = {special, line};
  tag_t results[] = {77, 77};
  tag_t group = 78;
  int status = -1;
  EXPECT_EQ(ErrorCodeOf([&] {
              transform_entities(kTurnAndShift, tags, 2, TRANSFORM_COPY, 0, TRANSFORM_TRACE, results, &group, &status);
            }),
            LOCATED_ERR_BAD_DATA);
  EXPECT_EQ(results[0], NULL_TAG);
  EXPECT_EQ(results[1], NULL_TAG);
  EXPECT_EQ(group, NULL_TAG);
  EXPECT_EQ(CountOf(part_, CURVE_TYPE_LINE), lines_before)
      << "the line's copy and its trace lines are undone";
}

// Drafting entities of subtype 10 and type 158 entities of subtype 2 are batches of their own: the
// ordinary objects are copied whatever becomes of them, and their copies follow the ordinary ones.
TEST_F(TransformHostErrorsTest, SpecialObjectsAreBatchesOfTheirOwn) {
  const tag_t line = Line({0, 0, 0}, {1, 0, 0});
  const tag_t drafting = RM_init_entity_with_subtype(OM_create_object(RM_ask_class_of_type(ANNOT_ENTITY_TYPE, 10)),
                                                     part_, 10);
  const double at[3] = {1, 2, 3};
  OM_set_reals(OM_ask_object_of_tag(drafting), Kora::LocatedEntity::valuesAttId, 0, 3, at);
  std::vector<tag_t> results;
  ASSERT_EQ(Transform(kTurnAndShift, {drafting, line}, TRANSFORM_COPY, &results), TRANSFORM_OK);
  ASSERT_TRUE(CURVE_is_curve(results[0]));
  ASSERT_TRUE(ANNOT_is_annotation(results[1]));
  EXPECT_EQ(RM_ask_entity_subtype(results[1]), 10);

  // No transform takes a type 158 entity: its own batch is refused, the line's copy is made.
  const tag_t other = Probe(158, 2);
  ASSERT_EQ(Transform(kTurnAndShift, {other, line}, TRANSFORM_COPY, &results), TRANSFORM_NOT_TRANSFORMABLE);
  EXPECT_TRUE(CURVE_is_curve(results[0]));
  EXPECT_EQ(results[1], NULL_TAG);
}

// A map that is no similarity replaces objects: the transform opens "DELFIL" for them before the
// host's update, and what is filed there is deleted with the update after the loop.
TEST_F(TransformHostErrorsTest, ObjectsFiledInDelfilDuringATransformAreDeleted) {
  const tag_t line = Line({1, 1, 0}, {2, 1, 0});
  const tag_t replaced = Line({0, 0, 5}, {1, 0, 5});
  const tag_t probe = Probe(kProbeType, 0);
  UpdateProbe::to_file = replaced;
  trncom.w(290) = 5;
  UPDATE_log_entity_to_update(probe);
  ASSERT_EQ(Transform(kStretchX, {line}, TRANSFORM_MOVE), TRANSFORM_OK);
  EXPECT_NE(UpdateProbe::unit_seen, 0) << "open during the update";
  EXPECT_EQ(UpdateProbe::filed_count_seen, 0);
  EXPECT_EQ(TAG_ask_pointer_of_tag(replaced), nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(line), nullptr);

  // A similarity opens no work file.
  UpdateProbe::Reset();
  UPDATE_log_entity_to_update(probe);
  ASSERT_EQ(Transform(kTurnAndShift, {line}, TRANSFORM_MOVE), TRANSFORM_OK);
  EXPECT_EQ(UpdateProbe::unit_seen, 0);
}

TEST_F(TransformEntitiesTest, HostErrorsDuringTheTransformAreRolledBack) {
  const tag_t line = Line({0, 0, 0}, {1, 0, 0});
  double s[3], e[3];

  // A code that is not mapped is passed on, stamped by the transform, after the part went back to
  // the mark: here the user's abort after the pass that had stretched the line.
  ABORT_request_abort();
  const tag_t tags[] = {line};
  int status = -1;
  try {
    transform_entities(kStretchX, tags, 1, TRANSFORM_MOVE, 0, TRANSFORM_NO_TRACE, nullptr, nullptr, &status);
    ADD_FAILURE() << "the abort went no further";
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), ABORT_ERR_ABORTED);
    ASSERT_FALSE(error.askSourcePlaces().empty());
    EXPECT_EQ(error.askSourcePlaces().back().file, "transform_uf");
    EXPECT_EQ(error.askSourcePlaces().back().line, 287);
  }
  e0309(&line, s, e);
  ExpectNear(e, {1, 0, 0});
}

}  // namespace
