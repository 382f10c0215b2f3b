// Escaping of relations-browser XML texts, the conversion of source part specs, part identities and
// the part number and revision of managed part specs.
#include <gtest/gtest.h>
#include <kora/qkmgr.h>
#include <kora/sm.h>
#include <links_query_utils.h>

#include <string>

namespace {

using Kora::Assy::Linkra::PartID;
using Kora::Assy::Linkra::PartIDList;
using Kora::Assy::Linkra::QueryString;
using Kora::Assy::Linkra::QueryUtils;

TEST(QueryTextUtilsTest, EscapesTheFiveCharactersOnce) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"", ""},
      {"a&b\"c'd<e>f", "a&amp;b&quot;c&apos;d&lt;e&gt;f"},
      {"&&&", "&amp;&amp;&amp;"},
      {"&lt;", "&amp;lt;"},  // an entity in the input is escaped again
      {"<<>>", "&lt;&lt;&gt;&gt;"},
      {"tab\there\nline\rend", "tab\there\nline\rend"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x94\xA7",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x94\xA7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(std::string(QueryUtils::ConvertSpecialCharacters(c.text).c_str()), c.expected);
  }
}

TEST(QueryTextUtilsTest, CharactersXmlCannotCarryBecomeReplacementCharacters) {
  const std::string replacement = "\xEF\xBF\xBD";
  struct Case {
    const char* text;
    std::string expected;
  };
  const Case cases[] = {
      {"a\x01"
       "b",
       "a" + replacement + "b"},                              // control character
      {"a\x1F<", "a" + replacement + "&lt;"},                 // control character beside an escape
      {"x\xFFy", "x" + replacement + "y"},                    // not UTF-8 at all
      {"x\xC3", "x" + replacement},                           // cut sequence at the end
      {"x\xC0\xAFy", "x" + replacement + replacement + "y"},  // overlong form of "/"
      {"x\xED\xA0\x80y", "x" + replacement + "y"},            // a surrogate
      {"x\xEF\xBF\xBEy", "x" + replacement + "y"},            // U+FFFE
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(std::string(QueryUtils::ConvertSpecialCharacters(c.text).c_str()), c.expected);
  }
}

TEST(QueryTextUtilsTest, UnknownValueIsOneConstant) {
  EXPECT_STREQ(QueryUtils::GetUnknownValueString(), "--------------");
  EXPECT_EQ(QueryUtils::GetUnknownValueString(), QueryUtils::GetUnknownValueString());
}

TEST(QueryTextUtilsTest, ConvertPartSpecReplacesTheLastSlashAndEveryColon) {
  struct Case {
    const char* spec;
    const char* expected;
  };
  const Case cases[] = {
      {"", ""},
      {"plain.prt", "plain.prt"},
      {"a/b/c:d", "a/b_c_d"},
      {"C:/parts/x/y.prt", "C_/parts/x_y.prt"},
      {"@DB/123/A", "@DB/123_A"},
  };
  for (const Case& c : cases) {
    QueryString spec = c.spec;
    QueryUtils::ConvertPartSpec(spec);
    EXPECT_EQ(std::string(spec.c_str()), c.expected) << c.spec;
  }
}

TEST(QueryTextUtilsTest, PartIdsOwnTheirSpecs) {
  PartIDList list;
  {
    char* spec = SM_string_copy("/parts/a.prt");
    PartID id(7, spec, 9);
    SM_free(spec);
    list.push_back(id);
    list.push_back(PartID(8, nullptr, 0));
  }
  ASSERT_EQ(list.size(), 2u);
  EXPECT_STREQ(list[0].spec, "/parts/a.prt");
  EXPECT_EQ(list[0].occurrence, 9u);
  EXPECT_EQ(list[1].spec, nullptr);
  list[1] = list[0];
  EXPECT_STREQ(list[1].spec, "/parts/a.prt");
  EXPECT_NE(list[1].spec, list[0].spec);
  list[1] = list[1];
  EXPECT_STREQ(list[1].spec, "/parts/a.prt");
}

TEST(QueryTextUtilsTest, VaultaraPartNumberAndRevision) {
  QueryString number = "old", revision = "old";
  EXPECT_TRUE(QueryUtils::GetVaultaraPartNumberAndRevision("@DB/100-200/B/master/bracket", number, revision));
  EXPECT_EQ(std::string(number.c_str()), "100-200");
  EXPECT_EQ(std::string(revision.c_str()), "B");
  EXPECT_FALSE(QueryUtils::GetVaultaraPartNumberAndRevision(nullptr, number, revision));
  EXPECT_TRUE(number.empty());
  EXPECT_TRUE(revision.empty());
  EXPECT_FALSE(QueryUtils::GetVaultaraPartNumberAndRevision("/native/a.prt", number, revision));

  // A spec past the decoder's input is refused rather than decoded from a cut copy.
  std::string longest = "@DB/1/A/master/" + std::string(QueryUtils::kMaxVaultaraSpecCharacters - 15, 'n');
  ASSERT_EQ(longest.size(), QueryUtils::kMaxVaultaraSpecCharacters);
  EXPECT_TRUE(QueryUtils::GetVaultaraPartNumberAndRevision(longest.c_str(), number, revision));
  EXPECT_EQ(std::string(number.c_str()), "1");
  const std::string too_long = "@DB/" + std::string(QueryUtils::kMaxVaultaraSpecCharacters, '9') + "/A";
  EXPECT_FALSE(QueryUtils::GetVaultaraPartNumberAndRevision(too_long.c_str(), number, revision));
  EXPECT_TRUE(number.empty());
  EXPECT_TRUE(revision.empty());
  // The limit counts characters: a name of three-byte characters as long as the longest spec fits,
  // one character more does not, and neither do characters past the bytes the decoder holds.
  std::string wide_name;
  for (size_t i = 0; i < QueryUtils::kMaxVaultaraSpecCharacters - 15; ++i) wide_name += "\xE2\x82\xAC";
  EXPECT_TRUE(QueryUtils::GetVaultaraPartNumberAndRevision(("@DB/2/B/master/" + wide_name).c_str(), number, revision));
  EXPECT_EQ(std::string(number.c_str()), "2");
  EXPECT_EQ(std::string(revision.c_str()), "B");
  EXPECT_FALSE(
      QueryUtils::GetVaultaraPartNumberAndRevision(("@DB/2/B/master/" + wide_name + "x").c_str(), number, revision));
  EXPECT_TRUE(number.empty());
  std::string widest_name;
  for (size_t i = 0; i < QueryUtils::kMaxVaultaraSpecCharacters - 15; ++i) widest_name += "\xF0\x9F\x94\xA7";
  EXPECT_FALSE(
      QueryUtils::GetVaultaraPartNumberAndRevision(("@DB/2/B/master/" + widest_name).c_str(), number, revision));

  // A number or revision longer than the decoder keeps is refused too: cut, it would name another part.
  const std::string widest = std::string(QKMGR_MAX_PART_NUMBER, '7');
  EXPECT_TRUE(QueryUtils::GetVaultaraPartNumberAndRevision(("@DB/" + widest + "/A").c_str(), number, revision));
  EXPECT_EQ(std::string(number.c_str()), widest);
  EXPECT_FALSE(QueryUtils::GetVaultaraPartNumberAndRevision(("@DB/" + widest + "8/A").c_str(), number, revision));
  EXPECT_TRUE(number.empty());
  const std::string long_revision = "@DB/1/" + std::string(QKMGR_MAX_REVISION + 1, 'R');
  EXPECT_FALSE(QueryUtils::GetVaultaraPartNumberAndRevision(long_revision.c_str(), number, revision));
  EXPECT_TRUE(revision.empty());
}

}  // namespace
