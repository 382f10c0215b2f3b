// Host services of the BREP exchange: matrix entities of parts, run-time hash tables, and
// evaluator B-curves trimmed to an interval.
#include <gtest/gtest.h>
#include <kora/bcev_trim.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/matrix_entities.h>
#include <kora/part.h>
#include <kora/rm_records.h>
#include <kora/rt_hash.h>

#include <cmath>

namespace {

TEST(MatrixEntities, AnOrthonormalFrameIsKeptAndAnyOtherRefused) {
  const tag_t part = PART_create("matrix_part", PART_UNITS_MM);
  CONTEXT_set_work_part_quiet(part);
  const double x[3] = {0, 1, 0}, y[3] = {-1, 0, 0}, z[3] = {0, 0, 1};
  double m[9];
  MTX3_init_x_y_z(x, y, z, m);
  EXPECT_EQ(m[1], 1.0);
  EXPECT_EQ(m[3], -1.0);
  const tag_t matrix = ES_create_matrix_in_part(NULL_TAG, m, MATRIX_FORM_ORTHONORMAL);
  EXPECT_TRUE(ES_is_matrix(matrix));
  EXPECT_EQ(RM_cycle_entities_by_type(part, MATRIX_ENTITY_TYPE), matrix);
  double back[9];
  ES_ask_mtx3_of_matrix(matrix, back);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(back[i], m[i]);
  const double leaning[9] = {1, 0, 0.1, 0, 1, 0, 0, 0, 1};
  auto code_of = [](auto&& f) {
    try {
      f();
    } catch (const Kora::Error::Exception& e) {
      return e.askCode();
    }
    return 0;
  };
  EXPECT_EQ(code_of([&] { ES_create_matrix_in_part(part, leaning, MATRIX_FORM_ORTHONORMAL); }), MATRIX_ERR_BAD_DATA);
  EXPECT_EQ(code_of([&] { ES_create_matrix_in_part(part, m, 1); }), MATRIX_ERR_BAD_DATA);
  EXPECT_EQ(code_of([&] { ES_ask_mtx3_of_matrix(part, back); }), MATRIX_ERR_NOT_MATRIX);
  PART_close(part);
}

TEST(RtHash, KeysOfOneKindMapToTheirDataOnce) {
  const int live = RT_HASH__ask_n_live_tables();
  RT_HASH_table_p_t t = RT_HASH_create_table(RT_HASH_KIND_UNSIGNED, RT_HASH_KIND_POINTER, 0);
  EXPECT_EQ(RT_HASH__ask_n_live_tables(), live + 1);
  EXPECT_TRUE(RT_HASH_insert(t, 7, 70));
  EXPECT_FALSE(RT_HASH_insert(t, 7, 71));
  uint64_t data = 0;
  EXPECT_TRUE(RT_HASH_find(t, 7, &data));
  EXPECT_EQ(data, 70u);
  EXPECT_FALSE(RT_HASH_find(t, 8, &data));
  EXPECT_EQ(RT_HASH_ask_count(t), 1);
  EXPECT_TRUE(RT_HASH_remove(t, 7));
  EXPECT_EQ(RT_HASH_ask_count(t), 0);
  RT_HASH_delete_table(t);
  EXPECT_EQ(RT_HASH__ask_n_live_tables(), live);
  try {
    RT_HASH_insert(t, 1, 1);
    FAIL() << "a deleted table must be refused";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), RT_HASH_ERR_BAD_TABLE);
  }
  try {
    RT_HASH_create_table(RT_HASH_KIND_NONE, RT_HASH_KIND_NONE, 1);
    FAIL() << "a table needs a key kind";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), RT_HASH_ERR_BAD_KIND);
  }
}

// A quadratic B-curve cut to a part of its range runs over [0, 1] through the same points.
TEST(BcevTrim, APartOfACurveRunsOverTheUnitIntervalThroughTheSamePoints) {
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  const double poles[12] = {0, 0, 0, 1, 1, 2, 0, 1, 2, 0, 0, 1};  // Cartesian with weights
  BCEV_bcurve_uw_s* curve = BCEV_from_bcurve_data_uw(3, 3, knots, poles);
  ASSERT_NE(curve, nullptr);
  auto at = [](const BCEV_bcurve_uw_s* c, double t) {
    // A rational quadratic Bezier evaluated directly.
    double num[3] = {0, 0, 0}, den = 0;
    const double b[3] = {(1 - t) * (1 - t), 2 * t * (1 - t), t * t};
    for (int i = 0; i < 3; ++i) {
      const double w = c->poles[4 * i + 3] * b[i];
      for (int k = 0; k < 3; ++k) num[k] += w * c->poles[4 * i + k];
      den += w;
    }
    return std::array<double, 3>{num[0] / den, num[1] / den, num[2] / den};
  };
  const double t0 = 0.25, t1 = 0.75;
  BCEV_bcurve_uw_s* part = nullptr;
  int status = -1;
  em0941(curve, &t0, &t1, &part, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->knots.front(), 0.0);
  EXPECT_EQ(part->knots.back(), 1.0);
  EXPECT_EQ(part->n_poles, 3);
  for (double s : {0.0, 0.3, 1.0}) {
    const auto p = at(part, s), q = at(curve, t0 + s * (t1 - t0));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], 1e-12) << s;
  }
  BCEV_bcurve_uw_s* none = nullptr;
  const double bad = 1.5;
  em0941(curve, &t0, &bad, &none, &status);
  EXPECT_EQ(status, BCEV_ERR_BAD_INTERVAL);
  EXPECT_EQ(none, nullptr);
  ev0952(&part);
  EXPECT_EQ(part, nullptr);
  ev0952(&curve);
}

}  // namespace
