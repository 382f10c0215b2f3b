// Names of embedded files: reference names parsed and built, store keys, and the dialog's mappings.
#include <embed_utils.h>
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/sm.h>
#include <support/records_fixture.h>

#include <string>
#include <vector>

namespace embedded_test {
namespace {

using namespace Kora::Embed::Utils;
using Kora::UString;

std::string Key(UsageArea area, const char* name) {
  char* key = GenerateKey(area, name);
  std::string text = key;
  SM_free(key);
  return text;
}

TEST(EmbeddedNames, ReferenceNamesAreParsedOnlyWhenWellFormed) {
  struct Case {
    const char* name;
    bool proper;
    const char* store;
    UsageArea area;
  };
  const Case cases[] = {
      {"  \"@EMBEDREF@General@notes\"  ", true, "/General/notes", 3},
      {"@EMBEDREF@mathworksheet@bracket", true, "/mathworksheet/bracket", 0},
      {"@EMBEDREF@General@", false, "", 0},
      {"@EMBEDREF@@notes", false, "", 0},
      {"@embedref@General@notes", false, "", 0},
      {"EMBEDREF@General@notes", false, "", 0},
      {"@EMBEDREF@General@a@b", false, "", 0},
      {"\"\"", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsProperEmbeddedNameFormat(c.name), c.proper);
    EXPECT_EQ(ConvertInternalReferenceNameToStore(c.name).str(), c.store);
    EXPECT_EQ(GetInternalReferenceNameUsageArea(c.name), c.area);
  }
  std::vector<UString> parts;
  SplitInternalReferenceName(" \"@EMBEDREF@General@notes\" ", parts);
  EXPECT_EQ(parts, (std::vector<UString>{"EMBEDREF", "General", "notes"}));
  EXPECT_EQ(records_test::ErrorCodeOf([] { GetInternalReferenceNameUsageArea("@EMBEDREF@Other@x"); }), EMBED_ERR_BAD_FOLDER);
}

TEST(EmbeddedNames, KeysAndReferenceNamesAreBuiltFromAreas) {
  EXPECT_EQ(Key(3, "calc"), "/General/calc");
  EXPECT_EQ(Key(-1, "x"), "x");
  EXPECT_EQ(Key(0, ""), "/mathworksheet");
  EXPECT_EQ(GetUsageAreaOfFolder("/DesignLogic"), 2);
  EXPECT_EQ(records_test::ErrorCodeOf([] { GetUsageAreaOfFolder("/designlogic"); }), EMBED_ERR_BAD_FOLDER);
  EXPECT_TRUE(IsDesignLogicArea(2));
  EXPECT_FALSE(IsDesignLogicArea(3));

  UString name;
  GenerateInternalReferenceName("/DesignLogic/rules", name);
  EXPECT_EQ(name.str(), "@EMBEDREF@DesignLogic@rules");
  EXPECT_EQ(records_test::ErrorCodeOf([&] { GenerateInternalReferenceName("rules", name); }), EMBED_ERR_NO_AREA_FOLDER);
  EXPECT_TRUE(name.empty());
  GenerateInternalReferenceNameInArea("rules", 2, name);
  EXPECT_EQ(name.str(), "@EMBEDREF@DesignLogic@rules");
  GenerateInternalReferenceNameInArea("/General/notes", 2, name);
  EXPECT_EQ(name.str(), "@EMBEDREF@General@notes") << "a key's own folder wins";

  UString text("#it's#");
  RemoveNlmPrefixes(text);
  EXPECT_EQ(text.str(), "its");
}

TEST(EmbeddedNames, DialogMapsAreasToFiltersNamesAndIndexes) {
  struct Case {
    UsageArea area;
    int requested;
    int filter;
    const char* title;
  };
  const Case cases[] = {{0, 0, 154, "Mw File"},         {1, 210, 210, "Studio File"}, {1, 154, 157, "Studio File"},
                        {2, 0, 89, "Spreadsheet File"}, {3, 0, 3, "Any File"},        {7, 210, 154, ""}};
  for (const Case& c : cases) {
    UString title("left over");
    EXPECT_EQ(GetBrowserFilter(c.area, c.requested, title), c.filter) << c.area << " " << c.requested;
    EXPECT_EQ(title.str(), c.title);
  }

  std::vector<UString> names;
  GetDisplayNames(3, {"/General/b", "/General/a", "/mathworksheet/c"}, names);
  EXPECT_EQ(names, (std::vector<UString>{"a", "b", "/mathworksheet/c"}));
  GetDisplayNames(-1, {"/General/a"}, names);
  EXPECT_TRUE(names.empty());

  const std::vector<UsageArea> areas = {3, 0};
  EXPECT_EQ(MapUsageAreaToIndex(areas, 0), 1);
  EXPECT_EQ(MapIndexToUsageArea(areas, 0), 3);
  EXPECT_EQ(records_test::ErrorCodeOf([&] { MapUsageAreaToIndex(areas, 2); }), EMBED_ERR_NOT_IN_LIST);
  EXPECT_EQ(records_test::ErrorCodeOf([&] { MapIndexToUsageArea(areas, 2); }), EMBED_ERR_NOT_IN_LIST);
  EXPECT_EQ(records_test::ErrorCodeOf([&] { MapIndexToUsageArea(areas, -1); }), EMBED_ERR_NOT_IN_LIST);
}

}  // namespace
}  // namespace embedded_test
