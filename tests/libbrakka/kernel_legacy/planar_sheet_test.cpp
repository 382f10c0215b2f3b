// Planar sheets from loops: a rectangle with a circular hole, gaps closed within the distance
// tolerance (and a larger one refused), a full circle without vertices, checker faults reported by
// their texts with a non-zero status and no body, refused topology, and the fault texts.
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_check.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_session.h>
#include <gtest/gtest.h>
#include <kernel/legacy/planar_sheet.h>
#include <kora/curve_entities.h>
#include <kora/hidlin.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_errors.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/queries_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class PlanarSheetTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    saved_ = qxsfac;
    qxsfac = QXSFAC_common_s{};
    saved_tolerance_ = srfc1.real(0);
    srfc1.real(0) = 0.01;
    MakePart(PART_UNITS_MM);
    HIDLIN_reset();
    LEGACY_ERROR_clear_events();
    UPDATE_clear_logs();
  }
  void TearDown() override {
    for (int b : bodies_) {
      QW_LOGICAL_t alive = QW_LOGICAL_false;
      QW_ENTITY_is(b, &alive);
      if (alive) QW_ENTITY_delete(1, &b);
    }
    for (int p : planes_) {
      QW_LOGICAL_t alive = QW_LOGICAL_false;
      QW_ENTITY_is(p, &alive);
      if (alive) QW_ENTITY_delete(1, &p);
    }
    HIDLIN_reset();
    UPDATE_clear_logs();
    srfc1.real(0) = saved_tolerance_;
    qxsfac = saved_;
    QueriesFixture::TearDown();
  }
  // The plane z = height (kernel units) with its normal up.
  int Plane(double height = 0.0) {
    QW_PLANE_sf_s sf{};
    sf.basis_set.location = QW_VECTOR_s{{0, 0, height}};
    sf.basis_set.axis = QW_VECTOR_s{{0, 0, 1}};
    sf.basis_set.ref_direction = QW_VECTOR_s{{1, 0, 0}};
    int plane = 0;
    EXPECT_EQ(QW_PLANE_create(&sf, &plane), 0);
    planes_.push_back(plane);
    return plane;
  }
  static LOOP_DATA LineRecord(std::vector<double> a, std::vector<double> b) {
    LOOP_DATA r{};
    for (int i = 0; i < 3; ++i) {
      r.start[i] = a[static_cast<size_t>(i)];
      r.end[i] = b[static_cast<size_t>(i)];
    }
    r.limits[0] = 0.0;
    r.limits[1] = 1.0;
    r.curve = CURVE_create_line(NULL_TAG, r.start, r.end);
    r.sense = 1;
    return r;
  }
  // Counter-clockwise about +z: the corners of [0, 100] x [0, 50] at height z (mm).
  static std::vector<LOOP_DATA> Rectangle(double z = 0.0) {
    return {LineRecord({0, 0, z}, {100, 0, z}), LineRecord({100, 0, z}, {100, 50, z}),
            LineRecord({100, 50, z}, {0, 50, z}), LineRecord({0, 50, z}, {0, 0, z})};
  }
  // A full circle about (cx, cy) running clockwise about +z (a hole's way round).
  static LOOP_DATA Circle(double cx, double cy, double r) {
    const double centre[3] = {cx, cy, 0};
    LOOP_DATA c{};
    c.curve = CURVE_create_arc(NULL_TAG, kIdentity, centre, r, 0.0, 2.0 * kPi);
    c.limits[0] = 0.0;
    c.limits[1] = 2.0 * kPi;
    c.start[0] = c.end[0] = cx + r;
    c.start[1] = c.end[1] = cy;
    c.sense = -1;
    return c;
  }
  static int Count(int body, QW_ERROR_code_t (*ask)(int, int*, int**)) {
    int n = 0;
    int* tags = nullptr;
    EXPECT_EQ(ask(body, &n, &tags), 0);
    QW_MEMORY_free(tags);
    return n;
  }
  int Build(int plane, std::vector<int> counts, std::vector<LOOP_DATA>& records, int* status) {
    int body = -1;
    qxbpln(plane, static_cast<int>(counts.size()), counts.data(), records.data(), &body, status);
    if (body != 0) bodies_.push_back(body);
    return body;
  }
  static bool Alive(int entity) {
    QW_LOGICAL_t alive = QW_LOGICAL_false;
    QW_ENTITY_is(entity, &alive);
    return alive != QW_LOGICAL_false;
  }
  static std::vector<std::string> Reported() {
    std::vector<std::string> out;
    for (const LEGACY_ERROR_event_s& e : LEGACY_ERROR_ask_events()) {
      if (e.routine == "tserr") out.push_back(e.message);
    }
    return out;
  }

  QXSFAC_common_s saved_;
  double saved_tolerance_ = 0.0;
  std::vector<int> bodies_, planes_;
};

// A rectangle with a circle inside makes one sheet face with a hole: four lines and the circle as
// edges, the circle's edge without vertices, and the sheet passes the check.
TEST_F(PlanarSheetTest, RectangleWithACircularHoleMakesOneSheetFace) {
  std::vector<LOOP_DATA> records = Rectangle();
  records.push_back(Circle(50, 25, 10));
  int status = -1;
  const int body = Build(Plane(), {4, 1}, records, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(body, 0);
  int type = 0;
  ASSERT_EQ(QW_BODY_ask_type(body, &type), 0);
  EXPECT_EQ(type, QW_BODY_type_sheet_c);
  EXPECT_EQ(Count(body, QW_BODY_ask_faces), 1);
  EXPECT_EQ(Count(body, QW_BODY_ask_edges), 5);
  EXPECT_EQ(Count(body, QW_BODY_ask_vertices), 4);
  EXPECT_TRUE(Reported().empty());
}

// Line corners open by less than the distance tolerance are closed in the records before the
// build; a wider gap is left, the sheet fails and nothing is handed out, with a non-zero status.
TEST_F(PlanarSheetTest, SmallCornerGapsCloseAndWideOnesFail) {
  std::vector<LOOP_DATA> records = Rectangle();
  records[1].start[0] = 100.004;
  records[2].end[1] = 50.006;
  int status = -1;
  const int body = Build(Plane(), {4}, records, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(body, 0);
  EXPECT_EQ(records[1].start[0], records[0].end[0]);
  EXPECT_EQ(records[2].end[1], records[3].start[1]);

  std::vector<LOOP_DATA> wide = Rectangle();
  wide[1].start[0] = 100.5;
  const int plane = Plane();
  status = 0;
  EXPECT_EQ(Build(plane, {4}, wide, &status), 0);
  EXPECT_NE(status, 0);
  EXPECT_EQ(wide[1].start[0], 100.5);
  // The plane is the caller's and survives the failed sheet.
  EXPECT_TRUE(Alive(plane));
}

// A loop of one full circle: one edge without vertices, on a one-face sheet.
TEST_F(PlanarSheetTest, FullCircleMakesAnEdgeWithoutVertices) {
  std::vector<LOOP_DATA> records = {Circle(0, 0, 20)};
  records[0].sense = 1;
  const int counts[1] = {1};
  int body = 0, face = 0, status = -1;
  qxbpln_loops_to_sheet(Plane(), 1, counts, records.data(), &body, &face, &status);
  if (body != 0) bodies_.push_back(body);
  ASSERT_EQ(status, 0);
  ASSERT_NE(body, 0);
  int type = 0;
  ASSERT_EQ(QW_BODY_ask_type(body, &type), 0);
  EXPECT_EQ(type, QW_BODY_type_sheet_c);
  EXPECT_EQ(Count(body, QW_BODY_ask_faces), 1);
  EXPECT_EQ(Count(body, QW_BODY_ask_edges), 1);
  EXPECT_EQ(Count(body, QW_BODY_ask_vertices), 0);
}

// A loop that runs the wrong way round the plane's normal: the checker's fault comes back as the
// status with no body; with the reporting switch on its text reaches the user, with it off not.
TEST_F(PlanarSheetTest, CheckerFaultsGiveTheirTokenAndNoBody) {
  for (const int reporting : {1, 0}) {
    SCOPED_TRACE(reporting);
    hidlin.field(HIDLIN_REPORT_CHECK_FAULTS) = reporting;
    LEGACY_ERROR_clear_events();
    std::vector<LOOP_DATA> records = Rectangle();
    // The same corners the other way round.
    std::vector<LOOP_DATA> clockwise;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
      LOOP_DATA r = *it;
      r.sense = -1;
      for (int i = 0; i < 3; ++i) std::swap(r.start[i], r.end[i]);
      clockwise.push_back(r);
    }
    const int plane = Plane();
    int status = 0;
    EXPECT_EQ(Build(plane, {4}, clockwise, &status), 0);
    EXPECT_EQ(status, 13826);
    EXPECT_TRUE(Alive(plane));
    const std::vector<std::string> reported = Reported();
    if (reporting == 1) {
      ASSERT_FALSE(reported.empty());
      EXPECT_EQ(reported.back(), "Inconsistent loops - Development-Use.");
    } else {
      EXPECT_TRUE(reported.empty());
    }
  }
}

// A loop without curves cannot be closed: the topology is refused, 103 and no body.
TEST_F(PlanarSheetTest, RefusedTopologyGivesItsStatus) {
  std::vector<LOOP_DATA> records = Rectangle();
  int status = 0;
  const int plane = Plane();
  EXPECT_EQ(Build(plane, {4, 0}, records, &status), 0);
  EXPECT_EQ(status, QXBPLN_ERR_TOPOLOGY);
  EXPECT_TRUE(Alive(plane));
}

// A host error while the geometry is attached (the last line's end is no number, so its line
// cannot be made) comes back as a non-zero status: no body, no half-built sheet left in the
// partition, and the plane free for the caller.
TEST_F(PlanarSheetTest, HostErrorWhileAttachingGivesItsCodeAndNoSheet) {
  int partition = 0;
  ASSERT_EQ(QW_SESSION_ask_curr_partition(&partition), 0);
  auto bodies = [partition] {
    int n = 0;
    int* tags = nullptr;
    EXPECT_EQ(QW_PARTITION_ask_bodies(partition, &n, &tags), 0);
    QW_MEMORY_free(tags);
    return n;
  };
  const int before = bodies();
  std::vector<LOOP_DATA> records = Rectangle();
  records[3].end[0] = std::nan("");
  const int plane = Plane();
  int status = 0;
  EXPECT_EQ(Build(plane, {4}, records, &status), 0);
  EXPECT_EQ(status, CURVE_ERR_BAD_DATA);
  EXPECT_EQ(bodies(), before);
  EXPECT_TRUE(Alive(plane));

  // The builder alone hands back what it made for the caller to delete.
  const int counts[1] = {4};
  int body = 0, face = 0;
  status = 0;
  qxbpln_loops_to_sheet(Plane(), 1, counts, records.data(), &body, &face, &status);
  if (body != 0) bodies_.push_back(body);
  EXPECT_EQ(status, CURVE_ERR_BAD_DATA);
  EXPECT_NE(body, 0);
  EXPECT_NE(face, 0);
}

TEST_F(PlanarSheetTest, FaultTexts) {
  struct Case {
    int token;
    const char* text;
  };
  const Case cases[] = {{13801, "Body is inside out - Development-Use."},
                        {13822, "Vertex not on surface - Development-Use."},
                        {13834, "Inconsistent acorn shell - shell - Development-Use"},
                        {13836, "Duplicate identifiers - Development-Use."},
                        {13809, "Failed with unknown reason."},
                        {0, "Failed with unknown reason."}};
  for (const Case& c : cases) {
    char* text = qxbpln_fault_text(c.token);
    EXPECT_STREQ(text, c.text) << c.token;
    SM_free(text);
  }
}

}  // namespace
