// What files written from a part carry of it: the stripped part name and the history text, and
// the texts of the file layer's error codes that such writes report.
#include <gtest/gtest.h>
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_history.h>
#include <kora/part_stripped_name.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

tag_t NewPart(const std::string& name) {
  return PART_create((name + "_" + std::to_string(getpid())).c_str(), PART_UNITS_MM);
}

TEST(PartLabels, TheStrippedNameLeavesOutFoldersAndExtension) {
  const std::string pid = std::to_string(getpid());
  struct Case {
    std::string given, expected;
  };
  const std::vector<Case> cases = {
      {"plain" + pid, "plain" + pid},
      {"/models/rack" + pid + ".prt", "rack" + pid},
      {"C:\\models\\v1.2\\arm" + pid, "arm" + pid},
      {".hidden" + pid, ".hidden" + pid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const tag_t part = PART_create(c.given.c_str(), PART_UNITS_MM);
    EXPECT_EQ(PART_get_stripped_part_name(part), c.expected);
    PART_close(part);
  }
  EXPECT_THROW(PART_get_stripped_part_name(NULL_TAG), Kora::Error::Exception);
}

TEST(PartLabels, TheHistoryTextNamesThePartAndEverySaveNewestFirst) {
  const tag_t part = NewPart("history");
  const std::string name = PART_ask_name(part);
  EXPECT_EQ(PART_ask_part_history_str(part, '|'), name);
  PART_add_history(part, "QV 1872", "m1", "u1");
  PART_add_history(part, "QV 1900", "m2", "u2");
  EXPECT_EQ(PART_ask_part_history_str(part, '|'), name + "|QV 1900|m2|u2|QV 1872|m1|u1");
  const tag_t other = NewPart("history_other");
  PART_add_history(other, "QV 1872", "m1", "u1");
  EXPECT_NE(PART_ask_part_history_str(other, '|'), PART_ask_part_history_str(part, '|'));
  PART_close(part);
  PART_close(other);
  try {
    PART_ask_part_history_str(part, '|');
    ADD_FAILURE() << "a closed part has a history";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), PART_ERR_NOT_A_PART);
  }
}

TEST(PartLabels, FileLayerCodesDecodeAsCodeOrAsHostNumber) {
  for (int code : {CFI_ERR_NOT_FOUND, CFI_ERR_NO_PERMISSION, CFI_ERR_BAD_NAME, CFI_ERR_NAME_TOO_LONG,
                   CFI_ERR_BAD_CHANNEL, CFI_ERR_BAD_MODE, CFI_ERR_IO, CFI_ERR_END_OF_FILE, CFI_ERR_NO_DIRECTORY,
                   CFI_ERR_DECOMPRESSION, CFI_ERR_DISK_FULL, CFI_ERR_LINE_TOO_LONG, CFI_ERR_TOO_MANY_CHANNELS}) {
    SCOPED_TRACE(code);
    const char* text = CFI_decode_error(code);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(std::string(text).size(), 0u);
    EXPECT_EQ(CFI_decode_error(CFI_ERR_BASE - code), text);
  }
  EXPECT_NE(std::string(CFI_decode_error(CFI_ERR_NOT_FOUND)), CFI_decode_error(CFI_ERR_NO_DIRECTORY));
  for (int other : {0, 1, CFI_ERR_BASE, 1020002, CFI_ERR_LAST + 1, -1020001}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(CFI_decode_error(other), nullptr);
  }
}

}  // namespace
