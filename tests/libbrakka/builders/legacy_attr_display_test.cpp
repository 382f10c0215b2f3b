// Placing attribute displays: the display location of objects by entity type and the adding or
// refreshing of an object's display.
#include <es_surface_records.h>
#include <facet/facet_topols.h>
#include <kora/attr_display.h>
#include <kora/collections.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/display_prefs.h>
#include <kora/dss_view.h>
#include <kora/error.h>
#include <kora/legacy_faces.h>
#include <kora/located_entities.h>
#include <kora/part_files.h>
#include <kora/plane_entities.h>
#include <kora/reference_entities.h>
#include <kora/rm_records.h>
#include <kora/view.h>
#include <support/group_support.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "legacy_attr_support.h"
#include "support/solids_fixture.h"

namespace legacy_attr_test {
namespace {

// An entity of a class that maps to no entity type (type 0).
class DisplayTestUntyped : public Kora::RM_entity {
 public:
  DisplayTestUntyped(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::RM_entity(class_id, argument) {}
};
// The registration keeps the address of this variable, and the test reads the variable later to
// create its object. It therefore has to be a namespace-scope object that outlives the
// registrant's constructor.
Kora::OM::ClassIdentifier DisplayTestUntypedClassId = 0;
// Builds the registration record. The create and size functions must name the same C++ class,
// since one constructs the object and the other tells how many bytes it takes.
Kora::OM::ClassRegistration Untyped() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::DisplayTestUntyped";
  r.class_id = &DisplayTestUntypedClassId;
  r.class_number = 1;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "DisplayTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<DisplayTestUntyped>;
  r.size = [] { return sizeof(DisplayTestUntyped); };
  return r;
}
// Constructed during static initialisation, so the class is registered before a test body runs.
// Untyped() only takes the address of the class id above it, so it does not depend on
// initialisation order in other sources.
Kora::OM::ClassRegistrant g_untyped(Untyped());

using Point = std::array<double, 3>;

// Fixture for at024, which answers where an object's display belongs, and at020, which adds or
// refreshes the display. The at020 bookkeeping outlives a single test, so it is reset on both
// sides of one; the tests that compare AT020__ask_call_count() with an absolute number rely on
// that.
class LegacyAttrDisplay : public LegacyAttrFixture {
 protected:
  void SetUp() override {
    LegacyAttrFixture::SetUp();
    AT020__reset();
  }
  void TearDown() override {
    // Runs before the base class takes its setup down, the reverse of the order in SetUp.
    AT020__reset();
    LegacyAttrFixture::TearDown();
  }
  static Point Location(tag_t object) {
    // Starts at -1 in each coordinate because (0, 0, 0) is a real answer of at024 for objects
    // without a location. A call that wrote nothing would otherwise pass for that answer.
    Point p{-1, -1, -1};
    at024(&object, p.data());
    return p;
  }
  tag_t PointAt(Point p) const { return POINT_create(part_, p.data()); }
};

// Runs at024 over one object for each way of finding a location. The input points differ from one
// another on purpose: a dimension placed at its text instead of its origin gives (9, 8, 7) instead
// of (4, 5, 6), so a wrong choice shows in the numbers.
TEST_F(LegacyAttrDisplay, LocationsFollowTheGeometryOfEachType) {
  const double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double origin[3] = {4, 5, 6}, direction[3] = {0, 0, 1}, normal[3] = {0, 1, 0};
  const double start[3] = {0, 0, 0}, end[3] = {2, 4, 6}, text_at[3] = {9, 8, 7};
  const double start_on_axis[3] = {1, 2, 3};
  // Lowest corner first, then the highest, so the centre expected of the CAE rows is (1, 2, 4).
  const double box[6] = {0, 0, 0, 2, 4, 8};
  // Four corners of three coordinates. The first, (1, 1, 0), is where the arrow is expected; the
  // middle of x 1 to 3 and y 1 to 5 gives the centre (2, 3, 0). One outline thus tells the two
  // boundary rules apart.
  const double square[12] = {1, 1, 0, 3, 1, 0, 3, 5, 0, 1, 5, 0};
  // Four points of three coordinates; the last, (5, 6, 7), is the label position that the section
  // line row expects.
  const double section[12] = {0, 0, 0, 10, 0, 0, 0, 0, 1, 5, 6, 7};
  const tag_t other_view = VIEW_create(part_, "SIDE", false);
  CURVE_bcurve_s spline;
  spline.n_poles = 2;
  spline.order = 2;
  spline.knots = {0, 0, 1, 1};
  // A pole takes four numbers, the coordinates already multiplied by the weight and then the
  // weight. Here 2, 4, 6 over 2 gives (1, 2, 3); code that forgot to divide would answer (2, 4,
  // 6).
  spline.poles = {2, 4, 6, 2, 8, 8, 8, 1};  // the first pole (1, 2, 3) at weight 2
  spline.polynomial = 0;
  const tag_t collection = COLENT_create(part_);
  const double text_point[3] = {3, 3, 3};
  ATP_set_atp(collection, 0, text_point);
  // Legacy faces: one on a cylinder of radius 2 about z through (1, 2, 3), whose box puts its
  // middle at 2 along the axis and a quarter turn round; one on a surface with no evaluator.
  const tag_t none = NULL_TAG;
  const int zero = 0, sense = 1, cylinder_type = 16, ruled_type = 21;
  // The box holds the range along the axis, 0 to 4, then the angle, 0 to pi. Its middle is 2 along
  // and pi/2 round: z is 3 + 2 = 5, and the radius points along y, so y is 2 + 2 = 4 and x stays
  // 1. That is the (1, 4, 5) expected below.
  const double radius = 2.0, face_box[4] = {0, 4, 0, M_PI};
  tag_t cylinder = NULL_TAG, ruled = NULL_TAG, face = NULL_TAG, ruled_face = NULL_TAG;
  // The surface comes first because es7100 takes the address of its tag to build the face on it.
  es1600(&none, &none, &none, &zero, start_on_axis, &radius, &cylinder);
  es7100(&cylinder, &cylinder_type, face_box, &sense, &zero, &zero, &zero, &zero, &face);
  es2100(&none, &none, &zero, &ruled);
  es7100(&ruled, &ruled_type, face_box, &sense, &zero, &zero, &zero, &zero, &ruled_face);

  struct Case {
    const char* what;
    tag_t object;
    Point expected;
  };
  // The arc row reuses start as the centre: radius 2 over 0 to pi has its middle at pi/2, which is
  // (0, 2, 0). Rows that expect (0, 0, 0) cover objects for which no location can be worked out.
  const Case cases[] = {
      {"point (2)", PointAt({1, 2, 3}), {1, 2, 3}},
      {"line (3) at its middle", CURVE_create_line(part_, start, end), {1, 2, 3}},
      {"collection (4) at its text point in all views", collection, {3, 3, 3}},
      {"arc (5) at the middle of its range", CURVE_create_arc(part_, matrix, start, 2.0, 0.0, M_PI), {0, 2, 0}},
      {"spline (8) at its start", CURVE_create_spline(part_, spline), {1, 2, 3}},
      {"linear dimension (10/0) at its origin", DIM_create(part_, 0, origin, text_at), {4, 5, 6}},
      {"other dimension (10/3) at its text", DIM_create(part_, 3, origin, text_at), {9, 8, 7}},
      {"type without a location (91)", NewDisplayable(), {0, 0, 0}},
      {"boundary (14) of every view at its arrow", BNDRY_create(part_, NULL_TAG, 4, square), {1, 1, 0}},
      {"boundary (14) of another view at its centre", BNDRY_create(part_, other_view, 4, square), {2, 3, 0}},
      {"annotation at its own location", ANNOT_create_note(part_, text_at), {9, 8, 7}},
      {"centre line (29) at its middle", CENTRELINE_create(part_, start, end), {1, 2, 3}},
      {"CAE face (31/9) at its box centre", CAEGEOM_create(part_, CAEGEOM_FACE_SUBTYPE, box), {1, 2, 4}},
      {"CAE edge (31/10)", CAEGEOM_create(part_, CAEGEOM_EDGE_SUBTYPE, box), {1, 2, 4}},
      {"CAE body (31/12)", CAEGEOM_create(part_, CAEGEOM_BODY_SUBTYPE, box), {1, 2, 4}},
      {"mesh point (34)", CAEGEOM_create_meshpoint(part_, origin), {4, 5, 6}},
      {"coordinate system (45)", CSYS_create(part_, origin, matrix), {4, 5, 6}},
      {"plane (46)", REFPLANE_create(part_, origin, normal), {4, 5, 6}},
      {"datum axis (196)", DAXIS_create(part_, origin, direction), {4, 5, 6}},
      {"datum plane (197) at its first corner",
       DPLANE_create(part_, origin, matrix),
       {4 - DPLANE_DISPLAY_HALF_SIZE, 5 - DPLANE_DISPLAY_HALF_SIZE, 6}},
      {"section line (202) at its label", SXLINE_create(part_, section), {5, 6, 7}},
      {"routing stock (220)", ROUTE_create_object(part_, ROUTING_STOCK_TYPE, origin), {4, 5, 6}},
      {"routing port (221)", ROUTE_create_object(part_, ROUTING_PORT_TYPE, text_at), {9, 8, 7}},
      {"routing control point (225)", ROUTE_create_object(part_, ROUTING_CONTROL_POINT_TYPE, end), {2, 4, 6}},
      {"faceted body (139) without geometry of its own", FACET_create_body(NULL_TAG), {0, 0, 0}},
      {"legacy face (71) at the middle of its parameter box", face, {1, 4, 5}},
      {"legacy face (71) whose surface has no evaluator", ruled_face, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Point at = Location(c.object);
    // The tolerance absorbs rounding from the sine and cosine of pi/2 and from the division by the
    // spline weight. The message names the row and the coordinate, as the loop itself gives no
    // hint which object failed.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[k], c.expected[k], 1e-9) << c.what << " [" << k << "]";
  }
}

// A collection can hold several text points, kept by view number, with 0 standing for all views.
// With no work view the point under 0 answers; once the TOP view is the work view, the point under
// 1 does, though the collection itself has not changed.
TEST_F(LegacyAttrDisplay, TextPointsFollowTheWorkViewSequence) {
  const tag_t collection = COLENT_create(part_);
  EXPECT_EQ(Location(collection), (Point{0, 0, 0}));  // no text point yet
  const double all_views[3] = {1, 1, 1}, work_view[3] = {2, 2, 2};
  ATP_set_atp(collection, 0, all_views);
  ATP_set_atp(collection, 1, work_view);
  EXPECT_EQ(Location(collection), (Point{1, 1, 1}));
  DSS_VIEW_set_work_view(VIEW_create(part_, "TOP", false));
  EXPECT_EQ(Location(collection), (Point{2, 2, 2}));
  // The work view is shared state outside the part, so it is cleared for the tests that follow.
  DSS_VIEW_set_work_view(NULL_TAG);
}

// A group has no place of its own and takes that of a member, searched in the order in which
// members were added and down into nested groups. Sleeping and condemned members are passed over.
TEST_F(LegacyAttrDisplay, AGroupShowsAtItsFirstLiveMember) {
  const tag_t asleep = PointAt({1, 0, 0});
  const tag_t condemned = PointAt({2, 0, 0});
  const tag_t live = PointAt({3, 0, 0});
  const tag_t later = PointAt({4, 0, 0});
  RM_set_sleep_state(asleep, true);
  RM_condemn_entity(condemned);
  const tag_t dead_only = MakeGroup(part_, "dead");
  GROUP_add_member(dead_only, asleep);
  GROUP_add_member(dead_only, condemned);
  // With no live member left the group falls back to the origin.
  EXPECT_EQ(Location(dead_only), (Point{0, 0, 0}));

  const tag_t inner = MakeGroup(part_, "inner");
  GROUP_add_member(inner, live);
  const tag_t outer = MakeGroup(part_, "outer");
  // The dead group goes in first, so the search has to come back out of it empty-handed and go on.
  // Ending there would give (0, 0, 0), and looking only at direct points would give (4, 0, 0) from
  // the last member.
  GROUP_add_member(outer, dead_only);
  GROUP_add_member(outer, inner);
  GROUP_add_member(outer, later);
  EXPECT_EQ(Location(outer), (Point{3, 0, 0}));

  // A member that places itself keeps doing so inside a group.
  const double at[3] = {5, 6, 7};
  const tag_t noted = MakeGroup(part_, "noted");
  GROUP_add_member(noted, ANNOT_create_note(part_, at));
  EXPECT_EQ(Location(noted), (Point{5, 6, 7}));
}

TEST_F(LegacyAttrDisplay, ANonPositiveEntityTypeIsAnInternalError) {
  const tag_t untyped = RM_init_entity(OM_create_object(DisplayTestUntypedClassId), NULL_TAG);
  // Checks the premise of the test: only a type of 0 or less leads to the exception expected next.
  ASSERT_EQ(RM_ask_entity_type(untyped), 0);
  EXPECT_THROW(Location(untyped), Kora::Error::Exception);
}

TEST_F(LegacyAttrDisplay, ANewDisplayIsPlacedAndAnOldOneKeepsItsPlace) {
  const tag_t point = PointAt({1, 2, 3});
  at020(&point);
  // Starts as a non-null value so that the NULL_TAG expected below must have been written by the
  // query.
  tag_t view = 1;
  Point at{};
  ASSERT_TRUE(ES_ask_att_display(point, &view, at.data()));
  EXPECT_EQ(at, (Point{1, 2, 3}));
  EXPECT_EQ(view, NULL_TAG);  // no display is open

  const double moved[3] = {7, 7, 7};
  POINT_set_coordinates(point, moved);
  at020(&point);
  ASSERT_TRUE(ES_ask_att_display(point, &view, at.data()));
  // The point now lies at (7, 7, 7), but the second at020 call found a display already there and
  // left its position alone. The call is still counted, which makes two.
  EXPECT_EQ(at, (Point{1, 2, 3}));
  EXPECT_EQ(AT020__ask_call_count(), 2);
}

// The work view is recorded only when a display is open and the object lies in the root part. The
// rows switch off one condition at a time, and the view then stays NULL_TAG.
TEST_F(LegacyAttrDisplay, DisplaysOfTheRootPartGoToTheWorkViewOnceADisplayIsOpen) {
  const tag_t view = VIEW_create(part_, "TOP", false);
  DSS_VIEW_set_work_view(view);
  CONTEXT_set_root_part_quiet(part_);
  struct Case {
    const char* what;
    bool open;
    bool root_part;
    tag_t expected;
  };
  const Case cases[] = {
      {"root part, display open", true, true, view},
      {"root part, no display", false, true, NULL_TAG},
      {"another part, display open", true, false, NULL_TAG},
  };
  for (const Case& c : cases) {
    if (c.open) DISPLAY_open_root();
    const tag_t object = NewDisplayable(c.root_part ? part_ : NewPart("other", 1));
    at020(&object);
    tag_t shown = 1;
    ASSERT_TRUE(ES_ask_att_display(object, &shown, nullptr)) << c.what;
    EXPECT_EQ(shown, c.expected) << c.what;
    // Closes the display in every round, so an open one does not carry over into a row that
    // expects none.
    DISPLAY_close_root();
  }
  DSS_VIEW_set_work_view(NULL_TAG);
}

TEST_F(LegacyAttrDisplay, ObjectsThatAreNotDisplayableGetNoDisplay) {
  const tag_t plain = NewEntity();
  at020(&plain);
  EXPECT_FALSE(ES_ask_att_display(plain, nullptr, nullptr));
  // at020 turns the object away before it reaches its counter, so the count covers only calls for
  // displayable objects.
  EXPECT_EQ(AT020__ask_call_count(), 0);
}

// Solid entities show their display at the centre of their kernel box, in the part's units.
class LegacyAttrSolidDisplay : public solids_fixture::SolidsTest {};

TEST_F(LegacyAttrSolidDisplay, BodiesAndFacesShowAtTheCentreOfTheirKernelBox) {
  int kernel_body = 0;
  {
    // The kernel body has to be created while the part's partition is current. The braces end the
    // scope before MakeSolids builds the entities on that body.
    Kora::Part::KernelPartitionScope scope(part_);
    // 100 x 50 x 20 mm, centred on (30, 40) in x and y, standing on z = 0.
    QW_AXIS2_sf_s frame{{{0.03, 0.04, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    // The kernel works in metres and the part in millimetres: 0.1 becomes 100, and the frame
    // origin 0.03 becomes 30. The block rises from the frame, so z runs from 0 to 20 and the
    // centre lies at 10.
    ASSERT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &kernel_body), 0);
  }
  const solids_fixture::SolidEntities solids = MakeSolids(kernel_body, 1);
  // Does the same as Location of the other fixture, which this test cannot reach because its
  // fixture derives from SolidsTest.
  auto location = [](tag_t object) {
    Point p{-1, -1, -1};
    at024(&object, p.data());
    return p;
  };
  const Point centre{30, 40, 10};
  const Point at = location(solids.body);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[k], centre[k], 1e-6) << k;
  // Each face sits at the centre of its own box: together they span the block.
  Point low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
  for (unsigned int face : solids.faces) {
    const Point at = location(face);
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], at[k]);
      high[k] = std::max(high[k], at[k]);
    }
  }
  // A flat side's box has no thickness across the side, so its centre lies on the block's
  // boundary. The extremes over the faces are therefore the block's own: 30 - 50 and 30 + 50 in x,
  // 40 - 25 and 40 + 25 in y, 0 and 20 in z.
  const Point expected_low{-20, 15, 0}, expected_high{80, 65, 20};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(low[k], expected_low[k], 1e-6) << k;
    EXPECT_NEAR(high[k], expected_high[k], 1e-6) << k;
  }
}

}  // namespace
}  // namespace legacy_attr_test
