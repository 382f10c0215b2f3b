// Host curve entities to kernel curves: far lines made at the origin and moved, arcs turned onto
// their first axis, ellipses with the larger second radius, rational parabola and hyperbola
// segments, polynomial, rational and periodic B-curves, closed B-curves by their joint, trimmed
// curves of host curves and solid edges, and the dispatch by entity type.
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_session.h>
#include <gtest/gtest.h>
#include <kernel/legacy/curve_convert.h>
#include <kora/curve_entities.h>
#include <kora/evc.h>
#include <kora/legacy_commons.h>
#include <kora/library_callbacks.h>

#include <cmath>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "support/queries_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kF = 0.001;  // millimetre model to kernel metres
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class CurveConvertTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    saved_ = qxsfac;
    qxsfac = QXSFAC_common_s{};
    MakePart(PART_UNITS_MM);
    QW_SESSION__ask_n_standalone_curves(&curves_before_);
  }
  void TearDown() override {
    for (int c : made_) {
      QW_LOGICAL_t alive = QW_LOGICAL_false;
      QW_ENTITY_is(c, &alive);
      if (alive) QW_ENTITY_delete(1, &c);
    }
    int after = 0;
    QW_SESSION__ask_n_standalone_curves(&after);
    EXPECT_EQ(after, curves_before_);
    qxsfac = saved_;
    QueriesFixture::TearDown();
  }
  int Keep(int curve) {
    made_.push_back(curve);
    return curve;
  }
  static std::vector<double> Point(int curve, double t) {
    std::vector<double> p(3);
    int status = 0;
    const int n = 0;
    KI_enpopc(&curve, &t, &n, p.data(), &status);
    EXPECT_EQ(status, 0);
    return p;
  }
  static double Distance(const std::vector<double>& a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
  }
  int StandaloneCurves() const {
    int n = 0;
    QW_SESSION__ask_n_standalone_curves(&n);
    return n;
  }

  QXSFAC_common_s saved_;
  std::vector<int> made_;
  int curves_before_ = 0;
};

// A line 600 kernel units out is made at the origin and moved to its start; the line at the
// origin and the transform are gone, so one standalone curve remains.
TEST_F(CurveConvertTest, FarLinesAreMadeAtTheOriginAndMovedOut) {
  for (const double start_x : {600000.0, 100.0}) {
    SCOPED_TRACE(start_x);
    const double s[3] = {start_x, 0, 0}, e[3] = {start_x, 2000, 0};
    const tag_t line = CURVE_create_line(NULL_TAG, s, e);
    int curve = 0, status = -1;
    double start[3], end[3];
    const int before = StandaloneCurves();
    qxculi(&line, &curve, start, end, &status);
    ASSERT_EQ(status, 0);
    Keep(curve);
    EXPECT_EQ(StandaloneCurves(), before + 1);
    EXPECT_DOUBLE_EQ(start[0], start_x * kF);
    EXPECT_DOUBLE_EQ(end[1], 2.0);
    int type = 0;
    double point[3], direction[3];
    KI_outcur(&curve, &type, point, direction, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ(type, QW_CLASS_line);
    EXPECT_NEAR(point[0], start_x * kF, 1e-9);
    EXPECT_NEAR(direction[1], 1.0, 1e-12);
    // Parameter 0 of the kernel line is the host line's start.
    EXPECT_LT(Distance(Point(curve, 0.0), start), 1e-9);
  }
}

TEST_F(CurveConvertTest, ZeroLengthLineGivesItsStatusAndNoCurve) {
  const double s[3] = {1, 2, 3};
  const tag_t line = CURVE_create_line(NULL_TAG, s, s);
  int curve = -1, status = 0;
  double start[3], end[3];
  qxcucu(&line, &curve, start, end, &status);
  EXPECT_EQ(status, QXCU_ERR_ZERO_LENGTH_LINE);
  EXPECT_EQ(curve, 0);
}

// Whatever reference direction the kernel picks for the circle, the kernel circle's parameter 0
// ends on the arc's first axis, so the arc's angles address the same points on it.
TEST_F(CurveConvertTest, ArcsAreTurnedOntoTheirFirstAxis) {
  const double s = std::sqrt(0.5);
  struct Case {
    const char* what;
    double matrix[9];
  };
  const Case cases[] = {
      {"world frame", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"turned a quarter", {0, 1, 0, -1, 0, 0, 0, 0, 1}},
      {"tilted", {s, 0, s, 0, 1, 0, -s, 0, s}},
      {"upside down", {-1, 0, 0, 0, 1, 0, 0, 0, -1}},
  };
  const double centre[3] = {10, 20, 30};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t arc = CURVE_create_arc(NULL_TAG, c.matrix, centre, 50.0, 0.3, 2.0);
    int curve = 0, status = -1;
    double start[3], end[3];
    qxcucu(&arc, &curve, start, end, &status);
    ASSERT_EQ(status, 0);
    Keep(curve);
    double t = 0.3;
    double host[3];
    e0500(&arc, &t, host);
    for (double& v : host) v *= kF;
    EXPECT_LT(Distance(Point(curve, 0.3), host), 1e-9);
    EXPECT_LT(Distance(Point(curve, 0.3), start), 1e-9);
    EXPECT_LT(Distance(Point(curve, 2.0), end), 1e-9);
    int type = 0;
    double middle[3], axis[3], reference[3], radius = 0;
    KI_outcur(&curve, &type, middle, axis, reference, &radius, nullptr, &status);
    EXPECT_EQ(type, QW_CLASS_circle);
    EXPECT_NEAR(radius, 0.05, 1e-12);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(reference[i], c.matrix[i], 1e-9);
  }
  EXPECT_EQ(StandaloneCurves(), curves_before_ + 4);  // no rotated copies or transforms left behind
}

TEST_F(CurveConvertTest, EllipseWithTheLargerSecondRadiusIsMadeAQuarterTurnOn) {
  const double centre[3] = {0, 0, 0};
  for (const bool second_larger : {false, true}) {
    SCOPED_TRACE(second_larger);
    const double a = second_larger ? 20.0 : 40.0;
    const double b = second_larger ? 40.0 : 20.0;
    const tag_t ellipse = CURVE_create_conic(NULL_TAG, CURVE_CONIC_ELLIPSE, kIdentity, centre, a, b, 0.5, 2.5);
    int curve = 0, status = -1;
    double params[2], start[3], end[3];
    qxcuel_2(&ellipse, &curve, params, start, end, &status);
    ASSERT_EQ(status, 0);
    Keep(curve);
    const double shift = second_larger ? kPi / 2 : 0.0;
    EXPECT_DOUBLE_EQ(params[0], 0.5 - shift);
    EXPECT_DOUBLE_EQ(params[1], 2.5 - shift);
    EXPECT_LT(Distance(Point(curve, params[0]), start), 1e-9);
    EXPECT_LT(Distance(Point(curve, params[1]), end), 1e-9);
    int type = 0;
    double c[3], axis[3], major[3], r1 = 0, r2 = 0;
    KI_outcur(&curve, &type, c, axis, major, &r1, &r2, &status);
    EXPECT_EQ(type, QW_CLASS_ellipse);
    EXPECT_NEAR(r1, 0.04, 1e-12);
    EXPECT_NEAR(r2, 0.02, 1e-12);
    EXPECT_NEAR(std::fabs(major[second_larger ? 1 : 0]), 1.0, 1e-12);
  }
}

// The rational segment's middle (parameter 0.5) is the conic's shoulder point.
TEST_F(CurveConvertTest, ParabolasAndHyperbolasBecomeRationalSegments) {
  const double centre[3] = {5, 0, 0};
  const tag_t cases[] = {
      CURVE_create_conic(NULL_TAG, CURVE_CONIC_PARABOLA, kIdentity, centre, 10.0, 0.0, -1.0, 2.0),
      CURVE_create_conic(NULL_TAG, CURVE_CONIC_HYPERBOLA, kIdentity, centre, 10.0, 20.0, -0.5, 1.5),
  };
  for (tag_t conic : cases) {
    int curve = 0, status = -1;
    double start[3], end[3];
    qxcucu(&conic, &curve, start, end, &status);
    ASSERT_EQ(status, 0);
    Keep(curve);
    int t0c = 0;
    double c[3], a, b, m[9], t0, t1;
    e0609(&conic, &t0c, c, &a, &b, m, &t0, &t1);
    double mid = 0.5 * (t0 + t1), shoulder[3], host_start[3];
    e0600(&conic, &mid, shoulder);
    e0600(&conic, &t0, host_start);
    for (int i = 0; i < 3; ++i) {
      shoulder[i] *= kF;
      host_start[i] *= kF;
    }
    EXPECT_LT(Distance(Point(curve, 0.0), host_start), 1e-9);
    EXPECT_LT(Distance(Point(curve, 0.0), start), 1e-12);
    EXPECT_LT(Distance(Point(curve, 1.0), end), 1e-12);
    EXPECT_LT(Distance(Point(curve, 0.5), shoulder), 1e-9);
  }
}

TEST_F(CurveConvertTest, BcurvesPolynomialRationalAndPeriodic) {
  // A rational quarter circle of radius 100 mm.
  const double w = std::sqrt(0.5);
  CURVE_bcurve_s rational;
  rational.order = 3;
  rational.n_poles = 3;
  rational.knots = {0, 0, 0, 1, 1, 1};
  rational.polynomial = 0;
  rational.poles = {100, 0, 0, 1, 100 * w, 100 * w, 0, w, 0, 100, 0, 1};
  const tag_t quarter = CURVE_create_bcurve(NULL_TAG, rational);
  int curve = 0, status = -1;
  double start[3], end[3];
  qxcucu(&quarter, &curve, start, end, &status);
  ASSERT_EQ(status, 0);
  Keep(curve);
  const std::vector<double> mid = Point(curve, 0.5);
  EXPECT_NEAR(std::hypot(mid[0], mid[1]), 0.1, 1e-12);
  EXPECT_NEAR(start[0], 0.1, 1e-12);
  EXPECT_NEAR(end[1], 0.1, 1e-12);

  // Marked periodic but clamped at both ends: made open.
  CURVE_bcurve_s clamped;
  clamped.order = 3;
  clamped.n_poles = 4;
  clamped.knots = {0, 0, 0, 1, 2, 2, 2};
  clamped.periodic = 1;
  clamped.poles = {0, 0, 0, 1, 10, 10, 0, 1, 20, 10, 0, 1, 30, 0, 0, 1};
  const tag_t open = CURVE_create_spline(NULL_TAG, clamped);
  qxcucu(&open, &curve, start, end, &status);
  ASSERT_EQ(status, 0);
  Keep(curve);
  double range[2];
  int kinds[2];
  KI_encupa(&curve, range, kinds, &status);
  EXPECT_EQ(kinds[0], QW_PARAM_bound_bounded_c);
  EXPECT_NEAR(end[0], 0.03, 1e-12);

  // A wrapped periodic record: the repeated poles are dropped and both ends are the point at 0.
  CURVE_bcurve_s wrapped;
  wrapped.order = 3;
  wrapped.n_poles = 5;
  wrapped.knots = {0, 1, 2, 3, 4, 5, 6, 7};
  wrapped.periodic = 1;
  wrapped.poles = {0, 0, 0, 1, 10, 0, 0, 1, 5, 10, 0, 1, 0, 0, 0, 1, 10, 0, 0, 1};
  const tag_t loop = CURVE_create_bcurve(NULL_TAG, wrapped);
  qxcucu(&loop, &curve, start, end, &status);
  ASSERT_EQ(status, 0);
  Keep(curve);
  KI_encupa(&curve, range, kinds, &status);
  EXPECT_EQ(kinds[0], QW_PARAM_bound_periodic_c);
  EXPECT_NEAR(range[1] - range[0], 3.0, 1e-12);
  EXPECT_LT(Distance(Point(curve, 0.0), start), 1e-12);
  EXPECT_LT(Distance(Point(curve, 0.0), end), 1e-12);
  // The kernel curve traces the host record over its range.
  {
    QF_CURVE_struct_s* ev = EVC_initialize(loop);
    double host[3];
    EVC_evaluate(ev, 3.4, host);
    EVC_free(ev);
    for (double& v : host) v *= kF;
    EXPECT_LT(Distance(Point(curve, 3.4), host), 1e-9);
  }
}

TEST_F(CurveConvertTest, KernelRefusalComesBackAsStatusWithNoCurve) {
  // An order the kernel does not support.
  CURVE_bcurve_s d;
  d.order = 30;
  d.n_poles = 30;
  for (int i = 0; i < 60; ++i) d.knots.push_back(i < 30 ? 0.0 : 1.0);
  for (int i = 0; i < 30; ++i) d.poles.insert(d.poles.end(), {double(i), double(i * i % 7), 0.0, 1.0});
  const tag_t high = CURVE_create_bcurve(NULL_TAG, d);
  const int live = EVC__ask_n_live();
  int curve = -1, status = 0;
  double start[3], end[3];
  qxcubc(&high, &curve, start, end, &status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(curve, 0);
  EXPECT_EQ(EVC__ask_n_live(), live);
}

TEST_F(CurveConvertTest, AnEvaluatorWithoutBcurveRecordMakesNoCurve) {
  const double centre[3] = {0, 0, 0};
  QF_CURVE_struct_s* own = EVC_initialize(CURVE_create_arc(NULL_TAG, kIdentity, centre, 5.0, 0.0, 1.0));
  int curve = -1, status = 0;
  double start[3], end[3];
  qxcub1(own, &curve, start, end, &status);
  EVC_free(own);
  EXPECT_EQ(status, QXCU_ERR_NO_BCURVE);
  EXPECT_EQ(curve, 0);
}

// Wire bodies along host curves: the edge's interval on its curve, with the end of an arc past a
// whole turn moved on by 2 pi, and a closed arc over its host range. The kernel curve made on the
// way does not stay.
TEST_F(CurveConvertTest, WireBodiesRunBetweenTheCurvesEnds) {
  const double centre[3] = {0, 0, 0};
  struct Case {
    const char* what;
    tag_t curve;
    double length;  // of the edge's parameter interval
  };
  const double s[3] = {0, 0, 0}, e[3] = {30, 40, 0};
  const Case cases[] = {
      {"open arc", CURVE_create_arc(NULL_TAG, kIdentity, centre, 10.0, 0.5, 2.0), 1.5},
      {"arc across its first axis", CURVE_create_arc(NULL_TAG, kIdentity, centre, 10.0, 5.0, 7.0), 2.0},
      {"closed arc", CURVE_create_arc(NULL_TAG, kIdentity, centre, 10.0, 0.0, 2 * kPi), 2 * kPi},
      {"line", CURVE_create_line(NULL_TAG, s, e), 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int body = 0, status = -1;
    qxcuwi(&c.curve, &body, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(body, 0);
    int n = 0;
    int* edges = nullptr;
    ASSERT_EQ(QW_BODY_ask_edges(body, &n, &edges), 0);
    ASSERT_EQ(n, 1);
    int curve = 0, type = 0, sense = 0;
    const int option = 1;
    double a[3], b[3], params[2];
    KI_ougeef(&edges[0], &option, &curve, &type, a, b, params, &sense, &status);
    QW_MEMORY_free(edges);
    EXPECT_NEAR(params[1] - params[0], c.length, 1e-9);
    QW_ENTITY_delete(1, &body);
    EXPECT_EQ(StandaloneCurves(), curves_before_);
  }
}

TEST_F(CurveConvertTest, OtherEntitiesAreLeftAlone) {
  const tag_t body = MakeSolid(parts_.back(), KernelBlock(0.01, 0.01, 0.01)).body;
  int curve = 4711, status = 4712;
  double start[3] = {1, 2, 3}, end[3] = {4, 5, 6};
  qxcucu(&body, &curve, start, end, &status);
  EXPECT_EQ(curve, 4711);
  EXPECT_EQ(status, 4712);
  EXPECT_EQ(start[0], 1);
  EXPECT_EQ(end[2], 6);
}

// The host fills its scale record as two doubles, model-to-kernel first; an inch setting written
// that way reads back in the right roles and converts a line in inches.
TEST_F(CurveConvertTest, ScaleRecordAsTheHostLaysItOut) {
  const double record[2] = {0.0254, 1.0 / 0.0254};
  std::memcpy(&qxsfac, record, sizeof record);
  double to_model = 0, to_kernel = 0;
  qxsfac_read_qgqk(&to_model, &to_kernel);
  EXPECT_EQ(to_model, 1.0 / 0.0254);
  EXPECT_EQ(to_kernel, 0.0254);
  const double s[3] = {10, 0, 0}, e[3] = {10, 20, 0};
  const tag_t line = CURVE_create_line(NULL_TAG, s, e);
  int curve = 0, status = -1;
  double start[3], end[3];
  qxculi(&line, &curve, start, end, &status);
  ASSERT_EQ(status, 0);
  Keep(curve);
  EXPECT_DOUBLE_EQ(start[0], 0.254);
  EXPECT_DOUBLE_EQ(end[1], 0.508);
}

// A closed record of six poles whose last pole is its first: a joint with a corner hands on the
// first five poles, an in-line joint the pole before the joint and then the poles after it. The
// kernel curve is the periodic curve of exactly those poles (metres) over the record's knots from
// position order - 1.
TEST_F(CurveConvertTest, ClosedBcurvesHandOnThePolesOfTheirJoint) {
  // Poles in millimetres; pole 4 and pole 1 lie on a line through pole 0 for the in-line joint.
  const std::vector<double> corner = {0, 0, 0, -10, -10, 0, 30, 0, 0, 40, 20, 0, 0, 40, 0, 0, 0, 0};
  const std::vector<double> in_line = {0, 0, 0, 10, 0, 0, 30, 10, 0, 20, 30, 0, -10, 0, 0, 0, 0, 0};
  struct Case {
    int joint;
    const std::vector<double>* points;
    std::vector<int> handed_on;
  };
  const Case cases[] = {{2, &corner, {0, 1, 2, 3, 4}}, {3, &in_line, {4, 1, 2, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joint);
    QF_CURVE_struct_s record;
    record.num_poles = 6;
    record.order = 3;
    record.knots = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 6; ++i) {
      for (int k = 0; k < 3; ++k) record.poles.push_back((*c.points)[3 * i + k]);
      record.poles.push_back(1.0);
    }
    EXPECT_EQ(EVC_ask_bcurve_joint(&record, 1e-8), c.joint);
    int curve = 0, status = -1;
    double start[3], end[3];
    qxcub2(&record, &c.joint, &curve, start, end, &status);
    ASSERT_EQ(status, 0);
    Keep(curve);
    std::vector<double> poles;
    for (int i : c.handed_on) {
      for (int k = 0; k < 3; ++k) poles.push_back((*c.points)[3 * i + k] * kF);
    }
    const int dimension = 3, order = 3, n = static_cast<int>(c.handed_on.size()), n_props = 1;
    const int props[1] = {KI_BCURVE_periodic_c};
    std::vector<double> knots(record.knots.begin() + 2, record.knots.begin() + 2 + n + 1);
    int expected = 0;
    KI_crbspc(&dimension, &order, &n, poles.data(), knots.data(), &n_props, props, &expected, &status);
    ASSERT_EQ(status, 0);
    Keep(expected);
    for (const double t : {2.0, 2.7, 3.5, 4.9}) EXPECT_LT(Distance(Point(curve, t), Point(expected, t).data()), 1e-12);
    EXPECT_LT(Distance(Point(curve, 0.0), start), 1e-12);
    EXPECT_LT(Distance(Point(curve, 0.0), end), 1e-12);
  }
  QF_CURVE_struct_s open;
  open.num_poles = 4;
  open.order = 3;
  open.knots = {0, 0, 0, 1, 2, 2, 2};
  open.poles = {0, 0, 0, 1, 10, 10, 0, 1, 20, 10, 0, 1, 30, 0, 0, 1};
  EXPECT_EQ(EVC_ask_bcurve_joint(&open, 1e-8), EVC_BCURVE_JOINT_APART);
  const int apart = EVC_BCURVE_JOINT_APART;
  int curve = -1, status = 0;
  double start[3], end[3];
  qxcub2(&open, &apart, &curve, start, end, &status);
  EXPECT_EQ(status, QXCU_ERR_NO_BCURVE);
  EXPECT_EQ(curve, 0);
  // A record one knot short is no B-curve record, whatever the joint asked for.
  QF_CURVE_struct_s short_knots = open;
  short_knots.knots.pop_back();
  const int corner_joint = EVC_BCURVE_JOINT_CORNER;
  curve = -1;
  status = 0;
  qxcub2(&short_knots, &corner_joint, &curve, start, end, &status);
  EXPECT_EQ(status, QXCU_ERR_NO_BCURVE);
  EXPECT_EQ(curve, 0);
}

// The trimmed kernel curves of host curves run between the host curve's ends; the basis is the
// curve qxcucu makes, cut at the interval given for its kind. Reached through the library
// interface the host's other libraries call.
TEST_F(CurveConvertTest, TrimmedCurvesOfHostCurvesRunBetweenTheirEnds) {
  auto* library = static_cast<Kora::System::ILibBrakka*>(
      Kora::System::LIBRARY_CALLBACKS_find(typeid(Kora::System::ILibBrakka).name()));
  ASSERT_NE(library, nullptr);
  const double centre[3] = {0, 0, 0};
  const double s[3] = {10, 0, 0}, e[3] = {40, 40, 0};
  CURVE_bcurve_s d;
  d.order = 3;
  d.n_poles = 4;
  d.knots = {0, 0, 0, 0.5, 1, 1, 1};
  d.poles = {0, 0, 0, 1, 10, 10, 0, 1, 20, 10, 0, 1, 30, 0, 0, 1};
  struct Case {
    const char* what;
    tag_t curve;
    double t0, t1;  // the interval on the basis
  };
  const Case cases[] = {
      {"line", CURVE_create_line(NULL_TAG, s, e), 0.0, 0.05},
      {"arc", CURVE_create_arc(NULL_TAG, kIdentity, centre, 10.0, 0.5, 2.0), 0.5, 2.0},
      {"ellipse, second radius larger",
       CURVE_create_conic(NULL_TAG, CURVE_CONIC_ELLIPSE, kIdentity, centre, 20.0, 40.0, 0.5, 2.5), 0.5 - kPi / 2,
       2.5 - kPi / 2},
      {"B-curve", CURVE_create_bcurve(NULL_TAG, d), 0.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int live = EVC__ask_n_live();
    int trimmed = 0, status = -1;
    library->MakeKernelCurve(&c.curve, &trimmed, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(trimmed, 0);
    Keep(trimmed);
    EXPECT_EQ(EVC__ask_n_live(), live);
    int basis = 0;
    QW_INTERVAL_s interval{};
    ASSERT_EQ(QW_TRCURVE_ask(trimmed, &basis, &interval), 0);
    EXPECT_NEAR(interval.value[0], c.t0, 1e-9);
    EXPECT_NEAR(interval.value[1], c.t1, 1e-9);
    QF_CURVE_struct_s* ev = EVC_initialize(c.curve);
    double host_start[3], host_end[3];
    evcrvp(ev, host_start);
    evcrve(ev, host_end);
    EVC_free(ev);
    for (int i = 0; i < 3; ++i) {
      host_start[i] *= kF;
      host_end[i] *= kF;
    }
    EXPECT_LT(Distance(Point(basis, c.t0), host_start), 1e-9);
    EXPECT_LT(Distance(Point(basis, c.t1), host_end), 1e-9);
  }
}

// An edge's trimmed curve is a copy of its curve between the edge's ends: the body keeps its own.
// What no kernel curve can be made of gives a failure and no curve.
TEST_F(CurveConvertTest, TrimmedCurvesOfSolidEdgesAndRefusals) {
  const QueriesSolid solid = MakeSolid(parts_.back(), KernelBlock(0.01, 0.02, 0.03));
  const tag_t edge = solid.edges.front();
  const int kernel_edge = ES_solid_ask_gemkor_tag(edge);
  int edge_curve = 0, type = 0, sense = 0, status = -1;
  const int option = 1;
  double a[3], b[3], params[2];
  KI_ougeef(&kernel_edge, &option, &edge_curve, &type, a, b, params, &sense, &status);
  ASSERT_EQ(status, 0);
  int trimmed = 0;
  status = -1;
  qxcutc(&edge, &trimmed, &status);
  ASSERT_EQ(status, 0);
  Keep(trimmed);
  int basis = 0;
  QW_INTERVAL_s interval{};
  ASSERT_EQ(QW_TRCURVE_ask(trimmed, &basis, &interval), 0);
  EXPECT_NE(basis, edge_curve);
  EXPECT_NEAR(interval.value[0], params[0], 1e-12);
  EXPECT_NEAR(interval.value[1], params[1], 1e-12);
  EXPECT_LT(Distance(Point(basis, interval.value[0]), a), 1e-12);
  QW_LOGICAL_t alive = QW_LOGICAL_false;
  QW_ENTITY_is(edge_curve, &alive);
  EXPECT_TRUE(alive);

  const double p[3] = {1, 2, 3};
  struct Refusal {
    tag_t entity;
    int status;
  };
  const Refusal cases[] = {{solid.body, QX_CURVES_TRIM_NOTHING},
                           {solid.faces.front(), QX_CURVES_TRIM_NOTHING},
                           {CURVE_create_line(NULL_TAG, p, p), QXCU_ERR_ZERO_LENGTH_LINE}};
  for (const Refusal& c : cases) {
    trimmed = -1;
    status = 0;
    qxcutc(&c.entity, &trimmed, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(trimmed, 0);
  }
}

}  // namespace
