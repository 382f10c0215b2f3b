// The session's sketch preferences through their entry points: values read back from the
// sketcher's session settings, the setters that need the newer sketcher, the solving tolerance and
// name prefixes with their limits, delayed evaluation, the section view and sketch state of the
// active sketch, and how the accessors are journalled.
#include <ja_result_codes.h>
#include <ja_session_sketch_preferences.h>
#include <kora/context.h>
#include <kora/drawing_interface.h>
#include <kora/sketcher.h>
#include <kora/sketcher_session.h>
#include <kora/undo.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using namespace Kora::Automation;
using Kora::JAM::Journal;
namespace Sketch = Kora::Sketch;
using Log = std::vector<std::pair<std::string, tag_t>>;

class SessionSketch : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    BindingFixture::TearDown();
  }
  static void Reset() {
    SKETCHER__reset_session();
    SKETCHER__reset_session_preferences();
    Kora::Drafting::IDrawingInterface::GetInterface()->Reset();
  }
  static bool Read(int (*get)(bool*)) {
    bool value = false;
    EXPECT_EQ(get(&value), 0);
    return value;
  }
  static std::string Prefix(int (*get)(char**)) {
    char* text = nullptr;
    EXPECT_EQ(get(&text), 0);
    return builders_test::Owned(text);
  }
};

struct Logical {
  const char* name;
  int (*get)(bool*);
  int (*set)(bool);
  bool (*host)();
};

TEST_F(SessionSketch, LogicalPropertiesReadWhatTheirSettersWrote) {
  const Logical properties[] = {
      {"ChangeViewOrientation", XJA_SESS_SKETCH_PREFS_get_change_view_orientation,
       XJA_SESS_SKETCH_PREFS_set_change_view_orientation, SKUTIL_ask_orient_view_preference},
      {"MaintainBlankStatus", XJA_SESS_SKETCH_PREFS_get_maintain_blank_status,
       XJA_SESS_SKETCH_PREFS_set_maintain_blank_status, Sketch::AskMaintainBlankStatus},
      {"MaintainLayerStatus", XJA_SESS_SKETCH_PREFS_get_maintain_layer_status,
       XJA_SESS_SKETCH_PREFS_set_maintain_layer_status, SKUTIL_is_change_layer_on},
      {"TextSizeFixed", XJA_SESS_SKETCH_PREFS_get_text_size_fixed, XJA_SESS_SKETCH_PREFS_set_text_size_fixed,
       [] { return SKUTIL_is_text_size_fixed_on(NULL_TAG); }},
      {"DisplayObjectColor", XJA_SESS_SKETCH_PREFS_get_display_object_color,
       XJA_SESS_SKETCH_PREFS_set_display_object_color, [] { return SKUTIL_ask_display_object_color_state(NULL_TAG); }},
      {"DisplayObjectName", XJA_SESS_SKETCH_PREFS_get_display_object_name, XJA_SESS_SKETCH_PREFS_set_display_object_name,
       [] { return Sketch::GetDisplayObjectNameState(NULL_TAG); }},
      {"DisplayReferenceGeometry", XJA_SESS_SKETCH_PREFS_get_display_reference_geometry,
       XJA_SESS_SKETCH_PREFS_set_display_reference_geometry, [] { return Sketch::AskDisplayReferenceGeometry(NULL_TAG); }},
      {"ContinuousAutoDimensioning", XJA_SESS_SKETCH_PREFS_get_continuous_auto_dimensioning,
       XJA_SESS_SKETCH_PREFS_set_continuous_auto_dimensioning, Sketch::GetContinuousAutoDimensioning},
      {"UpdateSketchOnly", XJA_SESS_SKETCH_PREFS_get_update_sketch_only, XJA_SESS_SKETCH_PREFS_set_update_sketch_only,
       Sketch::GetDelayModelUpdate},
      {"DisplayVertices", XJA_SESS_SKETCH_PREFS_get_display_vertices, XJA_SESS_SKETCH_PREFS_set_display_vertices,
       Sketch::GetDisplayVertices},
      {"EditDimensionOnCreation", XJA_SESS_SKETCH_PREFS_get_edit_dimension_on_creation,
       XJA_SESS_SKETCH_PREFS_set_edit_dimension_on_creation, Sketch::GetEditDimensionOnCreation},
      // Read back from the flag the setter writes, with or without an active sketch.
      {"RetainDimensions", XJA_SESS_SKETCH_PREFS_get_retain_dimensions, XJA_SESS_SKETCH_PREFS_set_retain_dimensions,
       SKUTIL_ask_retain_dimensions_flag},
      {"DisplaySectionMappingWarning", XJA_SESS_SKETCH_PREFS_get_display_section_mapping_warning,
       XJA_SESS_SKETCH_PREFS_set_display_section_mapping_warning, Sketch::AskDisplaySectionMappingWarningFlag},
      {"AutoDimensionsToArcCenter", XJA_SESS_SKETCH_PREFS_get_auto_dimensions_to_arc_center,
       XJA_SESS_SKETCH_PREFS_set_auto_dimensions_to_arc_center, Sketch::GetAutoDimensionToArcCenter},
      {"DisplayShadedRegions", XJA_SESS_SKETCH_PREFS_get_display_shaded_regions,
       XJA_SESS_SKETCH_PREFS_set_display_shaded_regions, Sketch::GetDisplayShadedRegions},
      {"DisplayParenthesesOnReferenceDimensions", XJA_SESS_SKETCH_PREFS_get_display_parentheses_on_reference_dimensions,
       XJA_SESS_SKETCH_PREFS_set_display_parentheses_on_reference_dimensions,
       Sketch::GetDisplayParenthesesOnReferenceDims},
      {"ScaleOnFirstDrivingDimension", XJA_SESS_SKETCH_PREFS_get_scale_on_first_driving_dimension,
       XJA_SESS_SKETCH_PREFS_set_scale_on_first_driving_dimension, Sketch::GetScaleOnFirstDrivingDimension},
      {"DisplayConstraintSymbols", XJA_SESS_SKETCH_PREFS_get_display_constraint_symbols,
       XJA_SESS_SKETCH_PREFS_set_display_constraint_symbols, Sketch::AskDisplayConstraintSymbols},
      {"DynamicConstraintDisplay", XJA_SESS_SKETCH_PREFS_get_dynamic_constraint_display,
       XJA_SESS_SKETCH_PREFS_set_dynamic_constraint_display, [] { return SKUTIL_is_dyn_con_display_on() != 0; }},
      {"SliceOption", XJA_SESS_SKETCH_PREFS_get_SliceOption, XJA_SESS_SKETCH_PREFS_set_SliceOption,
       Sketch::GetSketchSliceEnabled},
      // Gated on the newer sketcher, which is on by default.
      {"DisplayDOFArrows", XJA_SESS_SKETCH_PREFS_get_display_d_o_f_arrows, XJA_SESS_SKETCH_PREFS_set_display_d_o_f_arrows,
       SKUTIL_is_display_dof_on},
      {"CreateInferredConstraints", XJA_SESS_SKETCH_PREFS_get_create_inferred_constraints,
       XJA_SESS_SKETCH_PREFS_set_create_inferred_constraints, [] { return SKUTIL_ask_create_infer_con_state(NULL_TAG); }},
      {"UseSolvingTolerance", XJA_SESS_SKETCH_PREFS_get_use_solving_tolerance,
       XJA_SESS_SKETCH_PREFS_set_use_solving_tolerance, Sketch::GetUseSolvingTolerance},
  };
  const tag_t sketch = SKET_create(part_, "S1");
  for (tag_t active : {NULL_TAG, sketch}) {
    SKET_set_active_sketch(active);
    for (const Logical& p : properties) {
      for (bool on : {true, false}) {
        ASSERT_EQ(p.set(on), 0) << p.name;
        EXPECT_EQ(p.host(), on) << p.name;
        EXPECT_EQ(Read(p.get), on) << p.name;
      }
    }
  }
  // A sketch keeps its own settings: the session's change leaves it alone.
  EXPECT_TRUE(SKUTIL_is_text_size_fixed_on(sketch));
  SKUTIL__set_dyn_display_modes(3);
  EXPECT_TRUE(Read(XJA_SESS_SKETCH_PREFS_get_dynamic_constraint_display));
}

TEST_F(SessionSketch, NumbersChoicesAndPrefixesReadWhatTheirSettersWrote) {
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_snap_angle(7.5), 0);
  EXPECT_EQ(SKUTIL_ask_snap_angle(), 7.5);
  double number = 0;
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_get_snap_angle(&number), 0);
  EXPECT_EQ(number, 7.5);
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_constraint_symbol_size(4.0), 0);
  EXPECT_EQ(Sketch::AskConstraintSymbolSize(), 4.0);
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_get_constraint_symbol_size(&number), 0);
  EXPECT_EQ(number, 4.0);
  for (auto option : {JA_SESS_SKETCH_PREFS_OriginType_ProjectWorkPartOrigin,
                      JA_SESS_SKETCH_PREFS_OriginType_InferFromPlaneSelection}) {
    ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_origin_option(option), 0);
    EXPECT_EQ(static_cast<int>(SKUTIL_ask_origin_option()), static_cast<int>(option));
    JA_SESS_SKETCH_PREFS_OriginType read = JA_SESS_SKETCH_PREFS_OriginType_InferFromPlaneSelection;
    ASSERT_EQ(XJA_SESS_SKETCH_PREFS_get_origin_option(&read), 0);
    EXPECT_EQ(read, option);
  }
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_default_sketch_name_prefix("SK_"), 0);
  EXPECT_EQ(Prefix(XJA_SESS_SKETCH_PREFS_get_default_sketch_name_prefix), "SK_");
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_default_line_name_prefix("LN_"), 0);
  EXPECT_EQ(Prefix(XJA_SESS_SKETCH_PREFS_get_default_line_name_prefix), "LN_");
}

TEST_F(SessionSketch, SettersThatNeedTheNewerSketcherChangeNothingWithoutIt) {
  Sketch::SetUseQV12UIAndSolver(false);
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_display_d_o_f_arrows(false), 0);
  EXPECT_TRUE(Read(XJA_SESS_SKETCH_PREFS_get_display_d_o_f_arrows));
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_create_inferred_constraints(false), 0);
  EXPECT_TRUE(SKUTIL_ask_create_infer_con_state(NULL_TAG));
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_use_solving_tolerance(true), 0);
  EXPECT_FALSE(Sketch::GetUseSolvingTolerance());
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_display_auto_dimensions(false), 0);
  EXPECT_TRUE(Sketch::AskDisplayAutoDimensions());
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_default_line_name_prefix("L_"), 0);
  EXPECT_EQ(Prefix(XJA_SESS_SKETCH_PREFS_get_default_line_name_prefix), "Line");
  // Not even a tolerance below the solver's least is refused then.
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_solving_tolerance(0.0), 0);
  EXPECT_EQ(Sketch::GetSolvingTolerance(SKUTIL_ask_part_type()), 1.0e-4);
  EXPECT_TRUE(SKETCHER__ask_update_log().empty());
}

TEST_F(SessionSketch, TheSolvingToleranceHasALowerBoundAndTheSolversAnswerPassesOn) {
  double tolerance = 0.0;
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_solving_tolerance(1.01e-8), 0);
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_get_solving_tolerance(&tolerance), 0);
  EXPECT_EQ(tolerance, 1.01e-8);
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_solving_tolerance(1.0e-8), SKETCHER_ERR_CONSTRAINT_SYSTEM);
  // A tolerance the solver refuses is reported as refused, not as set.
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_solving_tolerance(0.5), SKETCHER_ERR_CONSTRAINT_SYSTEM);
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_get_solving_tolerance(&tolerance), 0);
  EXPECT_EQ(tolerance, 1.01e-8);
  // The tolerance and the text size are kept per part type, which is the work part's: drafting
  // while it is shown as a drawing.
  Kora::Drafting::IDrawingInterface::GetInterface()->SetDrawingShown(part_, true);
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_get_solving_tolerance(&tolerance), 0);
  EXPECT_EQ(tolerance, 1.0e-4);
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_solving_tolerance(1.0e-3), 0);
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_fixed_text_size(5.0), 0);
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_fixed_text_size(-1.0), SKETCHER_ERR_BAD_VALUE);
  EXPECT_EQ(Sketch::AskFixedTextHeight(SKUTIL_PART_TYPE_DRAFTING), 5.0);
  EXPECT_EQ(Sketch::GetSolvingTolerance(SKUTIL_PART_TYPE_DRAFTING), 1.0e-3);
  EXPECT_EQ(Sketch::AskFixedTextHeight(SKUTIL_PART_TYPE_MODELING), 3.5);
  Kora::Drafting::IDrawingInterface::GetInterface()->SetDrawingShown(part_, false);
  double size = 0.0;
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_get_fixed_text_size(&size), 0);
  EXPECT_EQ(size, 3.5);
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_get_solving_tolerance(&tolerance), 0);
  EXPECT_EQ(tolerance, 1.01e-8);
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_snap_angle(45.0), SKETCHER_ERR_BAD_VALUE);
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_constraint_symbol_size(0.0), SKETCHER_ERR_BAD_VALUE);
}

TEST_F(SessionSketch, NamePrefixesAreFreshCopiesAndMissingOrOverlongOnesAreRefused) {
  char* first = nullptr;
  char* second = nullptr;
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_get_default_sketch_name_prefix(&first), 0);
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_get_default_sketch_name_prefix(&second), 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(builders_test::Owned(first), "SKETCH_");
  EXPECT_EQ(builders_test::Owned(second), "SKETCH_");

  const std::string longest(SKUTIL_PREFIX_MAX_LENGTH, 'p');
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_default_arc_name_prefix(longest.c_str()), 0);
  EXPECT_EQ(Prefix(XJA_SESS_SKETCH_PREFS_get_default_arc_name_prefix), longest);
  const std::string too_long(SKUTIL_PREFIX_MAX_LENGTH + 1, 'q');
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_default_arc_name_prefix(too_long.c_str()), JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_default_arc_name_prefix(nullptr), JA_ERR_MISSING_OBJECT);
  // The sketcher's own refusal of an empty prefix passes on.
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_default_arc_name_prefix(""), SKETCHER_ERR_BAD_VALUE);
  EXPECT_EQ(Prefix(XJA_SESS_SKETCH_PREFS_get_default_arc_name_prefix), longest);
  for (auto [set, get] : {std::pair{&XJA_SESS_SKETCH_PREFS_set_default_vertex_name_prefix,
                                    &XJA_SESS_SKETCH_PREFS_get_default_vertex_name_prefix},
                          std::pair{&XJA_SESS_SKETCH_PREFS_set_default_conic_name_prefix,
                                    &XJA_SESS_SKETCH_PREFS_get_default_conic_name_prefix},
                          std::pair{&XJA_SESS_SKETCH_PREFS_set_default_spline_name_prefix,
                                    &XJA_SESS_SKETCH_PREFS_get_default_spline_name_prefix}}) {
    ASSERT_EQ(set("N_"), 0);
    EXPECT_EQ(Prefix(get), "N_");
  }
}

TEST_F(SessionSketch, SwitchingDelayedEvaluationOffEvaluatesTheActiveSketch) {
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_delay_evaluation(false), 0);  // already off: nothing else
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_delay_evaluation(true), 0);
  EXPECT_TRUE(SKUTIL_is_delay_eval_on());
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_delay_evaluation(false), 0);  // no active sketch
  EXPECT_FALSE(SKUTIL_is_delay_eval_on());
  EXPECT_TRUE(SKETCHER__ask_update_log().empty());
  const tag_t sketch = SKET_create(part_, "S1");
  SKET_set_active_sketch(sketch);
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_delay_evaluation(true), 0);
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_delay_evaluation(false), 0);
  EXPECT_EQ(SKETCHER__ask_update_log(), (Log{{"evaluate", sketch}}));

  // The evaluation's own failure is the setter's answer; the flag is off all the same.
  OM_delete_object(TAG_ask_pointer_of_tag(SKET_ask_cs_of_sketch(sketch)));
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_delay_evaluation(true), 0);
  EXPECT_EQ(XJA_SESS_SKETCH_PREFS_set_delay_evaluation(false), SKETCHER_ERR_CONSTRAINT_SYSTEM);
  EXPECT_FALSE(SKUTIL_is_delay_eval_on());
}

TEST_F(SessionSketch, RigidSetAndGroupConstraintOptionsAreOneSettingJournalledUnderTheirOwnNames) {
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_group_constraint_option(JA_SESS_SKETCH_PREFS_GroupConstraintType_PreserveAll), 0);
  auto rigid = JA_SESS_SKETCH_PREFS_RigidSetConstraintType_PreventConflict;
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_get_rigid_set_constraint_option(&rigid), 0);
  EXPECT_EQ(rigid, JA_SESS_SKETCH_PREFS_RigidSetConstraintType_PreserveAll);
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_rigid_set_constraint_option(
                JA_SESS_SKETCH_PREFS_RigidSetConstraintType_PreventConflict),
            0);
  EXPECT_EQ(Sketch::GetGroupConstraintOption(), 0);
  const std::string journal = Journal::WriteText();
  EXPECT_NE(journal.find("  in enum \"constrainttype\" \"QVOpen.Preferences.SessionSketch.GroupConstraintType\" 0 1 "
                         "\"PreserveAll\""),
            std::string::npos)
      << journal;
  EXPECT_NE(journal.find("call \"QVOpen.Preferences.SessionSketch\" 2 \"RigidSetConstraintOption\"\n"
                         "  attributes 1\n"
                         "  this implicit \"this\" \"\" 0\n"
                         "  in enum \"constrainttype\" \"QVOpen.Preferences.SessionSketch.RigidSetConstraintType\""),
            std::string::npos)
      << journal;
  ExpectReplayReproducesJournal();
}

TEST_F(SessionSketch, TheSectionViewFollowsTheActiveSketchAndNamesItsScriptNamesAfterTheObject) {
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_SectionView(true), 0);  // no active sketch
  EXPECT_TRUE(Read(XJA_SESS_SKETCH_PREFS_get_SectionView));
  EXPECT_EQ(SKETCHER__ask_update_log(), (Log{{"delete section view", NULL_TAG}}));
  const tag_t sketch = SKET_create(part_, "S1");
  SKET_set_active_sketch(sketch);
  SKETCHER__clear_update_log();
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_SectionView(true), 0);
  EXPECT_TRUE(Sketch::HasSketchSectionView(sketch));
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_SectionView(false), 0);
  EXPECT_FALSE(Sketch::HasSketchSectionView(sketch));
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_SliceOption(true), 0);
  EXPECT_TRUE(Sketch::IsSketchSectionViewSliceOn());
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_AutoReverse(true), 0);
  EXPECT_TRUE(Sketch::IsSketchSectionAutoReversed());
  EXPECT_TRUE(Read(XJA_SESS_SKETCH_PREFS_get_AutoReverse));

  Journal::Clear();
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_SectionView(false), 0);
  EXPECT_EQ(Journal::WriteText(),
            "call \"QVOpen.Preferences.SessionSketch\" 2 \"SectionView\"\n"
            "  this implicit \"this\" \"\" 0\n"
            "  javascript \"SetSectionview\"\n"
            "  in logical \"sectionView\" \"\" 0 0\n"
            "  arguments_end\n"
            "end 0\n");
  ExpectReplayReproducesJournal();
}

TEST_F(SessionSketch, SketchStateFlagsAreUndoableAndTheMovableObjectsRecolourTheActiveSketch) {
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "flags");
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_override_constraints(true), 0);
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_relax_dimensions(true), 0);
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_show_movable_objects(true), 0);
  EXPECT_TRUE(Kora::SKETCH_state::AskSketchState()->m_overrideConstraints);
  EXPECT_TRUE(Read(XJA_SESS_SKETCH_PREFS_get_relax_dimensions));
  EXPECT_TRUE(Read(XJA_SESS_SKETCH_PREFS_get_show_movable_objects));
  EXPECT_EQ(SKETCHER__ask_update_log(), (Log{{"object color", NULL_TAG}}));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_FALSE(Read(XJA_SESS_SKETCH_PREFS_get_override_constraints));
  EXPECT_FALSE(Read(XJA_SESS_SKETCH_PREFS_get_relax_dimensions));
  EXPECT_FALSE(Read(XJA_SESS_SKETCH_PREFS_get_show_movable_objects));
}

TEST_F(SessionSketch, AutoDimensionDisplayUpdatesTheActiveSketchAndEachOtherDrawingSketchOnce) {
  const tag_t active = SKET_create(part_, "A");
  const tag_t drawing = SKET_create(part_, "B");
  const tag_t model = SKET_create(part_, "C");
  (void)model;
  // A drawing sketch of a part other than the work part is that part's to update.
  const tag_t elsewhere = SKET_create(NewPart(), "E");
  CONTEXT_set_work_part(part_);
  Sketch::SetDraftingSketch(elsewhere, true);
  Sketch::SetDraftingSketch(active, true);
  Sketch::SetDraftingSketch(drawing, true);
  SKET_set_active_sketch(active);
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_display_auto_dimensions(false), 0);
  EXPECT_FALSE(Read(XJA_SESS_SKETCH_PREFS_get_display_auto_dimensions));
  EXPECT_EQ(SKETCHER__ask_update_log(), (Log{{"auto dimensions", active}, {"auto dimensions", drawing}}))
      << "drawing sketches of the work part only";
  SKETCHER__clear_update_log();
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_display_constraint_symbols(false), 0);
  EXPECT_EQ(SKETCHER__ask_update_log(), (Log{{"constraint display", active}}));

  SKETCHER__clear_update_log();
  SKET_set_active_sketch(NULL_TAG);
  CONTEXT_set_work_part(NULL_TAG);
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_display_auto_dimensions(true), 0);
  EXPECT_TRUE(SKETCHER__ask_update_log().empty()) << "no work part, no sketch of it";
}

TEST_F(SessionSketch, TheDraftingFlagIsTheSketchsOwnAndIsUndoneWithIt) {
  const tag_t sketch = SKET_create(part_, "D");
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "drafting");
  Sketch::SetDraftingSketch(sketch, true);
  EXPECT_TRUE(Sketch::IsDraftingSketch(sketch));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_FALSE(Sketch::IsDraftingSketch(sketch));
}

TEST_F(SessionSketch, ThePrintShowsEveryGetterWithItsEnumerationMembers) {
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_background_option(JA_SESS_SKETCH_PREFS_BackgroundType_Plain), 0);
  ASSERT_EQ(XJA_SESS_SKETCH_PREFS_set_dimension_label(JA_SKETCH_PREFS_DimensionLabelType_Value), 0);
  EXPECT_EQ(SKUTIL_ask_dim_text_type(NULL_TAG), SKUTIL_DIM_TEXT_VALUE);
  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::EnableAPIPrint(nullptr);
  Kora::JAM::Autotest::PrintPointer(nullptr, Kora::JAM::kSessionSketchClass, "sketch");
  Kora::JAM::Autotest::DisableAPIPrint();
  const std::string out = Kora::JAM::Autotest::Output();
  for (const char* expected : {"OriginType.InferFromPlaneSelection", "BackgroundType.Plain", "DimensionLabelType.Value",
                               "GroupConstraintType.PreventConflict", "GetEditDimensionOnCreation",
                               "default_sketch_name_prefix"}) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
  }
}

TEST_F(SessionSketch, SettersJournalTheirArgumentNamesAndAttributes) {
  ExpectSettersJournalAsTold({
      {[] { return XJA_SESS_SKETCH_PREFS_set_maintain_blank_status(true); }, "MaintainBlankStatus", "keepBlank", 0},
      {[] { return XJA_SESS_SKETCH_PREFS_set_continuous_auto_dimensioning(true); }, "ContinuousAutoDimensioning",
       "continAutoDim", 0},
      {[] { return XJA_SESS_SKETCH_PREFS_set_auto_dimensions_to_arc_center(true); }, "AutoDimensionsToArcCenter",
       "toarccenter", 0},
      {[] { return XJA_SESS_SKETCH_PREFS_set_update_sketch_only(true); }, "UpdateSketchOnly", "delayModelUpdate", 0},
      {[] { return XJA_SESS_SKETCH_PREFS_set_retain_dimensions(true); }, "RetainDimensions", "retainDimensions", 1},
      {[] { return XJA_SESS_SKETCH_PREFS_set_origin_option(JA_SESS_SKETCH_PREFS_OriginType_ProjectWorkPartOrigin); },
       "OriginOption", "originType", 1},
      {[] { return XJA_SESS_SKETCH_PREFS_set_background_option(JA_SESS_SKETCH_PREFS_BackgroundType_Plain); },
       "BackgroundOption", "backgroundType", 1},
  });
}

}  // namespace
}  // namespace bindings_test
