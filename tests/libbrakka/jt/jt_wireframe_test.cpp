// Wireframe of a JT import: rational B-curves as lines or B-curves of the part in its unit and
// place, the element's display attributes, and point sets.
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/es_entity_display.h>
#include <kora/evc.h>
#include <kora/legacy_curves.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/pman.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <kora/rm_jt_ids.h>
#include <kora/rm_object_display.h>
#include <kora/rm_records.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <uico.h>

#include <cmath>

#include "jt_geometry_fixture.h"

namespace jt_geometry_test {
namespace {

using Kora::UString;

// Expected colours go through the host's own closest-colour lookup, so the tests compare colour
// indices and do not depend on which entries the palette holds.
int Closest(double r, double g, double b) {
  const double rgb[3] = {r, g, b};
  return UICO_ask_closest_color(0, rgb, 1);
}

// Tests on this fixture hand poles, points and records straight to importer_, with no JT file in
// between, and read the outcome from the importer's list of new wireframe, the part and the system
// log.
class JtWireframeTest : public JtGeometryTest {
 protected:
  // The layer builtin is set by one test only. Clearing it here, also after a test that failed
  // half way, keeps layer 41 out of the tests that follow.
  void TearDown() override {
    PMAN_clear_builtin("Gateway_JT_import_wireframe_layer");
    JtGeometryTest::TearDown();
  }
  // A cubic through four poles (metres, weights given), on the knots 0 0 0 0 1 1 1 1.
  tag_t Cubic(const std::vector<double>& poles, const double* transform = kIdentity,
              const JT2QV_wf_attrib_data_t* record = nullptr) {
    // A curve of degree 3 with 4 poles takes 4 + 3 + 1 = 8 knots; repeating each end value four
    // times makes the curve start at its first pole and end at its last.
    const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    // The importer's list keeps the curves of earlier calls, so its last member is the new curve
    // only if the count rose. Without the comparison, an import that made nothing would hand back
    // the curve before it instead of NULL_TAG.
    const int before = importer_->AskNewWireframe()->Count();
    importer_->ProcessWireframe(3, 4, poles.data(), knots, transform, record, "", 0);
    const std::vector<tag_t> made = importer_->AskNewWireframe()->Members();
    return static_cast<int>(made.size()) > before ? made.back() : NULL_TAG;
  }
  // Four doubles to a pole: x, y and z already multiplied by the weight, then the weight itself.
  static const std::vector<double> kArch;
};

// Poles of an arch, weights 1.
const std::vector<double> JtWireframeTest::kArch = {0, 0, 0, 1, 0.01, 0.02, 0, 1, 0.03, 0.02, 0, 1, 0.04, 0, 0, 1};

TEST_F(JtWireframeTest, BcurvePolesComeInThePartUnitAndPlace) {
  // The translation is in metres; the projective terms must not be scaled with it.
  const double shift[16] = {1, 0, 0, 0.1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The matrix is laid out by rows, so the x translation sits at index 3. The curve's own poles
  // are also four doubles each, which makes poles[4] and poles[5] the x and y of the second pole.
  const tag_t curve = Cubic(kArch, shift);
  ASSERT_NE(curve, NULL_TAG);
  EXPECT_EQ(RM_ask_entity_type(curve), CURVE_TYPE_BCURVE);
  const CURVE_bcurve_s& data = CURVE_ask_entity(curve).bcurve;
  EXPECT_EQ(data.order, 4);
  // All weights are 1, so the curve has to come out as polynomial; RationalPolesKeepTheirWeights
  // covers the opposite case.
  EXPECT_EQ(data.polynomial, 1);
  EXPECT_NEAR(data.poles[4], 110.0, 1e-9);  // 0.01 m + 0.1 m, in millimetres
  EXPECT_NEAR(data.poles[5], 20.0, 1e-9);
  EXPECT_TRUE(PART_is_entity_jt_derived(curve));

  const tag_t inch = PART_create("jt_wireframe_inch", PART_UNITS_INCH);
  // An importer is tied to its part by Initialize, so a second part needs a new one. Cubic works
  // through importer_ and therefore makes its next curve in the inch part, where 0.02 m becomes
  // about 0.787.
  importer_ = std::make_unique<Kora::Jt2qv::Importer>();
  importer_->Initialize(inch, UString("part.jt"), nullptr, false, false, false, 0);
  const tag_t in_inches = Cubic(kArch);
  ASSERT_NE(in_inches, NULL_TAG);
  EXPECT_NEAR(CURVE_ask_entity(in_inches).bcurve.poles[5], 0.02 * 39.37007874015748, 1e-12);
}

TEST_F(JtWireframeTest, CurvesForAnotherPartAreMadeThereAndLeftOutOfTheImportsWireframe) {
  // The other part is in inches while part_ is in millimetres, so the pole value checked below
  // also tells which part's unit was used: about 0.787 rather than 20.
  const tag_t other = PART_create("jt_wireframe_other", PART_UNITS_INCH);
  // The work part is set explicitly so that the check after the import can show that making a
  // curve elsewhere did not leave another work part behind.
  CONTEXT_set_work_part(part_);
  importer_->SetPreferredPartToCreateObjectsIn(other);
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  // Cubic would be no use here: it finds its curve through the list of new wireframe, which stays
  // empty for another part. The curve is looked up by cycling through that part's entities
  // instead.
  importer_->ProcessWireframe(3, 4, kArch.data(), knots, kIdentity, nullptr, "", 0);
  EXPECT_EQ(importer_->AskNewWireframe()->Count(), 0);
  EXPECT_EQ(CONTEXT_ask_work_part(), part_);
  const tag_t curve = RM_cycle_entities_by_type(other, CURVE_TYPE_BCURVE);
  ASSERT_NE(curve, NULL_TAG);
  EXPECT_TRUE(PART_is_entity_jt_derived(curve));
  // Made in the other part's unit.
  EXPECT_NEAR(CURVE_ask_entity(curve).bcurve.poles[5], 0.02 * 39.37007874015748, 1e-12);
  EXPECT_EQ(RM_cycle_entities_by_type(part_, CURVE_TYPE_BCURVE), NULL_TAG);
}

TEST_F(JtWireframeTest, RationalPolesKeepTheirWeights) {
  // The second pole is given as (0.02, 0.04, 0) with weight 2. The change to millimetres applies
  // to the three coordinates and not to the weight: 0.02 becomes 20 and 0.04 becomes 40, while the
  // 2 at index 7 stays 2.
  const std::vector<double> weighted = {0, 0, 0, 1, 0.02, 0.04, 0, 2, 0.03, 0.02, 0, 1, 0.04, 0, 0, 1};
  const tag_t curve = Cubic(weighted);
  ASSERT_NE(curve, NULL_TAG);
  const CURVE_bcurve_s& data = CURVE_ask_entity(curve).bcurve;
  EXPECT_EQ(data.polynomial, 0);
  // The Cartesian pole (0.01, 0.02) m in millimetres, stored weighted by 2.
  EXPECT_NEAR(data.poles[4], 20.0, 1e-9);
  EXPECT_NEAR(data.poles[5], 40.0, 1e-9);
  EXPECT_DOUBLE_EQ(data.poles[7], 2.0);
}

TEST_F(JtWireframeTest, CoincidentPolesMakeNothingAndStraightPolesALine) {
  // The third pole differs in its raw numbers, but 0.02 divided by its weight 2 is 0.01, the same
  // place as the others. Coincidence is thus judged on the divided coordinates, and the log counts
  // all 4 poles.
  const std::vector<double> coincident = {0.01, 0, 0, 1, 0.01, 0, 0, 1, 0.02, 0, 0, 2, 0.01, 0, 0, 1};
  EXPECT_EQ(Cubic(coincident), NULL_TAG);
  EXPECT_NE(SYSLOG_ask_contents().find("Ignoring degenerate BCURVE from JT data with 4 coincident poles"),
            std::string::npos);

  // Inner poles 0.0005 mm off the segment, strictly between its ends.
  const std::vector<double> straight = {0, 0, 0, 1, 0.01, 5e-7, 0, 1, 0.02, -5e-7, 0, 1, 0.03, 0, 0, 1};
  const tag_t line = Cubic(straight);
  ASSERT_NE(line, NULL_TAG);
  EXPECT_EQ(RM_ask_entity_type(line), CURVE_TYPE_LINE);
  // Six doubles take the start point and then the end point, so ends[3] is the x of the end: 0.03
  // m, or 30 mm.
  double ends[6];
  es0310(&line, ends);
  EXPECT_NEAR(ends[3], 30.0, 1e-9);
  // An inner pole beyond the last keeps the curve a B-curve.
  const std::vector<double> overshoot = {0, 0, 0, 1, 0.01, 0, 0, 1, 0.05, 0, 0, 1, 0.03, 0, 0, 1};
  // The poles lie on one line at 0, 10, 50 and 30 mm, yet a line from 0 to 30 would lose part of
  // the curve: at parameter 0.8 it reaches about 35.5 mm before it turns back.
  EXPECT_EQ(RM_ask_entity_type(Cubic(overshoot)), CURVE_TYPE_BCURVE);
}

TEST_F(JtWireframeTest, BcurvesThatAreArcsOrEllipsesBecomeThem) {
  // Rational quarters of an ellipse of radii a and b (metres), the middle pole weighted by cos 45.
  struct Case {
    double a, b;
    int type;
  };
  // Equal radii must give an arc and unequal ones a conic, from poles that are otherwise built
  // alike.
  const Case cases[] = {{0.01, 0.01, CURVE_TYPE_ARC}, {0.02, 0.01, CURVE_TYPE_CONIC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Both the importer and the update log start afresh for each case, because the checks below
    // expect exactly one new curve and exactly one object to delete.
    importer_ = std::make_unique<Kora::Jt2qv::Importer>();
    importer_->Initialize(part_, UString("part.jt"), nullptr, false, false, false, 0);
    UPDATE_clear_logs();
    const double w = std::sqrt(0.5);
    // The middle pole is the corner (a, b) multiplied by its weight w. At parameter 0.5 this gives
    // x = a(0.25 + 0.5w) / (0.5 + 0.5w), about 0.707a, which is the point at 45 degrees on a true
    // circle. With any other weight the curve would not be a circular or elliptical quarter.
    const std::vector<double> poles = {c.a, 0, 0, 1, c.a * w, c.b * w, 0, w, 0, c.b, 0, 1};
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    JT2QV_wf_attrib_data_t record;
    record.name = UString("QUARTER");
    importer_->ProcessWireframe(2, 3, poles.data(), knots, kIdentity, &record, "", 0);
    const std::vector<tag_t> made = importer_->AskNewWireframe()->Members();
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(RM_ask_entity_type(made[0]), c.type);
    const Kora::CurveEntity& curve = CURVE_ask_entity(made[0]);
    EXPECT_NEAR(curve.a, c.a * 1000.0, 1e-6);
    if (c.type == CURVE_TYPE_CONIC) {
      EXPECT_NEAR(curve.b, c.b * 1000.0, 1e-6);
    }
    // The parameters are angles in radians for both kinds of curve, so a quarter spans pi/2, about
    // 1.571.
    EXPECT_NEAR(curve.t1 - curve.t0, std::acos(-1.0) / 2, 1e-6);
    EXPECT_STREQ(OM_ask_object_name(made[0]), "QUARTER");
    EXPECT_TRUE(PART_is_entity_jt_derived(made[0]));
    // The B-curve it was made from goes at the next update.
    EXPECT_EQ(UPDATE_ask_objects_to_delete().size(), 1u);
  }
}

TEST_F(JtWireframeTest, CurvesArePlacedByTheHostsTransformOfObjectsAndAFailedPlacementIsLogged) {
  // A rational quarter circle of radius 0.01 m, which the import makes an arc.
  const double w = std::sqrt(0.5);
  const std::vector<double> quarter = {0.01, 0, 0, 1, 0.01 * w, 0.01 * w, 0, w, 0, 0.01, 0, 1};
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  // Imports the same quarter under the given transform and returns the arc. A new importer for
  // each call keeps the list at one member, so at(0) is the curve just made.
  const auto arc = [&](const double* transform) {
    importer_ = std::make_unique<Kora::Jt2qv::Importer>();
    importer_->Initialize(part_, UString("part.jt"), nullptr, false, false, false, 0);
    importer_->ProcessWireframe(2, 3, quarter.data(), knots, transform, nullptr, "", 0);
    const std::vector<tag_t> made = importer_->AskNewWireframe()->Members();
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(RM_ask_entity_type(made.at(0)), CURVE_TYPE_ARC);
    return made.at(0);
  };
  // Counted once, before both placements: neither the one that succeeds nor the one that is
  // refused may leave an undo mark in the user's list.
  const int marks = UNDO_QK_ask_mark_count();
  // A quarter turn about z and a shift of (0.1, 0, 0) m, as the module hands it (metres).
  const double turn[16] = {0, -1, 0, 0.1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  tag_t placed = arc(turn);
  double centre[3], matrix[9], radius = 0, t0 = 0, t1 = 0, start[3];
  // A turn and a shift leave the radius at 10 mm. The start angle read here is then passed to
  // e0500 to get the start point, since the angle alone would not show the shift.
  e0509(&placed, centre, &radius, matrix, &t0, &t1);
  EXPECT_NEAR(radius, 10.0, 1e-6);
  e0500(&placed, &t0, start);
  EXPECT_NEAR(start[0], 100.0, 1e-6);  // (10, 0, 0) mm turned to (0, 10, 0) and shifted
  EXPECT_NEAR(start[1], 10.0, 1e-6);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);

  // An arc cannot be stretched: the host refuses and the arc stays where it was made.
  SYSLOG_clear();
  // Doubles x only, which would turn the circle into an ellipse. Had it been applied, the start
  // point would be at 20 mm; the 10 checked below is its untransformed place.
  const double stretch[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  placed = arc(stretch);
  e0509(&placed, centre, &radius, matrix, &t0, &t1);
  e0500(&placed, &t0, start);
  EXPECT_NEAR(start[0], 10.0, 1e-6);
  // The message names the object by its tag, so the text can only be put together once the arc
  // exists. The log was cleared before this import, which keeps messages of the first placement
  // out of the search.
  const std::string expected = "JT2QV: Failed to transform object " + std::to_string(placed) + " with error 4";
  EXPECT_NE(SYSLOG_ask_contents().find(expected), std::string::npos) << SYSLOG_ask_contents();
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
}

TEST_F(JtWireframeTest, RecordGivesFontWidthBlankLayerNameColourAndElementId) {
  // Layer 41 is the fallback for records whose own layer is not used. In the cases below 0 and 257
  // both give way to it, while 5 is kept.
  PMAN_set_builtin("Gateway_JT_import_wireframe_layer", "41");
  // In current, -1 means that no current material is set for the case; any other value only
  // switches it on. The colour it gets is fixed as red in the loop, so expected_colour has to
  // match that.
  struct Case {
    int layer, colour;
    double rgb[3];
    int current;
    int expected_layer, expected_colour;
  };
  const Case cases[] = {
      {5, 7, {-1, -1, -1}, -1, 5, 7},
      {0, -1, {0, 0, 1}, -1, 41, Closest(0, 0, 1)},
      {257, -1, {-1.0, 0.5, 0.5}, Closest(1, 0, 0), 41, Closest(1, 0, 0)},  // no colour: the current one
  };
  // The colour is settled in steps: an index other than -1 is taken as it is (7), otherwise the
  // rgb triple is matched to the palette, and a triple with a negative channel gives way to the
  // current material. In the last case a single negative channel is enough, although the other two
  // are 0.5.
  for (const Case& c : cases) {
    const Kora::Jt2qv::ColorRGBA none;
    const double rgb[3] = {1, 0, 0};
    // The third of the four colours is the one curves and points take. The importer is shared by
    // all cases and nothing in the loop unsets the material, so the case that needs it stands
    // last.
    if (c.current != -1) importer_->SetCurrentMaterial(none, none, {rgb[0], rgb[1], rgb[2], 1}, none);
    JT2QV_wf_attrib_data_t record;
    record.layer = c.layer;
    record.colour = c.colour;
    for (int i = 0; i < 3; ++i) record.rgb[i] = c.rgb[i];
    record.line_style = 2;
    record.line_width = 6;
    record.visible = false;
    record.name = UString("EDGE_1");
    record.element_id = 77;
    const tag_t curve = Cubic(kArch, kIdentity, &record);
    ASSERT_NE(curve, NULL_TAG);
    SCOPED_TRACE(c.layer);
    EXPECT_EQ(ES_ask_entity_layer(curve), c.expected_layer);
    EXPECT_EQ(ES_ask_color_with_inheritance(curve), c.expected_colour);
    // The record's line style is not the host's font number: style 2 arrives as font 5. The width,
    // by contrast, passes through unchanged.
    EXPECT_EQ(ES_ask_line_font(curve), 5);
    EXPECT_EQ(ES_ask_line_width(curve), 6);
    EXPECT_TRUE(ES_is_blanked(curve));
    EXPECT_STREQ(OM_ask_object_name(curve), "EDGE_1");
    EXPECT_EQ(RM_ask_transient_jt_id(curve), 77u);
  }
}

TEST_F(JtWireframeTest, RecordReferenceSetsAreMadeWhenThePartLacksThem) {
  JT2QV_wf_attrib_data_t record;
  record.refsets.insert(UString("WIRES"));
  const tag_t curve = Cubic(kArch, kIdentity, &record);
  // The set is looked up only after the import, since nothing else in this test makes it.
  const tag_t wires = OCC_find_ref_set_by_name(part_, "WIRES");
  ASSERT_NE(wires, NULL_TAG);
  EXPECT_TRUE(OCC_ref_set_member(wires, curve));
}

// While a read has the host's default-model switch on, wireframe the file names reference sets for
// goes into those sets alone; wireframe named for none stays in the model set the switch gives it.
TEST_F(JtWireframeTest, WireframeForNamedSetsStaysOutOfTheModelSetOfARead) {
  // The set must exist and be recognised as the part's model set before any curve is made;
  // otherwise the membership checks below would say nothing about the switch.
  const tag_t model = OCC_create_ref_set(part_, "MODEL");
  ASSERT_EQ(REFSET_ask_model(part_), model);
  // Turning the switch on returns its former value, which the destructor puts back however the
  // test is left. The setting belongs to the host and not to the part, so it would otherwise reach
  // later tests.
  struct Switch {
    bool was = REFSET_enable_default_model_refset(true);
    ~Switch() { REFSET_enable_default_model_refset(was); }
  } on;
  struct Case {
    const char* refset;
    bool jt_refsets;  // whether the part has JT reference sets
    bool in_model;
  };
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  // A file that names no set is not enough to bring wireframe into the model set: once the part
  // has JT reference sets of its own, as in the last row, unnamed wireframe stays out too. The
  // "MODEL" row shows that naming the set still works as for any other.
  for (const Case& c : {Case{nullptr, false, true}, Case{"WIRES", false, false}, Case{"MODEL", false, true},
                        Case{nullptr, true, false}}) {
    SCOPED_TRACE(std::string(c.refset != nullptr ? c.refset : "none") + (c.jt_refsets ? ", JT sets" : ""));
    // Written for each row, zero included, so that no row depends on what the one before it left.
    Kora::Part::EstablishForeignData(part_)->SetJtFileContentsCache(c.jt_refsets ? PART_JT_CONTENTS_REFSETS : 0);
    JT2QV_wf_attrib_data_t record;
    if (c.refset != nullptr) record.refsets.insert(UString(c.refset));
    EXPECT_EQ(OCC_ref_set_member(model, Cubic(kArch, kIdentity, &record)), c.in_model);
    // Points follow the same rule as curves, so the row is repeated with one point. It is added
    // after the curve, which makes it the last member of the list.
    importer_->ProcessPoints({{0.001, 0, 0}}, {}, kIdentity, record.refsets, {}, {}, 0);
    const std::vector<tag_t> made = importer_->AskNewWireframe()->Members();
    EXPECT_EQ(OCC_ref_set_member(model, made.back()), c.in_model);
  }
}

TEST_F(JtWireframeTest, PointsTakeTheirOwnColoursOrTheCurrentOne) {
  const tag_t named = OCC_create_ref_set(part_, "PTS");
  const std::vector<Kora::Math::Point3> points = {{0.001, 0, 0}, {0.002, 0, 0}};
  // One colour is given for each point, in the same order. The last argument is the element id,
  // which each point made is expected to carry.
  importer_->ProcessPoints(points, {{1, 0, 0, 1}, {0, 0, 1, 1}}, kIdentity, {UString("PTS")}, {}, {}, 9);
  std::vector<tag_t> made = importer_->AskNewWireframe()->Members();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(ES_ask_color_with_inheritance(made[0]), Closest(1, 0, 0));
  EXPECT_EQ(ES_ask_color_with_inheritance(made[1]), Closest(0, 0, 1));
  double xyz[3];
  es0210(&made[1], xyz);
  EXPECT_NEAR(xyz[0], 2.0, 1e-12);
  EXPECT_TRUE(OCC_ref_set_member(named, made[0]));
  EXPECT_EQ(RM_ask_transient_jt_id(made[0]), 9u);
  EXPECT_TRUE(PART_is_entity_jt_derived(made[0]));

  const Kora::Jt2qv::ColorRGBA none;
  importer_->SetCurrentMaterial(none, none, {0, 1, 0, 1}, none);
  // An empty colour list makes the point fall back on the current material. The list of new
  // wireframe still holds the two points of the first call, so this one is the third, at index 2.
  importer_->ProcessPoints({{0, 0.001, 0}}, {}, kIdentity, {}, {}, {}, 0);
  made = importer_->AskNewWireframe()->Members();
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(ES_ask_color_with_inheritance(made[2]), Closest(0, 1, 0));
}

// A part with stable names that an earlier import of the same JT file left a named curve in.
class JtWireframeUpdateTest : public JtWireframeTest {
 protected:
  // The reference manager has to be made here: an import does not create one by itself, as
  // WithoutAReferenceManagerNoneIsMade shows, and without it no earlier curve could be remembered.
  void SetUp() override {
    JtWireframeTest::SetUp();
    Kora::Part::EstablishForeignData(part_)->SetOmnidexDataImported(true);
    Kora::Part::EstablishJtReferenceManager(part_);
  }
  // Names the curve and then enters it with the reference manager, so that a later import whose
  // record has the same name meets it. The assertion ends only this helper, so a test carries on
  // after a failure here.
  void Remember(tag_t curve, const char* name) {
    OM_set_object_name(curve, name);
    ASSERT_TRUE(PART_jt_update_jt_reference_entry(part_, curve, false));
  }
  // The next import of the file.
  void Reimport() {
    // A new importer starts with an empty list of new wireframe, and clearing the logs drops
    // deletions noted by the import before. Both counts checked afterwards then belong to the new
    // import alone.
    importer_ = std::make_unique<Kora::Jt2qv::Importer>();
    importer_->Initialize(part_, UString("part.jt"), nullptr, false, false, false, 0);
    UPDATE_clear_logs();
  }
  // Imports the curve of the row under the name, as a B-curve of four poles or as a polyline.
  void Import(bool polyline, const std::vector<double>& xyz, const char* name) {
    // The coordinates come as plain triples without weights. A polyline may have any number of
    // points, but the B-curve call is fixed at 4 poles and 8 knots, so there xyz must hold exactly
    // 12 values, which become 16 with a weight of 1 added to each pole.
    JT2QV_wf_attrib_data_t record;
    record.name = UString(name);
    if (polyline) {
      std::vector<Kora::Math::Point3> points;
      for (size_t i = 0; i + 2 < xyz.size(); i += 3) points.push_back({xyz[i], xyz[i + 1], xyz[i + 2]});
      importer_->ProcessPolyline(points, kIdentity, &record);
      return;
    }
    std::vector<double> poles;
    for (size_t i = 0; i + 2 < xyz.size(); i += 3) poles.insert(poles.end(), {xyz[i], xyz[i + 1], xyz[i + 2], 1.0});
    const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    importer_->ProcessWireframe(3, 4, poles.data(), knots, kIdentity, &record, "", 0);
  }
};

TEST_F(JtWireframeUpdateTest, EarlierCurveOfTheNameTakesOverTheNewOne) {
  const std::vector<double> straight = {0, 0, 0, 0.01, 0, 0, 0.02, 0, 0, 0.03, 0, 0};
  const std::vector<double> moved = {0, 0, 0, 0.01, 0, 0, 0.02, 0, 0, 0.031, 0, 0};
  const std::vector<double> arch = {0, 0, 0, 0.01, 0.02, 0, 0.03, 0.02, 0, 0.04, 0, 0};
  const std::vector<double> higher = {0, 0, 0, 0.01, 0.03, 0, 0.03, 0.02, 0, 0.04, 0, 0};
  // The text in what is also the curve's name, so it must differ from row to row; otherwise a row
  // would meet the curve remembered by an earlier one. The coordinates are held by reference and
  // rely on the vectors above outliving the table.
  struct Case {
    const char* what;
    bool polyline;
    const std::vector<double>& first;
    const std::vector<double>& second;
    double expected_end_x;  // millimetres, of the earlier curve's end (lines) or last pole
  };
  const Case cases[] = {
      {"same line", false, straight, straight, 30.0},
      {"moved line", false, straight, moved, 31.0},
      {"same B-curve", false, arch, arch, 40.0},
      {"changed B-curve", false, arch, higher, 40.0},
      {"same polyline", true, straight, straight, 30.0},
      {"moved polyline", true, straight, moved, 31.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reimport();
    Import(c.polyline, c.first, c.what);
    ASSERT_EQ(importer_->AskNewWireframe()->Count(), 1);
    const tag_t earlier = importer_->AskNewWireframe()->Members()[0];
    Remember(earlier, c.what);
    Reimport();
    Import(c.polyline, c.second, c.what);
    // The earlier curve keeps its tag and takes the new geometry, so whatever refers to it stays
    // valid. The curve just made is the one given up: it is missing from the new wireframe and is
    // the single object listed for deletion, even when the geometry did not change.
    EXPECT_EQ(importer_->AskNewWireframe()->Count(), 0);
    const std::vector<tag_t> dropped = UPDATE_ask_objects_to_delete();
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_NE(dropped[0], earlier);
    EXPECT_EQ(RM_ask_entity_type(dropped[0]), RM_ask_entity_type(earlier));
    const Kora::CurveEntity& kept = CURVE_ask_entity(earlier);
    if (kept.askEntityType() == CURVE_TYPE_LINE) {
      EXPECT_NEAR(kept.end[0], c.expected_end_x, 1e-9);
    } else {
      ASSERT_EQ(kept.bcurve.n_poles, 4);
      // The same y value sits at index 4 in the source triples and at index 5 in the poles, which
      // carry a weight each. For the changed B-curve it moves from 20 to 30 mm, while the last
      // pole's x at index 12 stays at 40.
      EXPECT_NEAR(kept.bcurve.poles[5], (c.second[4]) * 1000.0, 1e-9);
      EXPECT_NEAR(kept.bcurve.poles[12], c.expected_end_x, 1e-9);
    }
  }
}

TEST_F(JtWireframeUpdateTest, EarlierCurveOfAnotherKindLetsTheNewOneIn) {
  const double at[3] = {0, 0, 0}, along[3] = {1, 0, 0};
  // Shares the name with the imported curve but is unbounded, so it cannot take over a line with
  // two ends. Its stored end is the base point plus the direction, x = 1; a takeover would have
  // made that 30.
  const tag_t infinite = CURVE_create_infinite_line(part_, at, along);
  Remember(infinite, "AXIS");
  Import(false, {0, 0, 0, 0.01, 0, 0, 0.02, 0, 0, 0.03, 0, 0}, "AXIS");
  ASSERT_EQ(importer_->AskNewWireframe()->Count(), 1);
  EXPECT_TRUE(UPDATE_ask_objects_to_delete().empty());
  EXPECT_NEAR(CURVE_ask_entity(infinite).end[0], 1.0, 1e-12);
}

TEST_F(JtWireframeUpdateTest, ReferenceManagerReceivesTheCurveOfAWireframeReference) {
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  importer_->ProcessWireframe(3, 4, kArch.data(), knots, kIdentity, nullptr, "EDGE_REF", 7);
  ASSERT_EQ(importer_->AskNewWireframe()->Count(), 1);
  // The key is put together from the reference text and the number passed as the last argument,
  // here EDGE_REF and 7. The lookup also takes the entity type, so it has to ask for a B-curve.
  const Kora::OM::TaggedObject* found =
      Kora::Part::AskJtReferenceManager(part_)->LookupQvObjectFromJtRef("JT WIRE:EDGE_REF:7", CURVE_TYPE_BCURVE);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->askTag(), importer_->AskNewWireframe()->Members()[0]);
}

TEST_F(JtWireframeTest, WithoutAReferenceManagerNoneIsMade) {
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  // The same call as in the test above, on a part without a manager: the curve is still made, and
  // the reference is simply not recorded.
  importer_->ProcessWireframe(3, 4, kArch.data(), knots, kIdentity, nullptr, "EDGE_REF", 7);
  EXPECT_EQ(importer_->AskNewWireframe()->Count(), 1);
  EXPECT_EQ(Kora::Part::AskJtReferenceManager(part_), nullptr);
}

TEST_F(JtWireframeTest, FailedBcurveCreationLeavesNoCurveAndNoMark) {
  const int marks = UNDO_QK_ask_mark_count();
  // The knots drop from 1 to 0.5 near the end. A B-curve needs knots that never decrease, so
  // creation has to fail although the poles are good.
  const double falling[8] = {0, 0, 0, 0, 1, 1, 0.5, 1};
  // The failure is answered with 0 and a line in the log rather than an exception. The checks that
  // follow make sure that no half-made curve stays in the part and that no undo mark is left over.
  EXPECT_EQ(importer_->ProcessWireframe(3, 4, kArch.data(), falling, kIdentity, nullptr, "", 0), 0);
  EXPECT_EQ(importer_->AskNewWireframe()->Count(), 0);
  EXPECT_EQ(RM_cycle_entities_by_type(part_, CURVE_TYPE_BCURVE), NULL_TAG);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  EXPECT_NE(SYSLOG_ask_contents().find("JT_interop: Failed to create BCURVE from JT data for unknown reason\n"),
            std::string::npos);
}

}  // namespace
}  // namespace jt_geometry_test
