// Geometry of BREP records: asked of a body's tree in model units (and in an occurrence's frame),
// converted by mappings, attached to a caller's records with its checks, deleted, and freed with
// every array and sub-record; asked arcs leave no matrix entities behind.
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_foreign.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <kernel/brep_internal.h>
#include <kora/assy.h>
#include <kora/forgeo.h>
#include <kora/matrix_entities.h>
#include <kora/occ.h>
#include <kora/rm_records.h>
#include <kora/sm.h>

#include <cstring>
#include <set>

#include "brep_trees.h"

namespace {

using brep_trees::BrepTest;
using brep_trees::States;
using brep_trees::Tree;

constexpr double kPi = 3.14159265358979323846;

// Walks depth first and collects the records of one type, the root included. Records are shared
// (an edge hangs under the fins of two faces), so the seen set keeps an edge from being listed
// twice and the counts in the tests stay true. The result is in order of first visit, which is
// what front() relies on.
std::vector<QF_BREP_topology_s*> OfType(QF_BREP_topology_s* root, int type) {
  std::vector<QF_BREP_topology_s*> out;
  std::set<QF_BREP_topology_s*> seen;
  std::function<void(QF_BREP_topology_s*)> walk = [&](QF_BREP_topology_s* r) {
    if (!seen.insert(r).second) return;
    if (r->type == type) out.push_back(r);
    for (int i = 0; i < r->num_children; ++i) walk(r->children[i].child);
  };
  walk(root);
  return out;
}

// Counts by cycling from entity to entity until the null tag. A part may already hold matrices, so
// the tests compare this number before and after rather than with zero.
int MatricesIn(tag_t part) {
  int n = 0;
  for (tag_t m = RM_cycle_entities_by_type(part, MATRIX_ENTITY_TYPE); m != NULL_TAG; m = RM_next_entity_of_type(m)) ++n;
  return n;
}

// Releases the asked tree at the end of the scope, also when a failed ASSERT leaves the test
// early. It must not be copied, because both copies would release the same root.
struct AskedTree {
  QF_BREP_topology_s* root = nullptr;
  ~AskedTree() { QX_BREP_release_topology(root, nullptr); }
};

TEST_F(BrepTest, GeometryOfABlocksRecordsComesInModelUnits) {
  // Kernel lengths are in metres and the records in the part's millimetres, so this block of 0.1
  // by 0.05 by 0.02 must answer as 100 by 50 by 20.
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.05, 0.02));
  AskedTree t;
  ASSERT_EQ(QX_BREP_ask_topology(block.body, nullptr, &t.root, nullptr), 0);
  for (QF_BREP_topology_s* face : OfType(t.root, QF_BREP_FACE_TOPO)) {
    QF_BREP_geometry_s g{};
    int orientation = 0;
    ASSERT_EQ(QX_BREP_ask_geometry(face, nullptr, nullptr, &g, &orientation, nullptr), 0);
    EXPECT_EQ(g.type, QF_BREP_PLANE);
    EXPECT_TRUE(orientation == 1 || orientation == -1);
    // The face normal points out of the block: the plane's normal times the orientation.
    const double* n = g.geom.plane.normal;
    const double* p = g.geom.plane.point;
    // (The kernel's block is centred on the origin in x and y.)
    const double out = orientation * (n[0] * p[0] + n[1] * p[1] + n[2] * (p[2] - 10));
    EXPECT_GT(out, 0.0);
    QX_BREP_free_geometry_data(&g, nullptr);
  }
  for (QF_BREP_topology_s* edge : OfType(t.root, QF_BREP_EDGE_TOPO)) {
    QF_BREP_geometry_s g{};
    int orientation = 0;
    ASSERT_EQ(QX_BREP_ask_geometry(edge, nullptr, nullptr, &g, &orientation, nullptr), 0);
    ASSERT_EQ(g.type, QF_BREP_LINE);
    double length = 0.0;
    for (int k = 0; k < 3; ++k) length += std::pow(g.geom.line.end_point[k] - g.geom.line.start_point[k], 2);
    length = std::sqrt(length);
    EXPECT_TRUE(std::fabs(length - 100) < 1e-9 || std::fabs(length - 50) < 1e-9 || std::fabs(length - 20) < 1e-9);
  }
  for (QF_BREP_topology_s* vertex : OfType(t.root, QF_BREP_VERTEX_TOPO)) {
    QF_BREP_geometry_s g{};
    // Starting from 7 proves that the ask writes the orientation: a point has none, and 0 must
    // come back.
    int orientation = 7;
    ASSERT_EQ(QX_BREP_ask_geometry(vertex, nullptr, nullptr, &g, &orientation, nullptr), 0);
    EXPECT_EQ(g.type, QF_BREP_POINT);
    EXPECT_EQ(orientation, 0);
    const double* p = g.geom.point.point;
    EXPECT_NEAR(std::fabs(p[0]), 50.0, 1e-9);
    EXPECT_NEAR(std::fabs(p[1]), 25.0, 1e-9);
    EXPECT_TRUE(std::fabs(p[2]) < 1e-9 || std::fabs(p[2] - 20.0) < 1e-9);
  }
  QF_BREP_topology_s* loop = OfType(t.root, QF_BREP_LOOP_TOPO).front();
  QF_BREP_geometry_s box{};
  int orientation = 0;
  ASSERT_EQ(QX_BREP_ask_geometry(loop, nullptr, nullptr, &box, &orientation, nullptr), 0);
  EXPECT_EQ(box.type, QF_BREP_UVBOX);
  QF_BREP_geometry_s none{};
  // Two refusals are told apart: a solid or a shell can never carry geometry, while the bare edge
  // further down could carry a curve but has none attached.
  EXPECT_EQ(QX_BREP_ask_geometry(t.root, nullptr, nullptr, &none, &orientation, nullptr),
            QX_BREP_ERR_NO_GEOMETRY_ALLOWED);
  EXPECT_EQ(
      QX_BREP_ask_geometry(OfType(t.root, QF_BREP_SHELL_TOPO).front(), nullptr, nullptr, &none, &orientation, nullptr),
      QX_BREP_ERR_NO_GEOMETRY_ALLOWED);
  Tree bare;
  bare.root = bare.Record(QF_BREP_EDGE_TOPO);
  EXPECT_EQ(QX_BREP_ask_geometry(bare.root, nullptr, nullptr, &none, &orientation, nullptr), QX_BREP_ERR_NO_GEOMETRY);
}

// An occurrence's tree answers its geometry in the assembly's frame.
TEST_F(BrepTest, AnOccurrencesGeometryComesInTheAssemblysFrame) {
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.05, 0.02));
  const tag_t root_part = MakePart(PART_UNITS_MM);
  // Row-major matrix with the translation in the fourth column, here 200 along x. The block's
  // lowest x of -50 in its own part therefore becomes 150 in the assembly.
  const double placement[16] = {1, 0, 0, 200, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root_part, part_, "CHILD", placement, "");
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root_part));
  ASSERT_EQ(children.size(), 1u);
  const tag_t occ = OCC_find_occurrence(children[0], block.body, true);
  AskedTree t;
  ASSERT_EQ(QX_BREP_ask_topology(occ, nullptr, &t.root, nullptr), 0);
  // Without this check a tree of the prototype body would fail only later, at the coordinates.
  ASSERT_TRUE(t.root->private_data->context->is_occurrence);
  double min_x = 1e9;
  for (QF_BREP_topology_s* vertex : OfType(t.root, QF_BREP_VERTEX_TOPO)) {
    QF_BREP_geometry_s g{};
    int orientation = 0;
    ASSERT_EQ(QX_BREP_ask_geometry(vertex, nullptr, nullptr, &g, &orientation, nullptr), 0);
    min_x = std::min(min_x, g.geom.point.point[0]);
  }
  EXPECT_NEAR(min_x, 150.0, 1e-9);  // the block runs from x = -50 in its part
}

TEST_F(BrepTest, AskedArcsShareOneMatrixThatGoesWithTheirRecords) {
  const QueriesSolid cylinder = MakeSolid(part_, KernelCylinder(0.02, 0.05));
  AskedTree t;
  ASSERT_EQ(QX_BREP_ask_topology(cylinder.body, nullptr, &t.root, nullptr), 0);
  // Counted after the topology ask and before the first geometry ask, so that the difference comes
  // from the arcs alone.
  const int before = MatricesIn(part_);
  std::vector<QF_BREP_geometry_s> arcs;
  // The cylinder has two circular edges, so three rounds give six arc records. They are kept
  // unfreed until the matrices have been counted.
  for (int round = 0; round < 3; ++round) {
    for (QF_BREP_topology_s* edge : OfType(t.root, QF_BREP_EDGE_TOPO)) {
      QF_BREP_geometry_s g{};
      int orientation = 0;
      ASSERT_EQ(QX_BREP_ask_geometry(edge, nullptr, nullptr, &g, &orientation, nullptr), 0);
      if (g.type != QF_BREP_ARC) continue;
      EXPECT_NEAR(g.geom.arc.radius, 20.0, 1e-9);
      double m[9];
      ES_ask_mtx3_of_matrix(g.geom.arc.matrix_tag, m);
      EXPECT_NEAR(std::fabs(m[8]), 1.0, 1e-12);  // the arc's axis is the cylinder's
      arcs.push_back(g);
    }
  }
  ASSERT_EQ(arcs.size(), 6u);
  // Six live arcs with the same axes add one matrix between them, not six. It has to outlast the
  // earlier frees and be gone once the last arc is freed.
  EXPECT_EQ(MatricesIn(part_), before + 1);
  for (QF_BREP_geometry_s& g : arcs) QX_BREP_free_geometry_data(&g, nullptr);
  EXPECT_EQ(MatricesIn(part_), before);
}

// Freeing an asked record frees its sub-records too.
TEST_F(BrepTest, FreeingGeometryDataFreesTheSubRecords) {
  // Static, because the counting lambda must stay without captures to convert to a plain function
  // pointer. It keeps its contents between runs of the test, hence the clear.
  static std::vector<void*> freed;
  freed.clear();
  auto counting = [](void* p) {
    freed.push_back(p);
    SM_free(p);
  };
  // Gives a record two allocated arrays, so that a B-curve adds two frees wherever it is nested.
  auto bcurve = [](QF_BREP_geometry_s* g) {
    g->type = QF_BREP_BCURVE;
    g->geom.bcurve.knots = static_cast<double*>(SM_alloc(8 * sizeof(double)));
    g->geom.bcurve.poles = static_cast<double*>(SM_alloc(16 * sizeof(double)));
  };
  QF_BREP_geometry_s extruded{};
  extruded.type = QF_BREP_EXTRUDED;
  extruded.geom.extruded.profile = static_cast<QF_BREP_geometry_s*>(SM_alloc(sizeof(QF_BREP_geometry_s)));
  bcurve(extruded.geom.extruded.profile);
  EXPECT_EQ(QX_BREP_free_geometry_data(&extruded, counting), 0);
  EXPECT_EQ(freed.size(), 3u);  // knots, poles and the profile's record
  EXPECT_EQ(extruded.geom.extruded.profile, nullptr);

  freed.clear();
  QF_BREP_geometry_s offset{};
  offset.type = QF_BREP_OFFSET;
  offset.geom.offset.base = static_cast<QF_BREP_geometry_s*>(SM_alloc(sizeof(QF_BREP_geometry_s)));
  *offset.geom.offset.base = QF_BREP_geometry_s{};
  offset.geom.offset.base->type = QF_BREP_REVOLVED;
  offset.geom.offset.base->geom.revolved.profile =
      static_cast<QF_BREP_geometry_s*>(SM_alloc(sizeof(QF_BREP_geometry_s)));
  bcurve(offset.geom.offset.base->geom.revolved.profile);
  EXPECT_EQ(QX_BREP_free_geometry_data(&offset, counting), 0);
  // The free has to go down two levels: knots, poles, the revolved surface's profile record and
  // the offset's base record make four. The outermost record is a local of the test and is not
  // passed to the free function.
  EXPECT_EQ(freed.size(), 4u);
  EXPECT_EQ(QX_BREP_free_geometry_data(nullptr, counting), 1);
}

TEST_F(BrepTest, AttachingChecksTheRecordTheOrientationAndTheGeometryType) {
  Tree t;
  QF_BREP_topology_s* edge = t.Record(QF_BREP_EDGE_TOPO);
  QF_BREP_topology_s* face = t.Record(QF_BREP_FACE_TOPO);
  QF_BREP_topology_s* shell = t.Record(QF_BREP_SHELL_TOPO);
  QF_BREP_topology_s* fin = t.Record(QF_BREP_FIN_TOPO);
  QF_BREP_geometry_s line{};
  line.type = QF_BREP_LINE;
  line.geom.line.end_point[0] = 10;
  QF_BREP_geometry_s plane{};
  plane.type = QF_BREP_PLANE;
  plane.geom.plane.normal[2] = 1;
  plane.geom.plane.ref_direction[0] = 1;
  // Copies of good records with only the type number changed, so the type alone is the reason for
  // the refusal.
  QF_BREP_geometry_s odd = line;
  odd.type = 107;
  QF_BREP_geometry_s other_surface = plane;
  other_surface.type = 210;
  QF_BREP_geometry_s short_fin{};
  short_fin.type = QF_BREP_BCURVE;
  double knots[4] = {0, 0, 1, 1};
  double poles[8] = {0, 0, 0, 1, 1, 0, 0, 1};
  // The interval is 5e-9 long: more than zero, yet it must still count as having no length.
  short_fin.geom.bcurve = QF_BREP_bcurve_s{2, 2, 0, knots, poles, 0.2, 0.2 + 5e-9};
  struct Case {
    const char* name;
    QF_BREP_topology_s* record;
    const QF_BREP_geometry_s* geometry;
    int orientation;
    int result;
  };
  // The order matters, since the cases share the edge record. The refused attaches come first and
  // must leave it empty, otherwise the good line would meet "already attached"; the last case
  // needs that line in place.
  const Case cases[] = {
      {"null geometry", edge, nullptr, 1, QX_BREP_ERR_NULL_POINTER},
      {"edge without sense", edge, &line, 0, QX_BREP_ERR_SENSE},
      {"surface on an edge", edge, &plane, 1, QX_BREP_ERR_GEOMETRY_TYPE},
      {"shell", shell, &plane, 0, QX_BREP_ERR_GEOMETRY_TYPE},
      {"curve type 107", edge, &odd, 1, QX_BREP_ERR_CURVE_TYPE},
      {"surface type 210", face, &other_surface, 1, QX_BREP_ERR_SURFACE_TYPE},
      {"fin interval of no length", fin, &short_fin, 1, QX_BREP_ERR_TOPOLOGY},
      {"line", edge, &line, 1, 0},
      {"second geometry", edge, &line, 1, QX_BREP_ERR_ALREADY_ATTACHED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QX_BREP_attach_geometry(c.record, c.geometry, c.orientation, nullptr, nullptr), c.result);
  }
  // The line runs over [0, its length in kernel units] and can be deleted again.
  EXPECT_DOUBLE_EQ(edge->private_data->interval[1], 0.01);
  // The tag is saved before the delete, so that the kernel can be asked afterwards whether the
  // curve itself is gone and not merely forgotten by the record.
  const int curve = static_cast<int>(edge->private_data->geometry_tag);
  EXPECT_EQ(QX_BREP_delete_geometry(edge), 0);
  QW_LOGICAL_t alive = QW_LOGICAL_true;
  QW_ENTITY_is(curve, &alive);
  EXPECT_FALSE(alive);
  EXPECT_EQ(QX_BREP_delete_geometry(edge), 1);
  // The fin that took no curve has none to give.
  QF_BREP_geometry_s none{};
  int orientation = 0;
  EXPECT_EQ(QX_BREP_ask_geometry(fin, nullptr, nullptr, &none, &orientation, nullptr), 1);
  EXPECT_EQ(none.type, QF_BREP_NO_GEOMETRY);
  t.root = edge;
  // These records are not linked to the edge, so a release that starts at the edge does not reach
  // them. They are released separately, with a free function that frees nothing.
  QX_BREP_release_topology(face, [](void*) {});
  QX_BREP_release_topology(fin, [](void*) {});
}

TEST_F(BrepTest, AnArcsMatrixGivesItsCircleItsCentreAxisAndReference) {
  Tree t;
  t.root = t.Record(QF_BREP_EDGE_TOPO);
  // x along y, y along -x, z up: the centre (5, 0, 3) along those axes is (0, 5, 3).
  const double x[3] = {0, 1, 0}, y[3] = {-1, 0, 0}, z[3] = {0, 0, 1};
  double axes[9];
  MTX3_init_x_y_z(x, y, z, axes);
  const tag_t matrix = ES_create_matrix_in_part(part_, axes, MATRIX_FORM_ORTHONORMAL);
  QF_BREP_geometry_s arc{};
  arc.type = QF_BREP_ARC;
  // The centre is given along the matrix's axes, not in part coordinates: 5 times x plus 3 times z
  // is (0, 5, 0) + (0, 0, 3). The two numbers before it are the start and end angles.
  arc.geom.arc = QF_BREP_arc_s{matrix, 0.0, kPi, {5, 0, 3}, 10.0};
  ASSERT_EQ(QX_BREP_attach_geometry(t.root, &arc, 1, nullptr, nullptr), 0);
  QW_CIRCLE_sf_s circle{};
  ASSERT_EQ(QW_CIRCLE_ask(static_cast<int>(t.root->private_data->geometry_tag), &circle), 0);
  EXPECT_NEAR(circle.radius, 0.01, 1e-15);
  EXPECT_NEAR(circle.basis_set.location.coord[0], 0.0, 1e-15);
  EXPECT_NEAR(circle.basis_set.location.coord[1], 0.005, 1e-15);
  EXPECT_NEAR(circle.basis_set.location.coord[2], 0.003, 1e-15);
  EXPECT_NEAR(circle.basis_set.ref_direction.coord[1], 1.0, 1e-15);
  EXPECT_NEAR(circle.basis_set.axis.coord[2], 1.0, 1e-15);
  // Angles are not lengths: the radius goes from 10 to 0.01, but the interval stays at pi.
  EXPECT_NEAR(t.root->private_data->interval[1], kPi, 1e-15);
}

// A band of a cylinder asked as a B-surface covers the whole of the face, also where its angles run
// past the surface's period.
TEST_F(BrepTest, AFaceAskedAsABsurfaceCoversTheWholeFace) {
  QW_CYL_sf_s cyl{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}, 0.01};
  int surf = 0;
  ASSERT_EQ(QW_CYL_create(&cyl, &surf), 0);
  // Low and high angle, then low and high height. The angles cross 0, where the cylinder's
  // parameter range starts over, which is the case this test is after.
  const double box[4] = {-1.0, 1.0, 0.0, 0.02};
  int sheet = 0;
  ASSERT_EQ(QW_SURF_make_sheet_body(surf, box, &sheet), 0);
  QW_GEOM_delete_single(surf);
  const QueriesSolid band = MakeSolid(part_, sheet);
  // The mapping asks for surfaces of type 201, here the cylinder, to be answered as type 207, a
  // B-surface.
  const int from[] = {201}, to[] = {207};
  const QF_BREP_mapping_s mapping{1, from, to};
  AskedTree t;
  ASSERT_EQ(QX_BREP_ask_topology(band.body, nullptr, &t.root, nullptr), 0);
  QF_BREP_geometry_s g{};
  int orientation = 0;
  ASSERT_EQ(
      QX_BREP_ask_geometry(OfType(t.root, QF_BREP_FACE_TOPO).front(), nullptr, &mapping, &g, &orientation, nullptr), 0);
  ASSERT_EQ(g.type, QF_BREP_BSURFACE);
  // The band runs from angle -1 to 1: poles on both sides of the x axis, out to 10 sin 1.
  double low = 0.0, high = 0.0;
  const QF_BREP_bsurface_s& b = g.geom.bsurface;
  // Poles are homogeneous, four numbers each with the weight last, so y has to be divided by the
  // weight. The limits are about -8.41 and 8.41; a surface covering only the angles from 0 upwards
  // would leave low at 0.
  for (int k = 0; k < b.num_poles_u * b.num_poles_v; ++k) {
    low = std::min(low, b.poles[4 * k + 1] / b.poles[4 * k + 3]);
    high = std::max(high, b.poles[4 * k + 1] / b.poles[4 * k + 3]);
  }
  EXPECT_NEAR(low, -10.0 * std::sin(1.0), 1e-3);
  EXPECT_NEAR(high, 10.0 * std::sin(1.0), 1e-3);
  QX_BREP_free_geometry_data(&g, nullptr);
}

// A B-surface closed round in u (a quadratic loop of five poles, the last on the first, in each
// row) attaches as a periodic surface and asks back with order + poles knots.
TEST_F(BrepTest, AClosedBsurfaceAttachesAndAsksBackInFull) {
  // The knot counts are poles plus order: 5 + 3 = 8 in u and 2 + 2 = 4 in v. The poles run through
  // u first, one row of five at z = 0 and then one at z = 20.
  std::vector<double> u_knots = {0, 0, 0, 1, 2, 3, 3, 3}, v_knots = {0, 0, 1, 1}, poles;
  const double loop[5][2] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}, {10, 0}};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 5; ++i) poles.insert(poles.end(), {loop[i][0], loop[i][1], 20.0 * j, 1});
  }
  QF_BREP_geometry_s g{};
  g.type = QF_BREP_BSURFACE;
  g.geom.bsurface = QF_BREP_bsurface_s{5, 2, 3, 2, 0, u_knots.data(), v_knots.data(), poles.data()};
  Tree t;
  t.root = t.Record(QF_BREP_FACE_TOPO);
  States states;
  ASSERT_EQ(QX_BREP_attach_geometry(t.root, &g, 1, nullptr, &states.list), 0);
  const int surface = static_cast<int>(t.root->private_data->geometry_tag);
  ASSERT_NE(surface, 0);
  double params[4];
  int bounds[4];
  ASSERT_EQ(QW_SURF_ask_params(surface, params, bounds), 0);
  // The record has no flag set for closure; the attach has to find it from the last pole of a row
  // lying on the first.
  EXPECT_EQ(bounds[0], QW_PARAM_bound_periodic_c);

  QF_BREP_geometry_s back{};
  int orientation = 0;
  ASSERT_EQ(QX_BREP_ask_geometry(t.root, nullptr, nullptr, &back, &orientation, nullptr), 0);
  ASSERT_EQ(back.type, QF_BREP_BSURFACE);
  const QF_BREP_bsurface_s& b = back.geom.bsurface;
  ASSERT_EQ(b.order_u, 3);
  // Every knot of the record is there and ascends: order + poles of them.
  for (int i = 1; i < b.num_poles_u + b.order_u; ++i) EXPECT_LE(b.knots_u[i - 1], b.knots_u[i]) << i;
  // Attached again, it is the same surface.
  Tree copy;
  copy.root = copy.Record(QF_BREP_FACE_TOPO);
  ASSERT_EQ(QX_BREP_attach_geometry(copy.root, &back, 1, nullptr, nullptr), 0);
  const int again = static_cast<int>(copy.root->private_data->geometry_tag);
  double again_params[4];
  ASSERT_EQ(QW_SURF_ask_params(again, again_params, bounds), 0);
  // The two surfaces are compared at equal fractions of their own u ranges, because the second
  // attach may give it another parameter range. In v both are evaluated at the same parameter.
  for (double a : {0.0, 0.3, 0.8}) {
    for (double v : {0.0, 0.5}) {
      QW_VECTOR_s p[3], q[3];
      ASSERT_EQ(QW_SURF_eval(surface, params[0] + a * (params[1] - params[0]), v, p), 0);
      ASSERT_EQ(QW_SURF_eval(again, again_params[0] + a * (again_params[1] - again_params[0]), v, q), 0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[0].coord[k], q[0].coord[k], 1e-12) << a << " " << v;
    }
  }
  QX_BREP_free_geometry_data(&back, nullptr);
}

// A fin's attached parameter-space curve comes back over its interval [0, 1].
TEST_F(BrepTest, AFinsAttachedCurveAsksBackAsItsParameterSpaceBcurve) {
  Tree t;
  t.root = t.Record(QF_BREP_FIN_TOPO);
  // Two straight segments: (0, 0) to (0.04, 0) over [0, 1] and (0.04, 0) to (0.04, 0.03) over [1,
  // 2]. The interval from 1 to 2 keeps the second, so two poles must come back.
  double knots[5] = {0, 0, 1, 2, 2};
  double poles[12] = {0, 0, 0, 1, 0.04, 0, 0, 1, 0.04, 0.03, 0, 1};
  QF_BREP_geometry_s g{};
  g.type = QF_BREP_BCURVE;
  g.geom.bcurve = QF_BREP_bcurve_s{3, 2, 0, knots, poles, 1.0, 2.0};  // the second segment only
  ASSERT_EQ(QX_BREP_attach_geometry(t.root, &g, 1, nullptr, nullptr), 0);
  QF_BREP_geometry_s back{};
  int orientation = 0;
  ASSERT_EQ(QX_BREP_ask_geometry(t.root, nullptr, nullptr, &back, &orientation, nullptr), 0);
  ASSERT_EQ(back.type, QF_BREP_BCURVE);
  EXPECT_EQ(orientation, 1);
  // The kept piece ran from 1 to 2 and is answered from 0 to 1, so the interval is moved and not
  // just copied.
  EXPECT_EQ(back.geom.bcurve.start_param, 0.0);
  EXPECT_EQ(back.geom.bcurve.end_param, 1.0);
  ASSERT_EQ(back.geom.bcurve.num_poles, 2);
  const double* p = back.geom.bcurve.poles;
  EXPECT_NEAR(p[0], 0.04, 1e-15);  // no scaling: parameters stay as given
  EXPECT_NEAR(p[1], 0.0, 1e-15);
  EXPECT_NEAR(p[4], 0.04, 1e-15);
  EXPECT_NEAR(p[5], 0.03, 1e-15);
  QX_BREP_free_geometry_data(&back, nullptr);
}

// A circle asked as a B-curve is rational with homogeneous poles; attached again it is the same
// circle.
TEST_F(BrepTest, ARationalBcurveComesBackAsTheSameCurve) {
  const QueriesSolid cylinder = MakeSolid(part_, KernelCylinder(0.02, 0.05));
  AskedTree t;
  ASSERT_EQ(QX_BREP_ask_topology(cylinder.body, nullptr, &t.root, nullptr), 0);
  // Arcs (103) are asked for as B-curves (102), so the cylinder's round edges answer with poles
  // and knots.
  const int from[] = {103}, to[] = {102};
  const QF_BREP_mapping_s mapping{1, from, to};
  QF_BREP_geometry_s g{};
  for (QF_BREP_topology_s* edge : OfType(t.root, QF_BREP_EDGE_TOPO)) {
    int orientation = 0;
    ASSERT_EQ(QX_BREP_ask_geometry(edge, nullptr, &mapping, &g, &orientation, nullptr), 0);
    // Leaves the loop with g still holding the B-curve; it is used below and freed at the end of
    // the test. Answers of other types are freed before the next ask.
    if (g.type == QF_BREP_BCURVE) break;
    QX_BREP_free_geometry_data(&g, nullptr);
  }
  ASSERT_EQ(g.type, QF_BREP_BCURVE);
  // A polynomial B-curve cannot follow a circle exactly, so the weights have to be there.
  ASSERT_EQ(g.geom.bcurve.is_rational, 1);
  Tree copy;
  copy.root = copy.Record(QF_BREP_EDGE_TOPO);
  ASSERT_EQ(QX_BREP_attach_geometry(copy.root, &g, 1, nullptr, nullptr), 0);
  const int curve = static_cast<int>(copy.root->private_data->geometry_tag);
  QW_INTERVAL_s interval{};
  ASSERT_EQ(QW_CURVE_ask_interval(curve, &interval), 0);
  double z = 0.0;
  for (int i = 0; i <= 8; ++i) {
    QW_VECTOR_s p[1];
    ASSERT_EQ(QW_CURVE_eval(curve, interval.value[0] + (interval.value[1] - interval.value[0]) * i / 8.0, 0, p), 0);
    // Nine points, at every eighth of the interval, must lie 0.02 from the z axis. Poles read
    // without regard to their weights would push points between the ends off that radius.
    EXPECT_NEAR(std::hypot(p[0].coord[0], p[0].coord[1]), 0.02, 1e-9) << i;
    if (i == 0) z = p[0].coord[2];
    EXPECT_NEAR(p[0].coord[2], z, 1e-12);
  }
  QX_BREP_free_geometry_data(&g, nullptr);
}

// A face on a foreign surface of the host's module asks as that surface's record, placed where
// the surface lies; the record attached makes the same surface again.
TEST_F(BrepTest, AForeignSurfaceTravelsAsTheHostsRecord) {
  const int order = 2, n_ints = 1, n_reals = 6;
  const double reals[6] = {0.01, 0.02, -10, 10, -20, 20};
  const int key_length = static_cast<int>(std::strlen(FORGEO_PARABOLOID_KEY));
  int surf = 0, ifail = 0;
  KI_crfgsu(FORGEO_PARABOLOID_KEY, &key_length, &n_ints, &order, &n_reals, reals, &surf, &ifail);
  ASSERT_EQ(ifail, 0);
  // Moving the surface off the origin gives the record a placement that is not the identity, so a
  // dropped or unscaled shift shows up below.
  const QW_VECTOR_s shift{{0.005, 0.0, 0.002}};
  int transf = 0;
  ASSERT_EQ(QW_TRANSF_create_translation(&shift, &transf), 0);
  ASSERT_EQ(QW_GEOM_transform(surf, transf), 0);
  QW_ENTITY_delete(1, &transf);
  // The same limits as the last four reals, so the sheet covers the parameter range that the
  // surface was made with.
  const double box[4] = {-10, 10, -20, 20};
  int sheet = 0;
  ASSERT_EQ(QW_SURF_make_sheet_body(surf, box, &sheet), 0);
  const QueriesSolid solid = MakeSolid(part_, sheet);
  ASSERT_EQ(solid.faces.size(), 1u);

  AskedTree asked;
  ASSERT_EQ(QX_BREP_ask_topology(solid.faces[0], nullptr, &asked.root, nullptr), 0);
  QF_BREP_geometry_s g{};
  int orientation = 0;
  ASSERT_EQ(QX_BREP_ask_geometry(asked.root, nullptr, nullptr, &g, &orientation, nullptr), 0);
  ASSERT_EQ(g.type, QF_BREP_FOREIGN);
  const QF_FORGEO_forsurf_s& f = g.geom.foreign;
  EXPECT_STREQ(f.type, FORGEO_PARABOLOID_KEY);
  ASSERT_EQ(f.num_ints, 1);
  EXPECT_EQ(f.ints[0], order);
  ASSERT_EQ(f.num_reals, 6);
  // The reals come back exactly as they went in, in kernel units. Only the placement is converted,
  // 0.005 becoming 5.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.reals[i], reals[i]);
  EXPECT_NEAR(f.placement[3], 5.0, 1e-9);  // millimetres
  EXPECT_NEAR(f.placement[11], 2.0, 1e-9);
  EXPECT_EQ(f.placement[15], 1.0);

  Tree tree;
  tree.root = tree.Record(QF_BREP_FACE_TOPO);
  ASSERT_EQ(QX_BREP_attach_geometry(tree.root, &g, 1, nullptr, nullptr), 0);
  const int made = static_cast<int>(tree.root->private_data->geometry_tag);
  int cls = 0;
  ASSERT_EQ(QW_ENTITY_ask_class(made, &cls), 0);
  EXPECT_EQ(cls, QW_CLASS_fsurf);
  int own = 0;
  // The made surface is compared with the one the body's face lies on, at three parameter pairs
  // inside the sheet's box, so shape, placement and parameters all have to agree.
  ASSERT_EQ(QW_FACE_ask_surf(KernelOf(solid.faces[0]), &own), 0);
  for (const auto& [u, v] : {std::pair{0.0, 0.0}, std::pair{3.0, -7.0}, std::pair{-9.0, 15.0}}) {
    QW_VECTOR_s a[3], b[3];
    ASSERT_EQ(QW_SURF_eval(own, u, v, a), 0);
    ASSERT_EQ(QW_SURF_eval(made, u, v, b), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[0].coord[k], b[0].coord[k], 1e-12);
  }
  EXPECT_EQ(QX_BREP_free_geometry_data(&g, nullptr), 0);
  // The array pointers are cleared as well as freed, so the record does not keep dangling ones.
  EXPECT_EQ(g.geom.foreign.ints, nullptr);
  EXPECT_EQ(g.geom.foreign.reals, nullptr);

  // A type the module does not know makes no surface, and says why.
  QF_BREP_geometry_s unknown{};
  unknown.type = QF_BREP_FOREIGN;
  std::strcpy(unknown.geom.foreign.type, "FORGEO/NOTHING");
  unknown.geom.foreign.num_reals = 6;
  // The record's pointer is not const, hence the cast. The array belongs to the test, so this
  // record must not go through the geometry free.
  unknown.geom.foreign.reals = const_cast<double*>(reals);
  Tree other;
  other.root = other.Record(QF_BREP_FACE_TOPO);
  EXPECT_EQ(QX_BREP_attach_geometry(other.root, &unknown, 1, nullptr, nullptr), 821080);
  // After a refusal the record must stay empty, with tag 0, and not name a half-made surface.
  EXPECT_EQ(other.root->private_data->geometry_tag, 0u);
}

// A surface only declared foreign carries no record to answer with: the ask fails with a code.
TEST_F(BrepTest, ASurfaceWithoutForeignDataAnswersACode) {
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.05, 0.02));
  int surf = 0;
  // Changes the surface under an existing face, so the topology still asks normally and the
  // failure comes from the geometry alone.
  ASSERT_EQ(QW_FACE__make_surf_foreign(KernelOf(block.faces[0]), &surf), 0);
  AskedTree asked;
  ASSERT_EQ(QX_BREP_ask_topology(block.faces[0], nullptr, &asked.root, nullptr), 0);
  QF_BREP_geometry_s g{};
  int orientation = 0;
  EXPECT_EQ(QX_BREP_ask_geometry(asked.root, nullptr, nullptr, &g, &orientation, nullptr), 820914);
  // The type must say that there is no geometry, so a caller does not read fields that were not
  // filled.
  EXPECT_EQ(g.type, QF_BREP_NO_GEOMETRY);
}

}  // namespace
