// Sweep features for the legacy routines: extrusions, revolutions and tubes of curve entities in
// their undo marks, failures that leave the model as it was, the pointer-argument forms, and the
// entities of kernel lists added to the model.
#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/cm_qk_bodies.h>
#include <kora/curve_entities.h>
#include <kora/undo.h>
#include <qx_occurrences.h>
#include <qx_sweeps.h>

#include <vector>

#include "support/queries_fixture.h"

namespace {

// What the model holds: live host objects, kernel bodies of the current partition, undo marks.
struct ModelState {
  int tags = 0, bodies = 0, marks = 0;
  bool operator==(const ModelState&) const = default;
};

ModelState Model() {
  ModelState s;
  s.tags = TAG_ask_live_tag_count();
  int partition = 0, n = 0, *bodies = nullptr;
  QW_SESSION_ask_curr_partition(&partition);
  QW_PARTITION_ask_bodies(partition, &n, &bodies);
  QW_MEMORY_free(bodies);
  s.bodies = n;
  s.marks = UNDO_QK_ask_mark_count();
  return s;
}

int IntList(const std::vector<int>& values, int type = 10001) {
  int list = 0, ifail = 0;
  KI_crlist(&type, &list, &ifail);
  const int position = 1, count = static_cast<int>(values.size());
  if (count > 0) {
    if (type == 10003) {
      KI_pttgli(&list, &position, &count, values.data(), &ifail);
    } else {
      KI_ptinli(&list, &position, &count, values.data(), &ifail);
    }
  }
  return list;
}

int KernelBody(tag_t body) {
  int kernel_body = 0;
  QX_ask_tag_of_body(body, &kernel_body);
  return kernel_body;
}

int KernelFaces(tag_t body) {
  int kernel_body = KernelBody(body), n = 0, *faces = nullptr;
  QW_BODY_ask_faces(kernel_body, &n, &faces);
  QW_MEMORY_free(faces);
  return n;
}

class SweepsTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    MakePart(PART_UNITS_MM);
    // A 20 x 20 mm square in the plane z = 0, from x = 10 (off the z axis for revolving).
    const double c[5][3] = {{10, 0, 0}, {30, 0, 0}, {30, 20, 0}, {10, 20, 0}, {10, 0, 0}};
    std::vector<int> tags;
    for (int i = 0; i < 4; ++i) tags.push_back(static_cast<int>(CURVE_create_line(NULL_TAG, c[i], c[i + 1])));
    square_ = IntList(tags);
    const double a[3] = {0, 0, 0}, b[3] = {0, 0, 50};
    path_ = CURVE_create_line(NULL_TAG, a, b);
  }
  // The feature body's kernel body goes at the end of the test.
  void Keep(tag_t body) {
    if (body != NULL_TAG) kernel_bodies_.push_back(KernelBody(body));
  }
  void TearDown() override {
    int ifail = 0;
    KI_delist(&square_, &ifail);
    QueriesFixture::TearDown();
  }
  int square_ = 0;
  tag_t path_ = NULL_TAG;
  const double z_[3] = {0, 0, 1};
  const double x_[3] = {1, 0, 0};
  const double origin_[3] = {0, 0, 0};
};

TEST_F(SweepsTest, ExtrusionHandsBackTheFeatureBody) {
  const ModelState before = Model();
  const char* const limits[2] = {"0", "10"};
  tag_t body = NULL_TAG;
  ASSERT_EQ(qx_create_extruded(UI_FEATURE_SIGN_CREATE, limits, z_, x_, square_, &body), 0);
  ASSERT_NE(body, NULL_TAG);
  Keep(body);
  EXPECT_EQ(KernelFaces(body), 6);
  // The mark is gone, the feature body stays.
  EXPECT_EQ(UNDO_QK_ask_mark_count(), before.marks);
  EXPECT_EQ(Model().bodies, before.bodies + 1);
}

TEST_F(SweepsTest, FailedSweepsLeaveTheModelAsItWas) {
  struct Case {
    const char* what;
    UI_FEATURE_SIGNS sign;
    const char* start;
    const char* end;
    int code;
  } cases[] = {
      {"no feature made", UI_FEATURE_SIGN_CREATE, "5", "5", QX_SWEEP_NO_FEATURE},
      // The feature and its body were made: both must go again.
      {"feature without a target", UI_FEATURE_SIGN_SUBTRACT, "0", "10", QX_SWEEP_ERR_NO_TARGET},
      {"limit that is no number", UI_FEATURE_SIGN_CREATE, "ten", "10", SWEEP_ERR_BAD_EXPRESSION},
  };
  for (const Case& c : cases) {
    const ModelState before = Model();
    const char* const limits[2] = {c.start, c.end};
    tag_t body = 99;
    EXPECT_EQ(qx_create_extruded(c.sign, limits, z_, x_, square_, &body), c.code) << c.what;
    EXPECT_EQ(body, NULL_TAG) << c.what;
    EXPECT_EQ(Model(), before) << c.what;
  }
}

TEST_F(SweepsTest, RevolutionAndTube) {
  const Kora::UString turn[2] = {"0", "360"};
  tag_t body = NULL_TAG;
  ASSERT_EQ(qx_create_revolved(UI_FEATURE_SIGN_CREATE, turn, origin_, z_, square_, &body), 0);
  EXPECT_NE(body, NULL_TAG);
  Keep(body);
  // A hollow tube along the path: outer, inner and two end faces.
  const Kora::UString sizes[2] = {"10", "4"};
  tag_t tube = NULL_TAG;
  ASSERT_EQ(qx_create_tube(1, UI_FEATURE_SIGN_CREATE, sizes, &path_, &tube), 0);
  ASSERT_NE(tube, NULL_TAG);
  Keep(tube);
  EXPECT_EQ(KernelFaces(tube), 4);
}

TEST_F(SweepsTest, PointerArgumentForms) {
  const double start = 0, end = 15;
  tag_t body = NULL_TAG;
  int status = -1;
  qx_extruded(&start, &end, z_, x_, &square_, &body, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(body, NULL_TAG);
  Keep(body);
  const double a0 = 0, a1 = 90;
  qx_revolved(&a0, &a1, origin_, z_, &square_, &body, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(body, NULL_TAG);
  Keep(body);
  const int one = 1;
  const double outer = 8, inner = 0;
  qx_tube(&one, &path_, &outer, &inner, &body, &status);
  EXPECT_EQ(status, 0);
  Keep(body);
  EXPECT_EQ(KernelFaces(body), 3);
  // An inner diameter above the outer: the sweep fails, nothing stays.
  const ModelState before = Model();
  const double wide = 12;
  qx_tube(&one, &path_, &outer, &wide, &body, &status);
  EXPECT_EQ(status, SWEEP_ERR_KERNEL_FAILED);
  EXPECT_EQ(body, NULL_TAG);
  EXPECT_EQ(Model(), before);
}

TEST_F(SweepsTest, ListsAddedToTheModel) {
  const int block = KernelBlock(0.01, 0.01, 0.01);
  kernel_bodies_.push_back(block);
  const int empty = IntList({}, 10003);
  const int second = IntList({block}, 10003);
  const int updates = CM__ask_n_silent_updates();
  int status = -1;
  qxcuts_add_lists_to_model(nullptr, &empty, &second, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(cm_qk_solid(block));
  EXPECT_EQ(CM__ask_n_silent_updates(), updates + 1);
  // A tag that is no body: the addition's status, and no update.
  const int bad = IntList({square_}, 10003);
  qxcuts_add_lists_to_model(nullptr, &bad, &empty, &status);
  EXPECT_EQ(status, CM_ERR_NOT_BODY);
  EXPECT_EQ(CM__ask_n_silent_updates(), updates + 1);
  int ifail = 0;
  for (int list : {empty, second, bad}) KI_delist(&list, &ifail);
}

}  // namespace
