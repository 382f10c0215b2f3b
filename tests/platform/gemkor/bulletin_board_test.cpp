// The bulletin board of the older interface: its settings (sebbco) and the events it records
// under them (oubbev).
#include <gemkor/ki.h>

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
  EXPECT_EQ(KI__ask_bulletin_board().settings, before + 1);
}

// Sets the board to record every event of bodies and faces (not edges).
void RecordBodiesAndFaces() {
  const int classes[] = {5006, 5004};
  const int lists[] = {IntList({14401, 14402}), IntList({14401, 14402, 14403, 14406, 14409})};
  const int mode = 3, n_classes = 2, n_info = 0;
  int ifail = -1;
  sebbco(&mode, &n_classes, classes, lists, &n_info, nullptr, &ifail);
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

}  // namespace
