// Kernel surfaces of host planes, datum planes and legacy faces in kernel units, offsets and
// copies of face surfaces, surface data read back in model units, and the closest point on a
// plane or datum plane through its kernel surface.
#include <es_records.h>
#include <es_solids.h>
#include <es_surface_records.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_types.h>
#include <kernel/legacy/curve_convert.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/es_geom_entities.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_faces.h>
#include <kora/plane_entities.h>
#include <qx_closest.h>
#include <qx_legacy_geometry.h>
#include <qx_surfaces.h>
#include <qxerr.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/queries_fixture.h"

namespace {

// Radians in one degree. The cone and revolution records (es1700, es1900) are given angles already
// multiplied by it, while qxcosu is given plain degrees: a half angle of 30 goes in as 30 and
// reads back as about 0.5236.
constexpr double kDegree = 0.01745329251994328;

// Fixture that keeps a millimetre part and a list of the kernel surfaces a test has made. Convert
// adds its surfaces to the list itself; a surface got from any other call has to be pushed onto
// made_ by the test, or it stays in the session after the test ends.
class SurfaceConvertTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    // The scale is a global shared by the whole process, so its value is kept before the next line
    // overwrites it and is put back in TearDown.
    saved_ = qxsfac;
    qxsfac = QXSFAC_common_s{};  // millimetres
    part_ = MakePart(PART_UNITS_MM);
  }
  // Runs even when an ASSERT has ended the test early, which is why surfaces are listed in made_
  // instead of being deleted at the end of each test. The fixture's own cleanup comes before the
  // base class's, the reverse of SetUp.
  void TearDown() override {
    for (int s : made_) Kora::QX::DeleteKernelEntity(s);
    qxsfac = saved_;
    QueriesFixture::TearDown();
  }
  // Makes a host face of the given subtype on a surface record. The subtype is not checked against
  // the record here, so a test can pair a cylinder record with another subtype, as the offset and
  // ruled cases do.
  static tag_t Face(tag_t surface, int subtype) {
    const int sense = 1, zero = 0;
    const double box[4] = {0, 1, 0, 1};
    tag_t face = NULL_TAG;
    es7100(&surface, &subtype, box, &sense, &zero, &zero, &zero, &zero, &face);
    return face;
  }
  static tag_t Cylinder(const double origin[3], double radius) {
    const tag_t none = NULL_TAG;
    const int i = 0;
    tag_t s = NULL_TAG;
    es1600(&none, &none, &none, &i, origin, &radius, &s);
    return s;
  }
  // The half angle is in radians. The origin serves as the apex: the converted cone reports a
  // radius of 0 at this very point.
  static tag_t Cone(const double origin[3], double half_angle) {
    const tag_t none = NULL_TAG;
    const double axis[3] = {0, 0, 1}, range[2] = {0, 1};
    tag_t s = NULL_TAG;
    es1700(&none, &none, axis, origin, &half_angle, range, &s);
    return s;
  }
  static tag_t Sphere(const double centre[3], double radius) {
    const tag_t none = NULL_TAG;
    const double axis[3] = {0, 0, 1}, range[2] = {0, 1};
    tag_t s = NULL_TAG;
    es1800(&none, &none, axis, centre, &radius, range, &s);
    return s;
  }
  // A bilinear patch: two rows of two poles, each pole being x, y, z and a weight of 1, with the
  // knots 0, 0, 1, 1 in both directions. The second row starts at offset 8, which is 2 poles of 4
  // numbers. The last corner is raised to z = 5, so the patch is not flat.
  static tag_t Patch() {
    std::vector<double> u{0, 0, 1, 1}, v{0, 0, 1, 1};
    std::vector<double> poles{0, 0, 0, 1, 10, 0, 0, 1, 0, 10, 0, 1, 10, 10, 5, 1};
    std::vector<double*> rows{poles.data(), poles.data() + 8};
    return es4301(2, 2, 2, 2, 0, 0, 0, 0, u.data(), v.data(), rows.data());
  }
  // Type and status start at -1, so a call that leaves them alone cannot pass for a success, whose
  // status is 0. A surface of 0 means none was made.
  struct Made {
    int surface = 0, type = -1, status = -1;
  };
  Made Convert(tag_t entity) {
    Made m;
    qxsusu(&entity, &m.surface, &m.type, &m.status);
    // Any surface handed back is listed for deletion whatever the status says, so cleanup does not
    // depend on the test's expectations holding.
    if (m.surface != 0) made_.push_back(m.surface);
    return m;
  }
  // Values as the kernel holds them, in metres and radians. What v1 and v2 mean depends on the
  // type: v1 is the radius of a cylinder or sphere, while a cone has its radius at the point in v1
  // and its half angle in v2.
  struct KernelData {
    int type = 0;
    double point[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
    double v1 = 0, v2 = 0;
  };
  // Reads the surface straight from the kernel, without the scaling back to model units that
  // qxousu does. A failed call is reported but does not stop the test; the caller then checks
  // whatever the struct holds.
  static KernelData Ask(int surface) {
    KernelData d;
    int sense = 0, ifail = -1;
    KI_outsur(&surface, &d.type, d.point, d.direction, &d.v1, &d.v2, &sense, &ifail);
    EXPECT_EQ(ifail, 0);
    return d;
  }
  // The tolerance is absolute and takes the unit of the values compared: 1e-9 metres for data from
  // Ask, 1e-9 millimetres for data read back in model units.
  static void ExpectNear3(const double* got, double x, double y, double z) {
    EXPECT_NEAR(got[0], x, 1e-9);
    EXPECT_NEAR(got[1], y, 1e-9);
    EXPECT_NEAR(got[2], z, 1e-9);
  }

  QXSFAC_common_s saved_;
  tag_t part_ = NULL_TAG;
  // Kernel surfaces that TearDown deletes, each listed once by whoever received it.
  std::vector<int> made_;
};

// Each case makes its entity, converts it and compares what the kernel then reports. Lengths given
// in millimetres must arrive as metres, so the point (100, 200, 300) becomes (0.1, 0.2, 0.3),
// while directions and angles keep their values.
TEST_F(SurfaceConvertTest, HostPlanesAndLegacyFacesBecomeKernelSurfacesInKernelUnits) {
  const double at[3] = {100, 200, 300}, up[3] = {0, 0, 1};
  // The nine numbers are three axes one after another: (1, 0, 0), (0, 0, 1) and (0, -1, 0). The
  // last three are the plane's normal and the direction expected below.
  const double frame[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // normal along -y
  struct Case {
    std::string name;
    // A function rather than a tag, so that the entity is made inside the loop under its own trace
    // and a failure there carries the case's name.
    std::function<tag_t()> entity;
    int type;
    std::function<void(const KernelData&)> check;
  };
  const std::vector<Case> cases = {
      {"plane", [&] { return PLANE_create(part_, at, up); }, QW_CLASS_plane,
       [&](const KernelData& d) {
         ExpectNear3(d.point, 0.1, 0.2, 0.3);
         ExpectNear3(d.direction, 0, 0, 1);
       }},
      {"datum plane", [&] { return DPLANE_create(part_, at, frame); }, QW_CLASS_plane,
       [&](const KernelData& d) {
         ExpectNear3(d.point, 0.1, 0.2, 0.3);
         ExpectNear3(d.direction, 0, -1, 0);
       }},
      {"cylinder", [&] { return Face(Cylinder(at, 25.0), ES_TYPE_CYLINDER); }, QW_CLASS_cyl,
       [&](const KernelData& d) {
         ExpectNear3(d.direction, 0, 0, 1);
         EXPECT_NEAR(d.v1, 0.025, 1e-12) << "the radius, not the diameter, in metres";
       }},
      {"cone", [&] { return Face(Cone(at, 30 * kDegree), ES_TYPE_CONE); }, QW_CLASS_cone,
       [&](const KernelData& d) {
         ExpectNear3(d.point, 0.1, 0.2, 0.3);
         ExpectNear3(d.direction, 0, 0, -1);  // against the host frame's third axis
         EXPECT_NEAR(d.v1, 0.0, 1e-12);
         EXPECT_NEAR(d.v2, 30 * kDegree, 1e-12);
       }},
      {"sphere", [&] { return Face(Sphere(at, 40.0), ES_TYPE_SPHERE); }, QW_CLASS_sphere,
       [&](const KernelData& d) {
         ExpectNear3(d.point, 0.1, 0.2, 0.3);
         EXPECT_NEAR(d.v1, 0.04, 1e-12);
       }},
      {"B-surface", [&] { return Face(Patch(), ES_TYPE_BSURF); }, QW_CLASS_bsurf, [](const KernelData&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Made m = Convert(c.entity());
    ASSERT_EQ(m.status, 0);
    // The context is expected after a successful conversion as well, so a set context alone does
    // not mean that something failed.
    EXPECT_EQ(vkierr.context, QXERR_CONTEXT_SURFACE_TYPE);
    EXPECT_EQ(m.type, c.type);
    // Fatal, because the next step asks the kernel about this surface.
    ASSERT_NE(m.surface, 0);
    const KernelData d = Ask(m.surface);
    EXPECT_EQ(d.type, c.type);
    c.check(d);
  }
}

// Surfaces of revolution and extruded surfaces become B-surfaces of their generating line: the
// range of values decides where the curve starts and how far it is swept.
TEST_F(SurfaceConvertTest, SweptAndSpunFacesFollowTheirRangeOfValues) {
  const double foot[3] = {10, 0, 0}, head[3] = {10, 0, 20};
  // The line runs parallel to z at a distance of 10. Spun about z it sweeps a cylinder of radius
  // 10, and its foot stays at z = 0; extruded along x, the foot moves from x = 10 along the x
  // axis.
  const tag_t line = CURVE_create_line(part_, foot, head);
  const double z[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
  // Takes degrees and keeps the two limits in the order given, because a range that runs downwards
  // is one of the things under test.
  auto revolution = [&](double from, double to) {
    const double range[2] = {from * kDegree, to * kDegree};
    tag_t s = NULL_TAG;
    es1900(&line, z, origin, range, &s);
    return Face(s, ES_TYPE_SURF_OF_REV);
  };
  const double along_x[3] = {1, 0, 0};
  // The direction has unit length, so the limits are millimetres: 5 to 25 takes the foot from x =
  // 10 to x = 15 at the start and x = 35 at the end.
  auto extrusion = [&](double from, double to) {
    const double range[2] = {from, to};
    tag_t s = NULL_TAG;
    es2000(&line, along_x, range, &s);
    return Face(s, ES_TYPE_TABCYL);
  };
  // The points of the generator's foot at the two ends of the sweep, in model units.
  auto ends = [&](int surface, double start[3], double end[3]) {
    double ranges[4];
    int bounds[4], status = -1;
    KI_ensupa(&surface, ranges, bounds, &status);
    ASSERT_EQ(status, 0);
    // The first parameter runs along the generator and the second along the sweep. Holding the
    // first at its low end, ranges[0], stays on the foot; ranges[2] and ranges[3] are the two ends
    // of the sweep.
    double foot_start[2] = {ranges[0], ranges[2]}, foot_end[2] = {ranges[0], ranges[3]};
    const int no_normal = 0;
    double normal[3];
    KI_enpops(&surface, foot_start, &no_normal, start, normal, &status);
    ASSERT_EQ(status, 0);
    KI_enpops(&surface, foot_end, &no_normal, end, normal, &status);
    ASSERT_EQ(status, 0);
    // The kernel evaluates in metres; the expected points are in millimetres.
    for (int k = 0; k < 3; ++k) {
      start[k] *= 1000.0;
      end[k] *= 1000.0;
    }
  };
  // Where the foot (10, 0, 0) lands after a turn about z: 30 degrees gives about (8.66, 5, 0).
  auto on_circle = [](double degrees) {
    return std::vector<double>{10 * std::cos(degrees * kDegree), 10 * std::sin(degrees * kDegree), 0};
  };
  struct Case {
    const char* what;
    tag_t face;
    std::vector<double> start, end;
  };
  // All the faces are made while this array is built, before the first conversion. An ascending
  // range moves the generator to its first limit and sweeps the difference. One that descends to 0
  // leaves the generator in place and sweeps up to the first limit, so 8 to 0 runs from x = 10 to
  // x = 18.
  const Case cases[] = {
      {"spun from 30 to 0 degrees: the unrotated curve through 30", revolution(30, 0), on_circle(0), on_circle(30)},
      {"spun from 10 to 40 degrees: turned by 10, then through 30", revolution(10, 40), on_circle(10), on_circle(40)},
      {"spun from 0 to 90 degrees", revolution(0, 90), on_circle(0), on_circle(90)},
      {"extruded from 5 to 25: moved by 5, then 20 on", extrusion(5, 25), {15, 0, 0}, {35, 0, 0}},
      {"extruded from 0 to 15", extrusion(0, 15), {10, 0, 0}, {25, 0, 0}},
      {"extruded from 8 to 0: the unmoved curve through 8", extrusion(8, 0), {10, 0, 0}, {18, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Made m = Convert(c.face);
    ASSERT_EQ(m.status, 0);
    EXPECT_EQ(m.type, QW_CLASS_bsurf);
    ASSERT_NE(m.surface, 0);
    double start[3], end[3];
    ends(m.surface, start, end);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(start[k], c.start[k], 1e-6) << k;
      EXPECT_NEAR(end[k], c.end[k], 1e-6) << k;
    }
  }

  // A generator that is no curve, and a range of no extent, make nothing.
  const double range[2] = {0, 1};
  tag_t bare = NULL_TAG;
  const tag_t none = NULL_TAG;
  es2000(&none, along_x, range, &bare);
  EXPECT_EQ(Convert(Face(bare, ES_TYPE_TABCYL)).status, QXSU_ERR_NOT_A_SURFACE);
  // The generator is good here and only the extent is nothing, 0 - 0. Any non-zero status will do,
  // but no surface may be left behind.
  const Made empty = Convert(extrusion(0, 0));
  EXPECT_NE(empty.status, 0);
  EXPECT_EQ(empty.surface, 0);
}

TEST_F(SurfaceConvertTest, OffsetFacesNeedAValidOffsetAndOtherEntitiesAreRefused) {
  const double at[3] = {0, 0, 0};
  // A face of subtype 65 converts to an offset surface whose base comes from the record, here a
  // cylinder. The distance is attached to the face by es6501 and must be there before the
  // conversion; the same face without it is refused further down.
  const tag_t with_offset = Face(Cylinder(at, 20.0), 65);
  const double distance = 5.0;
  es6501(&with_offset, &distance);
  const Made offset = Convert(with_offset);
  ASSERT_EQ(offset.status, 0);
  EXPECT_EQ(offset.type, QW_CLASS_offset);
  int base = 0, sense = 0, status = -1;
  double got = 0;
  qxouof(&offset.surface, &base, &got, &sense, &status);
  ASSERT_EQ(status, 0);
  // The base comes back as a kernel surface with a tag of its own, so it is listed for deletion
  // beside the offset.
  made_.push_back(base);
  EXPECT_NEAR(got, 5.0, 1e-9) << "the offset comes back in model units";
  EXPECT_EQ(Ask(base).type, QW_CLASS_cyl);

  // Offsets of swept bases: the base is the swept B-surface of the record's generator.
  const double foot[3] = {10, 0, 0}, head[3] = {10, 0, 20}, z[3] = {0, 0, 1}, along_x[3] = {1, 0, 0};
  const tag_t line = CURVE_create_line(part_, foot, head);
  const double angles[2] = {0, 90 * kDegree}, lengths[2] = {0, 15};
  tag_t revolved = NULL_TAG, extruded = NULL_TAG;
  es1900(&line, z, at, angles, &revolved);
  es2000(&line, along_x, lengths, &extruded);
  for (tag_t record : {revolved, extruded}) {
    SCOPED_TRACE(record == revolved ? "revolved base" : "extruded base");
    const tag_t face = Face(record, 65);
    es6501(&face, &distance);
    const Made swept = Convert(face);
    ASSERT_EQ(swept.status, 0);
    EXPECT_EQ(swept.type, QW_CLASS_offset);
    qxouof(&swept.surface, &base, &got, &sense, &status);
    ASSERT_EQ(status, 0);
    made_.push_back(base);
    EXPECT_NEAR(got, 5.0, 1e-9);
    EXPECT_EQ(Ask(base).type, QW_CLASS_bsurf);
  }

  const Made without = Convert(Face(Cylinder(at, 20.0), 65));
  EXPECT_EQ(without.status, QXSU_ERR_NO_OFFSET);
  // Made starts the type at -1, so 0 shows that the failed conversion wrote it.
  EXPECT_EQ(without.type, 0);

  // The record is the same cylinder that converts under its own subtype; the face's subtype alone
  // gets it refused.
  const Made ruled = Convert(Face(Cylinder(at, 20.0), ES_TYPE_RULED));
  EXPECT_EQ(ruled.status, QXSU_ERR_NOT_A_SURFACE);
  const Made bare = Convert(Cylinder(at, 20.0));
  EXPECT_EQ(bare.status, QXSU_ERR_NOT_A_SURFACE) << "a surface entity is no face";
  EXPECT_EQ(bare.surface, 0);
}

// Each maker takes model units, and qxousu and qxoupl must return the numbers that went in. Where
// Ask is used instead, the kernel's own metres are checked, so that two scaling errors cannot
// cancel out.
TEST_F(SurfaceConvertTest, MakersScaleInAndReadBackScalesOut) {
  const double centre[3] = {10, 20, 30}, axis[3] = {0, 0, 1};
  const double major = 50, minor = 5;
  int torus = 0, status = -1;
  qxtosu(centre, axis, &major, &minor, &torus, &status);
  ASSERT_EQ(status, 0);
  made_.push_back(torus);
  int type = 0, sense = 0;
  double point[3], direction[3], v1 = 0, v2 = 0;
  qxousu(&torus, &type, point, direction, &v1, &v2, &sense, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(type, QW_CLASS_torus);
  ExpectNear3(point, 10, 20, 30);
  EXPECT_NEAR(v1, 50, 1e-9);
  EXPECT_NEAR(v2, 5, 1e-9) << "a torus's second radius is a length";

  // The cone, cylinder and sphere makers take a diameter, but the surface data holds a radius: 20
  // reads back as 10. The torus maker above takes its two radii directly.
  const double diameter = 20, half_angle = 30;
  int cone = 0;
  qxcosu(centre, axis, &diameter, &half_angle, &cone, &status);
  ASSERT_EQ(status, 0);
  made_.push_back(cone);
  qxousu(&cone, &type, point, direction, &v1, &v2, &sense, &status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(v1, 10, 1e-9);
  EXPECT_NEAR(v2, 30 * kDegree, 1e-12) << "a cone's second value is an angle, left unscaled";
  double normal[3];
  qxoupl(&cone, point, normal, &sense, &status);
  EXPECT_EQ(status, QXSU_ERR_NOT_A_PLANE);

  int cylinder = 0;
  qxcysu(centre, axis, &diameter, &cylinder, &status);
  ASSERT_EQ(status, 0);
  made_.push_back(cylinder);
  // A diameter of 20 mm is a radius of 10 mm, or 0.01 metres in the kernel.
  EXPECT_NEAR(Ask(cylinder).v1, 0.01, 1e-12);
  const double diameter_s = 80;
  int sphere = 0;
  qxspsu(centre, &diameter_s, &sphere, &status);
  ASSERT_EQ(status, 0);
  made_.push_back(sphere);
  EXPECT_NEAR(Ask(sphere).v1, 0.04, 1e-12);

  const double at[3] = {1, 2, 3}, up[3] = {0, 1, 0};
  int plane = 0;
  qxplsu(at, up, &plane, &status);
  ASSERT_EQ(status, 0);
  made_.push_back(plane);
  qxoupl(&plane, point, normal, &sense, &status);
  ASSERT_EQ(status, 0);
  ExpectNear3(point, 1, 2, 3);
  ExpectNear3(normal, 0, 1, 0);

  // The offset is of a copy: the given surface lives on unchanged.
  const double by = 2.0;
  int offset = 0;
  qxoffs(&plane, &by, &offset, &type, &status);
  ASSERT_EQ(status, 0);
  made_.push_back(offset);
  EXPECT_EQ(type, QW_CLASS_offset);
  EXPECT_EQ(Ask(plane).type, QW_CLASS_plane);
  int base = 0;
  double distance = 0;
  qxouof(&offset, &base, &distance, &sense, &status);
  ASSERT_EQ(status, 0);
  made_.push_back(base);
  EXPECT_NEAR(distance, 2.0, 1e-9);
}

TEST_F(SurfaceConvertTest, ABadMakerArgumentComesBackAsTheKernelsStatus) {
  const double centre[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
  const double no_diameter = 0;
  int surface = 0, status = 0;
  {
    // The guard lasts only to the closing brace, so error handling is changed for the one call
    // that is meant to fail and is back to normal for the checks.
    Kora::System::Gemkor::DisableErrorHandler codes;
    qxcysu(centre, axis, &no_diameter, &surface, &status);
  }
  EXPECT_NE(status, 0);
  EXPECT_EQ(surface, 0);
  EXPECT_NE(vkierr.flag, QXERR_FLAG_NONE);
}

TEST_F(SurfaceConvertTest, AFacesSurfaceIsCopiedAndItsBodyKeepsItsOwn) {
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1));
  int kinds[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    int surface = 0, status = -1;
    qxfasu(&block.faces[i], &surface, &kinds[i], &status);
    ASSERT_EQ(status, 0);
    // The test deletes this surface in TearDown as its owner. That is only possible because it is
    // a copy; the face's own surface still carries the body.
    made_.push_back(surface);
    EXPECT_EQ(kinds[i], QW_CLASS_plane);
    int ifail = -1, own = 0, reversed = 0;
    const int kernel_face = ES_solid_ask_gemkor_tag(block.faces[i]);
    KI_idsoff(&kernel_face, &own, &reversed, &ifail);
    EXPECT_NE(own, surface) << "a copy, free for the caller to change";
  }
  // Reversing the host face turns its kernel face round on its surface.
  const int kernel_face = ES_solid_ask_gemkor_tag(block.faces[0]);
  // Asks the kernel afresh at each call, so the values before and after the reversal can be
  // compared.
  auto reversed = [&] {
    int own = 0, flag = -1, ifail = -1;
    KI_idsoff(&kernel_face, &own, &flag, &ifail);
    EXPECT_EQ(ifail, 0);
    return flag;
  };
  const int before = reversed();
  int status = -1;
  qxrenm(&block.faces[0], &status);
  ASSERT_EQ(status, 0);
  // The flag is 0 or 1, so 1 - before is the other value, and the test need not know which way
  // round the block's face starts.
  EXPECT_EQ(reversed(), 1 - before);
}

TEST_F(SurfaceConvertTest, ThePointOfAPlaneOrDatumPlaneNearestAPoint) {
  const double at[3] = {0, 0, 50}, up[3] = {0, 0, 1};
  // The third axis is +z, so the datum plane lies at z = 50 just like the plane and one set of
  // expected values serves both.
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t plane = PLANE_create(part_, at, up);
  const tag_t datum = DPLANE_create(part_, at, frame);
  for (tag_t entity : {plane, datum}) {
    const double point[3] = {10, 20, 80}, none[3] = {0, 0, 0};
    const int no_guess = 0;
    // Filled as the distance, then the given point in 1 to 3, then the nearest point in 4 to 6.
    // From (10, 20, 80) to the plane z = 50 that is 30 and (10, 20, 50); the sign of the distance
    // is left open.
    double result[7];
    int status = -1;
    qxclpt(point, &entity, &no_guess, none, result, &status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(std::fabs(result[0]), 30.0, 1e-6);
    ExpectNear3(result + 4, 10, 20, 50);
    ExpectNear3(result + 1, 10, 20, 80);
  }
}

}  // namespace
