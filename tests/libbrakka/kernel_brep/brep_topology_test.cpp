// Trees of host bodies and faces asked of the BREP exchange, trimmed surfaces, validation with its
// states, release, the working options and mappings, the states list and the error table.
#include <entity/solid_topol.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_query_body.h>
#include <kernel/brep_internal.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/rt_hash.h>
#include <kora/sm.h>
#include <qx_table.h>

#include <set>

#include "brep_trees.h"

namespace {

using brep_trees::BrepTest;
using brep_trees::States;
using brep_trees::Tree;

// Checks the calls that turn host bodies and faces into trees of BREP records, and the validation
// of trees that a caller builds. Tests on host entities ask for a tree, walk it down through its
// children arrays and release it with a null free function. Tests on built trees take a block or
// bare records from the fixture header, plant a fault, validate, and look the expected code up in
// the states list. Leak checks take a count of tables, contexts, curves or memory around the calls
// and compare. The sets here hold record addresses, so a record reached along several paths counts
// once.
struct Counts {
  std::set<const QF_BREP_topology_s*> shells, faces, loops, fins, edges, vertices;
};

// Walks by path and not by record: in a block each of the 12 edges is visited under two fins, so
// 24 visits leave 12 entries in the set, and 48 vertex visits leave 8. It follows every child
// pointer without a test, so it needs a tree with no null child and no cycle.
void CountTree(const QF_BREP_topology_s* r, Counts& c) {
  switch (r->type) {
    case QF_BREP_SHELL_TOPO:
      c.shells.insert(r);
      break;
    case QF_BREP_FACE_TOPO:
      c.faces.insert(r);
      break;
    case QF_BREP_LOOP_TOPO:
      c.loops.insert(r);
      break;
    case QF_BREP_FIN_TOPO:
      c.fins.insert(r);
      break;
    case QF_BREP_EDGE_TOPO:
      c.edges.insert(r);
      break;
    case QF_BREP_VERTEX_TOPO:
      c.vertices.insert(r);
      break;
    // Root kinds such as solid and sheet are not counted, but the recursion below the switch still
    // goes through their children.
    default:
      break;
  }
  for (int i = 0; i < r->num_children; ++i) CountTree(r->children[i].child, c);
}

TEST_F(BrepTest, TheTreeOfASolidHoldsItsShellFacesLoopsFinsAndSharedEdgesAndVertices) {
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.05, 0.02));
  QF_BREP_topology_s* root = nullptr;
  ASSERT_EQ(QX_BREP_ask_topology(block.body, nullptr, &root, nullptr), 0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->type, QF_BREP_SOLID_TOPO);
  EXPECT_EQ(root->tag, block.body);
  Counts c;
  CountTree(root, c);
  EXPECT_EQ(c.shells.size(), 1u);
  EXPECT_EQ(c.faces.size(), 6u);
  EXPECT_EQ(c.loops.size(), 6u);
  // Six faces with four sides each give 24 fins; two fins meet at an edge, which leaves 24 / 2 =
  // 12 edges.
  EXPECT_EQ(c.fins.size(), 24u);
  EXPECT_EQ(c.edges.size(), 12u);  // one record under both fins of each edge
  EXPECT_EQ(c.vertices.size(), 8u);
  // The counts alone would also pass with wrong tags, so each face and edge record is tied back to
  // an entity of the host solid.
  std::set<unsigned int> face_tags(block.faces.begin(), block.faces.end()),
      edge_tags(block.edges.begin(), block.edges.end());
  for (const QF_BREP_topology_s* f : c.faces) EXPECT_TRUE(face_tags.count(f->tag));
  for (const QF_BREP_topology_s* e : c.edges) {
    EXPECT_TRUE(edge_tags.count(e->tag));
    EXPECT_EQ(e->num_children, 2);
  }
  // A fin's entry in its loop and its edge's entry under it agree with the kernel's fin.
  for (const QF_BREP_topology_s* fin : c.fins) {
    int kernel_fin = 0;
    QX_BREP_ask_identifier(fin, &kernel_fin);
    QW_LOGICAL_t positive = 0;
    ASSERT_EQ(QW_FIN_is_positive(kernel_fin, &positive), 0);
    ASSERT_EQ(fin->num_children, 1);
    // The direction sits on the child entry and not on the edge record, because the one edge
    // record hangs under two fins that run along it in opposite directions.
    EXPECT_EQ(fin->children[0].orientation, positive ? 1 : -1);
  }
  int source = -1;
  QX_BREP_ask_topology_source(root, &source);
  EXPECT_EQ(source, 2);
  // Taken while the tree is still alive; the equal count afterwards shows that a release leaves
  // the number of hash tables as it was.
  const int tables = RT_HASH__ask_n_live_tables();
  QX_BREP_release_topology(root, nullptr);
  EXPECT_EQ(RT_HASH__ask_n_live_tables(), tables);
}

TEST_F(BrepTest, AFaceAsksAsAFaceRootAndBadTagsAsk1838008) {
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.05, 0.02));
  QF_BREP_topology_s* root = nullptr;
  ASSERT_EQ(QX_BREP_ask_topology(block.faces[0], nullptr, &root, nullptr), 0);
  EXPECT_EQ(root->type, QF_BREP_FACE_TOPO);
  ASSERT_EQ(root->num_children, 1);
  // A face root has no shell level: its one child is the loop, which holds a fin for each of the
  // four sides.
  EXPECT_EQ(root->children[0].child->num_children, 4);
  QX_BREP_release_topology(root, nullptr);
  // root still holds the address of the tree just released, so finding it null below shows that a
  // failing ask clears its output.
  EXPECT_EQ(QX_BREP_ask_topology(0, nullptr, &root, nullptr), QX_BREP_ERR_BAD_TAG);
  EXPECT_EQ(QX_BREP_ask_topology(part_, nullptr, &root, nullptr), QX_BREP_ERR_BAD_TAG);
  EXPECT_EQ(root, nullptr);
}

TEST_F(BrepTest, ASheetAsksAsASheetRoot) {
  int sheet = 0;
  const int face = KernelBlock(0.1, 0.05, 0.02);
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(QW_BODY_ask_faces(face, &n, &faces), 0);
  // The count of 1 takes just the first face of the array, so the sheet has one face with four
  // edges.
  ASSERT_EQ(QW_FACE_make_sheet_body(1, faces, &sheet), 0);
  // The faces array was allocated by the kernel and goes back to it once the sheet is made.
  QW_MEMORY_free(faces);
  const QueriesSolid solid = MakeSolid(part_, sheet);
  QF_BREP_topology_s* root = nullptr;
  ASSERT_EQ(QX_BREP_ask_topology(solid.body, nullptr, &root, nullptr), 0);
  EXPECT_EQ(root->type, QF_BREP_SHEET_TOPO);
  Counts c;
  CountTree(root, c);
  EXPECT_EQ(c.faces.size(), 1u);
  EXPECT_EQ(c.edges.size(), 4u);
  QX_BREP_release_topology(root, nullptr);
}

TEST_F(BrepTest, ATrimmedSurfaceOfAFaceHoldsItsSurfaceAndTheCurvesOfItsLoop) {
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.05, 0.02));
  QF_BREP_topology_s* root = nullptr;
  // A body has a good tag but is no face, and so gets a different error from the zero tag on the
  // next line.
  EXPECT_EQ(QX_BREP_ask_trimmed_surface(block.body, nullptr, nullptr, &root, nullptr), QX_BREP_ERR_FACE_INPUT);
  EXPECT_EQ(QX_BREP_ask_trimmed_surface(0, nullptr, nullptr, &root, nullptr), QX_BREP_ERR_BAD_TAG);
  // Fins (by default) and edges: option 3 asks for the edges as well, option 5 for space curves.
  const int codes[] = {2, 3, 5};
  const double values[] = {0, 0, 0};
  // The count comes first, then codes and values as parallel arrays: values[i] belongs to
  // codes[i], also where the option needs no value.
  const QF_BREP_options_s options{3, codes, values};
  ASSERT_EQ(QX_BREP_ask_trimmed_surface(block.faces[0], &options, nullptr, &root, nullptr), 0);
  EXPECT_EQ(root->type, QF_BREP_TRIMSURF_TOPO);
  ASSERT_EQ(root->num_children, 1);
  // Even for a single face the tree has a shell, so the loop lies three levels below the root:
  // shell, face, loop.
  QF_BREP_topology_s* shell = root->children[0].child;
  ASSERT_EQ(shell->num_children, 1);
  QF_BREP_topology_s* face = shell->children[0].child;
  EXPECT_EQ(face->tag, block.faces[0]);
  EXPECT_NE(face->private_data->geometry_tag, 0u);
  ASSERT_EQ(face->num_children, 1);
  QF_BREP_topology_s* loop = face->children[0].child;
  ASSERT_EQ(loop->num_children, 4);
  for (int i = 0; i < 4; ++i) {
    QF_BREP_topology_s* fin = loop->children[i].child;
    EXPECT_EQ(fin->type, QF_BREP_FIN_TOPO);
    EXPECT_NE(fin->private_data->geometry_tag, 0u);
    EXPECT_TRUE(fin->private_data->flags & QX_BREP_FLAG_INTERVAL);
    ASSERT_EQ(fin->num_children, 1);
    QF_BREP_topology_s* edge = fin->children[0].child;
    EXPECT_EQ(edge->type, QF_BREP_EDGE_TOPO);
    // Either direction along the edge is sound; only a value other than 1 or -1 fails.
    EXPECT_TRUE(edge->private_data->sense == 1 || edge->private_data->sense == -1);
  }
  // A tree the exchange hands out must pass the same validation as one a caller builds.
  EXPECT_EQ(QX_BREP_validate_topology(root, nullptr), 0);
  int curves = 0;
  ASSERT_EQ(QW_SESSION__ask_n_standalone_curves(&curves), 0);
  // Only a lower bound, since the session may hold other standalone curves. The exact check is the
  // difference after the release: 4 + 4 = 8 fewer.
  EXPECT_GE(curves, 8);  // the four fins' and the four edges' curves
  QX_BREP_release_topology(root, nullptr);
  int left = 0;
  ASSERT_EQ(QW_SESSION__ask_n_standalone_curves(&left), 0);
  EXPECT_EQ(left, curves - 8);  // they go with the tree
}

// A failed extraction is reported, and nothing of the ask is left behind.
TEST_F(BrepTest, AFailedTrimmedSurfaceExtractionIsAnErrorAndLeavesNothingBehind) {
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.05, 0.02));
  const int codes[] = {5, 12};
  const double values[] = {0, 1e-9};  // a curve tolerance the kernel refuses
  const QF_BREP_options_s options{2, codes, values};
  // Taken after the solid is made, so a difference at the end can only come from the failing ask.
  const int tables = RT_HASH__ask_n_live_tables();
  QF_BREP_topology_s* root = nullptr;
  EXPECT_EQ(QX_BREP_ask_trimmed_surface(block.faces[0], &options, nullptr, &root, nullptr), QX_BREP_ERR_TOLERANCE);
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(RT_HASH__ask_n_live_tables(), tables);
}

// Every failure of the extraction is an error; none leaves its outputs to be used.
TEST_F(BrepTest, EveryExtractionFailureIsABrepError) {
  // Pairs of a kernel result and the BREP error it must become. Zero stays zero, three codes have
  // an error of their own kind, and the other three end in the general extraction error.
  const int cases[][2] = {{0, 0},
                          {821083, QX_BREP_ERR_DEGENERATE_TRIM},
                          {821008, QX_BREP_ERR_TRIM_EXTRACT},
                          {820993, QX_BREP_ERR_BSURFACE},
                          {821064, QX_BREP_ERR_TOLERANCE},
                          {820900, QX_BREP_ERR_TRIM_EXTRACT},
                          {820913, QX_BREP_ERR_TRIM_EXTRACT}};
  for (const auto& c : cases) EXPECT_EQ(Kora::BREP::TrimmedSurfaceResult(c[0]), c[1]) << c[0];
}

// An ask that fails after it made its context gives the context back.
TEST_F(BrepTest, AFailedAskLeavesNoContextOrMemoryBehind) {
  // The object has a real tag, so the asks below fail for want of a kernel body and not for want
  // of an object.
  Kora::OM::Object* empty = OM_create_object(Kora::Solid::BodyClassId);  // a solid without kernel body
  SM_area_statistics_s before{}, after{};
  // Read after the empty object is created, so that its own memory is not taken for a leak of the
  // asks.
  SM_ask_area_statistics(SM_ask_system_transient_area(), &before);
  const int contexts = Kora::BREP::LiveContextCount();
  QF_BREP_topology_s* root = nullptr;
  EXPECT_EQ(QX_BREP_ask_topology(empty->askTag(), nullptr, &root, nullptr), QX_BREP_ERR_BAD_TAG);
  EXPECT_EQ(QX_BREP_ask_trimmed_surface(empty->askTag(), nullptr, nullptr, &root, nullptr), QX_BREP_ERR_BAD_TAG);
  SM_ask_area_statistics(SM_ask_system_transient_area(), &after);
  EXPECT_EQ(Kora::BREP::LiveContextCount(), contexts);
  EXPECT_EQ(after.transient_in_use, before.transient_in_use);
  // A tree handed out keeps its context until it is released.
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.05, 0.02));
  ASSERT_EQ(QX_BREP_ask_topology(block.body, nullptr, &root, nullptr), 0);
  // Exactly one context for the tree handed out; the release must bring the count back to where it
  // stood before the failed asks.
  EXPECT_EQ(Kora::BREP::LiveContextCount(), contexts + 1);
  QX_BREP_release_topology(root, nullptr);
  EXPECT_EQ(Kora::BREP::LiveContextCount(), contexts);
}

TEST_F(BrepTest, ValidationRecordsItsStatesAndFailsWith1838010) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. It runs on a block
    // that is already built.
    void (*plant)(brep_trees::Block&);
    int state;
  };
  // The expected codes fall into four groups: 231 for a child count the record cannot have, 232
  // for children counted without an array, 233 for a null entry in the array, and 203 for a child
  // of a kind that may not stand under its parent.
  const Case cases[] = {
      {"face under a solid",
       [](brep_trees::Block& b) {
         b.tree.root->num_children = 1;
         // Overwrites the root's only slot, so the shell drops out of the tree. Its record stays
         // owned by the block's Tree and is still freed.
         b.tree.root->children[0] = {b.faces[0], 0};
       },
       203},
      {"three vertices", [](brep_trees::Block& b) { b.edges[0]->num_children = 3; }, 231},
      {"no array", [](brep_trees::Block& b) { b.loops[0]->children = nullptr; }, 232},
      {"null child", [](brep_trees::Block& b) { b.loops[0]->children[2].child = nullptr; }, 233},
      {"negative count", [](brep_trees::Block& b) { b.loops[2]->num_children = -1; }, 231},
      {"loop without children", [](brep_trees::Block& b) { b.loops[1]->num_children = 0; }, 231},
      // A fin of a solid that leads to no edge cannot be numbered: refused here.
      {"fin without a child", [](brep_trees::Block& b) { b.loops[0]->children[0].child->num_children = 0; }, 231},
      {"loop under a shell",
       [](brep_trees::Block& b) {
         // Slot 3 held face 3; its loop now stands directly under the shell, one level too high.
         b.shell->children[3] = {b.loops[3], 0};
       },
       203},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new block for each case keeps a planted fault from reaching the next one.
    brep_trees::Block block;
    block.Build();
    if (std::string(c.name) == "three vertices") {
      // A third vertex entry needs an array of three.
      static QF_BREP_topology_child_s three[3];
      // Entry 2 repeats the end vertex, so all three entries are valid records and only the count
      // is at fault. The array is static because the block, which is destroyed at the end of the
      // pass, still points to it after this scope has closed.
      three[0] = block.edges[0]->children[0];
      three[1] = block.edges[0]->children[1];
      three[2] = block.edges[0]->children[1];
      block.edges[0]->children = three;
    }
    c.plant(block);
    // Declared after the block and so destroyed before it, while the records that its states point
    // to still exist.
    States states;
    EXPECT_EQ(QX_BREP_validate_topology(block.tree.root, &states.list), QX_BREP_ERR_VALIDATION);
    // At least one and not exactly one, since a planted fault may be recorded on more than one
    // record.
    EXPECT_GE(states.Count(c.state), 1) << "state " << c.state;
    if (std::string(c.name) == "face under a solid") {
      // The state names the parent whose child is wrong, here the solid, and not the misplaced
      // face.
      EXPECT_EQ(states.Find(203)->topology, block.tree.root);
    }
    if (std::string(c.name) == "three vertices") block.edges[0]->num_children = 0;
  }
  brep_trees::Block good;
  good.Build();
  EXPECT_EQ(QX_BREP_validate_topology(good.tree.root, nullptr), 0);
  // A face with no loops passes; a shell root does not.
  good.loops[0]->type = QF_BREP_LOOP_TOPO;
  // The loop stays in the array; setting the count to 0 is enough, because the count says how many
  // entries belong to the face.
  good.faces[5]->num_children = 0;
  EXPECT_EQ(QX_BREP_validate_topology(good.tree.root, nullptr), 0);
  // The same shell was accepted a moment ago inside the solid's tree; it is refused only as a
  // root.
  EXPECT_EQ(QX_BREP_validate_topology(good.shell, nullptr), QX_BREP_ERR_ROOT);
  // A fin that holds its curve alone is sound in a face's tree.
  Tree face_tree;
  face_tree.root = face_tree.Record(QF_BREP_FACE_TOPO, 1);
  QF_BREP_topology_s* loop = face_tree.Record(QF_BREP_LOOP_TOPO, 1);
  face_tree.root->children[0] = {loop, 0};
  loop->children[0] = {face_tree.Record(QF_BREP_FIN_TOPO), 0};
  // A childless fin gave 231 under a solid root above, so the kind of root decides whether it may
  // stand alone.
  EXPECT_EQ(QX_BREP_validate_topology(face_tree.root, nullptr), 0);
}

TEST_F(BrepTest, TheSameStateIsRecordedOnceAndCountedListsStartEmpty) {
  brep_trees::Block block;
  block.Build();
  block.loops[3]->num_children = 0;
  States states;
  EXPECT_EQ(QX_BREP_validate_topology(block.tree.root, &states.list), QX_BREP_ERR_VALIDATION);
  // The second run finds the same fault on the same loop with the same list; if it were added
  // again, the count below would be 2.
  EXPECT_EQ(QX_BREP_validate_topology(block.tree.root, &states.list), QX_BREP_ERR_VALIDATION);
  EXPECT_EQ(QX_BREP_ask_num_states(states.list), 1);
  EXPECT_EQ(QX_BREP_ask_num_states(nullptr), 0);
  EXPECT_EQ(states.list->kernel, 0u);
  // Puts the count back before the block's destructor releases the tree.
  block.loops[3]->num_children = 4;
}

TEST_F(BrepTest, OptionsAndMappingsSetTheWorkingOptions) {
  const int codes[] = {5, 10, 8, 12, 3, 11};
  const double values[] = {0, 0.0, 2.0, 3.0, 0, 9.0};
  const QF_BREP_options_s options{6, codes, values};
  // The last argument scales the tolerances given: option 8 makes 2.0 * 0.001 = 0.002 for fins,
  // and option 12 makes 3.0 * 0.001 = 0.003 for curves.
  QX_BREP_work_options o = Kora::BREP::WorkOptions(&options, nullptr, 0.001);
  EXPECT_EQ(o.trimmed_request, 1);
  EXPECT_TRUE(o.tolerance_defaulted);  // option 10 gave nothing usable
  EXPECT_EQ(o.surface_tolerance, 1e-5);
  EXPECT_DOUBLE_EQ(o.fin_tolerance, 0.002);
  EXPECT_DOUBLE_EQ(o.curve_tolerance, 0.003);
  EXPECT_EQ(o.curve_output, 2);
  const int from[] = {100, 102, 201, 300};
  const int to[] = {102, 105, 207, 102};
  // Pair i maps from[i] to to[i], and the pairs are taken in order. The first puts 3, which stands
  // for 102, at the front of entries 2 to 9. The second then puts 6, for 105, at the front of
  // entry 3, and the 3 that was there moves to second place.
  const QF_BREP_mapping_s mapping{4, from, to};
  o = Kora::BREP::WorkOptions(nullptr, &mapping, 0.0254);
  for (int k = 2; k <= 9; ++k) EXPECT_EQ(o.delivery[k][0], k == 3 ? 6 : 3) << k;
  EXPECT_EQ(o.delivery[3][1], 3);  // pushed along by the 102 -> 105 pair
  // Set by the 201 to 207 pair: 201 is entry 10 and 207 is value 16, just as 102 is entry 3 and
  // 105 is value 6.
  EXPECT_EQ(o.delivery[10][0], 16);
  // Entries that no pair reaches keep their own number, as 11 does here and 1 on the next line;
  // the 100 pair starts at entry 2.
  EXPECT_EQ(o.delivery[11][0], 11);
  EXPECT_EQ(o.delivery[1][0], 1);
}

TEST_F(BrepTest, TheErrorTableDecodesTheBrepCodes) {
  EXPECT_EQ(ERROR_decode(1838009), "Root topology is not a solid, sheet, trimmed surface, or face");
  EXPECT_EQ(ERROR_decode(1838017), "Unable to extract trimmed surface");
  EXPECT_EQ(ERROR_decode(1838019), "Unable to extract equivalent Bsurface");
  EXPECT_EQ(ERROR_decode(1838020), "Referenced topological entity is sleepy");
  // Every start-up registers the table again, whatever took the range in between.
  static const ERROR_message_s kOther[] = {{1838009, "other"}, {0, nullptr}};
  // Takes over the whole BREP range, so 1838009 would now decode as "other"; the registration that
  // follows has to win it back.
  ERROR_register_decoder_fn(QX_BREP_ERR_BASE, 500, ERROR_decode_in_table, kOther);
  QX_BREP_register_error_decoder();
  EXPECT_EQ(ERROR_decode(1838009), "Root topology is not a solid, sheet, trimmed surface, or face");
}

TEST_F(BrepTest, AnEdgeRecordTellsItsVertexAndCurveClasses) {
  const QueriesSolid cylinder = MakeSolid(part_, KernelCylinder(0.02, 0.05));
  QF_BREP_topology_s* root = nullptr;
  ASSERT_EQ(QX_BREP_ask_topology(cylinder.body, nullptr, &root, nullptr), 0);
  Counts c;
  CountTree(root, c);
  int closed = 0, open = 0;
  for (const QF_BREP_topology_s* e : c.edges) {
    int vertex_class = 0, curve_class = 0;
    ASSERT_EQ(QX_BREP_ask_edge_class(e, &vertex_class, &curve_class), 0);
    EXPECT_EQ(curve_class, 10);
    closed += vertex_class == 2 ? 1 : 0;
    open += vertex_class == 1 ? 1 : 0;
    // The class must agree with the children: class 2 is an edge closed on one vertex, class 1 an
    // edge between two.
    EXPECT_EQ(e->num_children, vertex_class == 2 ? 1 : 2);
  }
  // The two closed edges are the end circles of the cylinder; the open one runs between their
  // vertices.
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(open, 1);
  int v = 0, cc = 0;
  // A solid record is not an edge, which is a different error from an edge record that has no
  // geometry, as tried below.
  EXPECT_EQ(QX_BREP_ask_edge_class(root, &v, &cc), QX_BREP_ERR_TOPOLOGY);
  QX_BREP_release_topology(root, nullptr);
  Tree bare;
  bare.root = bare.Record(QF_BREP_EDGE_TOPO);
  EXPECT_EQ(QX_BREP_ask_edge_class(bare.root, &v, &cc), QX_BREP_ERR_NO_GEOMETRY);
}

}  // namespace
