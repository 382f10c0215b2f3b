// The modelling library's records of kernel bodies (modelling data with ties, tool copies, the
// targets they change and partition moves taken back by undo), its board of kernel changes handed
// to the solid library, surface normals, facet middle points and polylines that stand for kernel
// curves.
#include <gemkor/gemkor.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_ki.h>
#include <gtest/gtest.h>
#include <kora/cm_qk_bodies.h>
#include <kora/error.h>
#include <kora/qk_board.h>
#include <kora/srf_props.h>
#include <kora/undo.h>
#include <platform/gemkor/memory_frustrum.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Clears the modelling library's records before each test and supplies small helpers for making
// blocks and kernel lists. The tests pass bodies around as plain kernel tags.
class ModellingRecordsTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    CM__reset_modelling();
  }
  // The frame is the centre of the block's base, so with ox 0 the block spans -0.01 to 0.01 in x
  // and y and 0 to 0.01 in z. The notch positions and the top face in the tests below rest on
  // these numbers. EXPECT is used because ASSERT cannot return from a function with a result.
  static int Block(double ox = 0) {
    QW_AXIS2_sf_s frame{{{ox, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(0.02, 0.02, 0.01, &frame, &body), 0);
    return body;
  }
  // An empty vector gives a list without entries, which still is a valid kernel entity. The tags
  // are taken by value because the kernel call wants a pointer to data it could change.
  static int TagList(std::vector<int> tags) {
    const int type = QW_CLASS_tag_list, at = 0;
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    const int n = static_cast<int>(tags.size());
    KI_pttgli(&list, &at, &n, tags.data(), &ifail);
    return list;
  }
  static bool Alive(int entity) {
    QW_LOGICAL_t alive = QW_LOGICAL_false;
    QW_ENTITY_is(entity, &alive);
    return alive == QW_LOGICAL_true;
  }
};

// The ties form a chain, a to b and b to c, so deleting only a has to follow it over two steps and
// answer both b and c as further bodies.
TEST_F(ModellingRecordsTest, DeletingModellingDataTakesTiedBodiesAlong) {
  const int a = Block(), b = Block(0.1), c = Block(0.2), d = Block(0.3);
  for (int body : {a, b, c}) ASSERT_EQ(ui_add_cmod_data(body), 0);
  // A list is a kernel entity but no body, so it tests the check of the class rather than that of
  // a dead tag.
  EXPECT_EQ(ui_add_cmod_data(TagList({})), CM_ERR_NOT_BODY);
  CM_link_cmod_data(a, b);
  CM_link_cmod_data(b, c);
  const int list = TagList({a});
  int further = 0;
  ASSERT_EQ(delete_qk_brep(list, &further), 0);
  ASSERT_NE(further, 0);
  int n = 0, ifail = 0;
  KI_colist(&further, &n, &ifail);
  EXPECT_EQ(n, 2);  // b, and c through b
  for (int body : {a, b, c}) EXPECT_FALSE(cm_qk_solid(body)) << body;
  // A body without data: nothing is deleted.
  ASSERT_EQ(ui_add_cmod_data(c), 0);
  const int mixed = TagList({c, d});
  EXPECT_EQ(delete_qk_brep(mixed, &further), CM_ERR_NO_CMOD_DATA);
  // c comes first in the list and has data of its own, so keeping them shows that d's lack of data
  // refuses the whole list, not just d's entry.
  EXPECT_TRUE(cm_qk_solid(c));
  CM_add_body_attr(a);
  CM_add_body_attr(a);
  EXPECT_EQ(delete_body_attrs(a), 2);
  EXPECT_EQ(CM_ask_n_body_attrs(a), 0);
}

// What is set up before the mark (data, one attribute, the faces, the home partition) has to come
// back after the undo, and what is made after it (the tie, the partition move) has to go.
TEST_F(ModellingRecordsTest, UndoTakesBackToolCopiesTheirTargetsRecordsAndPartitionMoves) {
  const int body = Block(), tied = Block(0.1);
  for (int b : {body, tied}) ASSERT_EQ(ui_add_cmod_data(b), 0);
  CM_add_body_attr(body);
  int copy = 0, ifail = 0;
  KI_copyen(&body, &copy, &ifail);
  int home = 0, other = 0;
  ASSERT_EQ(QW_ENTITY_ask_partition(body, &home), 0);
  ASSERT_EQ(QW_PARTITION_create(&other), 0);
  // Undo is expected to bring back the same face tags in the same order, since the whole vector is
  // compared again afterwards.
  const std::vector<int> faces = faces_of(body);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "modelling records");
  CM_link_cmod_data(body, tied);
  const int list = TagList({body});
  int further = 0;
  ASSERT_EQ(delete_qk_brep(list, &further), 0);
  delete_body_attrs(body);
  UNDO_CM_tool_body(copy, body);
  // The target takes a notch out of itself with the copy moved onto its corner.
  const QW_VECTOR_s by{{0.01, 0.01, 0.005}};
  // The copy moves from -0.01..0.01 to 0..0.02 in x and y and from 0..0.01 to 0.005..0.015 in z.
  // It then overlaps only the target's upper corner, 0.01 by 0.01 by 0.005, and the subtraction
  // leaves a notch.
  int transf = 0;
  ASSERT_EQ(QW_TRANSF_create_translation(&by, &transf), 0);
  ASSERT_EQ(QW_BODY_transform(copy, transf), 0);
  QW_BODY_boolean_o_s subtract;
  subtract.function = QW_boolean_subtract_c;
  int n = 0, *bodies = nullptr;
  ASSERT_EQ(QW_BODY_boolean(body, 1, &copy, &subtract, &n, &bodies), 0);
  QW_MEMORY_free(bodies);
  ASSERT_NE(faces_of(body).size(), faces.size());
  ASSERT_EQ(UNDO_CM_move_body_partition(body, other), 0);
  int now = 0;
  QW_ENTITY_ask_partition(body, &now);
  EXPECT_EQ(now, other);

  UNDO_QK_undo_to_mark(mark);
  QW_ENTITY_ask_partition(body, &now);
  EXPECT_EQ(now, home);
  EXPECT_EQ(faces_of(body), faces);
  // The copy was made before the mark and used up as the tool of the subtraction; the undo is
  // expected to leave it dead all the same, while one tool body record remains.
  EXPECT_FALSE(Alive(copy));
  EXPECT_EQ(CM__ask_tool_bodies().size(), 1u);
  EXPECT_TRUE(cm_qk_solid(body));
  EXPECT_TRUE(cm_qk_solid(tied));
  EXPECT_EQ(CM_ask_n_body_attrs(body), 1);
  // The tie made after the mark went too: deleting one body's data leaves the other's.
  const int again = TagList({body});
  ASSERT_EQ(delete_qk_brep(again, &further), 0);
  // A zero tag in further means that no tied body lost its data, so no list was made.
  EXPECT_EQ(further, 0);
  EXPECT_TRUE(cm_qk_solid(tied));
  UNDO_QK_delete_all_marks();
}

// Records what the board hands the solid library.
std::vector<CM_board_changes_s> g_handed;
// Keeps a copy for each call, so the test can count how often the board was handed over and still
// read the changes later.
void Capture(const CM_board_changes_s& changes) { g_handed.push_back(changes); }

// The order of entries is no part of the expectation, so the tags of one class are sorted before
// they are compared.
std::vector<int> TagsOf(const std::vector<CM_board_entry_s>& entries, int cls) {
  std::vector<int> tags;
  for (const CM_board_entry_s& e : entries) {
    if (e.cls == cls) tags.push_back(e.tag);
  }
  std::sort(tags.begin(), tags.end());
  return tags;
}

std::vector<int> Sorted(std::vector<int> tags) {
  std::sort(tags.begin(), tags.end());
  return tags;
}

// The first round hands over two new blocks. The second subtracts one from the other, so entities
// are made, moved, changed and deleted together, and the third finds an empty board.
TEST_F(ModellingRecordsTest, TheBoardHandsTheSolidLibraryWhatBecameOfEachEntity) {
  // The board records bodies, faces and edges, as the host's runs set it; the fuller recording
  // gives the same changes as the standard one.
  for (const int mode : {3, 4}) {
    SCOPED_TRACE(mode);
    const int classes[] = {QW_CLASS_body, QW_CLASS_face, QW_CLASS_edge};
    int lists[3] = {0, 0, 0};
    // Each entry belongs to the class at the same place in classes: bodies get two event codes,
    // faces and edges five each.
    const std::vector<int> events[3] = {
        {14401, 14402}, {14401, 14402, 14403, 14406, 14409}, {14401, 14402, 14403, 14406, 14409}};
    for (int i = 0; i < 3; ++i) {
      const int type = QW_CLASS_int_list, at = 0, n = static_cast<int>(events[i].size());
      int ifail = 0;
      KI_crlist(&type, &lists[i], &ifail);
      KI_ptinli(&lists[i], &at, &n, events[i].data(), &ifail);
    }
    const int n_classes = 3, n_info = 1, info[] = {14502};
    int ifail = 0;
    sebbco(&mode, &n_classes, classes, lists, &n_info, info, &ifail);
    ASSERT_EQ(ifail, 0);
    g_handed.clear();
    // The former function is kept so that it can be put back at the end of the round.
    const CM_solid_board_fn_t former = CM_register_solid_board_fn(Capture);

    const int target = Block(), tool = Block(0.3);
    const std::vector<int> target_faces = faces_of(target), tool_faces = faces_of(tool);
    update_qk_board(0);
    qxobul_qk_board();
    ASSERT_EQ(g_handed.size(), 1u);
    EXPECT_EQ(TagsOf(g_handed[0].made, QW_CLASS_body), Sorted({target, tool}));
    EXPECT_EQ(TagsOf(g_handed[0].made, QW_CLASS_face), Sorted([&] {
                std::vector<int> all = target_faces;
                all.insert(all.end(), tool_faces.begin(), tool_faces.end());
                return all;
              }()));

    // A notch out of the target's corner; a body made and deleted on the way.
    const QW_VECTOR_s by{{-0.29, 0.01, 0.005}};
    int transf = 0;
    ASSERT_EQ(QW_TRANSF_create_translation(&by, &transf), 0);
    ASSERT_EQ(QW_BODY_transform(tool, transf), 0);
    update_qk_board(0);  // the events so far wait on the board: they meet later ones there
    QW_BODY_boolean_o_s subtract;
    subtract.function = QW_boolean_subtract_c;
    int n = 0, *bodies = nullptr;
    ASSERT_EQ(QW_BODY_boolean(target, 1, &tool, &subtract, &n, &bodies), 0);
    QW_MEMORY_free(bodies);
    // Created and deleted between two updates, this body must cancel itself out and appear in none
    // of the four lists.
    int passing = Block(0.6);
    ASSERT_EQ(QW_ENTITY_delete(1, &passing), 0);
    update_qk_board(0);
    process_qk_board();
    ASSERT_EQ(g_handed.size(), 2u);
    const CM_board_changes_s& changes = g_handed[1];
    const std::vector<int> faces = faces_of(target);
    // A tool face that is now among the target's faces has kept its tag and passed over to it; the
    // others went with the tool.
    std::vector<int> moved, gone;
    for (int face : tool_faces)
      (std::find(faces.begin(), faces.end(), face) != faces.end() ? moved : gone).push_back(face);
    // Three of the tool's six faces lie inside the target and become the walls of the notch; the
    // three outside are dropped.
    EXPECT_EQ(moved.size(), 3u);
    EXPECT_EQ(TagsOf(changes.moved, QW_CLASS_face), Sorted(moved));
    EXPECT_EQ(TagsOf(changes.deleted, QW_CLASS_face), Sorted(gone));
    EXPECT_EQ(TagsOf(changes.deleted, QW_CLASS_body), std::vector<int>{tool});
    EXPECT_EQ(TagsOf(changes.changed, QW_CLASS_face).size(), 3u);  // the faces the notch cut
    for (const std::vector<CM_board_entry_s>* list :
         {&changes.made, &changes.moved, &changes.changed, &changes.deleted}) {
      for (const CM_board_entry_s& e : *list) EXPECT_NE(e.tag, passing);
    }
    EXPECT_TRUE(TagsOf(changes.made, QW_CLASS_body).empty());
    EXPECT_FALSE(TagsOf(changes.made, QW_CLASS_edge).empty()) << "the notch's new edges";

    // Processed, the board is empty.
    process_qk_board();
    // The function is called even when there is nothing to tell, with four empty lists, so the
    // count still rises to three.
    ASSERT_EQ(g_handed.size(), 3u);
    EXPECT_TRUE(g_handed[2].made.empty() && g_handed[2].moved.empty() && g_handed[2].changed.empty() &&
                g_handed[2].deleted.empty());
    CM_register_solid_board_fn(former);
    // The lists are made anew for each mode, so each round deletes its own.
    for (int list : lists) KI_delent(&list, &ifail);
  }
}

TEST_F(ModellingRecordsTest, SurfaceNormalsMiddlePointsAndPolylines) {
  const int body = Block();
  const std::vector<int> faces = faces_of(body);
  int top = 0;
  for (int f : faces) {
    double box[6];
    int ifail = 0;
    KI_enbxen(&f, box, &ifail);
    // box[2] is the lowest z of the face. The bottom and the four sides start at 0, so only the
    // top, lying wholly at 0.01, passes 0.009.
    if (box[2] > 0.009) top = f;
  }
  ASSERT_NE(top, 0);
  double point[3], normal[3];
  ASSERT_TRUE(Kora::ModlUtils::GetFaceMiddlePointAndNormal(top, 1e-8, point, normal));
  EXPECT_NEAR(point[2], 0.01, 1e-12);
  EXPECT_NEAR(point[0], 0.0, 1e-12);
  EXPECT_NEAR(normal[2], 1.0, 1e-12);
  int surf = 0;
  ASSERT_EQ(QW_FACE_ask_surf(top, &surf), 0);
  double n[3];
  SRF_PROPS_ask_normal(surf, 0, 0, n);
  // The direction of the surface's own normal may differ from the outward normal of the face, so
  // only its size along z is checked.
  EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-12);
  EXPECT_FALSE(Kora::ModlUtils::IsSurfaceMeshType(surf));

  QW_CIRCLE_sf_s circle_sf{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}, 0.01};
  int circle = 0;
  ASSERT_EQ(QW_CIRCLE_create(&circle_sf, &circle), 0);
  const double interval[2] = {0, 3.14159265358979};
  int pline = 0;
  double pline_interval[2];
  ASSERT_EQ(Kora::ModlUtils::CreateQPPlineEquivalentToQWCurve(circle, interval, 1e-5, &pline, pline_interval), 0);
  // The polyline's parameter grows by one for each chord, so its upper end is the number of
  // chords. With corners on the circle, a chord of angle a has its middle 0.01 * (1 - cos(a / 2))
  // inside; 1e-5 allows about 0.089 radians, some 36 chords for the half turn. 16 is a loose lower
  // bound.
  EXPECT_GE(pline_interval[1], 16.0);
  // Every chord's midpoint lies within the tolerance of the circle.
  for (double t = 0.5; t < pline_interval[1]; t += 1.0) {
    QW_VECTOR_s p{};
    ASSERT_EQ(QW_CURVE_eval(pline, t, 0, &p), 0);
    EXPECT_LE(0.01 - std::hypot(p.coord[0], p.coord[1]), 1e-5);
  }
}

}  // namespace
