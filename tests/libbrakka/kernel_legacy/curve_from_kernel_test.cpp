// Kernel curves to host curves: B-curve structures whose parameter runs from 0 to 1, host curve
// entities in model units, the B-curve road for other kernel curves, and the library interface's
// two operations over them.
#include <gemkor/ki.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_session.h>
#include <gtest/gtest.h>
#include <kernel/legacy/curve_from_kernel.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/evc.h>
#include <kora/legacy_commons.h>
#include <kora/library_callbacks.h>
#include <kora/rm_records.h>

#include <cmath>
#include <typeinfo>
#include <vector>

#include "support/queries_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

class CurveFromKernelTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    saved_ = qxsfac;
    qxsfac = QXSFAC_common_s{};  // millimetre model, metre kernel
    MakePart(PART_UNITS_MM);
    QW_SESSION__ask_n_standalone_curves(&curves_before_);
    library_ = static_cast<Kora::System::ILibBrakka*>(
        Kora::System::LIBRARY_CALLBACKS_find(typeid(Kora::System::ILibBrakka).name()));
    ASSERT_NE(library_, nullptr);
  }
  void TearDown() override {
    for (int c : made_) QW_ENTITY_delete(1, &c);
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
  // A quadratic B-curve with knots 2, 2, 2, 5, 8, 8, 8 (metres).
  int KernelBcurve() {
    const int dimension = 3, order = 3, n = 4, n_props = 0;
    const double poles[] = {0, 0, 0, 0.01, 0.01, 0, 0.02, 0.01, 0, 0.03, 0, 0};
    const double knots[] = {2, 2, 2, 5, 8, 8, 8};
    int curve = 0, status = -1;
    KI_crbspc(&dimension, &order, &n, poles, knots, &n_props, nullptr, &curve, &status);
    EXPECT_EQ(status, 0);
    return Keep(curve);
  }
  int KernelCircle(double radius) {
    const double centre[3] = {0.01, 0, 0}, normal[3] = {0, 0, 1};
    int circle = 0, status = -1;
    crcicu(centre, normal, &radius, &circle, &status);
    EXPECT_EQ(status, 0);
    return Keep(circle);
  }
  static std::vector<double> KernelPoint(int curve, double t) {
    std::vector<double> p(3);
    int status = 0;
    const int n = 0;
    KI_enpopc(&curve, &t, &n, p.data(), &status);
    EXPECT_EQ(status, 0);
    return p;
  }
  // The host curve's point at t, in metres.
  static std::vector<double> HostPoint(tag_t curve, double t) {
    QF_CURVE_struct_s* ev = EVC_initialize(curve);
    std::vector<double> p(3);
    EVC_evaluate(ev, t, p.data());
    EVC_free(ev);
    for (double& v : p) v *= 0.001;
    return p;
  }
  static double Distance(const std::vector<double>& a, const std::vector<double>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
  }

  Kora::System::ILibBrakka* library_ = nullptr;
  QXSFAC_common_s saved_;
  std::vector<int> made_;
  int curves_before_ = 0;
};

// Knots 2, 2, 2, 5, 8, 8, 8 come back as 0, 0, 0, 0.5, 1, 1, 1, in model units, and the interval
// as 0 to 1: nothing is cut.
TEST_F(CurveFromKernelTest, BcurveStructureRunsFromZeroToOne) {
  const int curve = KernelBcurve();
  const int live = EVC__ask_n_live();
  double interval[2] = {2.0, 8.0};
  const double tolerance = 1e-6;
  const int finish = 0, options[2] = {0, 0};
  QF_CURVE_struct_s* structure = nullptr;
  tag_t entity = 4711;
  int status = -1;
  qxtccu_new(&curve, &tolerance, &finish, options, QXTCCU_MODE_STRUCTURE, interval, &structure, &entity, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(structure, nullptr);
  EXPECT_EQ(entity, NULL_TAG);
  EXPECT_DOUBLE_EQ(interval[0], 0.0);
  EXPECT_DOUBLE_EQ(interval[1], 1.0);
  const std::vector<double> expected = {0, 0, 0, 0.5, 1, 1, 1};
  ASSERT_EQ(structure->knots.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(structure->knots[i], expected[i], 1e-15) << i;
  EXPECT_NEAR(structure->poles[4], 10.0, 1e-12);  // the second pole's x, millimetres
  EVC_free(structure);
  EXPECT_EQ(EVC__ask_n_live(), live);
}

// An entity is made in the work part, through the library interface too; its parameter 0.5 is
// the kernel curve's knot 5.
TEST_F(CurveFromKernelTest, HostCurveEntityOfAKernelBcurve) {
  const int curve = KernelBcurve();
  for (const bool through_interface : {false, true}) {
    SCOPED_TRACE(through_interface);
    double interval[2] = {2.0, 8.0};
    double tolerance = 1e-6;
    tag_t entity = NULL_TAG;
    int status = -1;
    if (through_interface) {
      int sense = 0, curve_type = 0;
      library_->TranslateKernelCurve(&curve, interval, &sense, nullptr, &curve_type, &entity, &tolerance, &status, 1);
    } else {
      qxtccu(&curve, &tolerance, nullptr, &entity, &status);
    }
    ASSERT_EQ(status, 0);
    ASSERT_NE(entity, NULL_TAG);
    EXPECT_TRUE(CURVE_is_curve(entity));
    EXPECT_LT(Distance(HostPoint(entity, 0.5), KernelPoint(curve, 5.0)), 1e-12);
    EXPECT_LT(Distance(HostPoint(entity, 1.0), KernelPoint(curve, 8.0)), 1e-12);
  }
  // Without an entity the interface hands out the structure.
  double interval[2] = {2.0, 8.0};
  double tolerance = 1e-6;
  int sense = 0, curve_type = 0, status = -1;
  QF_CURVE_struct_s* structure = nullptr;
  tag_t entity = NULL_TAG;
  library_->TranslateKernelCurve(&curve, interval, &sense, &structure, &curve_type, &entity, &tolerance, &status, 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(entity, NULL_TAG);
  ASSERT_NE(structure, nullptr);
  EVC_free(structure);
}

// Part of a B-curve asked for comes back as that part: the host curve runs over the interval
// handed back, from the kernel curve's point at the interval's start to the one at its end.
TEST_F(CurveFromKernelTest, PartOfABcurveRunsOverTheIntervalHandedBack) {
  const int curve = KernelBcurve();
  double interval[2] = {3.0, 6.5};
  const double tolerance = 1e-6;
  const int finish = 0, options[2] = {0, 0};
  tag_t entity = NULL_TAG;
  int status = -1;
  qxtccu_new(&curve, &tolerance, &finish, options, 0, interval, nullptr, &entity, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(entity, NULL_TAG);
  EXPECT_GE(interval[0], -1e-12);
  EXPECT_LE(interval[1], 1.0 + 1e-12);
  EXPECT_LT(interval[0], interval[1]);
  EXPECT_LT(Distance(HostPoint(entity, interval[0]), KernelPoint(curve, 3.0)), 1e-12);
  EXPECT_LT(Distance(HostPoint(entity, interval[1]), KernelPoint(curve, 6.5)), 1e-12);
}

// A circle becomes a host B-curve over the circle's whole interval; the B-curve made on the way
// does not stay.
TEST_F(CurveFromKernelTest, CircleBecomesAHostBcurveOverItsInterval) {
  const int circle = KernelCircle(0.005);
  QW_INTERVAL_s interval{};
  ASSERT_EQ(QW_CURVE_ask_interval(circle, &interval), 0);
  const tag_t entity = library_->CreateCurveFromKernelCurve(circle);
  ASSERT_NE(entity, NULL_TAG);
  int type = 0, subtype = 0;
  rm515(&entity, &type, &subtype);
  EXPECT_EQ(type, CURVE_TYPE_BCURVE);
  EXPECT_LT(Distance(HostPoint(entity, 0.0), KernelPoint(circle, interval.value[0])), 1e-9);
  EXPECT_LT(Distance(HostPoint(entity, 1.0), KernelPoint(circle, interval.value[1])), 1e-9);
  for (const double t : {0.13, 0.5, 0.77}) {
    const std::vector<double> p = HostPoint(entity, t);
    EXPECT_NEAR(std::hypot(p[0] - 0.01, p[1]), 0.005, 1e-9) << t;
  }
  EXPECT_NEAR(interval.value[1] - interval.value[0], 2 * kPi, 1e-9);
}

TEST_F(CurveFromKernelTest, WhatIsNoCurveMakesNothing) {
  const int not_a_curve = 999999;
  double interval[2] = {0.0, 1.0};
  const double tolerance = 1e-6;
  const int finish = 0, options[2] = {0, 0};
  tag_t entity = 4711;
  int status = 0;
  qxtccu_new(&not_a_curve, &tolerance, &finish, options, 0, interval, nullptr, &entity, &status);
  EXPECT_NE(status, 0);
  EXPECT_LT(status, 820000);
  EXPECT_EQ(entity, NULL_TAG);
  EXPECT_THROW(QX_create_curve_from_gemkor(not_a_curve), Kora::Error::Exception);
}

}  // namespace
