// Part files damaged on their way in: whatever the file says, opening it touches only what it
// brings, never the session's own objects.
#include <kernel/kernel_tag_table.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <support/solids_fixture.h>

#include <string>

namespace {

class DamagedPartTest : public solids_fixture::SolidsTest {};

TEST_F(DamagedPartTest, SessionObjectsSurviveAFileThatNamesThem) {
  const Kora::OM::Object* table = QX_ask_tag_table();
  ASSERT_NE(table, nullptr);
  const size_t parts = PART_ask_parts().size();
  tag_t part = NULL_TAG;
  const std::string file = std::string(BRAKKA_TEST_DATA_DIR) + "/part_reference_to_session_object.prt";
  if (PART_open(file.c_str(), &part) == 0) PART_close(part);
  EXPECT_EQ(PART_ask_parts().size(), parts);
  EXPECT_TRUE(OM_is_valid_pointer(table));
  EXPECT_EQ(QX_ask_tag_table(), table);
}

}  // namespace
