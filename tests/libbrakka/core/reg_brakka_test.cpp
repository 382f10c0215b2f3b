// The host's object-information callbacks: forwarded once registered, first registration wins.
#include <reg_brakka.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint32_t> g_listed_first, g_listed_second;

void list_first(uint32_t tag) { g_listed_first.push_back(tag); }
void list_second(uint32_t tag) { g_listed_second.push_back(tag); }
uint32_t basic_first(uint32_t tag) { return tag + 1000; }
uint32_t basic_second(uint32_t tag) { return tag + 2000; }

// The registration is process-wide and never cleared, so the whole life cycle is one test.
TEST(RegBrakka, ForwardsOnlyAfterRegistrationAndFirstRegistrationWins) {
  EXPECT_EQ(REG_BRAKKA_list_object_basic_info(7), 0u);
  REG_BRAKKA_list_type_info(7);  // nothing registered: nothing happens

  REG_BRAKKA_data_s first{list_first, basic_first};
  REG_BRAKKA_register(&first);
  EXPECT_EQ(REG_BRAKKA_list_object_basic_info(7), 1007u);
  REG_BRAKKA_list_type_info(8);
  EXPECT_EQ(g_listed_first, std::vector<uint32_t>{8});

  // The library copied the pointers: the host's record may change or go away.
  first.object_basic_info_fn = basic_second;
  REG_BRAKKA_data_s second{list_second, basic_second};
  REG_BRAKKA_register(&second);
  EXPECT_EQ(REG_BRAKKA_list_object_basic_info(7), 1007u);
  REG_BRAKKA_list_type_info(9);
  EXPECT_EQ(g_listed_first, (std::vector<uint32_t>{8, 9}));
  EXPECT_TRUE(g_listed_second.empty());
}

}  // namespace
