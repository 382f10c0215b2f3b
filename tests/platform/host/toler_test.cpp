// The host's modelling tolerance and default face grid counts: kept values, refusals that change
// nothing.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/face_grid_defaults.h>
#include <kora/toler.h>

#include <cmath>
#include <limits>
#include <utility>

namespace {

TEST(TolerTest, DistanceToleranceIsKeptAndOnlyPositiveFiniteValuesAreTaken) {
  const double start = TOLER_ask_distance_tol();
  EXPECT_GT(start, 0.0);
  EXPECT_EQ(TOLER_set_distance_tol(1e-4), start);
  EXPECT_EQ(TOLER_ask_distance_tol(), 1e-4);
  for (double bad : {0.0, -1e-5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    try {
      TOLER_set_distance_tol(bad);
      ADD_FAILURE() << bad;
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), TOLER_ERR_BAD_TOLERANCE);
    }
  }
  EXPECT_EQ(TOLER_ask_distance_tol(), 1e-4);
  TOLER_set_distance_tol(start);
}

TEST(FaceGridDefaultsTest, DefaultsAreKeptAndOutOfRangeCountsRefused) {
  int saved[2];
  QX_ask_default_face_grid_counts(saved);
  const int counts[2] = {0, 10000};
  QX_set_default_face_grid_counts(counts);
  int now[2] = {-1, -1};
  QX_ask_default_face_grid_counts(now);
  EXPECT_EQ(now[0], 0);
  EXPECT_EQ(now[1], 10000);
  for (auto bad : {std::pair{-1, 2}, {3, 10001}}) {
    const int given[2] = {bad.first, bad.second};
    try {
      QX_set_default_face_grid_counts(given);
      ADD_FAILURE() << bad.first << " " << bad.second;
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), QX_ERR_BAD_GRID_COUNT);
    }
  }
  QX_ask_default_face_grid_counts(now);
  EXPECT_EQ(now[1], 10000) << "a refused set changes nothing";
  QX_set_default_face_grid_counts(saved);
}

}  // namespace
