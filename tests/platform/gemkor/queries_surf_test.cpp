// Kernel surface queries: offset, swept and swung surface descriptions, minimum radii of
// curvature, and the sheet bodies made on such surfaces.
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_query_surf.h>

#include <cmath>

#include "memory_frustrum.h"

namespace {

int only_face(int body) {
  int n = 0;
  int* faces = nullptr;
  EXPECT_EQ(QW_BODY_ask_faces(body, &n, &faces), 0);
  EXPECT_EQ(n, 1);
  const int face = n > 0 ? faces[0] : 0;
  QW_MEMORY_free(faces);
  return face;
}

int surf_of(int face) {
  int surf = 0;
  EXPECT_EQ(QW_FACE_ask_surf(face, &surf), 0);
  return surf;
}

int class_of(int entity) {
  int cls = 0;
  EXPECT_EQ(QW_ENTITY_ask_class(entity, &cls), 0);
  return cls;
}

int face_of_class(int body, int cls) {
  int n = 0;
  int* faces = nullptr;
  EXPECT_EQ(QW_BODY_ask_faces(body, &n, &faces), 0);
  int found = 0;
  for (int i = 0; i < n && found == 0; ++i) {
    if (class_of(surf_of(faces[i])) == cls) found = faces[i];
  }
  QW_MEMORY_free(faces);
  return found;
}

const QW_VECTOR_s kProfile[3] = {{{0.1, 0, 0}}, {{0.15, 0, 0.05}}, {{0.1, 0, 0.1}}};

class SurfQueriesTest : public KernelTest {};

TEST_F(SurfQueriesTest, SweptSurfaceGivesItsDirectionAndProfile) {
  const QW_VECTOR_s sweep{{0, 0.3, 0}};
  int body = 0;
  ASSERT_EQ(QW_BODY_create_sheet_swept(3, kProfile, &sweep, &body), 0);
  const int surf = surf_of(only_face(body));
  ASSERT_EQ(class_of(surf), QW_CLASS_swept);
  int type = 0, closed = -1, ifail = -1;
  double direction[3] = {0, 0, 0};
  KI_ouexsu(&surf, &type, direction, &closed, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(type, QW_CLASS_bcurve);
  EXPECT_NEAR(std::fabs(direction[1]), 1.0, 1e-12);  // along the sweep, either way
  EXPECT_EQ(closed, 0);
  // Questions of the wrong description are refused.
  KI_ourvsu(&surf, &type, direction, direction, &closed, nullptr, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);
}

TEST_F(SurfQueriesTest, SwungSurfaceGivesItsAxisAndWhereTheProfileMeetsIt) {
  // A profile that starts on the axis: the surface collapses to a point there.
  const QW_VECTOR_s profile[3] = {{{0, 0, 0}}, {{0.05, 0, 0.05}}, {{0.1, 0, 0.2}}};
  const QW_VECTOR_s origin{{0, 0, 0}}, axis{{0, 0, 1}};
  int body = 0;
  ASSERT_EQ(QW_BODY_create_sheet_swung(3, profile, &origin, &axis, 2 * M_PI, &body), 0);
  const int surf = surf_of(only_face(body));
  ASSERT_EQ(class_of(surf), QW_CLASS_spun);
  int type = 0, closed = -1, on_axis[2] = {-1, -1}, ifail = -1;
  double point[3], direction[3];
  KI_ourvsu(&surf, &type, point, direction, &closed, on_axis, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(type, QW_CLASS_bcurve);
  EXPECT_NEAR(std::hypot(point[0], point[1]), 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(direction[2]), 1.0, 1e-12);
  EXPECT_EQ(on_axis[0], 1);
  EXPECT_EQ(on_axis[1], 0);
  EXPECT_EQ(closed, 0);
}

TEST_F(SurfQueriesTest, OffsetSurfaceGivesAStandaloneBaseAndTheDistance) {
  const int cyl = cylinder(0.05, 0.1);
  const int side = face_of_class(cyl, QW_CLASS_cyl);
  ASSERT_NE(side, 0);
  int sheet = 0;
  ASSERT_EQ(QW_BODY_create_sheet_offset(side, 0.01, &sheet), 0);
  const int surf = surf_of(only_face(sheet));
  ASSERT_EQ(class_of(surf), QW_CLASS_offset);
  int base = 0, ifail = -1;
  double distance = 0;
  KI_ouofsu(&surf, &base, &distance, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_NEAR(distance, 0.01, 1e-15);
  int type = 0, sense = 0;
  double point[3], axis[3], r1 = 0, r2 = 0;
  KI_outsur(&base, &type, point, axis, &r1, &r2, &sense, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(type, QW_CLASS_cyl);
  EXPECT_NEAR(r1, 0.05, 1e-12);
  EXPECT_EQ(QW_ENTITY_delete(1, &base), 0);
  const int plane = surf_of(face_of_class(cyl, QW_CLASS_plane));
  KI_ouofsu(&plane, &base, &distance, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);
  EXPECT_EQ(base, 0);
}

struct RadiiCase {
  const char* name;
  int (*make)();
  int cls;
  int n;
  double radii[2];
};

TEST_F(SurfQueriesTest, MinimumRadiiOfEachPrincipalDirection) {
  const RadiiCase cases[] = {
      {"plane", [] { return block(0.1, 0.1, 0.1); }, QW_CLASS_plane, 0, {0, 0}},
      {"cylinder", [] { return cylinder(0.05, 0.1); }, QW_CLASS_cyl, 1, {0.05, 0}},
      {"sphere", [] { return sphere(0.07); }, QW_CLASS_sphere, 2, {0.07, 0.07}},
  };
  for (const RadiiCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int face = face_of_class(c.make(), c.cls);
    ASSERT_NE(face, 0);
    double uvbox[4];
    ASSERT_EQ(QW_FACE_find_uvbox(face, uvbox), 0);
    int n = -1;
    double radii[2] = {0, 0}, params[4];
    QW_VECTOR_s positions[2];
    ASSERT_EQ(QW_SURF_find_min_radii(surf_of(face), uvbox, &n, radii, positions, params), 0);
    ASSERT_EQ(n, c.n);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(radii[i], c.radii[i], 1e-9);
      EXPECT_GE(params[2 * i], uvbox[0] - 1e-12);
      EXPECT_LE(params[2 * i], uvbox[1] + 1e-12);
    }
  }
  int n = 0;
  double radii[2], params[4];
  QW_VECTOR_s positions[2];
  const double inverted[4] = {1, 0, 0, 1};
  EXPECT_EQ(QW_SURF_find_min_radii(surf_of(face_of_class(sphere(0.1), QW_CLASS_sphere)), inverted, &n, radii, positions,
                                   params),
            QW_ERROR_bad_value);
}

}  // namespace
