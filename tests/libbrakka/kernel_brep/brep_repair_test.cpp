// Repairs of bodies with planted faults, one recipe each: a vertex far off its edges (or off its
// only two), a face turned round on its loops, a folded surface, an edge that needs its tolerance
// only near one end (split), faces that share only a vertex and meet badly there, trimmed curves
// standing for an edge, an edge curve turned round, and duplicate identifiers.
#include <gemkor/ki_repair.h>
#include <gemkor/qw_body_make.h>
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_query_ki.h>
#include <kernel/brep_internal.h>

#include <set>

#include "brep_trees.h"
#include "support/bezier_geometry.h"

namespace {

using brep_trees::Block;
using brep_trees::BrepTest;
using brep_trees::Polyhedron;
using brep_trees::States;

std::vector<int> Tags(QW_ERROR_code_t (*ask)(int, int*, int**), int body) {
  int n = 0;
  int* tags = nullptr;
  EXPECT_EQ(ask(body, &n, &tags), 0);
  std::vector<int> out(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

// The kernel body of a block made from its tree (the host body's own).
int MadeBlock(Block& block, States* states = nullptr) {
  block.Build();
  EXPECT_EQ(block.Attach(), 0);
  tag_t body = 0;
  EXPECT_EQ(QX_BREP_make_body(block.tree.root, &body, states != nullptr ? &states->list : nullptr), 0);
  return ES_solid_ask_gemkor_tag(body);
}

// A vertex 1.5 mm above its corner: the raises to its edges and face stop at the cap (1 mm); the
// vertex's own recipe takes it a quarter of the rest further, (d - t) / 1.25 + t, without a cap.
TEST_F(BrepTest, AVertexFarOffItsEdgesIsRaisedPastTheCap) {
  Block block;
  block.points[6][2] += 1.5;
  States states;
  const int kernel = MadeBlock(block, &states);
  const int vertex = static_cast<int>(block.vertices[6]->private_data->topology_tag);
  EXPECT_NEAR(ToleranceOf(vertex), (0.0015 - 0.001) / 1.25 + 0.001, 1e-9);
  bool raised = false;
  for (const QX_BREP_state_s* s = states.list; s != nullptr; s = s->next) {
    raised = raised || (s->code == 215 && s->kernel_tag == static_cast<unsigned>(vertex));
  }
  EXPECT_TRUE(raised);
  EXPECT_GT(FaultsOf(kernel), 0);  // 1.5 mm is still more than 1.4 mm: the fault is left, and told
  EXPECT_GE(states.Count(220), 1);
}

// A corner of a rectangular sheet 1.5 mm above its plane: the vertex has only its two edges,
// whose tolerances were raised before, and they are mended (told by edge). No raise reaches so
// far: the vertex stays at fault, and is told.
TEST_F(BrepTest, AVertexOfTwoEdgesFarOffGetsItsEdgesMended) {
  const QW_PLANE_sf_s sf{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}};
  int plane = 0, sheet = 0, ifail = 0;
  ASSERT_EQ(QW_PLANE_create(&sf, &plane), 0);
  const double box[4] = {0.0, 0.1, 0.0, 0.05};
  ASSERT_EQ(QW_SURF_make_sheet_body(plane, box, &sheet), 0);
  const int vertex = Tags(QW_BODY_ask_vertices, sheet).front();
  int edge_list = 0;
  const int edge_class = QW_CLASS_edge;
  KI_idcoen(&vertex, &edge_class, &edge_list, &ifail);
  ASSERT_EQ(ifail, 0);
  int n = 0;
  KI_colist(&edge_list, &n, &ifail);
  ASSERT_EQ(n, 2);
  int edges[2] = {0, 0};
  const int first = 1;
  KI_gttgli(&edge_list, &first, &n, edges, &ifail);
  KI_delist(&edge_list, &ifail);
  const double raised = 1e-5;
  for (int e : edges) {
    KI_setlen(&e, &raised, &ifail);
    ASSERT_EQ(ifail, 0);
  }
  int point = 0;
  KI_idpofv(&vertex, &point, &ifail);
  QW_VECTOR_s at{};
  ASSERT_EQ(QW_POINT_ask(point, &at), 0);
  at.coord[2] += 0.0015;
  KI_detgeo(&vertex, &ifail);
  ASSERT_EQ(ifail, 0);
  int moved = 0;
  KI_crcapo(at.coord, &moved, &ifail);
  const int with = 1;
  KI_attgeo(&vertex, &moved, &with, &ifail);
  ASSERT_EQ(ifail, 0);

  States states;
  EXPECT_EQ(QX_BREP_heal_body(sheet, 0, 0.001, &states.list), 0);
  std::set<unsigned> mended;
  for (const QX_BREP_state_s* s = states.list; s != nullptr; s = s->next) {
    if (s->code == 215) mended.insert(s->kernel_tag);
  }
  EXPECT_EQ(mended, (std::set<unsigned>{static_cast<unsigned>(edges[0]), static_cast<unsigned>(edges[1]),
                                        static_cast<unsigned>(vertex)}));
  EXPECT_DOUBLE_EQ(ToleranceOf(vertex), 0.001);
  EXPECT_GT(FaultsOf(sheet), 0);
  QW_ENTITY_delete(1, &sheet);
  QW_ENTITY_delete(1, &plane);
}

// A face whose surface was turned round under it: its loops run the wrong way round its normal.
// Its edges raised do not set that right; its surface is turned back, the edges are left as they
// were, and the block encloses its volume again.
TEST_F(BrepTest, AFaceWhoseLoopsRunTheWrongWayGetsItsSurfaceTurnedBack) {
  Block block;
  const int kernel = MadeBlock(block);
  const int face = static_cast<int>(block.faces[1]->private_data->topology_tag);
  int surf = 0, reversed = 0, ifail = 0;
  KI_idsoff(&face, &surf, &reversed, &ifail);
  ASSERT_EQ(ifail, 0);
  KI_detgeo(&face, &ifail);
  KI_negent(&surf, &ifail);
  const int same = 1 - reversed;
  KI_attgeo(&face, &surf, &same, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(FaultsOf(kernel), 1);
  std::vector<double> before;
  for (QF_BREP_topology_s* e : block.edges)
    before.push_back(ToleranceOf(static_cast<int>(e->private_data->topology_tag)));

  States states;
  EXPECT_EQ(QX_BREP_heal_body(kernel, 0, 0.001, &states.list), 0);
  EXPECT_EQ(FaultsOf(kernel), 0);
  EXPECT_EQ(states.list, nullptr);
  EXPECT_NEAR(VolumeMm3(kernel), 100000.0, 1e-6);
  for (size_t e = 0; e < 12; ++e) {
    EXPECT_EQ(ToleranceOf(static_cast<int>(block.edges[e]->private_data->topology_tag)), before[e]);
  }
}

// The same on the side of a cone and of a cylinder, whose loops need not close in the surface's
// parameters: the side is found turned round and turned back.
TEST_F(BrepTest, ACurvedSideWhoseLoopsRunTheWrongWayGetsItsSurfaceTurnedBack) {
  struct Solid {
    const char* name;
    QW_ERROR_code_t (*make)(int*);
  };
  const Solid solids[] = {
      {"cone", [](int* body) { return QW_BODY_create_solid_cone(0.02, 0.03, 0.3, nullptr, body); }},
      {"cylinder", [](int* body) { return QW_BODY_create_solid_cyl(0.02, 0.03, nullptr, body); }},
  };
  for (const Solid& solid : solids) {
    SCOPED_TRACE(solid.name);
    int body = 0;
    ASSERT_EQ(solid.make(&body), 0);
    const double volume = VolumeMm3(body);
    ASSERT_EQ(FaultsOf(body), 0);
    int side = 0;
    for (int face : Tags(QW_BODY_ask_faces, body)) {
      int surf = 0, cls = 0;
      ASSERT_EQ(QW_FACE_ask_surf(face, &surf), 0);
      ASSERT_EQ(QW_ENTITY_ask_class(surf, &cls), 0);
      if (cls != QW_CLASS_plane) side = face;
    }
    ASSERT_NE(side, 0);
    int surf = 0, reversed = 0, ifail = 0;
    KI_idsoff(&side, &surf, &reversed, &ifail);
    ASSERT_EQ(ifail, 0);
    KI_detgeo(&side, &ifail);
    KI_negent(&surf, &ifail);
    const int same = 1 - reversed;
    KI_attgeo(&side, &surf, &same, &ifail);
    ASSERT_EQ(ifail, 0);
    int faults = 0, codes = 0, entities = 0, code = 0, entity = 0;
    const int token = QWP_CHECK_loops_c, first = 1, one = 1;
    ASSERT_EQ(QWP_chcken(body, 0, 1, &token, &faults, &codes, &entities, nullptr), 0);
    ASSERT_EQ(faults, 1);
    KI_gtinli(&codes, &first, &one, &code, &ifail);
    KI_gttgli(&entities, &first, &one, &entity, &ifail);
    KI_delist(&codes, &ifail);
    KI_delist(&entities, &ifail);
    EXPECT_EQ(code, QW_CHECK_loops_inconsistent_c);
    EXPECT_EQ(entity, side);

    States states;
    EXPECT_EQ(QX_BREP_heal_body(body, 0, 0.001, &states.list), 0);
    EXPECT_EQ(FaultsOf(body), 0);
    EXPECT_EQ(states.list, nullptr);
    EXPECT_NEAR(VolumeMm3(body), volume, volume * 1e-6);
    QW_ENTITY_delete(1, &body);
  }
}

// A sheet on a B-surface whose rows of poles double back (the surface itself does not fold): the
// face is given a surface through its own points.
TEST_F(BrepTest, AFoldedSurfaceIsRepairedOnItsFace) {
  std::vector<double> vertex;
  for (double x : {0.0, 0.06, 0.04, 0.1}) {
    for (double y : {0.0, 0.05}) vertex.insert(vertex.end(), {x, y, 0.0});
  }
  int surf = KernelBsurf(4, 2, 3, 1, vertex, {0, 1}, {4, 4}, {0, 1}, {2, 2}, false), sheet = 0, ifail = 0;
  ASSERT_NE(surf, 0);
  const int none = 0;
  KI_crbyge(&surf, &none, nullptr, nullptr, &sheet, &ifail);
  ASSERT_EQ(ifail, 0);
  QW_ENTITY_delete(1, &surf);
  const std::vector<int> faces = Tags(QW_BODY_ask_faces, sheet);
  ASSERT_EQ(faces.size(), 1u);
  int folded = 0;
  ASSERT_EQ(QW_FACE_ask_surf(faces[0], &folded), 0);
  ASSERT_GT(FaultsOf(sheet), 0);
  const double area = AreaMm2(sheet);

  States states;
  EXPECT_EQ(QX_BREP_heal_body(sheet, 0, 0.001, &states.list), 0);
  const QX_BREP_state_s* repaired = states.Find(215);
  ASSERT_NE(repaired, nullptr);
  EXPECT_EQ(repaired->kernel_tag, static_cast<unsigned>(folded));
  EXPECT_EQ(FaultsOf(sheet), 0);
  EXPECT_NEAR(AreaMm2(sheet), area, area * 1e-3);
  QW_ENTITY_delete(1, &sheet);
}

// A tolerant edge that leaves its face only near one end is split there: the part on the face
// gets the default tolerance, the rest keeps the edge's.
TEST_F(BrepTest, AnEdgeTolerantNearOneEndIsSplit) {
  Block block;
  block.bcurve_order[0] = 2;
  block.bcurve_poles[0] = {{0, 0, 0}, {20, 0, 0}, {40, 0, 0}, {60, 0, 0}, {80, 0, 0}, {90, 0, 0.05}, {100, 0, 0}};
  States made;
  const int kernel = MadeBlock(block, &made);
  // The make mends the edge up to the tent; the split it needs is left to the next repair.
  EXPECT_EQ(made.Count(225), 1);
  const size_t edges = Tags(QW_BODY_ask_edges, kernel).size();
  const double tolerance = ToleranceOf(static_cast<int>(block.edges[0]->private_data->topology_tag));
  EXPECT_GT(tolerance, 3e-5);

  States healed;
  EXPECT_EQ(QX_BREP_heal_body(kernel, 0, 0.001, &healed.list), 0);
  EXPECT_EQ(healed.Count(225), 2);  // the new vertex and the new edge
  EXPECT_EQ(Tags(QW_BODY_ask_edges, kernel).size(), edges + 1);
  EXPECT_EQ(FaultsOf(kernel), 0);
  // One part of the edge stays tolerant, the one near the tent; the others are as they were.
  int tolerant = 0;
  for (int e : Tags(QW_BODY_ask_edges, kernel)) tolerant += ToleranceOf(e) >= tolerance ? 1 : 0;
  EXPECT_EQ(tolerant, 1);
  EXPECT_NEAR(VolumeMm3(kernel), 100000.0, 100.0);
}

// A pyramid whose apex sits above where its edges and faces meet: the apex is raised to reach
// them, and the edges at it, which two opposite faces meet through, are raised to the apex's.
// Opposite faces still cross where their planes meet, 0.2 mm below the apex and beyond its
// tolerance: that is left, and told.
TEST_F(BrepTest, FacesMeetingOnlyAtAVertexGetTheirEdgesRaisedToIt) {
  Polyhedron pyramid({{0, 0, 0}, {60, 0, 0}, {60, 60, 0}, {0, 60, 0}, {30, 30, 40}},
                     {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
  pyramid.points[4][2] += 0.2;
  pyramid.Build();
  ASSERT_EQ(pyramid.Attach(), 0);
  States states;
  tag_t body = 0;
  ASSERT_EQ(QX_BREP_make_body(pyramid.tree.root, &body, &states.list), 0);
  const int kernel = KernelOf(body);
  EXPECT_EQ(FaultsOf(kernel), 2);
  EXPECT_EQ(states.Count(218), 2);
  const double apex = ToleranceOf(static_cast<int>(pyramid.vertices[4]->private_data->topology_tag));
  EXPECT_GT(apex, 1e-4);
  for (size_t e = 0; e < pyramid.edges.size(); ++e) {
    if (pyramid.edge_ends[e][1] != 4 && pyramid.edge_ends[e][0] != 4) continue;
    EXPECT_DOUBLE_EQ(ToleranceOf(static_cast<int>(pyramid.edges[e]->private_data->topology_tag)), apex);
  }
  EXPECT_GE(states.Count(220), 1);
}

// A pyramid whose apex stands 0.2 mm above where its faces' planes meet, its edges running up to
// it: opposite faces share only the apex, and their planes cross 0.2 mm below it. The apex first
// takes 1.01 times its distance from the planes; each opposite pair then takes it a fifth of the
// rest of the way towards where they cross, (d - t) / 1.25 + t, which leaves the fault, and tells it.
TEST_F(BrepTest, FacesCrossingAwayFromTheirOnlyVertexRaiseIt) {
  Polyhedron pyramid({{0, 0, 0}, {60, 0, 0}, {60, 60, 0}, {0, 60, 0}, {30, 30, 40}},
                     {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
  pyramid.points[4][2] += 0.2;
  pyramid.lines_to_points = true;
  pyramid.Build();
  ASSERT_EQ(pyramid.Attach(), 0);
  States states;
  tag_t body = 0;
  ASSERT_EQ(QX_BREP_make_body(pyramid.tree.root, &body, &states.list), 0);
  const double d = 0.2e-3;
  double t = 1.01 * 0.6 * d;  // the planes' normals lean 0.6 from the vertical
  for (int pair = 0; pair < 2; ++pair) t = (d - t) / 1.25 + t;
  EXPECT_NEAR(ToleranceOf(static_cast<int>(pyramid.vertices[4]->private_data->topology_tag)), t, 1e-10);
  EXPECT_EQ(states.Count(218), 2);
}

// A trimmed line the length of edge 0 of the made block (0.1 m along x), `z` above it, or a
// B-curve when not trimmed; `bow` lifts its middle.
int EdgeCurve(double z, double bow = 0.0, bool trimmed = true, double until = 1.0) {
  int curve = bezier_geometry::BezierCurve({0.0, 0.0, z, 0.05, 0.0, z + 2.0 * bow, 0.1, 0.0, z});
  if (!trimmed) return curve;
  int trimmed_curve = 0, ifail = 0;
  const double from = 0.0;
  KI_crtrcu(&curve, nullptr, &from, nullptr, &until, &trimmed_curve, &ifail);
  EXPECT_EQ(ifail, 0);
  return trimmed_curve;
}

int Attach(int topology, int geometry) {
  int ifail = 0;
  const int with = 1;
  KI_attgeo(&topology, &geometry, &with, &ifail);
  EXPECT_EQ(ifail, 0);
  return geometry;
}

// The curve planted on edge 0 of a made block: one of its fins' own, or the edge's own.
struct CurveCase {
  const char* name;
  int (*plant)(int edge, int fin);
  int fault;             // what the edge check finds on the curve
  bool mended;           // the heal takes the fault away
  int state;             // the state naming the curve (0: none)
  double min_tolerance;  // the edge's tolerance after, at least
};

class CurveRepairTest : public BrepTest, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(CurveRepairTest, ACurveStandingForAnEdgeIsRepairedOnlyWhenTrimmed) {
  const CurveCase& c = GetParam();
  Block block;
  const int kernel = MadeBlock(block);
  const int edge = static_cast<int>(block.edges[0]->private_data->topology_tag);
  int n = 0;
  int* fins = nullptr;
  ASSERT_EQ(QW_EDGE_ask_fins(edge, &n, &fins), 0);
  const int fin = fins[0];
  QW_MEMORY_free(fins);
  const int curve = c.plant(edge, fin);
  int faults = 0, codes = 0, entities = 0, ifail = 0;
  const int token = QWP_CHECK_edges_c;
  ASSERT_EQ(QWP_chcken(edge, 0, 1, &token, &faults, &codes, &entities, nullptr), 0);
  ASSERT_EQ(faults, 1);
  int code = 0, entity = 0;
  const int first = 1, one = 1;
  KI_gtinli(&codes, &first, &one, &code, &ifail);
  KI_gttgli(&entities, &first, &one, &entity, &ifail);
  EXPECT_EQ(code, c.fault);
  EXPECT_EQ(entity, curve);
  KI_delist(&codes, &ifail);
  KI_delist(&entities, &ifail);

  States states;
  EXPECT_EQ(QX_BREP_heal_body(kernel, 0, 0.001, &states.list), 0);
  EXPECT_EQ(FaultsOf(kernel) == 0, c.mended);
  const QX_BREP_state_s* told = states.Find(c.state);
  if (c.state != 0) {
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->kernel_tag, static_cast<unsigned>(curve));
  }
  EXPECT_EQ(states.Count(216) + states.Count(217), c.state != 0 ? 1 : 0);
  EXPECT_GE(ToleranceOf(edge), c.min_tolerance);
  // A fin's curve that gave way went with the orphans; a mended or unmended curve stays.
  QW_LOGICAL_t alive = QW_LOGICAL_false;
  QW_ENTITY_is(curve, &alive);
  EXPECT_EQ(alive == QW_LOGICAL_true, c.state != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, CurveRepairTest,
    ::testing::Values(
        // A fin's trimmed curve gives way to the edge's, and no fault is left to mend.
        CurveCase{"fin_curve_off_its_edge", [](int, int fin) { return Attach(fin, EdgeCurve(5e-5)); },
                  QW_CHECK_bad_geom_c, true, 0, 1e-8},
        CurveCase{"fin_curve_shrunk_to_a_point",
                  [](int, int fin) { return Attach(fin, EdgeCurve(0.0, 0.0, true, 5e-7)); }, QW_CHECK_degenerate_c,
                  true, 0, 1e-8},
        // An edge's own trimmed curve off one of its faces: the edge is mended up to it.
        CurveCase{"edge_curve_off_its_face",
                  [](int edge, int) {
                    int ifail = 0;
                    KI_detgeo(&edge, &ifail);
                    EXPECT_EQ(ifail, 0);
                    return Attach(edge, EdgeCurve(0.0, 5e-5));
                  },
                  QW_CHECK_bad_geom_c, true, 217, 5e-5},
        // Curves that are not trimmed have no recipe: the fault is left, and told.
        CurveCase{"fin_bcurve_off_its_edge", [](int, int fin) { return Attach(fin, EdgeCurve(5e-5, 0.0, false)); },
                  QW_CHECK_bad_geom_c, false, 217, 0.0}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

// An edge whose curve runs from its end to its start gets the curve turned round; duplicate
// identifiers are made unique.
TEST_F(BrepTest, AReversedCurveAndDuplicateIdentifiersAreRepaired) {
  Block block;
  const int kernel = MadeBlock(block);
  const int edge = static_cast<int>(block.edges[3]->private_data->topology_tag);
  int curve = 0, ifail = 0;
  ASSERT_EQ(QW_EDGE_ask_curve(edge, &curve), 0);
  KI_detgeo(&edge, &ifail);
  ASSERT_EQ(ifail, 0);
  KI_negent(&curve, &ifail);
  ASSERT_EQ(ifail, 0);
  const int with = 1;
  KI_attgeo(&edge, &curve, &with, &ifail);
  ASSERT_EQ(ifail, 0);
  const std::vector<int> faces = Tags(QW_BODY_ask_faces, kernel);
  int identifier = 0;
  ASSERT_EQ(QW_ENTITY_ask_identifier(faces[0], &identifier), 0);
  ASSERT_EQ(QW_ENTITY__set_identifier(faces[1], identifier), 0);
  ASSERT_EQ(FaultsOf(kernel), 2);

  States states;
  EXPECT_EQ(QX_BREP_heal_body(kernel, 0, 0.001, &states.list), 0);
  const QX_BREP_state_s* turned = states.Find(221);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->kernel_tag, static_cast<unsigned>(edge));
  const QX_BREP_state_s* renumbered = states.Find(226);
  ASSERT_NE(renumbered, nullptr);
  EXPECT_EQ(renumbered->kernel_tag, static_cast<unsigned>(kernel));
  EXPECT_EQ(FaultsOf(kernel), 0);
  int a = 0, b = 0;
  QW_ENTITY_ask_identifier(faces[0], &a);
  QW_ENTITY_ask_identifier(faces[1], &b);
  EXPECT_NE(a, b);
}

}  // namespace
