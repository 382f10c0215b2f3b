// Hidden-line rendering of placed bodies: the edges a body hides from itself, pieces of edges that
// another placed body hides, silhouettes of curved faces, and refused options.
#include <gemkor/qw_geom.h>
#include <gemkor/qw_render.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "memory_frustrum.h"

namespace {

class BodyRenderTest : public KernelTest {
 protected:
  static int Block(double size, double ox = 0, double oy = 0) {
    QW_AXIS2_sf_s frame{{{ox, oy, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(size, size, size, &frame, &body), 0);
    return body;
  }
  struct Piece {
    QW_VECTOR_s start, end;
    QW_render_line_s line;
    double Length() const {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += (end.coord[k] - start.coord[k]) * (end.coord[k] - start.coord[k]);
      return std::sqrt(s);
    }
  };
  // The pieces rendered, their curves evaluated at both ends and deleted.
  static std::vector<Piece> Render(std::vector<int> bodies, QW_VECTOR_s eye, const QW_BODY_render_lines_o_s& options,
                                   std::vector<int> transfs = {}) {
    QW_BODY_render_lines_r_s r;
    EXPECT_EQ(QW_BODY_render_lines(static_cast<int>(bodies.size()), bodies.data(),
                                   transfs.empty() ? nullptr : transfs.data(), &eye, &options, &r),
              0);
    std::vector<Piece> out;
    for (int i = 0; i < r.n_lines; ++i) {
      Piece p{};
      p.line = r.lines[i];
      EXPECT_EQ(QW_CURVE_eval(p.line.curve, p.line.interval.value[0], 0, &p.start), 0);
      EXPECT_EQ(QW_CURVE_eval(p.line.curve, p.line.interval.value[1], 0, &p.end), 0);
      EXPECT_EQ(QW_ENTITY_delete(1, &p.line.curve), 0);
      out.push_back(p);
    }
    QW_MEMORY_free(r.lines);
    return out;
  }
  static bool Near(const QW_VECTOR_s& p, double x, double y, double z) {
    return std::fabs(p.coord[0] - x) < 1e-9 && std::fabs(p.coord[1] - y) < 1e-9 && std::fabs(p.coord[2] - z) < 1e-9;
  }
};

TEST_F(BodyRenderTest, ACubeSeenAlongItsDiagonalHidesTheThreeEdgesAtItsFarCorner) {
  const int cube = Block(0.1);
  const std::vector<int> edges = edges_of(cube);
  QW_BODY_render_lines_o_s options;
  options.hidden = QW_render_hidden_keep_c;
  const std::vector<Piece> pieces = Render({cube}, QW_VECTOR_s{{1, 1, 1}}, options);
  std::set<int> seen, hidden;
  for (const Piece& p : pieces) {
    EXPECT_EQ(p.line.body_index, 0);
    EXPECT_FALSE(p.line.silhouette);
    ASSERT_NE(std::find(edges.begin(), edges.end(), p.line.edge), edges.end());
    // Nothing else hides a part of an edge: each piece is its whole edge, on it.
    EXPECT_NEAR(p.Length(), 0.1, 1e-9);
    (p.line.visible ? seen : hidden).insert(p.line.edge);
    if (!p.line.visible) {
      // The far corner is (-0.05, -0.05, 0).
      EXPECT_TRUE(Near(p.start, -0.05, -0.05, 0) || Near(p.end, -0.05, -0.05, 0));
    }
  }
  EXPECT_EQ(seen.size(), 9u);
  EXPECT_EQ(hidden.size(), 3u);
  EXPECT_EQ(pieces.size(), 12u);
  // Removing hidden lines answers the visible pieces alone.
  EXPECT_EQ(Render({cube}, QW_VECTOR_s{{1, 1, 1}}, QW_BODY_render_lines_o_s{}).size(), 9u);
}

TEST_F(BodyRenderTest, APlacedBodyHidesPiecesOfTheEdgesBehindIt) {
  // A block placed above the cube, over half of it and wider in y, seen from above: the cube's top
  // edges along x keep the half that sticks out; the one under the block goes.
  const int lower = Block(0.1);
  const int upper = block(0.1, 0.2, 0.1);
  QW_TRANSF_sf_s shift{{{1, 0, 0, 0.05}, {0, 1, 0, 0}, {0, 0, 1, 0.2}, {0, 0, 0, 1}}};
  int transf = 0;
  ASSERT_EQ(QW_TRANSF_create(&shift, &transf), 0);
  const std::vector<Piece> pieces = Render({lower, upper}, QW_VECTOR_s{{0, 0, 1}}, QW_BODY_render_lines_o_s{},
                                           {0, transf});
  double along_x = 0;
  bool under = false, upper_top = false;
  for (const Piece& p : pieces) {
    EXPECT_TRUE(p.line.visible);
    if (p.line.body_index == 1) {
      // The upper cube is seen where it was placed.
      upper_top = upper_top || (Near(p.start, 0.1, -0.1, 0.3) || Near(p.end, 0.1, -0.1, 0.3));
      continue;
    }
    const bool top = std::fabs(p.start.coord[2] - 0.1) < 1e-9 && std::fabs(p.end.coord[2] - 0.1) < 1e-9;
    if (!top) continue;
    if (std::fabs(p.start.coord[1] - p.end.coord[1]) < 1e-9) {
      along_x += p.Length();
      EXPECT_LE(std::max(p.start.coord[0], p.end.coord[0]), 1e-9);
    } else if (std::fabs(p.start.coord[0] - 0.05) < 1e-9) {
      under = true;
    }
  }
  EXPECT_NEAR(along_x, 2 * 0.05, 1e-7);
  EXPECT_FALSE(under);
  EXPECT_TRUE(upper_top);
}

TEST_F(BodyRenderTest, SilhouettesOfACylinderComeWhenAsked) {
  const int rod = cylinder(0.02, 0.05);
  QW_BODY_render_lines_o_s options;
  const auto silhouettes = [&] {
    int n = 0;
    for (const Piece& p : Render({rod}, QW_VECTOR_s{{1, 0, 0}}, options)) {
      if (!p.line.silhouette) continue;
      ++n;
      EXPECT_EQ(p.line.edge, 0);
      EXPECT_NEAR(std::fabs(p.start.coord[1]), 0.02, 1e-9);
      EXPECT_NEAR(p.Length(), 0.05, 1e-9);
    }
    return n;
  };
  EXPECT_EQ(silhouettes(), 0);
  options.silhouettes = QW_render_silhouettes_yes_c;
  EXPECT_EQ(silhouettes(), 2);
}

TEST_F(BodyRenderTest, BadArgumentsAreRefused) {
  const int cube = Block(0.1);
  const QW_VECTOR_s eye{{0, 0, 1}}, none{{0, 0, 0}};
  QW_BODY_render_lines_r_s r;
  QW_BODY_render_lines_o_s options;
  options.o_t_version = 2;
  EXPECT_EQ(QW_BODY_render_lines(1, &cube, nullptr, &eye, &options, &r), QW_ERROR_bad_option);
  options = QW_BODY_render_lines_o_s{};
  options.hidden = 0;
  EXPECT_EQ(QW_BODY_render_lines(1, &cube, nullptr, &eye, &options, &r), QW_ERROR_bad_option);
  EXPECT_EQ(QW_BODY_render_lines(1, &cube, nullptr, &none, nullptr, &r), QW_ERROR_bad_value);
  EXPECT_EQ(QW_BODY_render_lines(-1, &cube, nullptr, &eye, nullptr, &r), QW_ERROR_bad_value);
  const int face = faces_of(cube)[0];
  EXPECT_EQ(QW_BODY_render_lines(1, &face, nullptr, &eye, nullptr, &r), QW_ERROR_wrong_class);
  EXPECT_EQ(r.n_lines, 0);
  EXPECT_EQ(r.lines, nullptr);
  ASSERT_EQ(QW_BODY_render_lines(0, nullptr, nullptr, &eye, nullptr, &r), 0);
  EXPECT_EQ(r.n_lines, 0);
}

}  // namespace
