// Face queries of swept, swung and offset surfaces, faces meeting a loop at its vertices,
// minimum radii of prototypes and occurrences, surface parameter descriptions, and vertex points
// and kernel-tag lists of the edge queries.
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_surf.h>
#include <gemkor/qw_topol.h>
#include <kora/assy.h>
#include <kora/dss_rend.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <qx_queries.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "support/queries_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class SurfaceQueriesTest : public QueriesFixture {
 protected:
  static int NewList(int type) {
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    EXPECT_EQ(ifail, 0);
    return list;
  }
  static std::vector<int> Read(int list, bool tags) {
    int n = 0, ifail = 0;
    KI_colist(&list, &n, &ifail);
    std::vector<int> out(static_cast<size_t>(n));
    const int first = 1;
    if (n > 0) (tags ? KI_gttgli : KI_gtinli)(&list, &first, &n, out.data(), &ifail);
    return out;
  }
  static void Delete(int entity) {
    int ifail = 0;
    KI_delent(&entity, &ifail);
    EXPECT_EQ(ifail, 0);
  }
  static tag_t FaceOfType(const QueriesSolid& solid, int type) {
    for (tag_t f : solid.faces) {
      if (QX_face_ask_type(f) == type) return f;
    }
    return NULL_TAG;
  }
};

TEST_F(SurfaceQueriesTest, SweptSwungAndOffsetSurfacesInModelUnits) {
  for (const auto& [units, k] : {std::pair{PART_UNITS_MM, 1000.0}, std::pair{PART_UNITS_INCH, 1 / 0.0254}}) {
    SCOPED_TRACE(units);
    const tag_t part = MakePart(units);
    const QW_VECTOR_s profile[3] = {{{0.1, 0, 0}}, {{0.15, 0, 0.05}}, {{0.1, 0, 0.1}}};
    const QW_VECTOR_s sweep{{0, 0.3, 0}}, origin{{0, 0, 0.2}}, axis{{0, 0, 1}};
    int swept = 0, swung = 0;
    ASSERT_EQ(QW_BODY_create_sheet_swept(3, profile, &sweep, &swept), 0);
    ASSERT_EQ(QW_BODY_create_sheet_swung(3, profile, &origin, &axis, kPi, &swung), 0);
    const QueriesSolid se = MakeSolid(part, swept);
    const QueriesSolid su = MakeSolid(part, swung);

    ASSERT_EQ(QX_face_ask_type(se.faces[0]), QW_CLASS_swept);
    int type = 0;
    double direction[3];
    bool flag = true;
    QX_se_face_ask_data(se.faces[0], &type, direction, &flag);
    EXPECT_EQ(type, QW_CLASS_bcurve);
    EXPECT_NEAR(std::fabs(direction[1]), 1.0, 1e-12);
    EXPECT_FALSE(flag);

    ASSERT_EQ(QX_face_ask_base_type(su.faces[0]), QW_CLASS_spun);
    double point[3], along[3];
    int ends[2] = {-1, -1};
    QX_su_face_ask_data(su.faces[0], &type, point, along, &flag, ends);
    EXPECT_EQ(type, QW_CLASS_bcurve);
    EXPECT_NEAR(point[0], 0.0, 1e-9 * k);
    EXPECT_NEAR(point[2], 0.2 * k, 1e-9 * k);  // the point lies on the axis, scaled
    EXPECT_NEAR(std::fabs(along[2]), 1.0, 1e-12);
    EXPECT_EQ(ends[0], 0);
    EXPECT_EQ(ends[1], 0);

    // An offset of a cylinder of radius 0.05 m by 0.01 m: its base is the cylinder.
    const QueriesSolid cyl = MakeSolid(part, KernelCylinder(0.05, 0.1));
    int offset = 0;
    ASSERT_EQ(QW_BODY_create_sheet_offset(QX_ask_ptag_of_qk_eid(FaceOfType(cyl, QW_CLASS_cyl)), 0.01, &offset), 0);
    const QueriesSolid ofs = MakeSolid(part, offset);
    EXPECT_EQ(QX_face_ask_type(ofs.faces[0]), QW_CLASS_offset);
    EXPECT_EQ(QX_face_ask_base_type(ofs.faces[0]), QW_CLASS_cyl);

    double r1 = 0, r2 = 0;
    bool sense = false;
    int base = 0;
    QX_ofs_face_ask_base_data(ofs.faces[0], &type, point, along, &r1, &r2, &sense, &base);
    EXPECT_EQ(type, QW_CLASS_cyl);
    EXPECT_NEAR(r1, 0.05 * k, 1e-9 * k);
    ASSERT_NE(base, 0);
    // The base handed out is a standalone surface of the caller's.
    QW_LOGICAL_t alive = QW_LOGICAL_false;
    ASSERT_EQ(QW_ENTITY_is(base, &alive), 0);
    EXPECT_TRUE(alive);
    Delete(base);
    // A face on no offset surface has no base.
    QX_ofs_face_ask_base_data(cyl.faces[0], &type, point, along, &r1, &r2, &sense, &base);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(base, 0);
  }
}

TEST_F(SurfaceQueriesTest, VertexAdjacentFacesStartAcrossTheGivenEdge) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid block = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));
  const tag_t face = block.faces[0];
  int n = 0;
  tag_t* edges = nullptr;
  QX_face_ask_edges_sm(face, &n, &edges);
  ASSERT_EQ(n, 4);
  const std::vector<tag_t> face_edges(edges, edges + n);
  SM_free(edges);
  for (tag_t edge : face_edges) {
    const int input = NewList(QW_CLASS_int_list), result = NewList(QW_CLASS_tag_list);
    const int one = 1, position = 0;
    const int value = static_cast<int>(edge);
    int ifail = 0;
    KI_ptinli(&input, &position, &one, &value, &ifail);
    QX_face_ask_vert_adjacent_faces(face, input, result);
    const std::vector<int> faces = Read(result, true);
    // Every side face meets the face at a vertex; none twice, not the face itself.
    ASSERT_EQ(faces.size(), 4u);
    EXPECT_EQ(std::count(faces.begin(), faces.end(), QX_ask_ptag_of_qk_eid(face)), 0);
    EXPECT_EQ(std::set<int>(faces.begin(), faces.end()).size(), faces.size());
    tag_t* across = nullptr;
    int count = 0;
    QX_edge_ask_faces_sm(edge, &count, &across);
    const std::vector<tag_t> edge_faces(across, across + count);
    SM_free(across);
    const tag_t other = edge_faces[0] == face ? edge_faces[1] : edge_faces[0];
    EXPECT_EQ(faces[0], QX_ask_ptag_of_qk_eid(other));
    Delete(input);
    Delete(result);
  }

  // A ring loop (a cylinder's end): the face across the listed edge.
  const QueriesSolid cyl = MakeSolid(part, KernelCylinder(0.05, 0.1));
  const tag_t top = FaceOfType(cyl, QW_CLASS_plane);
  const tag_t side = FaceOfType(cyl, QW_CLASS_cyl);
  QX_face_ask_edges_sm(top, &n, &edges);
  ASSERT_EQ(n, 1);
  const int input = NewList(QW_CLASS_int_list), result = NewList(QW_CLASS_tag_list);
  const int one = 1, position = 0, value = static_cast<int>(edges[0]);
  SM_free(edges);
  int ifail = 0;
  KI_ptinli(&input, &position, &one, &value, &ifail);
  QX_face_ask_vert_adjacent_faces(top, input, result);
  EXPECT_EQ(Read(result, true), std::vector<int>{QX_ask_ptag_of_qk_eid(side)});
  Delete(input);
  Delete(result);
}

TEST_F(SurfaceQueriesTest, MinimumRadiiOfPrototypesAndOccurrences) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid cyl = MakeSolid(part, KernelCylinder(0.05, 0.1));
  const QueriesSolid sphere = MakeSolid(part, KernelSphere(0.02));
  const tag_t root = MakePart(PART_UNITS_INCH);
  // One inch up in the root; the child's millimetres become the root's inches.
  const double placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1};
  ASSY_create_component(root, part, "CHILD", placement, "");
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root));
  ASSERT_EQ(children.size(), 1u);

  struct Case {
    tag_t face;
    int count;
    double radius;  // millimetres
  } cases[] = {
      {FaceOfType(cyl, QW_CLASS_cyl), 1, 50}, {sphere.faces[0], 2, 20}, {FaceOfType(cyl, QW_CLASS_plane), 0, 0}};
  for (const Case& c : cases) {
    int n = -1;
    double radii[2] = {0, 0}, positions[6], params[4], uvbox[4];
    QX_face_ask_min_radii(c.face, &n, radii, positions, params, uvbox);
    ASSERT_EQ(n, c.count);
    const tag_t occ = OCC_find_occurrence(children[0], c.face, true);
    int n_occ = -1;
    double radii_occ[2], positions_occ[6], params_occ[4], uvbox_occ[4];
    QX_face_ask_min_radii(occ, &n_occ, radii_occ, positions_occ, params_occ, uvbox_occ);
    ASSERT_EQ(n_occ, c.count);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(radii[i], c.radius, 1e-6);
      EXPECT_NEAR(radii_occ[i], c.radius / 25.4, 1e-6);
      // The position is on the surface at the parameters given, moved with the occurrence.
      for (int a = 0; a < 3; ++a) {
        const double moved = positions[3 * i + a] / 25.4 + (a == 2 ? 1.0 : 0.0);
        EXPECT_NEAR(positions_occ[3 * i + a], moved, 1e-6) << a;
      }
      EXPECT_DOUBLE_EQ(params_occ[2 * i], params[2 * i]);
    }
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(uvbox_occ[i], uvbox[i]);
  }
}

TEST_F(SurfaceQueriesTest, SurfaceParameterDescriptionsAndTheirFailures) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid cyl = MakeSolid(part, KernelCylinder(0.05, 0.1));
  const QueriesSolid sphere = MakeSolid(part, KernelSphere(0.02));
  int surf = 0;
  ASSERT_EQ(QW_FACE_ask_surf(QX_ask_ptag_of_qk_eid(FaceOfType(cyl, QW_CLASS_cyl)), &surf), 0);
  QX_surface_param_s u, v;
  ASSERT_EQ(QX_AskSurfaceParams(surf, &u, &v), 0);
  EXPECT_EQ(u.periodicity, QX_PARAM_periodic);
  EXPECT_NEAR(u.range[1] - u.range[0], 2 * kPi, 1e-12);
  EXPECT_EQ(v.periodicity, QX_PARAM_not_periodic);
  EXPECT_EQ(v.bound[0], QX_PARAM_bound_infinite);
  ASSERT_EQ(QW_FACE_ask_surf(QX_ask_ptag_of_qk_eid(sphere.faces[0]), &surf), 0);
  ASSERT_EQ(QX_AskSurfaceParams(surf, &u, &v), 0);
  EXPECT_EQ(v.bound[0], QX_PARAM_bound_degenerate);
  EXPECT_EQ(v.bound[1], QX_PARAM_bound_degenerate);

  // A face is no surface: a mild failure, returned with the defaults left in place; only the
  // first five failures of the process are noted in the log.
  SYSLOG_clear();
  const int face = QX_ask_ptag_of_qk_eid(sphere.faces[0]);
  for (int i = 0; i < 7; ++i) {
    u.range[0] = 42;
    EXPECT_EQ(QX_AskSurfaceParams(face, &u, &v), 820000 + QW_ERROR_wrong_class);
    EXPECT_EQ(u.range[0], 0.0);
    EXPECT_EQ(u.form, QX_PARAM_form_unset);
    EXPECT_TRUE(u.is_set);
  }
  EXPECT_EQ(DSS_REND_AskGemkorXmlGenerationDepth(), 0);  // every recording was stopped
  const std::string log = SYSLOG_ask_contents();
  EXPECT_EQ(log.find("Mild error #6 of QW_SURF_ask_params"), std::string::npos);
  EXPECT_NE(log.find("Mild error #5 of QW_SURF_ask_params: 914 ["), std::string::npos) << log;
}

TEST_F(SurfaceQueriesTest, VertexPointsAndKernelTagListsOfEdges) {
  const tag_t part = MakePart(PART_UNITS_INCH);
  const QueriesSolid block = MakeSolid(part, KernelBlock(0.0254, 0.0254, 0.0254));
  const tag_t root = MakePart(PART_UNITS_MM);
  const double placement[16] = {1, 0, 0, 100, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root, part, "CHILD", placement, "");
  const tag_t child = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root))[0];
  CONTEXT_set_work_part_quiet(part);
  const tag_t edge = block.edges[0];
  int vertices[2] = {0, 0};
  ASSERT_EQ(QW_EDGE_ask_vertices(QX_ask_ptag_of_qk_eid(edge), vertices), 0);
  double p[3], q[3];
  QX_AskEdgeVertexPoint(edge, vertices[0], p);  // inches
  const tag_t occ = OCC_find_occurrence(child, edge, true);
  QX_AskEdgeVertexPoint(occ, vertices[0], q);  // millimetres, moved 100 in x
  EXPECT_NEAR(q[0], p[0] * 25.4 + 100, 1e-9);
  EXPECT_NEAR(q[1], p[1] * 25.4, 1e-9);
  EXPECT_NEAR(std::fabs(p[2]) + std::fabs(p[2] - 1), 1.0, 1e-9);  // a corner of the inch cube

  // Designing the inch part in the context of the root: its own edges are seen where the
  // occurrence puts them, in the root's units.
  CONTEXT_set_display_part(root);
  CONTEXT_set_work_occ(child);
  ASSERT_EQ(CONTEXT_ask_work_part(), part);
  double r[3];
  QX_AskEdgeVertexPoint(edge, vertices[0], r);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], q[i], 1e-9) << i;
  QX_AskEdgeVertexPoint(occ, vertices[0], r);  // an occurrence below the work occurrence
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], q[i], 1e-9) << i;
  CONTEXT_set_display_part(NULL_TAG);
  CONTEXT_set_work_part_quiet(part);
  QX_AskEdgeVertexPoint(edge, vertices[0], r);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], p[i], 1e-9) << i;

  // Host tags, occurrences among them, to the kernel tags of their prototypes, place for place.
  const int hosts = NewList(QW_CLASS_int_list), kernel = NewList(QW_CLASS_tag_list);
  const int values[3] = {static_cast<int>(block.faces[1]), static_cast<int>(occ), static_cast<int>(block.body)};
  const int three = 3, position = 0;
  int ifail = 0;
  KI_ptinli(&hosts, &position, &three, values, &ifail);
  qx_proto_eid_to_tag_list(&hosts, &kernel);
  const std::vector<int> expected = {QX_ask_ptag_of_qk_eid(block.faces[1]), QX_ask_ptag_of_qk_eid(edge),
                                     block.kernel_body};
  EXPECT_EQ(Read(kernel, true), expected);
  Delete(hosts);
  Delete(kernel);
}

}  // namespace
