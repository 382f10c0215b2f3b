// Face intersections and projections of prototypes and of their occurrences: faces with faces
// (and with themselves, apart, or under a caller's box), lines and unbounded lines against faces,
// nearest points and edges, the pierce points of a cylinder's axis, and edges (solid, interface or
// plain curves) against faces (solid or interface) and plane entities; no kernel copy is left behind.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_geom_check.h>
#include <gemkor/qw_intersect.h>
#include <gemkor/qw_session.h>
#include <kora/error.h>
#include <kora/geometry_if.h>
#include <kora/plane_entities.h>
#include <kora/sm.h>
#include <qx_face_intersections.h>
#include <qx_occurrences.h>
#include <qx_queries.h>

#include <algorithm>
#include <array>
#include <vector>

#include "support/occurrence_pair.h"

namespace {

// The query answers compared with this are in the part's millimetres. Values that go straight to
// or come straight from the kernel are in metres, which is why some checks below multiply by 1000.
constexpr double kTol = 1e-7;

// Copies a kernel real list out, so the caller can delete the list and still compare its values.
// The length is asked first to size the vector. Reading starts at item 1, and an empty list skips
// the read.
std::vector<double> Reals(int list) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  std::vector<double> v(static_cast<size_t>(n));
  const int first = 1;
  if (n > 0) KI_gtrlli(&list, &first, &n, v.data(), &ifail);
  return v;
}

// A zero tag is skipped because the queries give 0 for a list when they found nothing. A whole
// answer can therefore be passed here without testing its parts.
void Delete(std::initializer_list<int> lists) {
  for (int list : lists) {
    if (list == 0) continue;
    int ifail = 0;
    KI_delent(&list, &ifail);
  }
}

// Deletes the curves of a curve-list answer, then the lists.
void DeleteAnswer(int positions, int curves, int intervals, int kinds) {
  if (curves != 0) {
    // The curve tags are in the list, so they must be read out and the curves deleted before the
    // list goes. Deleting the list first would lose the only record of them here.
    int n = 0, ifail = 0;
    KI_colist(&curves, &n, &ifail);
    std::vector<int> tags(static_cast<size_t>(n));
    const int first = 1;
    if (n > 0) KI_gttgli(&curves, &first, &n, tags.data(), &ifail);
    for (int t : tags) {
      // An entry of the list may be 0, which names no curve.
      if (t != 0) QW_ENTITY_delete(1, &t);
    }
  }
  Delete({positions, curves, intervals, kinds});
}

// Sums the bodies over the session's partitions, so a temporary sheet left in any of them raises
// the number. The absolute value means nothing by itself: a test takes it before its queries and
// expects the same value afterwards.
int LiveBodies() {
  int n = 0;
  int* parts = nullptr;
  QW_SESSION_ask_partitions(&n, &parts);
  int bodies = 0;
  for (int i = 0; i < n; ++i) {
    int nb = 0;
    int* b = nullptr;
    QW_PARTITION_ask_bodies(parts[i], &nb, &b);
    bodies += nb;
    QW_MEMORY_free(b);
  }
  QW_MEMORY_free(parts);
  return bodies;
}

using FaceIntersectionsTest = OccurrencePairFixture;

TEST_F(FaceIntersectionsTest, AdjacentFacesMeetAlongTheirEdgeInTheOccurrencesFrame) {
  const tag_t top = BlockFace(2, +1), side = BlockFace(0, +1);
  const int bodies = LiveBodies();
  struct Case {
    tag_t a, b;
  };
  // Filled by the first round, which asks about the prototype faces, and read by the second, which
  // asks about their occurrences. The order of the two cases therefore matters.
  std::vector<double> proto_start;
  for (const Case c : {Case{top, side}, Case{Occ(top), Occ(side)}}) {
    int count = 0, positions = 0, curves = 0, intervals = 0, kinds = 0;
    QX_int_face_and_face(c.a, c.b, 0, nullptr, nullptr, &count, &positions, &curves, &intervals, &kinds);
    ASSERT_EQ(count, 1);
    const std::vector<double> p = Reals(positions);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[0] * (c.a == top ? 1 : 0) + (c.a == top ? 0 : 0), c.a == top ? 10.0 : 0.0, kTol);
    if (c.a == top) {
      proto_start = p;
      EXPECT_NEAR(p[2], 5.0, kTol);
    } else {
      double placed[3];
      // The expected place is the prototype's start point sent through the placement. y and z are
      // the same all along the placed edge, so these two checks hold wherever on it the answer
      // starts.
      Place(proto_start.data(), placed);
      EXPECT_NEAR(p[1], placed[1], kTol);  // the edge x = 10 of the prototype lies at y' = 10
      EXPECT_NEAR(p[2], 5.0, kTol);
    }
    DeleteAnswer(positions, curves, intervals, kinds);
  }
  EXPECT_EQ(LiveBodies(), bodies);
}

TEST_F(FaceIntersectionsTest, NothingIsComputedForOneFaceOrFacesApart) {
  const tag_t top = BlockFace(2, +1);
  // The outputs start at 9, so a zero after the first call shows that the query wrote it and did
  // not merely leave the variable alone.
  int count = 9, positions = 9, curves = 9, intervals = 9, kinds = 9;
  QX_int_face_and_face(top, top, 0, nullptr, nullptr, &count, &positions, &curves, &intervals, &kinds);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(positions, 0);
  QX_int_face_and_face(top, CylinderSide(), 0, nullptr, nullptr, &count, &positions, &curves, &intervals, &kinds);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(kinds, 0);
}

TEST_F(FaceIntersectionsTest, ACallersBoxOptionIsUsedAsGiven) {
  const tag_t top = BlockFace(2, +1), side = BlockFace(0, +1);
  // A box (kernel units) away from the shared edge.
  int box = 0, ifail = 0;
  const int real_list = QW_CLASS_real_list;
  KI_crlist(&real_list, &box, &ifail);
  // Lowest corner, then highest, in metres: x from -10 to -5 mm and z from -1 to 1 mm. The shared
  // edge lies at x = 10 and z = 5 mm, so it is well outside and the two faces give no intersection
  // within this box.
  const double far[6] = {-0.01, -0.005, -0.001, -0.005, 0.005, 0.001};
  const int at = 0, six = 6;
  KI_ptrlli(&box, &at, &six, far, &ifail);
  const int token = KI_INT_box_c;
  int count = 0, positions = 0, curves = 0, intervals = 0, kinds = 0;
  // Tokens and data are parallel arrays. The data entry for the box token is the tag of the real
  // list, not the six numbers themselves.
  QX_int_face_and_face(top, side, 1, &token, &box, &count, &positions, &curves, &intervals, &kinds);
  EXPECT_EQ(count, 0);
  DeleteAnswer(positions, curves, intervals, kinds);
  // Nine options of another kind fit; ten do not.
  std::vector<int> tokens(10, 16102), data(10, box);
  // The ten data entries repeat the tag of one box list, so after the exception there is a single
  // list to delete.
  EXPECT_THROW(
      QX_int_face_and_face(top, side, 10, tokens.data(), data.data(), &count, &positions, &curves, &intervals, &kinds),
      Kora::Error::Exception);
  Delete({box});
}

TEST_F(FaceIntersectionsTest, ALineAgainstAFacesSurfaceComesBackPlacedWithFoldedParameters) {
  const tag_t side = CylinderSide();
  // Through the cylinder's axis along y, at half height: meets the side twice.
  const double p[3] = {40, -20, 4}, d[3] = {0, 1, 0};
  int positions = 0, params = 0, further = 0, kinds = 0, count = 0;
  QX_int_face_srf_and_line(side, p, d, &positions, &params, &further, &kinds, &count);
  ASSERT_EQ(count, 2);
  std::vector<double> proto = Reals(positions);
  const std::vector<double> uv = Reals(params);
  double u_range[2], v_range[2], up = 0, vp = 0;
  int us = 0, vs = 0;
  QX_face_ask_surf_parm(side, u_range, v_range, &us, &vs, &up, &vp);
  // The parameters come as u, v pairs, hence the step of 2. Each u must lie within one period
  // counted from the start of the face's own u range, with 1e-9 allowed for rounding.
  for (size_t i = 0; i < uv.size(); i += 2) {
    EXPECT_GE(uv[i], u_range[0] - 1e-9);
    EXPECT_LE(uv[i], u_range[0] + up + 1e-9);
  }
  Delete({positions, params, further, kinds});

  double q[3], e[3];
  // For the occurrence the line has to be given where the occurrence stands: the point goes
  // through Place and the direction through Turn. The hits must then equal the prototype's hits
  // after Place, in the same order.
  Place(p, q);
  Turn(d, e);
  QX_int_face_srf_and_line(Occ(side), q, e, &positions, &params, &further, &kinds, &count);
  ASSERT_EQ(count, 2);
  const std::vector<double> seen = Reals(positions);
  for (int i = 0; i < 2; ++i) {
    double placed[3];
    Place(&proto[3 * i], placed);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(seen[3 * i + k], placed[k], kTol);
  }
  Delete({positions, params, further, kinds});
}

TEST_F(FaceIntersectionsTest, AnUnboundedLineMeetsThePlaneOfAFace) {
  const tag_t top = BlockFace(2, +1);
  // The direction has length 2, so it need not be a unit vector. From z = -50 the line reaches the
  // plane z = 5 at (3, 4, 5), 27.5 steps along.
  const double p[3] = {3, 4, -50}, d[3] = {0, 0, 2};
  for (bool use_box : {false, true}) {
    int count = 0;
    double* points = nullptr;
    QX_intersect_face_and_unbounded_line(top, use_box, p, d, &count, &points);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(points[0], 3.0, kTol);
    EXPECT_NEAR(points[2], 5.0, kTol);
    SM_free(points);
  }
  // Outside the face's box the answer goes when the box is asked for.
  const double off[3] = {300, 4, -50};
  int count = 0;
  double* points = nullptr;
  QX_intersect_face_and_unbounded_line(top, 1, off, d, &count, &points);
  EXPECT_EQ(count, 0);
  // The same line without the box test: the plane of the face goes on past its edges, so the hit
  // at x = 300 counts.
  QX_intersect_face_and_unbounded_line(top, 0, off, d, &count, &points);
  EXPECT_EQ(count, 1);
  SM_free(points);
  // A point beyond the kernel's reach (500 m) gives no line to meet anything with.
  const double beyond[3] = {3, 4, 600000};
  // 600000 mm is 600 m. The pointer still holds the array freed just above, so the null check
  // below proves that the query resets it even when it finds nothing.
  QX_intersect_face_and_unbounded_line(top, 0, beyond, d, &count, &points);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(points, nullptr);

  double q[3];
  Place(p, q);
  // The direction is passed unturned: it runs along z, and the placed face still lies at z = 5, so
  // the hit is directly above the placed point.
  QX_intersect_face_and_unbounded_line(Occ(top), 1, q, d, &count, &points);
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(points[0], q[0], kTol);
  EXPECT_NEAR(points[1], q[1], kTol);
  EXPECT_NEAR(points[2], 5.0, kTol);
  SM_free(points);
}

TEST_F(FaceIntersectionsTest, TheNearestPointOfAFacesSurfaceThroughTheOccurrence) {
  const tag_t top = BlockFace(2, +1);
  // The point is 7 mm above the top face, which lies at z = 5, so the nearest point is (2, 3, 5).
  const double p[3] = {2, 3, 12};
  double distance = 0, near[3], params[2];
  int entity = 0, failure = 0;
  QX_get_near_pt_on_face_srf(top, p, 0, nullptr, nullptr, &distance, near, params, &entity, &failure);
  ASSERT_EQ(failure, 0);
  EXPECT_NEAR(distance, 7.0, kTol);
  EXPECT_NEAR(near[2], 5.0, kTol);
  double q[3];
  Place(p, q);
  // A largest distance of 8 mm still finds it; 6 mm does not.
  int list = 0, ifail = 0;
  const int reals = QW_CLASS_real_list, at = 0, one = 1;
  // The limit is given in the part's millimetres, unlike the box option above, which is in kernel
  // metres. Taken as metres, 6.0 would not shut out a point only 7 mm away.
  for (double limit : {8.0, 6.0}) {
    KI_crlist(&reals, &list, &ifail);
    KI_ptrlli(&list, &at, &one, &limit, &ifail);
    const int token = KI_CLP_max_distance_c;
    // Values other than zero go in, so that the zeros expected when the limit is too small must
    // have been written by the query. The prototype's answer stays in near for the comparison.
    double seen[3] = {9, 9, 9};
    distance = params[0] = params[1] = 9;
    QX_get_near_pt_on_face_srf(Occ(top), q, 1, &token, &list, &distance, seen, params, &entity, &failure);
    if (limit > 7) {
      ASSERT_EQ(failure, 0);
      EXPECT_NEAR(distance, 7.0, kTol);
      double placed[3];
      Place(near, placed);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(seen[k], placed[k], kTol);
    } else {
      EXPECT_EQ(failure, KI_CLP_none_c);
      // Nothing found leaves the outputs empty.
      EXPECT_EQ(distance, 0.0);
      EXPECT_EQ(entity, 0);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(seen[k], 0.0);
      EXPECT_EQ(params[0], 0.0);
      EXPECT_EQ(params[1], 0.0);
    }
    Delete({list});
  }
}

TEST_F(FaceIntersectionsTest, TheClosestEdgeOfAFaceIsItsOwnOrItsOccurrences) {
  const tag_t top = BlockFace(2, +1);
  const int bodies = LiveBodies();
  // Near the edge at x = 10 of the top face.
  const double p[3] = {11, 0, 5.5};
  const tag_t edge = QX_get_close_edge_of_face(top, p);
  ASSERT_NE(edge, NULL_TAG);
  double start[3], end[3];
  QX_edge_ask_vertices(edge, start, end);
  EXPECT_NEAR(start[0], 10.0, kTol);
  EXPECT_NEAR(end[0], 10.0, kTol);
  double q[3];
  Place(p, q);
  const tag_t occ_edge = QX_get_close_edge_of_face(Occ(top), q);
  // The answer must be the very tag Occ gives for the prototype's edge, not merely an edge in the
  // same place. The context-adjusting variant has to agree with it.
  EXPECT_EQ(occ_edge, Occ(edge));
  EXPECT_EQ(QXGetClosestEdgeOfFaceWithContextAdjustment(Occ(top), q), Occ(edge));
  EXPECT_EQ(LiveBodies(), bodies);
}

TEST_F(FaceIntersectionsTest, TheAxisOfACylinderPiercesItsEndFaces) {
  const tag_t side = CylinderSide();
  double diameter = 0, axis[3];
  int n_points = 0, n_faces = 0;
  double* points = nullptr;
  tag_t* faces = nullptr;
  QX_face_ask_cyl_pierce_pts(side, &diameter, axis, &n_points, &points, &n_faces, &faces);
  EXPECT_NEAR(diameter, 8.0, kTol);
  // The axis may point either way along z, so only its size is checked. In the same way the two
  // points may come in either order, and their z values are compared as a minimum of 0 and a
  // maximum of 8.
  EXPECT_NEAR(std::fabs(axis[2]), 1.0, kTol);
  ASSERT_EQ(n_points, 2);
  EXPECT_EQ(n_faces, 2);
  // The points are copied because the array belongs to the caller and is freed before the
  // occurrence is asked.
  std::vector<double> proto(points, points + 6);
  EXPECT_NEAR(proto[0], 40.0, kTol);
  EXPECT_NEAR(std::min(proto[2], proto[5]), 0.0, kTol);
  EXPECT_NEAR(std::max(proto[2], proto[5]), 8.0, kTol);
  SM_free(points);
  SM_free(faces);

  QX_face_ask_cyl_pierce_pts(Occ(side), &diameter, axis, &n_points, &points, &n_faces, &faces);
  ASSERT_EQ(n_points, 2);
  for (int i = 0; i < 2; ++i) {
    double placed[3];
    // Points are matched by index, so the occurrence must give them in the same order as the
    // prototype.
    Place(&proto[3 * i], placed);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(points[3 * i + k], placed[k], kTol);
  }
  // The faces have to be occurrences too; handing back the prototype's faces would fail here.
  for (int i = 0; i < n_faces; ++i) EXPECT_TRUE(OCC_is_occurrence(faces[i]));
  SM_free(points);
  SM_free(faces);
}

TEST_F(FaceIntersectionsTest, AnEdgeMeetsAPlaneEntityNearestTheReference) {
  CONTEXT_set_work_part_quiet(part_);
  // The block's top edge along y at x = 10 against the plane y = 2.
  const tag_t top = BlockFace(2, +1);
  const double near_edge[3] = {11, 0, 5.5};
  const tag_t edge = QX_get_close_edge_of_face(top, near_edge);
  const double origin[3] = {0, 2, 0}, normal[3] = {0, 1, 0};
  const tag_t plane = PLANE_create(part_, origin, normal);
  const double reference[3] = {0, 0, 0};
  // Both codes start at 9 to show that they are written. A status of 0 means a point was found and
  // 1 that the two do not meet, while error remains 0 in either case.
  int status = 9, error = 9;
  double point[3], t = 0, uv[2];
  QX_intersect_edge_and_face(edge, plane, reference, &status, point, &t, uv, &error);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(error, 0);
  EXPECT_NEAR(point[0], 10.0, kTol);
  EXPECT_NEAR(point[1], 2.0, kTol);
  EXPECT_NEAR(point[2], 5.0, kTol);
  // A plane beyond the edge's ends: no intersection.
  const double beyond[3] = {0, 50, 0};
  const tag_t far_plane = PLANE_create(part_, beyond, normal);
  QX_intersect_edge_and_face(edge, far_plane, reference, &status, point, &t, uv, &error);
  EXPECT_EQ(status, 1);

  // The cylinder's top circle meets the plane y = 0 twice; the nearer to the reference wins.
  const double cut[3] = {0, 0, 0};
  const tag_t through_axis = PLANE_create(part_, cut, normal);
  const double cap_point[3] = {40, 4.5, 8.2};
  tag_t circle = NULL_TAG;
  for (tag_t f : cyl_.faces) {
    if (QX_face_ask_type(f) != 4001) continue;
    double box[6];
    QX_face_ask_box(f, box);
    // The lowest z of the box picks the cap at z = 8, since the other cap lies at z = 0. The point
    // is just outside that cap's rim, so the closest edge is its circle.
    if (box[2] > 1) circle = QX_get_close_edge_of_face(f, cap_point);
  }
  ASSERT_NE(circle, NULL_TAG);
  for (double side : {-1.0, 1.0}) {
    // The circle has its centre at x = 40 and radius 4, so the plane y = 0 cuts it at x = 36 and x
    // = 44. A reference at x = 30 must give 36, and one at x = 50 must give 44.
    const double ref[3] = {40 + side * 10, 0, 8};
    QX_intersect_edge_and_face(circle, through_axis, ref, &status, point, &t, uv, &error);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(point[0], 40 + side * 4, kTol);
  }
}

}  // namespace

namespace {

// Interface edges and faces registered with the geometry library for one test.
class InterfaceGeometryTest : public FaceIntersectionsTest {
 protected:
  void TearDown() override {
    // The registrations are held by the factory and not by this fixture, so they have to be taken
    // out by tag. Each test starts again from the same first tag and would otherwise meet leftover
    // entries.
    for (tag_t t : registered_) Kora::Geometry::Factory::Remove(t);
    FaceIntersectionsTest::TearDown();
  }
  tag_t Edge(const Kora::Geometry::ICurveData* curve) {
    // The tag is a high base plus the number registered so far. Edges and faces share that count,
    // so they cannot collide: the first gets 0x7fe00000 and the next 0x7fe00001. A null curve is
    // accepted and gives an edge without geometry.
    const tag_t tag = 0x7fe00000u + static_cast<tag_t>(registered_.size());
    Kora::Geometry::Factory::RegisterEdge(tag, curve);
    registered_.push_back(tag);
    return tag;
  }
  tag_t Face(const Kora::Geometry::IFaceData& data) {
    const tag_t tag = 0x7fe00000u + static_cast<tag_t>(registered_.size());
    Kora::Geometry::Factory::RegisterFace(tag, data);
    registered_.push_back(tag);
    return tag;
  }
  static Kora::Geometry::ICurveData Line(const double from[3], const double to[3]) {
    Kora::Geometry::ICurveData line;
    line.type = Kora::Geometry::ICurveType::Line;
    for (int k = 0; k < 3; ++k) {
      line.point[k] = line.start[k] = from[k];
      line.end[k] = to[k];
      // The axis is the whole step from start to end and is not made a unit vector: a line from z
      // = 0 to z = 20 gets (0, 0, 20).
      line.axis[k] = to[k] - from[k];
    }
    return line;
  }
  // A plane through the point with the normal, boxed by the box when one is given.
  static Kora::Geometry::IFaceData Plane(const double point[3], const double normal[3], const double* box) {
    Kora::Geometry::IFaceData plane;
    plane.surface.type = Kora::Geometry::ISurfaceType::Plane;
    for (int k = 0; k < 3; ++k) {
      plane.surface.point[k] = point[k];
      plane.surface.direction[k] = normal[k];
    }
    // Without a box the flag stays false and the plane has no bounds; the test below expects such
    // a face to be refused with status 2.
    plane.has_box = box != nullptr;
    if (box) std::copy(box, box + 6, plane.box);
    return plane;
  }
  std::vector<tag_t> registered_;
};

TEST_F(InterfaceGeometryTest, InterfaceEdgesAndFacesMeetThroughTheKernelGeometryTheyGive) {
  CONTEXT_set_work_part_quiet(part_);
  const int bodies = LiveBodies();
  // The line crosses the block's top plane at (2, 1, 5). It runs parallel to the plane x = 1 used
  // below and so has no point in common with it.
  const double up_from[3] = {2, 1, 0}, up_to[3] = {2, 1, 20};
  const Kora::Geometry::ICurveData up = Line(up_from, up_to);
  Kora::Geometry::ICurveData circle;
  circle.type = Kora::Geometry::ICurveType::Circle;
  circle.radius = 4.0;
  circle.closed = true;
  const double centre[3] = {0, 0, 3};
  for (int k = 0; k < 3; ++k) circle.point[k] = centre[k];
  circle.axis[2] = 1.0;
  circle.reference[0] = 1.0;
  // A closed circle starts and ends at one point, the centre plus the radius along the reference
  // direction: (0, 0, 3) + 4 * (1, 0, 0) = (4, 0, 3).
  circle.start[0] = circle.end[0] = 4.0;
  circle.start[2] = circle.end[2] = 3.0;
  Kora::Geometry::ICurveData polyline = up;
  // Only the type differs from the good line, so the refusal can come from nothing else. The mesh
  // face below is made from a good plane in the same way.
  polyline.type = Kora::Geometry::ICurveType::Polyline;
  const double at_3[3] = {0, 0, 3}, z[3] = {0, 0, 1}, at_x1[3] = {1, 0, 0}, x[3] = {1, 0, 0};
  const double wide[6] = {-20, -20, 3, 20, 20, 3}, across[6] = {1, -20, -20, 1, 20, 20};
  Kora::Geometry::IFaceData mesh = Plane(at_3, z, wide);
  mesh.surface.type = Kora::Geometry::ISurfaceType::Mesh;
  const tag_t top = BlockFace(2, +1);
  // A vertical edge of the block: the one at x = 10, y = 5.
  tag_t corner_edge = NULL_TAG;
  for (tag_t e : block_.edges) {
    double s[3], t[3];
    QX_edge_ask_vertices(e, s, t);
    // Both ends at the same x and y make the edge vertical, and x = 10 with y = 5 leaves a single
    // corner of the block.
    if (std::fabs(s[0] - 10) < 1e-9 && std::fabs(t[0] - 10) < 1e-9 && std::fabs(s[1] - 5) < 1e-9 &&
        std::fabs(t[1] - 5) < 1e-9)
      corner_edge = e;
  }
  ASSERT_NE(corner_edge, NULL_TAG);
  struct Case {
    const char* what;
    tag_t edge, face;
    double reference[3];
    int status;
    double point[3];
  };
  // The circle of radius 4 meets the plane x = 1 at y = +sqrt(16 - 1) and -sqrt(16 - 1), and the
  // reference at y = 10 or -10 decides between them. Status 2 stands for input that gives no
  // usable kernel geometry. The first entry is used again after the loop, so it must stay first.
  const Case cases[] = {
      {"interface line, solid face", Edge(&up), top, {0, 0, 0}, 0, {2, 1, 5}},
      {"solid edge, interface plane", corner_edge, Face(Plane(at_3, z, wide)), {0, 0, 0}, 0, {10, 5, 3}},
      {"interface circle, interface plane, nearer +y", Edge(&circle), Face(Plane(at_x1, x, across)), {1, 10, 3}, 0,
       {1, std::sqrt(15.0), 3}},
      {"interface circle, interface plane, nearer -y", Edge(&circle), Face(Plane(at_x1, x, across)), {1, -10, 3}, 0,
       {1, -std::sqrt(15.0), 3}},
      {"interface line beyond the plane's box", Edge(&up), Face(Plane(at_x1, x, across)), {0, 0, 0}, 1, {0, 0, 0}},
      {"an edge whose curve no kernel curve can be", Edge(&polyline), top, {0, 0, 0}, 2, {0, 0, 0}},
      {"an edge without geometry", Edge(nullptr), top, {0, 0, 0}, 2, {0, 0, 0}},
      {"a mesh face", Edge(&up), Face(mesh), {0, 0, 0}, 2, {0, 0, 0}},
      {"a plane without box", Edge(&up), Face(Plane(at_3, z, nullptr)), {0, 0, 0}, 2, {0, 0, 0}},
      {"an entity that is no edge or curve", PLANE_create(part_, at_3, z), top, {0, 0, 0}, 2, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int status = 9, error = 9;
    double point[3] = {0, 0, 0}, t = -1, uv[2];
    QX_intersect_edge_and_face(c.edge, c.face, c.reference, &status, point, &t, uv, &error);
    EXPECT_EQ(status, c.status);
    // Even refused input leaves the error code at 0; the status alone tells what happened.
    EXPECT_EQ(error, 0);
    // Without a hit there is no point to compare, so the zeros in those table rows are only
    // fillers.
    if (c.status != 0) continue;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(point[k], c.point[k], kTol);
  }
  // The interface line's parameter is the kernel's: metres along it from its point.
  int status = 0, error = 0;
  double point[3], t = -1, uv[2];
  const double origin[3] = {0, 0, 0};
  QX_intersect_edge_and_face(cases[0].edge, top, origin, &status, point, &t, uv, &error);
  // The hit is 5 mm from the line's start, hence 0.005. It is neither the fraction 5 / 20 = 0.25
  // of the line nor a length in millimetres.
  EXPECT_NEAR(t, 0.005, 1e-12);
  EXPECT_EQ(LiveBodies(), bodies);
}

TEST_F(InterfaceGeometryTest, SolidEntitiesGiveTheirKernelCurveAndSheetPlacedForAnOccurrence) {
  const int bodies = LiveBodies();
  const tag_t top = BlockFace(2, +1);
  // The temporary array lives until the end of the whole statement, so its pointer is good for the
  // duration of the call.
  const tag_t edge = QX_get_close_edge_of_face(top, std::array<double, 3>{11, 0, 5.5}.data());
  double start[3], end[3];
  QX_edge_ask_vertices(Occ(edge), start, end);
  // The curve is a new kernel entity that passes to the caller, so the test deletes it once its
  // ends have been read.
  const int curve = Kora::Geometry::Factory::GetEdge(Occ(edge))->ConstructGemkorCurve(
      Kora::Geometry::OptionsFactory::GetEdgeConstructGemkorCurveOptions());
  ASSERT_NE(curve, 0);
  QW_INTERVAL_s interval{};
  ASSERT_EQ(QW_CURVE_ask_interval(curve, &interval), 0);
  QW_VECTOR_s ends[2];
  // The two ends of the curve's interval give its end points in metres, to be compared with the
  // vertices in millimetres.
  QW_CURVE_eval(curve, interval.value[0], 0, &ends[0]);
  QW_CURVE_eval(curve, interval.value[1], 0, &ends[1]);
  // The curve runs between the occurrence's vertices (one way or the other).
  const double* first = std::fabs(ends[0].coord[1] * 1000 - start[1]) < 1e-6 ? start : end;
  const double* second = first == start ? end : start;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(ends[0].coord[k] * 1000, first[k], 1e-6);
    EXPECT_NEAR(ends[1].coord[k] * 1000, second[k], 1e-6);
  }
  QW_ENTITY_delete(1, &curve);

  std::unique_ptr<Kora::Geometry::IFace> face = Kora::Geometry::Factory::GetFace(Occ(top));
  EXPECT_TRUE(face->HasKernelFaceParameters());
  // This makes a kernel body that the caller owns. Unless it is deleted, the final body count
  // would be one too high.
  const int sheet = face->GetGemkorSheetBody(Kora::Geometry::OptionsFactory::GetFaceGemkorSheetBodyOptions());
  ASSERT_NE(sheet, 0);
  QW_BOX_s kernel_box{};
  ASSERT_EQ(QW_TOPOL_find_box(sheet, &kernel_box), 0);
  double box[6];
  ASSERT_TRUE(face->GetBox(box));
  // The sheet's kernel box and the box the interface reports must agree once metres are turned
  // into millimetres, so both have to include the occurrence's placement.
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(kernel_box.coord[k] * 1000, box[k], 1e-6);
  QW_ENTITY_delete(1, &sheet);
  EXPECT_EQ(LiveBodies(), bodies);
}

TEST_F(FaceIntersectionsTest, ACurveTheKernelCannotIntersectMeetsNothing) {
  // A line without an interval of its own, and no bounding points: nothing to intersect.
  QW_LINE_sf_s sf{{{0, 0, 0.01}}, {{0, 0, 1}}};
  int line = 0;
  ASSERT_EQ(QW_LINE_create(&sf, &line), 0);
  int body = 0, face = 0, surf = 0;
  QX_ask_tags_of_face(BlockFace(2, +1), 0, &body, &face, &surf);
  const double box[6] = {-1, -1, -1, 1, 1, 1};
  int positions = 9, uv = 9, t = 9, kinds = 9, count = 9;
  QX_intersect_curve_and_surface(NULL_TAG, line, nullptr, surf, box, &positions, &uv, &t, &kinds, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(positions, 0);
  EXPECT_EQ(kinds, 0);
  // The line was made here and is still the test's to delete after the query. The surface belongs
  // to the block and is left alone.
  QW_ENTITY_delete(1, &line);
}

}  // namespace
