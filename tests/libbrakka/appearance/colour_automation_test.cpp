// The colour automation classes through their entry points and journal, and the coloured point
// of the library-interface object.
#include <ja_color.h>
#include <kernel/library_interface.h>
#include <kora/appearance_names.h>
#include <kora/context.h>
#include <kora/library_callbacks.h>
#include <kora/rm_object_display.h>
#include <kora/sm.h>

#include <algorithm>
#include <string>

#include "colour_fixture.h"

namespace colour_test {
namespace {

using Kora::JAM::Journal;

// Checks the colour entry points by their answers and by the journal text they leave, then the
// points made through the library interface. The tests share the fixture's part and the global
// journal, so the journal is cleared wherever a test needs to see only its own calls. Colours are
// plain numbers in the part's table, such as 186 for red and 211 for blue.
class ColourAutomation : public ColourTest {
 protected:
  void SetUp() override {
    ColourTest::SetUp();
    CONTEXT_set_work_part(part_);
    // Cleared last, so that calls made during the set-up do not show in a test's journal.
    Journal::Clear();
  }
};

TEST_F(ColourAutomation, ColoursAreFoundByNameOrNumberAndAnswerTheirProperties) {
  int colour = -1;
  ASSERT_EQ(X0JA_COLOR_find(part_, "Red", &colour), 0);
  EXPECT_EQ(colour, 186);
  // An unknown name and an unknown number have different error codes.
  EXPECT_EQ(X0JA_COLOR_find(part_, "No Such Colour", &colour), 3520016);
  ASSERT_EQ(X1JA_COLOR_find(part_, 5, &colour), 0);
  EXPECT_EQ(colour, 5);
  // Reset so that the last check of this group proves that a refused number leaves the output
  // untouched.
  colour = -1;
  EXPECT_EQ(X1JA_COLOR_find(part_, 300, &colour), 3520023) << "no colour has that number";
  EXPECT_EQ(X1JA_COLOR_find(part_, -1, &colour), 3520023);
  EXPECT_EQ(colour, -1);

  char* label = nullptr;
  ASSERT_EQ(XJA_COLOR_get_label(186, &label), 0);
  EXPECT_STREQ(label, "Red");
  // The label is allocated for the caller, who frees it with SM_free.
  SM_free(label);
  Kora::JAM::QVColorRgb rgb;
  ASSERT_EQ(XJA_COLOR_get_rgb(186, &rgb), 0);
  EXPECT_EQ(rgb.R, 1.0);
  EXPECT_EQ(rgb.G, 0.0);
  // The answer is journalled field by field as the structure describes it.
  const double quarters[3] = {0.25, 0.5, 0.75};
  // Quarters are exact in binary, so the journal can be compared as the literal text 0.25 0.5
  // 0.75.
  ASSERT_TRUE(COLOR_set_color_value(211, quarters));
  Journal::Clear();
  ASSERT_EQ(XJA_COLOR_get_rgb(211, &rgb), 0);
  const std::string text = Journal::WriteText();
  EXPECT_NE(text.find("call \"QVOpen.QVColor\" 0 \"GetRgb\""), std::string::npos) << text;
  EXPECT_NE(text.find("  result struct \"rgb\" \"QVOpen.QVColor.Rgb\" 0 3 0.25 0.5 0.75\n"), std::string::npos) << text;
  const Kora::JAM::StructDescription* described = Kora::JAM::Types::FindStruct("QVOpen.QVColor.Rgb");
  ASSERT_NE(described, nullptr);
  // Three doubles of 8 bytes each, at offsets 0, 8 and 16, make 24 bytes.
  EXPECT_EQ(described->size, 24);
  EXPECT_EQ(described->fields, (std::vector<std::pair<std::string, int>>{{"R", 0}, {"G", 8}, {"B", 16}}));
  EXPECT_NE(XJA_COLOR_get_rgb(300, &rgb), 0) << "outside the table";

  // Two colours of one name: each answers its own number.
  ASSERT_TRUE(COLOR_set_color_name(200, Kora::UString("Red")));
  // Colours 186 and 200 now share the name Red. A lookup by name could not tell them apart, so the
  // number must be the identity.
  int index = -1;
  ASSERT_EQ(XJA_COLOR_get_ID(200, &index), 0);
  EXPECT_EQ(index, 200);
  ASSERT_EQ(XJA_COLOR_get_ID(186, &index), 0);
  EXPECT_EQ(index, 186);
}

TEST_F(ColourAutomation, AColourIsJournalledAsTheCallThatFindsItAgain) {
  int colour = -1;
  ASSERT_EQ(X0JA_COLOR_find(part_, "Blue", &colour), 0);
  int index = -1;
  ASSERT_EQ(XJA_COLOR_get_ID(colour, &index), 0);
  // The expression that finds the colour again, led by the tag of its part. Its quotes are escaped
  // because the journal writes it inside a quoted string. The same text must appear as the result
  // of Find and as the object of the later call.
  const std::string found = std::to_string(part_) + " QVOpen.ColorManager.Colors.Find(\\\"Blue\\\")";
  const std::string text = Journal::WriteText();
  EXPECT_NE(text.find("call \"QVOpen.ColorManager\" 0 \"Find\"\n  this tag \"this\" \"\" 0 " + std::to_string(part_)),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  result idclass \"color\" \"QVOpen.QVColor\" 0 211 \"" + found + "\""), std::string::npos)
      << text;
  EXPECT_NE(text.find("  this idclass \"this\" \"QVOpen.QVColor\" 0 211 \"" + found + "\""), std::string::npos)
      << text;
  EXPECT_NE(text.find("  result int \"index\""), std::string::npos) << text;

  const auto read = Journal::ReadText(text);
  // The text has already been read into records, so clearing here loses nothing and keeps the
  // first run apart from the replay.
  Journal::Clear();
  const Kora::JAM::ReplayOutcome outcome = Journal::Replay(read);
  // One status for each journalled call, Find and then the index query. The replayed records must
  // also write the same text again.
  EXPECT_EQ(outcome.statuses, (std::vector<int>{0, 0}));
  EXPECT_EQ(Journal::WriteText(outcome.records), text);

  const Kora::JAM::ClassDescription* color = Kora::JAM::Types::FindClass("QVOpen.QVColor");
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->id_creator, Kora::JAUTL::QVColorIdClassCreator::Instance());
  const Kora::JAM::ClassDescription* manager = Kora::JAM::Types::FindClass("QVOpen.ColorManager");
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->superclass, "QVOpen.Object");
  const Kora::JAM::ClassDescription* part_class = Kora::JAM::Types::FindClass("QVOpen.BasePart");
  ASSERT_NE(part_class, nullptr);
  // Other classes a part owns (its font collection) may be described already.
  const std::pair<std::string, std::string> colours{"QVOpen.ColorManager", "Colors"};
  // Counting, where a search would do for mere presence, also catches the collection being
  // described twice.
  EXPECT_EQ(std::count(part_class->ownerships.begin(), part_class->ownerships.end(), colours), 1);

  // A colour's autotest print shows its index and its label.
  ASSERT_NE(color->print, nullptr);
  // Printing is switched on for this class only and off again below, as the setting and the output
  // outlive the test body.
  Kora::JAM::Autotest::EnableAPIPrint("QVOpen.QVColor");
  Kora::JAM::Autotest::ClearOutput();
  const int red = 186;
  color->print(&red, "c", 0);
  const std::string printed = Kora::JAM::Autotest::Output();
  EXPECT_NE(printed.find("186"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Red"), std::string::npos) << printed;
  Kora::JAM::Autotest::DisableAPIPrint();

  Kora::JAUTL::QVColorIdClassCreator* creator = Kora::JAUTL::QVColorIdClassCreator::Instance();
  // An index that is no colour has no name to find it by, so its number is written instead.
  char* args = creator->GetCreatorMethodArgs(-1);
  EXPECT_STREQ(args, "-1");
  SM_free(args);
}

TEST_F(ColourAutomation, TheLibraryInterfaceMakesAPointInTheColourNearestItsName) {
  auto* library =
      Kora::System::LibraryCallbackRegistrant::Find<Kora::System::ILibBrakka>(Kora::System::LIBBRAKKA_interface_name());
  ASSERT_NE(library, nullptr);
  struct Case {
    const char* name;
    int colour;
  };
  // Names and hexadecimal values are both accepted. #fe0101 is red 254, green 1, blue 1 of 255,
  // not in itself pure red, and must land on the nearest entry, 186.
  const Case cases[] = {{"Red", 186}, {"deep blue", 212}, {"#fe0101", 186}, {"#00000f", 216}};
  const double at[3] = {1, 2, 3};
  for (const Case& c : cases) {
    // A fresh null tag in each round keeps a call that makes nothing from passing with the point
    // of the round before.
    tag_t point = NULL_TAG;
    library->CreateColouredPoint(part_, at, c.name, &point);
    ASSERT_NE(point, NULL_TAG) << c.name;
    int colour = -1, font = -1, width = -1;
    // Reads the attributes back from the point itself; font and width are only there because the
    // call fills them too.
    es011(&point, &colour, &font, &width);
    EXPECT_EQ(colour, c.colour) << c.name;
  }
  tag_t plain = NULL_TAG;
  // An unknown colour name must not stop the point from being made; which colour it then has is
  // not checked.
  library->CreateColouredPoint(part_, at, "no such colour", &plain);
  ASSERT_NE(plain, NULL_TAG) << "the point is made all the same";
  tag_t point = NULL_TAG;
  library->CreatePoint(part_, at, &point);
  EXPECT_NE(point, NULL_TAG);
}

}  // namespace
}  // namespace colour_test
