// The bulletin-board settings of the older interface (sebbco).
#include <gemkor/ki.h>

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

}  // namespace
