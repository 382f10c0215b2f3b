// The preference containers through their entry points: what each declares it owns (once, in
// order), the work plane of the active root part only, and the session's view-section builders.
#include <ja_preference_containers.h>
#include <ja_result_codes.h>
#include <kora/context.h>
#include <kora/skeleton_grid.h>

#include <string>
#include <utility>
#include <vector>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using namespace Kora::Automation;
using Kora::JAM::Journal;

class PreferenceContainers : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    CONTEXT_set_display_part(part_);
  }
  static std::vector<std::pair<std::string, std::string>> OwnershipsOf(const char* class_name) {
    Kora::JAM::FileInitializer::Initialize(class_name);
    const Kora::JAM::ClassDescription* description = Kora::JAM::Types::FindClass(class_name);
    return description != nullptr ? description->ownerships : std::vector<std::pair<std::string, std::string>>{};
  }
};

TEST_F(PreferenceContainers, EachDeclaresItsOwnedPreferencesOnceInOrder) {
  using Owned = std::vector<std::pair<std::string, std::string>>;
  const Owned part_table = {
      {"QVOpen.Preferences.PartModeling", "Modeling"},
      {"QVOpen.Preferences.PartDrafting", "Drafting"},
      {"QVOpen.Preferences.PartObject", "ObjectPreferences"},
      {"QVOpen.Preferences.PartUserInterface", "UserInterface"},
      {"QVOpen.Preferences.PartVisualizationVisual", "VisualVisualization"},
      {"QVOpen.Preferences.PartVisualizationLine", "LineVisualization"},
      {"QVOpen.Preferences.PartVisualizationNamesBorders", "NamesBorderVisualization"},
      {"QVOpen.Preferences.PartVisualizationColorSetting", "ColorSettingVisualization"},
      {"QVOpen.Preferences.PartVisualizationShade", "ShadeVisualization"},
      {"QVOpen.Preferences.PartSheetmetal", "PartSheetmetal"},
      {"QVOpen.Preferences.PartFlexiblePrintedCircuitDesign", "PartFlexiblePrintedCircuitDesign"},
      {"QVOpen.Preferences.PartAeroSheetmetal", "PartAeroSheetmetal"},
      {"QVOpen.Preferences.PartSketch", "PartSketch"},
      {"QVOpen.Preferences.DraftingPreferenceManager", "DraftingPreference"},
      {"QVOpen.Preferences.PartVisualizationEmphasis", "EmphasisVisualization"},
      {"QVOpen.Preferences.PartVisualizationPerformance", "PerformanceVisualization"},
      {"QVOpen.Preferences.PartVisualizationScreen", "ScreenVisualization"},
  };
  const Owned session_table = {
      {"QVOpen.Preferences.SessionSketch", "Sketch"},
      {"QVOpen.Preferences.SessionQVGateway", "QVGateway"},
      {"QVOpen.Preferences.SessionAssemblies", "Assemblies"},
      {"QVOpen.Preferences.SessionWorkPlane", "WorkPlane"},
      {"QVOpen.Preferences.SessionModeling", "Modeling"},
      {"QVOpen.Preferences.SessionDrafting", "Drafting"},
      {"QVOpen.Preferences.SessionPmi", "Pmi"},
      {"QVOpen.Preferences.SessionUserInterface", "UserInterface"},
      {"QVOpen.Preferences.SessionVisualizationPerformance", "PerformanceVisualization"},
      {"QVOpen.Preferences.SessionVisualizationScreen", "ScreenVisualization"},
      {"QVOpen.Preferences.SessionVisualizationColorSetting", "ColorSettingVisualization"},
      {"QVOpen.Preferences.SessionVisualizationHighQualityImage", "HighQualityImageVisualization"},
      {"QVOpen.Preferences.SessionVisualizationSpecialEffects", "SpecialEffectsVisualization"},
      {"QVOpen.Preferences.RoutingApplicationView", "RoutingApplicationView"},
      {"QVOpen.Preferences.RulePreferences", "Ruleweave"},
      {"QVOpen.Preferences.SessionPdm", "Pdm"},
      {"QVOpen.Preferences.SessionMeasureRequirements", "SessionMeasureReq"},
      {"QVOpen.Preferences.VisualizationHandles", "VisualizationHandles"},
      {"QVOpen.Preferences.SubdivisionModelingPreferences", "SubdivisionModeling"},
      {"QVOpen.Preferences.MorphMeshPreferences", "MorphMesh"},
      {"QVOpen.Preferences.VisualizationFonts", "VisualizationFonts"},
      {"QVOpen.Preferences.SessionVisualizationEmphasis", "EmphasisVisualization"},
      {"QVOpen.Preferences.PostProcessing", "PostProcessing"},
      {"QVOpen.Preferences.SessionVisualizationHighEndRendering", "HighEndRenderingVisualization"},
      {"QVOpen.Preferences.SessionNavigation", "SessionNavigation"},
      {"QVOpen.Preferences.TextureModelingPreferences", "TextureModeling"},
      {"QVOpen.Preferences.RoutingPreferences", "RoutingPreferences"},
      {"QVOpen.Preferences.SessionVisualizationView", "ViewVisualization"},
  };
  const auto part_owned = OwnershipsOf(Kora::JAM::kPartPreferencesClass);
  EXPECT_EQ(part_owned, part_table);
  EXPECT_EQ(OwnershipsOf(Kora::JAM::kSessionPreferencesClass), session_table);
  // A journalled call after the class is set up declares nothing again.
  tag_t workplane = NULL_TAG;
  ASSERT_EQ(XJA_PART_PREFERENCES_get_workplane(part_, &workplane), 0);
  EXPECT_EQ(OwnershipsOf(Kora::JAM::kPartPreferencesClass), part_owned);
  // The work plane is declared as an object reached through the getter, and the class hangs
  // below the part's class.
  const Kora::JAM::ClassDescription* part_preferences = Kora::JAM::Types::FindClass(Kora::JAM::kPartPreferencesClass);
  ASSERT_EQ(part_preferences->accessors.size(), 1u);
  EXPECT_EQ(part_preferences->accessors[0].property, "Workplane");
  EXPECT_TRUE(part_preferences->accessors[0].tag);
  EXPECT_TRUE(Kora::JAM::Types::FindClass("QVOpen.BasePart")->defined);
}

TEST_F(PreferenceContainers, TheWorkplaneIsTheGridOfTheActiveRootPartOnly) {
  tag_t workplane = NULL_TAG;
  ASSERT_EQ(XJA_PART_PREFERENCES_get_workplane(part_, &workplane), 0);
  ASSERT_NE(workplane, NULL_TAG);
  EXPECT_EQ(SKELETON_GRID_ask_part_of_grid(workplane), part_);
  tag_t again = NULL_TAG;
  ASSERT_EQ(XJA_PART_PREFERENCES_get_workplane(part_, &again), 0);
  EXPECT_EQ(again, workplane);
  EXPECT_EQ(Journal::WriteText(Journal::Records()).find("javascript"), std::string::npos);
  ExpectReplayReproducesJournal();

  // Another loaded part, and no part at all, are refused with the null tag as the result.
  const tag_t beside = NewPart();
  CONTEXT_set_display_part(part_);
  for (tag_t part : {beside, NULL_TAG}) {
    tag_t result = workplane;
    EXPECT_EQ(XJA_PART_PREFERENCES_get_workplane(part, &result), JA_ERR_NOT_DISPLAYED_PART) << part;
    EXPECT_EQ(result, NULL_TAG);
  }
}

TEST_F(PreferenceContainers, EachViewSectionPreferenceIsANewSessionBuilderRecordedOnTheImplicitObject) {
  Kora::Display::ViewSectionPreferenceBuilder* first = nullptr;
  Kora::Display::ViewSectionPreferenceBuilder* second = nullptr;
  ASSERT_EQ(XJA_SESSION_PREFERENCES_CreateViewSectionPreference(&first), 0);
  ASSERT_EQ(XJA_SESSION_PREFERENCES_CreateViewSectionPreference(&second), 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetPart(), NULL_TAG);
  ASSERT_EQ(Journal::Records().size(), 2u);
  const Kora::JAM::JournalRecord& record = Journal::Records()[0];
  EXPECT_EQ(record.class_name, Kora::JAM::kSessionPreferencesClass);
  EXPECT_EQ(record.method, "CreateViewSectionPreference");
  ASSERT_EQ(record.operands.size(), 2u);
  EXPECT_EQ(record.operands[0].kind, Kora::JAM::OperandKind::Implicit);
  EXPECT_EQ(record.operands[1].type, "QVOpen.Preferences.ViewSection");
  EXPECT_EQ(record.operands[1].integer, static_cast<int64_t>(TAG_ask_tag_of_pointer(first)));
  // A replay makes builders of its own, one per recorded call.
  const Kora::JAM::ReplayOutcome outcome = Journal::Replay(Journal::ReadText(Journal::WriteText()));
  EXPECT_EQ(outcome.statuses, std::vector<int>({0, 0}));
  ASSERT_EQ(outcome.records.size(), 2u);
  EXPECT_GT(outcome.records[1].operands[1].integer, static_cast<int64_t>(TAG_ask_tag_of_pointer(second)));
}

TEST_F(PreferenceContainers, TheSessionContainerPrintsAsAPointerElementWithItsSuperclass) {
  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::EnableAPIPrint(nullptr);
  Kora::JAM::Autotest::PrintPointer(nullptr, Kora::JAM::kSessionPreferencesClass, "session");
  Kora::JAM::Autotest::DisableAPIPrint();
  const std::string out = Kora::JAM::Autotest::Output();
  EXPECT_NE(out.find("class QVOpen.Object"), std::string::npos) << out;
  EXPECT_EQ(out.find("</tag"), std::string::npos) << out;
}

}  // namespace
}  // namespace bindings_test
