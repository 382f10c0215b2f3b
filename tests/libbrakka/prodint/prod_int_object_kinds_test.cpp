// The kind of a host object as product interfaces classify it, over one object of every kind the
// host has, and the features whose kind depends on what they contain.
#include <gtest/gtest.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/feature_duals.h>
#include <kora/feature_groups.h>
#include <kora/features.h>
#include <kora/located_entities.h>
#include <kora/reference_entities.h>
#include <measure_csys.h>
#include <prod_int_objects.h>
#include <prod_int_usage.h>
#include <support/group_support.h>
#include <support/solids_fixture.h>

#include <string>

namespace {

// Pins down the number by which product interfaces classify a host object, with 0 for one that
// cannot be published. Plain objects are classified by type and subtype, features by what they
// contain and groups by the features inside them, at any depth shown here. The same objects are
// then given interfaces, to compare the kind found beforehand with the kind the interface reports.
// The numbers are written out in the tables, so renumbering the kinds fails here. A last test
// covers the reading of a coordinate system.
class ProdIntObjectKindsTest : public solids_fixture::SolidsTest {};

const double kOrigin[3] = {0, 0, 0};
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

TEST_F(ProdIntObjectKindsTest, EachHostObjectHasTheKindOfItsTypeAndSubtype) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 1);
  const double end[3] = {1, 0, 0};
  const double axis[3] = {0, 0, 1};
  // A straight line from (0,0,0) to (1,1,0) as a curve of order 2. Each pole takes four numbers,
  // the last being its weight, and two poles of order 2 need 2 + 2 = 4 knots.
  CURVE_bcurve_s spline;
  spline.n_poles = 2;
  spline.order = 2;
  spline.knots = {0, 0, 1, 1};
  spline.poles = {0, 0, 0, 1, 1, 1, 0, 1};
  struct Case {
    const char* what;
    tag_t object;
    int kind;
  };
  // The B-curve and the spline are built from the same data, yet only the first has a kind: the
  // type of the host object decides, not its geometry.
  const Case cases[] = {
      {"nothing", NULL_TAG, 0},
      {"expression", EXP_create_number_expression(part_, "p1 = 4", {}), 1},
      {"routing port", ROUTE_create_object(part_, ROUTING_PORT_TYPE, kOrigin), 2},
      {"routing stock", ROUTE_create_object(part_, ROUTING_STOCK_TYPE, kOrigin), 2},
      {"face", block.faces.at(0), 3},
      {"edge", block.edges.at(0), 4},
      {"line", CURVE_create_line(part_, kOrigin, end), 5},
      {"arc", CURVE_create_arc(part_, kIdentity, kOrigin, 2.0, 0.0, 90.0), 5},
      {"ellipse", CURVE_create_conic(part_, CURVE_CONIC_ELLIPSE, kIdentity, kOrigin, 2.0, 1.0, 0.0, 1.0), 5},
      {"B-curve", CURVE_create_bcurve(part_, spline), 5},
      {"spline, not among the curve types", CURVE_create_spline(part_, spline), 0},
      {"sketch", SKETCH_create_sketch(part_, "SKETCH_000"), 7},
      {"point", POINT_create(part_, kOrigin), 8},
      {"coordinate system", CSYS_create(part_, kOrigin, kIdentity), 9},
      {"datum plane", DPLANE_create(part_, kOrigin, kIdentity), 10},
      {"datum axis", DAXIS_create(part_, kOrigin, axis), 11},
      {"body", block.body, 12},
      {"group", MakeGroup(part_, "G1"), 14},
      {"plane, not publishable", REFPLANE_create(part_, kOrigin, axis), 0},
      {"part object", part_, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PROD_INT_GetProdIntTypeOfQvTag(c.object), c.kind) << c.what;
}

TEST_F(ProdIntObjectKindsTest, AFeatureIsKindedByWhatItContains) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 1);
  const double end[3] = {1, 0, 0};
  const tag_t curve = CURVE_create_line(part_, kOrigin, end);
  const tag_t point = POINT_create(part_, kOrigin);
  const tag_t body_feature = FREC_create_feature(part_, "BLOCK", {block.body});
  const tag_t curve_feature = FREC_create_feature(part_, "LINE", {curve});
  // The face beside the point does not hinder the kind. This feature holds a point but is not a
  // point feature, so it gets 6, where the feature named "POINT" gets 8.
  const tag_t points_feature = FREC_create_feature(part_, "POINT_SET", {block.faces.at(1), point});
  const tag_t point_feature = FREC_create_feature(part_, "POINT", {POINT_create(part_, end)});
  const tag_t empty_feature = FREC_create_feature(part_, "EMPTY");
  const tag_t face_only = FREC_create_feature(part_, "FACE_ONLY", {block.faces.at(0)});
  // Groups answer for their members, nested groups included.
  const tag_t inner = FSET_create_feature_group(part_, "INNER", {body_feature});
  // The member holding nothing comes first, so the search has to pass over it and then go down
  // into the inner group to find the body feature.
  const tag_t outer = FSET_create_feature_group(part_, "OUTER", {FREC_create_feature(part_, "EMPTY2"), inner});
  // A group asks only for body features. The curve feature has kind 6 by itself, but a group
  // around it has kind 0.
  const tag_t no_body_group = FSET_create_feature_group(part_, "CURVES", {curve_feature});
  struct Case {
    const char* what;
    tag_t feature;
    int kind;
  };
  const Case cases[] = {
      {"makes a body", body_feature, 13},
      {"curves only", curve_feature, 6},
      {"points, not as its result", points_feature, 6},
      {"a point feature", point_feature, 8},
      {"neither curves nor points nor a body", empty_feature, 0},
      {"a face is no body", face_only, 0},
      {"a group of a group holding a body feature", outer, 13},
      {"a group without a body feature", no_body_group, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PROD_INT_GetProdIntTypeOfQvTag(c.feature), c.kind) << c.what;
}

// What a published object is kinded as and the kind an object would be published as differ only
// where a feature holds nothing to stand for, or the object cannot be published at all.
TEST_F(ProdIntObjectKindsTest, APublishedObjectIsKindedAsItWouldBePublished) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 1);
  const double end[3] = {1, 0, 0};
  const tag_t body_feature = FREC_create_feature(part_, "BLOCK", {block.body});
  struct Case {
    const char* what;
    tag_t object;
    int publishable;  // PROD_INT_GetProdIntTypeOfQvTag
    int published;    // the interface's kind
  };
  const Case cases[] = {
      {"face", block.faces.at(0), 3, 3},
      {"point", POINT_create(part_, kOrigin), 8, 8},
      {"expression", EXP_create_number_expression(part_, "p2 = 1", {}), 1, 1},
      {"body feature in a group", FSET_create_feature_group(part_, "G", {body_feature}), 13, 13},
      {"point feature", FREC_create_feature(part_, "POINT", {POINT_create(part_, end)}), 8, 8},
      {"curve feature", FREC_create_feature(part_, "LINE", {CURVE_create_line(part_, kOrigin, end)}), 6, 6},
      {"feature holding nothing", FREC_create_feature(part_, "EMPTY"), 0, 6},
  };
  // An interface object is made even where the kind beforehand is 0. The feature holding nothing
  // then reports 6, the same kind as a feature of curves.
  for (const Case& c : cases) {
    EXPECT_EQ(PROD_INT_GetProdIntTypeOfQvTag(c.object), c.publishable) << c.what;
    Kora::ProdInt::InterfaceObject* object = PROD_INT_create_interface_object(c.object);
    ASSERT_NE(object, nullptr) << c.what;
    EXPECT_EQ(object->GetQvObjectType(), c.published) << c.what;
  }
}

TEST_F(ProdIntObjectKindsTest, ACoordinateSystemIsReadAsItsRowsAndOrigin) {
  const double origin[3] = {10, -2, 3.5};
  // A quarter turn about z: the first row is the y direction and the second is minus x. Such a
  // frame is not symmetric, so returning columns in place of rows would be noticed.
  const double frame[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const tag_t csys = CSYS_create(part_, origin, frame);
  double matrix[9] = {};
  double at[3] = {};
  // The tag is passed by address, and the nine matrix values and three origin values are written
  // into arrays that the caller provides.
  v6062(&csys, matrix, at);
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(matrix[i], frame[i]) << i;
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(at[i], origin[i]) << i;
  const tag_t point = POINT_create(part_, origin);
  // A tag of another kind of object is answered with an exception, not with an unchanged or empty
  // frame.
  EXPECT_THROW(v6062(&point, matrix, at), Kora::Error::Exception);
}

}  // namespace
