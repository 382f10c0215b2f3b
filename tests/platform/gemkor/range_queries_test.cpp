// Point queries on topology: nearest places with the entity they end on, bounds and several
// topols, face containment with boundary entities, parameter-box faces, surface grids and the
// oriented edges of a vertex.
#include <gemkor/qw_body.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_range.h>
#include <gemkor/qw_topol.h>

#include <cmath>

#include "memory_frustrum.h"

namespace {

class RangeQueriesTest : public KernelTest {
 protected:
  static int ClassOf(int entity) {
    int cls = 0;
    QW_ENTITY_ask_class(entity, &cls);
    return cls;
  }
  static int FaceAtZ(int body, double z) {
    for (int face : faces_of(body)) {
      QW_BOX_s box{};
      EXPECT_EQ(QW_TOPOL_find_box(face, &box), 0);
      if (std::fabs(box.coord[2] - z) < 1e-9 && std::fabs(box.coord[5] - z) < 1e-9) return face;
    }
    return 0;
  }
  // A 0.1 x 0.1 x 0.02 block pierced along z by a cylinder of the radius.
  static int PiercedBlock(double radius) {
    const int body = block(0.1, 0.1, 0.02);
    QW_AXIS2_sf_s frame{{{0, 0, -0.01}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int tool = 0;
    EXPECT_EQ(QW_BODY_create_solid_cyl(radius, 0.05, &frame, &tool), 0);
    QW_BODY_boolean_o_s options;
    options.function = QW_boolean_subtract_c;
    int n = 0;
    int* results = nullptr;
    EXPECT_EQ(QW_BODY_boolean(body, 1, &tool, &options, &n, &results), 0);
    QW_MEMORY_free(results);
    return body;
  }
};

TEST_F(RangeQueriesTest, RangeEndsOnTheFaceEdgeOrVertexNearest) {
  const int body = block(0.1, 0.1, 0.02);  // x, y -0.05 .. 0.05, z 0 .. 0.02
  const int top = FaceAtZ(body, 0.02);
  struct Case {
    QW_VECTOR_s point;
    double distance;
    int end_class;
    double end[3];
  };
  const Case cases[] = {
      {{{0.01, 0.02, 0.07}}, 0.05, QW_CLASS_face, {0.01, 0.02, 0.02}},  // above the top face
      {{{0.08, 0.0, 0.06}}, 0.05, QW_CLASS_edge, {0.05, 0.0, 0.02}},    // beyond a top edge
      {{{0.08, 0.09, 0.02}}, 0.05, QW_CLASS_vertex, {0.05, 0.05, 0.02}},  // beyond a corner
      {{{0.0, 0.0, 0.015}}, 0.005, QW_CLASS_face, {0.0, 0.0, 0.02}},    // inside: to the boundary
  };
  for (const Case& c : cases) {
    QW_TOPOL_range_result_s r;
    ASSERT_EQ(QW_TOPOL_range_vector(body, &c.point, nullptr, &r), 0);
    EXPECT_EQ(r.result, QW_range_found_c);
    EXPECT_NEAR(r.distance, c.distance, 1e-9);
    EXPECT_EQ(r.end.entity, body);
    EXPECT_EQ(ClassOf(r.end.end_entity), c.end_class);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.end.vector.coord[k], c.end[k], 1e-9);
  }
  // Ranging the face itself names the face as the topol ranged.
  QW_TOPOL_range_result_s r;
  ASSERT_EQ(QW_TOPOL_range_vector(top, &cases[0].point, nullptr, &r), 0);
  EXPECT_EQ(r.end.entity, top);
  EXPECT_EQ(r.end.end_entity, top);
}

TEST_F(RangeQueriesTest, BoundsAndSeveralTopols) {
  const int near_body = block(0.1, 0.1, 0.02);
  const int far_body = block(0.1, 0.1, 0.02, 0, 0, 0.5);
  const QW_VECTOR_s p{{0, 0, 0.1}};
  QW_TOPOL_range_vector_o_s options;
  options.bound[0] = {QW_LOGICAL_true, 0.05};
  QW_TOPOL_range_result_s r;
  ASSERT_EQ(QW_TOPOL_range_vector(near_body, &p, &options, &r), 0);
  EXPECT_EQ(r.result, QW_range_not_found_c);
  options.bound[0].value = 0.1;
  ASSERT_EQ(QW_TOPOL_range_vector(near_body, &p, &options, &r), 0);
  EXPECT_EQ(r.result, QW_range_found_c);
  options.bound[2].have = QW_LOGICAL_true;
  EXPECT_EQ(QW_TOPOL_range_vector(near_body, &p, &options, &r), QW_ERROR_bad_option);
  QW_TOPOL_range_vector_o_s other_version;
  other_version.o_t_version = 2;
  EXPECT_EQ(QW_TOPOL_range_vector(near_body, &p, &other_version, &r), QW_ERROR_bad_option);

  const int both[2] = {far_body, near_body};
  QW_TOPOL_range_array_vector_o_s array_options;
  ASSERT_EQ(QW_TOPOL_range_array_vector(2, both, &p, &array_options, &r), 0);
  EXPECT_EQ(r.result, QW_range_found_c);
  EXPECT_EQ(r.end.entity, near_body);
  EXPECT_NEAR(r.distance, 0.08, 1e-9);
  ASSERT_EQ(QW_TOPOL_range_array_vector(0, nullptr, &p, &array_options, &r), 0);
  EXPECT_EQ(r.result, QW_range_not_found_c);
}

TEST_F(RangeQueriesTest, ContainmentAnswersTheFaceItsBoundaryOrNothing) {
  const int body = block(0.1, 0.1, 0.02);
  const int top = FaceAtZ(body, 0.02);
  const QW_VECTOR_s points[5] = {
      {{0.01, 0.01, 0.02}},   // inside
      {{0.05, 0.0, 0.02}},    // on an edge
      {{0.05, 0.05, 0.02}},   // on a corner
      {{0.01, 0.01, 0.03}},   // off the surface
      {{0.08, 0.0, 0.02}}};   // on the plane, outside the face
  QW_FACE_contains_vectors_o_s options;
  options.n_vectors = 5;
  options.vectors = points;
  int results[5] = {-1, -1, -1, -1, -1};
  ASSERT_EQ(QW_FACE_contains_vectors(top, &options, results), 0);
  EXPECT_EQ(results[0], top);
  EXPECT_EQ(ClassOf(results[1]), QW_CLASS_edge);
  EXPECT_EQ(ClassOf(results[2]), QW_CLASS_vertex);
  EXPECT_EQ(results[3], 0);
  EXPECT_EQ(results[4], 0);

  options.boundary_entities = QW_LOGICAL_false;
  ASSERT_EQ(QW_FACE_contains_vectors(top, &options, results), 0);
  EXPECT_EQ(results[1], top);

  options.o_t_version = 1;
  EXPECT_EQ(QW_FACE_contains_vectors(top, &options, results), QW_ERROR_bad_option);
}

TEST_F(RangeQueriesTest, ParameterBoxFacesGridsAndVertexEdges) {
  const int body = block(0.1, 0.1, 0.02);
  const int top = FaceAtZ(body, 0.02);
  QW_LOGICAL_t is_box = QW_LOGICAL_false;
  double box[4];
  ASSERT_EQ(QW_FACE_is_uvbox(top, &is_box, box), 0);
  EXPECT_EQ(is_box, QW_LOGICAL_true);
  const int pierced_top = FaceAtZ(PiercedBlock(0.02), 0.02);
  ASSERT_EQ(QW_FACE_is_uvbox(pierced_top, &is_box, nullptr), 0);
  EXPECT_EQ(is_box, QW_LOGICAL_false);

  int surf = 0;
  ASSERT_EQ(QW_FACE_ask_surf(top, &surf), 0);
  const double u[2] = {box[0], box[1]}, v[3] = {box[2], 0.5 * (box[2] + box[3]), box[3]};
  QW_VECTOR_s grid[18];
  ASSERT_EQ(QW_SURF_eval_grid(surf, 2, u, 3, v, 1, grid), 0);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) {
      QW_VECTOR_s at[3];
      ASSERT_EQ(QW_SURF_eval(surf, u[i], v[j], at), 0);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(grid[(i * 3 + j) * 3].coord[k], at[0].coord[k], 1e-12);
        EXPECT_NEAR(grid[(i * 3 + j) * 3 + 1].coord[k], at[1].coord[k], 1e-12);
        EXPECT_NEAR(grid[(i * 3 + j) * 3 + 2].coord[k], at[2].coord[k], 1e-12);
      }
    }
  }
  EXPECT_EQ(QW_SURF_eval_grid(surf, 2, u, 3, v, 2, grid), QW_ERROR_bad_value);

  int vertex_edges[2];
  const int edge = edges_of(body)[0];
  ASSERT_EQ(QW_EDGE_ask_vertices(edge, vertex_edges), 0);
  int n = 0;
  int* edges = nullptr;
  QW_LOGICAL_t* starts = nullptr;
  ASSERT_EQ(QW_VERTEX_ask_oriented_edges(vertex_edges[0], &n, &edges, &starts), 0);
  EXPECT_EQ(n, 3);
  bool seen = false;
  for (int i = 0; i < n; ++i) {
    int ends[2];
    ASSERT_EQ(QW_EDGE_ask_vertices(edges[i], ends), 0);
    EXPECT_EQ(starts[i] == QW_LOGICAL_true, ends[0] == vertex_edges[0]) << i;
    if (edges[i] == edge) seen = true;
  }
  EXPECT_TRUE(seen);
  QW_MEMORY_free(edges);
  QW_MEMORY_free(starts);
}

}  // namespace
