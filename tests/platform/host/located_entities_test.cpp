// The location queries of annotations, dimensions, boundaries, centre lines, CAE geometry, section
// lines and routing objects, the attribute text points, spline headers and datum plane corners.
#include <gtest/gtest.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/dss_view.h>
#include <kora/error.h>
#include <kora/features.h>
#include <kora/located_entities.h>
#include <kora/om.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/rm_entity_ops.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <kora/view.h>

#include <array>
#include <cmath>
#include <limits>

#include "support/records_fixture.h"

namespace {

using records_test::ErrorCodeOf;
using Point = std::array<double, 3>;

// Checks entities that carry a location, and the queries that read it back in plain arrays of
// doubles. A test creates entities in the fixture's part, passes their tags to the query for that
// kind and compares coordinates worked out by hand. A query given the wrong kind, or a creation
// given unusable data, must throw a code that ErrorCodeOf reads. Views, text points and feature
// dimensions also depend on shared state, so those tests set, change and clear it in a fixed
// order.
class LocatedEntitiesTest : public records_test::RecordsFixture {};

TEST_F(LocatedEntitiesTest, EachKindHasItsTypeAndAnswersOnlyItsOwnQuery) {
  const double p[3] = {1, 2, 3}, q[3] = {4, 5, 6};
  const double box[6] = {0, 0, 0, 1, 1, 1};
  const tag_t note = ANNOT_create_note(part_, p);
  const tag_t dim = DIM_create(part_, 2, p, q);
  const tag_t face = CAEGEOM_create(part_, CAEGEOM_FACE_SUBTYPE, box);
  const tag_t port = ROUTE_create_object(part_, ROUTING_PORT_TYPE, q);
  EXPECT_EQ(RM_ask_entity_type(note), ANNOT_ENTITY_TYPE);
  EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(OM_ask_object_of_tag(note)), ANNOT_annotationClassId));
  EXPECT_EQ(RM_ask_entity_type(dim), DIMENSION_ENTITY_TYPE);
  EXPECT_EQ(RM_ask_entity_subtype(dim), 2);
  EXPECT_EQ(RM_ask_entity_type(face), CAEGEOM_ENTITY_TYPE);
  EXPECT_EQ(RM_ask_entity_subtype(face), CAEGEOM_FACE_SUBTYPE);
  EXPECT_EQ(RM_ask_entity_type(port), ROUTING_PORT_TYPE);

  Point out{};
  double big[12];
  // The origin query of linear dimensions refuses other subtypes; a face is no edge or body.
  EXPECT_EQ(ErrorCodeOf([&] { es1018(&dim, out.data()); }), LOCATED_ERR_WRONG_KIND);
  EXPECT_EQ(ErrorCodeOf([&] { CAEGEOM_UTILITY_edge_ask_bounding_box(face, big); }), LOCATED_ERR_WRONG_KIND);
  EXPECT_EQ(ErrorCodeOf([&] { CAEGEOM_UTILITY_body_ask_bounding_box(face, big); }), LOCATED_ERR_WRONG_KIND);
  EXPECT_EQ(ErrorCodeOf([&] { sx_ftn_ask_sxline(note, big); }), LOCATED_ERR_WRONG_KIND);
  EXPECT_EQ(ErrorCodeOf([&] { es2901(&dim, out.data(), out.data()); }), LOCATED_ERR_WRONG_KIND);
  // A routing object answers for its own type only.
  EXPECT_EQ(ErrorCodeOf([&] { Kora::Part::AskRoutingModuleRoot()->AskLocation(port, ROUTING_STOCK_TYPE, out.data()); }),
            LOCATED_ERR_WRONG_KIND);
  // The caller names the type it expects. The same port that was refused as stock answers here
  // with the point q it was created at.
  Kora::Part::AskRoutingModuleRoot()->AskLocation(port, ROUTING_PORT_TYPE, out.data());
  EXPECT_EQ(out, (Point{4, 5, 6}));
}

TEST_F(LocatedEntitiesTest, BadDataAreRefused) {
  const double p[3] = {1, 2, 3};
  // One coordinate that is not a number is enough for a refusal, even though the other two are
  // valid.
  const double nan[3] = {std::numeric_limits<double>::quiet_NaN(), 0, 0};
  // A box is its three lowest coordinates followed by its three highest. Here the lowest x is 1
  // and the highest 0, so the box is inside out.
  const double swapped[6] = {1, 0, 0, 0, 1, 1};
  const double box[6] = {0, 0, 0, 1, 1, 1};
  const double points[12] = {};
  EXPECT_EQ(ErrorCodeOf([&] { ANNOT_create_note(part_, nan); }), LOCATED_ERR_BAD_DATA);
  EXPECT_EQ(ErrorCodeOf([&] { CAEGEOM_create(part_, 11, box); }), LOCATED_ERR_BAD_DATA);
  EXPECT_EQ(ErrorCodeOf([&] { CAEGEOM_create(part_, CAEGEOM_BODY_SUBTYPE, swapped); }), LOCATED_ERR_BAD_DATA);
  // The array holds 12 doubles, which is four points, but the count says five. The refusal has to
  // come from the count, before the points are read.
  EXPECT_EQ(ErrorCodeOf([&] { BNDRY_create(part_, NULL_TAG, 5, points); }), LOCATED_ERR_BAD_DATA);
  EXPECT_EQ(ErrorCodeOf([&] { ROUTE_create_object(part_, 222, p); }), LOCATED_ERR_BAD_DATA);
  EXPECT_EQ(ErrorCodeOf([&] { DIM_create(part_, -1, p, p); }), LOCATED_ERR_BAD_DATA);
}

TEST_F(LocatedEntitiesTest, BoundariesGiveTheirViewPointsAndArrow) {
  const tag_t side = VIEW_create(part_, "SIDE", false);
  const tag_t top = VIEW_create(part_, "TOP", false);
  // Three points fill nine of the twelve values; the rest stay zero and are not part of the
  // boundary.
  const double points[12] = {0, 0, 0, 4, 0, 0, 4, 2, 0};
  const tag_t boundary = BNDRY_create(part_, side, 3, points);
  tag_t view = NULL_TAG;
  int n = 0;
  es1402(&boundary, &view, &n);
  EXPECT_EQ(view, side);
  EXPECT_EQ(n, 3);
  double read[12] = {};
  es1412(&boundary, &n, read);
  // Values 6 and 7 are x and y of the third point, which shows that the points are packed as
  // triples.
  EXPECT_EQ(read[6], 4.0);
  EXPECT_EQ(read[7], 2.0);
  Point arrow{};
  // When the view asked about is the boundary's own view, there is no arrow and the result is
  // zero.
  dss_bndry_ftn_ask_arrow_data(side, view, n, read, arrow.data());
  EXPECT_EQ(arrow, (Point{0, 0, 0}));
  dss_bndry_ftn_ask_arrow_data(top, view, n, read, arrow.data());
  // In another view the arrow sits at the mean of the points: x is (0 + 4 + 4) / 3 = 8/3 and y is
  // (0 + 0 + 2) / 3 = 2/3.
  EXPECT_NEAR(arrow[0], 8.0 / 3.0, 1e-12);
  EXPECT_NEAR(arrow[1], 2.0 / 3.0, 1e-12);
  // With no points there is no mean to take, so the call writes zeros over the previous result
  // instead of dividing by 0.
  dss_bndry_ftn_ask_arrow_data(top, view, 0, read, arrow.data());
  EXPECT_EQ(arrow, (Point{0, 0, 0}));
}

TEST_F(LocatedEntitiesTest, TextPointsFallBackToAllViewsAndDieWithTheirObject) {
  EXPECT_EQ(DSS_VIEW_ask_work_vseq(), 0);
  const double p[3] = {1, 2, 3}, q[3] = {7, 8, 9};
  const tag_t object = POINT_create(part_, p);
  // Starts away from zero, so that the zeros expected for an object without text points must have
  // been written by the call.
  Point at{-1, -1, -1};
  ATP_ask_atp(object, 1, 0, at.data());
  EXPECT_EQ(at, (Point{0, 0, 0}));
  // View number 0 stands for all views: the point stored there answers for view 1 until view 1
  // gets its own, which then takes precedence.
  ATP_set_atp(object, 0, p);
  ATP_ask_atp(object, 1, 0, at.data());
  EXPECT_EQ(at, (Point{1, 2, 3}));
  ATP_set_atp(object, 1, q);
  ATP_ask_atp(object, 1, 0, at.data());
  EXPECT_EQ(at, (Point{7, 8, 9}));
  DSS_VIEW_set_work_view(VIEW_create(part_, "TOP", false));
  EXPECT_EQ(DSS_VIEW_ask_work_vseq(), 1);
  // The work view is put back to none before the test goes on.
  DSS_VIEW_set_work_view(NULL_TAG);

  RM_delete_entity(object);
  // The new point has no text points, and must not inherit the one stored for view 0 of the
  // deleted object.
  const tag_t later = POINT_create(part_, q);
  ATP_ask_atp(later, 0, 0, at.data());
  EXPECT_EQ(at, (Point{0, 0, 0}));
  EXPECT_NE(ErrorCodeOf([&] { ATP_set_atp(NULL_TAG, 0, p); }), 0);
}

TEST_F(LocatedEntitiesTest, SplineHeadersAndDatumPlaneCorners) {
  CURVE_bcurve_s data;
  data.n_poles = 3;
  data.order = 2;
  data.knots = {0, 0, 0.5, 2, 2};
  // Each pole is four values, the last being its weight and the first three already multiplied by
  // it. The first pole {3, 6, 9, 3} is therefore the point (1, 2, 3), as the header's last three
  // values show.
  data.poles = {3, 6, 9, 3, 1, 1, 1, 1, 2, 2, 2, 1};
  data.polynomial = 0;
  const tag_t spline = CURVE_create_spline(part_, data);
  double header[11];
  e0831(&spline, header);
  // The header begins with 3 poles and order 2; the 5 is the knot count, which equals poles plus
  // order.
  const double expected[11] = {3, 2, 0, 0, 0, 2, 5, 0, 1, 2, 3};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(header[k], expected[k]) << k;
  const double a[3] = {0, 0, 0}, b[3] = {1, 1, 1};
  const tag_t line = CURVE_create_line(part_, a, b);
  // A line is refused with CURVE_ERR_NOT_CURVE, although it is a curve entity: this query answers
  // for splines only.
  EXPECT_EQ(ErrorCodeOf([&] { e0831(&line, header); }), CURVE_ERR_NOT_CURVE);

  const double centre[3] = {10, 0, 0};
  const double frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};  // x along y, y along z, normal along x
  const tag_t plane = DPLANE_create(part_, centre, frame);
  double corners[12];
  DPLANE_ask_end_points(plane, corners);
  const double h = DPLANE_DISPLAY_HALF_SIZE;
  // The corners go round the square, starting at minus h along both plane axes. These axes are y
  // and z here, so x stays at 10 and the first corner is (10, -h, -h).
  const double want[12] = {10, -h, -h, 10, h, -h, 10, h, h, 10, -h, h};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(corners[k], want[k]) << k;
}

}  // namespace

namespace {

TEST_F(LocatedEntitiesTest, AFeatureDimensionMayGoOnlyWithItsFeature) {
  const double at[3] = {0, 0, 0};
  const tag_t feature = FREC_create_feature(part_, "EXTRUDE(1)");
  const tag_t dimension = DIM_create_feature_dimension(part_, feature, at, at);
  const tag_t plain = DIM_create(part_, 0, at, at);
  EXPECT_EQ(RM_ask_entity_type(dimension), DIMENSION_ENTITY_TYPE);
  EXPECT_EQ(RM_ask_entity_subtype(dimension), DIM_FEATURE_DIMENSION_SUBTYPE);
  EXPECT_TRUE(Kora::ModlFeature::IsFeatureDimension(dimension));
  EXPECT_FALSE(Kora::ModlFeature::IsFeatureDimension(plain));
  EXPECT_TRUE(Kora::ModlFeature::IsDimensionDeletable(plain));
  EXPECT_EQ(DIM_ask_feature_of_dimension(dimension), feature);
  EXPECT_FALSE(Kora::ModlFeature::IsDimensionDeletable(dimension)) << "its feature needs it";
  // Logging the feature for deletion is enough to release the dimension; the feature itself is
  // still there.
  UPDATE_log_object_to_delete(feature);
  EXPECT_TRUE(Kora::ModlFeature::IsDimensionDeletable(dimension)) << "its feature is going too";
  // The log is cleared so that the next positive answer can come only from the feature really
  // being gone.
  UPDATE_clear_logs();
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "Delete");
  OM_delete_object_of_tag(feature);
  // The dimension outlives its feature and reads a null tag, which makes it deletable; undo
  // restores the connection as well as the feature.
  EXPECT_EQ(DIM_ask_feature_of_dimension(dimension), NULL_TAG);
  EXPECT_TRUE(Kora::ModlFeature::IsDimensionDeletable(dimension));
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(DIM_ask_feature_of_dimension(dimension), feature);
  // A plain dimension raises an error instead of giving a null tag, so null means a feature
  // dimension whose feature is gone.
  EXPECT_EQ(ErrorCodeOf([&] { DIM_ask_feature_of_dimension(plain); }), LOCATED_ERR_WRONG_KIND);
}

}  // namespace
