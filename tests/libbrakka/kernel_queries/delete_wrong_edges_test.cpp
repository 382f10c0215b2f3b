// Clean-up of a scribe's edge group: edges with two faces are never treated, laminar edges only
// with the delete-all flag, facetted edges through the kernel's newer call; the answer says
// whether the group lost members.
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_group.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kora/facet_edges.h>
#include <qx_queries.h>

#include <cmath>
#include <vector>

#include "support/queries_fixture.h"

namespace {

class DeleteWrongEdgesTest : public QueriesFixture {
 protected:
  void TearDown() override {
    FACET_clear_facetted_edges();
    QueriesFixture::TearDown();
  }

  template <class F>
  static std::vector<int> List(F ask, int entity) {
    int n = 0;
    int* tags = nullptr;
    EXPECT_EQ(ask(entity, &n, &tags), 0);
    std::vector<int> out(tags, tags + n);
    QW_MEMORY_free(tags);
    return out;
  }

  // Two 0.1 m cubes side by side united without simplification: every face across the shared
  // plane stays split by an edge whose two faces lie on one plane.
  int TwinBlocks() {
    int body = KernelBlock(0.1, 0.1, 0.1);
    int tool = KernelBlock(0.1, 0.1, 0.1, 0.1);
    kernel_bodies_.push_back(body);
    QW_BODY_boolean_o_s options;
    EXPECT_EQ(QW_BODY_boolean(body, 1, &tool, &options, nullptr, nullptr), 0);
    return body;
  }

  // A sheet of the two top faces of the twin blocks: laminar edges round it, and the split edge.
  int TopSheet() {
    const int blocks = TwinBlocks();
    std::vector<int> top;
    for (int f : List(QW_BODY_ask_faces, blocks)) {
      int n_vertices = 0;
      bool at_top = true;
      for (int v : List(QW_FACE_ask_vertices, f)) {
        int point = 0;
        EXPECT_EQ(QW_VERTEX_ask_point(v, &point), 0);
        QW_VECTOR_s p{};
        EXPECT_EQ(QW_POINT_ask(point, &p), 0);
        at_top = at_top && std::fabs(p.coord[2] - 0.1) < 1e-9;
        ++n_vertices;
      }
      if (at_top && n_vertices > 0) top.push_back(f);
    }
    EXPECT_EQ(top.size(), 2u);
    int sheet = 0;
    EXPECT_EQ(QW_FACE_make_sheet_body(static_cast<int>(top.size()), top.data(), &sheet), 0);
    kernel_bodies_.push_back(sheet);
    return sheet;
  }

  static int EdgeGroup(int body) {
    const std::vector<int> edges = List(QW_BODY_ask_edges, body);
    int group = 0;
    EXPECT_EQ(QW_GROUP_create_from_entities(body, static_cast<int>(edges.size()), edges.data(), QW_CLASS_edge, &group),
              0);
    return group;
  }

  static int Members(int group) { return static_cast<int>(List(QW_GROUP_ask_entities, group).size()); }
};

TEST_F(DeleteWrongEdgesTest, EdgesWithTwoFacesAreNeverTreated) {
  const int body = TwinBlocks();
  int group = EdgeGroup(body);
  const int n = Members(group);
  for (bool delete_all : {false, true}) {
    EXPECT_FALSE(QX_DeleteWrongEdgesFromGroup(group, delete_all));
    EXPECT_EQ(Members(group), n);
    EXPECT_EQ(List(QW_BODY_ask_faces, body).size(), 10u);
  }
}

TEST_F(DeleteWrongEdgesTest, LaminarEdgesOnlyWithDeleteAll) {
  const int sheet = TopSheet();
  ASSERT_EQ(List(QW_BODY_ask_faces, sheet).size(), 2u);
  int group = EdgeGroup(sheet);
  const int n = Members(group);
  EXPECT_FALSE(QX_DeleteWrongEdgesFromGroup(group, false));
  EXPECT_EQ(Members(group), n);
  EXPECT_TRUE(QX_DeleteWrongEdgesFromGroup(group, true));
  EXPECT_LT(Members(group), n);
  EXPECT_EQ(List(QW_BODY_ask_faces, sheet).size(), 1u);
  // Nothing redundant is left: no further loss.
  EXPECT_FALSE(QX_DeleteWrongEdgesFromGroup(group, true));
}

TEST_F(DeleteWrongEdgesTest, FacettedEdgesGoThroughTheTrackedCall) {
  const int sheet = TopSheet();
  int group = EdgeGroup(sheet);
  for (int e : List(QW_GROUP_ask_entities, group)) FACET_set_edge_facetted(e, true);
  const int n = Members(group);
  EXPECT_TRUE(QX_DeleteWrongEdgesFromGroup(group, true));
  EXPECT_LT(Members(group), n);
  EXPECT_EQ(List(QW_BODY_ask_faces, sheet).size(), 1u);
}

}  // namespace
