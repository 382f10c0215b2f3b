// Splitting bodies: every piece keeps its own target's display words, shading, translucency and
// density, carries modelling data, and new pieces get partitions of their own; a failing boolean
// leaves no tool copy behind and takes no modelling data away; tag arrays of bodies and lists;
// node identifiers of a body.
#include <es_density.h>
#include <es_display_words.h>
#include <es_solid_create.h>
#include <es_solids.h>
#include <es_translucency.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_attrib.h>
#include <kernel/legacy/legacy_session.h>
#include <kora/cm_qk_bodies.h>
#include <kora/om_check_control.h>
#include <kora/qk_board.h>
#include <kora/rm_object_display.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <qx_body_split.h>
#include <qx_table.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/queries_fixture.h"

namespace {

class BodySplitTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    ES__solids_init();
    CM__reset_modelling();
    part_ = MakePart(PART_UNITS_MM);
  }
  static int TagList(std::vector<int> tags) {
    const int type = QW_CLASS_tag_list, at = 0;
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    const int n = static_cast<int>(tags.size());
    if (n > 0) KI_pttgli(&list, &at, &n, tags.data(), &ifail);
    return list;
  }
  static std::vector<int> Tags(int list) {
    int n = 0, ifail = 0;
    KI_colist(&list, &n, &ifail);
    std::vector<int> out(static_cast<size_t>(n));
    const int first = 1;
    if (n > 0) KI_gttgli(&list, &first, &n, out.data(), &ifail);
    return out;
  }
  static int PartitionOf(int entity) {
    int partition = 0;
    EXPECT_EQ(QW_ENTITY_ask_partition(entity, &partition), 0);
    return partition;
  }
  static int LiveBodies() {
    int n = 0;
    int* parts = nullptr;
    QW_SESSION_ask_partitions(&n, &parts);
    int bodies = 0;
    for (int i = 0; i < n; ++i) {
      int nb = 0;
      int* b = nullptr;
      QW_PARTITION_ask_bodies(parts[i], &nb, &b);
      bodies += nb;
      QW_MEMORY_free(b);
    }
    QW_MEMORY_free(parts);
    return bodies;
  }
  // A kernel body entered as the solid creators enter new bodies.
  QueriesSolid Entered(int kernel_body) {
    QueriesSolid s;
    s.kernel_body = kernel_body;
    kernel_bodies_.push_back(kernel_body);
    es7000(&kernel_body, &s.body);
    return s;
  }
  // A target with display words, shading, translucency and density of its own.
  QueriesSolid Target(double ox, int colour, int translucency, bool shaded, double density) {
    QueriesSolid s = Entered(KernelBlock(0.03, 0.01, 0.01, ox, 0, 0));
    es0034(&s.body, &colour);
    const int layer = colour + 1, font = 2, width = RM_OBJECT_WIDTH_THIN;
    OnLayer(s.body, layer);
    es0042(&s.body, &font);
    es0037(&s.body, &width);
    ES_write_translucency(s.body, translucency);
    ES_write_shaded(s.body, shaded);
    ES_set_solid_density(s.body, ES_DENSITY_KG_PER_CU_M, density, false);
    EXPECT_EQ(ui_add_cmod_data(s.kernel_body), 0);
    EXPECT_NEAR(Density(s.body), density, 1e-9) << "set";
    return s;
  }
  static QW_BOX_s Box(int body) {
    QW_BOX_s box{};
    EXPECT_EQ(QW_TOPOL_find_box(body, &box), 0);
    return box;
  }
  // The body with its faces and edges on the layer.
  static void OnLayer(unsigned int body, int layer) {
    int n = 0;
    unsigned int* entities = nullptr;
    ES_solid_ask_elements(body, true, &n, &entities);
    for (int i = 0; i < n; ++i) es0033(&entities[i], &layer);
    SM_free(entities);
  }
  static double Density(unsigned int entity) {
    const int unit = ES_DENSITY_KG_PER_CU_M;
    double density = 0, kernel = 0;
    int status = 0;
    es7013(&entity, &unit, &density, &kernel, &status);
    return density;
  }
  // Every check of the part passes: the host's solids stand for the kernel's bodies, faces and
  // edges one to one.
  void ExpectPartChecksPass() {
    OM_check_control_s control;
    EXPECT_EQ(OM_check_part_objects(part_, &control), OM_check_ok);
    for (const std::string& message : control.messages) ADD_FAILURE() << message;
  }
  tag_t part_ = NULL_TAG;
};

TEST_F(BodySplitTest, TheHostsSolidsFollowEverySplit) {
  // A 30 x 10 x 10 mm block cut by 2 mm slabs: one slab makes two pieces, two slabs three.
  struct Case {
    std::vector<double> slabs;  // x of each slab's middle
    int pieces;
  };
  for (const Case& c : {Case{{0.0}, 2}, Case{{-0.006, 0.006}, 3}}) {
    SCOPED_TRACE(c.pieces);
    const QueriesSolid target = Target(0, 11, 40, true, 2700);
    std::vector<QueriesSolid> tools;
    std::vector<int> tool_bodies;
    for (double x : c.slabs) {
      tools.push_back(Entered(KernelBlock(0.002, 0.05, 0.05, x, 0, -0.01)));
      tool_bodies.push_back(tools.back().kernel_body);
    }
    ExpectPartChecksPass();
    int n_faces = 0;
    unsigned int* faces = nullptr;
    ES_solid_ask_faces(target.body, false, &n_faces, &faces);
    const std::vector<unsigned int> faces_before(faces, faces + n_faces);
    SM_free(faces);

    const int tool_list = TagList(tool_bodies);
    int results = 0, n = 0, status = 9;
    QX_maim(&target.kernel_body, &tool_list, &results, &n, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(n, c.pieces);
    const std::vector<int> pieces = Tags(results);
    for (int piece : pieces) kernel_bodies_.push_back(piece);
    ExpectPartChecksPass();
    // Each piece's solid holds an element for each of its kernel faces and edges, and no other.
    for (int piece : pieces) {
      unsigned int body = NULL_TAG;
      qxlook(&piece, &body);
      ASSERT_NE(body, NULL_TAG);
      int n_kernel_faces = 0, n_kernel_edges = 0;
      int* kernel = nullptr;
      ASSERT_EQ(QW_BODY_ask_faces(piece, &n_kernel_faces, &kernel), 0);
      QW_MEMORY_free(kernel);
      ASSERT_EQ(QW_BODY_ask_edges(piece, &n_kernel_edges, &kernel), 0);
      QW_MEMORY_free(kernel);
      EXPECT_EQ(ES_solid_ask_num_faces(body, true), n_kernel_faces);
      EXPECT_EQ(ES_solid_ask_num_edges(body, true), n_kernel_edges);
    }
    // The target's faces the cuts left are the entities they were.
    int kept = 0;
    for (unsigned int face : faces_before) {
      if (TAG_ask_pointer_of_tag(face) == nullptr) continue;
      ++kept;
      EXPECT_EQ(ES_solid_ask_parent_body(face), target.body);
    }
    EXPECT_GE(kept, 2);  // at least the block's two ends
    // The tools went with their solids.
    for (const QueriesSolid& tool : tools) {
      EXPECT_EQ(TAG_ask_pointer_of_tag(tool.body), nullptr);
      for (tag_t element : tool.faces) EXPECT_EQ(TAG_ask_pointer_of_tag(element), nullptr);
      unsigned int found = 1;
      qxlook(&tool.kernel_body, &found);
      EXPECT_EQ(found, NULL_TAG);
    }
    int ifail = 0;
    KI_delent(&results, &ifail);
    KI_delent(&tool_list, &ifail);
  }
}

TEST_F(BodySplitTest, AnUndoTakesTheSplitBack) {
  const QueriesSolid target = Target(0, 11, 40, true, 2700);
  const QueriesSolid tool = Entered(KernelBlock(0.002, 0.05, 0.05, 0, 0, -0.01));
  ASSERT_EQ(ui_add_cmod_data(tool.kernel_body), 0);
  int n_elements = 0;
  unsigned int* elements = nullptr;
  ES_solid_ask_elements(target.body, false, &n_elements, &elements);
  const std::vector<unsigned int> elements_before(elements, elements + n_elements);
  SM_free(elements);
  const QW_BOX_s box_before = Box(target.kernel_body);
  const int bodies_before = LiveBodies();

  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "split");
  int results = 0, n = 0, status = 9;
  QX_maim(&target.kernel_body, &tool.kernel_body, &results, &n, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(n, 2);
  const std::vector<int> pieces = Tags(results);
  int ifail = 0;
  KI_delent(&results, &ifail);

  ASSERT_EQ(UNDO_QK_undo_to_mark(mark, "split"), 0);
  // The kernel has the block and the slab again, and the new piece is gone.
  EXPECT_EQ(LiveBodies(), bodies_before);
  QW_LOGICAL_t alive = QW_LOGICAL_false;
  QW_ENTITY_is(tool.kernel_body, &alive);
  EXPECT_EQ(alive, QW_LOGICAL_true);
  QW_ENTITY_is(pieces[1], &alive);
  EXPECT_EQ(alive, QW_LOGICAL_false);
  const QW_BOX_s box = Box(target.kernel_body);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box.coord[i], box_before.coord[i], 1e-9) << i;
  // The host has the solids it had, each with its modelling data.
  ES_solid_ask_elements(target.body, false, &n_elements, &elements);
  EXPECT_EQ(std::vector<unsigned int>(elements, elements + n_elements), elements_before);
  SM_free(elements);
  unsigned int found = NULL_TAG;
  qxlook(&tool.kernel_body, &found);
  EXPECT_EQ(found, tool.body);
  EXPECT_TRUE(cm_qk_solid(target.kernel_body));
  EXPECT_TRUE(cm_qk_solid(tool.kernel_body));
  ExpectPartChecksPass();
}

TEST_F(BodySplitTest, EveryPieceTakesItsOwnTargetsDisplayAndDensity) {
  const QueriesSolid a = Target(0, 11, 40, true, 2700);
  const QueriesSolid b = Target(0.1, 22, 60, false, 7800);
  // A further body whose modelling data goes with a's.
  const QueriesSolid other = Entered(KernelBlock(0.005, 0.005, 0.005, 0, 0.5, 0));
  ASSERT_EQ(ui_add_cmod_data(other.kernel_body), 0);
  CM_link_cmod_data(a.kernel_body, other.kernel_body);
  // A slab through the middle of each target: two pieces each.
  const QueriesSolid tool = Entered(KernelBlock(0.002, 0.05, 0.05, 0, 0, -0.01));
  const QueriesSolid tool_2 = Entered(KernelBlock(0.002, 0.05, 0.05, 0.1, 0, -0.01));
  const int a_partition = PartitionOf(a.kernel_body);
  const int targets = TagList({a.kernel_body, b.kernel_body}), tools = TagList({tool.kernel_body, tool_2.kernel_body});
  int results = 0, n = 0, status = 9;
  QX_maim(&targets, &tools, &results, &n, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(n, 4);
  const std::vector<int> pieces = Tags(results);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0], a.kernel_body);
  EXPECT_EQ(pieces[2], b.kernel_body);
  struct Expected {
    int colour, translucency;
    bool shaded;
    double density;
  };
  const Expected from[2] = {{11, 40, true, 2700}, {22, 60, false, 7800}};
  for (int i = 0; i < 4; ++i) {
    const Expected& e = from[i / 2];
    unsigned int entity = 0;
    qxlook(&pieces[i], &entity);
    ASSERT_NE(entity, 0u) << i;
    int colour = 0, layer = 0, translucency = 0;
    bool shaded = !e.shaded;
    es0004(&entity, &colour);
    es0003(&entity, &layer);
    ES_read_translucency(entity, &translucency);
    ES_read_shaded(entity, &shaded);
    EXPECT_EQ(colour, e.colour) << i;
    EXPECT_EQ(layer, e.colour + 1) << i;
    EXPECT_EQ(translucency, e.translucency) << i;
    EXPECT_EQ(shaded, e.shaded) << i;
    EXPECT_NEAR(Density(entity), e.density, 1e-9) << i;
    EXPECT_TRUE(cm_qk_solid(pieces[i])) << i;
  }
  // The given targets stay where they were; the new pieces each go into a new partition.
  EXPECT_EQ(PartitionOf(pieces[0]), a_partition);
  EXPECT_NE(PartitionOf(pieces[1]), a_partition);
  EXPECT_NE(PartitionOf(pieces[3]), PartitionOf(pieces[1]));
  // The further body has its modelling data again; the tools are gone, their copies registered.
  EXPECT_TRUE(cm_qk_solid(other.kernel_body));
  QW_LOGICAL_t alive = QW_LOGICAL_true;
  QW_ENTITY_is(tool.kernel_body, &alive);
  EXPECT_EQ(alive, QW_LOGICAL_false);
  EXPECT_EQ(CM__ask_tool_bodies().size(), 4u);
  EXPECT_EQ(CM__ask_n_silent_updates(), 1);
  ExpectPartChecksPass();
  for (int piece : pieces) kernel_bodies_.push_back(piece);
  int ifail = 0;
  KI_delent(&results, &ifail);
}

TEST_F(BodySplitTest, AFailingBooleanLeavesNoToolCopyAndGivesTheModellingDataBack) {
  const QueriesSolid target = Target(0, 5, 0, false, 1000);
  // The tool swallows the target: the subtraction would leave nothing.
  const QueriesSolid tool = Entered(KernelBlock(0.1, 0.1, 0.1, 0, 0, -0.05));
  ASSERT_EQ(ui_add_cmod_data(tool.kernel_body), 0);
  // A further body whose modelling data goes with the target's.
  const QueriesSolid other = Entered(KernelBlock(0.005, 0.005, 0.005, 0, 0.5, 0));
  ASSERT_EQ(ui_add_cmod_data(other.kernel_body), 0);
  CM_link_cmod_data(target.kernel_body, other.kernel_body);
  const int bodies = LiveBodies();
  int results = 0, n = 0, status = 0;
  QX_maim(&target.kernel_body, &tool.kernel_body, &results, &n, &status);
  EXPECT_EQ(status, QW_ERROR_boolean_empty);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(results, 0);
  EXPECT_EQ(LiveBodies(), bodies);
  EXPECT_EQ(CM__ask_n_silent_updates(), 0);
  // Nothing was split: every body keeps the modelling data it had.
  EXPECT_TRUE(cm_qk_solid(target.kernel_body));
  EXPECT_TRUE(cm_qk_solid(tool.kernel_body));
  EXPECT_TRUE(cm_qk_solid(other.kernel_body));
}

TEST_F(BodySplitTest, ALaterTargetsFailingBooleanLeavesEarlierTargetsAsTheyWere) {
  // The slab splits the first target; the big block swallows the second, so its boolean fails
  // after the first target's has been made.
  const QueriesSolid a = Target(0, 11, 40, true, 2700);
  const QueriesSolid b = Target(0.1, 22, 60, false, 7800);
  const QueriesSolid slab = Entered(KernelBlock(0.002, 0.05, 0.05, 0, 0, -0.01));
  const QueriesSolid swallow = Entered(KernelBlock(0.1, 0.1, 0.1, 0.1, 0, -0.05));
  for (const QueriesSolid* tool : {&slab, &swallow}) ASSERT_EQ(ui_add_cmod_data(tool->kernel_body), 0);
  ExpectPartChecksPass();
  const QW_BOX_s box_before = Box(a.kernel_body);
  const int bodies_before = LiveBodies();
  const int targets = TagList({a.kernel_body, b.kernel_body}), tools = TagList({slab.kernel_body, swallow.kernel_body});
  int results = 0, n = 0, status = 0;
  QX_maim(&targets, &tools, &results, &n, &status);
  EXPECT_EQ(status, QW_ERROR_boolean_empty);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(results, 0);
  // The kernel has what it had: the first target whole, the tools, no piece and no tool copy.
  EXPECT_EQ(LiveBodies(), bodies_before);
  const QW_BOX_s box = Box(a.kernel_body);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box.coord[i], box_before.coord[i], 1e-9) << i;
  for (const QueriesSolid* s : {&a, &b, &slab, &swallow}) {
    EXPECT_TRUE(cm_qk_solid(s->kernel_body)) << s->kernel_body;
    unsigned int found = NULL_TAG;
    qxlook(&s->kernel_body, &found);
    EXPECT_EQ(found, s->body);
  }
  ExpectPartChecksPass();
  // Nothing the rolled-back boolean did is left for a later update to act on.
  update_qk_board(0);
  process_qk_board();
  ExpectPartChecksPass();
  int n_kernel_faces = 0;
  int* kernel_faces = nullptr;
  ASSERT_EQ(QW_BODY_ask_faces(a.kernel_body, &n_kernel_faces, &kernel_faces), 0);
  QW_MEMORY_free(kernel_faces);
  EXPECT_EQ(ES_solid_ask_num_faces(a.body, true), n_kernel_faces);
  int ifail = 0;
  KI_delent(&targets, &ifail);
  KI_delent(&tools, &ifail);
}

TEST_F(BodySplitTest, FacesAndEdgesTheKernelChangesInPlaceAreLoggedForUpdate) {
  const QueriesSolid target = Target(0, 11, 40, true, 2700);
  int n = 0, *kernel = nullptr;
  ASSERT_EQ(QW_BODY_ask_edges(target.kernel_body, &n, &kernel), 0);
  int edges[2] = {kernel[0], kernel[1]};
  QW_MEMORY_free(kernel);
  ASSERT_EQ(QW_BODY_ask_faces(target.kernel_body, &n, &kernel), 0);
  int kernel_face = kernel[0];
  QW_MEMORY_free(kernel);
  unsigned int changed_edge = 0, kept_edge = 0, face = 0;
  qxlook(&edges[0], &changed_edge);
  qxlook(&edges[1], &kept_edge);
  qxlook(&kernel_face, &face);
  ASSERT_NE(changed_edge * kept_edge * face, 0u);
  qxibul();
  UPDATE_clear_logs();
  // A rebuild of the body from its elements takes a new tolerance for the edge; the face gets an
  // attribute and a value written into it.
  const double tolerance = 1e-5;
  int ifail = 0;
  KI_setlen(&edges[0], &tolerance, &ifail);
  ASSERT_EQ(ifail, 0);
  int colour = 0, attrib = 0;
  ASSERT_EQ(QW_ATTDEF_find("KDL/ZOVA_COLOUR", &colour), 0);
  ASSERT_EQ(QW_ATTRIB_create_empty(kernel_face, colour, &attrib), 0);
  const double red[3] = {1, 0, 0};
  ASSERT_EQ(QW_ATTRIB_set_doubles(attrib, 0, 3, red), 0);
  update_qk_board(0);
  process_qk_board();
  const std::vector<tag_t> logged = UPDATE_ask_entities_to_update();
  for (tag_t element : {changed_edge, face}) {
    EXPECT_NE(std::find(logged.begin(), logged.end(), element), logged.end()) << element;
  }
  EXPECT_EQ(std::find(logged.begin(), logged.end(), kept_edge), logged.end()) << "unchanged";
  ExpectPartChecksPass();
}

TEST_F(BodySplitTest, ABadTargetOrToolComesBackAsTheStatus) {
  const int empty = TagList({});
  const QueriesSolid tool = Entered(KernelBlock(0.01, 0.01, 0.01));
  int results = 7, n = 7, status = 0;
  QX_maim(&empty, &tool.kernel_body, &results, &n, &status);
  EXPECT_EQ(status, QW_ERROR_empty_list);
  EXPECT_EQ(results, 0);
  int ifail = 0;
  KI_delent(&empty, &ifail);
}

TEST_F(BodySplitTest, TagArraysOfBodiesAndLists) {
  const int body = KernelBlock(0.01, 0.01, 0.01);
  kernel_bodies_.push_back(body);
  const int list = TagList({body, body + 1});
  const int empty = TagList({});
  const QW_VECTOR_s at{{0, 0, 0}};
  int point = 0;
  ASSERT_EQ(QW_POINT_create(&at, &point), 0);
  struct Case {
    int tag;
    int status;
    std::vector<int> tags;
  };
  for (const Case& c : {Case{body, 0, {body}}, Case{list, 0, {body, body + 1}}, Case{empty, QW_ERROR_empty_list, {}},
                        Case{point, QW_ERROR_wrong_class, {}}}) {
    int* tags = nullptr;
    int count = 9, status = 9;
    get_tag_array(&c.tag, &tags, &count, &status);
    EXPECT_EQ(status, c.status) << c.tag;
    EXPECT_EQ(std::vector<int>(tags, tags + count), c.tags) << c.tag;
    if (tags) SM_free(tags);
  }
  int ifail = 0;
  for (int l : {list, empty, point}) KI_delent(&l, &ifail);
}

TEST_F(BodySplitTest, NodeIdentifiersOfFacesAndEdgesMustDiffer) {
  const int body = KernelBlock(0.01, 0.01, 0.01);
  kernel_bodies_.push_back(body);
  EXPECT_EQ(qx_node_check(&body), 1);
  int n = 0, *faces = nullptr, *edges = nullptr;
  ASSERT_EQ(QW_BODY_ask_faces(body, &n, &faces), 0);
  ASSERT_EQ(QW_BODY_ask_edges(body, &n, &edges), 0);
  int identifier = 0;
  ASSERT_EQ(QW_ENTITY_ask_identifier(faces[0], &identifier), 0);
  ASSERT_EQ(QW_ENTITY__set_identifier(edges[2], identifier), 0);
  EXPECT_EQ(qx_node_check(&body), 0);
  QW_MEMORY_free(faces);
  QW_MEMORY_free(edges);
}

}  // namespace
