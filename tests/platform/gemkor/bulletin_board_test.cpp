// The bulletin board of the older interface: its settings (sebbco) and the events it records
// under them (oubbev): what each recording mode keeps, what the information tokens name, and the
// changes of attributes, rebuilds and groups.
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_group.h>

#include <algorithm>
#include <tuple>

#include "memory_frustrum.h"

namespace {

int IntList(std::initializer_list<int> values) {
  const int type = QW_CLASS_int_list;
  int list = 0;
  int ifail = 0;
  KI_crlist(&type, &list, &ifail);
  EXPECT_EQ(ifail, 0);
  const int position = 0;
  const int count = 1;
  for (int value : values) KI_ptinli(&list, &position, &count, &value, &ifail);
  return list;
}

TEST_F(KernelTest, BulletinBoardKeepsTheLastSettingsAndRefusesBadOnes) {
  const int classes[] = {5006, 6005};
  const int lists[] = {IntList({14401, 14402}), IntList({14403, 14402})};
  const int info[] = {14502};
  const int mode = 4;
  const int n_classes = 2;
  const int n_info = 1;
  int ifail = -1;
  const int before = KI__ask_bulletin_board().settings;
  sebbco(&mode, &n_classes, classes, lists, &n_info, info, &ifail);
  ASSERT_EQ(ifail, 0);
  const KI_bulletin_board_s& board = KI__ask_bulletin_board();
  EXPECT_EQ(board.settings, before + 1);
  EXPECT_EQ(board.mode, 4);
  EXPECT_EQ(board.classes, (std::vector<int>{5006, 6005}));
  EXPECT_EQ(board.events[1], (std::vector<int>{14403, 14402}));
  EXPECT_EQ(board.info, (std::vector<int>{14502}));

  const int bad_mode = 7;
  sebbco(&bad_mode, &n_classes, classes, lists, &n_info, info, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
  const int dead_lists[] = {lists[0], 999999};
  sebbco(&mode, &n_classes, classes, dead_lists, &n_info, info, &ifail);
  EXPECT_NE(ifail, 0);
  const int unknown_info[] = {14503};
  sebbco(&mode, &n_classes, classes, lists, &n_info, unknown_info, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
  EXPECT_EQ(KI__ask_bulletin_board().settings, before + 1);
}

// Sets the board to record every event of bodies, faces and groups (not edges), each event naming
// its entity and its body unless told otherwise.
void RecordBodiesAndFaces(int mode = 3, std::vector<int> info = {14501, 14502}) {
  const int classes[] = {5006, 5004, 6005};
  const int lists[] = {IntList({14401, 14402}), IntList({14401, 14402, 14403, 14406, 14409}), IntList({14403, 14402})};
  const int n_classes = 3, n_info = static_cast<int>(info.size());
  int ifail = -1;
  sebbco(&mode, &n_classes, classes, lists, &n_info, info.data(), &ifail);
  ASSERT_EQ(ifail, 0);
  for (int list : lists) KI_delent(&list, &ifail);
}

using Event = std::tuple<int, int, int, int>;  // event, class, entity, body

std::vector<int> Values(int list) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  std::vector<int> values(static_cast<size_t>(n));
  const int first = 1;
  if (n > 0) KI_gtinli(&list, &first, &n, values.data(), &ifail);
  KI_delent(&list, &ifail);
  return values;
}

std::vector<Event> Output() {
  int n = -1, lists[4] = {0, 0, 0, 0}, ifail = -1;
  oubbev(&n, &lists[0], &lists[1], &lists[2], &lists[3], &ifail);
  EXPECT_EQ(ifail, 0);
  std::vector<int> columns[4];
  for (int i = 0; i < 4; ++i) columns[i] = Values(lists[i]);
  std::vector<Event> events;
  for (int i = 0; i < n; ++i) events.emplace_back(columns[0][i], columns[1][i], columns[2][i], columns[3][i]);
  return events;
}

bool Has(const std::vector<Event>& events, const Event& event) {
  return std::find(events.begin(), events.end(), event) != events.end();
}

TEST_F(KernelTest, BulletinBoardRecordsWhatABooleanDidToBodiesAndFaces) {
  RecordBodiesAndFaces();
  const int target = block(0.1, 0.1, 0.1);
  const int tool = block(0.02, 0.02, 0.02, 0.05, 0.05, 0.09);  // takes a notch out of a top corner
  const std::vector<int> target_faces = faces_of(target), tool_faces = faces_of(tool);
  std::vector<Event> events = Output();
  EXPECT_TRUE(Has(events, {14401, 5006, tool, tool}));
  EXPECT_TRUE(Has(events, {14401, 5004, tool_faces[0], tool}));
  EXPECT_TRUE(Output().empty()) << "what was read is forgotten";

  QW_BODY_boolean_o_s subtract;
  subtract.function = QW_boolean_subtract_c;
  int n = 0, *bodies = nullptr;
  ASSERT_EQ(QW_BODY_boolean(target, 1, &tool, &subtract, &n, &bodies), 0);
  QW_MEMORY_free(bodies);
  events = Output();
  EXPECT_TRUE(Has(events, {14402, 5006, tool, tool}));
  const std::vector<int> faces = faces_of(target);
  int transferred = 0, changed = 0, deleted = 0;
  for (int face : tool_faces) {
    if (std::find(faces.begin(), faces.end(), face) != faces.end()) {
      ++transferred;
      EXPECT_TRUE(Has(events, {14406, 5004, face, target})) << face;
    } else {
      ++deleted;
      EXPECT_TRUE(Has(events, {14402, 5004, face, tool})) << face;
    }
  }
  for (int face : target_faces) changed += Has(events, {14403, 5004, face, target});
  EXPECT_EQ(transferred, 3);  // the notch's three inner faces
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(changed, 3);  // the three faces the notch cut
  for (const Event& e : events) EXPECT_NE(std::get<1>(e), 5002) << "edges are not recorded";

  // Going back to a mark records nothing; a fresh run forgets what the last one recorded.
  int partition = 0, pmark = 0;
  ASSERT_EQ(QW_SESSION_ask_curr_partition(&partition), 0);
  ASSERT_EQ(QW_PARTITION_make_pmark(partition, &pmark), 0);
  const int gone = block(0.01, 0.01, 0.01, 2, 0, 0);
  Output();
  ASSERT_EQ(QW_PMARK_goto(pmark), 0);
  QW_LOGICAL_t alive = QW_LOGICAL_true;
  QW_ENTITY_is(gone, &alive);
  ASSERT_EQ(alive, QW_LOGICAL_false);
  EXPECT_TRUE(Output().empty());
  block(0.01, 0.01, 0.01, 3, 0, 0);
  RecordBodiesAndFaces();
  EXPECT_TRUE(Output().empty());
}

TEST_F(KernelTest, BulletinBoardModesKeepEachEventOnceOrAsItHappened) {
  int colour = 0;
  ASSERT_EQ(QW_ATTDEF_find("KDL/ZOVA_COLOUR", &colour), 0);
  const double red[3] = {1, 0, 0}, blue[3] = {0, 0, 1};
  struct Case {
    int mode;
    size_t writes;      // 14409 events of the face
    bool passing_seen;  // the body made and deleted between two reads
  };
  for (const Case& c : {Case{3, 1, false}, Case{4, 3, true}}) {
    SCOPED_TRACE(c.mode);
    const int body = block(0.1, 0.1, 0.1);
    const int face = faces_of(body)[0];
    RecordBodiesAndFaces(c.mode);
    int attrib = 0;
    ASSERT_EQ(QW_ATTRIB_create_empty(face, colour, &attrib), 0);
    ASSERT_EQ(QW_ATTRIB_set_doubles(attrib, 0, 3, red), 0);
    ASSERT_EQ(QW_ATTRIB_set_doubles(attrib, 0, 3, blue), 0);
    int passing = block(0.01, 0.01, 0.01, 2, 0, 0);
    ASSERT_EQ(QW_ENTITY_delete(1, &passing), 0);
    const std::vector<Event> events = Output();
    EXPECT_EQ(static_cast<size_t>(std::count(events.begin(), events.end(), Event{14409, 5004, face, body})), c.writes);
    EXPECT_EQ(Has(events, {14401, 5006, passing, passing}), c.passing_seen);
    EXPECT_EQ(Has(events, {14402, 5006, passing, passing}), c.passing_seen);
  }
}

TEST_F(KernelTest, BulletinBoardEventsNameWhatTheInformationTokensAsk) {
  struct Case {
    std::vector<int> info;
    bool entity, body;
  };
  for (const Case& c : {Case{{14502}, true, false}, Case{{14501, 14502}, true, true}, Case{{14501}, false, true},
                        Case{{}, false, false}}) {
    SCOPED_TRACE(c.info.size());
    RecordBodiesAndFaces(3, c.info);
    const int body = block(0.1, 0.1, 0.1);
    const std::vector<Event> events = Output();
    ASSERT_TRUE(Has(events, {14401, 5006, c.entity ? body : 0, c.body ? body : 0}));
    for (const Event& e : events) {
      EXPECT_EQ(std::get<2>(e) != 0, c.entity);
      EXPECT_EQ(std::get<3>(e) != 0, c.body);
    }
  }
}

TEST_F(KernelTest, BulletinBoardRecordsChangesByRebuildsAndOfGroups) {
  const int body = block(0.1, 0.1, 0.1);
  const std::vector<int> edges = edges_of(body), faces = faces_of(body);
  // A rebuild of the body from its elements changes the one edge whose tolerance it took, and
  // keeps every face and edge it had.
  const int classes[] = {5006, 5004, 5002};
  const int lists[] = {IntList({14401, 14402}), IntList({14401, 14402, 14403}), IntList({14401, 14402, 14403})};
  const int mode = 3, n_classes = 3, n_info = 2, info[] = {14501, 14502};
  int ifail = 0;
  sebbco(&mode, &n_classes, classes, lists, &n_info, info, &ifail);
  ASSERT_EQ(ifail, 0);
  const double tolerance = 1e-5;
  KI_setlen(&edges[0], &tolerance, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(Output(), (std::vector<Event>{{14403, 5002, edges[0], body}}));
  for (int list : lists) KI_delent(&list, &ifail);

  // Turning a face's normal changes that face alone.
  RecordBodiesAndFaces();
  KI_negent(&faces[1], &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(Output(), (std::vector<Event>{{14403, 5004, faces[1], body}}));

  // A group changes when members come or go, and is deleted with its body.
  int group = 0;
  ASSERT_EQ(QW_GROUP_create_from_entities(body, 1, &faces[0], QW_CLASS_face, &group), 0);
  EXPECT_TRUE(Output().empty()) << "a new group is no change";
  ASSERT_EQ(QW_GROUP_add_entities(group, 1, &faces[2]), 0);
  ASSERT_EQ(QW_GROUP_remove_entities(group, 1, &faces[0]), 0);
  EXPECT_EQ(Output(), (std::vector<Event>{{14403, 6005, group, body}}));
  int doomed = body;
  ASSERT_EQ(QW_ENTITY_delete(1, &doomed), 0);
  EXPECT_TRUE(Has(Output(), {14402, 6005, group, body}));
}

}  // namespace
