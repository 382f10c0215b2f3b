// Scribe and imprint of dividing objects on a 100 mm block (kernel metres, host millimetres):
// the imprint of each kind of object, the faces a set of objects would divide, the matrix of
// curves lying on faces, the division of a face with its edge groups (step by step and
// collected), the scribe of curves on the face and the two projections, with their codes.
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_debug.h>
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_group.h>
#include <gemkor/qw_imprint.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kernel/legacy/curve_convert.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/directions.h>
#include <kora/error.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/legacy_commons.h>
#include <kora/modl_debug.h>
#include <kora/part_files.h>
#include <kora/rdebug.h>
#include <kora/syslog.h>
#include <kora/scribe_support.h>
#include <kora/sm.h>
#include <qx_scribe.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/kernel_tmp_dir.h"
#include "support/solids_fixture.h"

namespace {

template <class F>
std::vector<int> Tags(F&& ask) {
  int n = 0;
  int* items = nullptr;
  EXPECT_EQ(ask(&n, &items), 0);
  std::vector<int> out(items, items + n);
  QW_MEMORY_free(items);
  return out;
}

int FaceCount(int body) {
  return static_cast<int>(Tags([&](int* n, int** a) { return QW_BODY_ask_faces(body, n, a); }).size());
}

std::vector<int> ListTags(int list) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  std::vector<int> out(static_cast<size_t>(n));
  const int one = 1;
  if (n > 0) KI_gttgli(&list, &one, &n, out.data(), &ifail);
  return out;
}

class ScribeImprintTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    CMERR_clear_error_log();
    solid_ = MakeSolids(Block(0.1, 0, 0), 1);
    top_ = FaceAt(solid_.kernel_body, 2, 0.1);
    ASSERT_NE(top_, 0);
    feature_ = FREC_ask_record(FREC_create_feature(part_, "DIVIDE"));
    ASSERT_NE(feature_, nullptr);
  }

  // The face whose vertices all have the coordinate (metres).
  static int FaceAt(int body, int axis, double value) {
    for (int f : Tags([&](int* n, int** a) { return QW_BODY_ask_faces(body, n, a); })) {
      bool on = true;
      for (int v : Tags([&](int* n, int** a) { return QW_FACE_ask_vertices(f, n, a); })) {
        int point = 0;
        QW_VECTOR_s p{};
        EXPECT_EQ(QW_VERTEX_ask_point(v, &point), 0);
        EXPECT_EQ(QW_POINT_ask(point, &p), 0);
        on = on && std::fabs(p.coord[axis] - value) < 1e-9;
      }
      if (on) return f;
    }
    return 0;
  }

  // A cube of the size (metres) over x, y in [o - size / 2, o + size / 2], z in [0, size], in the
  // part's partition.
  int Block(double size, double ox, double oy) {
    Kora::Part::KernelPartitionScope scope(part_);
    QW_AXIS2_sf_s frame{{{ox, oy, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(size, size, size, &frame, &body), 0);
    return body;
  }

  // A host line in millimetres.
  tag_t Line(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
    return CURVE_create_line(part_, a, b);
  }

  // A datum plane through the height z (millimetres), normal along z.
  tag_t PlaneAt(double z) {
    const double centre[3] = {0, 0, z}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return DPLANE_create(part_, centre, frame);
  }

  // The host face of a second block's face at x = 20 mm (the block spans x 20 .. 120 mm and the
  // block's height).
  tag_t OtherFace() {
    other_ = MakeSolids(Block(0.1, 0.07, 0), 2);
    const std::vector<int> faces = KernelFaces(other_.kernel_body);
    const int face = FaceAt(other_.kernel_body, 0, 0.02);
    return other_.faces[std::find(faces.begin(), faces.end(), face) - faces.begin()];
  }

  static void DeleteCurves(int n, int* curves) {
    for (int i = 0; i < n; ++i) QW_ENTITY_delete(1, &curves[i]);
    SM_free(curves);
  }

  solids_fixture::SolidEntities solid_, other_;
  int top_ = 0;
  Kora::FEATURE_RECORD* feature_ = nullptr;
};

TEST_F(ScribeImprintTest, EachKindOfObjectImprintsOnADummySheetOfTheTop) {
  const tag_t down = DIRR_create(part_, std::vector<double>{0, 0, -1}.data());
  struct Case {
    const char* what;
    tag_t object;
    tag_t direction;
    bool imprints;
  };
  const std::vector<Case> cases = {
      {"a line across the top", Line(0, -50, 100, 0, 50, 100), NULL_TAG, true},
      {"a line above the top, along a direction", Line(-50, 10, 150, 50, 10, 150), down, true},
      {"a line far from the top", Line(300, 0, 100, 400, 0, 100), NULL_TAG, false},
      {"a datum plane through the block", PlaneAt(40), NULL_TAG, false},
      {"a face of another block", OtherFace(), NULL_TAG, true},
      {"an edge of another block lying on the top", NULL_TAG, NULL_TAG, true},
      {"a solid body", solid_.body, NULL_TAG, false},
      {"a direction object", down, NULL_TAG, false},
  };
  // The other block's edge at x = 20 mm, z = 100 mm runs across the top.
  std::vector<Case> all = cases;
  const std::vector<int> other_edges = KernelEdges(other_.kernel_body);
  for (size_t i = 0; i < other_edges.size(); ++i) {
    QW_VECTOR_s ends[2];
    int curve = 0;
    QW_LOGICAL_t sense = 0;
    ASSERT_EQ(QW_EDGE_ask_geometry(other_edges[i], &curve, ends, &sense), 0);
    bool across = true;
    for (const auto& e : ends) across = across && std::fabs(e.coord[0] - 0.02) < 1e-9 && std::fabs(e.coord[2] - 0.1) < 1e-9;
    if (across) all[5].object = other_.edges[i];
  }
  ASSERT_NE(all[5].object, NULL_TAG);
  for (const Case& c : all) {
    for (int flags : {0, QX_DIVIDE_COLLECTED, QX_DIVIDE_EDGE_GEOMETRY}) {
      SCOPED_TRACE(std::string(c.what) + " flags " + std::to_string(flags));
      int sheet = 0;
      ASSERT_EQ(make_sheet_from_faces(1, &top_, &sheet), 0);
      int n = 0;
      int* trimmed = nullptr;
      EXPECT_EQ(QX_imprint_tool_on_body(sheet, 1e-5, c.direction, c.object, &n, &trimmed, flags), c.imprints);
      if (c.imprints) {
        EXPECT_GE(n, 1);
        for (int i = 0; i < n; ++i) {
          int cls = 0;
          EXPECT_EQ(QW_ENTITY_ask_class(trimmed[i], &cls), 0);
          EXPECT_EQ(cls, QW_CLASS_trcurve);
          // Whichever way the edge is read, the trimmed curve runs along the curve's own way.
          int basis = 0, ifail = 0;
          double start[3], end[3], params[2];
          KI_outrcu(&trimmed[i], &basis, start, end, params, &ifail);
          EXPECT_EQ(ifail, 0);
          EXPECT_LT(params[0], params[1]);
        }
      }
      // With the collected flag the imprint works on a copy: the sheet keeps its one face.
      EXPECT_EQ(FaceCount(sheet), (flags & QX_DIVIDE_COLLECTED) || !c.imprints ? 1 : 2);
      DeleteCurves(n, trimmed);
      QW_ENTITY_delete(1, &sheet);
    }
  }
  // The datum plane cuts a side: four new edges on the whole block.
  int n = 0;
  int* trimmed = nullptr;
  EXPECT_TRUE(QX_imprint_tool_on_body(solid_.kernel_body, 1e-5, NULL_TAG, all[3].object, &n, &trimmed, 0));
  EXPECT_EQ(n, 4);
  DeleteCurves(n, trimmed);
  EXPECT_EQ(FaceCount(solid_.kernel_body), 10);
}

TEST_F(ScribeImprintTest, BadCurvesRaiseTheirCodes) {
  // A zero-length line cannot become a kernel curve.
  const tag_t point_line = Line(0, 0, 100, 0, 0, 100);
  int sheet = 0;
  ASSERT_EQ(make_sheet_from_faces(1, &top_, &sheet), 0);
  try {
    QX_imprint_tool_on_body(sheet, 1e-5, NULL_TAG, point_line, nullptr, nullptr, 0);
    ADD_FAILURE() << "no error raised";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), QX_SCRIBE_ERR_KERNEL_CURVE);
    EXPECT_EQ(e.askMessage(), "Failed to create gemkor curve from a curve");
  }
  EXPECT_EQ(FaceCount(sheet), 1);
  QW_ENTITY_delete(1, &sheet);
  EXPECT_EQ(make_sheet_from_faces(0, nullptr, &sheet), QW_ERROR_bad_value);
  EXPECT_EQ(sheet, 0);
  // A direction of no length is refused.
  try {
    DIRR_create(part_, std::vector<double>{0, 0, 0}.data());
    ADD_FAILURE() << "no error raised";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), DIRR_ERR_BAD_DATA);
  }
}

TEST_F(ScribeImprintTest, DeviationCheckComparesPointsAndTangents) {
  int a = 0, b = 0, tilted = 0, status = 0;
  const tag_t la = Line(0, 0, 0, 100, 0, 0), lb = Line(0, 0.005, 0, 100, 0.005, 0), lt = Line(0, 0, 0, 100, 0.005, 0);
  qxcutc(&la, &a, &status);
  qxcutc(&lb, &b, &status);
  qxcutc(&lt, &tilted, &status);
  ASSERT_TRUE(a != 0 && b != 0 && tilted != 0);
  EXPECT_TRUE(OCF_check_deviation(a, a, 0.0, 1e-9));
  EXPECT_TRUE(OCF_check_deviation(b, a, 0.0, 1e-5));   // 5e-6 m apart
  EXPECT_FALSE(OCF_check_deviation(b, a, 0.0, 1e-6));
  EXPECT_TRUE(OCF_check_deviation(tilted, a, 0.0, 1e-5));
  EXPECT_FALSE(OCF_check_deviation(tilted, a, 1e-6, 1e-5));  // 5e-5 rad apart
  EXPECT_FALSE(OCF_check_deviation(a, 0, 0.0, 1e-5));
  const int made[3] = {a, b, tilted};
  QW_ENTITY_delete(3, made);
  EXPECT_EQ(SWEEP_ask_cm_error(0, 13401, 17001), 0);
  EXPECT_EQ(SWEEP_ask_cm_error(13401, 13401, 17001), 0);
  EXPECT_EQ(SWEEP_ask_cm_error(1008, 13401, 17001), CM_ERR_CURVE_NOT_ON_FACE);
  EXPECT_EQ(SWEEP_ask_cm_error(914, 13401, 17001), CM_ERR_MODELLING_FAILED);
}

TEST_F(ScribeImprintTest, ParticipationNamesTheFacesAPlaneCutsAndLeavesTheModel) {
  std::vector<int> faces = Tags([&](int* n, int** a) { return QW_BODY_ask_faces(solid_.kernel_body, n, a); });
  MBF_entities_per_body_s per_body{static_cast<int>(faces.size()), faces.data()};
  const tag_t objects[2] = {DIRR_create(part_, std::vector<double>{1, 0, 0}.data()), PlaneAt(40)};
  int kinds[2] = {0, 0};
  std::vector<int> out;
  QX_GetFacesParticipatedInImprint(per_body, 2, objects, NULL_TAG, 0.01, 0, kinds, out);
  std::vector<int> sides;
  for (int f : faces) {
    if (f != top_ && f != FaceAt(solid_.kernel_body, 2, 0.0)) sides.push_back(f);
  }
  EXPECT_EQ(out, sides);
  // The direction object never imprints (kind 1); the plane misses top and bottom (kind 0).
  EXPECT_EQ(kinds[0], 1);
  EXPECT_EQ(kinds[1], 1);
  EXPECT_EQ(FaceCount(solid_.kernel_body), 6);

  // One face: listed exactly when an object imprints on its sheet.
  MBF_entities_per_body_s top_only{1, &top_};
  out.clear();
  QX_GetFacesParticipatedInImprint(top_only, 1, &objects[1], NULL_TAG, 0.01, 0, nullptr, out);
  EXPECT_TRUE(out.empty());
  const tag_t across = Line(0, -50, 100, 0, 50, 100);
  QX_GetFacesParticipatedInImprint(top_only, 1, &across, NULL_TAG, 0.01, 0, nullptr, out);
  EXPECT_EQ(out, std::vector<int>{top_});
  EXPECT_EQ(FaceCount(solid_.kernel_body), 6);
}

TEST_F(ScribeImprintTest, MatrixTellsWhichCurvesLieOnWhichFaces) {
  const int bottom = FaceAt(solid_.kernel_body, 2, 0.0);
  const int faces[2] = {top_, bottom};
  // On the top; far from both; a datum plane (no curve, skipped). Rows that lie on no face are
  // taken to lie on every face.
  const tag_t curves[3] = {Line(0, -50, 100, 0, 50, 100), Line(300, 0, 0, 400, 0, 0), PlaneAt(40)};
  bool** matrix = nullptr;
  get_matrix_of_curve_lying_on_face(2, faces, 3, curves, 1, &matrix, 0.01, 0);
  ASSERT_NE(matrix, nullptr);
  EXPECT_TRUE(matrix[0][0]);
  EXPECT_FALSE(matrix[1][0]);
  EXPECT_TRUE(matrix[0][1]);
  EXPECT_TRUE(matrix[1][1]);
  EXPECT_TRUE(matrix[0][2]);
  EXPECT_TRUE(matrix[1][2]);
  for (int f = 0; f < 2; ++f) SM_free(matrix[f]);
  SM_free(matrix);
  EXPECT_EQ(FaceCount(solid_.kernel_body), 6);

  // Not enabled, a single face, or no curve on any face: null.
  for (auto [n_faces, enable, first] : {std::tuple{2, 0, 0}, std::tuple{1, 1, 0}, std::tuple{2, 1, 1}}) {
    matrix = reinterpret_cast<bool**>(&matrix);
    get_matrix_of_curve_lying_on_face(n_faces, faces, 1, &curves[first], enable, &matrix, 0.01, 0);
    EXPECT_EQ(matrix, nullptr);
  }
}

TEST_F(ScribeImprintTest, DivisionStepByStepGivesEachObjectTheEdgesItMade) {
  const tag_t objects[3] = {Line(0, -50, 100, 0, 50, 100), Line(-50, 20, 100, 50, 20, 100),
                            DIRR_create(part_, std::vector<double>{1, 0, 0}.data())};
  const std::vector<int> edges_before = Tags([&](int* n, int** a) { return QW_BODY_ask_edges(solid_.kernel_body, n, a); });
  int kinds[2] = {0, 0};
  bool divided = false, imprinted = false;
  int* groups = nullptr;
  int n_groups = 0;
  QX_scribe_dividing_objects(feature_, top_, 0.01, 3, objects, nullptr, NULL_TAG, 0, kinds, &divided, &imprinted,
                             &groups, &n_groups, 0);
  EXPECT_TRUE(divided);
  EXPECT_TRUE(imprinted);
  EXPECT_EQ(kinds[0], 0);
  EXPECT_EQ(kinds[1], 1);  // the direction object
  // The first line halves the top, the second crosses both halves.
  EXPECT_EQ(FaceCount(solid_.kernel_body), 9);
  ASSERT_EQ(n_groups, 4);
  const std::vector<int> g0 = Tags([&](int* n, int** a) { return QW_GROUP_ask_entities(groups[0], n, a); });
  EXPECT_EQ(g0.size(), 4u);
  std::set<int> seen(g0.begin(), g0.end());
  for (int g = 1; g < 3; ++g) {
    const std::vector<int> mine = Tags([&](int* n, int** a) { return QW_GROUP_ask_entities(groups[g], n, a); });
    EXPECT_FALSE(mine.empty()) << g;
    for (int e : mine) {
      // New edges only, each in one group.
      EXPECT_EQ(std::find(edges_before.begin(), edges_before.end(), e), edges_before.end()) << g;
      EXPECT_TRUE(seen.insert(e).second) << g;
    }
  }
  EXPECT_TRUE(Tags([&](int* n, int** a) { return QW_GROUP_ask_entities(groups[3], n, a); }).empty());
  for (int g = 0; g < n_groups; ++g) QW_ENTITY_delete(1, &groups[g]);
  SM_free(groups);
}

TEST_F(ScribeImprintTest, CollectedDivisionOnTheFaceAssignsEdgesThroughTheirCurves) {
  const tag_t objects[2] = {Line(0, -50, 100, 0, 50, 100), Line(-50, 20, 100, 50, 20, 100)};
  int kinds[2] = {0, 0};
  bool divided = false, imprinted = false;
  int* groups = nullptr;
  int n_groups = 0;
  QX_scribe_dividing_objects(feature_, top_, 0.01, 2, objects, nullptr, NULL_TAG, 0, kinds, &divided, &imprinted,
                             &groups, &n_groups, QX_DIVIDE_COLLECTED | QX_DIVIDE_FACE_ONLY | QX_DIVIDE_OPTIONS);
  EXPECT_TRUE(divided);
  EXPECT_TRUE(imprinted);
  EXPECT_EQ(FaceCount(solid_.kernel_body), 9);
  ASSERT_EQ(n_groups, 3);
  // Each line crosses the other: two pieces each, on the line that made them.
  for (int g = 1; g <= 2; ++g) {
    const std::vector<int> mine = Tags([&](int* n, int** a) { return QW_GROUP_ask_entities(groups[g], n, a); });
    ASSERT_EQ(mine.size(), 2u) << g;
    for (int e : mine) {
      QW_VECTOR_s ends[2];
      int curve = 0;
      QW_LOGICAL_t sense = 0;
      ASSERT_EQ(QW_EDGE_ask_geometry(e, &curve, ends, &sense), 0);
      const int axis = g == 1 ? 0 : 1;
      const double at = g == 1 ? 0.0 : 0.02;
      EXPECT_NEAR(ends[0].coord[axis], at, 1e-7) << g;
      EXPECT_NEAR(ends[1].coord[axis], at, 1e-7) << g;
    }
  }
  for (int g = 0; g < n_groups; ++g) QW_ENTITY_delete(1, &groups[g]);
  SM_free(groups);

  // Disabled objects imprint nothing: the face stays whole.
  const bool off[2] = {false, false};
  kinds[0] = kinds[1] = 0;
  const int side = FaceAt(solid_.kernel_body, 0, 0.05);
  QX_scribe_dividing_objects(nullptr, side, 0.01, 2, objects, off, NULL_TAG, 0, kinds, &divided, &imprinted, nullptr,
                             nullptr, 0);
  EXPECT_FALSE(divided);
  EXPECT_FALSE(imprinted);
  EXPECT_EQ(kinds[1], 1);
  EXPECT_EQ(FaceCount(solid_.kernel_body), 9);
}

TEST_F(ScribeImprintTest, ProjectionsDivideTheFaceOrSayWhyNot) {
  for (auto project : {QX_scribe_proj_curves, QX_scribe_proj_curves_v3}) {
    const tag_t none = NULL_TAG;
    EXPECT_EQ(project(nullptr, top_, 0.01, 0, &none), QX_SCRIBE_ERR_NO_CURVES);
  }
  const int faces = FaceCount(solid_.kernel_body);
  const tag_t far = Line(300, 0, 100, 400, 0, 100);
  CMERR_clear_error_log();
  EXPECT_EQ(QX_scribe_proj_curves_v3(nullptr, top_, 0.01, 1, &far), QX_SCRIBE_ERR_NOT_DIVIDED);
  EXPECT_EQ(CMERR_ask_error_log().bodies, std::vector<int>{top_});
  EXPECT_EQ(QX_scribe_proj_curves(nullptr, top_, 0.01, 1, &far), QX_SCRIBE_ERR_NOT_DIVIDED);
  EXPECT_EQ(FaceCount(solid_.kernel_body), faces);
  const tag_t bad = Line(0, 0, 100, 0, 0, 100);
  CMERR_clear_error_log();
  EXPECT_EQ(QX_scribe_proj_curves_v3(nullptr, top_, 0.01, 1, &bad), QX_SCRIBE_ERR_KERNEL_CURVE);
  ASSERT_EQ(CMERR_ask_error_log().snapshots.size(), 1u);
  EXPECT_EQ(CMERR_ask_error_log().snapshots[0].first, bad);
  EXPECT_EQ(CMERR_ask_error_log().snapshots[0].second, 3);

  // A line above the top, projected along the normal: version 3 halves the top, version 1 then
  // crosses both halves with a second line.
  const tag_t first = Line(0, -50, 120, 0, 50, 120);
  EXPECT_EQ(QX_scribe_proj_curves_v3(nullptr, top_, 0.01, 1, &first), 0);
  EXPECT_EQ(FaceCount(solid_.kernel_body), faces + 1);
  const tag_t second = Line(-50, 20, 100, 50, 20, 100);
  EXPECT_EQ(QX_scribe_proj_curves(nullptr, top_, 0.01, 1, &second), 0);
  EXPECT_EQ(FaceCount(solid_.kernel_body), faces + 2);
}

// The first projection turns a kernel failure into the host's modelling error: a scribe that
// finds nothing on the face, or an edge it cannot read, is "not divided"; other failures keep
// their modelling error. The face and the curve are logged and the model is left as it was.
TEST_F(ScribeImprintTest, FirstProjectionMapsKernelFailuresToModellingErrors) {
  const int faces = FaceCount(solid_.kernel_body);
  const tag_t across = Line(0, -50, 120, 0, 50, 120);
  struct Case {
    const char* function;
    int code, expected;
  } const cases[] = {
      {"KI_scribe", 1018, QX_SCRIBE_ERR_NOT_DIVIDED},
      {"KI_scribe", QW_ERROR_trim_failed, QX_SCRIBE_ERR_NOT_DIVIDED},
      {"KI_scribe", QW_ERROR_bad_value, CM_ERR_MODELLING_FAILED},
      {"KI_ougeef", 96, QX_SCRIBE_ERR_NOT_DIVIDED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.code));
    CMERR_clear_error_log();
    QW_DEBUG__fail_next_call(c.function, c.code);
    EXPECT_EQ(QX_scribe_proj_curves(nullptr, top_, 0.01, 1, &across), c.expected);
    QW_DEBUG__fail_next_call(nullptr, 0);
    EXPECT_EQ(FaceCount(solid_.kernel_body), faces);
    EXPECT_EQ(CMERR_ask_error_log().bodies, std::vector<int>{top_});
    EXPECT_EQ(CMERR_ask_error_log().edges.size(), 1u);
    ASSERT_EQ(CMERR_ask_error_log().snapshots.size(), 1u);
    EXPECT_EQ(CMERR_ask_error_log().snapshots[0].first, across);
  }
}

// A kernel failure that raises part way through a projection is answered as "not divided" and
// the kernel's last error is cleared; both versions leave the model as it was.
TEST_F(ScribeImprintTest, ProjectionsAnswerARaisedKernelFailureAsNotDivided) {
  const int faces = FaceCount(solid_.kernel_body);
  const tag_t across = Line(0, -50, 120, 0, 50, 120);
  for (auto project : {QX_scribe_proj_curves, QX_scribe_proj_curves_v3}) {
    QW_DEBUG__fail_next_call("QW_BODY_imprint_curves_normal", QW_ERROR_bad_value);
    EXPECT_EQ(project(nullptr, top_, 0.01, 1, &across), QX_SCRIBE_ERR_NOT_DIVIDED);
    QW_DEBUG__fail_next_call(nullptr, 0);
    QW_ERROR_sf_s last{};
    ASSERT_EQ(QW_ERROR_ask_last(&last), 0);
    EXPECT_EQ(last.code, 0);
    EXPECT_EQ(FaceCount(solid_.kernel_body), faces);
  }
}

TEST_F(ScribeImprintTest, SubdivisionByScribedCurves) {
  srfc1.real(0) = 0.001;  // distance tolerance, millimetres
  srfc1.real(1) = 0.01;
  EXPECT_EQ(QX_divide_subdivide_face(nullptr, top_, nullptr, 0, 0), QX_SCRIBE_ERR_NOT_DIVIDED);

  // One curve across the top: the scribe answers its edge and the face made beside the top.
  const tag_t across = Line(0, -50, 100, 0, 50, 100);
  int edges = 0, n_edges = 0, faces = 0, n_faces = 0;
  ASSERT_EQ(QX_scribe_curve_on_face(nullptr, top_, across, &edges, &n_edges, &faces, &n_faces), 0);
  EXPECT_EQ(n_edges, 1);
  EXPECT_EQ(n_faces, 1);
  EXPECT_EQ(static_cast<int>(ListTags(faces).size()), 1);
  int ifail = 0;
  KI_delist(&edges, &ifail);
  KI_delist(&faces, &ifail);
  EXPECT_EQ(FaceCount(solid_.kernel_body), 7);

  // A curve off the surface cannot be made on it.
  const tag_t above = Line(-50, 0, 150, 50, 0, 150);
  EXPECT_EQ(QX_scribe_curve_on_face(nullptr, top_, above, &edges, &n_edges, &faces, &n_faces),
            QX_SCRIBE_ERR_NO_SPCURVE);
  EXPECT_EQ(edges, 0);
  EXPECT_EQ(n_faces, 0);

  // Spurs into the face make no new face. A second spur that does not touch the first: 670379 at
  // once (on the bottom). A second spur that touches the first lets the division go on to a
  // curve across (on a side), which divides the face.
  const int bottom = FaceAt(solid_.kernel_body, 2, 0.0);
  const tag_t apart[3] = {Line(-30, -50, 0, -30, -20, 0), Line(20, -10, 0, 20, 10, 0), Line(0, -50, 0, 0, 50, 0)};
  EXPECT_EQ(QX_divide_subdivide_face(nullptr, bottom, apart, 3, 0), QX_SCRIBE_ERR_NOT_DIVIDED);
  EXPECT_EQ(FaceCount(solid_.kernel_body), 7);
  const int side = FaceAt(solid_.kernel_body, 0, 0.05);
  const tag_t touching[3] = {Line(50, -50, 30, 50, -20, 30), Line(50, -20, 30, 50, -20, 60),
                             Line(50, -50, 80, 50, 50, 80)};
  EXPECT_EQ(QX_divide_subdivide_face(nullptr, side, touching, 3, 0), 0);
  EXPECT_EQ(FaceCount(solid_.kernel_body), 8);
}

// Diagnostic dumps: the session transmitted and the modelling debug log restarted in the kernel's
// temporary directory, by data capture, the operation's debug switch or the feature being debugged.
class ScribeDumpTest : public ScribeImprintTest {
 protected:
  void SetUp() override {
    ScribeImprintTest::SetUp();
    saved_rdebug_ = RDEBUG__enabled;
  }
  void TearDown() override {
    MODL_DEBUG__reset();
    RDEBUG_clear_all();
    RDEBUG__enabled = saved_rdebug_;
    ScribeImprintTest::TearDown();
  }
  std::set<std::string> Files() const {
    const std::vector<std::string> files = dumps_.Files();
    return std::set<std::string>(files.begin(), files.end());
  }
  std::string Contents(const std::string& file) const {
    std::ifstream in(dumps_.path() + "/" + file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Clean() {
    MODL_DEBUG__reset();
    RDEBUG_clear_all();
    for (const std::string& f : Files()) std::filesystem::remove(dumps_.path() + "/" + f);
    SYSLOG_clear();
  }

  KernelTmpDir dumps_;
  bool saved_rdebug_ = false;
};

TEST_F(ScribeDumpTest, DivisionDumpsBySwitchCaptureOrDebuggedFeatureAndStopsTheLog) {
  const std::string n = "QX_scribe_dividing_objects";
  struct Case {
    const char* what;
    std::function<void(Kora::FEATURE_RECORD*)> set;
    std::set<std::string> files;
    std::vector<std::string> notes;  // the logs named, in order
  };
  const std::vector<Case> cases = {
      {"nothing asked", [](Kora::FEATURE_RECORD*) {}, {}, {}},
      {"another operation's switch", [](Kora::FEATURE_RECORD*) { RDEBUG_set_flag("Face_Subdivide", 1); }, {}, {}},
      {"data capture", [](Kora::FEATURE_RECORD*) { CM_debug_set_data_crn_enabled(true); },
       {n + ".xml.snp_txt", n + ".xml"}, {n + ".xml"}},
      {"the operation's switch", [](Kora::FEATURE_RECORD*) { RDEBUG_set_flag("Face_Divide", 1); },
       {n + ".snp_txt", n + ".xml"}, {n}},
      {"the feature chosen for debugging", [](Kora::FEATURE_RECORD* f) { MODL_set_debug_xml_frec(f); },
       {n + ".snp_txt", "DIVIDE(1)_" + n + ".xml"}, {"DIVIDE(1)_" + n}},
      // Both dumps: the debug log is restarted on the same file.
      {"a feature named for debugging, with data capture",
       [](Kora::FEATURE_RECORD*) {
         RDEBUG_add_feature_to_debug("DIVIDE(1)");
         CM_debug_set_data_crn_enabled(true);
       },
       {n + ".xml.snp_txt", n + ".snp_txt", "DIVIDE(1)_" + n + ".xml"},
       {"DIVIDE(1)_" + n + ".xml", "DIVIDE(1)_" + n}},
  };
  const tag_t objects[1] = {Line(0, -50, 100, 0, 50, 100)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clean();
    RDEBUG__enabled = true;
    c.set(feature_);
    // A block of its own each time: the dumps change nothing of the division.
    const int body = Block(0.1, 0, 0);
    int kinds[2] = {0, 0};
    bool divided = false, imprinted = false;
    int* groups = nullptr;
    int n_groups = 0;
    QX_scribe_dividing_objects(feature_, FaceAt(body, 2, 0.1), 0.01, 1, objects, nullptr, NULL_TAG, 0, kinds,
                               &divided, &imprinted, &groups, &n_groups, 0);
    for (int g = 0; g < n_groups; ++g) QW_ENTITY_delete(1, &groups[g]);
    SM_free(groups);
    EXPECT_TRUE(divided);
    EXPECT_EQ(n_groups, 2);
    EXPECT_EQ(FaceCount(body), 7);
    EXPECT_EQ(Files(), c.files);
    std::string log = SYSLOG_ask_contents();
    size_t at = 0;
    for (const std::string& note : c.notes) {
      at = log.find("Dumping to XML file : " + note + "\n", at);
      EXPECT_NE(at, std::string::npos) << note << "\n" << log;
    }
    if (c.notes.empty()) {
      EXPECT_EQ(log.find("Dumping to XML file"), std::string::npos) << log;
    }
    // The log ends with the division; the session stream holds the block.
    EXPECT_STREQ(CM_ask_debug_log_name(), "");
    for (const std::string& f : c.files) {
      const std::string text = Contents(f);
      if (f.ends_with(".snp_txt")) {
        EXPECT_NE(text.find("SHAPE"), std::string::npos) << f;
      } else {
        EXPECT_NE(text.find("# end of debug report"), std::string::npos) << f;
      }
    }
  }
}

TEST_F(ScribeDumpTest, SubdivisionsDumpUnderTheirOwnNames) {
  srfc1.real(0) = 0.001;
  srfc1.real(1) = 0.01;
  using Run = std::function<int(int face, tag_t curve)>;
  struct Case {
    std::string name;
    Run run;
    bool log_stopped;
  };
  const std::vector<Case> cases = {
      {"QX_scribe_proj_curves", [](int face, tag_t c) { return QX_scribe_proj_curves(nullptr, face, 0.01, 1, &c); },
       true},
      {"QX_scribe_proj_curves_v3",
       [](int face, tag_t c) { return QX_scribe_proj_curves_v3(nullptr, face, 0.01, 1, &c); }, false},
      {"QX_scribe_curve_on_face",
       [](int face, tag_t c) {
         int edges = 0, n_edges = 0, faces = 0, n_faces = 0;
         const int code = QX_scribe_curve_on_face(nullptr, face, c, &edges, &n_edges, &faces, &n_faces);
         int ifail = 0;
         KI_delist(&edges, &ifail);
         KI_delist(&faces, &ifail);
         return code;
       },
       false},
  };
  const tag_t across = Line(-50, 0, 100, 50, 0, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clean();
    RDEBUG__enabled = true;
    RDEBUG_set_flag("Face_Subdivide", 1);
    CM_debug_set_data_crn_enabled(true);
    const int body = Block(0.1, 0, 0);
    EXPECT_EQ(c.run(FaceAt(body, 2, 0.1), across), 0);
    EXPECT_EQ(FaceCount(body), 7);
    EXPECT_EQ(Files(), (std::set<std::string>{c.name + ".xml.snp_txt", c.name + ".snp_txt", c.name + ".xml"}));
    // Without a feature record the name stands alone.
    EXPECT_NE(SYSLOG_ask_contents().find("Dumping to XML file : " + c.name + "\n"), std::string::npos);
    EXPECT_EQ(std::string(CM_ask_debug_log_name()).empty(), c.log_stopped);
  }
  // The switch of the division does not dump a subdivision.
  Clean();
  RDEBUG__enabled = true;
  RDEBUG_set_flag("Face_Divide", 1);
  EXPECT_EQ(cases[0].run(FaceAt(Block(0.1, 0, 0), 2, 0.1), across), 0);
  EXPECT_TRUE(Files().empty());
}

// A dump that cannot be written is logged; the operation is not stopped by it.
TEST_F(ScribeDumpTest, AFailedDumpIsLoggedAndTheProjectionGoesOn) {
  Clean();
  // A folder where the session stream would go: the transmit cannot open its file.
  const std::string blocked = "QX_scribe_proj_curves_v3.xml.snp_txt";
  std::filesystem::create_directory(dumps_.path() + "/" + blocked);
  std::ofstream(dumps_.path() + "/" + blocked + "/keep") << "x";
  CM_debug_set_data_crn_enabled(true);
  const tag_t line = Line(0, -50, 100, 0, 50, 100);
  EXPECT_EQ(QX_scribe_proj_curves_v3(feature_, top_, 0.01, 1, &line), 0);
  EXPECT_EQ(FaceCount(solid_.kernel_body), 7);
  EXPECT_NE(SYSLOG_ask_contents().find("Diagnostic dump to QX_scribe_proj_curves_v3.xml failed"), std::string::npos)
      << SYSLOG_ask_contents();
  EXPECT_EQ(Files(), std::set<std::string>{blocked});
}

}  // namespace
