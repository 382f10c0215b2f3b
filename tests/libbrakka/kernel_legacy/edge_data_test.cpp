// Edge points and legacy evaluation records: lines with their vertices, closed and open circles
// and ellipses with their angles or parameters in the curve's frame, and the points qxedpt picks.
#include <gemkor/ki.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_types.h>
#include <es_solids.h>
#include <gtest/gtest.h>
#include <kora/rm.h>
#include <kora/evaluators.h>
#include <kora/kfp.h>
#include <kora/kfp_edge_routines.h>
#include <kora/legacy_commons.h>
#include <qx_edge_data.h>
#include <qx_queries.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/occurrence_pair.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Record {
  int type[QXEVED_RECORD_SIZE] = {-1, -1, -1};
  double data[16];
  int status = -1;
};

class EdgeDataTest : public OccurrencePairFixture {
 protected:
  void SetUp() override {
    OccurrencePairFixture::SetUp();
    for (QueriesSolid* solid : {&block_, &cyl_}) MarkSolidRecordTypes(*solid);
    saved_ = qxsfac;
    qxsfac = QXSFAC_common_s{};
  }
  void TearDown() override {
    for (int curve : curves_) QW_ENTITY_delete(1, &curve);
    qxsfac = saved_;
    OccurrencePairFixture::TearDown();
  }

  // A wire of one edge along a kernel curve (metres) over [0, end] of its parameter, as a solid
  // entity of the part.
  tag_t WireEdge(int curve, double end) {
    curves_.push_back(curve);
    int list = 0, ifail = 0;
    const int real_list = QW_CLASS_real_list, append = 0, two = 2, one = 1, option = KI_CRBYGE_first_range_c;
    KI_crlist(&real_list, &list, &ifail);
    const double bounds[2] = {0.0, end};
    KI_ptrlli(&list, &append, &two, bounds, &ifail);
    int wire = 0;
    KI_crbyge(&curve, &one, &option, &list, &wire, &ifail);
    EXPECT_EQ(ifail, 0);
    KI_delist(&list, &ifail);
    wires_.push_back(MakeSolid(part_, wire));
    MarkSolidRecordTypes(wires_.back());
    return wires_.back().edges.empty() ? NULL_TAG : wires_.back().edges.front();
  }
  // A circle of radius 6 mm or an ellipse of radii 6 and 3 mm about (10, 0, 0) mm in the x-y
  // plane, its reference direction along x.
  tag_t Arc(double end, bool ellipse) {
    const QW_AXIS2_sf_s basis{{{0.01, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int curve = 0;
    if (ellipse) {
      const QW_ELLIPSE_sf_s sf{basis, 0.006, 0.003};
      EXPECT_EQ(QW_ELLIPSE_create(&sf, &curve), 0);
    } else {
      const QW_CIRCLE_sf_s sf{basis, 0.006};
      EXPECT_EQ(QW_CIRCLE_create(&sf, &curve), 0);
    }
    return WireEdge(curve, end);
  }
  // The cylinder's closed circular edge at its base.
  tag_t CylinderRim() {
    for (tag_t edge : cyl_.edges) {
      if (QX_curve_ask_type(edge) == QW_CLASS_circle) return edge;
    }
    return NULL_TAG;
  }


  QXSFAC_common_s saved_;
  std::vector<QueriesSolid> wires_;
  std::vector<int> curves_;  // standalone kernel curves of the wires
};

Record Evaluate(tag_t edge) {
  Record r;
  qxeved(&edge, r.type, r.data, &r.status);
  return r;
}

TEST_F(EdgeDataTest, LineRecordHoldsItsVertices) {
  const tag_t edge = block_.edges.front();
  ASSERT_EQ(QX_curve_ask_type(edge), QW_CLASS_line);
  const Record r = Evaluate(edge);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.type[QXEVED_RECORD_TYPE], QXEVED_LINE);
  EXPECT_EQ(r.data[0], 0.0);
  EXPECT_EQ(r.data[1], 1.0);
  double box[6];
  QX_edge_ask_box(edge, box);
  // Start and end are the box's corners (mm), in some order, and differ.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(std::min(r.data[2 + k], r.data[5 + k]), box[k], 1e-9) << k;
    EXPECT_NEAR(std::max(r.data[2 + k], r.data[5 + k]), box[k + 3], 1e-9) << k;
  }
}

TEST_F(EdgeDataTest, CircleAndEllipseRecordsInTheirFrames) {
  struct Case {
    const char* name;
    tag_t edge;
    int type;
    double start, end;
  };
  const Case cases[] = {
      {"closed circle", CylinderRim(), QXEVED_CIRCLE, 0.0, 2 * kPi},
      {"quarter circle", Arc(kPi / 2, false), QXEVED_CIRCLE, 0.0, kPi / 2},
      {"three quarter ellipse", Arc(1.5 * kPi, true), QXEVED_ELLIPSE, 0.0, 1.5 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.edge, NULL_TAG);
    const Record r = Evaluate(c.edge);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.type[QXEVED_RECORD_TYPE], c.type);
    EXPECT_NEAR(r.data[0], c.start, 1e-9);
    EXPECT_NEAR(r.data[1], c.end, 1e-9);
    double centre[3];
    QX_curve_ask_centre(c.edge, centre);
    const int frame = c.type == QXEVED_ELLIPSE ? 7 : 6;
    // The frame is stored with its axes as columns: centre = frame * centre in the frame.
    for (int k = 0; k < 3; ++k) {
      const double* m = r.data + frame;
      const double world = m[3 * k] * r.data[2] + m[3 * k + 1] * r.data[3] + m[3 * k + 2] * r.data[4];
      EXPECT_NEAR(world, centre[k], 1e-9) << k;
      // The third axis is the normal, here along z (either way for the cylinder's rim).
      EXPECT_NEAR(std::fabs(m[3 * k + 2]), k == 2 ? 1.0 : 0.0, 1e-9) << k;
    }
    if (c.type == QXEVED_ELLIPSE) {
      EXPECT_EQ(r.type[QXEVED_RECORD_SUBTYPE], 2);
      EXPECT_EQ(r.type[QXEVED_RECORD_COUNT], 2);
      EXPECT_NEAR(r.data[5], 6.0, 1e-9);
      EXPECT_NEAR(r.data[6], 3.0, 1e-9);
    } else {
      EXPECT_NEAR(r.data[5], c.edge == CylinderRim() ? 4.0 : 6.0, 1e-9);
    }
  }
}

TEST_F(EdgeDataTest, CharacteristicPointsByMode) {
  const tag_t line = block_.edges.front(), rim = CylinderRim(), quarter = Arc(kPi / 2, false);
  ASSERT_NE(rim, NULL_TAG);
  double rim_centre[3];
  QX_curve_ask_centre(rim, rim_centre);
  const Record l = Evaluate(line);
  const double* s = l.data + 2;
  const double* e = l.data + 5;
  const double r = 6.0 / std::sqrt(2.0);
  struct Case {
    const char* name;
    tag_t edge;
    int mode;
    std::vector<double> first, second, point;
  };
  const std::vector<double> start(s, s + 3), end(e, e + 3), centre(rim_centre, rim_centre + 3);
  const std::vector<double> arc_start{16, 0, 0}, arc_end{10, 6, 0};
  const Case cases[] = {
      {"line ends", line, 1, start, end, end},
      {"line middle", line, 2, start, end, {0.5 * (s[0] + e[0]), 0.5 * (s[1] + e[1]), 0.5 * (s[2] + e[2])}},
      {"line centre", line, 3, start, start, start},
      {"closed circle centre", rim, 3, centre, centre, centre},
      {"closed circle ends", rim, 1, centre, centre, centre},
      {"open arc middle", quarter, 2, arc_start, arc_end, {10 + r, r, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double first[3] = {-1, -1, -1}, second[3] = {-1, -1, -1}, point[3] = {-1, -1, -1};
    qxedpt(&c.edge, &c.mode, first, second, point);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(first[k], c.first[k], 1e-9) << k;
      EXPECT_NEAR(second[k], c.second[k], 1e-9) << k;
      EXPECT_NEAR(point[k], c.point[k], 1e-9) << k;
    }
  }
  // A face is no edge: the outputs stay as they were.
  const int mode = 1;
  double first[3] = {-1, -1, -1}, second[3] = {-1, -1, -1}, point[3] = {-1, -1, -1};
  qxedpt(&block_.faces.front(), &mode, first, second, point);
  EXPECT_EQ(first[0], -1);
  EXPECT_EQ(point[2], -1);
}

TEST_F(EdgeDataTest, HostCurveOfAnEdgeGetsItsValueFromLengthAndSettings) {
  const QW_LINE_sf_s line_sf{{{0, 0, 0}}, {{1, 0, 0}}};
  int line = 0;
  ASSERT_EQ(QW_LINE_create(&line_sf, &line), 0);
  const tag_t short_line = WireEdge(line, 0.0005);
  double vertices[6] = {0, 0, 0, 0.2, 0, 0};
  int mult[2] = {2, 2};
  double knots[2] = {0, 1};
  QW_BCURVE_sf_s bcurve_sf;
  bcurve_sf.degree = 1;
  bcurve_sf.n_vertices = 2;
  bcurve_sf.vertex = vertices;
  bcurve_sf.n_knots = 2;
  bcurve_sf.knot_mult = mult;
  bcurve_sf.knot = knots;
  int bcurve = 0;
  ASSERT_EQ(QW_BCURVE_create(&bcurve_sf, &bcurve), 0);
  const tag_t long_bcurve = WireEdge(bcurve, 1.0);
  const tag_t block_edge = block_.edges.front();
  double box[6];
  QX_edge_ask_box(block_edge, box);
  const double block_edge_length = std::max({box[3] - box[0], box[4] - box[1], box[5] - box[2]});

  const double saved_distance = srfc1.real(0);
  srfc1.real(0) = 0.01;
  struct Case {
    const char* name;
    tag_t edge;
    int version;
    double first;
    double value;
  };
  const Case cases[] = {
      {"edge shorter than the tolerance", short_line, 2, 1.0, 1.0},
      {"B-curve, version 3: 1 % of its length", long_bcurve, 3, 0.01, 2.0},
      {"B-curve, version 2: its length", long_bcurve, 2, 0.01, 200.0},
      {"B-curve, other version: its length", long_bcurve, 5, 0.01, 200.0},
      {"old settings: the distance tolerance, then the length", block_edge, 0, 50.0, block_edge_length},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.edge, NULL_TAG);
    const int flag = 1;
    const double second = 3e-6;
    kfp_crv_reint_set(&c.version, &flag, &c.first, &second);
    const int curve_fit = BSRF_crvfit_qur_vers();
    tag_t curve = NULL_TAG;
    int status = -1;
    qxedcu(&c.edge, &curve, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(curve, NULL_TAG);
    EXPECT_NEAR(KFP__ask_last_edge_value(), c.value, 1e-6);
    // The settings are those the caller had.
    int version = -1, flag_after = -1;
    double first = -1, second_after = -1;
    kfp_ask_reint_version(&version, &flag_after, &first, &second_after);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(flag_after, flag);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second_after, second);
    EXPECT_EQ(BSRF_crvfit_qur_vers(), curve_fit);
  }
  // The second method takes the distance tolerance and leaves the settings alone.
  const int version_3 = 3, flag_0 = 0;
  const double first_tolerance = 0.5, second_tolerance = 0.0;
  kfp_crv_reint_set(&version_3, &flag_0, &first_tolerance, &second_tolerance);
  tag_t curve = NULL_TAG;
  int status = -1;
  qxedcu_c(&long_bcurve, &curve, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(curve, NULL_TAG);
  EXPECT_EQ(KFP__ask_last_edge_value(), 0.01);
  EXPECT_EQ(kfp_ask_reinterpolation().tolerance, first_tolerance);

  srfc1.real(0) = saved_distance;
  const int version = 0, flag = 0;
  const double zero = 0.0;
  kfp_crv_reint_set(&version, &flag, &zero, &zero);
}

}  // namespace
