// Blend surfaces: the faces a blend makes answer the blend class and a record of the ball that
// rolled them, on convex and concave edges, and stay blends through what the kernel does to them.
#include <gemkor/ki.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_query_geom.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "memory_frustrum.h"

namespace {

constexpr double kRadius = 0.01;

class BlendSurfaceTest : public KernelTest {
 protected:
  static int class_of(int entity) {
    int cls = 0;
    EXPECT_EQ(QW_ENTITY_ask_class(entity, &cls), 0);
    return cls;
  }
  static int surf_of(int face) {
    int surf = 0;
    EXPECT_EQ(QW_FACE_ask_surf(face, &surf), 0);
    return surf;
  }
  // The faces of the body whose surfaces are blend surfaces.
  static std::vector<int> blend_faces(int body) {
    std::vector<int> out;
    for (int face : list(QW_BODY_ask_faces, body)) {
      if (class_of(surf_of(face)) == QW_CLASS_blendsf) out.push_back(face);
    }
    return out;
  }
  // A 0.1 m block with one edge of its top face blended.
  static int filleted_block() {
    int body = block(0.1, 0.1, 0.1);
    const int edge = list(QW_BODY_ask_edges, body)[0];
    EXPECT_EQ(QW_BODY_blend_edges(body, 1, &edge, kRadius), 0);
    return body;
  }
  // A step: a 0.1 m block less its upper half over half its width, with its one concave edge
  // (where the step's floor meets its riser) blended.
  static int filleted_step() {
    int body = block(0.1, 0.1, 0.1);
    int cut = block(0.1, 0.2, 0.1, 0.05, 0.0, 0.05);
    QW_BODY_boolean_o_s subtract;
    subtract.function = QW_boolean_subtract_c;
    EXPECT_EQ(QW_BODY_boolean(body, 1, &cut, &subtract, nullptr, nullptr), 0);
    // The concave edge is the one whose blend adds material.
    const std::vector<int> edges = list(QW_BODY_ask_edges, body);
    const double before = volume(body);
    for (size_t i = 0; i < edges.size(); ++i) {
      int copy = 0;
      EXPECT_EQ(QW_ENTITY_copy(body, &copy), 0);
      const int edge = list(QW_BODY_ask_edges, copy)[i];
      const bool concave = QW_BODY_blend_edges(copy, 1, &edge, kRadius) == 0 && volume(copy) > before;
      EXPECT_EQ(QW_ENTITY_delete(1, &copy), 0);
      if (concave) {
        EXPECT_EQ(QW_BODY_blend_edges(body, 1, &edges[i], kRadius), 0);
        return body;
      }
    }
    ADD_FAILURE() << "no concave edge";
    return body;
  }
  static double distance_to(int surf, const QW_VECTOR_s& point) {
    double uv[2];
    QW_VECTOR_s closest{};
    EXPECT_EQ(QW_SURF_find_closest(surf, &point, uv, &closest), 0);
    double d = 0.0;
    for (int k = 0; k < 3; ++k) d += (closest.coord[k] - point.coord[k]) * (closest.coord[k] - point.coord[k]);
    return std::sqrt(d);
  }
  // The record's ball: of the radius, touching both supports and the blend itself.
  static void expect_ball(int face, const std::vector<int>& supports) {
    const int surf = surf_of(face);
    QW_BLENDSF_sf_s sf;
    ASSERT_EQ(QW_BLENDSF_ask(surf, &sf), 0);
    EXPECT_DOUBLE_EQ(sf.radius, kRadius);
    std::vector<int> got{sf.supports[0], sf.supports[1]};
    std::vector<int> expected = supports;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(sf.support_surfs[i], surf_of(sf.supports[i]));
      EXPECT_NEAR(distance_to(sf.support_surfs[i], sf.centre), kRadius, 1e-7);
    }
    // The blend's own middle lies on the ball.
    double box[4];
    ASSERT_EQ(QW_FACE_find_uvbox(face, box), 0);
    QW_VECTOR_s middle[3];
    ASSERT_EQ(QW_SURF_eval(surf, 0.5 * (box[0] + box[1]), 0.5 * (box[2] + box[3]), middle), 0);
    double d = 0.0;
    for (int k = 0; k < 3; ++k) d += (middle[0].coord[k] - sf.centre.coord[k]) * (middle[0].coord[k] - sf.centre.coord[k]);
    EXPECT_NEAR(std::sqrt(d), kRadius, 1e-7);
    // The older interface describes the same ball.
    int type = 0, sense = -1, ifail = 0;
    double point[3], direction[3], radius = 0.0, second = 0.0;
    KI_outsur(&surf, &type, point, direction, &radius, &second, &sense, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(type, QW_CLASS_blendsf);
    EXPECT_DOUBLE_EQ(radius, kRadius);
    EXPECT_EQ(sense, sf.sense ? 1 : 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_DOUBLE_EQ(point[k], sf.centre.coord[k]);
      EXPECT_DOUBLE_EQ(direction[k], sf.spine.coord[k]);
    }
  }
};

TEST_F(BlendSurfaceTest, AFilletIsABlendSurfaceOverTheFacesOfItsEdge) {
  struct Case {
    const char* name;
    bool concave;
  };
  for (const Case& c : {Case{"convex edge of a block", false}, Case{"concave edge of a step", true}}) {
    SCOPED_TRACE(c.name);
    const int body = c.concave ? filleted_step() : filleted_block();
    const std::vector<int> blends = blend_faces(body);
    ASSERT_EQ(blends.size(), 1u);
    // Every other face keeps its own class.
    for (int face : list(QW_BODY_ask_faces, body)) {
      if (face != blends[0]) {
        EXPECT_EQ(class_of(surf_of(face)), QW_CLASS_plane);
      }
    }
    // The end caps touch the blend too; the supports are the two it is tangent to.
    int n = 0;
    int* counts = nullptr;
    int** unders = nullptr;
    ASSERT_EQ(QW_FACE_find_blend_unders(blends[0], nullptr, &n, &counts, &unders), 0);
    std::vector<int> tangent;
    for (int i = 0; i < n; ++i) {
      tangent.push_back(unders[i][0]);
      QW_MEMORY_free(unders[i]);
    }
    QW_MEMORY_free(counts);
    QW_MEMORY_free(unders);
    ASSERT_EQ(tangent.size(), 2u);
    expect_ball(blends[0], tangent);
  }
}

TEST_F(BlendSurfaceTest, OnlyBlendSurfacesAnswerTheBlendRecord) {
  const int body = filleted_block();
  QW_BLENDSF_sf_s sf;
  for (int face : list(QW_BODY_ask_faces, body)) {
    if (class_of(surf_of(face)) != QW_CLASS_blendsf) {
      EXPECT_EQ(QW_BLENDSF_ask(surf_of(face), &sf), QW_ERROR_wrong_class);
    }
  }
  EXPECT_EQ(QW_BLENDSF_ask(body, &sf), QW_ERROR_wrong_class);
  EXPECT_EQ(QW_BLENDSF_ask(surf_of(blend_faces(body)[0]), nullptr), QW_ERROR_bad_value);
}

TEST_F(BlendSurfaceTest, ABlendStaysABlendThroughWhatKeepsItsFace) {
  struct Case {
    const char* name;
    // Does something to the filleted body and answers the body to look at.
    std::function<int(int)> act;
  };
  const Case cases[] = {
      {"copy",
       [](int body) {
         int copy = 0;
         EXPECT_EQ(QW_ENTITY_copy(body, &copy), 0);
         return copy;
       }},
      {"boolean elsewhere on the body",
       [](int body) {
         int hole = cylinder(0.01, 0.3, 0.0, 0.0, -0.1);
         QW_BODY_boolean_o_s subtract;
         subtract.function = QW_boolean_subtract_c;
         EXPECT_EQ(QW_BODY_boolean(body, 1, &hole, &subtract, nullptr, nullptr), 0);
         return body;
       }},
      {"reflection",
       [](int body) {
         QW_TRANSF_sf_s mirror{{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
         int transf = 0;
         EXPECT_EQ(QW_TRANSF_create(&mirror, &transf), 0);
         EXPECT_EQ(QW_BODY_transform(body, transf), 0);
         return body;
       }},
      {"transmit and receive",
       [](int body) {
         for (int format : {QW_transmit_format_binary_c, QW_transmit_format_text_c}) {
           body = round_trip(body, format, "blend" + std::to_string(format));
         }
         return body;
       }},
      {"roll back to a mark before a second blend",
       [](int body) {
         int partition = 0, mark = 0;
         EXPECT_EQ(QW_ENTITY_ask_partition(body, &partition), 0);
         EXPECT_EQ(QW_PARTITION_make_pmark(partition, &mark), 0);
         const std::vector<int> blends = blend_faces(body);
         for (int edge : list(QW_BODY_ask_edges, body)) {
           const std::vector<int> faces = list(QW_EDGE_ask_faces, edge);
           if (std::count(faces.begin(), faces.end(), blends[0])) continue;
           if (QW_BODY_blend_edges(body, 1, &edge, kRadius) == 0) break;
         }
         EXPECT_GT(blend_faces(body).size(), 1u);
         EXPECT_EQ(QW_PMARK_goto(mark), 0);
         return body;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int body = c.act(filleted_block());
    const std::vector<int> blends = blend_faces(body);
    ASSERT_EQ(blends.size(), 1u);
    QW_BLENDSF_sf_s sf;
    ASSERT_EQ(QW_BLENDSF_ask(surf_of(blends[0]), &sf), 0);
    EXPECT_NEAR(distance_to(sf.support_surfs[0], sf.centre), kRadius, 1e-7);
    EXPECT_NEAR(distance_to(sf.support_surfs[1], sf.centre), kRadius, 1e-7);
  }
}

}  // namespace
