// The foreign-geometry module's paraboloid: made from its data, its derivatives by layout, the
// derivatives it does not give left alone, its ranges; refused keys and data.
#include <gtest/gtest.h>
#include <kora/forgeo.h>
#include <kora/qf_aims_eval.h>

#include <algorithm>
#include <cstring>

namespace {

int Make(double* data, int order) {
  const double reals[6] = {0.5, 0.25, -1, 1, -2, 2};
  return FORGEO_surf_call_create(FORGEO_PARABOLOID_KEY, static_cast<int>(std::strlen(FORGEO_PARABOLOID_KEY)), 1, &order,
                                 6, reals, 16, data);
}

TEST(ForgeoTest, AParaboloidEvaluatesItsDerivativesAtTheirVectors) {
  double data[16] = {0};
  ASSERT_EQ(Make(data, 2), FORGEO_ok);
  double ranges[4];
  int forms[2];
  ASSERT_EQ(FORGEO_surf_call_params(data, ranges, forms), FORGEO_ok);
  EXPECT_EQ(ranges[1], 1);
  EXPECT_EQ(ranges[2], -2);
  double r[27];
  std::fill(r, r + 27, 7.0);
  // nu = nv = 2, triangular: (i, j) at i + 3 j.
  ASSERT_EQ(FORGEO_surf_call_evaluate(data, 1, 2, 2, 2, 2, r), FORGEO_ok);
  EXPECT_EQ(r[2], 0.5 + 1.0);    // z at (1, 2)
  EXPECT_EQ(r[3 * 1 + 2], 1.0);  // dz/du = 2 a u
  EXPECT_EQ(r[3 * 2 + 2], 1.0);  // d2z/du2 = 2 a
  EXPECT_EQ(r[3 * 3 + 2], 1.0);  // dz/dv = 2 b v
  EXPECT_EQ(r[3 * 6 + 2], 0.5);  // d2z/dv2 = 2 b
  EXPECT_EQ(r[3 * 5], 7.0);      // (2, 1): beyond the triangle, untouched
  // Asked beyond its order, it answers 2 and leaves those vectors.
  ASSERT_EQ(Make(data, 0), FORGEO_ok);
  std::fill(r, r + 27, 7.0);
  EXPECT_EQ(FORGEO_surf_call_evaluate(data, 1, 2, 1, 1, 2, r), FORGEO_too_many_derivs);
  EXPECT_EQ(r[2], 1.5);
  EXPECT_EQ(r[3], 7.0);
}

TEST(ForgeoTest, KeysAndDataOfNoParaboloidAreRefused) {
  double data[16] = {0};
  const double reals[6] = {0.5, 0.25, 1, -1, 0, 1};
  EXPECT_EQ(FORGEO_surf_call_create("FORGEO/OTHER", 12, 0, nullptr, 6, reals, 16, data), FORGEO_unknown_type);
  EXPECT_EQ(FORGEO_surf_call_create(FORGEO_PARABOLOID_KEY, 17, 0, nullptr, 6, reals, 16, data), FORGEO_bad_data);
  EXPECT_EQ(FORGEO_surf_call_create(FORGEO_PARABOLOID_KEY, 17, 0, nullptr, 6, reals, 4, data), FORGEO_bad_data);
  double r[3];
  EXPECT_EQ(FORGEO_surf_call_evaluate(data, 0, 0, 0, 0, 2, r), FORGEO_bad_data);
}

int Flat(const double* data, double u, double v, double r[18]) {
  std::fill(r, r + 18, 0.0);
  r[0] = u, r[1] = v, r[2] = data[0];
  return 0;
}

TEST(QfAimsEvalTest, TheRegisteredEvaluatorAnswers) {
  double r[18];
  const double data[1] = {3};
  EXPECT_FALSE(QF_AIMS_is_eval_registered());
  EXPECT_EQ(QF_AIMS_eval_surface(data, 0, 0, r), 1);
  QF_AIMS_register_surface_evaluator(&Flat);
  EXPECT_TRUE(QF_AIMS_is_eval_registered());
  ASSERT_EQ(QF_AIMS_eval_surface(data, 1, 2, r), 0);
  EXPECT_EQ(r[2], 3);
  QF_AIMS_register_surface_evaluator(nullptr);
}

}  // namespace
