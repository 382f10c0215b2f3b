// Kernel foreign surfaces of host foreign surfaces (through qxsusu and from evaluator records): the
// library and surface names, the key of their foreign data, the placement, and the surfaces the
// kernel cannot make; and the re-surfacing of host solids.
#include <es_foreign_records.h>
#include <es_solids.h>
#include <es_surface_records.h>
#include <foreign_geometry.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_resurface.h>
#include <gemkor/qw_foreign.h>
#include <gemkor/qw_geom_check.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gtest/gtest.h>
#include <kora/es_geom_entities.h>
#include <kora/gt_requests.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_faces.h>
#include <kora/qf_aims_eval.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <qx_bsurface.h>
#include <qx_surfaces.h>
#include <qxerr.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/foreign_geometry_internal.h"
#include "support/queries_fixture.h"

namespace {

std::string Trimmed(const char* text) {
  std::string s(text);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::vector<std::string> g_names;
tag_t g_entity = NULL_TAG;

// The loader knows the library "ACME" only; the names come blank-padded.
int Loader(const QF_AIMS_load_request_s* request) {
  g_names = {Trimmed(request->name1), Trimmed(request->name2)};
  g_entity = request->entity;
  if (g_names[0] != "ACME") return 1;
  for (int i = 0; i < 16; ++i) fosurf.values[i] = i == 0 ? 3 : 0;
  return 0;
}

// A plane z = 0 in inches.
int Evaluator(const double*, double u, double v, double r[18]) {
  const double p[18] = {u, v, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::copy(p, p + 18, r);
  return 0;
}

class ForeignSurfacesTest : public QueriesFixture {
 protected:
  static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  void SetUp() override {
    QueriesFixture::SetUp();
    ES__solids_init();
    Kora::ForeignGeometry::FD__reset();
    saved_ = qxsfac;
    qxsfac = QXSFAC_common_s{};  // millimetres
    MakePart(PART_UNITS_MM);
    QF_AIMS_register_surface_loader(&Loader);
    QF_AIMS_register_surface_evaluator(&Evaluator);
    vkierr.flag = 0;
  }
  void TearDown() override {
    for (int s : made_) {
      QW_LOGICAL_t alive = QW_LOGICAL_false;
      QW_ENTITY_is(s, &alive);
      if (alive) QW_ENTITY_delete(1, &s);
    }
    QF_AIMS_register_surface_loader(nullptr);
    QF_AIMS_register_surface_evaluator(nullptr);
    qxsfac = saved_;
    QueriesFixture::TearDown();
  }
  static void Text(tag_t record, int identifier, const std::string& text) {
    const int kind = ES_FS_KIND_TEXT, length = static_cast<int>(text.size()), start = -1;
    es6707(&record, &identifier, &kind, &length, &start);
    es6703(&record, &length, text.c_str());
  }
  // A legacy face on a host foreign surface of the library and surface, placed at the origin, with
  // foreign data when asked.
  tag_t ForeignFace(const std::string& library, const std::string& surface, const double origin[3], bool data,
                    const double frame[9] = kIdentity, int face_subtype = 66) {
    const int subtype = 0;
    tag_t record = NULL_TAG;
    es6700(&subtype, &record);
    Text(record, -101, library);
    Text(record, -102, surface);
    const int nine = 9, one = 1;
    rm203(&record, &ES_KEY_R1, &nine, frame);
    rm203(&record, &ES_KEY_R59, &one, origin);
    if (data) {
      es6700(&subtype, &data_);
      es6704(&record, &data_);
    }
    const int sense = 1, zero = 0;
    const double box[4] = {0, 1, 0, 1};
    tag_t face = NULL_TAG;
    es7100(&record, &face_subtype, box, &sense, &zero, &zero, &zero, &zero, &face);
    return face;
  }
  static int Standalone() {
    int n = 0;
    QW_SESSION__ask_n_standalone_surfaces(&n);
    return n;
  }
  static std::vector<double> Placement(int surface) {
    std::vector<double> m(16, 0.0);
    int ifail = -1;
    KI_oufgtf(&surface, m.data(), &ifail);
    EXPECT_EQ(ifail, 0);
    return m;
  }

  QXSFAC_common_s saved_;
  tag_t data_ = NULL_TAG;
  std::vector<int> made_;
};

TEST_F(ForeignSurfacesTest, AForeignFaceGivesAPlacedForeignSurfaceKeyedByItsData) {
  const double origin[3] = {10, 20, 30};
  const tag_t face = ForeignFace("ACME", "WAVE", origin, true);
  int surface = 0, type = 0, status = -1;
  qxsusu(&face, &surface, &type, &status);
  ASSERT_EQ(status, 0);
  made_.push_back(surface);
  EXPECT_EQ(type, QW_CLASS_fsurf);
  int cls = 0;
  ASSERT_EQ(QW_ENTITY_ask_class(surface, &cls), 0);
  EXPECT_EQ(cls, QW_CLASS_fsurf);
  EXPECT_EQ(g_names, (std::vector<std::string>{"ACME", "WAVE"}));
  // The data had no key: it got one, and the table names the data under it.
  int key[FD_KEY_INTS];
  es6718(&data_, key);
  EXPECT_FALSE(std::all_of(key, key + FD_KEY_INTS, [](int v) { return v == 0; }));
  unsigned int entered = NULL_TAG;
  fdlook(key, &entered);
  EXPECT_EQ(entered, data_);
  EXPECT_EQ(g_entity, data_);
  // The key text the kernel holds: the two names, blank-padded.
  char text[200];
  int length = sizeof text, ints = 0, reals = 0, ifail = -1;
  const int item = KI_OUFGSU_key_and_data;
  KI_oufgsu(&surface, &item, text, &length, &ints, &reals, &ifail);
  ASSERT_EQ(ifail, 0);
  KI_delent(&ints, &ifail);
  KI_delent(&reals, &ifail);
  EXPECT_EQ(length, QXFG_KEY_TEXT_LENGTH);
  EXPECT_EQ(Trimmed(std::string(text, length).c_str()), "ACME/WAVE");
  // Placed at the record's origin, in kernel units.
  const std::vector<double> m = Placement(surface);
  EXPECT_NEAR(m[3], 0.010, 1e-15);
  EXPECT_NEAR(m[7], 0.020, 1e-15);
  EXPECT_NEAR(m[11], 0.030, 1e-15);

  // Again: the data keeps its key.
  int again = 0;
  qxsusu(&face, &again, &type, &status);
  ASSERT_EQ(status, 0);
  made_.push_back(again);
  int key_again[FD_KEY_INTS];
  es6718(&data_, key_again);
  EXPECT_TRUE(std::equal(key, key + FD_KEY_INTS, key_again));
}

// A frame whose axes are twice as long scales the surface about the record's origin: the origin
// itself stays where the record puts it.
TEST_F(ForeignSurfacesTest, AScaledFrameKeepsTheRecordsOrigin) {
  const double origin[3] = {10, 20, 30};
  const double frame[9] = {0, 2, 0, -2, 0, 0, 0, 0, 2};  // a quarter turn about z, scaled by 2
  const tag_t face = ForeignFace("ACME", "WAVE", origin, false, frame);
  int surface = 0, type = 0, status = -1;
  qxsusu(&face, &surface, &type, &status);
  ASSERT_EQ(status, 0);
  made_.push_back(surface);
  const std::vector<double> m = Placement(surface);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m[4 * r + c], frame[3 * r + c], 1e-12) << r << ", " << c;
  }
  EXPECT_NEAR(m[3], 0.010, 1e-15);
  EXPECT_NEAR(m[7], 0.020, 1e-15);
  EXPECT_NEAR(m[11], 0.030, 1e-15);
}

// An offset face on a foreign surface: the offset is taken from the placed foreign surface.
TEST_F(ForeignSurfacesTest, AnOffsetFaceOnAForeignSurface) {
  const double origin[3] = {0, 0, 5};
  const tag_t face = ForeignFace("ACME", "WAVE", origin, true, kIdentity, 65);
  const double distance = 2.0;
  es6501(&face, &distance);
  int surface = 0, type = 0, status = -1;
  qxsusu(&face, &surface, &type, &status);
  ASSERT_EQ(status, 0);
  made_.push_back(surface);
  EXPECT_EQ(type, QW_CLASS_offset);
  int base = 0, sense = 0;
  double got = 0.0;
  qxouof(&surface, &base, &got, &sense, &status);
  ASSERT_EQ(status, 0);
  made_.push_back(base);
  EXPECT_NEAR(got, 2.0, 1e-9);
  int cls = 0;
  ASSERT_EQ(QW_ENTITY_ask_class(base, &cls), 0);
  EXPECT_EQ(cls, QW_CLASS_fsurf);
  EXPECT_NEAR(Placement(base)[11], 0.005, 1e-15);
}

TEST_F(ForeignSurfacesTest, SurfacesTheKernelCannotMakeLeaveNothing) {
  const double origin[3] = {0, 0, 0};
  struct Case {
    const char* what;
    std::string library;
    bool data;
  };
  const Case cases[] = {{"a library that is missing", "NOLIB", true}, {"no data, missing library", "NOLIB", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t face = ForeignFace(c.library, "WAVE", origin, c.data);
    const int before = Standalone();
    int surface = -1, type = -1, status = 0;
    qxsusu(&face, &surface, &type, &status);
    EXPECT_EQ(status, QXFG_ERR_NOT_MADE);
    EXPECT_EQ(surface, 0);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(Standalone(), before);
  }
}

TEST_F(ForeignSurfacesTest, AnEvaluatorRecordGivesASurfaceThatMustEvaluate) {
  const int subtype = 0;
  tag_t data = NULL_TAG;
  es6700(&subtype, &data);
  QX_foreign_surface_record_s record{};
  record.library_length = 4;
  std::memcpy(record.library, "ACME", 4);
  record.surface_length = 4;
  std::memcpy(record.surface, "WAVE", 4);
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::copy(frame, frame + 9, record.matrix);
  record.origin[0] = 5;
  int surface = 0, status = -1;
  qxstfg(&record, &data, &surface, &status);
  ASSERT_EQ(status, 0);
  made_.push_back(surface);
  EXPECT_EQ(g_entity, data);
  EXPECT_NEAR(Placement(surface)[3], 0.005, 1e-15);

  // Without an evaluator the surface fails its evaluation and goes.
  QF_AIMS_register_surface_evaluator(nullptr);
  const int before = Standalone();
  qxstfg(&record, &data, &surface, &status);
  EXPECT_EQ(status, QXFG_ERR_NOT_MADE);
  EXPECT_EQ(surface, 0);
  EXPECT_EQ(Standalone(), before);
}

// Re-surfacing: a bilinear sheet 20 x 10 mm takes surfaces through its corners.
class ResurfaceTest : public ForeignSurfacesTest {
 protected:
  void SetUp() override {
    ForeignSurfacesTest::SetUp();
    srfc1.real(0) = 0.001;  // the host's distance tolerance, millimetres
  }
  void TearDown() override {
    srfc1.real(0) = 0.0;
    ForeignSurfacesTest::TearDown();
  }
  // Quadratic in u over the sheet's corners, its middle row raised by `bump` and `shift` added
  // to every pole; `seam` puts a double knot in the middle of u (a tangent break).
  int NewSurface(double bump, double shift = 0.0, bool seam = false) {
    std::vector<double> poles;
    const int nu = seam ? 5 : 3;
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < nu; ++i) {
        const double x = 20.0 * i / (nu - 1);
        const double z = (i == nu / 2 ? bump : 0.0) + shift;
        poles.insert(poles.end(), {x, 10.0 * j, z, 1});
      }
    }
    BSURF_DATA d;
    d.n_u_poles = nu;
    d.n_v_poles = 2;
    d.u_order = 3;
    d.v_order = 2;
    d.u_knots = seam ? std::vector<double>{0, 0, 0, 0.5, 0.5, 1, 1, 1} : std::vector<double>{0, 0, 0, 1, 1, 1};
    d.v_knots = {0, 0, 1, 1};
    d.poles = poles;
    int surface = 0, status = -1;
    qxbss1(&d, &surface, &status);
    EXPECT_EQ(status, 0);
    made_.push_back(surface);
    return surface;
  }
  tag_t Sheet() {
    const int flat = NewSurface(0.0);
    int status = -1;
    const tag_t sheet = qxbsby_surf_brep(flat, &status);
    EXPECT_NE(sheet, NULL_TAG);
    int body = 0;
    es7010(&sheet, &body);
    kernel_bodies_.push_back(body);
    return sheet;
  }
  // The height of the face's surface at its middle, mm.
  static double MiddleHeight(tag_t sheet) {
    int body = 0;
    es7010(&sheet, &body);
    int faces = 0, ifail = 0, face = 0, surface = 0, reversed = 0;
    const int face_class = QW_CLASS_face, first = 1, one = 1;
    KI_idcoen(&body, &face_class, &faces, &ifail);
    KI_gttgli(&faces, &first, &one, &face, &ifail);
    KI_delent(&faces, &ifail);
    KI_idsoff(&face, &surface, &reversed, &ifail);
    double box[4];
    int bounds[4];
    KI_ensupa(&surface, box, bounds, &ifail);
    const double middle[2] = {0.5 * (box[0] + box[1]), 0.5 * (box[2] + box[3])};
    const int no_normal = 0;
    double point[3], normal[3];
    KI_enpops(&surface, middle, &no_normal, point, normal, &ifail);
    return point[2] * 1000.0;
  }
};

TEST_F(ResurfaceTest, ASheetTakesASurfaceThroughItsCorners) {
  const tag_t sheet = Sheet();
  struct Case {
    const char* what;
    int surface;
    int status;
    double height;  // at the middle afterwards
    bool regenerated;
  };
  GT__clear_requests();
  const Case cases[] = {
      {"a bump through the corners", NewSurface(4.0), 0, 2.0, false},
      {"a surface 1 mm away", NewSurface(0.0, 1.0), KI_ERROR_boundary_off_surface, 2.0, false},
      {"a surface with a tangent break", NewSurface(6.0, 0.0, true), 0, 6.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int status = -1;
    const tag_t none = NULL_TAG;
    const int mode = 0;
    qxresu(&sheet, &none, &c.surface, &mode, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_NEAR(MiddleHeight(sheet), c.height, 1e-9);
    EXPECT_EQ(!GT__ask_requests().empty(), c.regenerated);
  }
  EXPECT_EQ(GT__ask_requests(), std::vector<int>{GT_REQUEST_REGENERATE_SOLIDS});
  // The interface went back to refusing such surfaces.
  int value = -1, ifail = 0;
  double real = 0;
  const int parameter = KI_INTP_resurface_any_c;
  KI_ouintp(&parameter, &value, &real, &ifail);
  EXPECT_EQ(value, 0);
}

TEST_F(ResurfaceTest, ModeOneGivesTheSecondBodyTheSurfaceOutright) {
  const tag_t first = Sheet(), second = Sheet();
  // 1 mm away is no hindrance here.
  const int surface = NewSurface(0.0, 1.0);
  int status = -1;
  const int mode = 1;
  qxresu(&first, &second, &surface, &mode, &status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(MiddleHeight(second), 1.0, 1e-9);
  EXPECT_NEAR(MiddleHeight(first), 0.0, 1e-9);
}

}  // namespace
