// Loops of a face with holes: hole loops as lists of their edges, the peripheral edges in loop
// order, the loop through an edge, the cylindrical walls of holes, and the same through an
// occurrence.
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/sm.h>
#include <qx_queries.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "support/queries_fixture.h"

namespace {

int NewList(int type) {
  int list = 0, ifail = 0;
  KI_crlist(&type, &list, &ifail);
  EXPECT_EQ(ifail, 0);
  return list;
}

std::vector<int> Values(int list, bool tags) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  std::vector<int> values(static_cast<size_t>(n));
  const int first = 1;
  if (n > 0) (tags ? KI_gttgli : KI_gtinli)(&list, &first, &n, values.data(), &ifail);
  EXPECT_EQ(ifail, 0);
  return values;
}

std::vector<tag_t> Hosts(int list) {
  std::vector<int> v = Values(list, false);
  return std::vector<tag_t>(v.begin(), v.end());
}

int Subtract(int target, int tool) {
  QW_BODY_boolean_o_s options;
  options.function = QW_boolean_subtract_c;
  EXPECT_EQ(QW_BODY_boolean(target, 1, &tool, &options, nullptr, nullptr), 0);
  return target;
}

class FaceLoopsTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    part_ = MakePart(PART_UNITS_MM);
    // A plate 300 x 200 x 50 mm with two round holes and a square one through it.
    int plate = KernelBlock(0.3, 0.2, 0.05);
    plate = Subtract(plate, KernelCylinder(0.02, 0.2, -0.08, 0, -0.1));
    plate = Subtract(plate, KernelCylinder(0.03, 0.2, 0.0, 0, -0.1));
    plate = Subtract(plate, KernelBlock(0.04, 0.04, 0.2, 0.09, 0, -0.1));
    plate_ = MakeSolid(part_, plate);
    for (tag_t f : plate_.faces) {
      double box[6];
      QX_face_ask_box(f, box);
      if (QX_face_ask_type(f) == QW_CLASS_plane && std::fabs(box[2] - 50) < 1e-6 && std::fabs(box[5] - 50) < 1e-6) {
        top_ = f;
      }
    }
    ASSERT_NE(top_, NULL_TAG);
  }

  static bool ShareAVertex(tag_t a, tag_t b) {
    double a0[3], a1[3], b0[3], b1[3];
    QX_edge_ask_vertices(a, a0, a1);
    QX_edge_ask_vertices(b, b0, b1);
    for (const double* p : {a0, a1}) {
      for (const double* q : {b0, b1}) {
        if (std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]) < 1e-6) return true;
      }
    }
    return false;
  }

  tag_t part_ = NULL_TAG;
  QueriesSolid plate_;
  tag_t top_ = NULL_TAG;
};

TEST_F(FaceLoopsTest, HolesPeripheryAndCylindricalWalls) {
  int edge_count = 0;
  tag_t* edges = nullptr;
  QX_face_ask_edges_sm(top_, &edge_count, &edges);
  const std::set<tag_t> top_edges(edges, edges + edge_count);
  SM_free(edges);
  ASSERT_EQ(top_edges.size(), 10u);  // four outside, a circle for each round hole, four round the square

  EXPECT_EQ(QX_ask_count_of_nhloops(top_), 1);

  // Peripheral edges: the four outside edges, each meeting the next.
  const int periph = NewList(QW_CLASS_int_list);
  int found = -1;
  QX_face_ask_periph_edges(top_, periph, &found);
  EXPECT_EQ(found, 1);
  const std::vector<tag_t> outside = Hosts(periph);
  ASSERT_EQ(outside.size(), 4u);
  for (size_t i = 0; i < outside.size(); ++i) {
    EXPECT_TRUE(top_edges.count(outside[i]));
    EXPECT_TRUE(ShareAVertex(outside[i], outside[(i + 1) % outside.size()])) << i;
  }

  // Hole loops: one list of edges each, appended to the given list.
  const int holes = NewList(QW_CLASS_tag_list);
  int count = -1;
  QX_face_ask_hole_loops(top_, holes, &count);
  EXPECT_EQ(count, 3);
  const std::vector<int> sub_lists = Values(holes, true);
  ASSERT_EQ(sub_lists.size(), 3u);
  std::multiset<size_t> sizes;
  std::set<tag_t> in_holes;
  for (int sub : sub_lists) {
    const std::vector<tag_t> loop = Hosts(sub);
    sizes.insert(loop.size());
    in_holes.insert(loop.begin(), loop.end());
    // The loop through any of its edges is the same loop.
    const int again = NewList(QW_CLASS_int_list);
    QX_face_ask_loop_edges(top_, loop[0], again);
    EXPECT_EQ(Hosts(again), loop);
  }
  EXPECT_EQ(sizes, (std::multiset<size_t>{1, 1, 4}));
  for (tag_t e : outside) EXPECT_FALSE(in_holes.count(e));
  EXPECT_EQ(in_holes.size() + outside.size(), top_edges.size());
  const int other = NewList(QW_CLASS_tag_list);
  QX_face_ask_other_loops(top_, other, &count);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(Values(other, true).empty());

  // The walls of the round holes, not of the square one.
  QX_face_ask_cyl_holes(top_, &count, nullptr);
  EXPECT_EQ(count, 2);
  tag_t* walls = nullptr;
  QX_face_ask_cyl_holes(top_, &count, &walls);
  ASSERT_EQ(count, 2);
  for (int i = 0; i < count; ++i) EXPECT_EQ(QX_face_ask_type(walls[i]), QW_CLASS_cyl);
  EXPECT_NE(walls[0], walls[1]);
  SM_free(walls);
  // A side face has no holes.
  for (tag_t f : plate_.faces) {
    double box[6];
    QX_face_ask_box(f, box);
    if (std::fabs(box[1] + 100) > 1e-6 || std::fabs(box[4] + 100) > 1e-6) continue;
    walls = reinterpret_cast<tag_t*>(&count);
    QX_face_ask_cyl_holes(f, &count, &walls);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(walls, nullptr);
    QX_face_ask_hole_loops(f, holes, &count);
    EXPECT_EQ(count, 0);
  }
  EXPECT_EQ(Values(holes, true).size(), 3u);

  // Null arguments at checking level 1 are internal errors.
  EXPECT_THROW(QX_face_ask_hole_loops(NULL_TAG, holes, &count), Kora::Error::Exception);
  EXPECT_THROW(QX_face_ask_periph_edges(top_, 0, &found), Kora::Error::Exception);
}

TEST_F(FaceLoopsTest, ThroughAnOccurrenceTheEdgesAreOccurrences) {
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t root = MakePart(PART_UNITS_MM);
  ASSY_create_component(root, part_, "PLATE", identity, "");
  const tag_t part_occ = OCC_ask_part_occs_in_part(part_, root)[0];
  const tag_t top_occ = OCC_find_occurrence(part_occ, top_, true);

  const int direct = NewList(QW_CLASS_int_list), seen = NewList(QW_CLASS_int_list);
  int found = 0;
  QX_face_ask_periph_edges(top_, direct, &found);
  QX_face_ask_periph_edges(top_occ, seen, &found);
  std::vector<tag_t> expected;
  for (tag_t e : Hosts(direct)) expected.push_back(OCC_find_occurrence(part_occ, e, true));
  EXPECT_EQ(Hosts(seen), expected);

  int count = 0;
  tag_t* walls = nullptr;
  QX_face_ask_cyl_holes(top_occ, &count, &walls);
  ASSERT_EQ(count, 2);
  for (int i = 0; i < count; ++i) {
    EXPECT_TRUE(OCC_is_occurrence(walls[i]));
    EXPECT_EQ(OCC_ask_part_occurrence(walls[i]), part_occ);
  }
  SM_free(walls);

  const int holes = NewList(QW_CLASS_tag_list);
  QX_face_ask_hole_loops(top_occ, holes, &count);
  ASSERT_EQ(count, 3);
  for (int sub : Values(holes, true)) {
    for (tag_t e : Hosts(sub)) EXPECT_EQ(OCC_ask_part_occurrence(e), part_occ);
  }
}

}  // namespace
