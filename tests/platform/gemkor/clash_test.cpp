// Clash and intersection of bodies: the common of overlapping, touching and separate blocks as new
// bodies, the boolean with a result record (pieces, empty results, results of lower dimension,
// options), and the older interface's clash test of placed solids with its pairs.
#include <gemkor/qw_body.h>
#include <gemkor/qw_clash.h>
#include <gemkor/qw_query_body.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "memory_frustrum.h"

namespace {

class ClashTest : public KernelTest {
 protected:
  static int Block(double x, double y, double z, double ox = 0, double oy = 0, double oz = 0) {
    QW_AXIS2_sf_s frame{{{ox, oy, oz}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(x, y, z, &frame, &body), 0);
    return body;
  }
  static bool Alive(int tag) {
    QW_LOGICAL_t is = QW_LOGICAL_false;
    QW_ENTITY_is(tag, &is);
    return is != 0;
  }
  static double Volume(int body) {
    QW_TOPOL_eval_mass_props_o_s options;
    QW_TOPOL_mass_props_s props{};
    EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.99, &options, &props), 0);
    return props.amount;
  }
  static int Translation(double x, double y, double z) {
    const QW_VECTOR_s v{{x, y, z}};
    int t = 0;
    EXPECT_EQ(QW_TRANSF_create_translation(&v, &t), 0);
    return t;
  }
  // A sheet of one face of the block: the face whose box is flat in `axis` at the block's
  // high (`high`) or low end.
  static int SheetOfFace(int block, int axis, bool high) {
    QW_BOX_s bb;
    EXPECT_EQ(QW_TOPOL_find_box(block, &bb), 0);
    const double at = high ? bb.coord[axis + 3] : bb.coord[axis];
    for (int f : faces_of(block)) {
      QW_BOX_s box;
      QW_TOPOL_find_box(f, &box);
      if (std::fabs(box.coord[axis] - at) < 1e-9 && std::fabs(box.coord[axis + 3] - at) < 1e-9) {
        int sheet = 0;
        EXPECT_EQ(QW_FACE_make_sheet_body(1, &f, &sheet), 0);
        return sheet;
      }
    }
    ADD_FAILURE() << "no such face";
    return 0;
  }
};

TEST_F(ClashTest, IntersectBodiesAnswersTheCommonVolumeOnlyWhenBlocksOverlap) {
  struct Case {
    const char* name;
    double ox;      // the second block's offset along x (both 0.1 on a side)
    int pieces;     // bodies answered
    double volume;  // of the one piece
  } cases[] = {
      {"overlapping by 0.04", 0.06, 1, 0.04 * 0.1 * 0.1},
      {"touching on a face", 0.1, 0, 0.0},
      {"apart by 0.05", 0.15, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int a = Block(0.1, 0.1, 0.1);
    const int b = Block(0.1, 0.1, 0.1, c.ox, 0, 0);
    int n = -1;
    int* bodies = nullptr;
    ASSERT_EQ(QW_BODY_intersect_bodies(a, 1, &b, nullptr, &n, &bodies), 0);
    ASSERT_EQ(n, c.pieces);
    EXPECT_FALSE(Alive(a));
    EXPECT_FALSE(Alive(b));
    if (n == 1) {
      EXPECT_NEAR(Volume(bodies[0]), c.volume, 1e-12);
      QW_ENTITY_delete(1, bodies);
    }
    QW_MEMORY_free(bodies);
  }
}

TEST_F(ClashTest, IntersectBodiesRefusesBadToolsAndChangesNothing) {
  const int a = Block(0.1, 0.1, 0.1);
  const int b = Block(0.1, 0.1, 0.1, 0.05, 0, 0);
  int n = -1;
  int* bodies = nullptr;
  KI_disable_qw_error_handler();
  EXPECT_EQ(QW_BODY_intersect_bodies(a, 1, &a, nullptr, &n, &bodies), QW_ERROR_bad_value);
  EXPECT_EQ(QW_BODY_intersect_bodies(a, 0, &b, nullptr, &n, &bodies), QW_ERROR_bad_value);
  const int not_a_body = faces_of(b)[0];
  EXPECT_EQ(QW_BODY_intersect_bodies(a, 1, &not_a_body, nullptr, &n, &bodies), QW_ERROR_wrong_class);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(Alive(a));
  EXPECT_TRUE(Alive(b));
}

TEST_F(ClashTest, BooleanTwoGivesDisjointPiecesAsBodiesTheFirstKeepingTheTargetsTag) {
  // An L of two blocks against a bar that crosses both arms: two separate pieces in common.
  const int arm_1 = Block(0.1, 0.02, 0.02);
  const int arm_2 = Block(0.1, 0.02, 0.02, 0, 0.1, 0);
  int n = 0;
  int* bodies = nullptr;
  QW_BODY_boolean_o_s unite;
  ASSERT_EQ(QW_BODY_boolean(arm_1, 1, &arm_2, &unite, &n, &bodies), 0);
  QW_MEMORY_free(bodies);
  const int bar = Block(0.02, 0.2, 0.02, 0.04, 0.05, 0);
  QW_BODY_boolean_o2_s options;
  options.separate_pieces = QW_LOGICAL_true;
  QW_TOPOL_track_r_s tracking{0, nullptr};
  QW_boolean_r_s results;
  ASSERT_EQ(QW_BODY_boolean_2(arm_1, 1, &bar, &options, &tracking, &results), 0);
  EXPECT_EQ(results.result, QW_boolean_result_success_c);
  ASSERT_EQ(results.n_bodies, 2);
  EXPECT_EQ(results.bodies[0], arm_1);
  EXPECT_FALSE(Alive(bar));
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(Volume(results.bodies[i]), 0.02 * 0.02 * 0.02, 1e-12);
  EXPECT_EQ(tracking.n_track_records, 2);
  QW_TOPOL_track_r_f(&tracking);
  QW_boolean_r_f(&results);
  EXPECT_EQ(results.bodies, nullptr);
  EXPECT_EQ(results.result, QW_boolean_result_success_c);
}

TEST_F(ClashTest, BooleanTwoAnswersItsResultStatuses) {
  QW_TOPOL_track_r_s tracking{0, nullptr};
  QW_boolean_r_s results;
  {
    SCOPED_TRACE("separate blocks: success without bodies, both consumed");
    const int a = Block(0.1, 0.1, 0.1);
    const int b = Block(0.1, 0.1, 0.1, 0.3, 0, 0);
    QW_BODY_boolean_o2_s options;
    ASSERT_EQ(QW_BODY_boolean_2(a, 1, &b, &options, &tracking, &results), 0);
    EXPECT_EQ(results.result, QW_boolean_result_success_c);
    EXPECT_EQ(results.n_bodies, 0);
    EXPECT_FALSE(Alive(a));
    EXPECT_FALSE(Alive(b));
    QW_TOPOL_track_r_f(&tracking);
    QW_boolean_r_f(&results);
  }
  {
    SCOPED_TRACE("crossing sheets meet in a curve: failed, nothing changed");
    const int a = Block(0.1, 0.1, 0.1);
    const int b = Block(0.1, 0.1, 0.1, 0.05, 0, 0.05);
    const int top = SheetOfFace(a, 2, true);    // z = 0.1
    const int side = SheetOfFace(b, 0, false);  // x = 0, crossing it
    QW_BODY_boolean_o2_s options;
    ASSERT_EQ(QW_BODY_boolean_2(top, 1, &side, &options, &tracking, &results), 0);
    EXPECT_EQ(results.result, QW_boolean_result_failed_c);
    EXPECT_EQ(results.n_bodies, 0);
    EXPECT_TRUE(Alive(top));
    EXPECT_TRUE(Alive(side));
    QW_TOPOL_track_r_f(&tracking);
    QW_boolean_r_f(&results);
  }
  {
    SCOPED_TRACE("bad options");
    const int a = Block(0.1, 0.1, 0.1);
    const int b = Block(0.1, 0.1, 0.1, 0.05, 0, 0);
    KI_disable_qw_error_handler();
    QW_BODY_boolean_o2_s old_version;
    old_version.o_t_version = 17;
    EXPECT_EQ(QW_BODY_boolean_2(a, 1, &b, &old_version, &tracking, &results), QW_ERROR_bad_option);
    QW_BODY_boolean_o2_s bad_merge;
    bad_merge.merge = 21802;
    EXPECT_EQ(QW_BODY_boolean_2(a, 1, &b, &bad_merge, &tracking, &results), QW_ERROR_bad_option);
    QW_BODY_boolean_o2_s bad_tolerance;
    bad_tolerance.tolerance = 0.0;
    EXPECT_EQ(QW_BODY_boolean_2(a, 1, &b, &bad_tolerance, &tracking, &results), QW_ERROR_bad_value);
    QW_BODY_boolean_o2_s bad_update;
    bad_update.update = 5;
    EXPECT_EQ(QW_BODY_boolean_2(a, 1, &b, &bad_update, &tracking, &results), QW_ERROR_bad_option);
    EXPECT_TRUE(Alive(a));
    EXPECT_TRUE(Alive(b));
  }
}

TEST_F(ClashTest, ClabysReportsFacePairsOfPlacedSolidsAndNothingForTouching) {
  const int a = Block(0.1, 0.1, 0.1);
  const int b = Block(0.1, 0.1, 0.1);
  const int touching = Translation(0.1, 0, 0);
  const int overlapping = Translation(0.05, 0, 0);
  const int none = 0, first_only = 0, every = 1;
  int first = 0, second = 0, count = -1, ifail = -1;
  clabys(&a, &none, &b, &touching, &first_only, &first, &second, &count, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(count, 0);

  clabys(&a, &none, &b, &overlapping, &first_only, &first, &second, &count, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(count, 1);
  const std::vector<int> faces_a = faces_of(a), faces_b = faces_of(b);
  EXPECT_NE(std::find(faces_a.begin(), faces_a.end(), first), faces_a.end());
  EXPECT_NE(std::find(faces_b.begin(), faces_b.end(), second), faces_b.end());

  clabys(&a, &none, &b, &overlapping, &every, &first, &second, &count, &ifail);
  ASSERT_EQ(ifail, 0);
  int n_first = 0, n_second = 0;
  KI_colist(&first, &n_first, &ifail);
  KI_colist(&second, &n_second, &ifail);
  EXPECT_GT(count, 1);  // the shifted block's faces cross several of the first's
  EXPECT_EQ(n_first, count);
  EXPECT_EQ(n_second, count);
  // The body itself does not move: its clash comes from the transform alone.
  QW_BOX_s box;
  ASSERT_EQ(QW_TOPOL_find_box(b, &box), 0);
  EXPECT_NEAR(box.coord[0], -0.05, 1e-12);
}

TEST_F(ClashTest, ClabysPairsTheBodiesWhenOneLiesInsideTheOtherAndRefusesSheets) {
  const int outer = Block(0.2, 0.2, 0.2);
  const int inner = Block(0.05, 0.05, 0.05, 0, 0, 0.05);
  const int none = 0, first_only = 0;
  int first = 0, second = 0, count = 0, ifail = -1;
  clabys(&outer, &none, &inner, &none, &first_only, &first, &second, &count, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(first, outer);
  EXPECT_EQ(second, inner);

  const int sheet = SheetOfFace(outer, 2, true);
  clabys(&outer, &none, &sheet, &none, &first_only, &first, &second, &count, &ifail);
  EXPECT_EQ(ifail, 1015);
  EXPECT_EQ(count, 0);
}

}  // namespace
