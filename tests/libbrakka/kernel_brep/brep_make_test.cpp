// Bodies made from BREP trees: a block made and asked back, the repairs of planted faults with
// their states, the refusals of the solid path, trimmed sheets from asked trees and from loops of
// parameter-space B-curves, gaps between trimming curves, and failures of the host body.
#include <gemkor/ki_repair.h>
#include <gemkor/qw_geom_make.h>
#include <kernel/brep_internal.h>
#include <kora/context.h>
#include <kora/part_files.h>
#include <kora/sm.h>

#include <set>

#include "brep_trees.h"
#include "support/bezier_geometry.h"

namespace {

using brep_trees::Block;
using brep_trees::BrepTest;
using brep_trees::States;
using brep_trees::Tree;

struct AskedTree {
  QF_BREP_topology_s* root = nullptr;
  ~AskedTree() { QX_BREP_release_topology(root, nullptr); }
};

void Count(const QF_BREP_topology_s* r, std::map<int, std::set<const QF_BREP_topology_s*>>& by_type) {
  if (!by_type[r->type].insert(r).second) return;
  for (int i = 0; i < r->num_children; ++i) Count(r->children[i].child, by_type);
}

int BodiesInBrepPartition() {
  Kora::BREP::PartitionUse use;
  int n = 0;
  int* bodies = nullptr;
  EXPECT_EQ(QW_PARTITION_ask_bodies(use.Partition(), &n, &bodies), 0);
  QW_MEMORY_free(bodies);
  return n;
}

TEST_F(BrepTest, ABlockTreeBecomesASolidBodyThatAsksBackTheSame) {
  Block block;
  block.Build();
  ASSERT_EQ(block.Attach(), 0);
  States states;
  tag_t body = 0;
  ASSERT_EQ(QX_BREP_make_body(block.tree.root, &body, &states.list), 0);
  ASSERT_NE(body, 0u);
  EXPECT_EQ(states.list, nullptr);
  EXPECT_TRUE(ES_solid_is_a_body(body));
  const int kernel = KernelOf(body);
  EXPECT_NEAR(VolumeMm3(kernel), 100.0 * 50.0 * 20.0, 1e-6);
  EXPECT_EQ(FaultsOf(kernel), 0);
  EXPECT_EQ(BodiesInBrepPartition(), 0);  // only the copy in the work part's kernel data remains

  // The caller's tree names the made body's own entities, and answers for them.
  auto tags_of = [&](QW_ERROR_code_t (*ask)(int, int*, int**)) {
    int n = 0;
    int* tags = nullptr;
    EXPECT_EQ(ask(kernel, &n, &tags), 0);
    std::vector<int> out(tags, tags + n);
    QW_MEMORY_free(tags);
    return out;
  };
  const std::vector<int> kernel_faces = tags_of(QW_BODY_ask_faces), kernel_vertices = tags_of(QW_BODY_ask_vertices);
  int root_identifier = 0;
  QX_BREP_ask_identifier(block.tree.root, &root_identifier);
  EXPECT_EQ(root_identifier, kernel);
  std::set<int> named;
  for (int f = 0; f < 6; ++f) {
    int identifier = 0;
    QX_BREP_ask_identifier(block.faces[f], &identifier);
    EXPECT_NE(std::find(kernel_faces.begin(), kernel_faces.end(), identifier), kernel_faces.end());
    named.insert(identifier);
    QF_BREP_geometry_s plane{};
    int orientation = 0;
    ASSERT_EQ(QX_BREP_ask_geometry(block.faces[f], nullptr, nullptr, &plane, &orientation, nullptr), 0);
    EXPECT_EQ(plane.type, QF_BREP_PLANE);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(orientation * plane.geom.plane.normal[k], brep_trees::kNormals[f][k], 1e-9);
    EXPECT_EQ(QX_BREP_delete_geometry(block.faces[f]), 1);  // it is the body's
  }
  EXPECT_EQ(named.size(), 6u);
  for (int v = 0; v < 8; ++v) {
    int identifier = 0;
    QX_BREP_ask_identifier(block.vertices[v], &identifier);
    EXPECT_NE(std::find(kernel_vertices.begin(), kernel_vertices.end(), identifier), kernel_vertices.end());
    QF_BREP_geometry_s point{};
    ASSERT_EQ(QX_BREP_ask_geometry(block.vertices[v], nullptr, nullptr, &point, nullptr, nullptr), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(point.geom.point.point[k], block.points[v][k], 1e-9);
  }

  AskedTree back;
  ASSERT_EQ(QX_BREP_ask_topology(body, nullptr, &back.root, nullptr), 0);
  EXPECT_EQ(back.root->type, QF_BREP_SOLID_TOPO);
  std::map<int, std::set<const QF_BREP_topology_s*>> by_type;
  Count(back.root, by_type);
  EXPECT_EQ(by_type[QF_BREP_SHELL_TOPO].size(), 1u);
  EXPECT_EQ(by_type[QF_BREP_FACE_TOPO].size(), 6u);
  EXPECT_EQ(by_type[QF_BREP_FIN_TOPO].size(), 24u);
  EXPECT_EQ(by_type[QF_BREP_EDGE_TOPO].size(), 12u);
  EXPECT_EQ(by_type[QF_BREP_VERTEX_TOPO].size(), 8u);
  // Every face's surface is one of the block's planes, facing out.
  std::set<std::vector<int>> normals;
  for (const QF_BREP_topology_s* face : by_type[QF_BREP_FACE_TOPO]) {
    QF_BREP_geometry_s g{};
    int orientation = 0;
    ASSERT_EQ(QX_BREP_ask_geometry(const_cast<QF_BREP_topology_s*>(face), nullptr, nullptr, &g, &orientation, nullptr),
              0);
    ASSERT_EQ(g.type, QF_BREP_PLANE);
    std::vector<int> n;
    for (int k = 0; k < 3; ++k) n.push_back(static_cast<int>(std::lround(orientation * g.geom.plane.normal[k])));
    normals.insert(n);
  }
  EXPECT_EQ(normals.size(), 6u);
  // Every edge's line runs between its two vertices.
  for (const QF_BREP_topology_s* edge : by_type[QF_BREP_EDGE_TOPO]) {
    QF_BREP_geometry_s line{}, a{}, b{};
    int o = 0;
    ASSERT_EQ(QX_BREP_ask_geometry(const_cast<QF_BREP_topology_s*>(edge), nullptr, nullptr, &line, &o, nullptr), 0);
    ASSERT_EQ(edge->num_children, 2);
    ASSERT_EQ(QX_BREP_ask_geometry(edge->children[0].child, nullptr, nullptr, &a, &o, nullptr), 0);
    ASSERT_EQ(QX_BREP_ask_geometry(edge->children[1].child, nullptr, nullptr, &b, &o, nullptr), 0);
    auto near = [](const double* p, const double* q) {
      return std::fabs(p[0] - q[0]) + std::fabs(p[1] - q[1]) + std::fabs(p[2] - q[2]) < 1e-9;
    };
    const double* s = line.geom.line.start_point;
    const double* e = line.geom.line.end_point;
    EXPECT_TRUE((near(s, a.geom.point.point) && near(e, b.geom.point.point)) ||
                (near(e, a.geom.point.point) && near(s, b.geom.point.point)));
  }
}

// A tree made a second time makes a second body like the first, and names the second's entities.
TEST_F(BrepTest, ATreeMadeAgainMakesTheSameBodyAgain) {
  Block block;
  block.reversed_line[0] = true;
  block.Build();
  ASSERT_EQ(block.Attach(), 0);
  tag_t first = 0, second = 0;
  ASSERT_EQ(QX_BREP_make_body(block.tree.root, &first, nullptr), 0);
  States states;
  ASSERT_EQ(QX_BREP_make_body(block.tree.root, &second, &states.list), 0);
  EXPECT_EQ(states.list, nullptr);
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first);
  for (tag_t body : {first, second}) {
    EXPECT_NEAR(VolumeMm3(KernelOf(body)), 100000.0, 1e-6);
    EXPECT_EQ(FaultsOf(KernelOf(body)), 0);
  }
  int identifier = 0;
  QX_BREP_ask_identifier(block.tree.root, &identifier);
  EXPECT_EQ(identifier, KernelOf(second));
  QX_BREP_ask_identifier(block.faces[0], &identifier);
  int owner = 0;
  ASSERT_EQ(QW_FACE_ask_body(identifier, &owner), 0);
  EXPECT_EQ(owner, KernelOf(second));
}

// States the caller's list holds before a repair stay in it.
TEST_F(BrepTest, HealingKeepsTheStatesAlreadyInTheList) {
  const int body = KernelBlock(0.1, 0.05, 0.02);
  States states;
  QX_BREP_add_state(&states.list, 230, 0, nullptr, nullptr, 0, 0);
  EXPECT_EQ(QX_BREP_heal_body(body, 0, 0.001, &states.list), 0);
  EXPECT_EQ(states.Count(230), 1);
  QW_ENTITY_delete(1, &body);
}

TEST_F(BrepTest, TheSolidPathRefusesTreesItCannotMake) {
  Tree lone;
  lone.root = lone.Record(QF_BREP_SOLID_TOPO);
  tag_t body = 99;
  EXPECT_EQ(QX_BREP_make_body(lone.root, &body, nullptr), QX_BREP_ERR_VALIDATION);
  EXPECT_EQ(body, 0u);
  EXPECT_EQ(QX_BREP_make_body(nullptr, &body, nullptr), QX_BREP_ERR_NULL_POINTER);

  // A state already in the list stops the make even when every geometry attaches.
  Block block;
  block.Build();
  ASSERT_EQ(block.Attach(), 0);
  States states;
  QX_BREP_add_state(&states.list, 230, 0, nullptr, nullptr, 0, 0);
  const int bodies = BodiesInBrepPartition();
  EXPECT_EQ(QX_BREP_make_body(block.tree.root, &body, &states.list), QX_BREP_ERR_ATTACH);
  EXPECT_EQ(body, 0u);
  EXPECT_EQ(BodiesInBrepPartition(), bodies);  // the half-made body does not stay
  // Its geometry went with it: the records take new geometry at once.
  EXPECT_EQ(QX_BREP_delete_geometry(block.faces[0]), 1);
  EXPECT_EQ(block.Attach(), 0);
  QX_BREP_free_states(states.list);
  states.list = nullptr;
  EXPECT_EQ(QX_BREP_make_body(block.tree.root, &body, &states.list), 0);
  EXPECT_NE(body, 0u);
}

// An edge whose curve the kernel refuses is reported with its record, and the record keeps the
// curve and sense it was given (a reversed edge is not turned round twice when made again).
TEST_F(BrepTest, ARefusedCurveIsReportedAndLeftAsItWasGiven) {
  Block block;
  block.reversed_line[0] = true;
  block.Build();
  ASSERT_EQ(block.Attach(), 0);
  QF_BREP_topology_s* edge = block.edges[0];
  ASSERT_EQ(QX_BREP_delete_geometry(edge), 0);
  // A curve in parameter space has no place on an edge.
  const int flat = bezier_geometry::BezierCurve({0, 0, 1, 0}, 2);
  ASSERT_NE(flat, 0);
  edge->private_data->geometry_tag = static_cast<unsigned int>(flat);
  ASSERT_EQ(edge->private_data->sense, -1);

  States states;
  tag_t body = 0;
  EXPECT_EQ(QX_BREP_make_body(block.tree.root, &body, &states.list), QX_BREP_ERR_ATTACH);
  EXPECT_EQ(body, 0u);
  const QX_BREP_state_s* refused = states.Find(229);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->topology, edge);
  EXPECT_EQ(edge->private_data->geometry_tag, static_cast<unsigned int>(flat));
  EXPECT_EQ(edge->private_data->sense, -1);

  // Without a list to tell it in, the refusal is the same, and nothing is made.
  Block untold;
  untold.Build();
  ASSERT_EQ(untold.Attach(), 0);
  ASSERT_EQ(QX_BREP_delete_geometry(untold.edges[0]), 0);
  const int other_flat = bezier_geometry::BezierCurve({0, 0, 1, 0}, 2);
  untold.edges[0]->private_data->geometry_tag = static_cast<unsigned int>(other_flat);
  const int bodies = BodiesInBrepPartition();
  EXPECT_EQ(QX_BREP_make_body(untold.tree.root, &body, nullptr), QX_BREP_ERR_ATTACH);
  EXPECT_EQ(body, 0u);
  EXPECT_EQ(BodiesInBrepPartition(), bodies);

  // With its line again the tree makes the block.
  ASSERT_EQ(QX_BREP_delete_geometry(edge), 0);
  ASSERT_EQ(block.Attach(), 0);
  QX_BREP_free_states(states.list);
  states.list = nullptr;
  ASSERT_EQ(QX_BREP_make_body(block.tree.root, &body, &states.list), 0);
  EXPECT_NEAR(VolumeMm3(KernelOf(body)), 100000.0, 1e-6);
}

struct RepairCase {
  const char* name;
  void (*plant)(Block&);
  std::vector<int> states;  // states expected (each at least once, from the kernel's repairs)
};

class BrepRepairTest : public BrepTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(BrepRepairTest, APlantedFaultIsRepairedAndReported) {
  const RepairCase& c = GetParam();
  Block block;
  c.plant(block);
  block.Build();
  ASSERT_EQ(block.Attach(), 0);
  States states;
  tag_t body = 0;
  ASSERT_EQ(QX_BREP_make_body(block.tree.root, &body, &states.list), 0);
  ASSERT_NE(body, 0u);
  const int kernel = KernelOf(body);
  EXPECT_NEAR(VolumeMm3(kernel), 100.0 * 50.0 * 20.0, 1000.0);  // a moved vertex moves the faces a little
  EXPECT_EQ(FaultsOf(kernel), 0);
  for (int code : c.states) {
    const QX_BREP_state_s* s = states.Find(code);
    ASSERT_NE(s, nullptr) << "state " << code;
    EXPECT_EQ(s->kernel, 1u);
    EXPECT_NE(s->kernel_tag, 0u);
  }
  // Nothing is left over: no fault remains to be reported after the repair.
  for (int leftover = 213; leftover <= 226; ++leftover) {
    if (std::find(c.states.begin(), c.states.end(), leftover) == c.states.end()) {
      EXPECT_EQ(states.Count(leftover), 0) << "state " << leftover;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrepRepairTest,
    ::testing::Values(RepairCase{"gap", [](Block& b) { b.points[6][2] += 0.2; }, {220}},
                      RepairCase{"reversed_face", [](Block& b) { b.face_orientation[1] = -1; }, {}},
                      RepairCase{"tolerance_mismatch",
                                 [](Block& b) {
                                   b.line_shift[5] = {0.015, 0.0, 0.015};
                                 },
                                 {220, 223}},
                      RepairCase{"inside_out", [](Block& b) { b.inside_out = true; }, {214}},
                      // A face's plane off its vertices and edges: both are raised to reach it.
                      RepairCase{"plane_off_its_vertices", [](Block& b) { b.plane_shift[1] = 0.01; }, {222, 223}},
                      // An edge bowing away from its face between its vertices: raising it to its vertices
                      // cannot cover it; the faces it divides cross, and the edge is mended.
                      RepairCase{"bowed_edge",
                                 [](Block& b) {
                                   b.bcurve_order[0] = 3;
                                   b.bcurve_poles[0] = {{0, 0, 0}, {50, 0, 0.1}, {100, 0, 0}};
                                 },
                                 {223}},
                      // Not a fault: a curve given against its edge is turned round before it is attached.
                      RepairCase{
                          "reversed_lines", [](Block& b) { b.reversed_line[0] = b.reversed_line[7] = true; }, {}}),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

TEST_F(BrepTest, ARaiseAboveTheRequestedToleranceIsReported) {
  Block block;
  block.line_shift[5] = {0.015, 0.0, 0.015};
  block.Build();
  ASSERT_EQ(block.Attach(), 0);
  // The made kernel body itself stands for the host body here, so that it can be healed again.
  Kora::BREP::SetHostBodyMakerForTests([](int kernel_body, unsigned int* entity) {
    *entity = static_cast<unsigned int>(kernel_body);
    return 0;
  });
  States made;
  tag_t body = 0;
  ASSERT_EQ(QX_BREP_make_body(block.tree.root, &body, &made.list), 0);
  Kora::BREP::SetHostBodyMakerForTests(nullptr);
  EXPECT_GE(made.Count(223), 1);
  EXPECT_EQ(made.Count(227), 0);  // requested 0.001: the raise stays below it
  const int kernel = static_cast<int>(body);
  // Untouched tolerances again: the faults are back.
  int ifail = 0;
  for (auto ask : {QW_BODY_ask_edges, QW_BODY_ask_vertices}) {
    int n = 0;
    int* tags = nullptr;
    ASSERT_EQ(ask(kernel, &n, &tags), 0);
    for (int i = 0; i < n; ++i) KI_retlen(&tags[i], &ifail);
    QW_MEMORY_free(tags);
  }
  EXPECT_GT(FaultsOf(kernel), 0);
  States healed;
  EXPECT_EQ(QX_BREP_heal_body(kernel, 0, 1e-5, &healed.list), 0);
  const QX_BREP_state_s* above = healed.Find(227);
  ASSERT_NE(above, nullptr);
  EXPECT_GT(above->values[0], 1e-5);
  EXPECT_EQ(above->values[1], 1e-5);
  double tolerance = 0.0;
  const int edge = static_cast<int>(above->kernel_tag);
  KI_outlen(&edge, &tolerance, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_DOUBLE_EQ(tolerance, above->values[0]);
  EXPECT_EQ(FaultsOf(kernel), 0);
}

// A face asked as a trimmed surface becomes a sheet of that face again.
TEST_F(BrepTest, ATrimmedSurfaceTreeBecomesASheetOfItsFace) {
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.05, 0.02));
  AskedTree asked;
  ASSERT_EQ(QX_BREP_ask_trimmed_surface(block.faces[0], nullptr, nullptr, &asked.root, nullptr), 0);
  tag_t body = 0;
  States states;
  ASSERT_EQ(QX_BREP_make_body(asked.root, &body, &states.list), 0);
  ASSERT_NE(body, 0u);
  const int kernel = KernelOf(body);
  int type = 0;
  ASSERT_EQ(QW_BODY_ask_type(kernel, &type), 0);
  EXPECT_EQ(type, QW_BODY_type_sheet_c);
  QW_TOPOL_mass_props_s face_props{};
  const int original = KernelOf(block.faces[0]);
  ASSERT_EQ(QW_TOPOL_eval_mass_props(1, &original, 0.99, nullptr, &face_props), 0);
  EXPECT_NEAR(AreaMm2(kernel), face_props.amount * 1e6, 1e-6);
  EXPECT_EQ(BodiesInBrepPartition(), 0);

  AskedTree back;
  ASSERT_EQ(QX_BREP_ask_topology(body, nullptr, &back.root, nullptr), 0);
  EXPECT_EQ(back.root->type, QF_BREP_SHEET_TOPO);
  std::map<int, std::set<const QF_BREP_topology_s*>> by_type;
  Count(back.root, by_type);
  EXPECT_EQ(by_type[QF_BREP_FACE_TOPO].size(), 1u);
  EXPECT_EQ(by_type[QF_BREP_EDGE_TOPO].size(), 4u);
}

// Asked with option 5 the face comes as a trimmed B-surface (the mapping 200 -> 207), which makes
// the same sheet.
TEST_F(BrepTest, AFaceAskedAsATrimmedBsurfaceMakesTheSameSheet) {
  const QueriesSolid cylinder = MakeSolid(part_, KernelCylinder(0.02, 0.05));
  const int codes[] = {5};
  const double values[] = {0};
  const QF_BREP_options_s options{1, codes, values};
  for (tag_t face : cylinder.faces) {
    AskedTree asked;
    ASSERT_EQ(QX_BREP_ask_topology(face, &options, &asked.root, nullptr), 0);
    ASSERT_EQ(asked.root->type, QF_BREP_TRIMSURF_TOPO);
    const QF_BREP_topology_s* face_record = asked.root->children[0].child->children[0].child;
    int cls = 0;
    ASSERT_EQ(QW_ENTITY_ask_class(static_cast<int>(face_record->private_data->geometry_tag), &cls), 0);
    EXPECT_EQ(cls, QW_CLASS_bsurf);
    tag_t body = 0;
    ASSERT_EQ(QX_BREP_make_body(asked.root, &body, nullptr), 0);
    QW_TOPOL_mass_props_s props{};
    const int original = KernelOf(face);
    ASSERT_EQ(QW_TOPOL_eval_mass_props(1, &original, 0.99, nullptr, &props), 0);
    EXPECT_NEAR(AreaMm2(KernelOf(body)), props.amount * 1e6, props.amount * 1e6 * 1e-2);  // areas within 1%
  }
}

// A face tree of a plane whose loop is parameter-space B-curves (poles in kernel parameters).
struct SheetTree {
  Tree tree;
  QF_BREP_topology_s *face = nullptr, *loop = nullptr;
  std::vector<QF_BREP_topology_s*> fins;

  // Fins of polylines (corners in millimetres of the plane z = 0).
  void Build(const std::vector<std::vector<std::array<double, 2>>>& polylines) {
    tree.root = face = tree.Record(QF_BREP_FACE_TOPO, 1);
    loop = tree.Record(QF_BREP_LOOP_TOPO, static_cast<int>(polylines.size()));
    face->children[0] = {loop, 0};
    for (size_t i = 0; i < polylines.size(); ++i) {
      fins.push_back(tree.Record(QF_BREP_FIN_TOPO));
      loop->children[i] = {fins.back(), 1};
    }
    QF_BREP_geometry_s plane{};
    plane.type = QF_BREP_PLANE;
    plane.geom.plane.normal[2] = 1;
    plane.geom.plane.ref_direction[0] = 1;
    ASSERT_EQ(QX_BREP_attach_geometry(face, &plane, 1, nullptr, nullptr), 0);
    for (size_t i = 0; i < polylines.size(); ++i) {
      const auto& corners = polylines[i];
      const int n = static_cast<int>(corners.size());
      std::vector<double> knots{0.0};
      for (int k = 0; k < n; ++k) knots.push_back(k);
      knots.push_back(n - 1);
      std::vector<double> poles;
      for (const auto& c : corners) poles.insert(poles.end(), {c[0] * 0.001, c[1] * 0.001, 0.0, 1.0});
      QF_BREP_geometry_s g{};
      g.type = QF_BREP_BCURVE;
      g.geom.bcurve = QF_BREP_bcurve_s{n, 2, 0, knots.data(), poles.data(), 0.0, static_cast<double>(n - 1)};
      ASSERT_EQ(QX_BREP_attach_geometry(fins[i], &g, 1, nullptr, nullptr), 0);
    }
  }
};

TEST_F(BrepTest, ALoopOfKinkedBcurvesTrimsTheSheetPieceByPiece) {
  SheetTree sheet;
  sheet.Build({{{0, 0}, {40, 0}, {40, 30}}, {{40, 30}, {0, 30}, {0, 0}}});
  tag_t body = 0;
  ASSERT_EQ(QX_BREP_make_body(sheet.tree.root, &body, nullptr), 0);
  ASSERT_NE(body, 0u);
  const int kernel = KernelOf(body);
  EXPECT_NEAR(AreaMm2(kernel), 40.0 * 30.0, 1e-6);
  int n = 0;
  int* edges = nullptr;
  ASSERT_EQ(QW_BODY_ask_edges(kernel, &n, &edges), 0);
  QW_MEMORY_free(edges);
  EXPECT_EQ(n, 4);
}

TEST_F(BrepTest, AGapBetweenTrimmingCurvesLeavesNoSheet) {
  SheetTree sheet;
  sheet.Build({{{0, 0}, {40, 0}, {40, 30}}, {{40, 30}, {0, 30}, {0, 5}}});
  const int bodies = BodiesInBrepPartition();
  tag_t body = 0;
  EXPECT_EQ(QX_BREP_make_body(sheet.tree.root, &body, nullptr), 1);
  EXPECT_EQ(body, 0u);
  EXPECT_EQ(BodiesInBrepPartition(), bodies);
}

int BodiesInWorkPart() {
  int n = 0;
  int* bodies = nullptr;
  EXPECT_EQ(QW_PARTITION_ask_bodies(PART_ask_kernel_partition(CONTEXT_ask_work_part()), &n, &bodies), 0);
  QW_MEMORY_free(bodies);
  return n;
}

// A host body that is not made is an error on both paths, and its kernel body does not stay; a
// host body made without its feature is an error too, and it is handed out.
TEST_F(BrepTest, AHostBodyThatIsNotMadeIs1838001) {
  Kora::BREP::SetHostBodyMakerForTests([](int, unsigned int* entity) {
    *entity = 0;
    return 1;
  });
  const int before = BodiesInWorkPart();
  SheetTree sheet;
  sheet.Build({{{0, 0}, {40, 0}, {40, 30}}, {{40, 30}, {0, 30}, {0, 0}}});
  tag_t body = 0;
  EXPECT_EQ(QX_BREP_make_body(sheet.tree.root, &body, nullptr), QX_BREP_ERR_FEATURE);
  EXPECT_EQ(body, 0u);
  Block block;
  block.Build();
  ASSERT_EQ(block.Attach(), 0);
  EXPECT_EQ(QX_BREP_make_body(block.tree.root, &body, nullptr), QX_BREP_ERR_FEATURE);
  EXPECT_EQ(body, 0u);
  EXPECT_EQ(BodiesInWorkPart(), before);

  // The kernel body itself stands for a host body whose feature failed.
  Kora::BREP::SetHostBodyMakerForTests([](int kernel_body, unsigned int* entity) {
    *entity = static_cast<unsigned int>(kernel_body);
    return 1;
  });
  SheetTree made;
  made.Build({{{0, 0}, {40, 0}, {40, 30}}, {{40, 30}, {0, 30}, {0, 0}}});
  EXPECT_EQ(QX_BREP_make_body(made.tree.root, &body, nullptr), QX_BREP_ERR_FEATURE);
  EXPECT_NE(body, 0u);
  EXPECT_EQ(BodiesInWorkPart(), before + 1);
  Kora::BREP::SetHostBodyMakerForTests(nullptr);
}

}  // namespace
