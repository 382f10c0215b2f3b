// The line-font table parameter: made from lfdcom, rewritten, and read back into lfdcom with the
// user line fonts installed, in the current layout and the older ones.
#include <es_parameters.h>
#include <kora/legacy_commons.h>
#include <kora/lfd.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <stdlib.h>
#include <support/records_fixture.h>

#include <cstring>
#include <string>

namespace records_test {
namespace {

// Fills the global lfdcom block with a known line-font table, makes a parameter object from it
// with es5383, and checks how es5384 rewrites that object and how es5385 reads it back and
// installs the fonts. Put and Get move texts in and out of lfdcom, where a text and its length lie
// at separate offsets. The older layouts are made by cutting integer items from a current object
// or by copying part of its records into a new one.
constexpr int kIntKey = 0x10040;
constexpr int kTextKey = 0x605a4;

// The length's place is a byte offset, while word() counts integers, hence the division by 4. The
// text goes in without a terminator, so it can only be read back through its length word.
void Put(int byte, int length_byte, const std::string& text) {
  std::memcpy(lfdcom.text(byte, text.size()), text.data(), text.size());
  lfdcom.word(length_byte / 4) = static_cast<int>(text.size());
}
std::string Get(int byte, int length_byte) {
  const int length = lfdcom.word(length_byte / 4);
  return std::string(lfdcom.text(byte, length), length);
}

class LineFontTable : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    LEGACY_commons_reset();
    // Installed fonts and the block outlive a test, so both are cleared here and again in
    // TearDown.
    LFD_reset();
    // Never the override: the stored symbol font file name stays in use.
    setenv("QKII_OVERRIDE_SBF_FILE_WITH_DEFAULT", "0", 1);
    Put(LFD_DEFINITION_TEXT_BYTE, LFD_DEFINITION_TEXT_LENGTH, "DASH 4 -2");
    // Names lie 36 bytes apart, definitions 132, and their lengths 4. Font 10 thus has its name at
    // offset 324 from the first, the definition "10 -1" and the word 110.
    for (int i = 1; i <= LFD_FONT_COUNT; ++i) {
      Put(LFD_NAME_BYTE + 36 * (i - 1), LFD_NAME_LENGTH + 4 * (i - 1), "FONT" + std::to_string(i));
      Put(LFD_FONT_DEFINITION_BYTE + 132 * (i - 1), LFD_FONT_DEFINITION_LENGTH + 4 * (i - 1),
          std::to_string(i) + " -1");
      lfdcom.word(LFD_FONT_WORDS + i - 1) = 100 + i;
    }
    Put(LFD_SYMBOL_FILE_BYTE, LFD_SYMBOL_FILE_LENGTH, "shop.fnt");
  }
  void TearDown() override {
    unsetenv("QKII_OVERRIDE_SBF_FILE_WITH_DEFAULT");
    LEGACY_commons_reset();
    LFD_reset();
    RecordsFixture::TearDown();
  }
};

TEST_F(LineFontTable, CreatedRecordsReadBackIntoTheBlockAndInstallTheFonts) {
  tag_t tag = NULL_TAG;
  es5383(&tag);
  EXPECT_EQ(RM_ask_entity_subtype(tag), 36);
  // One definition text, ten names (2 to 11), ten definitions (12 to 21) and the symbol file name
  // (22).
  EXPECT_EQ(RM_ask_string_element_count(tag, kTextKey), 22);
  EXPECT_EQ(RM_read_string_element(tag, kTextKey, 2), "FONT1");
  EXPECT_EQ(RM_read_string_element(tag, kTextKey, 21), "10 -1");
  EXPECT_EQ(RM_read_string_element(tag, kTextKey, 22), "shop.fnt");
  EXPECT_EQ(rm503(&tag, &kIntKey), 11);
  EXPECT_EQ(LFD_ask_symbol_file(), "shop.fnt");

  // With block and fonts cleared, the values below can only come from the object.
  LEGACY_commons_reset();
  LFD_reset();
  es5385(&tag);
  EXPECT_EQ(Get(LFD_DEFINITION_TEXT_BYTE, LFD_DEFINITION_TEXT_LENGTH), "DASH 4 -2");
  // Nine steps lead to the tenth font: 36 bytes each for the name, 4 bytes each for the length,
  // which also makes 36.
  EXPECT_EQ(Get(LFD_NAME_BYTE + 36 * 9, LFD_NAME_LENGTH + 36), "FONT10");
  EXPECT_EQ(lfdcom.word(LFD_FONT_WORDS + 4), 105);
  EXPECT_EQ(lfdcom.word(LFD_STATE_WORD), 0);
  EXPECT_EQ(LFD_ask_symbol_file(), "shop.fnt") << "an override of \"0\" keeps the stored name";
  EXPECT_EQ(LFD_ask_install_count(), 10);
  EXPECT_EQ(LFD_ask_installed_font(3), "3 -1");
}

TEST_F(LineFontTable, RewriteFillsAMissingElementAndItems) {
  tag_t tag = NULL_TAG;
  es5383(&tag);
  const int first = 11, one = 1;
  rm222(&tag, &kIntKey, &first, &one);  // an older table without the state item
  Put(LFD_NAME_BYTE, LFD_NAME_LENGTH, "RENAMED");
  lfdcom.word(LFD_STATE_WORD) = 7;
  es5384(&tag);
  EXPECT_EQ(RM_read_string_element(tag, kTextKey, 2), "RENAMED");
  EXPECT_EQ(rm503(&tag, &kIntKey), 11);
  int state = 0;
  rm402(&tag, &kIntKey, &first, &one, &state);
  EXPECT_EQ(state, 7);
}

TEST_F(LineFontTable, OlderLayoutsTakeTheDefaultTextOrGainTheSymbolFileElement) {
  // Seven integer items: the definition text comes from the customer defaults.
  tag_t tag = NULL_TAG;
  es5383(&tag);
  const int from = 8, four = 4;
  // Items 8 to 11 go and seven stay.
  rm222(&tag, &kIntKey, &from, &four);
  const std::string text = "CUSTOMER 1 -1";
  std::memcpy(cdfcmi.text(3444, text.size()), text.data(), text.size());
  // Word 860 starts at byte 3440, just before the text at 3444.
  cdfcmi.word(860) = static_cast<int>(text.size());
  es5385(&tag);
  EXPECT_EQ(Get(LFD_DEFINITION_TEXT_BYTE, LFD_DEFINITION_TEXT_LENGTH), text);

  // Ten integer items and no symbol file element: the current name is appended with the state.
  tag_t old = NULL_TAG;
  es5383(&old);
  const int eleven = 11, one = 1;
  rm222(&old, &kIntKey, &eleven, &one);
  tag_t rebuilt = NULL_TAG;
  const int subtype = 36;
  es5302(&subtype, &rebuilt);
  // Stops at 21 to leave out the symbol file name, element 22.
  for (int e = 1; e <= 21; ++e)
    RM_append_string_element(rebuilt, kTextKey, RM_read_string_element(old, kTextKey, e).c_str());
  int items[10];
  const int first = 1, ten = 10;
  rm402(&old, &kIntKey, &first, &ten, items);
  rm202(&rebuilt, &kIntKey, &ten, items);
  Put(LFD_SYMBOL_FILE_BYTE, LFD_SYMBOL_FILE_LENGTH, "current.fnt");
  lfdcom.word(LFD_STATE_WORD) = 9;
  es5385(&rebuilt);
  EXPECT_EQ(RM_ask_string_element_count(rebuilt, kTextKey), 22);
  EXPECT_EQ(RM_read_string_element(rebuilt, kTextKey, 22), "current.fnt");
  EXPECT_EQ(rm503(&rebuilt, &kIntKey), 11);
  // Reading leaves 0 here although the block held 9 before the call.
  EXPECT_EQ(lfdcom.word(LFD_STATE_WORD), 0);
  EXPECT_EQ(LFD_ask_symbol_file(), "current.fnt");
}

}  // namespace
}  // namespace records_test
