// Legacy face, edge and body queries: faces and edges reached from entity lists with their bodies,
// a point and outward normal on a face, and the faces and points where a ray meets a body.
#include <gemkor/ki.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_types.h>
#include <es_solids.h>
#include <gtest/gtest.h>
#include <kora/rm.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/context.h>
#include <kora/selection.h>
#include <qx_face_edge_queries.h>
#include <qx_legacy_geometry.h>
#include <qx_queries.h>
#include <qxerr.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "support/occurrence_pair.h"

namespace {

// Creates a kernel list and appends the values, if there are any. Errors are only recorded, so a
// handle comes back even then, and the caller has to delete the list. Values for a class other
// than the tag list go through the integer call, so a list of reals can only be made empty here.
int NewList(int type, const std::vector<int>& values = {}) {
  int list = 0, ifail = 0;
  KI_crlist(&type, &list, &ifail);
  EXPECT_EQ(ifail, 0);
  if (!values.empty()) {
    const int append = 0, n = static_cast<int>(values.size());
    if (type == QW_CLASS_tag_list) {
      KI_pttgli(&list, &append, &n, values.data(), &ifail);
    } else {
      KI_ptinli(&list, &append, &n, values.data(), &ifail);
    }
    EXPECT_EQ(ifail, 0);
  }
  return list;
}

// Reads a whole list into a vector. The flag must match the class of the list: the lists made here
// for faces, edges and bodies hold integers, while the hit faces of a ray come in a tag list and
// need true.
std::vector<int> Integers(int list, bool tags = false) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  std::vector<int> values(static_cast<size_t>(n));
  const int first = 1;
  // Positions count from 1, so an empty list has no first member to ask for and the read is
  // skipped.
  if (n > 0) {
    if (tags) {
      KI_gttgli(&list, &first, &n, values.data(), &ifail);
    } else {
      KI_gtinli(&list, &first, &n, values.data(), &ifail);
    }
  }
  EXPECT_EQ(ifail, 0);
  return values;
}

// Reads a list of reals as one flat run. Hit points take three reals each, so hit i starts at
// index 3 * i.
std::vector<double> Reals(int list) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  std::vector<double> values(static_cast<size_t>(n));
  const int first = 1;
  if (n > 0) KI_gtrlli(&list, &first, &n, values.data(), &ifail);
  EXPECT_EQ(ifail, 0);
  return values;
}

// Zero stands for no list, which is what a ray without hits hands back, so such handles can be
// passed here too.
void Delete(int list) {
  int ifail = 0;
  if (list != 0) KI_delent(&list, &ifail);
}

// Keeps the handles of the lists a test uses and the caller's copy of the global qxsfac, so that
// both are dealt with in TearDown even when a fatal assertion leaves the test early.
class FaceEdgeQueriesTest : public OccurrencePairFixture {
 protected:
  void SetUp() override {
    OccurrencePairFixture::SetUp();
    for (QueriesSolid* solid : {&block_, &cyl_}) MarkSolidRecordTypes(*solid);
    saved_ = qxsfac;
    // Each test starts from a zeroed common, whatever ran before it; the saved copy goes back in
    // TearDown.
    qxsfac = QXSFAC_common_s{};
    GT310__reset();
  }
  void TearDown() override {
    for (int list : lists_) Delete(list);
    qxsfac = saved_;
    GT310__reset();
    OccurrencePairFixture::TearDown();
  }
  // Makes a list that TearDown deletes, so tests must not delete it themselves.
  int List(int type, const std::vector<int>& values = {}) {
    lists_.push_back(NewList(type, values));
    return lists_.back();
  }
  // The legacy lists hold tags as plain integers, so expected tags are converted before they are
  // compared.
  static std::vector<int> AsInts(const std::vector<tag_t>& tags) { return std::vector<int>(tags.begin(), tags.end()); }


  QXSFAC_common_s saved_;
  std::vector<int> lists_;
};

// Compares lists without regard to order but still counts repeats: an entity listed twice would
// not match an expected list that has it once.
std::multiset<int> Sorted(const std::vector<int>& v) { return std::multiset<int>(v.begin(), v.end()); }

TEST_F(FaceEdgeQueriesTest, FacesReachedFromAFaceAreItsNeighboursAndFromABodyAllItsFaces) {
  const tag_t top = BlockFace(2, +1), bottom = BlockFace(2, -1);
  ASSERT_NE(top, NULL_TAG);
  const int unused = 0;

  // One face: its four neighbours, neither itself nor the opposite face.
  const int entities = List(QW_CLASS_int_list, {static_cast<int>(top)});
  const int faces = List(QW_CLASS_int_list), bodies = List(QW_CLASS_int_list);
  int count = -1;
  // The faces and bodies lists must exist beforehand, as the routine adds to them. The bodies list
  // gets one entry for each face reached, so four neighbours give the same body four times.
  qxgtfa(&entities, &unused, &faces, &bodies, &count);
  EXPECT_EQ(count, 4);
  const std::vector<int> found = Integers(faces);
  EXPECT_EQ(found.size(), 4u);
  EXPECT_EQ(std::count(found.begin(), found.end(), static_cast<int>(top)), 0);
  EXPECT_EQ(std::count(found.begin(), found.end(), static_cast<int>(bottom)), 0);
  EXPECT_EQ(Integers(bodies), std::vector<int>(4, static_cast<int>(block_.body)));
  // Each entity was shown inside a batch that was closed again.
  EXPECT_EQ(GT310__ask_displayed(), std::vector<tag_t>{top});
  EXPECT_EQ(GT30__ask_open_batches(), 0);

  // The body: only the two faces not in the list yet are counted, but every face reached gets its
  // body entry.
  const int body_list = List(QW_CLASS_int_list, {static_cast<int>(block_.body)});
  const int more_bodies = List(QW_CLASS_int_list);
  // The faces list still holds the four neighbours from the first call. The body reaches six
  // faces, so 6 - 4 = 2 are new, namely the top and the bottom, while the fresh bodies list
  // receives all six entries.
  qxgtfa(&body_list, &unused, &faces, &more_bodies, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Sorted(Integers(faces)), Sorted(AsInts(block_.faces)));
  EXPECT_EQ(Integers(more_bodies), std::vector<int>(6, static_cast<int>(block_.body)));

  // A face that meets itself along its seam is still no neighbour of its own.
  const int side = List(QW_CLASS_int_list, {static_cast<int>(CylinderSide())});
  const int side_faces = List(QW_CLASS_int_list), side_bodies = List(QW_CLASS_int_list);
  // The side of the cylinder borders only its two caps, hence a count of 2.
  qxgtfa(&side, &unused, &side_faces, &side_bodies, &count);
  EXPECT_EQ(count, 2);
  const std::vector<int> caps = Integers(side_faces);
  EXPECT_EQ(std::count(caps.begin(), caps.end(), static_cast<int>(CylinderSide())), 0);
}

TEST_F(FaceEdgeQueriesTest, EdgeGivenWithItsBodyIsAddedOnceButBothGiveBodyEntries) {
  const tag_t edge = block_.edges.front();
  const int unused = 0;
  const int entities = List(QW_CLASS_int_list, {static_cast<int>(block_.body), static_cast<int>(edge)});
  const int edges = List(QW_CLASS_int_list), bodies = List(QW_CLASS_int_list);
  int count = -1;
  // The body brings 12 edges and the single edge is one of them, so 12 are counted. Body entries
  // are not reduced in this way: 12 + 1 = 13.
  qxgted(&entities, &unused, &edges, &bodies, &count);
  EXPECT_EQ(count, 12);
  EXPECT_EQ(Sorted(Integers(edges)), Sorted(AsInts(block_.edges)));
  EXPECT_EQ(Integers(bodies), std::vector<int>(13, static_cast<int>(block_.body)));

  // A face gives its four edges, all already listed.
  const int face_list = List(QW_CLASS_int_list, {static_cast<int>(BlockFace(0, -1))});
  // The same two lists are used again. None of the four edges is new, so the count is 0, but the
  // bodies list grows from 13 to 13 + 4 = 17.
  qxgted(&face_list, &unused, &edges, &bodies, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Integers(bodies).size(), 17u);
}

TEST_F(FaceEdgeQueriesTest, EntitiesOfAnOccurrenceGiveOccurrencesAndTheBodyOccurrence) {
  // The block's faces and edges know their body, as those the entity store makes do.
  Kora::OM::Object* body = OM_ask_object_of_tag(block_.body);
  for (const auto* elements : {&block_.faces, &block_.edges}) {
    for (tag_t element : *elements) {
      OM_set_pointer(OM_ask_object_of_tag(element), Kora::Solid::SubBody::parentAttId, body);
    }
  }
  const int unused = 0;
  const tag_t top = Occ(BlockFace(2, +1));
  const int entities = List(QW_CLASS_int_list, {static_cast<int>(top)});
  const int faces = List(QW_CLASS_int_list), bodies = List(QW_CLASS_int_list);
  int count = -1;
  // Given an occurrence, the routine must answer in occurrences as well: the body entries are the
  // occurrence of the body, not the prototype that the faces point to.
  qxgtfa(&entities, &unused, &faces, &bodies, &count);
  EXPECT_EQ(count, 4);
  for (const int face : Integers(faces)) EXPECT_TRUE(OCC_is_occurrence(static_cast<tag_t>(face))) << face;
  EXPECT_EQ(Integers(bodies), std::vector<int>(4, static_cast<int>(Occ(block_.body))));

  const int edge_entities = List(QW_CLASS_int_list, {static_cast<int>(Occ(block_.edges.front()))});
  const int edges = List(QW_CLASS_int_list), edge_bodies = List(QW_CLASS_int_list);
  // An edge stands for itself here, so one edge gives a count of 1. That differs from qxgtfa,
  // where a face gives its neighbours and not itself.
  qxgted(&edge_entities, &unused, &edges, &edge_bodies, &count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Integers(edges), std::vector<int>{static_cast<int>(Occ(block_.edges.front()))});
  EXPECT_EQ(Integers(edge_bodies), std::vector<int>{static_cast<int>(Occ(block_.body))});
}

TEST_F(FaceEdgeQueriesTest, AnEntityOfAnotherSubtypeIsAnInternalErrorAndClosesTheBatch) {
  const int unused = 0;
  const int entities = List(QW_CLASS_int_list, {static_cast<int>(block_.edges.front())});
  const int faces = List(QW_CLASS_int_list), bodies = List(QW_CLASS_int_list);
  int count = -1;
  // An edge is not accepted where faces are asked for. The count starts at -1 and must be 0 after
  // the throw, so it is set before the error is raised, and neither list may have gained an entry.
  EXPECT_THROW(qxgtfa(&entities, &unused, &faces, &bodies, &count), Kora::Error::Exception);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(GT30__ask_open_batches(), 0);
  EXPECT_TRUE(Integers(faces).empty());
  EXPECT_TRUE(Integers(bodies).empty());
}

TEST_F(FaceEdgeQueriesTest, PointAndOutwardNormalOfAFace) {
  // The axis and sign name the side of the block and also give the expected normal: axis 2 with
  // sign -1 means (0, 0, -1). For an occurrence they describe the prototype's face, before
  // turning.
  struct Case {
    const char* name;
    tag_t face;
    int axis;
    int sign;
    bool occurrence;
  };
  const Case cases[] = {
      {"top", BlockFace(2, +1), 2, +1, false},
      {"bottom", BlockFace(2, -1), 2, -1, false},
      {"low x", BlockFace(0, -1), 0, -1, false},
      {"top of occurrence", Occ(BlockFace(2, +1)), 2, +1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.face, NULL_TAG);
    double point[3] = {7, 7, 7}, normal[3] = {7, 7, 7};
    qxfnrm(&c.face, point, normal);
    // The box is taken from the prototype, so the point of an occurrence is brought back into that
    // frame before the comparison. The normal goes the other way: its expected value is turned
    // into the root.
    const tag_t proto = c.occurrence ? BlockFace(c.axis, c.sign) : c.face;
    double box[6];
    QX_face_ask_box(proto, box);
    double expected_normal[3] = {0, 0, 0};
    expected_normal[c.axis] = c.sign;
    double local[3] = {point[0], point[1], point[2]};
    if (c.occurrence) {
      double turned[3];
      Turn(expected_normal, turned);
      std::copy(turned, turned + 3, expected_normal);
      // Back into the prototype: the inverse of (x, y, z) -> (100 - y, x, z).
      local[0] = point[1];
      // For example, (10, 20, 5) is placed at (80, 10, 5); x comes back as 10 and y as 100 - 80 =
      // 20. The placement leaves z alone, so local[2] needs no change.
      local[1] = 100 - point[0];
    }
    // The point lies on the face (mm) at one of its corners; the normal points out of the block.
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(local[k], box[k] - 1e-9) << k;
      EXPECT_LE(local[k], box[k + 3] + 1e-9) << k;
      EXPECT_NEAR(normal[k], expected_normal[k], 1e-9) << k;
    }
    // The box lists the three minima and then the three maxima, so the top face (axis 2, sign +1)
    // is checked against box[5] and the bottom against box[2].
    EXPECT_NEAR(local[c.axis], c.sign > 0 ? box[c.axis + 3] : box[c.axis], 1e-9);
  }
}

TEST_F(FaceEdgeQueriesTest, PointAndNormalOfACurvedFaceAreRadial) {
  double box[6];
  QX_body_ask_box(cyl_.body, box);
  // The cylinder stands along z, so its axis runs through the middle of the body's box in x and y.
  const double axis[2] = {0.5 * (box[0] + box[3]), 0.5 * (box[1] + box[4])};
  const tag_t side = CylinderSide();
  ASSERT_NE(side, NULL_TAG);
  for (const bool occurrence : {false, true}) {
    SCOPED_TRACE(occurrence);
    const tag_t face = occurrence ? Occ(side) : side;
    double point[3] = {7, 7, 7}, normal[3] = {7, 7, 7};
    qxfnrm(&face, point, normal);
    double local[3] = {point[0], point[1], point[2]}, local_normal[3] = {normal[0], normal[1], normal[2]};
    if (occurrence) {
      // Back into the prototype: the inverse of (x, y, z) -> (100 - y, x, z).
      local[0] = point[1];
      local[1] = 100 - point[0];
      // A normal is a direction, so only the rotation is undone and the shift of 100 plays no
      // part: a prototype normal (1, 0, 0) appears as (0, 1, 0) and comes back as (1, 0, 0).
      local_normal[0] = normal[1];
      local_normal[1] = -normal[0];
    }
    // On the side (radius 4 mm, within its height), the normal pointing away from the axis.
    const double dx = local[0] - axis[0], dy = local[1] - axis[1];
    EXPECT_NEAR(std::hypot(dx, dy), 4.0, 1e-9);
    EXPECT_GE(local[2], box[2] - 1e-9);
    EXPECT_LE(local[2], box[5] + 1e-9);
    // The offset from the axis divided by the radius is the unit radial direction: dx = 4 and dy =
    // 0 give (1, 0, 0).
    EXPECT_NEAR(local_normal[0], dx / 4.0, 1e-9);
    EXPECT_NEAR(local_normal[1], dy / 4.0, 1e-9);
    EXPECT_NEAR(local_normal[2], 0.0, 1e-9);
  }
}

TEST_F(FaceEdgeQueriesTest, AFailedKernelCallGoesToTheDispatcherAndLeavesTheDefaults) {
  // A face whose kernel body has gone: its kernel face answers nothing.
  const QueriesSolid lost = MakeSolid(part_, KernelBlock(0.01, 0.01, 0.01, 0.2, 0, 0));
  // SetUp marks only the two solids of the fixture, so one made inside a test has to be marked
  // here.
  MarkSolidRecordTypes(lost);
  // Only the kernel body is deleted. The face tag remains and can still be passed in, which is how
  // the kernel call is made to fail. A separate solid is used so that the fixture's block stays
  // whole.
  ASSERT_EQ(QW_ENTITY_delete(1, &lost.kernel_body), 0);
  // The flag is global. Clearing it first means that a flag seen after the call was set by that
  // call, and clearing it at the end keeps the error from later tests.
  vkierr.flag = QXERR_FLAG_NONE;
  double point[3] = {7, 7, 7}, normal[3] = {7, 7, 7};
  EXPECT_NO_THROW(qxfnrm(&lost.faces.front(), point, normal));
  EXPECT_NE(vkierr.flag, QXERR_FLAG_NONE);
  EXPECT_EQ(std::vector<double>(point, point + 3), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(std::vector<double>(normal, normal + 3), (std::vector<double>{0, 0, 1}));
  vkierr.flag = QXERR_FLAG_NONE;
}

TEST_F(FaceEdgeQueriesTest, ParameterBoundsOfFacesAndEdges) {
  const tag_t top = BlockFace(2, +1);
  double face_box[4];
  int kernel_face = QX_ask_ptag_of_qk_eid(top), ifail = 0;
  // The kernel returns the box as low and high of the first parameter, then low and high of the
  // second. The checks below pair elements 0 and 1, and 2 and 3, accordingly.
  KI_enpben(&kernel_face, face_box, &ifail);
  ASSERT_EQ(ifail, 0);
  // The block's edges are lines parametrised by length (metres); the cylinder's rims are full circles.
  const tag_t line = block_.edges.front();
  double start[3], end[3];
  QX_edge_ask_vertices(line, start, end);
  // Vertices come in millimetres and the parameter runs in metres, so a 10 mm edge has a width of
  // 0.01.
  const double length = std::hypot(end[0] - start[0], end[1] - start[1], end[2] - start[2]) / 1000.0;
  tag_t rim = NULL_TAG;
  for (tag_t e : cyl_.edges) {
    // The last circular edge found is kept; either rim would do, as a full circle has a width of 2
    // pi whatever its radius.
    if (QX_curve_ask_type(e) == QW_CLASS_circle) rim = e;
  }
  ASSERT_NE(rim, NULL_TAG);

  const struct {
    const char* name;
    tag_t entity;
    double first_width;
    double second_width;
    bool face;
  } cases[] = {
      {"face", top, face_box[1] - face_box[0], face_box[3] - face_box[2], true},
      {"face of an occurrence", Occ(top), face_box[1] - face_box[0], face_box[3] - face_box[2], true},
      {"line edge", line, length, 0.0, false},
      {"edge of an occurrence", Occ(line), length, 0.0, false},
      {"circular edge", rim, 2 * M_PI, 0.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double first[2] = {7, 7}, second[2] = {7, 7};
    int status = -1;
    qxpben(&c.entity, first, second, &status);
    ASSERT_EQ(status, 0);
    // Edges are compared by width alone, so where their range starts is left open. For faces the
    // lower ends are checked as well.
    EXPECT_NEAR(first[1] - first[0], c.first_width, 1e-9);
    EXPECT_NEAR(second[1] - second[0], c.second_width, 1e-9);
    if (c.face) {
      EXPECT_DOUBLE_EQ(first[0], face_box[0]);
      EXPECT_DOUBLE_EQ(second[0], face_box[2]);
    } else {
      // An edge has just one parameter, so its second range must be written as 0 to 0 and not left
      // at the initial 7.
      EXPECT_EQ(second[0], 0.0);
    }
  }
  // A body and the null tag have no bounds of their own.
  for (const tag_t entity : {block_.body, NULL_TAG}) {
    double first[2], second[2];
    int status = 0;
    // The bounds are left uninitialised here, since only the status may be read after an error.
    qxpben(&entity, first, second, &status);
    EXPECT_EQ(status, QW_ERROR_wrong_class);
  }
}

TEST_F(FaceEdgeQueriesTest, AnythingButAFaceGivesTheOriginAndZ) {
  for (const tag_t entity : {block_.edges.front(), block_.body, NULL_TAG}) {
    SCOPED_TRACE(entity);
    double point[3] = {7, 7, 7}, normal[3] = {7, 7, 7};
    // The sevens make sure that the defaults are really written: an untouched output would fail
    // both comparisons.
    qxfnrm(&entity, point, normal);
    EXPECT_EQ(std::vector<double>(point, point + 3), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(std::vector<double>(normal, normal + 3), (std::vector<double>{0, 0, 1}));
  }
}

TEST_F(FaceEdgeQueriesTest, RayHitsNearestFirstAndIsReversedWhenItMissesAhead) {
  double body_box[6];
  QX_body_ask_box(block_.body, body_box);
  const double mid_y = 0.5 * (body_box[1] + body_box[4]), mid_z = 0.5 * (body_box[2] + body_box[5]);
  // The ray starts 50 mm outside the block and points along +x in both cases. From the right it
  // has to be turned round to hit, and the order of hits then follows the reversed ray.
  struct Case {
    const char* name;
    double origin_x;
    double direction_x;
    int hits;
  };
  // From left of the block towards it; from its right looking away (the reversed ray hits); and a
  // ray along x beside the block in y, which misses both ways.
  const Case cases[] = {{"ahead", body_box[0] - 50, 1, 2}, {"behind", body_box[3] + 50, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double origin[3] = {c.origin_x, mid_y, mid_z}, direction[3] = {c.direction_x, 0, 0};
    int faces = -1, points = -1, count = -1;
    qxryfrtg(&block_.body, origin, direction, &faces, &points, &count);
    // The routine creates these two lists and the caller has to delete them. They are registered
    // before the first fatal assertion, so that a failure does not leave them behind.
    lists_.push_back(faces);
    lists_.push_back(points);
    ASSERT_EQ(count, c.hits);
    const std::vector<int> hit_faces = Integers(faces, true);
    const std::vector<double> hit_points = Reals(points);
    ASSERT_EQ(hit_faces.size(), 2u);
    ASSERT_EQ(hit_points.size(), 6u);
    const bool forward = c.origin_x < body_box[0];
    const tag_t first = forward ? BlockFace(0, -1) : BlockFace(0, +1);
    const tag_t second = forward ? BlockFace(0, +1) : BlockFace(0, -1);
    // The hit faces are kernel tags, so the expected faces are converted before the comparison.
    EXPECT_EQ(hit_faces[0], QX_ask_ptag_of_qk_eid(first));
    EXPECT_EQ(hit_faces[1], QX_ask_ptag_of_qk_eid(second));
    EXPECT_NEAR(hit_points[0], forward ? body_box[0] : body_box[3], 1e-6);
    // Two hits give six reals, with the x of the second hit at index 3. A ray from the right
    // enters at the high x side and leaves at the low one.
    EXPECT_NEAR(hit_points[3], forward ? body_box[3] : body_box[0], 1e-6);
    for (int i : {1, 4}) EXPECT_NEAR(hit_points[i], mid_y, 1e-6);
  }

  const double beside[3] = {body_box[0] - 50, body_box[4] + 5, mid_z}, along[3] = {1, 0, 0};
  int faces = -1, points = -1, count = -1;
  // The ray passes 5 mm beyond the block in y. With no hits both handles must be 0, so there is
  // nothing to register for deletion.
  qxryfrtg(&block_.body, beside, along, &faces, &points, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(faces, 0);
  EXPECT_EQ(points, 0);
}

TEST_F(FaceEdgeQueriesTest, RayAtAnOccurrenceHitsWhereItIsPlaced) {
  double box[6];
  QX_body_ask_box(block_.body, box);
  // The top of the block seen in the root, from above and straight down.
  const double centre[3] = {0.5 * (box[0] + box[3]), 0.5 * (box[1] + box[4]), box[5]};
  double placed[3];
  Place(centre, placed);
  const tag_t occurrence = Occ(block_.body);
  // The ray starts 30 mm above the placed top centre. Aimed from the unplaced centre it would not
  // test the position of the occurrence.
  const double origin[3] = {placed[0], placed[1], placed[2] + 30}, down[3] = {0, 0, -1};
  int faces = -1, points = -1, count = -1;
  qxryfrtg(&occurrence, origin, down, &faces, &points, &count);
  lists_.push_back(faces);
  lists_.push_back(points);
  ASSERT_EQ(count, 2);
  const std::vector<double> hit = Reals(points);
  EXPECT_NEAR(hit[0], placed[0], 1e-6);
  EXPECT_NEAR(hit[1], placed[1], 1e-6);
  // The placement does not change z, so the prototype's box gives the expected heights: in at the
  // top, box[5], and out at the bottom, box[2].
  EXPECT_NEAR(hit[2], box[5], 1e-6);
  EXPECT_NEAR(hit[5], box[2], 1e-6);
  // Although the ray is shot at an occurrence, the hit names the kernel face of the prototype.
  EXPECT_EQ(Integers(faces, true)[0], QX_ask_ptag_of_qk_eid(BlockFace(2, +1)));
}

TEST_F(FaceEdgeQueriesTest, RayInContextIsTakenIntoTheWorkPartAndItsHitsBack) {
  // The block's part is the work part shown in the root: the ray is given in the root.
  const tag_t display = CONTEXT_ask_display_part();
  CONTEXT_set_display_part(root_);
  CONTEXT_set_work_part_quiet(part_);
  double box[6];
  QX_body_ask_box(block_.body, box);
  const double centre[3] = {0.5 * (box[0] + box[3]), 0.5 * (box[1] + box[4]), box[5]};
  double placed[3];
  Place(centre, placed);
  const double origin[3] = {placed[0], placed[1], placed[2] + 30};
  // Straight down, given turned as the root sees it: it stays straight down.
  const double down[3] = {0, 0, -1};
  int faces = -1, points = -1, count = -1;
  // Here the prototype body itself is passed, not its occurrence as in the test before; the
  // placement has to come from the display and work parts set above.
  qxryfrtg(&block_.body, origin, down, &faces, &points, &count);
  lists_.push_back(faces);
  lists_.push_back(points);
  // The context is put back before the fatal check on the count. If that check returned first,
  // later tests would run with the changed parts.
  CONTEXT_set_work_part_quiet(root_);
  CONTEXT_set_display_part(display);
  ASSERT_EQ(count, 2);
  const std::vector<double> hit = Reals(points);
  // The hits are expected in root coordinates, like the ray that was given, and not in those of
  // the work part.
  EXPECT_NEAR(hit[0], placed[0], 1e-6);
  EXPECT_NEAR(hit[1], placed[1], 1e-6);
  EXPECT_NEAR(hit[2], box[5], 1e-6);
  EXPECT_NEAR(hit[5], box[2], 1e-6);
  EXPECT_EQ(Integers(faces, true)[0], QX_ask_ptag_of_qk_eid(BlockFace(2, +1)));
}

}  // namespace
