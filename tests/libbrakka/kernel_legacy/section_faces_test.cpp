// Section faces from scribed curves: a rectangle with a circular hole (area, loops, outline index
// and interface parameter 18 restored), an open curve that closes no face, no curves, failures that
// leave no body behind, a loop in no plane, the disc and ring of a tube, and the list form.
#include <gemkor/ki.h>
#include <gemkor/ki_section_faces.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <gtest/gtest.h>
#include <kernel/legacy/section_faces.h>
#include <kora/curve_entities.h>
#include <kora/legacy_commons.h>
#include <kora/sm.h>
#include <kora/sweep_outline.h>
#include <qxerr.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/queries_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class SectionFacesTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    saved_ = qxsfac;
    qxsfac = QXSFAC_common_s{};
    MakePart(PART_UNITS_MM);
    SWEEP_clear_outline_index();
    vkierr.context = 0;
    vkierr.flag = 0;
    SetParameter18(7);
  }
  void TearDown() override {
    for (int b : bodies_) {
      if (Alive(b)) QW_ENTITY_delete(1, &b);
    }
    SetParameter18(0);
    SWEEP_clear_outline_index();
    qxsfac = saved_;
    QueriesFixture::TearDown();
  }
  static void SetParameter18(int value) {
    const int parameter = QXCUAH_INTERFACE_PARAMETER;
    const double real = 0.0;
    int ifail = 0;
    KI_seintp(&parameter, &value, &real, &ifail);
  }
  static int Parameter18() {
    const int parameter = QXCUAH_INTERFACE_PARAMETER;
    int value = -1, ifail = 0;
    double real = 0.0;
    KI_ouintp(&parameter, &value, &real, &ifail);
    return value;
  }
  static bool Alive(int entity) {
    QW_LOGICAL_t alive = QW_LOGICAL_false;
    QW_ENTITY_is(entity, &alive);
    return alive != QW_LOGICAL_false;
  }
  static std::vector<int> Ask(int entity, QW_ERROR_code_t (*ask)(int, int*, int**)) {
    int n = 0;
    int* tags = nullptr;
    EXPECT_EQ(ask(entity, &n, &tags), 0);
    std::vector<int> out(tags, tags + n);
    QW_MEMORY_free(tags);
    return out;
  }
  // The bodies of the current partition.
  static int BodyCount() {
    int partition = 0, n = 0;
    int* bodies = nullptr;
    QW_SESSION_ask_curr_partition(&partition);
    QW_PARTITION_ask_bodies(partition, &n, &bodies);
    QW_MEMORY_free(bodies);
    return n;
  }
  // Area (mm^2) of a sheet body.
  static double Area(int body) {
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
    return amount * 1e6;
  }
  static tag_t Line(double x0, double y0, double x1, double y1, double z0 = 0, double z1 = 0) {
    const double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
    return CURVE_create_line(NULL_TAG, a, b);
  }
  static tag_t Circle(double cx, double cy, double r) {
    const double centre[3] = {cx, cy, 0};
    return CURVE_create_arc(NULL_TAG, kIdentity, centre, r, 0.0, 2.0 * kPi);
  }
  static std::vector<tag_t> Rectangle() {
    return {Line(0, 0, 100, 0), Line(100, 0, 100, 50), Line(100, 50, 0, 50), Line(0, 50, 0, 0)};
  }
  int Section(const std::vector<tag_t>& curves, int flag, int* face, int* surf, int* status) {
    const int n = static_cast<int>(curves.size());
    int body = -1;
    qxcuah(&flag, &n, curves.data(), &body, face, surf, status);
    if (body != 0) bodies_.push_back(body);
    return body;
  }

  QXSFAC_common_s saved_;
  std::vector<int> bodies_;
};

// A rectangle then a circle inside it: one planar face with a hole, whose area is the rectangle's
// less the circle's; each curve's outline entry names an edge of the body, the circle's that of
// the hole; interface parameter 18 is back at its old value.
TEST_F(SectionFacesTest, RectangleWithCircleGivesOneFaceWithAHole) {
  std::vector<tag_t> curves = Rectangle();
  curves.push_back(Circle(50, 25, 10));
  int face = 0, surf = 0, status = -1;
  const int body = Section(curves, 1, &face, &surf, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(body, 0);
  ASSERT_NE(face, 0);
  EXPECT_EQ(Parameter18(), 7);
  EXPECT_EQ(Ask(body, QW_BODY_ask_faces), std::vector<int>{face});
  EXPECT_EQ(Ask(face, QW_FACE_ask_loops).size(), 2u);
  EXPECT_NEAR(Area(body), 100.0 * 50.0 - kPi * 100.0, 1e-3);
  int surf_class = 0, ifail = 0;
  const int item = 6;
  KI_enenty(&surf, &item, &surf_class, &ifail);
  EXPECT_EQ(surf_class, QW_CLASS_plane);

  const std::vector<int> edges = Ask(body, QW_BODY_ask_edges);
  EXPECT_EQ(edges.size(), 5u);
  ASSERT_EQ(SWEEP_ask_outline_count(), 5);
  for (tag_t c : curves) {
    const int edge = SWEEP_ask_outline_edge(c);
    EXPECT_NE(std::find(edges.begin(), edges.end(), edge), edges.end()) << c;
  }
  // The hole's edge is the one edge without two distinct vertices.
  const int hole = SWEEP_ask_outline_edge(curves.back());
  int vertices[2] = {-1, -1};
  ASSERT_EQ(QW_EDGE_ask_vertices(hole, vertices), 0);
  EXPECT_EQ(vertices[0], vertices[1]);
}

// A single open curve closes no loop: status 0, the body stands, the face and surface are 0.
TEST_F(SectionFacesTest, OpenCurveMakesNoFace) {
  int face = -1, surf = -1, status = -1;
  const int body = Section({Line(0, 0, 10, 0)}, 0, &face, &surf, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(body, 0);
  EXPECT_EQ(face, 0);
  EXPECT_EQ(surf, 0);
  EXPECT_EQ(Parameter18(), 7);
  EXPECT_TRUE(Ask(body, QW_BODY_ask_faces).empty());
  EXPECT_EQ(SWEEP_ask_outline_count(), 1);
}

// No curves: 79 in the curve-selection context, which qxerr reports as no curves selected.
TEST_F(SectionFacesTest, NoCurvesIsStatus79) {
  int face = -1, surf = -1, status = 0;
  EXPECT_EQ(Section({}, 0, &face, &surf, &status), 0);
  EXPECT_EQ(status, QXCUAH_ERR_NO_CURVES);
  EXPECT_EQ(vkierr.context, QXERR_CONTEXT_SELECT_CURVES);
  EXPECT_EQ(face, 0);
  qxerr(&status);
  EXPECT_EQ(std::string(vkierr.message, static_cast<size_t>(vkierr.message_length)), "No Curves Selected");
}

// A failure part way deletes the partly built body and leaves every output 0 (the face too, not
// a face of the deleted body), with parameter 18 restored: a hole outside the face, which the
// scribe cannot put on it, and a closed loop that lies in no plane.
TEST_F(SectionFacesTest, FailuresLeaveNoBody) {
  struct Case {
    const char* name;
    std::vector<tag_t> curves;
    int status;
  };
  std::vector<tag_t> outside = Rectangle();
  outside.push_back(Circle(500, 500, 10));
  const std::vector<tag_t> skew = {Line(0, 0, 10, 0), Line(10, 0, 10, 10, 0, 5), Line(10, 10, 0, 10, 5, 0),
                                   Line(0, 10, 0, 0)};
  const Case cases[] = {{"hole outside", outside, 1008}, {"no plane", skew, KI_CRFASU_no_surface_c}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = BodyCount();
    int face = -1, surf = -1, status = 0;
    EXPECT_EQ(Section(c.curves, 1, &face, &surf, &status), 0);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(face, 0);
    EXPECT_EQ(surf, 0);
    EXPECT_EQ(BodyCount(), before);
    EXPECT_EQ(Parameter18(), 7);
  }
}

// The tube section: a disc for inner diameter 0, a ring for inner 4 and outer 10; both lie in the
// plane normal to the axis through the centre.
TEST_F(SectionFacesTest, TubeSectionIsADiscOrARing) {
  struct Case {
    double inner;
    size_t edges;
    double area;
  };
  const Case cases[] = {{0.0, 1u, kPi * 25.0}, {4.0, 2u, kPi * (25.0 - 4.0)}};
  const double centre[3] = {5, 6, 7}, axis[3] = {0, 0, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner);
    const double outer = 10.0;
    int body = 0, face = 0, status = -1;
    qxcuah_tube(centre, axis, &outer, &c.inner, &body, &face, &status);
    if (body != 0) bodies_.push_back(body);
    ASSERT_EQ(status, 0);
    ASSERT_NE(face, 0);
    EXPECT_EQ(Ask(body, QW_BODY_ask_faces), std::vector<int>{face});
    EXPECT_EQ(Ask(body, QW_BODY_ask_edges).size(), c.edges);
    EXPECT_NEAR(Area(body), c.area, 1e-3);
    double box[6] = {0, 0, 0, 0, 0, 0};
    int ifail = 0;
    KI_enbxen(&body, box, &ifail);
    EXPECT_NEAR(box[2] * 1000.0, 7.0, 1e-6);
    EXPECT_NEAR(box[5] * 1000.0, 7.0, 1e-6);
    EXPECT_NEAR((box[3] - box[0]) * 1000.0, 10.0, 1e-6);
    EXPECT_EQ(Parameter18(), 7);
  }
  EXPECT_EQ(SWEEP_ask_outline_count(), 0);
}

// The list form: the same hole from a kernel list of host curves, the face kept for the sweep,
// no outline entries; an empty list is 79.
TEST_F(SectionFacesTest, ListFormBuildsTheSectionFace) {
  std::vector<tag_t> curves = Rectangle();
  curves.push_back(Circle(30, 25, 5));
  int list = 0, ifail = 0;
  const int type = QW_CLASS_tag_list, at = 0;
  KI_crlist(&type, &list, &ifail);
  const int n = static_cast<int>(curves.size());
  std::vector<int> tags(curves.begin(), curves.end());
  KI_pttgli(&list, &at, &n, tags.data(), &ifail);
  int body = 0, surf = 0, status = -1;
  qxcuah_list(&list, &body, &surf, &status);
  if (body != 0) bodies_.push_back(body);
  ASSERT_EQ(status, 0);
  const int face = qxcuah_ask_section_face();
  ASSERT_NE(face, 0);
  EXPECT_NE(surf, 0);
  EXPECT_EQ(Ask(body, QW_BODY_ask_faces), std::vector<int>{face});
  EXPECT_NEAR(Area(body), 5000.0 - kPi * 25.0, 1e-3);
  EXPECT_EQ(SWEEP_ask_outline_count(), 0);
  EXPECT_EQ(Parameter18(), 7);

  int empty = 0;
  KI_crlist(&type, &empty, &ifail);
  status = 0;
  qxcuah_list(&empty, &body, &surf, &status);
  EXPECT_EQ(status, QXCUAH_ERR_NO_CURVES);
  EXPECT_EQ(body, 0);
  for (int l : {list, empty}) KI_delent(&l, &ifail);
}

}  // namespace
