// The minimum body and its wire scribe (edges joined end to end, a face where a loop closes), the
// plane a face gets from its edges and its facing, removal from lists, the entity test item and
// the topology enquiry into host memory.
#include <gemkor/ki.h>
#include <gemkor/ki_section_faces.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_imprint.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_topol.h>
#include <kora/sm.h>

#include <algorithm>
#include <vector>

#include "memory_frustrum.h"

namespace {

class KiSectionFacesTest : public KernelTest {
 protected:
  static int Minimum() {
    const double at[3] = {0, 0, 0};
    int body = 0, ifail = -1;
    KI_crmino(at, &body, &ifail);
    EXPECT_EQ(ifail, 0);
    return body;
  }
  // Scribes the straight piece from a to b onto the entity; the count of faces it made.
  static int ScribeLine(int entity, std::vector<double> a, std::vector<double> b, int* edge = nullptr,
                        int* face = nullptr) {
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    int line = 0, ifail = -1;
    crlicu(a.data(), d, &line, &ifail);
    EXPECT_EQ(ifail, 0);
    int edges = 0, faces = 0, n_faces = 0;
    KI_scribe(&entity, &line, a.data(), b.data(), &edges, &faces, &n_faces, &ifail);
    EXPECT_EQ(ifail, 0);
    const int one = 1;
    if (edge) KI_gttgli(&edges, &one, &one, edge, &ifail);
    if (face && n_faces > 0) KI_gttgli(&faces, &one, &one, face, &ifail);
    for (int e : {edges, faces, line}) KI_delent(&e, &ifail);
    return n_faces;
  }
  // A triangle on a minimum body, anticlockwise about +z when `up`; its face.
  static int Triangle(int body, bool up) {
    const std::vector<double> p = {0, 0, 0}, q = {0.1, 0, 0}, r = {0, 0.1, 0};
    const std::vector<double>& b = up ? q : r;
    const std::vector<double>& c = up ? r : q;
    int face = 0;
    EXPECT_EQ(ScribeLine(body, p, b), 0);
    EXPECT_EQ(ScribeLine(body, b, c), 0);
    EXPECT_EQ(ScribeLine(body, c, p, nullptr, &face), 1);
    return face;
  }
};

// A minimum body takes its first curve's start as its vertex; lines joined end to end stay wire
// edges until one closes the loop, which makes a face without a surface.
TEST_F(KiSectionFacesTest, WireScribeClosesALoopIntoAFace) {
  const int body = Minimum();
  int type = 0, ifail = -1;
  KI_enbyty(&body, &type, &ifail);
  EXPECT_EQ(type, QW_BODY_type_minimum_c);
  const int face = Triangle(body, true);
  ASSERT_NE(face, 0);
  EXPECT_EQ(faces_of(body), std::vector<int>{face});
  EXPECT_EQ(edges_of(body).size(), 3u);
  int n = 0;
  int* vertices = nullptr;
  ASSERT_EQ(QW_BODY_ask_vertices(body, &n, &vertices), 0);
  QW_MEMORY_free(vertices);
  EXPECT_EQ(n, 3);
  int surf = -1, reversed = 0;
  KI_idsoff(&face, &surf, &reversed, &ifail);
  EXPECT_EQ(surf, 0);
}

// The face's plane faces so that its loop runs anticlockwise about the normal; a face with a
// surface is refused with 77; a loop in no plane gets no surface.
TEST_F(KiSectionFacesTest, SurfaceOfAFaceFollowsItsLoop) {
  for (const bool up : {true, false}) {
    SCOPED_TRACE(up);
    const int body = Minimum();
    int face = Triangle(body, up);
    int surf = 0, surf_class = 0, token = 0, ifail = -1;
    KI_crfasu(&face, &surf, &surf_class, &token, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(token, KI_CRFASU_made_c);
    EXPECT_EQ(surf_class, QW_CLASS_plane);
    int type = 0, sense = 0;
    double point[3], normal[3], v1 = 0, v2 = 0;
    KI_outsur(&surf, &type, point, normal, &v1, &v2, &sense, &ifail);
    EXPECT_NEAR(normal[2], up ? 1.0 : -1.0, 1e-9);
    KI_crfasu(&face, &surf, &surf_class, &token, &ifail);
    EXPECT_EQ(ifail, KI_ERROR_face_has_surface);
  }
  const int body = Minimum();
  const std::vector<double> a = {0, 0, 0}, b = {0.1, 0, 0}, c = {0.1, 0.1, 0.05}, d = {0, 0.1, 0};
  ScribeLine(body, a, b);
  ScribeLine(body, b, c);
  ScribeLine(body, c, d);
  int face = 0;
  ASSERT_EQ(ScribeLine(body, d, a, nullptr, &face), 1);
  int surf = -1, surf_class = -1, token = 0, ifail = -1;
  KI_crfasu(&face, &surf, &surf_class, &token, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(token, KI_CRFASU_no_surface_c);
  EXPECT_EQ(surf, 0);
  EXPECT_EQ(surf_class, 0);
}

// A closed curve on its own bounds a face; a second scribe onto the planar face splits a face off.
TEST_F(KiSectionFacesTest, ClosedCurveMakesAFaceAndScribesOntoItsPlane) {
  const int body = Minimum();
  const double centre[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, radius = 0.05, inner = 0.02;
  int circle = 0, small = 0, ifail = -1;
  crcicu(centre, axis, &radius, &circle, &ifail);
  crcicu(centre, axis, &inner, &small, &ifail);
  const double at[3] = {0.05, 0, 0}, at_inner[3] = {0.02, 0, 0};
  int edges = 0, faces = 0, n_faces = 0;
  KI_scribe(&body, &circle, at, at, &edges, &faces, &n_faces, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(n_faces, 1);
  int face = 0;
  const int one = 1;
  KI_gttgli(&faces, &one, &one, &face, &ifail);
  int surf = 0, surf_class = 0, token = 0;
  KI_crfasu(&face, &surf, &surf_class, &token, &ifail);
  ASSERT_EQ(token, KI_CRFASU_made_c);
  int edges2 = 0, faces2 = 0;
  KI_scribe(&face, &small, at_inner, at_inner, &edges2, &faces2, &n_faces, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(n_faces, 1);
  EXPECT_EQ(faces_of(body).size(), 2u);
  for (int e : {edges, faces, edges2, faces2, circle, small}) KI_delent(&e, &ifail);
}

// Removal of list items by position and count, with positions outside the list refused.
TEST_F(KiSectionFacesTest, DelivlRemovesItemsInRange) {
  const int type = QW_CLASS_int_list, at = 0, five = 5;
  const int values[5] = {1, 2, 3, 4, 5};
  int list = 0, ifail = -1;
  KI_crlist(&type, &list, &ifail);
  KI_ptinli(&list, &at, &five, values, &ifail);
  const int two = 2, position = 2;
  KI_delivl(&list, &position, &two, &ifail);
  EXPECT_EQ(ifail, 0);
  int n = 0;
  KI_colist(&list, &n, &ifail);
  ASSERT_EQ(n, 3);
  int left[3] = {0, 0, 0};
  const int first = 1, three = 3;
  KI_gtinli(&list, &first, &three, left, &ifail);
  EXPECT_EQ(std::vector<int>(left, left + 3), (std::vector<int>{1, 4, 5}));
  struct Bad {
    int position, count;
  };
  for (const Bad& bad : {Bad{0, 1}, Bad{3, 2}, Bad{1, 0}}) {
    KI_delivl(&list, &bad.position, &bad.count, &ifail);
    EXPECT_EQ(ifail, QW_ERROR_bad_value) << bad.position << " " << bad.count;
  }
  KI_colist(&list, &n, &ifail);
  EXPECT_EQ(n, 3);
  KI_delent(&list, &ifail);
}

// The entity test item answers 1 for a live tag and 22 once it is gone; the topology enquiry into
// host memory holds what KI_idcoen lists.
TEST_F(KiSectionFacesTest, EntityTestAndTopologyIntoHostMemory) {
  const int body = Minimum();
  const int face = Triangle(body, true);
  const int item = KI_ENENTY_exists;
  int values[3] = {0, 0, 0}, ifail = -1;
  KI_enenty(&face, &item, values, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(values[0], 1);
  const int edge_class = QW_CLASS_edge;
  int n = 0;
  int* edges = nullptr;
  KI_idcoen_sm(&face, &edge_class, &n, &edges, &ifail);
  EXPECT_EQ(ifail, 0);
  ASSERT_EQ(n, 3);
  std::vector<int> listed = edges_of(body);
  for (int i = 0; i < n; ++i) EXPECT_NE(std::find(listed.begin(), listed.end(), edges[i]), listed.end());
  SM_free(edges);
  int gone = body;
  KI_delent(&gone, &ifail);
  KI_error_set_hit_list(1, &KI_ERROR_not_an_entity);
  KI_enenty(&face, &item, values, &ifail);
  EXPECT_EQ(ifail, KI_ERROR_not_an_entity);
}

}  // namespace
