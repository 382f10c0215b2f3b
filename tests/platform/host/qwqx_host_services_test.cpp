// Host services of the kernel query family: temporary display items, the least-squares plane,
// curve dimensions, the parallel test, the order of edge references, datum planes and the
// local-operation update token.
#include <kora/crv_props.h>
#include <kora/datum_planes.h>
#include <kora/eref_snapshot.h>
#include <kora/error.h>
#include <kora/evaluators.h>
#include <kora/gt_display.h>
#include <kora/local_ops.h>
#include <kora/lsfit.h>
#include <kora/rm.h>
#include <kora/vec3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "support/records_fixture.h"

namespace {

// Checks a set of independent query services, one test for each, against values small enough to
// work out by hand. Tests that need entities or a part take them from the records fixture, while
// the others pass plain arrays. Refusals that arrive as exceptions are compared as codes through
// CodeOf. The temporary display list and the update token outlive a single call, so their tests
// clear or reset them before ending.
class QwqxHostServicesTest : public records_test::RecordsFixture {};

// Gives 0 when nothing is thrown, so a call that should be refused but succeeds fails the
// comparison. An exception of another type passes through to the test framework.
int CodeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

TEST_F(QwqxHostServicesTest, TemporaryDisplayKeepsItemsUntilCleared) {
  GT_clear_temporary();
  const double points[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  int n = 3, colour = 2;
  gt503_polyline(&n, points, &colour);
  n = 1;
  gt503_polyline(&n, points, &colour);  // one point shows nothing
  GT_display_marker(points + 3, 8, 5);
  const double none[3] = {0, 0, 0}, along[3] = {0, 0, 4};
  GT_display_arrow(points, none, 1);
  GT_display_arrow(points, along, 1);
  const std::vector<GT_temporary_item_s>& items = GT_ask_temporary_items();
  // Five calls leave three items: the polyline of one point and the arrow without a direction add
  // nothing.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].kind, GT_ITEM_POLYLINE);
  EXPECT_EQ(items[0].points, std::vector<double>(points, points + 9));
  EXPECT_EQ(items[1].marker, 8);
  // The direction (0, 0, 4) is brought to length 1, so the arrow runs from the origin to (0, 0,
  // 1).
  EXPECT_EQ(items[2].points, (std::vector<double>{0, 0, 0, 0, 0, 1}));
  GT_clear_temporary();
  EXPECT_TRUE(GT_ask_temporary_items().empty());
}

TEST_F(QwqxHostServicesTest, LeastSquaresPlaneAndItsDeviation) {
  // Points of the plane z = x + 2 with one lifted by 0.3.
  std::vector<double> points;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) points.insert(points.end(), {double(i), double(j), i + 2.0});
  }
  double point[3], normal[3], deviation = -1.0;
  ASSERT_TRUE(LSFIT_plane_to_points(9, points.data(), point, normal, &deviation));
  // The normal of z = x + 2 is (-1, 0, 1) divided by the square root of 2. Its sign is left open,
  // hence the absolute value.
  EXPECT_NEAR(std::fabs(normal[0]), std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(normal[1], 0.0, 1e-12);
  EXPECT_NEAR(deviation, 0.0, 1e-12);
  // Point 4 is the middle one, i = 1 and j = 1, and the offset 2 picks its z. The fitted plane
  // rises by about 0.3 / 9, which leaves the point about 0.27 above it, or 0.19 measured square to
  // the plane.
  points[3 * 4 + 2] += 0.3;
  ASSERT_TRUE(LSFIT_plane_to_points(9, points.data(), point, normal, &deviation));
  EXPECT_GT(deviation, 0.1);
  // Points on one line fix no plane.
  const double line[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  EXPECT_FALSE(LSFIT_plane_to_points(3, line, point, normal, &deviation));
  EXPECT_FALSE(LSFIT_plane_to_points(2, line, point, normal, &deviation));
}

TEST_F(QwqxHostServicesTest, CurveDimensionFollowsThePoles) {
  struct Case {
    std::vector<double> poles;  // x, y, z per pole
    double tolerance;
    int dimension;
  };
  // The dimension is 0 for poles that coincide, 1 on a line, 2 in a plane and 3 in space. The
  // second and third case share their poles: the middle one lies 1e-3 off the line, which counts
  // at tolerance 1e-6 but not at 1e-2.
  const Case cases[] = {
      {{0, 0, 0, 1, 1, 0, 2, 2, 0}, 1e-6, 1},
      {{0, 0, 0, 1, 1e-3, 0, 2, 0, 0}, 1e-6, 2},
      {{0, 0, 0, 1, 1e-3, 0, 2, 0, 0}, 1e-2, 1},
      {{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1}, 1e-6, 3},
      {{5, 5, 5, 5, 5, 5}, 1e-6, 0},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.poles.size() / 3);
    std::vector<double> homogeneous, knots;
    for (int i = 0; i < n; ++i)
      homogeneous.insert(homogeneous.end(), {c.poles[3 * i], c.poles[3 * i + 1], c.poles[3 * i + 2], 1.0});
    // Order 2 needs n + 2 knots, with the end values doubled: three poles give 0, 0, 1, 2, 2.
    for (int i = 0; i < n + 2; ++i) knots.push_back(std::clamp(i - 1, 0, n - 1));
    BCURVE_DATA* curve = BCEV_from_bcurve_data_uw(2, n, knots.data(), homogeneous.data());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(CRV_PROPS_ask_dimension(curve, c.tolerance), c.dimension) << n << " poles";
    BCEV_free_bcurve_uw(curve);
  }
  EXPECT_EQ(CRV_PROPS_ask_dimension(nullptr, 1.0), -1);
}

TEST_F(QwqxHostServicesTest, ParallelVectorsEitherSense) {
  const double x[3] = {1, 0, 0}, minus_x[3] = {-2, 0, 0}, tilted[3] = {1, 0.01, 0}, zero[3] = {0, 0, 0};
  EXPECT_TRUE(VEC3_is_parallel(x, minus_x, 1e-12));
  // The sine of the angle between the two is about 0.01, which is above 1e-3 and below the 0.011
  // of the next check.
  EXPECT_FALSE(VEC3_is_parallel(x, tilted, 1e-3));
  EXPECT_TRUE(VEC3_is_parallel(x, tilted, 0.011));
  // A vector without length is parallel to nothing, even at a tolerance of 1.
  EXPECT_FALSE(VEC3_is_parallel(x, zero, 1.0));
}

TEST_F(QwqxHostServicesTest, EdgeReferencesSortByTheirObjects) {
  const tag_t first_object = NewEntity(), second_object = NewEntity();
  const tag_t a = NewEntity(), b = NewEntity(), c = NewEntity();
  // The reference to b is made first but on the later object, so the checks show that the order of
  // the objects comes before that of the references. A positive result puts the first argument
  // earlier, the reverse of strcmp.
  const tag_t ref_b = EREF_create_eref_of_edge(b, second_object);
  const tag_t ref_a = EREF_create_eref_of_edge(a, first_object);
  const tag_t ref_c = EREF_create_eref_of_edge(c, first_object);
  EXPECT_GT(EREF_sort_erefs(ref_a, ref_b), 0);  // a's object stands earlier
  EXPECT_LT(EREF_sort_erefs(ref_b, ref_a), 0);
  EXPECT_GT(EREF_sort_erefs(ref_a, ref_c), 0);  // one object: the earlier reference
  EXPECT_EQ(EREF_sort_erefs(ref_a, ref_a), 0);
  EXPECT_EQ(EREF_sort_erefs(ref_a, NULL_TAG), 0);
}

TEST_F(QwqxHostServicesTest, DatumPlanesHoldCentreAndFrame) {
  const double centre[3] = {1, 2, 3};
  const double frame[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  const tag_t plane = DPLANE_create(part_, centre, frame);
  EXPECT_EQ(RM_ask_entity_type(plane), DPLANE_ENTITY_TYPE);
  EXPECT_TRUE(DPLANE_is_datum_plane(plane));
  double point[3], direction[3], matrix[9];
  DPLANE_ask_point(plane, point);
  DPLANE_ask_direction(plane, direction);
  DPLANE_ask_matrix(plane, matrix);
  EXPECT_EQ(std::vector<double>(point, point + 3), std::vector<double>(centre, centre + 3));
  // The direction is the third row of the frame.
  EXPECT_EQ(std::vector<double>(direction, direction + 3), (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(std::vector<double>(matrix, matrix + 9), std::vector<double>(frame, frame + 9));
  // The second row, (1, 1, 0), is neither of length 1 nor square to the first.
  const double skew[9] = {1, 0, 0, 1, 1, 0, 0, 0, 1};
  EXPECT_EQ(CodeOf([&] { DPLANE_create(part_, centre, skew); }), DPLANE_ERR_BAD_DATA);
  EXPECT_FALSE(DPLANE_is_datum_plane(NewEntity()));
  EXPECT_EQ(CodeOf([&] { DPLANE_ask_point(NewEntity(), point); }), ERROR_CODE_INTERNAL);
}

TEST_F(QwqxHostServicesTest, LocalOperationUpdateToken) {
  EXPECT_EQ(GetLocalOpsUpdateOptionFromLastUpdatedVersion(), 24330);
  LOCALOPS_set_last_updated_option(24333);
  EXPECT_EQ(GetLocalOpsUpdateOptionFromLastUpdatedVersion(), 24333);
  // The token keeps its value between calls, so the starting one is put back for tests that run
  // later in the same process.
  LOCALOPS_set_last_updated_option(24330);
}

}  // namespace
