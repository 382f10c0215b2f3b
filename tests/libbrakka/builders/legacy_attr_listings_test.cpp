// The legacy attribute listings: the object information block with its attribute listings and
// the key listing of the work files, line for line.
#include <kora/attr.h>
#include <kora/attr_templates.h>
#include <kora/es_entity_display.h>
#include <kora/obj_names.h>
#include <kora/rm_entity_header.h>
#include <support/group_support.h>

#include "legacy_attr_support.h"

namespace legacy_attr_test {
namespace {

using Kora::Attr::Attr;
using Kora::Attr::Desc;
namespace Info = Kora::Vuvorov::InfoWindow;

// Bits of the option word that at045 takes. Bits 3 to 8 ask for facts about the object itself; the
// tests write bits 0 to 2 as plain shifts, and these choose the attribute listing: work file
// entries, the attribute service's listing, or a look-up of the work file titles on the object.
constexpr int kColour = 1 << 5, kFont = 1 << 6, kWidth = 1 << 7, kLayer = 1 << 8;
constexpr int kName = 1 << 3, kGroups = 1 << 4;

// Fixture for at045, whose output goes two ways: plain lines to the listing window, read back with
// Listing(), and rows to the information window's document. List wraps the call and returns the
// status with the number of items listed.
class LegacyAttrListings : public LegacyAttrFixture {
 protected:
  // A displayable object with the display data.
  tag_t Shown(int layer, int colour, int font, int width = 0) {
    const tag_t object = NewDisplayable();
    RM_set_display_data(TAG_ask_pointer_of_tag(object), 1, layer, colour, font);
    // The width is not part of the display data set above, so it is written separately.
    ES_write_width(object, width);
    return object;
  }
  struct Result {
    // Both results start at -1, which no test expects, so a value that at045 failed to set is
    // noticed.
    int status = -1;
    int listed = -1;
  };
  // The counts are given per type, in type order from 1 to 5. The vector is taken by value because
  // at045 receives a writable pointer into it.
  static Result List(tag_t object, int options, int type, std::vector<int> counts = {0, 0, 0, 0, 0}) {
    Result r;
    at045(&object, &options, counts.data(), &type, &r.status, &r.listed);
    return r;
  }
};

// Type 7 runs through the five files in type order. Titles are put in capitals and set to the
// right in ten columns, so MASS gets six blanks and LENGTH four. A line holding one blank closes
// the listing and does not count among the five items.
TEST_F(LegacyAttrListings, WorkFileEntriesAreListedInTheirTypeFormats) {
  int when[2];
  Words(12, 28, 26, 14, 5, when);
  MakeWorkFile(1, {IntEntry("mass", 12)});
  MakeWorkFile(2, {RealEntry("length", 2.5)});
  MakeWorkFile(3, {DateEntry("made", when)});
  MakeWorkFile(4, {NullEntry("flag")});
  MakeWorkFile(5, {TextEntry("maker", "shop 4")});
  const Result r = List(NewDisplayable(), 1 << 0, 7, {1, 1, 1, 1, 1});
  EXPECT_EQ(Listing(),
            "      MASS = 12 (Integer)\n"
            "    LENGTH = 2.500000 (Floating Pt)\n"
            "      MADE = 2026-12-28 14:05 (Date&Time)\n"
            "      FLAG = (Null)\n"
            "     MAKER = shop 4 (string)\n"
            " \n");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.listed, 5);
}

TEST_F(LegacyAttrListings, ListingLinesAreCutAtTheListingWidth) {
  MakeWorkFile(5, {TextEntry("note", std::string(200, 'n'))});
  List(NewDisplayable(), 1 << 0, 5, {0, 0, 0, 0, 1});
  // The full line has 13 characters up to the value and 200 of value, 213 together. It is cut at
  // the listing width from the left edge, so the title part takes room away from the value.
  const std::string line = ("      NOTE = " + std::string(200, 'n')).substr(0, LEGACY_ATTR_LINE_WIDTH);
  EXPECT_EQ(Listing(), line + "\n \n");
}

// Layers print as numbers in three columns up to 256, and 257 prints as None. A font that is in
// the list but has no definition leaves its name empty (14), while one outside the list prints
// Unknown (9 and -1).
TEST_F(LegacyAttrListings, DisplayLinesNameColourFontAndLayer) {
  struct Case {
    int layer, colour, font;
    const char* listing;
  };
  const Case cases[] = {
      // Names as the current line font definitions give them; the default definitions name the
      // first five fonts of the list only.
      {5, 6, 2, "$Color = 6 (Yellow)\n$Font  = DASHED\n$Layer =   5\n"},
      {256, 1, 5, "$Color = 1 (White)\n$Font  = DOTTED\n$Layer = 256\n"},
      {4, 1, 14, "$Color = 1 (White)\n$Font  = \n$Layer =   4\n"},
      {257, 1, 0, "$Color = 1 (White)\n$Font  = Invisible\n$Layer = None\n"},
      // Fonts without a place in the line font list.
      {1, 1, 9, "$Color = 1 (White)\n$Font  = Unknown\n$Layer =   1\n"},
      {1, 1, -1, "$Color = 1 (White)\n$Font  = Unknown\n$Layer =   1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    // The window keeps collecting lines, so it is emptied before each row is compared as a whole.
    LISTING_WINDOW_clear();
    const Result r = List(Shown(c.layer, c.colour, c.font), kColour | kFont | kLayer, 1);
    EXPECT_EQ(Listing(), c.listing);  // display lines alone take no closing blank line
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.listed, 0);
  }
  // With a work-file listing after them they count as one item.
  LISTING_WINDOW_clear();
  // All counts are 0, so the work file part writes only its closing blank line. The one item
  // reported is the display block itself, which is not counted when it is asked for alone.
  const Result r = List(Shown(5, 6, 2), kColour | 1 << 0, 1, {0, 0, 0, 0, 0});
  EXPECT_EQ(Listing(), "$Color = 6 (Yellow)\n \n");
  EXPECT_EQ(r.listed, 1);
}

TEST_F(LegacyAttrListings, AStoppedListingEndsAfterTheLineThatWasStopped) {
  // The request is made before the listing starts. The first line still appears, so the stop is
  // looked at after a line is written; the font and layer lines never come, and the status is 1
  // where a finished listing gives 3.
  ABORT_request_abort();
  const Result r = List(Shown(1, 1, 2), kColour | kFont | kLayer, 1);
  EXPECT_EQ(Listing(), "$Color = 1 (White)\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.listed, 0);
}

// Name, groups and width leave the listing window empty and go to a document section found by the
// object's tag. The object is a direct member of "inner" only, yet "outer" is reported too,
// nearest group first. The stored width 7 comes out as 0.25 mm.
TEST_F(LegacyAttrListings, NameWidthAndGroupsGoToTheInformationWindow) {
  const tag_t object = Shown(1, 1, 1, 7);
  OM_set_object_name(object, "bracket");
  const tag_t inner = MakeGroup(part_, "inner");
  const tag_t outer = MakeGroup(part_, "outer");
  GROUP_add_member(inner, object);
  GROUP_add_member(outer, inner);
  const Result r = List(object, kName | kGroups | kWidth, 1);

  const Info::Section* section = Info::GetDocument()->FindSection(Kora::UString::Format("InfoObjectFeature%u", object));
  ASSERT_NE(section, nullptr);
  // Stops the test if the heading does not have exactly one element, since the next lines index
  // it.
  ASSERT_EQ(section->GetHeading().GetElements().size(), 1u);
  EXPECT_EQ(section->GetHeading().GetElements()[0]->GetText().str(), "bracket");
  EXPECT_EQ(section->GetHeading().GetElements()[0]->GetValue(), 2);
  const std::vector<std::pair<Kora::UString, Kora::UString>> rows = {
      {"Group Name", "inner"}, {"Group Name", "outer"}, {"Width", "0.25 mm"}};
  EXPECT_EQ(section->GetRows(), rows);
  EXPECT_EQ(Listing(), "");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.listed, 0);
}

// Both the service's listing and the title look-up are asked for, and only the first may run. The
// format tells which one did: the look-up would have padded the title to ten columns and added
// "(Integer)".
TEST_F(LegacyAttrListings, TheAttributeServiceListingWinsOverTheTitleLookUp) {
  const tag_t object = NewDisplayable();
  Kora::Attr::SetUserAttribute(object, Desc("mass", Kora::Attr::Integer), Attr::MakeInteger(12));
  MakeWorkFile(1, {IntEntry("mass", 0)});
  const Result r = List(object, (1 << 1) | (1 << 2), 1, {1, 0, 0, 0, 0});
  EXPECT_EQ(Listing(), "mass = 12\n");
  EXPECT_EQ(r.listed, 1);
}

// The work files supply only titles here; their values are 0 or empty, so the 12, 2.5 and "shop 4"
// in the output can only come from the object.
TEST_F(LegacyAttrListings, TitlesAreLookedUpOnTheObjectSkippingDataManagementOnes) {
  const tag_t object = NewDisplayable();
  Kora::Attr::SetUserAttribute(object, Desc("mass", Kora::Attr::Integer), Attr::MakeInteger(12));
  Kora::Attr::SetUserAttribute(object, Desc("length", Kora::Attr::Number), Attr::MakeNumber(2.5));
  Kora::Attr::SetUserAttribute(object, Desc("maker", Kora::Attr::String), Attr::MakeString("shop 4"));
  Kora::Attr::TemplateDescription managed;
  managed.title = "partno";
  managed.type = Kora::Attr::String;
  // This flag on the part's template is what makes the look-up leave "partno" out, although the
  // object does have that attribute.
  managed.pdm_based = true;
  Kora::Attr::SetTemplateDescription(part_, managed);
  Kora::Attr::SetUserAttribute(object, Desc("partno", Kora::Attr::String), Attr::MakeString("P-1"));
  MakeWorkFile(1, {IntEntry("mass", 0)});
  MakeWorkFile(2, {RealEntry("length", 0.0)});
  MakeWorkFile(5, {TextEntry("maker", ""), TextEntry("partno", ""), TextEntry("missing", "")});

  // One type: its lines and no closing blank line.
  Result r = List(object, 1 << 2, 5, {0, 0, 0, 0, 3});
  EXPECT_EQ(Listing(), "maker      = shop 4 (String)\n");
  EXPECT_EQ(r.status, 3);
  // Counts the titles gone through, not the lines written: "partno" is skipped and "missing" is
  // not on the object, yet both are included.
  EXPECT_EQ(r.listed, 3);

  // Every type: the types with entries, then a blank line.
  LISTING_WINDOW_clear();
  r = List(object, 1 << 2, 7, {1, 1, 0, 0, 3});
  EXPECT_EQ(Listing(),
            "mass       = 12 (Integer)\n"
            "length     =  2.50 (Floating Pt)\n"
            "maker      = shop 4 (String)\n"
            " \n");
  // One integer, one real and three string titles make 5, again with the two that gave no line.
  // Reals show two decimals here, against six in the listing of work file entries.
  EXPECT_EQ(r.listed, 5);
}

// ---- Key listing ----------------------------------------------------------------------------------

TEST_F(LegacyAttrListings, KeyListingListsEntriesAuxiliaryTitlesAndTheKeyLine) {
  int units[5];
  for (int t = 0; t < 5; ++t) {
    units[t] = OpenScratch("keyfile" + std::to_string(t + 1));
    // at051 is not given the units as arguments. It finds them through these consecutive words,
    // one per type, so they must be filled before the call.
    atbute.word(ATBUTE_FIRST_UNIT_WORD + t) = units[t];
  }
  // A key file holds the number of entries, the entries, the number of auxiliary titles and then
  // those titles. A file without auxiliary titles still needs its 0, as the reader expects a
  // number there.
  PutInts(units[0], {2});
  PutEntry(units[0], 1, IntEntry("mass", 12));
  PutEntry(units[0], 1, IntEntry("qty", 3));
  PutInts(units[0], {1});
  PutText(units[0], "spare");
  PutInts(units[1], {1});
  PutEntry(units[1], 2, RealEntry("lengthiest_title", 2.5));
  PutInts(units[1], {0});
  PutInts(units[2], {1});  // switched off: not listed
  // The units array merely serves as two integers to fill the date. Its value does not matter
  // because the type is switched off.
  PutEntry(units[2], 3, DateEntry("made", units));
  PutInts(units[2], {0});
  PutInts(units[3], {1});
  PutEntry(units[3], 4, NullEntry("flag"));
  PutInts(units[3], {0});
  PutInts(units[4], {1});
  PutEntry(units[4], 5, TextEntry("maker", "shop"));
  PutInts(units[4], {1});
  PutText(units[4], "alias");

  // Start columns, counted from 1, for the seven titles of the last line: four entries and an
  // auxiliary one from the first two files and so on, without the date. The columns lie ten apart
  // and titles are cut to eight characters, so "lengthiest_title" becomes "lengthie" and a gap
  // remains.
  const int columns[] = {10, 20, 30, 40, 50, 60, 70};
  const int switches[5] = {1, 1, 0, 1, 1};
  int status = -1;
  at051(columns, switches, &status);
  EXPECT_EQ(Listing(),
            "Key:\n"
            "mass = 12 (Integer) \n"
            "qty = 3 (Integer) \n"
            " spare (Auxillary Title) \n"
            "lengthiest_title = 2.500000 (Floating Pt) \n"
            "flag (NULL) \n"
            "maker = shop (String) \n"
            "alias (Auxillary Title) \n"
            "\n"
            "NAME     mass      qty       spare     lengthie  flag      maker     alias\n");
  EXPECT_EQ(status, 3);
  // All five units are closed afterwards, including that of the type which was switched off.
  for (int unit : units) EXPECT_EQ(WF_ask_n_records(unit), -1);
}

}  // namespace
}  // namespace legacy_attr_test
