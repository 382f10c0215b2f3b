// Sweeps along chains of simplified segments read from the host's formatted channels: a section
// swept as pieces along a line and an arc and united, a chain too short to sweep, and tubes along
// open and closed chains against the volume of their path.
#include <crv_simp.h>
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_session.h>
#include <gtest/gtest.h>
#include <kernel/legacy/sweeps.h>
#include <kora/curve_entities.h>
#include <kora/fcp_channels.h>
#include <kora/legacy_commons.h>
#include <kora/sweep_state.h>
#include <kora/undo.h>
#include <qxerr.h>

#include <cmath>
#include <vector>

#include "support/queries_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Segment {
  int kind;
  std::vector<double> reals;
};

Segment Start(std::vector<double> at, std::vector<double> direction, bool closed = false) {
  at.insert(at.end(), direction.begin(), direction.end());
  at.push_back(closed ? 1.0 : 0.0);
  return {EV_FCP_START, at};
}
Segment LineSeg(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return {EV_FCP_LINE, a};
}
// An arc from angle a0 to a1 about the normal X x Y through the centre.
Segment ArcSeg(double a0, double a1, std::vector<double> centre, double radius, std::vector<double> x,
               std::vector<double> y, std::vector<double> normal) {
  std::vector<double> r = {a0, a1};
  r.insert(r.end(), centre.begin(), centre.end());
  r.push_back(radius);
  for (const auto* v : {&x, &y, &normal}) r.insert(r.end(), v->begin(), v->end());
  return {EV_FCP_ARC, r};
}

class ChainSweepsTest : public QueriesFixture {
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
    UNDO_QK_set_mark(UNDO_QK_invisible, "chain sweep");
  }
  void TearDown() override {
    for (int c : channels_) CRV_SIMP_free_segments(c);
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
  // A channel filled as the host's approximation fills it, ended by its end record.
  int Chain(const std::vector<Segment>& segments) {
    int channel = 0;
    EXPECT_EQ(EV_open_fcp(&channel), 0);
    for (const Segment& s : segments) {
      EXPECT_EQ(EV_write_fcp_segment(channel, s.kind, static_cast<int>(s.reals.size()), s.reals.data()), 0);
    }
    EXPECT_EQ(EV_write_fcp_segment(channel, EV_FCP_END, 0, nullptr), 0);
    channels_.push_back(channel);
    return channel;
  }
  static tag_t Line(std::vector<double> a, std::vector<double> b) {
    return CURVE_create_line(NULL_TAG, a.data(), b.data());
  }
  // The square [0, 10] x [0, 10] at z = 0 as a section list.
  int Square() {
    int list = 0, ifail = 0;
    const int type = QW_CLASS_tag_list, at = 0;
    KI_crlist(&type, &list, &ifail);
    std::vector<int> tags = {static_cast<int>(Line({0, 0, 0}, {10, 0, 0})), static_cast<int>(Line({10, 0, 0}, {10, 10, 0})),
                             static_cast<int>(Line({10, 10, 0}, {0, 10, 0})), static_cast<int>(Line({0, 10, 0}, {0, 0, 0}))};
    const int n = static_cast<int>(tags.size());
    KI_pttgli(&list, &at, &n, tags.data(), &ifail);
    lists_.push_back(list);
    return list;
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
  void Keep(int body) {
    if (body != 0) bodies_.push_back(body);
  }

  QXSFAC_common_s saved_;
  SWP_common_s saved_swpcom_;
  std::vector<int> bodies_, lists_, channels_;
};

// The square section swept 10 up a line and then a quarter turn about the y axis through
// (20, 0, 10): the arc's piece starts where the line's ends, and the two unite into one solid of
// the box and the quarter ring together. The sweep type is 3 again afterwards.
TEST_F(ChainSweepsTest, SectionSweptAlongLineAndArcIsOneSolid) {
  const int channel = Chain({Start({5, 5, 0}, {0, 0, 1}), LineSeg({5, 5, 0}, {5, 5, 10}),
                             ArcSeg(0, 0.5 * kPi, {20, 0, 10}, 15, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0})});
  swpcom.ints[SWPCOM_SWEEP_TYPE] = SWPCOM_CHAIN;
  const int before = BodyCount();
  int entity = 0, status = -1;
  const int mode = 1, section = Square();
  qxswpt(&mode, &section, &channel, &entity, &status);
  Keep(entity);
  ASSERT_EQ(status, 0);
  ASSERT_NE(entity, 0);
  EXPECT_EQ(BodyType(entity), QW_BODY_type_solid_c);
  EXPECT_NEAR(Volume(entity), 1000.0 + kPi / 4.0 * (400.0 - 100.0) * 10.0, 1e-2);
  EXPECT_EQ(BodyCount(), before + 1);
  EXPECT_EQ(swpcom.ints[SWPCOM_SWEEP_TYPE], SWPCOM_CHAIN);
  double box[6] = {0, 0, 0, 0, 0, 0};
  int ifail = 0;
  KI_enbxen(&entity, box, &ifail);
  EXPECT_NEAR(box[5] * 1000.0, 30.0, 1e-6);
  EXPECT_NEAR(box[3] * 1000.0, 20.0, 1e-6);
}

// A chain without a second record sweeps nothing: 999, and the section's body is not left over.
TEST_F(ChainSweepsTest, ChainOfOneRecordIs999) {
  swpcom.ints[SWPCOM_SWEEP_TYPE] = SWPCOM_CHAIN;
  const int before = BodyCount();
  for (const std::vector<Segment>& segments : {std::vector<Segment>{}, std::vector<Segment>{Start({5, 5, 0}, {0, 0, 1})}}) {
    SCOPED_TRACE(segments.size());
    const int channel = Chain(segments);
    int entity = 0, status = 0;
    const int mode = 1, section = Square();
    qxswpt(&mode, &section, &channel, &entity, &status);
    Keep(entity);
    EXPECT_EQ(status, QXSWPT_ERR_SHORT_CHAIN);
    EXPECT_EQ(entity, 0);
    EXPECT_EQ(BodyCount(), before);
    EXPECT_EQ(swpcom.ints[SWPCOM_SWEEP_TYPE], SWPCOM_CHAIN);
  }
}

// An open section in mode 0 is a wire frame: its pieces are sheets meeting edge to edge, knitted
// into one sound sheet of every piece's face: up a line and then along another line, or up a line
// and then a quarter turn about an axis along the section (a quarter cylinder of radius 5).
TEST_F(ChainSweepsTest, WireFrameSectionGivesKnittedSheet) {
  struct Case {
    const char* what;
    std::vector<Segment> chain;
    double area;  // mm^2
  };
  const Case cases[] = {
      {"two lines", {Start({0, 0, 0}, {0, 0, 1}), LineSeg({0, 0, 0}, {0, 0, 10}), LineSeg({0, 0, 10}, {0, 10, 10})}, 200.0},
      {"a line and an arc",
       {Start({0, 0, 0}, {0, 0, 1}), LineSeg({0, 0, 0}, {0, 0, 10}),
        ArcSeg(0, 0.5 * kPi, {0, 5, 10}, 5, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0})},
       100.0 + 10.0 * 2.5 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int list = 0, ifail = 0;
    const int type = QW_CLASS_tag_list, at = 0, one = 1;
    KI_crlist(&type, &list, &ifail);
    int curve = static_cast<int>(Line({0, 0, 0}, {10, 0, 0}));
    KI_pttgli(&list, &at, &one, &curve, &ifail);
    lists_.push_back(list);
    const int channel = Chain(c.chain);
    swpcom.ints[SWPCOM_SWEEP_TYPE] = SWPCOM_CHAIN;
    const int before = BodyCount();
    int entity = 0, status = -1;
    const int mode = 0;
    qxswpt(&mode, &list, &channel, &entity, &status);
    Keep(entity);
    ASSERT_EQ(status, 0);
    ASSERT_NE(entity, 0);
    EXPECT_EQ(BodyType(entity), QW_BODY_type_sheet_c);
    int faces = 0, n = 0;
    const int face_class = 5004;
    KI_idcoen(&entity, &face_class, &faces, &ifail);
    KI_colist(&faces, &n, &ifail);
    KI_delent(&faces, &ifail);
    EXPECT_EQ(n, 2);
    int n_faults = -1;
    QW_BODY_check_fault_s* faults = nullptr;
    ASSERT_EQ(QW_BODY_check(entity, nullptr, &n_faults, &faults), 0);
    EXPECT_EQ(n_faults, 0);
    QW_MEMORY_free(faults);
    QW_TOPOL_mass_props_s props{};
    ASSERT_EQ(QW_TOPOL_eval_mass_props(1, &entity, 0.0, nullptr, &props), 0);
    EXPECT_NEAR(props.amount * 1e6, c.area, 1e-3 * c.area);
    EXPECT_EQ(BodyCount(), before + 1);
  }
}

// Tubes of radius 1: along a line, then a quarter arc, then a line (open chains growing piece by
// piece), and round a rounded square (a closed chain of four lines and four quarter arcs) whose
// end meets its start. Each is one solid of pi r^2 times its path length.
TEST_F(ChainSweepsTest, TubeFollowsOpenAndClosedChains) {
  const double r = 1.0;
  const std::vector<Segment> open = {Start({0, 0, 0}, {1, 0, 0}), LineSeg({0, 0, 0}, {10, 0, 0}),
                                     ArcSeg(-0.5 * kPi, 0, {10, 5, 0}, 5, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}),
                                     LineSeg({15, 5, 0}, {15, 15, 0})};
  // Sides of 10 between quarter arcs of radius 5 about the corners of the square [0, 10]^2.
  const std::vector<Segment> closed = {
      Start({0, -5, 0}, {1, 0, 0}, true),
      LineSeg({0, -5, 0}, {10, -5, 0}),
      ArcSeg(-0.5 * kPi, 0, {10, 0, 0}, 5, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}),
      LineSeg({15, 0, 0}, {15, 10, 0}),
      ArcSeg(0, 0.5 * kPi, {10, 10, 0}, 5, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}),
      LineSeg({10, 15, 0}, {0, 15, 0}),
      ArcSeg(0.5 * kPi, kPi, {0, 10, 0}, 5, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}),
      LineSeg({-5, 10, 0}, {-5, 0, 0}),
      ArcSeg(kPi, 1.5 * kPi, {0, 0, 0}, 5, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})};
  struct Case {
    const std::vector<Segment>* chain;
    double length;
  };
  const std::vector<Segment> one(open.begin(), open.begin() + 2), two(open.begin(), open.begin() + 3);
  const Case cases[] = {{&one, 10.0}, {&two, 10.0 + 2.5 * kPi}, {&open, 20.0 + 2.5 * kPi}, {&closed, 40.0 + 10.0 * kPi}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const int channel = Chain(*c.chain);
    const int before = BodyCount();
    int body = 0, failed = -1, status = -1;
    qxtube(nullptr, nullptr, nullptr, &r, &channel, &body, &failed, &status);
    Keep(body);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(failed, 0);
    ASSERT_NE(body, 0);
    EXPECT_EQ(BodyType(body), QW_BODY_type_solid_c);
    // Within the accuracy the mass evaluation is asked for; a missing or doubled quarter turn is
    // off by more than a tenth.
    EXPECT_NEAR(Volume(body), kPi * r * r * c.length, 1e-2 * kPi * r * r * c.length);
    EXPECT_EQ(BodyCount(), before + 1);
  }
}

// A tube whose chain cannot be read, or that sweeps before its start record, makes nothing and
// says so.
TEST_F(ChainSweepsTest, TubeWithoutAUsableChainFails) {
  const double r = 1.0;
  const std::vector<std::vector<Segment>> chains = {
      {Start({0, 0, 0}, {1, 0, 0})},
      {LineSeg({0, 0, 0}, {10, 0, 0}), LineSeg({10, 0, 0}, {20, 0, 0})}};
  const int before = BodyCount();
  for (const auto& chain : chains) {
    SCOPED_TRACE(chain.size());
    const int channel = Chain(chain);
    int body = -1, failed = 0, status = 0;
    qxtube(nullptr, nullptr, nullptr, &r, &channel, &body, &failed, &status);
    EXPECT_EQ(body, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(status, QXSWPT_ERR_SHORT_CHAIN);
    EXPECT_EQ(BodyCount(), before);
  }
}

}  // namespace
