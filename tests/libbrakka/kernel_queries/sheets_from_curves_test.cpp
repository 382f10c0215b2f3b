// Kernel sheets from a surface and loops of curves: 2-D B-curve data, host spline entities and
// host curves in space (projected, or fitted on the surface first); C0 pieces, seam repair on a
// cylinder, and what a failure leaves behind.
#include <es_curve_records.h>
#include <gemkor/gemkor.h>
#include <gemkor/qw_geom_make.h>
#include <gtest/gtest.h>
#include <kora/curve_entities.h>
#include <kora/ev_surfaces.h>
#include <kora/evaluators.h>
#include <kora/legacy_commons.h>
#include <kora/sm.h>
#include <qx_sheets_from_curves.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/queries_fixture.h"

namespace {

// Order-2 B-curve data through the parameter-space points, weights as given (1 when none).
BCURVE_DATA* Polyline(const std::vector<double>& uv, std::vector<double> weights = {}) {
  const int n = static_cast<int>(uv.size() / 2);
  std::vector<double> knots{0.0};
  for (int i = 0; i < n; ++i) knots.push_back(i);
  knots.push_back(n - 1);
  std::vector<double> poles;
  for (int i = 0; i < n; ++i) {
    const double w = weights.empty() ? 1.0 : weights[static_cast<size_t>(i)];
    poles.insert(poles.end(), {uv[2 * i], uv[2 * i + 1], 0.0, w});
  }
  return BCEV_from_bcurve_data_uw(2, n, knots.data(), poles.data());
}

bool Alive(int entity) {
  QW_LOGICAL_t is = QW_LOGICAL_false;
  QW_ENTITY_is(entity, &is);
  return is;
}

std::vector<int> Ask(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* t = nullptr;
  EXPECT_EQ(ask(entity, &n, &t), 0);
  std::vector<int> out(t, t + n);
  QW_MEMORY_free(t);
  return out;
}

class SheetsFromCurvesTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    part_ = MakePart(PART_UNITS_MM);
    QW_PLANE_sf_s plane{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}};
    ASSERT_EQ(QW_PLANE_create(&plane, &plane_), 0);
    QW_CYL_sf_s cyl{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}, 0.01};
    ASSERT_EQ(QW_CYL_create(&cyl, &cylinder_), 0);
    tolerance_ = 1e-5 / qxsfac.model_to_kernel;
    int partition = 0;
    QW_SESSION_ask_curr_partition(&partition);
    before_ = Ask(QW_PARTITION_ask_bodies, partition);
  }
  void TearDown() override {
    for (BCURVE_DATA* d : data_) ev0952(&d);
    // Sheets made here, and the kernel bodies of host bodies made here, go with the test.
    int partition = 0;
    QW_SESSION_ask_curr_partition(&partition);
    for (int b : Ask(QW_PARTITION_ask_bodies, partition)) {
      if (std::find(before_.begin(), before_.end(), b) == before_.end()) QW_ENTITY_delete(1, &b);
    }
    QueriesFixture::TearDown();
  }
  BCURVE_DATA* Keep(BCURVE_DATA* d) {
    data_.push_back(d);
    return d;
  }
  int Bodies() {
    int partition = 0;
    QW_SESSION_ask_curr_partition(&partition);
    return static_cast<int>(Ask(QW_PARTITION_ask_bodies, partition).size());
  }
  // The sheet of one or more loops of B-curve data; the first sp-curves in `firsts`.
  int Sheet(int surface, const std::vector<std::vector<BCURVE_DATA*>>& loops, int* sheet, std::vector<int>* firsts) {
    std::vector<int> counts;
    std::vector<BCURVE_DATA*> all;
    for (const auto& l : loops) {
      counts.push_back(static_cast<int>(l.size()));
      for (BCURVE_DATA* d : l) all.push_back(Keep(d));
    }
    std::vector<int> check(all.size(), 0);
    int* out = nullptr;
    const int status = QX_sheet_from_2d_Bcurves_surf(surface, static_cast<int>(loops.size()), counts.data(),
                                                     check.data(), all.data(), tolerance_, sheet, &out);
    if (out) {
      firsts->assign(out, out + all.size());
      SM_free(out);
    }
    return status;
  }
  tag_t part_ = NULL_TAG;
  int plane_ = 0, cylinder_ = 0;
  double tolerance_ = 0.0;
  std::vector<BCURVE_DATA*> data_;
  std::vector<int> before_;
};

TEST_F(SheetsFromCurvesTest, SquareOnAPlaneTakesOverItsCurves) {
  int sheet = 0;
  std::vector<int> firsts;
  ASSERT_EQ(Sheet(plane_,
                  {{Polyline({0, 0, 0.01, 0}), Polyline({0.01, 0, 0.01, 0.01}), Polyline({0.01, 0.01, 0, 0.01}),
                    Polyline({0, 0.01, 0, 0})}},
                  &sheet, &firsts),
            0);
  ASSERT_NE(sheet, 0);
  EXPECT_EQ(Ask(QW_BODY_ask_faces, sheet).size(), 1u);
  EXPECT_EQ(Ask(QW_BODY_ask_edges, sheet).size(), 4u);
  ASSERT_EQ(firsts.size(), 4u);
  for (int f : firsts) EXPECT_NE(f, 0);
}

TEST_F(SheetsFromCurvesTest, WeightsWithinATenBillionthMakeAPolynomialCurve) {
  // 0.9e-10 stays polynomial (two coordinates per pole); 2e-10 makes the curve rational.
  for (auto [step, rational] : {std::pair{0.9e-10, false}, std::pair{2e-10, true}}) {
    BCURVE_DATA* d = Keep(Polyline({0, 0, 0.005, 0, 0.01, 0}, {1, 1 + step, 1}));
    int list = 0, ifail = 0, first = 0, status = -1;
    const int tags = 10003;
    KI_crlist(&tags, &list, &ifail);
    QX_bcurve_to_spBcurve(d, 0, plane_, list, &first, &status);
    ASSERT_EQ(status, 0);
    int surf = 0, uv = 0;
    ASSERT_EQ(QW_SPCURVE_ask(first, &surf, &uv), 0);
    QW_BCURVE_sf_s sf;
    ASSERT_EQ(QW_BCURVE_ask(uv, &sf), 0);
    EXPECT_EQ(sf.is_rational != 0, rational) << step;
    QW_MEMORY_free(sf.vertex);
    QW_MEMORY_free(sf.knot);
    QW_MEMORY_free(sf.knot_mult);
    QW_GEOM_delete_single(uv);
    int trimmed = 0;
    const int one = 1;
    KI_gttgli(&list, &one, &one, &trimmed, &ifail);
    QW_ENTITY_delete(1, &trimmed);
    KI_delist(&list, &ifail);
  }
}

TEST_F(SheetsFromCurvesTest, CornersAreConvertedPieceByPiece) {
  int sheet = 0;
  std::vector<int> firsts;
  ASSERT_EQ(Sheet(plane_, {{Polyline({0, 0, 0.01, 0, 0.01, 0.01}), Polyline({0.01, 0.01, 0, 0})}}, &sheet, &firsts), 0);
  EXPECT_EQ(Ask(QW_BODY_ask_edges, sheet).size(), 3u) << "the corner of the first curve splits it";
  EXPECT_NE(firsts[0], 0);
}

TEST_F(SheetsFromCurvesTest, SeamLoopOnACylinderIsRepairedIntoATube) {
  const double turn = 2.0 * M_PI;
  int sheet = 0;
  std::vector<int> firsts;
  ASSERT_EQ(Sheet(cylinder_,
                  {{Polyline({0, 0, turn, 0}), Polyline({turn, 0, turn, 0.02}), Polyline({turn, 0.02, 0, 0.02}),
                    Polyline({0, 0.02, 0, 0})}},
                  &sheet, &firsts),
            0);
  EXPECT_EQ(Ask(QW_BODY_ask_faces, sheet).size(), 1u);
  EXPECT_EQ(Ask(QW_BODY_ask_edges, sheet).size(), 3u) << "two circles and the seam";
}

TEST_F(SheetsFromCurvesTest, AFailureLeavesNoSheetAndNoCurves) {
  const int before = Bodies();
  int sheet = -1;
  std::vector<int> firsts;
  // Two sides of a triangle: the loop does not close.
  const int status = Sheet(plane_, {{Polyline({0, 0, 0.01, 0}), Polyline({0.01, 0, 0.01, 0.01})}}, &sheet, &firsts);
  EXPECT_NE(status, 0);
  EXPECT_EQ(sheet, 0);
  EXPECT_EQ(Bodies(), before);
  for (int f : firsts) EXPECT_FALSE(Alive(f));
  // No loops at all.
  const int none = 0;
  EXPECT_EQ(QX_sheet_from_2d_Bcurves_surf(plane_, 0, &none, nullptr, nullptr, tolerance_, &sheet, nullptr),
            QX_SHEET_ERR_NO_LOOP);
  // A curve the B-curve test refuses, asked with the check flag -1, is freed with a status 901.
  BCURVE_DATA* bad = Polyline({0, 0, 0.01, 0});
  bad->knots[1] = 5.0;  // falling knots
  int list = 0, ifail = 0, first = -1, converted = 0;
  const int tags = 10003;
  KI_crlist(&tags, &list, &ifail);
  const int live = BCEV__ask_n_live_bcurves();
  QX_bcurve_to_spBcurve(bad, -1, plane_, list, &first, &converted);
  EXPECT_EQ(converted, QX_SHEET_ERR_NO_DATA);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(BCEV__ask_n_live_bcurves(), live - 1);
  KI_delist(&list, &ifail);
}

TEST_F(SheetsFromCurvesTest, SplineEntitiesRetryAfterTheMarkAndGiveAHostBody) {
  // A seam loop on the cylinder: the first sheet is refused, the repaired loops make the tube.
  const double turn = 2.0 * M_PI;
  const std::vector<std::vector<double>> sides{{0, 0, turn, 0}, {turn, 0, turn, 0.02}, {turn, 0.02, 0, 0.02}, {0, 0.02, 0, 0}};
  std::vector<tag_t> splines;
  for (const auto& uv : sides) {
    const double knots[4] = {0, 0, 1, 1};
    const double poles[8] = {uv[0], uv[1], 0, 1, uv[2], uv[3], 0, 1};
    splines.push_back(es0901(2, 2, 0, 0, knots, poles));
  }
  const int count = 4;
  tag_t body = NULL_TAG;
  ASSERT_EQ(QX_sheet_from_2d_curves_surf(cylinder_, 1, &count, nullptr, splines.data(), tolerance_, &body), 0);
  EXPECT_NE(body, NULL_TAG);
}

TEST_F(SheetsFromCurvesTest, HostLinesOnThePlaneMakeAHostBody) {
  const double mm = 0.001 / qxsfac.model_to_kernel;
  const double p[4][3] = {{0, 0, 0}, {10 * mm, 0, 0}, {10 * mm, 10 * mm, 0}, {0, 10 * mm, 0}};
  std::vector<tag_t> lines;
  for (int i = 0; i < 4; ++i) lines.push_back(CURVE_create_line(part_, p[i], p[(i + 1) % 4]));
  const int count = 4;
  const int senses[4] = {1, 1, 1, 1};
  tag_t body = NULL_TAG;
  ASSERT_EQ(QX_sheet_from_surf_curves(plane_, 1, &count, senses, lines.data(), 0, tolerance_, &body), 0);
  EXPECT_NE(body, NULL_TAG);
  // A line off the plane cannot be projected within the tolerance: no body.
  const double up[3] = {0, 10 * mm, 5 * mm};
  lines[3] = CURVE_create_line(part_, up, p[0]);
  body = 7;
  EXPECT_NE(QX_sheet_from_surf_curves(plane_, 1, &count, senses, lines.data(), 0, tolerance_, &body), 0);
  EXPECT_EQ(body, NULL_TAG);
}

// A patch of the cylinder (radius 10 mm about z) from a quarter to three quarters of a half turn,
// 5 mm high: two arcs and two lines; the lower arc's radius as given.
std::vector<tag_t> CylinderPatch(tag_t part, double lower_radius) {
  const double mm = 0.001 / qxsfac.model_to_kernel;
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double low[3] = {0, 0, 0}, high[3] = {0, 0, 5 * mm};
  const double a0 = M_PI / 4, a1 = 3 * M_PI / 4, r = 10 * mm;
  const double p0[3] = {r * std::cos(a1), r * std::sin(a1), 0}, p1[3] = {r * std::cos(a1), r * std::sin(a1), 5 * mm};
  const double q0[3] = {r * std::cos(a0), r * std::sin(a0), 5 * mm}, q1[3] = {r * std::cos(a0), r * std::sin(a0), 0};
  return {CURVE_create_arc(part, frame, low, lower_radius * mm, a0, a1), CURVE_create_line(part, p0, p1),
          CURVE_create_arc(part, frame, high, r, a0, a1), CURVE_create_line(part, q0, q1)};
}

TEST_F(SheetsFromCurvesTest, CurvesOnTheSurfaceAreFittedWithHalfTheTolerance) {
  const double mm = 0.001 / qxsfac.model_to_kernel;
  const int count = 4;
  const int senses[4] = {1, 1, -1, 1};
  std::vector<tag_t> curves = CylinderPatch(part_, 10.0);
  tag_t body = NULL_TAG;
  ASSERT_EQ(QX_sheet_from_surf_curves(cylinder_, 1, &count, senses, curves.data(), 1, 0.02 * mm, &body), 0);
  EXPECT_NE(body, NULL_TAG);
  EXPECT_EQ(EVS__ask_n_live(), 0) << "the surface evaluator is freed";

  // 0.015 mm off the surface: within 0.02, but not within the 0.01 the fit is given.
  curves = CylinderPatch(part_, 10.015);
  body = 7;
  EXPECT_EQ(QX_sheet_from_surf_curves(cylinder_, 1, &count, senses, curves.data(), 1, 0.02 * mm, &body),
            QX_SHEET_ERR_FIT);
  EXPECT_EQ(body, NULL_TAG);
  EXPECT_EQ(EVS__ask_n_live(), 0);
}

TEST_F(SheetsFromCurvesTest, CurvesOnTheSurfaceWithoutEvaluatorsGiveNoData) {
  const double mm = 0.001 / qxsfac.model_to_kernel;
  const int count = 4;
  const int senses[4] = {1, 1, -1, 1};
  std::vector<tag_t> curves = CylinderPatch(part_, 10.0);
  tag_t body = 7;
  // A kernel tag that is no surface has no host evaluator.
  int point = 0;
  const QW_VECTOR_s at{{0, 0, 0}};
  ASSERT_EQ(QW_POINT_create(&at, &point), 0);
  EXPECT_EQ(QX_sheet_from_surf_curves(point, 1, &count, senses, curves.data(), 1, 0.02 * mm, &body),
            QX_SHEET_ERR_NO_DATA);
  EXPECT_EQ(body, NULL_TAG);
  // A host tag that is no curve has no curve evaluator.
  curves[1] = part_;
  EXPECT_EQ(QX_sheet_from_surf_curves(cylinder_, 1, &count, senses, curves.data(), 1, 0.02 * mm, &body),
            QX_SHEET_ERR_NO_DATA);
  EXPECT_EQ(EVS__ask_n_live(), 0);
  QW_ENTITY_delete(1, &point);
}

}  // namespace
