// Removal of redundant topology: two blocks united without simplification leave edges between
// coplanar faces; these go (whole body, or only around the entity asked about), surviving
// entities keep their tags, and the version-2 call reports what it deleted.
#include <gemkor/qw_redundant.h>

#include <algorithm>
#include <cmath>

#include "memory_frustrum.h"

namespace {

class RedundantTest : public KernelTest {
 protected:
  // Two 0.1 cubes side by side, sharing the face x = 0.05, united.
  void SetUp() override {
    KernelTest::SetUp();
    body_ = block(0.1, 0.1, 0.1);
    int tool = block(0.1, 0.1, 0.1, 0.1);
    QW_BODY_boolean_o_s options;
    ASSERT_EQ(QW_BODY_boolean(body_, 1, &tool, &options, nullptr, nullptr), 0);
    ASSERT_EQ(count(QW_BODY_ask_faces, body_), 10);
  }

  // The edge on the split line of the top (x = 0.05, z = 0.1).
  int TopSplitEdge() {
    for (int e : list(QW_BODY_ask_edges, body_)) {
      int curve = 0;
      QW_VECTOR_s ends[2];
      QW_LOGICAL_t sense = 0;
      EXPECT_EQ(QW_EDGE_ask_geometry(e, &curve, ends, &sense), 0);
      bool on = true;
      for (const auto& p : ends) on = on && std::fabs(p.coord[0] - 0.05) < 1e-9 && std::fabs(p.coord[2] - 0.1) < 1e-9;
      if (on) return e;
    }
    return 0;
  }

  static bool Alive(int tag) {
    QW_LOGICAL_t is = 0;
    EXPECT_EQ(QW_ENTITY_is(tag, &is), 0);
    return is != 0;
  }

  int body_ = 0;
};

TEST_F(RedundantTest, BodyLosesEveryRedundantEdgeAndKeepsTagsOfTheRest) {
  const std::vector<int> faces = list(QW_BODY_ask_faces, body_);
  const int split = TopSplitEdge();
  ASSERT_NE(split, 0);
  ASSERT_EQ(QW_TOPOL_delete_redundant(body_), 0);
  EXPECT_EQ(count(QW_BODY_ask_faces, body_), 6);
  EXPECT_EQ(count(QW_BODY_ask_edges, body_), 12);
  EXPECT_FALSE(Alive(split));
  const std::vector<int> after = list(QW_BODY_ask_faces, body_);
  // Each merged face keeps one of its tags; none is new.
  for (int f : after) EXPECT_NE(std::find(faces.begin(), faces.end(), f), faces.end()) << f;
  EXPECT_NEAR(volume(body_), 0.002, 1e-12);
  // Nothing left to remove: no change, no failure.
  ASSERT_EQ(QW_TOPOL_delete_redundant(body_), 0);
  EXPECT_EQ(list(QW_BODY_ask_faces, body_), after);
}

TEST_F(RedundantTest, EdgeMergesOnlyItsOwnFacesAndTracksTheDeleted) {
  const int split = TopSplitEdge();
  std::vector<int> top_faces = list(QW_EDGE_ask_faces, split);
  ASSERT_EQ(top_faces.size(), 2u);
  QW_TOPOL_delete_redundant_2_o_s options{
      2, QW_delete_redundant_local_c, QW_delete_redundant_merge_c, QW_delete_redundant_track_on_c, {0, 0, 0, 0}};
  QW_TOPOL_track_r_s tracking{};
  ASSERT_EQ(QW_TOPOL_delete_redundant_2(1, &split, &options, &tracking), 0);
  EXPECT_EQ(count(QW_BODY_ask_faces, body_), 9);  // the sides stay split
  EXPECT_FALSE(Alive(split));
  EXPECT_NE(Alive(top_faces[0]), Alive(top_faces[1]));  // one top face took the other in
  std::vector<int> deleted;
  for (int i = 0; i < tracking.n_track_records; ++i) {
    EXPECT_EQ(tracking.track_records[i].track, QW_TOPOL_track_delete_c);
    ASSERT_EQ(tracking.track_records[i].n_originals, 1);
    EXPECT_EQ(tracking.track_records[i].n_products, 0);
    deleted.push_back(tracking.track_records[i].originals[0]);
  }
  EXPECT_NE(std::find(deleted.begin(), deleted.end(), split), deleted.end());
  for (int t : deleted) EXPECT_FALSE(Alive(t)) << t;
  ASSERT_EQ(QW_TOPOL_track_r_f(&tracking), 0);
  EXPECT_EQ(tracking.n_track_records, 0);
  EXPECT_EQ(tracking.track_records, nullptr);
}

TEST_F(RedundantTest, NothingRedundantAndBadArgumentsChangeNothing) {
  const int lone = block(0.1, 0.1, 0.1, 1.0);
  const std::vector<int> edges = list(QW_BODY_ask_edges, lone);
  QW_TOPOL_track_r_s tracking{};
  QW_TOPOL_delete_redundant_2_o_s options{
      2, QW_delete_redundant_local_c, QW_delete_redundant_merge_c, QW_delete_redundant_track_on_c, {0, 0, 0, 0}};
  ASSERT_EQ(QW_TOPOL_delete_redundant_2(1, &edges[0], &options, &tracking), 0);
  EXPECT_EQ(tracking.n_track_records, 0);
  EXPECT_EQ(list(QW_BODY_ask_edges, lone), edges);

  KI_disable_qw_error_handler();
  const int split = TopSplitEdge();
  int vertices[2] = {0, 0};
  ASSERT_EQ(QW_EDGE_ask_vertices(split, vertices), 0);
  EXPECT_EQ(QW_TOPOL_delete_redundant(vertices[0]), QW_ERROR_wrong_class);
  options.o_t_version = 1;
  EXPECT_EQ(QW_TOPOL_delete_redundant_2(1, &split, &options, &tracking), QW_ERROR_bad_option);
  options.o_t_version = 2;
  const int two_bodies[] = {split, edges[0]};
  EXPECT_EQ(QW_TOPOL_delete_redundant_2(2, two_bodies, &options, &tracking), QW_ERROR_bad_value);
  EXPECT_TRUE(Alive(split));
  EXPECT_EQ(count(QW_BODY_ask_faces, body_), 10);
}

}  // namespace
