// The legacy section-property record completed for sections and solids (in the work coordinate
// system too), the gathering of partial results, Gauss integrals over a face's surface, the point
// and normal at the middle of a face, and the selection as a legacy list.
#include <es_records.h>
#include <es_sheets.h>
#include <es_surface_records.h>
#include <gemkor/gemkor.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/es_geom_entities.h>
#include <kora/ev_face_surface.h>
#include <kora/ev_surfaces.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_faces.h>
#include <kora/matrix_entities.h>
#include <kora/modl_psm.h>
#include <kora/normdr.h>
#include <kora/part_files.h>
#include <kora/selection.h>
#include <qx_face_points.h>
#include <qx_mass.h>
#include <qxerr.h>

#include <cmath>
#include <vector>

#include "support/part_wcs.h"
#include "support/queries_fixture.h"
#include "support/solids_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

class SectionPropertiesTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    LEGACY_commons_reset();
    QXSECT_ask_record() = QXSECT_record_s{};
    part_ = MakePart(PART_UNITS_MM);
  }
  void TearDown() override {
    LEGACY_commons_reset();
    QueriesFixture::TearDown();
  }
  tag_t part_ = NULL_TAG;
};

TEST_F(SectionPropertiesTest, ASectionIsCompletedAboutItsCentroid) {
  // A rectangle 4 wide (u) and 2 high (v) from (1, 3).
  const double u0 = 1, u1 = 5, v0 = 3, v1 = 5, w = 4, h = 2, a = w * h;
  QXSECT_record_s& r = QXSECT_ask_record();
  r.amount = a;
  r.first[0] = a * 3;
  r.first[1] = a * 4;
  r.second[0] = w * (v1 * v1 * v1 - v0 * v0 * v0) / 3;
  r.second[1] = h * (u1 * u1 * u1 - u0 * u0 * u0) / 3;
  r.products[2] = (u1 * u1 - u0 * u0) * (v1 * v1 - v0 * v0) / 4;
  sp_section_centroid_properties();
  EXPECT_NEAR(r.centroid[0], 3.0, 1e-14);
  EXPECT_NEAR(r.centroid[1], 4.0, 1e-14);
  EXPECT_NEAR(r.c_second[0], w * h * h * h / 12, 1e-12);
  EXPECT_NEAR(r.c_second[1], h * w * w * w / 12, 1e-12);
  EXPECT_NEAR(r.c_products[2], 0.0, 1e-12);
  EXPECT_NEAR(r.polar, (w * h * h * h + h * w * w * w) / 12, 1e-12);
  EXPECT_NEAR(r.radii[2], std::sqrt(h * h / 12), 1e-12);
  EXPECT_NEAR(r.radii[4], std::sqrt((h * h + w * w) / 12), 1e-12);
  EXPECT_NEAR(r.principal[0], h * w * w * w / 12, 1e-12);
  EXPECT_NEAR(r.principal[1], w * h * h * h / 12, 1e-12);
  // No area: the inverse the record holds stays in use.
  r = QXSECT_record_s{};
  r.inverse_amount = 0.5;
  r.first[0] = 2.0;
  sp_section_centroid_properties();
  EXPECT_EQ(r.centroid[0], 1.0);
}

TEST_F(SectionPropertiesTest, ASolidIsCompletedAboutItsCentroidAndInTheWorkCoordinateSystem) {
  // A block 2 x 4 x 6 from (1, 0, 0) to (3, 4, 6): centroid (2, 2, 3).
  const double v = 48, x = 2, y = 2, z = 3;
  const double ixx = v * (16 + 36) / 12, iyy = v * (4 + 36) / 12, izz = v * (4 + 16) / 12;
  auto fill = [&](QXSECT_record_s& r) {
    r = QXSECT_record_s{};
    r.amount = v;
    r.first[0] = v * x;
    r.first[1] = v * y;
    r.first[2] = v * z;
    r.second[0] = ixx + v * (y * y + z * z);
    r.second[1] = iyy + v * (x * x + z * z);
    r.second[2] = izz + v * (x * x + y * y);
    r.products[0] = v * y * z;
    r.products[1] = v * x * z;
    r.products[2] = v * x * y;
  };
  QXSECT_record_s& r = QXSECT_ask_record();
  fill(r);
  sp_mass_centroid_properties();
  EXPECT_NEAR(r.centroid[2], 3.0, 1e-14);
  EXPECT_NEAR(r.c_second[0], ixx, 1e-10);
  EXPECT_NEAR(r.c_second[1], iyy, 1e-10);
  EXPECT_NEAR(r.c_second[2], izz, 1e-10);
  for (double p : r.c_products) EXPECT_NEAR(p, 0.0, 1e-10);
  EXPECT_NEAR(r.polar, (ixx + iyy + izz) / 2, 1e-10);
  EXPECT_NEAR(r.radii[3], std::sqrt(ixx / v), 1e-12);
  EXPECT_NEAR(r.principal[0], ixx, 1e-9);
  EXPECT_NEAR(r.principal[2], izz, 1e-9);
  EXPECT_NEAR(std::fabs(r.axes[0]), 1.0, 1e-12);  // about x, the largest
  // The third axis is the cross product of the first two.
  const double* a0 = r.axes;
  const double* a1 = r.axes + 3;
  EXPECT_NEAR(r.axes[8], a0[0] * a1[1] - a0[1] * a1[0], 1e-12);
  // Work axes turned a quarter about z with the origin at (2, 0, 0): the centroid is (2, 0, 3)
  // there, the x and y moments change places and the origin moments follow.
  const double axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const double origin[3] = {2.0, 0.0, 0.0};
  SetPartWcs(part_, origin, axes);
  fill(r);
  r.calc_type = 4;
  sp_mass_centroid_properties();
  EXPECT_NEAR(r.centroid[0], 2.0, 1e-12);
  EXPECT_NEAR(r.centroid[1], 0.0, 1e-12);
  EXPECT_NEAR(r.centroid[2], 3.0, 1e-12);
  EXPECT_NEAR(r.first[0], v * 2.0, 1e-10);
  EXPECT_NEAR(r.c_second[0], iyy, 1e-10);
  EXPECT_NEAR(r.c_second[1], ixx, 1e-10);
  EXPECT_NEAR(r.second[0], iyy + v * (0 + 9), 1e-9);
  EXPECT_NEAR(r.products[1], v * 2 * 3, 1e-9);
}

// The record's products are the integrals (u v, y z, x z, x y): a rectangle and a block turned by
// 30 degrees have their principal axes along their own sides, not mirrored.
TEST_F(SectionPropertiesTest, TurnedShapesHaveTheirPrincipalAxesAlongTheirSides) {
  const double angle = kPi / 6, c = std::cos(angle), s = std::sin(angle);
  // A rectangle 4 long along (c, s) and 2 wide, centred on the origin: about its long side the
  // moment is 4 x 2^3 / 12, about the perpendicular 2 x 4^3 / 12.
  const double w = 4, h = 2, area = w * h, along = w * h * h * h / 12, across = h * w * w * w / 12;
  // In the turned frame u' v': integral of u'^2 = across, of v'^2 = along, of u' v' = 0.
  QXSECT_record_s& r = QXSECT_ask_record();
  r = QXSECT_record_s{};
  r.amount = area;
  r.second[0] = s * s * across + c * c * along;  // integral of v^2
  r.second[1] = c * c * across + s * s * along;  // integral of u^2
  r.products[2] = c * s * (across - along);      // integral of u v
  sp_section_centroid_properties();
  EXPECT_NEAR(r.principal[0], across, 1e-12);
  EXPECT_NEAR(r.principal[1], along, 1e-12);
  // The largest moment is about the axis across the rectangle, the smallest about its long side.
  EXPECT_NEAR(std::fabs(r.axes[0] * -s + r.axes[1] * c), 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(r.axes[3] * c + r.axes[4] * s), 1.0, 1e-12);

  // A block 6 x 2 x 1 (x, y, z in its own frame) turned about z, centred on the origin.
  const double v = 12, txx = v * (4 + 1) / 12, tyy = v * (36 + 1) / 12, tzz = v * (36 + 4) / 12;
  r = QXSECT_record_s{};
  r.amount = v;
  r.second[0] = c * c * txx + s * s * tyy;
  r.second[1] = s * s * txx + c * c * tyy;
  r.second[2] = tzz;
  r.products[2] = c * s * (tyy - txx);  // integral of x y, the tensor's -T_xy
  sp_mass_centroid_properties();
  EXPECT_NEAR(r.c_products[2], c * s * (tyy - txx), 1e-12);
  EXPECT_NEAR(r.principal[0], tzz, 1e-12);
  EXPECT_NEAR(r.principal[1], tyy, 1e-12);
  EXPECT_NEAR(r.principal[2], txx, 1e-12);
  EXPECT_NEAR(std::fabs(r.axes[2]), 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(r.axes[3] * -s + r.axes[4] * c), 1.0, 1e-12);  // the block's own y
  EXPECT_NEAR(std::fabs(r.axes[6] * c + r.axes[7] * s), 1.0, 1e-12);   // and its own x
}

TEST_F(SectionPropertiesTest, PartialResultsAreGatheredIntoTheRecord) {
  // Two squares and a hole: amounts 4, 4 and -1 centred at (1, 1), (5, 1) and (1, 1).
  const double amounts[3] = {4, 4, -1};
  const double centres[3][2] = {{1, 1}, {5, 1}, {1, 1}};
  for (int sub = 1; sub <= 3; ++sub) {
    QXSECT_record_s& p = QXSECT_ask_partial_result(sub);
    p = QXSECT_record_s{};
    p.amount = amounts[sub - 1];
    p.centroid[0] = centres[sub - 1][0];
    p.centroid[1] = centres[sub - 1][1];
    p.second[0] = sub * 10.0;
  }
  s403_collect_section_results();
  const QXSECT_record_s& r = QXSECT_ask_record();
  EXPECT_EQ(r.amount, 7.0);
  EXPECT_NEAR(r.centroid[0], (4 + 20 - 1) / 7.0, 1e-14);
  EXPECT_NEAR(r.centroid[1], 1.0, 1e-14);
  EXPECT_EQ(r.second[0], 60.0);
  EXPECT_THROW(QXSECT_ask_partial_result(4), Kora::Error::Exception);
}

TEST_F(SectionPropertiesTest, SurfaceIntegralsTakeTheirGaussOrderFromTheTolerance) {
  // A sphere of 40 mm about the origin of a millimetre part: one face on one spherical surface.
  int sphere = 0;
  {
    Kora::Part::KernelPartitionScope scope(part_);
    QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    ASSERT_EQ(QW_BODY_create_solid_sphere(0.04, &frame, &sphere), 0);
  }
  kernel_bodies_.push_back(sphere);
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(QW_BODY_ask_faces(sphere, &n, &faces), 0);
  ASSERT_EQ(n, 1);
  SURF* surface = ev70u0p(&faces[0]);
  QW_MEMORY_free(faces);
  ASSERT_NE(surface, nullptr);
  double limits[4];
  evsrfp(surface, limits);
  const double radius = 40.0, area = 4 * kPi * radius * radius;
  double results[11];
  const int area_code = 5, volume_code = 1;
  // Sixteen points integrate cos over the latitude exactly to rounding.
  const double fine = 0.001;
  sp322(&area_code, &fine, surface, limits, results);
  EXPECT_NEAR(results[0], area, 1e-9 * area);
  EXPECT_EQ(results[1], 0.0);
  for (int k = 2; k < 5; ++k) EXPECT_NEAR(results[k], 0.0, 1e-9 * area * radius);
  // Four points: the four-point Gauss sum of cos over [-pi/2, pi/2].
  const double coarse = 0.05;
  sp322(&area_code, &coarse, surface, limits, results);
  const double x[2] = {0.33998104358485631, 0.86113631159405257};
  const double w[2] = {0.65214515486254609, 0.34785484513745374};
  double gauss = 0.0;
  for (int i = 0; i < 2; ++i) gauss += 2 * w[i] * std::cos(kPi / 2 * x[i]);
  const double four_points = 2 * kPi * radius * radius * gauss * kPi / 2;
  EXPECT_NEAR(results[0], four_points, 1e-10 * area);
  EXPECT_GT(std::fabs(results[0] - area), 1e-6 * area);
  // The divergence form: the integral of p.N over a sphere is three times its volume.
  sp322(&volume_code, &fine, surface, limits, results);
  EXPECT_NEAR(results[1], 4 * kPi * radius * radius * radius, 1e-9 * area * radius);
  // x^2 + y^2 weighted by p.N, which is R on the sphere: R times (2/3) R^2 times the area.
  EXPECT_NEAR(results[7], radius * 2.0 / 3.0 * radius * radius * area, 1e-9 * area * radius * radius * radius);
  evsrff(surface);
}

// Surface entities (legacy faces): the middle of a cylinder's parameter box with the normal turned by
// the face's sense, a bounded plane at the middle of its first boundary edge, and a surface the
// evaluator cannot hold.
TEST_F(SectionPropertiesTest, ASurfaceEntityAnswersTheMiddleOfItsSurface) {
  const tag_t none = NULL_TAG;
  const int zero = 0;
  const double origin[3] = {1, 2, 3}, radius = 2.0;
  auto face = [&](tag_t surface, int subtype, const double box[4], int sense) {
    tag_t f = NULL_TAG;
    es7100(&surface, &subtype, box, &sense, &zero, &zero, &zero, &zero, &f);
    return f;
  };
  struct Answer {
    double point[3], normal[3];
    int orientation = 0, direction = -9, status = -1;
  };
  auto ask = [](tag_t entity) {
    Answer a;
    sp314(&entity, a.point, a.normal, &a.orientation, &a.direction, &a.status);
    return a;
  };
  tag_t cylinder = NULL_TAG;
  es1600(&none, &none, &none, &zero, origin, &radius, &cylinder);
  // u along z from -1 to 1, v the angle from 0 to pi: the middle is at v = pi / 2, where
  // du x dv points to the axis.
  const double box[4] = {-1, 1, 0, kPi};
  struct Case {
    const char* what;
    int sense;
    double normal_y;
  };
  for (const Case& c : {Case{"sense +1", 1, -1.0}, Case{"sense -1", -1, 1.0}}) {
    const Answer a = ask(face(cylinder, ES_TYPE_CYLINDER, box, c.sense));
    ASSERT_EQ(a.status, 0) << c.what;
    EXPECT_EQ(a.orientation, c.sense) << c.what;
    EXPECT_EQ(a.direction, 0) << c.what;
    const double point[3] = {1, 4, 3}, normal[3] = {0, c.normal_y, 0};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(a.point[k], point[k], 1e-12) << c.what << " [" << k << "]";
      EXPECT_NEAR(a.normal[k], normal[k], 1e-12) << c.what << " [" << k << "]";
    }
  }

  // A bounded plane in a frame turned a quarter about z, bounded by a loop whose first edge runs in
  // parameter space from (0, 0) to (2, 4): its middle (1, 2) is origin + 1 x + 2 y.
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const tag_t matrix = ES_create_matrix_in_part(NULL_TAG, turned, MATRIX_FORM_ORTHONORMAL);
  const tag_t plane = ES_create_entity(Kora::ES_geom_tr_bnd_planeClassId, NULL_TAG, 0, false, true, matrix);
  const double offset = 0.0;
  es2202(&plane, origin, &offset);
  const double plane_box[4] = {0, 10, 0, 10};
  const tag_t plane_face = face(plane, ES_TYPE_BND_PLANE, plane_box, 1);
  const double start[3] = {0, 0, 0}, end[3] = {2, 4, 0}, range[2] = {0, 1};
  const tag_t sp_curve = CURVE_create_line(NULL_TAG, start, end);
  const int sense = 1, peripheral = 1;
  tag_t edge = NULL_TAG;
  es7200(&none, range, &sp_curve, range, &sense, &edge);
  es7102(&plane_face, &peripheral, &edge);
  const Answer p = ask(plane_face);
  ASSERT_EQ(p.status, 0);
  EXPECT_EQ(p.orientation, 1);
  const double plane_point[3] = {-1, 3, 3}, plane_normal[3] = {0, 0, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(p.point[k], plane_point[k], 1e-12) << k;
    EXPECT_NEAR(p.normal[k], plane_normal[k], 1e-12) << k;
  }
  // A bounded plane without a boundary has no edge to take its middle from.
  EXPECT_EQ(ask(face(plane, ES_TYPE_BND_PLANE, plane_box, 1)).status, SRFDAT_ERR_NO_POINT);

  // A ruled surface is no surface the evaluator holds: its status.
  tag_t ruled = NULL_TAG;
  es2100(&none, &none, &zero, &ruled);
  EXPECT_EQ(ask(face(ruled, ES_TYPE_RULED, box, 1)).status, SRFDAT_ERR_NOT_EVALUABLE);
}

// Solid entities as the creation code makes them (entity type 70, faces of subtype 2).
class FacePointsTest : public solids_fixture::SolidsTest {};

TEST_F(FacePointsTest, TheMiddleOfAFaceWithItsOutwardNormal) {
  // A block 0.1 x 0.05 x 0.02 m about (0, 0, 0.01): every face's middle and outward normal (mm).
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 1);
  int found = 0;
  for (tag_t face : block.faces) {
    double point[3], normal[3];
    int orientation = 0, direction = 0, status = -1;
    sp314(&face, point, normal, &orientation, &direction, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(direction, 1);
    const double centre[3] = {0, 0, 10};
    const double half[3] = {50, 25, 10};
    for (int k = 0; k < 3; ++k) {
      if (std::fabs(normal[k]) < 0.5) continue;
      ++found;
      EXPECT_NEAR(point[k], centre[k] + (normal[k] > 0 ? half[k] : -half[k]), 1e-9);
    }
    // The normal points away from the centre.
    double out = 0.0;
    for (int k = 0; k < 3; ++k) out += (point[k] - centre[k]) * normal[k];
    EXPECT_GT(out, 0.0);
  }
  EXPECT_EQ(found, 6);
  // The normal-direction flag of a face, and a face with sheet-metal data (a vertex of the face).
  const tag_t face = block.faces[0];
  NORMDR_set_value(face, -1);
  Kora::ModlUtils::SetPSMLightWeight(face, true);
  double point[3], normal[3];
  int orientation = 0, direction = 0, status = -1;
  sp314(&face, point, normal, &orientation, &direction, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(direction, -1);
  EXPECT_EQ(orientation, 1);
  EXPECT_NEAR(std::fabs(point[0]), 50.0, 1e-9);
  EXPECT_NEAR(std::fabs(point[1]), 25.0, 1e-9);
  EXPECT_TRUE(std::fabs(point[2]) < 1e-9 || std::fabs(point[2] - 20.0) < 1e-9) << point[2];
  // A body answers through its first face.
  sp314(&block.body, point, normal, &orientation, &direction, &status);
  EXPECT_EQ(status, 0);
  tag_t first = NULL_TAG;
  const int code = 4000;
  es7033(&block.body, &code, &first);
  EXPECT_NE(first, NULL_TAG);
}

TEST_F(FacePointsTest, AKernelFailureOfTheFaceQueryIsTheStatus) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 1);
  int body = block.kernel_body;
  ASSERT_EQ(QW_ENTITY_delete(1, &body), 0);
  double point[3] = {9, 9, 9}, normal[3] = {9, 9, 9};
  int reversed = 9;
  EXPECT_EQ(QX_ask_face_normal_at_midpoint(block.faces[0], point, normal, &reversed), QW_ERROR_not_an_entity);
  EXPECT_EQ(point[0], 0.0);
  EXPECT_EQ(normal[2], 1.0);
  EXPECT_EQ(reversed, 0);
  EXPECT_EQ(QX_face_ask_normal_and_vertex_of_PSMFace(block.faces[0], point, normal), QW_ERROR_not_an_entity);
}

TEST_F(FacePointsTest, TheSelectionBecomesALegacyListAndNonSolidsAreShown) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 1);
  const double start[3] = {0, 0, 0}, end[3] = {1, 0, 0};
  const tag_t line = CURVE_create_line(part_, start, end);
  SELECTION_set_current({line, block.body, block.faces[0]});
  int list = 0, count = 0;
  sp312b(&list, &count);
  ASSERT_EQ(vkierr.flag, 0);
  EXPECT_EQ(count, 3);
  std::vector<int> items(3);
  const int first = 1, n = 3;
  int ifail = 0;
  KI_gtinli(&list, &first, &n, items.data(), &ifail);
  EXPECT_EQ(items,
            (std::vector<int>{static_cast<int>(line), static_cast<int>(block.body), static_cast<int>(block.faces[0])}));
  EXPECT_EQ(GT310__ask_displayed(), std::vector<tag_t>{line});
  KI_delent(&list, &ifail);
}

}  // namespace
