// The session's assemblies preferences through their entry points: every property round-trips
// through the assembly library, the part library's part-name variable and the display library's
// emphasis settings, with the conversions the class makes.
#include <ja_result_codes.h>
#include <ja_session_preferences.h>
#include <kora/assy_preferences.h>
#include <kora/display_emphasis.h>

#include <functional>
#include <string>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using namespace Kora::Automation;
using Kora::JAM::Journal;

class SessionAssemblies : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    MACH__checking_level = checking_level_;
    BindingFixture::TearDown();
  }
  static void Reset() {
    ASSY__reset_preferences();
    PART__reset_part_desc_variable();
    Kora::Display::Emphasis::SetWorkPartEmphasis(false);
    Kora::Display::Emphasis::SetProductInterfaceEmphasis(false);
  }
  int checking_level_ = MACH__checking_level;
};

struct IntOption {
  const char* name;
  int (*get)(bool*);
  int (*set)(bool);
  int (*ask)();
  void (*host_set)(int);
};

TEST_F(SessionAssemblies, IntegerOptionsReadOnlyPositiveValuesAsTrueAndWriteOneOrZero) {
  const IntOption options[] = {
      {"WorkPartMaintain", XJA_ASSEMBLIES_PREFS_get_work_part_maintain, XJA_ASSEMBLIES_PREFS_set_work_part_maintain,
       ASSY_ask_maintain_work_part, ASSY_set_maintain_work_part},
      {"WorkPartDisplayAsEntirePart", XJA_ASSEMBLIES_PREFS_get_work_part_display_as_entire_part,
       XJA_ASSEMBLIES_PREFS_set_work_part_display_as_entire_part, ASSY_ask_change_work_part_refset,
       ASSY_set_change_work_part_refset},
      {"WorkPartWarnOnAutomaticChange", XJA_ASSEMBLIES_PREFS_get_work_part_warn_on_automatic_change,
       XJA_ASSEMBLIES_PREFS_set_work_part_warn_on_automatic_change, ASSY_ask_warn_auto_work_part_change,
       ASSY_set_warn_auto_work_part_change},
      {"DisplayUpdateReport", XJA_ASSEMBLIES_PREFS_get_display_update_report,
       XJA_ASSEMBLIES_PREFS_set_display_update_report, ASSY_ask_update_report, ASSY_set_update_report},
      {"WarnOnDragDrop", XJA_ASSEMBLIES_PREFS_get_warn_on_drag_drop, XJA_ASSEMBLIES_PREFS_set_warn_on_drag_drop,
       ASSY_ask_drag_and_drop_warning, ASSY_set_drag_and_drop_warning},
      {"ComponentMemberSelect", XJA_ASSEMBLIES_PREFS_get_component_member_select,
       XJA_ASSEMBLIES_PREFS_set_component_member_select, ASSY_ask_member_select, ASSY_set_member_select},
      {"WarnOnDelete", XJA_ASSEMBLIES_PREFS_get_warn_on_delete, XJA_ASSEMBLIES_PREFS_set_warn_on_delete,
       ASSY_ask_warn_on_delete, ASSY_set_warn_on_delete},
  };
  for (const IntOption& o : options) {
    for (auto [host, expected] : {std::pair{-1, false}, std::pair{0, false}, std::pair{5, true}}) {
      o.host_set(host);
      bool value = !expected;
      ASSERT_EQ(o.get(&value), 0) << o.name;
      EXPECT_EQ(value, expected) << o.name << " " << host;
    }
    EXPECT_EQ(o.set(true), 0);
    EXPECT_EQ(o.ask(), 1) << o.name;
    EXPECT_EQ(o.set(false), 0);
    EXPECT_EQ(o.ask(), 0) << o.name;
  }
}

struct LogicalOption {
  const char* name;
  int (*get)(bool*);
  int (*set)(bool);
  bool (*ask)();
};

TEST_F(SessionAssemblies, LogicalOptionsAndEmphasesRoundTripThroughTheirHostSettings) {
  using Kora::Display::Emphasis;
  const LogicalOption options[] = {
      {"CheckNewerRevisionsOfTemplatePart", XJA_ASSEMBLIES_PREFS_get_check_newer_revisions_of_template_part,
       XJA_ASSEMBLIES_PREFS_set_check_newer_revisions_of_template_part, ASSY_ask_verify_pft_option},
      {"TrueShapeFiltering", XJA_ASSEMBLIES_PREFS_get_true_shape_filtering,
       XJA_ASSEMBLIES_PREFS_set_true_shape_filtering, ASSY_ask_use_trushape},
      {"UpdateStructureOnExpand", XJA_ASSEMBLIES_PREFS_get_update_structure_on_expand,
       XJA_ASSEMBLIES_PREFS_set_update_structure_on_expand, ASSY_is_partial_update_structure_enabled},
      {"TolerantPositioning", XJA_ASSEMBLIES_PREFS_get_tolerant_positioning,
       XJA_ASSEMBLIES_PREFS_set_tolerant_positioning, ASSY_ask_tolerant_positioning},
      {"InterpartPositioning", XJA_ASSEMBLIES_PREFS_get_interpart_positioning,
       XJA_ASSEMBLIES_PREFS_set_interpart_positioning, ASSY_ask_linkra_positioning_enabled},
      {"UpdateDesignElementPositionOnLoad", XJA_ASSEMBLIES_PREFS_get_update_design_element_position_on_load,
       XJA_ASSEMBLIES_PREFS_set_update_design_element_position_on_load,
       ASSY_ask_update_design_element_position_on_load},
      // Switching the preview off really reads back off.
      {"PreviewComponentOnAdd", XJA_ASSEMBLIES_PREFS_get_preview_component_on_add,
       XJA_ASSEMBLIES_PREFS_set_preview_component_on_add, ASSY_is_staging_view_enabled},
      {"WorkPartEmphasize", XJA_ASSEMBLIES_PREFS_get_work_part_emphasize,
       XJA_ASSEMBLIES_PREFS_set_work_part_emphasize, Emphasis::GetWorkPartEmphasis},
      {"ProductInterfaceEmphasize", XJA_ASSEMBLIES_PREFS_get_product_interface_emphasize,
       XJA_ASSEMBLIES_PREFS_set_product_interface_emphasize, Emphasis::GetProductInterfaceEmphasis},
  };
  for (const LogicalOption& o : options) {
    for (bool on : {true, false, true}) {
      ASSERT_EQ(o.set(on), 0) << o.name;
      EXPECT_EQ(o.ask(), on) << o.name;
      bool value = !on;
      ASSERT_EQ(o.get(&value), 0) << o.name;
      EXPECT_EQ(value, on) << o.name;
    }
  }
  // The emphasis is journalled as this class's property alone, with its method attributes.
  Journal::Clear();
  ASSERT_EQ(XJA_ASSEMBLIES_PREFS_set_product_interface_emphasize(false), 0);
  EXPECT_EQ(Journal::WriteText(),
            "call \"QVOpen.Preferences.SessionAssemblies\" 2 \"ProductInterfaceEmphasize\"\n"
            "  attributes 1\n"
            "  this implicit \"this\" \"\" 0\n"
            "  in logical \"productInterfaceEmphasize\" \"\" 0 0\n"
            "  arguments_end\n"
            "end 0\n");
  ExpectReplayReproducesJournal();
}

TEST_F(SessionAssemblies, PartNamesFollowTheStyleAndAnUpperCasedAttributeThatMustFit) {
  auto style = [] {
    auto value = static_cast<JA_ASSEMBLIES_PREFS_PartNameOption>(-1);
    EXPECT_EQ(XJA_ASSEMBLIES_PREFS_get_part_name_style(&value), 0);
    return value;
  };
  auto attribute = [] {
    char* text = nullptr;
    EXPECT_EQ(XJA_ASSEMBLIES_PREFS_get_part_name_attribute(&text), 0);
    return builders_test::Owned(text);
  };
  EXPECT_EQ(style(), JA_ASSEMBLIES_PREFS_PartNameOption_FileName);
  ASSERT_EQ(XJA_ASSEMBLIES_PREFS_set_part_name_style(JA_ASSEMBLIES_PREFS_PartNameOption_Description), 0);
  EXPECT_EQ(style(), JA_ASSEMBLIES_PREFS_PartNameOption_Description);
  EXPECT_STREQ(PART_ask_part_desc_variable(), "$DESCRIPTION");
  // The specified-attributes style, and a value outside the enumeration, change nothing.
  for (int value : {2, 9}) {
    ASSERT_EQ(XJA_ASSEMBLIES_PREFS_set_part_name_style(static_cast<JA_ASSEMBLIES_PREFS_PartNameOption>(value)), 0);
    EXPECT_STREQ(PART_ask_part_desc_variable(), "$DESCRIPTION");
  }
  ASSERT_EQ(XJA_ASSEMBLIES_PREFS_set_part_name_attribute("db_part_no"), 0);
  EXPECT_STREQ(PART_ask_part_desc_variable(), "DB_PART_NO");
  EXPECT_EQ(style(), JA_ASSEMBLIES_PREFS_PartNameOption_SpecifiedAttributes);
  EXPECT_EQ(attribute(), "DB_PART_NO");

  const std::string longest(399, 'a');
  ASSERT_EQ(XJA_ASSEMBLIES_PREFS_set_part_name_attribute(longest.c_str()), 0);
  EXPECT_EQ(attribute(), std::string(399, 'A'));
  // Text that would be cut short, or none at all, is refused and leaves the variable as it was.
  const std::string too_long(400, 'b');
  EXPECT_EQ(XJA_ASSEMBLIES_PREFS_set_part_name_attribute(too_long.c_str()), JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(XJA_ASSEMBLIES_PREFS_set_part_name_attribute(nullptr), JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(attribute(), std::string(399, 'A'));
}

TEST_F(SessionAssemblies, TwoValuedOptionsReadAnyOtherHostValueAsTheSecondMember) {
  ASSERT_EQ(XJA_ASSEMBLIES_PREFS_set_drag_handle_position_preference(
                static_cast<JA_ASSEMBLIES_PREFS_DragHandlePositionOption>(7)),
            0);
  EXPECT_EQ(ASSY_ask_manipulator_handle_position_preference(), 1);
  ASSERT_EQ(XJA_ASSEMBLIES_PREFS_set_positioning_task_collection_for_design_elements(
                JA_ASSEMBLIES_PREFS_PositioningTaskCollectionOptionForDesignElements_Work),
            0);
  EXPECT_EQ(ASSY_ask_positioning_task_collection_option_for_design_elements(), 0);

  ASSY_set_manipulator_handle_position_preference(2);
  ASSY_set_positioning_task_collection_option_for_design_elements(2);
  for (int level : {0, 1}) {
    MACH__checking_level = level;
    const int reported = ERROR_ask_reported_assertions();
    auto handle = JA_ASSEMBLIES_PREFS_DragHandlePositionOption_CenterOfBoundingBox;
    ASSERT_EQ(XJA_ASSEMBLIES_PREFS_get_drag_handle_position_preference(&handle), 0);
    EXPECT_EQ(handle, JA_ASSEMBLIES_PREFS_DragHandlePositionOption_OriginOfComponent);
    auto collection = JA_ASSEMBLIES_PREFS_PositioningTaskCollectionOptionForDesignElements_Work;
    ASSERT_EQ(XJA_ASSEMBLIES_PREFS_get_positioning_task_collection_for_design_elements(&collection), 0);
    EXPECT_EQ(collection, JA_ASSEMBLIES_PREFS_PositioningTaskCollectionOptionForDesignElements_Context);
    EXPECT_EQ(ERROR_ask_reported_assertions() - reported, level == 0 ? 0 : 2);
  }
  EXPECT_NE(SYSLOG_ask_contents().find("drag_handle_pos == 0 || drag_handle_pos == 1"), std::string::npos);
}

TEST_F(SessionAssemblies, SettersJournalTheirArgumentNamesAndAttributesAndThePrintUsesItsLabels) {
  ExpectSettersJournalAsTold({
      {[] { return XJA_ASSEMBLIES_PREFS_set_work_part_emphasize(true); }, "WorkPartEmphasize", "workPartEmphasize", 1},
      {[] { return XJA_ASSEMBLIES_PREFS_set_work_part_maintain(true); }, "WorkPartMaintain", "workPartMaintain", 1},
      {[] { return XJA_ASSEMBLIES_PREFS_set_preview_component_on_add(true); }, "PreviewComponentOnAdd",
       "previewComponentOnAdd", 1},
      {[] { return XJA_ASSEMBLIES_PREFS_set_work_part_display_as_entire_part(true); }, "WorkPartDisplayAsEntirePart",
       "workPartDisplayAsEntirePart", 0},
      {[] { return XJA_ASSEMBLIES_PREFS_set_update_structure_on_expand(true); }, "UpdateStructureOnExpand",
       "updateStructure", 0},
      {[] { return XJA_ASSEMBLIES_PREFS_set_tolerant_positioning(true); }, "TolerantPositioning",
       "allowTolerantPositioning", 0},
      {[] { return XJA_ASSEMBLIES_PREFS_set_warn_on_delete(true); }, "WarnOnDelete", "workOnDelete", 0},
      {[] {
         return XJA_ASSEMBLIES_PREFS_set_drag_handle_position_preference(
             JA_ASSEMBLIES_PREFS_DragHandlePositionOption_OriginOfComponent);
       },
       "DragHandlePositionPreference", "draghandleposition", 0},
      {[] {
         return XJA_ASSEMBLIES_PREFS_set_positioning_task_collection_for_design_elements(
             JA_ASSEMBLIES_PREFS_PositioningTaskCollectionOptionForDesignElements_Context);
       },
       "PositioningTaskCollectionForDesignElements", "collection", 0},
  });

  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::EnableAPIPrint(nullptr);
  Kora::JAM::Autotest::PrintPointer(nullptr, Kora::JAM::kSessionAssembliesClass, "prefs");
  Kora::JAM::Autotest::DisableAPIPrint();
  const std::string print = Kora::JAM::Autotest::Output();
  for (const char* label : {"work_on_delete", "dragHandlePosition", "collection", "update_structure",
                            "allow_tolerant_positioning", "DragHandlePositionOption.OriginOfComponent",
                            "PositioningTaskCollectionOptionForDesignElements.Context", "GetPartNameStyle"}) {
    EXPECT_NE(print.find(label), std::string::npos) << label << "\n" << print;
  }
}

}  // namespace
}  // namespace bindings_test
