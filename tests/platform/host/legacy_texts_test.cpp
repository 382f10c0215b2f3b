// The bounded text operations of legacy code: copies, appends and cuts stay within the buffer,
// always terminated and never in the middle of a UTF-8 character.
#include <gtest/gtest.h>
#include <kora/legacy_errors.h>

#include <cstring>
#include <string>

namespace {

TEST(LegacyTexts, CopyAndAppendStayWithinTheBuffer) {
  char buffer[8];
  STR_copy(buffer, "abc", sizeof buffer);
  EXPECT_STREQ(buffer, "abc");
  STR_strcat(buffer, "defgh", sizeof buffer);
  EXPECT_STREQ(buffer, "abcdefg");
  STR_strcat(buffer, "x", sizeof buffer);
  EXPECT_STREQ(buffer, "abcdefg");
  STR_copy(buffer, "0123456789", sizeof buffer);
  EXPECT_STREQ(buffer, "0123456");
  // "é" is two bytes: it does not fit in the last byte before the terminator.
  STR_copy(buffer, "abcdef\xc3\xa9", sizeof buffer);
  EXPECT_STREQ(buffer, "abcdef");
  STR_copy(buffer, nullptr, sizeof buffer);
  EXPECT_STREQ(buffer, "");
}

TEST(LegacyTexts, ExceedsAndTruncateMeasureWithTheTerminator) {
  struct Case {
    const char* text;
    int capacity;
    bool exceeds;
    const char* cut;
  } cases[] = {{"1234", 5, false, "1234"},
               {"12345", 5, true, "1234"},
               {"", 1, false, ""},
               {"a\xc3\xa9z", 3, true, "a"},
               {"a\xc3\xa9z", 4, true, "a\xc3\xa9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.capacity));
    EXPECT_EQ(STR_exceeds_buffer(c.text, c.capacity), c.exceeds);
    char text[16];
    std::strcpy(text, c.text);
    STR_truncate(text, c.capacity);
    EXPECT_STREQ(text, c.cut);
  }
}

TEST(LegacyTexts, MakeUpperCaseChangesOnlyAsciiLetters) {
  char text[] = "Kernel text 9: \xc3\xa9t\xc3\xa9";
  STR_make_uc(text);
  EXPECT_STREQ(text, "KERNEL TEXT 9: \xc3\xa9T\xc3\xa9");
}

}  // namespace
