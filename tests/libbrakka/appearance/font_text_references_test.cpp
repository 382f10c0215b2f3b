// Font escapes in texts, the drafting text fonts set from customer defaults, and the automation
// class "QVOpen.FontCollection" with its journal.
#include <ja_font_collection.h>
#include <kora/annot_fonts.h>
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/legacy_commons.h>
#include <kora/sm.h>
#include <kora/syslog.h>

#include "font_fixture.h"

namespace font_test {
namespace {

using Kora::UString;
using Kora::JAM::Journal;

// Follows font numbers written in text as <F and a number, and font names arriving from settings
// or from the automation interface. Results come back as flag arrays, as words in cdcom, or
// through pointers with a status code. Flag n - 1 stands for font n, and an array must have room
// for every font of the table. The derived FontCollection fixture also clears the journal, because
// its tests compare or replay what the calls recorded.
class FontTextReferences : public FontFixture {
 protected:
  void Fill(int count) {
    for (int n = 1; n <= count; ++n) Table()->AddFont(n, UString("blockfont"), QKFONT_QV);
  }
};

TEST_F(FontTextReferences, EscapesMarkOnlyTheTablesFonts) {
  Fill(5);
  struct Case {
    const char* text;
    std::vector<int> flags;
  } cases[] = {
      {"<F3>a<F3>b<F9>c", {0, 0, 1, 0, 0}},
      {"<F1<F5x<F0<F-2<F", {1, 0, 0, 0, 1}},
      {"no escapes <f2", {0, 0, 0, 0, 0}},
      {"<F99999999999999", {0, 0, 0, 0, 0}},
  };
  // With five fonts, 3 named twice sets one flag and 9 sets none. In the second text only 1 and 5
  // count: 0, -2 and a bare <F are no fonts. A small f starts no escape, and a number too long for
  // an int must not wrap round to a valid one.
  for (const Case& c : cases) {
    std::vector<int> flags(5, 0);
    GetFontsFromString(UString(c.text), fte_, flags.data());
    EXPECT_EQ(flags, c.flags) << c.text;
  }
}

TEST_F(FontTextReferences, ADraftingObjectsLinesNameItsFonts) {
  Fill(4);
  int object = static_cast<int>(ANNOT_create_annotation(part_, 25, {}, {"<F2 first\r", "second<F", "<F4\n"}));
  int selector = 0;
  std::vector<int> flags(4, 0);
  flags[0] = 1;  // what the caller marked before counts too
  // The answer counts the flags that are set, not the escapes read: font 1 from the caller plus 2
  // and 4 from the lines gives 3. The bare <F that ends the second line adds nothing.
  EXPECT_EQ(tx_get_font_info(&object, &selector, flags.data()), 3);
  EXPECT_EQ(flags, (std::vector<int>{1, 1, 0, 1}));
  int plain = static_cast<int>(ANNOT_create_annotation(part_, 25, {}, {}));
  std::vector<int> none(4, 0);
  EXPECT_EQ(tx_get_font_info(&plain, &selector, none.data()), 0);
}

TEST_F(FontTextReferences, DraftingTextFontsComeFromCustomerDefaults) {
  AddStrokeFont("slant");
  StartModule();
  Fill(3);
  PMAN_set_builtin("Drafting_dimTextFont", "2");
  PMAN_set_builtin("Drafting_tolTextFont", "02");
  PMAN_set_builtin("Drafting_appTextFont", "7");
  PMAN_set_builtin("Drafting_draftTextFont", "Slant");
  // 9 is no font of the table, so a word the call failed to write would show up.
  cdcom.word(248) = cdcom.word(251) = cdcom.word(254) = cdcom.word(257) = 9;
  tx_fixup_fonts();
  EXPECT_EQ(cdcom.word(248), 2);
  // "02" is no number: as a name it is no font, so the default stroke font (number 1) stands in.
  EXPECT_EQ(cdcom.word(251), 1);
  EXPECT_NE(SYSLOG_ask_contents().find("The customer default used an invalid font name, 02"), std::string::npos);
  // 7 is a number, but the table ends at 3, so it also falls back to font 1.
  EXPECT_EQ(cdcom.word(254), 1);
  EXPECT_EQ(cdcom.word(257), 4) << "added to the work part's table";
  // The setting says Slant, but the table takes the directory's spelling.
  EXPECT_EQ(Table()->GetFontName(4).str(), "slant");
  // TearDown does not reset these settings, so they are blanked here for the tests that follow.
  for (const char* name : {"Drafting_dimTextFont", "Drafting_tolTextFont", "Drafting_appTextFont",
                           "Drafting_draftTextFont"}) {
    PMAN_set_builtin(name, "");
  }
}

class FontCollection : public FontTextReferences {
 protected:
  void SetUp() override {
    FontTextReferences::SetUp();
    // The journal is reached through static calls and outlives a test, so earlier calls would
    // otherwise appear in the text.
    Journal::Clear();
  }
};

TEST_F(FontCollection, MembersAnswerTheServicesCodes) {
  int index = 0;
  EXPECT_EQ(X0JA_FONT_add_font(part_, "BLOCKFONT", &index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(X4JA_FONT_add_font(part_, "blockfont", JA_FONT_COLLECTION_Type_Empty, &index), QKFONT_ERR_BAD_TYPE);
  // A null name is answered like an unknown one, with a code and no font added.
  EXPECT_EQ(X0JA_FONT_add_font(part_, nullptr, &index), QKFONT_ERR_NOT_FOUND);
  EXPECT_EQ(X4JA_FONT_add_font(part_, "nosuch", JA_FONT_COLLECTION_Type_Qv, &index), QKFONT_ERR_NOT_FOUND);
  Table()->AddFont(2, UString("blockfont"), QKFONT_QV);
  // Font 2 is added and then blanked, which leaves a cleared slot in the middle of the calls
  // below.
  Table()->EditFont(2, UString(std::string(16, ' ')), QKFONT_EMPTY);

  char* name = nullptr;
  // A cleared font has no name to give, so this is an error, yet asking whether it exists succeeds
  // and answers false.
  EXPECT_EQ(XJA_FONT_get_font_name(part_, 2, &name), QKFONT_ERR_BAD_NUMBER);
  EXPECT_EQ(name, nullptr);
  bool exists = true;
  EXPECT_EQ(XJA_FONT_does_font_exist(part_, 2, &exists), 0);
  EXPECT_FALSE(exists);
  EXPECT_EQ(XJA_FONT_get_font_name(part_, 1, &name), 0);
  EXPECT_STREQ(name, "blockfont");
  // The name is handed over to the caller, who frees it with SM_free.
  SM_free(name);
  JA_FONT_COLLECTION_Type type = JA_FONT_COLLECTION_Type_Standard;
  EXPECT_EQ(XJA_FONT_get_font_type(part_, 9, &type), 0);
  EXPECT_EQ(type, JA_FONT_COLLECTION_Type_Empty);
  int length = 0;
  EXPECT_EQ(XJA_FONT_get_length(part_, &length), 0);
  // The cleared slot still counts, so the length is the highest number and not the number of
  // usable fonts.
  EXPECT_EQ(length, 2);
  EXPECT_EQ(XJA_FONT_replace_font(part_, 2, JA_FONT_COLLECTION_Type_Qv, "blockfont"), 0);
  EXPECT_EQ(XJA_FONT_does_font_exist(part_, 2, &exists), 0);
  EXPECT_TRUE(exists);
  EXPECT_EQ(XJA_FONT_replace_font(part_, 5, JA_FONT_COLLECTION_Type_Qv, "blockfont"), QKFONT_ERR_NOT_FOUND);
}

TEST_F(FontCollection, CallsAreJournalledOnThePartAndReplay) {
  int index = 0;
  ASSERT_EQ(X4JA_FONT_add_font(part_, "blockfont", JA_FONT_COLLECTION_Type_Qv, &index), 0);
  JA_FONT_COLLECTION_Type type = JA_FONT_COLLECTION_Type_Empty;
  ASSERT_EQ(XJA_FONT_get_font_type(part_, 1, &type), 0);
  // 4 lies past the only font; the call still succeeds, and its Empty result is journalled like
  // any other.
  ASSERT_EQ(XJA_FONT_get_font_type(part_, 4, &type), 0);
  // The tag is written into the text as a number, so replay works only while this part is open.
  const std::string p = std::to_string(part_);
  EXPECT_EQ(Journal::WriteText(),
            "call \"QVOpen.FontCollection\" 0 \"AddFont\"\n"
            "  javascript \"AddFont1\"\n"
            "  this tag \"this\" \"\" 0 " + p + "\n"
            "  in string \"fontName\" \"\" 1 \"blockfont\"\n"
            "  in enum \"type\" \"QVOpen.FontCollection.Type\" 0 0 \"Qv\"\n"
            "  result int \"fontIndex\" \"\" 0 1\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.FontCollection\" 0 \"GetFontType\"\n"
            "  this tag \"this\" \"\" 0 " + p + "\n"
            "  in int \"fontIndex\" \"\" 0 1\n"
            "  result enum \"type\" \"QVOpen.FontCollection.Type\" 0 0 \"Qv\"\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.FontCollection\" 0 \"GetFontType\"\n"
            "  this tag \"this\" \"\" 0 " + p + "\n"
            "  in int \"fontIndex\" \"\" 0 4\n"
            "  result enum \"type\" \"QVOpen.FontCollection.Type\" 0 10 \"Empty\"\n"
            "  arguments_end\n"
            "end 0\n");
  // The text is taken before the journal is cleared, since it is built from the recorded calls.
  const auto read = Journal::ReadText(Journal::WriteText());
  Journal::Clear();
  const Kora::JAM::ReplayOutcome outcome = Journal::Replay(read);
  EXPECT_EQ(outcome.statuses, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Table()->GetNumFonts(), 1) << "the replayed add found the font";
}

}  // namespace
}  // namespace font_test
