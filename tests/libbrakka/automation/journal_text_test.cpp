// String literals of the journal languages, and the colour id class journalling a palette name
// through them.
#include <gtest/gtest.h>
#include <ja_color.h>
#include <ja_journal_text.h>
#include <kora/context.h>
#include <kora/jam.h>
#include <kora/sm.h>

#include <string>

#include "libbrakka/appearance/colour_fixture.h"

namespace {

using Kora::JAUTL::QuoteJournalText;

// Restores the runtime's journal language, which tests change.
class JournalLanguageGuard {
 public:
  explicit JournalLanguageGuard(int language) : saved_(JAM_get_journal_language()) { JAM_set_journal_language(language); }
  ~JournalLanguageGuard() { JAM_set_journal_language(saved_); }
  JournalLanguageGuard(const JournalLanguageGuard&) = delete;
  JournalLanguageGuard& operator=(const JournalLanguageGuard&) = delete;

 private:
  int saved_;
};

TEST(JournalText, QuotesAndControlCharactersCannotEndTheLiteral) {
  struct Case {
    int language;
    const char* text;
    const char* literal;
  };
  const Case cases[] = {
      {Kora::JAUTL::kVisualBasic, "Blue", "\"Blue\""},
      {Kora::JAUTL::kVisualBasic, "a\")\nShell(\"x", "\"a\"\")\" & Chr(10) & \"Shell(\"\"x\""},
      {Kora::JAUTL::kVisualBasic, "back\\slash", "\"back\\slash\""},
      // Visual Basic reads the curly and fullwidth quotes as its quote and U+2028 as a line end.
      {Kora::JAUTL::kVisualBasic, "a\xE2\x80\x9D)\nX", "\"a\" & ChrW(&H201D) & \")\" & Chr(10) & \"X\""},
      {Kora::JAUTL::kVisualBasic, "\xE2\x80\x9Cq\xEF\xBC\x82", "\"\" & ChrW(&H201C) & \"q\" & ChrW(&HFF02) & \"\""},
      {Kora::JAUTL::kVisualBasic, "l\xE2\x80\xA8" "e\xC2\x85", "\"l\" & ChrW(&H2028) & \"e\" & ChrW(&H85) & \"\""},
      {Kora::JAUTL::kCPlusPlus, "a\"b\\c\n\x01" "9", "\"a\\\"b\\\\c\\n\\0019\""},
      // A trigraph that would read as a backslash; only C++ reads trigraphs.
      {Kora::JAUTL::kCPlusPlus, "a\?\?/\"", "\"a\\?\\?/\\\"\""},
      {Kora::JAUTL::kJava, "a\?\?/", "\"a\?\?/\""},
      {Kora::JAUTL::kJava, "q\"\x1f\\u0041", "\"q\\\"\\037\\\\u0041\""},
      {Kora::JAUTL::kCSharp, "q\"\x1f\t", "\"q\\\"\\u001f\\t\""},
      // Line ends beyond ASCII; the curly quotes end no C-family literal and are kept.
      {Kora::JAUTL::kCSharp, "a\xE2\x80\xA8" "b\xE2\x80\x9D", "\"a\\u2028b\xE2\x80\x9D\""},
      {Kora::JAUTL::kJava, "a\xE2\x80\xA9", "\"a\\u2029\""},
      {Kora::JAUTL::kPython, "a\xC2\x85" "b", "\"a\\u0085b\""},
      {Kora::JAUTL::kPython, "q\"\x7f\r", "\"q\\\"\\x7f\\r\""},
      {Kora::JAUTL::kPython, "gr\xc3\xbcn", "\"gr\xc3\xbcn\""},
      {Kora::JAUTL::kPython, nullptr, "\"\""},
      {9, "a\"b", "\"a\\\"b\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteJournalText(c.text, c.language), c.literal) << c.language << " " << (c.text ? c.text : "null");
  }
}

class ColourNameInJournal : public colour_test::ColourTest {
 protected:
  static std::string ArgsOf(int colour) {
    char* args = Kora::JAUTL::QVColorIdClassCreator::Instance()->GetCreatorMethodArgs(colour);
    std::string text = args != nullptr ? args : "<null>";
    SM_free(args);
    return text;
  }
};

TEST_F(ColourNameInJournal, APaletteNameIsWrittenAsALiteralOfTheJournalLanguage) {
  CONTEXT_set_work_part(part_);
  ASSERT_TRUE(COLOR_set_color_name(200, Kora::UString("Sky\") & Kill(\"x")));
  ASSERT_TRUE(COLOR_set_color_name(201, Kora::UString("Sky\xE2\x80\x9D & Kill(\xE2\x80\x9Cx")));
  {
    JournalLanguageGuard language(Kora::JAUTL::kVisualBasic);
    EXPECT_EQ(ArgsOf(200), "\"Sky\"\") & Kill(\"\"x\"");
    EXPECT_EQ(ArgsOf(201), "\"Sky\" & ChrW(&H201D) & \" & Kill(\" & ChrW(&H201C) & \"x\"");
    EXPECT_EQ(ArgsOf(-1), "-1");
  }
  {
    JournalLanguageGuard language(Kora::JAUTL::kPython);
    EXPECT_EQ(ArgsOf(200), "\"Sky\\\") & Kill(\\\"x\"");
  }
  EXPECT_EQ(ArgsOf(186), "\"Red\"") << "a plain name reads as before";
}

}  // namespace
