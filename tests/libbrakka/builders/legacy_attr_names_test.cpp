// The legacy name routines: finding objects by name, generated names, tags to a work file and
// legacy date and time words.
#include "legacy_attr_support.h"

#include <kora/context.h>
#include <kora/highlight.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_names.h>
#include <kora/obj_names.h>
#include <kora/refset.h>
#include <kora/timer.h>
#include <kora/view_names.h>

#include <climits>
#include <cstring>

namespace legacy_attr_test {
namespace {

// Entities of a view (type 60) and of type 120, which the name routines treat apart.
class NamesTestView : public Kora::RM_entity {
 public:
  NamesTestView(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::RM_entity(class_id, argument) {}
};
class NamesTestPipe : public Kora::RM_entity {
 public:
  NamesTestPipe(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::RM_entity(class_id, argument) {}
};
// Starts at 0, which Named() takes to mean "no class", and is handed to the registration by
// address so that it can be filled in later.
Kora::OM::ClassIdentifier NamesTestViewClassId = 0;
Kora::OM::ClassIdentifier NamesTestPipeClassId = 0;

// The template argument supplies the constructor and the size, while `name` serves both as class
// name and as schema module. The class number is fixed at 1 for both test classes.
template <class T>
Kora::OM::ClassRegistration Registration(const char* name, Kora::OM::ClassIdentifier* id) {
  Kora::OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1;
  r.superclass = "Kora::RM_entity";
  r.schema_module = name;
  r.create = Kora::OM::Object::CustomConstructObjectFunction<T>;
  r.size = [] { return sizeof(T); };
  return r;
}
// Initialisers within one source file run from top to bottom. The two ids above are
// constant-initialised, so their addresses and zero values are ready before either registrant
// runs.
Kora::OM::ClassRegistrant g_view(Registration<NamesTestView>("Kora::NamesTestView", &NamesTestViewClassId));
Kora::OM::ClassRegistrant g_pipe(Registration<NamesTestPipe>("Kora::NamesTestPipe", &NamesTestPipeClassId));

class LegacyAttrNames : public LegacyAttrFixture {
 protected:
  void SetUp() override {
    LegacyAttrFixture::SetUp();
    // The class names have to match the strings given to Registration() letter for letter, since
    // the mapping finds its class by name.
    RM_set_type_class_mapping(60, 0, "Kora::NamesTestView");
    RM_set_type_class_mapping(120, 0, "Kora::NamesTestPipe");
    // Highlighting is cleared at both ends of a test because one of the tests highlights an object
    // and leaves it so; a leftover would change what filters 0, 2 and 3 find.
    DISP_unhighlight_all();
  }
  void TearDown() override {
    DISP_unhighlight_all();
    // Puts the real clock back even when a test that set a fake time stops early.
    CLOCK_use_system_clocks();
    LegacyAttrFixture::TearDown();
  }
  // With a class id the entity is built from that class and initialised with a null part; with 0
  // it is an ordinary displayable object.
  static tag_t Named(const char* name, Kora::OM::ClassIdentifier class_id = 0) {
    const tag_t object = class_id != 0 ? RM_init_entity(OM_create_object(class_id), NULL_TAG) : NewDisplayable();
    OM_set_object_name(object, name);
    return object;
  }
  // Every object the search finds, in order.
  std::vector<tag_t> All(const std::string& name, int filter, int option) {
    // `tag` is both input and output: NULL_TAG starts the search, each tag found is the place to
    // go on from, and NULL_TAG coming back ends it. Resetting it inside the loop would find the
    // first object for ever.
    std::vector<tag_t> found;
    tag_t tag = NULL_TAG;
    for (;;) {
      NAME_FindNextObjectOfName(part_, name.c_str(), static_cast<int>(name.size()), &tag, filter, option);
      if (tag == NULL_TAG) return found;
      found.push_back(tag);
    }
  }
  // A text argument: its length, then its characters.
  static std::vector<int> Counted(const std::string& text) {
    // One int holds the length and the rest hold the characters, rounded up to whole ints: "rib"
    // needs 1 + (3 + 3) / 4 = 2 ints, an empty text just 1. No terminator is added, so a reader
    // has to go by the length.
    std::vector<int> buffer(1 + (text.size() + 3) / 4, 0);
    buffer[0] = static_cast<int>(text.size());
    std::memcpy(buffer.data() + 1, text.data(), text.size());
    return buffer;
  }
};

TEST_F(LegacyAttrNames, SearchFindsNamesByPatternOrWhole) {
  const tag_t bracket = Named("bracket");
  const tag_t bracket2 = Named("Bracket_2");
  Named("bolt");
  // Option 1 reads the text as a pattern, without regard to case, so "brack*" also finds
  // "Bracket_2".
  EXPECT_EQ(All("brack*", 0, 1), (std::vector<tag_t>{bracket, bracket2}));
  EXPECT_EQ(All("b?lt", 0, 1).size(), 1u);
  // Option 0 wants the whole name: case and the blanks around it don't matter, but "brack" alone
  // finds nothing.
  EXPECT_EQ(All("  BRACKET ", 0, 0), std::vector<tag_t>{bracket});
  EXPECT_TRUE(All("brack", 0, 0).empty());
}

TEST_F(LegacyAttrNames, HighlightFilterChoosesWhichObjectsCount) {
  const tag_t plain = Named("nut");
  const tag_t lit = Named("nut");
  DISP_highlight_object(lit);
  struct Case {
    int filter;
    std::vector<tag_t> found;
  };
  // Filter 0 leaves highlighted objects out, 1 takes both kinds, and 2 and 3 take highlighted ones
  // only.
  const Case cases[] = {{0, {plain}}, {1, {plain, lit}}, {2, {lit}}, {3, {lit}}};
  for (const Case& c : cases) EXPECT_EQ(All("nut", c.filter, 0), c.found) << "filter " << c.filter;
}

TEST_F(LegacyAttrNames, SearchLeavesTheCallersNameAndTheSelectionMaskAlone) {
  const tag_t bracket = Named("bracket");
  // Each word gets its own index as value, so a word that is cleared, overwritten or moved shows
  // up in the comparison at the end.
  for (int w = 0; w < ACOM_SELECTION_MASK_WORDS; ++w) acom.word(ACOM_SELECTION_MASK + w) = w;
  // A buffer just as long as the pattern: normalising used to write the capitals back into it.
  std::vector<char> name = {'b', 'r', 'a', '*'};
  tag_t tag = NULL_TAG;
  NAME_FindNextObjectOfName(part_, name.data(), static_cast<int>(name.size()), &tag, 0, 1);
  EXPECT_EQ(tag, bracket);
  EXPECT_EQ(std::string(name.begin(), name.end()), "bra*");
  for (int w = 0; w < ACOM_SELECTION_MASK_WORDS; ++w) EXPECT_EQ(acom.word(ACOM_SELECTION_MASK + w), w);
}

TEST_F(LegacyAttrNames, ANullPartChangesNothing) {
  const tag_t bracket = Named("bracket");
  // Starting from a real tag tells "left alone" apart from "set to NULL_TAG".
  tag_t tag = bracket;
  NAME_FindNextObjectOfName(NULL_TAG, "x", 1, &tag, 0, 1);
  EXPECT_EQ(tag, bracket);
}

TEST_F(LegacyAttrNames, OrdinalsSkipViewsAndLayouts) {
  const tag_t first = Named("rib");
  // Stands between the two ordinary objects on purpose: if it were counted, ordinal 2 would give
  // the view instead of `second`.
  Named("rib", NamesTestViewClassId);
  const tag_t second = Named("rib");
  const std::vector<int> name = Counted("rib");
  tag_t result = NULL_TAG;
  // `result` is not reset between rounds, so for ordinal 3 the routine itself has to write
  // NULL_TAG over the tag left by ordinal 2.
  for (auto [ordinal, expected] : {std::pair{1, first}, std::pair{2, second}, std::pair{3, NULL_TAG}}) {
    at115(name.data(), &ordinal, &result);
    EXPECT_EQ(result, expected) << "ordinal " << ordinal;
  }
}

TEST_F(LegacyAttrNames, ReferenceSetsAndNamedObjectsByCapitalisedName) {
  const tag_t box = OCC_create_ref_set(part_, "BOX");
  const tag_t pipe = Named("PIPE", NamesTestPipeClassId);
  Named("PLAIN");  // type 91: outside the types looked at
  // The name is an in-out argument: "box" finds the set and comes back in capitals.
  Kora::UString name("box");
  EXPECT_EQ(at117(&name), box);
  EXPECT_EQ(name.str(), "BOX");
  name = "pipe";
  EXPECT_EQ(at117(&name), pipe);
  name = "plain";
  EXPECT_EQ(at117(&name), NULL_TAG);
  // Here the text comes back as typed, unlike "box" above.
  const tag_t empty = OCC_create_ref_set(part_, "Empty");
  name = "Empty";
  EXPECT_EQ(at117(&name), empty);
  EXPECT_EQ(name.str(), "Empty");
}

TEST_F(LegacyAttrNames, LayoutNamesSkipLayoutsThatExist) {
  char name[16];
  int length = 0;
  const int layout = 1, view = 3, other = 2;
  // Word 420 is the counter for kind 1. It is left at the number handed out, not one past it, so
  // asking twice gives LAY5 twice, and with LAY5 and LAY6 taken both name and counter end at 7.
  acom.word(420) = 5;
  at114(&layout, name, &length);
  EXPECT_EQ(std::string(name, length), "LAY5");
  at114(&layout, name, &length);
  EXPECT_EQ(std::string(name, length), "LAY5");  // nothing made in between
  VIEW_create_view_set(part_, "LAY5");
  VIEW_create_view_set(part_, "LAY6");
  at114(&layout, name, &length);
  EXPECT_EQ(std::string(name, length), "LAY7");
  EXPECT_EQ(acom.word(420), 7);

  // At the largest counter the names start again from 0.
  acom.word(420) = INT_MAX;
  // With the largest number and 0 both taken, the search has to wrap and then step once more, to
  // LAY1.
  VIEW_create_view_set(part_, "LAY2147483647");
  VIEW_create_view_set(part_, "LAY0");
  at114(&layout, name, &length);
  EXPECT_EQ(std::string(name, length), "LAY1");

  // Word 422 counts kind 3 and moves on with each name given: the largest number is still used,
  // then the counter goes to 1, not 0.
  acom.word(422) = INT_MAX;
  at114(&view, name, &length);
  EXPECT_EQ(std::string(name, length), "VEW2147483647");
  EXPECT_EQ(acom.word(422), 1);
  // Kind 2 yields an empty name, yet its counter in word 421 still advances from 4 to 5.
  acom.word(421) = 4;
  at114(&other, name, &length);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(acom.word(421), 5);
}

TEST_F(LegacyAttrNames, TagsGoToTheWorkFileOfFilmnp) {
  const tag_t object = NewDisplayable();
  const tag_t gone = NewDisplayable();
  // Deleted before its tag is passed on, so that at112 meets a tag without an object and writes 0
  // in its place.
  OM_delete_object(TAG_ask_pointer_of_tag(gone));
  const int unit = OpenScratch("tags");
  // at112 takes only a tag; the unit it writes to comes from this common word, which therefore has
  // to be set first.
  filmnp.word(FILMNP_UNIT_WORD) = unit;
  at112(&object);
  at112(&gone);
  int status = 0;
  // Needed between writing and reading: the reads below then begin at the first tag written.
  wf243(&unit, &status);
  EXPECT_EQ(static_cast<tag_t>(GetInt(unit)), object);
  EXPECT_EQ(GetInt(unit), 0);
}

TEST_F(LegacyAttrNames, DateAndTimeTextsBecomeLegacyWords) {
  struct Case {
    const char* date;
    const char* time;
    int month, day, year, hour, minute;  // month 0: refused
  };
  const Case cases[] = {
      {"12/28/26", "14:05", 12, 28, 26, 14, 5},
      {"2/29/2028 noon", "0:0", 2, 29, 2028, 0, 0},
      {" 1/ 2/70", "23:59", 1, 2, 70, 23, 59},
      {"13/1/26", "1:00", 0, 0, 0, 0, 0},
      {"2/30/26", "1:00", 0, 0, 0, 0, 0},
      {"ab/1/26", "1:00", 0, 0, 0, 0, 0},
      {"-1/1/26", "1:00", 0, 0, 0, 0, 0},
      {"12/28", "1:00", 0, 0, 0, 0, 0},
      {"12/28/26", "24:00", 0, 0, 0, 0, 0},
      {"12/28/26", "14:60", 0, 0, 0, 0, 0},
      {"12/28/26", "14", 0, 0, 0, 0, 0},
      {"12/28/26", "x:05", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    const std::vector<int> date = Counted(c.date), time = Counted(c.time);
    // Starting at -1 shows that a refused text really has both words set to 0, not merely left
    // alone.
    int words[2] = {-1, -1}, status = -1;
    at4583(date.data(), time.data(), words, &status);
    if (c.month == 0) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(words[0], 0);
      EXPECT_EQ(words[1], 0);
      continue;
    }
    int expected[2];
    // The expected words come from the clock routine itself, so the test doesn't depend on how a
    // day is encoded. Two-digit and four-digit years are passed on just as the text has them.
    Words(c.month, c.day, c.year, c.hour, c.minute, expected);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(words[0], expected[0]);
    EXPECT_EQ(words[1], expected[1]);
  }
}

TEST_F(LegacyAttrNames, EmptyTextsStandForNow) {
  // Has to precede both clkrd and at4583, so that they read the same moment and their words can be
  // compared exactly.
  CLOCK_set_fake(0.0, 0.0, 1798466709);  // a Monday afternoon in December 2026
  int now[2];
  clkrd(&now[0], &now[1]);
  const std::vector<int> empty = Counted(""), time = Counted("9:30"), date = Counted("3/4/27");
  int words[2], status = -1;
  at4583(empty.data(), empty.data(), words, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(words[0], now[0]);
  EXPECT_EQ(words[1], now[1]);
  at4583(empty.data(), time.data(), words, &status);
  EXPECT_EQ(words[0], now[0]);
  // The time word counts seconds since midnight: 9:30 gives 32400 + 1800 = 34200. Only the empty
  // half is taken from the clock; here that is the date.
  EXPECT_EQ(words[1], 9 * 3600 + 30 * 60);
  at4583(date.data(), empty.data(), words, &status);
  EXPECT_EQ(words[1], now[1]);
}

}  // namespace
}  // namespace legacy_attr_test
