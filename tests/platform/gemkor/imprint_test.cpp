// Imprints on a block: a plane and a face of another body cut the faces they cross, curves
// projected along a vector or along the normal (onto the whole body, nearest faces only, or onto
// one face) divide the faces they cross with tracks naming each curve's edges, and the older
// interface's plane, trimmed-curve read-back and scribe.
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_check.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_imprint.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_topol.h>

#include <algorithm>
#include <cmath>

#include "memory_frustrum.h"

namespace {

class ImprintTest : public KernelTest {
 protected:
  // A 0.1 cube over x, y in [-0.05, 0.05] and z in [0, 0.1].
  void SetUp() override {
    KernelTest::SetUp();
    body_ = block(0.1, 0.1, 0.1);
  }

  // A bounded line from a to b.
  static int Line(QW_VECTOR_s a, QW_VECTOR_s b) {
    double d[3], length = 0;
    for (int i = 0; i < 3; ++i) {
      d[i] = b.coord[i] - a.coord[i];
      length += d[i] * d[i];
    }
    length = std::sqrt(length);
    QW_LINE_sf_s sf{a, {{d[0] / length, d[1] / length, d[2] / length}}};
    int line = 0;
    EXPECT_EQ(QW_LINE_create(&sf, &line), 0);
    QW_INTERVAL_s interval{{0.0, length}};
    EXPECT_EQ(QW_CURVE_set_interval(line, &interval), 0);
    return line;
  }

  // The face of the body whose points all have the coordinate at the value.
  int FaceAt(int body, int axis, double value) {
    for (int f : faces_of(body)) {
      bool on = true;
      for (int v : list(QW_FACE_ask_vertices, f)) {
        int point = 0;
        QW_VECTOR_s p{};
        EXPECT_EQ(QW_VERTEX_ask_point(v, &point), 0);
        EXPECT_EQ(QW_POINT_ask(point, &p), 0);
        on = on && std::fabs(p.coord[axis] - value) < 1e-9;
      }
      if (on) return f;
    }
    return 0;
  }

  static void FreeTracks(QW_TOPOL_track_r_s* tracks) { EXPECT_EQ(QW_TOPOL_track_r_f(tracks), 0); }

  int body_ = 0;
};

TEST_F(ImprintTest, PlaneAndFaceCutTheFacesTheyCross) {
  // A plane at z = 0.04 rings the four sides; a block's face at x = 0.02 crosses top, bottom and two sides.
  double point[3] = {0, 0, 0.04}, normal[3] = {0, 0, 1};
  int plane = 0, ifail = -1;
  KI_crplsu(point, normal, &plane, &ifail);
  ASSERT_EQ(ifail, 0);
  int n = 0;
  int* edges = nullptr;
  ASSERT_EQ(QW_BODY_imprint_plane(body_, plane, 1e-7, &n, &edges), 0);
  EXPECT_EQ(n, 4);
  QW_MEMORY_free(edges);
  EXPECT_EQ(count(QW_BODY_ask_faces, body_), 10);
  EXPECT_NEAR(volume(body_), 0.001, 1e-12);

  const int other = block(0.1, 0.1, 0.2, 0.07, 0, -0.05);  // x from 0.02 to 0.12
  const int tool = FaceAt(other, 0, 0.02);
  ASSERT_NE(tool, 0);
  ASSERT_EQ(QW_BODY_imprint_faces(body_, 1, &tool, 1e-7, &n, &edges), 0);
  // Top, bottom and the two sides at y = +-0.05 (each side in two pieces after the plane).
  EXPECT_EQ(n, 6);
  QW_MEMORY_free(edges);
  EXPECT_EQ(count(QW_BODY_ask_faces, body_), 16);

  // A plane that misses the body adds nothing.
  point[2] = 0.3;
  int far_plane = 0;
  KI_crplsu(point, normal, &far_plane, &ifail);
  ASSERT_EQ(QW_BODY_imprint_plane(body_, far_plane, 1e-7, &n, &edges), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(count(QW_BODY_ask_faces, body_), 16);
}

TEST_F(ImprintTest, CurvesAlongVectorOrNormalDivideTheFacesWithTracks) {
  // A line above the top across it, projected down through the block: the top, the bottom and the
  // two sides its sweep crosses split.
  const int across = Line({{0.0, -0.1, 0.2}}, {{0.0, 0.1, 0.2}});
  QW_VECTOR_s down{{0, 0, -1}};
  int n = 0;
  int* edges = nullptr;
  ASSERT_EQ(QW_BODY_imprint_curves_vector(body_, 1, &across, &down, 1e-7, &n, &edges), 0);
  EXPECT_EQ(n, 4);
  QW_MEMORY_free(edges);
  EXPECT_EQ(count(QW_BODY_ask_faces, body_), 10);

  // Two lines, one crossing along x, one missing the body: one track, for the first.
  const int lines[2] = {Line({{-0.1, 0.02, 0.2}}, {{0.1, 0.02, 0.2}}), Line({{0.3, 0, 0.2}}, {{0.4, 0, 0.2}})};
  QW_INTERVAL_s intervals[2];
  for (int i = 0; i < 2; ++i) ASSERT_EQ(QW_CURVE_ask_interval(lines[i], &intervals[i]), 0);
  QW_BODY_imprint_cus_vec_o_s options;
  QW_TOPOL_track_r_s tracks{0, nullptr};
  ASSERT_EQ(QW_BODY_imprint_cus_vec(body_, 2, lines, intervals, &down, 1e-7, &options, &tracks), 0);
  ASSERT_EQ(tracks.n_track_records, 1);
  EXPECT_EQ(tracks.track_records[0].track, QW_TOPOL_track_create_c);
  ASSERT_EQ(tracks.track_records[0].n_originals, 1);
  EXPECT_EQ(tracks.track_records[0].originals[0], lines[0]);
  // Both halves of the top and of the bottom, and the two sides at x = +-0.05.
  EXPECT_EQ(tracks.track_records[0].n_products, 6);
  FreeTracks(&tracks);
  EXPECT_EQ(count(QW_BODY_ask_faces, body_), 16);

  // Along the normal onto the face x = 0.05 only: a line across it splits that face alone.
  const int side = FaceAt(body_, 0, 0.05);
  ASSERT_NE(side, 0);
  const int on_side = Line({{0.05, -0.1, 0.07}}, {{0.05, 0.1, 0.07}});
  QW_INTERVAL_s interval{};
  ASSERT_EQ(QW_CURVE_ask_interval(on_side, &interval), 0);
  QW_FACE_imprint_cus_normal_o_s normal_options;
  ASSERT_EQ(QW_FACE_imprint_cus_normal(1, &side, 1, &on_side, &interval, 1e-6, &normal_options, &tracks), 0);
  ASSERT_EQ(tracks.n_track_records, 1);
  EXPECT_EQ(tracks.track_records[0].n_products, 1);
  FreeTracks(&tracks);
  EXPECT_EQ(count(QW_BODY_ask_faces, body_), 17);
  EXPECT_NEAR(volume(body_), 0.001, 1e-12);
}

TEST_F(ImprintTest, NormalImprintOnTheBodyTakesTheNearestFacesOnly) {
  // A line on the top reaches the bottom along the normal too; only the top is divided.
  const int on_top = Line({{0.0, -0.05, 0.1}}, {{0.0, 0.05, 0.1}});
  int n = 0;
  int* edges = nullptr;
  ASSERT_EQ(QW_BODY_imprint_curves_normal(body_, 1, &on_top, 1e-6, &n, &edges), 0);
  EXPECT_EQ(n, 1);
  QW_MEMORY_free(edges);
  EXPECT_EQ(count(QW_BODY_ask_faces, body_), 7);
  // A line above the top lands on the top; a line far beside the block reaches no face.
  const int above = Line({{-0.05, 0.02, 0.13}}, {{0.05, 0.02, 0.13}});
  ASSERT_EQ(QW_BODY_imprint_curves_normal(body_, 1, &above, 1e-6, &n, &edges), 0);
  EXPECT_EQ(n, 2);
  QW_MEMORY_free(edges);
  EXPECT_EQ(count(QW_BODY_ask_faces, body_), 9);
  const int far_line = Line({{0.3, 0.3, 0.3}}, {{0.4, 0.3, 0.3}});
  ASSERT_EQ(QW_BODY_imprint_curves_normal(body_, 1, &far_line, 1e-6, &n, &edges), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(count(QW_BODY_ask_faces, body_), 9);
}

TEST_F(ImprintTest, ScribeSplitsTheFaceAndReadsBackTrimmedCurves) {
  const int top = FaceAt(body_, 2, 0.1);
  ASSERT_NE(top, 0);
  const int line = Line({{-0.05, 0.0, 0.1}}, {{0.05, 0.0, 0.1}});
  const double start[3] = {-0.05, 0.0, 0.1}, end[3] = {0.05, 0.0, 0.1};
  int edges = 0, faces = 0, n_faces = 0, ifail = -1;
  scribe(&top, &line, start, end, &edges, &faces, &n_faces, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(n_faces, 1);
  int n = 0;
  KI_colist(&edges, &n, &ifail);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(count(QW_BODY_ask_faces, body_), 7);
  KI_delist(&edges, &ifail);
  KI_delist(&faces, &ifail);

  // A scribe off the face makes nothing: 1008, no lists.
  const int far_line = Line({{-0.05, 0.3, 0.3}}, {{0.05, 0.3, 0.3}});
  const double far_start[3] = {-0.05, 0.3, 0.3}, far_end[3] = {0.05, 0.3, 0.3};
  KI_scribe(&top, &far_line, far_start, far_end, &edges, &faces, &n_faces, &ifail);
  EXPECT_EQ(ifail, 1008);
  EXPECT_EQ(edges, 0);
  // Points that are not on the curve: 920; an edge given as the entity: 914.
  KI_scribe(&top, &line, far_start, far_end, &edges, &faces, &n_faces, &ifail);
  EXPECT_EQ(ifail, 920);
  const int edge = edges_of(body_)[0];
  KI_scribe(&edge, &line, start, end, &edges, &faces, &n_faces, &ifail);
  EXPECT_EQ(ifail, 914);
  // The body itself may be given: the face the curve lies on is scribed.
  const int second = Line({{-0.05, 0.02, 0.1}}, {{0.05, 0.02, 0.1}});
  const double second_start[3] = {-0.05, 0.02, 0.1}, second_end[3] = {0.05, 0.02, 0.1};
  KI_scribe(&body_, &second, second_start, second_end, &edges, &faces, &n_faces, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(count(QW_BODY_ask_faces, body_), 8);
  KI_delist(&edges, &ifail);
  KI_delist(&faces, &ifail);

  // The trimmed curve of a basis reads back its basis, ends and parameters.
  const int basis = Line({{0, 0, 0}}, {{1, 0, 0}});
  const double t0 = 0.25, t1 = 0.75;
  int trimmed = 0;
  KI_crtrcu(&basis, nullptr, &t0, nullptr, &t1, &trimmed, &ifail);
  ASSERT_EQ(ifail, 0);
  int read_basis = 0;
  double a[3], b[3], params[2];
  KI_outrcu(&trimmed, &read_basis, a, b, params, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(read_basis, basis);
  EXPECT_NEAR(a[0], 0.25, 1e-12);
  EXPECT_NEAR(b[0], 0.75, 1e-12);
  EXPECT_DOUBLE_EQ(params[0], 0.25);
  EXPECT_DOUBLE_EQ(params[1], 0.75);
  KI_outrcu(&basis, &read_basis, a, b, params, &ifail);
  EXPECT_EQ(ifail, 914);
}

TEST_F(ImprintTest, BadArgumentsAreRefused) {
  double point[3] = {0, 0, 0}, zero[3] = {0, 0, 0};
  int plane = 0, ifail = 0;
  KI_crplsu(point, zero, &plane, &ifail);
  EXPECT_EQ(ifail, 920);
  EXPECT_EQ(plane, 0);
  const int line = Line({{0, 0, 0.2}}, {{0.1, 0, 0.2}});
  int n = -1;
  int* edges = nullptr;
  // A curve is no plane; a zero tolerance; a zero direction.
  EXPECT_EQ(QW_BODY_imprint_plane(body_, line, 1e-7, &n, &edges), 914);
  EXPECT_EQ(n, 0);
  QW_VECTOR_s none{{0, 0, 0}};
  EXPECT_EQ(QW_BODY_imprint_curves_vector(body_, 1, &line, &none, 1e-7, &n, &edges), 920);
  EXPECT_EQ(QW_BODY_imprint_curves_vector(body_, 1, &line, &none, 0.0, &n, &edges), 920);
  // A face of the body itself is no tool.
  const int own = faces_of(body_)[0];
  EXPECT_EQ(QW_BODY_imprint_faces(body_, 1, &own, 1e-7, &n, &edges), 920);
  // Option records of another version.
  QW_FACE_imprint_cus_normal_o_s options;
  options.o_t_version = 5;
  QW_INTERVAL_s interval{{0, 0.1}};
  EXPECT_EQ(QW_FACE_imprint_cus_normal(1, &own, 1, &line, &interval, 1e-6, &options, nullptr), 921);
  EXPECT_EQ(count(QW_BODY_ask_faces, body_), 6);
}

}  // namespace
