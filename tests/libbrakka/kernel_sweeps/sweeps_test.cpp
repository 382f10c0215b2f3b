// Legacy sweeps from a section of host curves, with the kernel's own description of its failures
// (which the failure dispatcher reads to tell a refused sweep): linear sweeps under the start and end rule, a
// section that gives no surface in mode 1, rotational sweeps the kernel refuses whole made in
// parts (two half turns united, two sweeps of 135 degrees), and the taper direction turned to the
// sweep.
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_session.h>
#include <gtest/gtest.h>
#include <kernel/legacy/sweeps.h>
#include <kora/acom_application.h>
#include <kora/curve_entities.h>
#include <kora/legacy_commons.h>
#include <kora/sweep_state.h>
#include <kora/undo.h>
#include <qxerr.h>

#include <cmath>
#include <vector>

#include "support/queries_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

class SweepsTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    saved_ = qxsfac;
    qxsfac = QXSFAC_common_s{};
    saved_swpcom_ = swpcom;
    swpcom = SWP_common_s{};
    MakePart(PART_UNITS_MM);
    vkierr.context = 0;
    vkierr.flag = 0;
    UNDO_QK_set_mark(UNDO_QK_invisible, "sweep");
  }
  void TearDown() override {
    for (int b : bodies_) {
      QW_LOGICAL_t alive = QW_LOGICAL_false;
      QW_ENTITY_is(b, &alive);
      if (alive) QW_ENTITY_delete(1, &b);
    }
    for (int l : lists_) {
      int ifail = 0;
      KI_delent(&l, &ifail);
    }
    UNDO_QK_delete_all_marks();
    swpcom = saved_swpcom_;
    qxsfac = saved_;
    QueriesFixture::TearDown();
  }
  static tag_t Line(std::vector<double> a, std::vector<double> b) {
    return CURVE_create_line(NULL_TAG, a.data(), b.data());
  }
  int List(const std::vector<tag_t>& curves) {
    int list = 0, ifail = 0;
    const int type = QW_CLASS_tag_list, at = 0, n = static_cast<int>(curves.size());
    KI_crlist(&type, &list, &ifail);
    std::vector<int> tags(curves.begin(), curves.end());
    if (n > 0) KI_pttgli(&list, &at, &n, tags.data(), &ifail);
    lists_.push_back(list);
    return list;
  }
  // The square [0, 10] x [0, 10] at z = 0.
  int Square() {
    return List({Line({0, 0, 0}, {10, 0, 0}), Line({10, 0, 0}, {10, 10, 0}), Line({10, 10, 0}, {0, 10, 0}),
                 Line({0, 10, 0}, {0, 0, 0})});
  }
  // The rectangle x in [10, 20], z in [0, 10] in the plane y = 0.
  int OffAxis() {
    return List({Line({10, 0, 0}, {20, 0, 0}), Line({20, 0, 0}, {20, 0, 10}), Line({20, 0, 10}, {10, 0, 10}),
                 Line({10, 0, 10}, {10, 0, 0})});
  }
  static void Set(int field, std::vector<double> v) {
    for (size_t i = 0; i < v.size(); ++i) swpcom.reals[field + static_cast<int>(i)] = v[i];
  }
  int Sweep(int section, int mode, int* status) {
    int entity = 0;
    qxswpt(&mode, &section, nullptr, &entity, status);
    if (entity != 0) bodies_.push_back(entity);
    return entity;
  }
  // Volume in mm^3.
  static double Volume(int body) {
    int list = 0, ifail = 0;
    const int type = QW_CLASS_tag_list, at = 0, one = 1;
    KI_crlist(&type, &list, &ifail);
    KI_pttgli(&list, &at, &one, &body, &ifail);
    const int options[1] = {14001};
    const double accuracy = 0.99;
    int mass = 0, periphery = 0;
    KI_masspr(&list, &one, options, &accuracy, &mass, &periphery, &ifail);
    EXPECT_EQ(ifail, 0);
    double amount = 0.0;
    KI_gtrlli(&mass, &one, &one, &amount, &ifail);
    for (int l : {list, mass, periphery}) {
      if (l != 0) KI_delent(&l, &ifail);
    }
    return amount * 1e9;
  }
  static int BodyType(int body) {
    int type = 0;
    EXPECT_EQ(QW_BODY_ask_type(body, &type), 0);
    return type;
  }
  static int BodyCount() {
    int partition = 0, n = 0;
    int* bodies = nullptr;
    QW_SESSION_ask_curr_partition(&partition);
    QW_PARTITION_ask_bodies(partition, &n, &bodies);
    QW_MEMORY_free(bodies);
    return n;
  }

  QXSFAC_common_s saved_;
  SWP_common_s saved_swpcom_;
  std::vector<int> bodies_, lists_;
};

// The start and end rule of a linear sweep: from 0 to 20 sweeps 20 up; from 10 to 0 sweeps 10 from
// where the section lies, without moving it; from 5 to 25 moves the section to 5 and sweeps 20.
TEST_F(SweepsTest, LinearSweepFollowsTheStartAndEndRule) {
  struct Case {
    double start, end, low, high;
  };
  const Case cases[] = {{0, 20, 0, 20}, {10, 0, 0, 10}, {5, 25, 5, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    swpcom = SWP_common_s{};
    swpcom.ints[SWPCOM_SWEEP_TYPE] = SWPCOM_LINEAR;
    Set(SWPCOM_START, {c.start, c.end});
    Set(SWPCOM_SWEEP_DIRECTION, {0, 0, 1});
    int status = -1;
    const int body = Sweep(Square(), 1, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(body, 0);
    EXPECT_EQ(BodyType(body), QW_BODY_type_solid_c);
    EXPECT_NEAR(Volume(body), 100.0 * (c.high - c.low), 1e-3);
    double box[6] = {0, 0, 0, 0, 0, 0};
    int ifail = 0;
    KI_enbxen(&body, box, &ifail);
    EXPECT_NEAR(box[2] * 1000.0, c.low, 1e-6);
    EXPECT_NEAR(box[5] * 1000.0, c.high, 1e-6);
    const std::vector<SWEEP_lateral_face_s>& lateral = SWEEP_ask_lateral_faces();
    ASSERT_EQ(lateral.size(), 4u);
    for (const SWEEP_lateral_face_s& f : lateral) EXPECT_EQ(f.kind, 1);
  }
}

// A section of one open curve gives no surface: in mode 1 the status is 101 and no body is left.
TEST_F(SweepsTest, SectionWithoutSurfaceInSolidModeIs101) {
  swpcom.ints[SWPCOM_SWEEP_TYPE] = SWPCOM_LINEAR;
  Set(SWPCOM_START, {0, 10});
  Set(SWPCOM_SWEEP_DIRECTION, {0, 0, 1});
  const int before = BodyCount();
  int status = 0;
  EXPECT_EQ(Sweep(List({Line({0, 0, 0}, {10, 0, 0})}), 1, &status), 0);
  EXPECT_EQ(status, QXSWPT_ERR_NO_SOLID);
  EXPECT_EQ(vkierr.context, QXERR_CONTEXT_EXTRUDE);
  EXPECT_EQ(BodyCount(), before);
}

// A sweep the kernel fails (no distance to sweep) keeps its status; the model goes back to the
// last mark and the section's body is dropped, except in application 40, which gets the status as
// it stands with the failure flagged and keeps the body.
TEST_F(SweepsTest, FailedSweepUndoesUnlessTheApplicationHandlesIt) {
  for (const int application : {0, ACOM_APPLICATION_SELF_UNDO}) {
    SCOPED_TRACE(application);
    ACOM_set_application(application);
    swpcom = SWP_common_s{};
    swpcom.ints[SWPCOM_SWEEP_TYPE] = SWPCOM_LINEAR;
    Set(SWPCOM_SWEEP_DIRECTION, {0, 0, 1});
    vkierr.flag = 0;
    int status = 0;
    const int body = Sweep(Square(), 1, &status);
    EXPECT_EQ(status, QW_ERROR_bad_value);
    EXPECT_EQ(body != 0, application == ACOM_APPLICATION_SELF_UNDO);
    // The application's flag stays for it to see; the undo's own outcome replaces it otherwise.
    if (application == ACOM_APPLICATION_SELF_UNDO) {
      EXPECT_NE(vkierr.flag, QXERR_FLAG_NONE);
    }
  }
  ACOM_set_application(0);
}

// Rotational sweeps about the z axis of a section off the axis: a quarter turn in one sweep; a
// full turn and 270 degrees, refused whole, in two parts (half turns, 135 degrees) that unite into
// one solid of the whole volume.
TEST_F(SweepsTest, RefusedRotationalSweepsAreMadeInParts) {
  struct Case {
    double end;
    int kind;
  };
  const Case cases[] = {{90, 2}, {360, 3}, {270, 3}};
  const double ring = kPi * (400.0 - 100.0) * 10.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    swpcom = SWP_common_s{};
    swpcom.ints[SWPCOM_SWEEP_TYPE] = SWPCOM_ROTATIONAL;
    Set(SWPCOM_START, {0, c.end});
    Set(SWPCOM_AXIS_POINT, {0, 0, 0});
    Set(SWPCOM_AXIS_DIRECTION, {0, 0, 1});
    const int before = BodyCount();
    int status = -1;
    const int body = Sweep(OffAxis(), 1, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(body, 0);
    EXPECT_EQ(vkierr.flag, QXERR_FLAG_NONE);
    EXPECT_EQ(BodyType(body), QW_BODY_type_solid_c);
    EXPECT_NEAR(Volume(body), ring * c.end / 360.0, 1e-2);
    EXPECT_EQ(BodyCount(), before + 1);
    ASSERT_FALSE(SWEEP_ask_lateral_faces().empty());
    for (const SWEEP_lateral_face_s& f : SWEEP_ask_lateral_faces()) EXPECT_EQ(f.kind, c.kind);
  }
}

// A tapered linear sweep: a taper direction against the sweep is turned round first, so both
// senses of it taper alike, and the taper changes the volume.
TEST_F(SweepsTest, TaperDirectionAgainstTheSweepIsReversed) {
  std::vector<double> volumes;
  for (const double sense : {1.0, -1.0}) {
    SCOPED_TRACE(sense);
    swpcom = SWP_common_s{};
    swpcom.ints[SWPCOM_SWEEP_TYPE] = SWPCOM_LINEAR_TAPERED;
    swpcom.reals[SWPCOM_TAPER_ANGLE] = 5.0;
    Set(SWPCOM_START, {0, 10});
    Set(SWPCOM_SWEEP_DIRECTION, {0, 0, 1});
    Set(SWPCOM_TAPER_DIRECTION, {0, 0, sense});
    Set(SWPCOM_TAPER_DATA, {0, 0, 0});
    int status = -1;
    const int body = Sweep(Square(), 1, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(body, 0);
    volumes.push_back(Volume(body));
  }
  EXPECT_NEAR(volumes[0], volumes[1], 1e-6);
  EXPECT_GT(std::fabs(volumes[0] - 1000.0), 1.0);
}

}  // namespace
