// The preferences of one sketch through their entry points: every property round-trips through the
// sketch, its constraint system or the sketcher's settings of that sketch, the null and foreign
// tags and the missing constraint system are refused, the solver's settings are left alone on a
// sketch another solver solves, vertices are made and removed, and the preferences are applied.
#include <ja_preferences_sketch_preferences.h>
#include <kora/dss.h>
#include <kora/dss_object_attributes.h>
#include <kora/es_entity_display.h>
#include <kora/jautl_update.h>
#include <kora/legacy_curves.h>
#include <kora/om_attribute_ranges.h>
#include <kora/sketcher.h>
#include <kora/sketches.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using Kora::JAM::Journal;

// A compound geometry of a sketch that counts its updates; one may delete another while it
// updates, shrinking the sketch's list.
class TestCompoundGeometry : public Kora::OM::TaggedObject, public Kora::Sketch::ICompoundGeometry {
 public:
  // The object manager builds the object through the construct function of the registration below,
  // which supplies both arguments; they go to TaggedObject unchanged.
  TestCompoundGeometry(Kora::OM::ClassIdentifier class_id, void* argument)
      : Kora::OM::TaggedObject(class_id, argument) {}
  void UpdateForSketchPreferences() override {
    ++updates;
    // The exchange empties the field before the deletion starts, so one doomed object is deleted
    // once: a later update finds NULL_TAG and only counts. The tag is turned into a pointer here,
    // at the moment of use, and not when the test sets it.
    if (doomed != NULL_TAG) OM_delete_object(TAG_ask_pointer_of_tag(std::exchange(doomed, NULL_TAG)));
  }
  int updates = 0;
  // Tag of the object to delete on the next update, NULL_TAG for none.
  tag_t doomed = NULL_TAG;
};
Kora::OM::ClassIdentifier g_compound_class = 0;
// The lambda is called on the spot, so the registrant is constructed from a filled-in registration
// during static initialisation, before a test can ask for the class.
Kora::OM::ClassRegistrant g_compound_registrant([] {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::SketchPreferencesTestCompound";
  r.class_id = &g_compound_class;
  r.class_number = 1;
  r.superclass = "Kora::OM::TaggedObject";
  r.schema_module = "SketchPreferencesTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<TestCompoundGeometry>;
  // Has to be the size of the derived class: it adds a second base and two fields to the
  // registered superclass.
  r.size = [] { return sizeof(TestCompoundGeometry); };
  return r;
}());

// Gives each test an empty sketch in the fixture's part, with the sketcher's session and the
// display attributes put back first. The records of display and update calls are cleared before
// the sketch is made, so a test that counts calls exactly clears them again right before the step
// it measures.
class SketchPreferencesBindings : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    SKETCHER__reset_session();
    DSS_ATTR__reset();
    DSS_reset_calls();
    JAUTL_UPDATE__reset_calls();
    sketch_ = SKET_create(part_, "SKETCH_000");
  }
  // Some tests make their sketch the active one, which is session state. It is reset while the
  // base fixture still stands, so the next test does not inherit it.
  void TearDown() override {
    SKETCHER__reset_session();
    BindingFixture::TearDown();
  }
  // A line of the sketch from `a` to `b`.
  tag_t AddLine(const double a[3], const double b[3]) {
    // The line is first made in the part and then added through the sketch's feature, so the
    // sketch's tag has to be mapped to that feature. The returned tag is the line's own.
    const tag_t line = ES_create_line_in_part(part_, a, b);
    SKETCH_add_curve(SKET_ask_feature_of_sketch(sketch_), line, false);
    return line;
  }
  // Resolved from the sketch on every call instead of being kept, because one test deletes the
  // constraint system and others change its vertices. The cast is unchecked; after that deletion
  // the result must not be used.
  Kora::CS2_constraint_system* Cs() const {
    return static_cast<Kora::CS2_constraint_system*>(TAG_ask_pointer_of_tag(SKET_ask_cs_of_sketch(sketch_)));
  }
  tag_t sketch_ = NULL_TAG;
};

// Setter and getter of one logical property, so that the round trip and the refusals can run over
// all of them in a loop. The name is there for the failure messages.
struct LogicalCase {
  const char* name;
  int (*set)(tag_t, bool);
  int (*get)(tag_t, bool*);
};
// A logical property added here joins the round trip and the refusal test at once. The order of
// the rows does not matter to either. The dimension label is in neither table, since it takes an
// enum and treats the null tag differently.
const LogicalCase kLogicals[] = {
    {"DisplayObjectColor", XJA_SKETCH_PREFS_set_display_object_color, XJA_SKETCH_PREFS_get_display_object_color},
    {"DisplayReferenceGeometry", XJA_SKETCH_PREFS_set_display_reference_geometry,
     XJA_SKETCH_PREFS_get_display_reference_geometry},
    {"CreateInferredConstraints", XJA_SKETCH_PREFS_set_create_inferred_constraints,
     XJA_SKETCH_PREFS_get_create_inferred_constraints},
    {"TextSizeFixed", XJA_SKETCH_PREFS_set_text_size_fixed, XJA_SKETCH_PREFS_get_text_size_fixed},
    {"ContinuousAutoDimensioningSetting", XJA_SKETCH_PREFS_set_continuous_auto_dimensioning_setting,
     XJA_SKETCH_PREFS_get_continuous_auto_dimensioning_setting},
    {"UseSolvingTolerance", XJA_SKETCH_PREFS_set_use_solving_tolerance, XJA_SKETCH_PREFS_get_use_solving_tolerance},
    {"DisplayObjectName", XJA_SKETCH_PREFS_set_display_object_name, XJA_SKETCH_PREFS_get_display_object_name},
    {"DisplayVertices", XJA_SKETCH_PREFS_set_display_vertices, XJA_SKETCH_PREFS_get_display_vertices},
    {"DisplayShadedRegions", XJA_SKETCH_PREFS_set_display_shaded_regions, XJA_SKETCH_PREFS_get_display_shaded_regions},
    {"DisplayParenthesesOnReferenceDimensions", XJA_SKETCH_PREFS_set_display_parentheses_on_reference_dimensions,
     XJA_SKETCH_PREFS_get_display_parentheses_on_reference_dimensions},
};
struct DoubleCase {
  const char* name;
  int (*set)(tag_t, double);
  int (*get)(tag_t, double*);
  // Must be accepted by the setter and should differ from the start value, or a setter that writes
  // nothing would go unnoticed. The symbol size starts at 3.0 and is set to 6.5, the text scale
  // starts at 1.0 and is set to 2.0.
  double value;
};
const DoubleCase kDoubles[] = {
    {"ConstraintSymbolSize", XJA_SKETCH_PREFS_set_constraint_symbol_size, XJA_SKETCH_PREFS_get_constraint_symbol_size,
     6.5},
    {"FixedTextSize", XJA_SKETCH_PREFS_set_fixed_text_size, XJA_SKETCH_PREFS_get_fixed_text_size, 5.25},
    {"DimensionTextScale", XJA_SKETCH_PREFS_set_dimension_text_scale, XJA_SKETCH_PREFS_get_dimension_text_scale, 2.0},
    {"SolvingTolerance", XJA_SKETCH_PREFS_set_solving_tolerance, XJA_SKETCH_PREFS_get_solving_tolerance, 1.0e-6},
};

TEST_F(SketchPreferencesBindings, EveryPropertyReadsWhatItsSetterWroteAndUndoes) {
  // Set before the first write, so a single undo further down covers all the properties.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "before");
  for (const LogicalCase& c : kLogicals) {
    // Three writes give a change in both directions whatever the property starts as: true to
    // false, then false to true.
    for (bool value : {true, false, true}) {
      ASSERT_EQ(c.set(sketch_, value), 0) << c.name;
      // Starts as the opposite of what was written, so a getter that returns 0 without filling its
      // result fails the comparison.
      bool read = !value;
      ASSERT_EQ(c.get(sketch_, &read), 0) << c.name;
      EXPECT_EQ(read, value) << c.name;
    }
  }
  for (const DoubleCase& c : kDoubles) {
    ASSERT_EQ(c.set(sketch_, c.value), 0) << c.name;
    double read = 0.0;
    ASSERT_EQ(c.get(sketch_, &read), 0) << c.name;
    // Exact equality is intended: the number has to come back unchanged, without rounding or a
    // conversion of units.
    EXPECT_EQ(read, c.value) << c.name;
  }
  ASSERT_EQ(XJA_SKETCH_PREFS_set_dimension_label(sketch_, JA_SKETCH_PREFS_DimensionLabelType_Name), 0);
  // Value is neither the Name just written nor the Expression a sketch starts with, so an
  // untouched result shows up.
  auto label = JA_SKETCH_PREFS_DimensionLabelType_Value;
  ASSERT_EQ(XJA_SKETCH_PREFS_get_dimension_label(sketch_, &label), 0);
  EXPECT_EQ(label, JA_SKETCH_PREFS_DimensionLabelType_Name);
  // The sketch keeps its settings for itself: the session's stay as they were.
  EXPECT_EQ(SKUTIL_ask_dim_text_type(NULL_TAG), SKUTIL_DIM_TEXT_EXPRESSION);

  // The values live in the part's objects, so undo takes them back.
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  // Two properties stand for the rest after the undo. The scale goes from 2.0 back to 1.0, and the
  // label from Name back to Expression; 0.0 is no expected answer, so the getter has to fill it.
  double scale = 0.0;
  ASSERT_EQ(XJA_SKETCH_PREFS_get_dimension_text_scale(sketch_, &scale), 0);
  EXPECT_EQ(scale, 1.0);
  ASSERT_EQ(XJA_SKETCH_PREFS_get_dimension_label(sketch_, &label), 0);
  EXPECT_EQ(label, JA_SKETCH_PREFS_DimensionLabelType_Expression);
}

TEST_F(SketchPreferencesBindings, AccessorsJournalPropertyCallsOnTheSketchWithoutScriptNames) {
  ASSERT_EQ(XJA_SKETCH_PREFS_set_fixed_text_size(sketch_, 4.0), 0);
  bool vertices = false;
  ASSERT_EQ(XJA_SKETCH_PREFS_get_display_vertices(sketch_, &vertices), 0);
  ASSERT_EQ(XJA_SKETCH_PREFS_apply_sketch_preferences(sketch_, 1), 0);
  // The text is compared whole, so spelling and order count. The number after the class name tells
  // the kind of call: 2 for the setter, 1 for the getter, 0 for the plain method. The setter's
  // argument is written as an input, the getter's answer as a result, and 4.0 appears as 4.
  EXPECT_EQ(Journal::WriteText(),
            "call \"QVOpen.Preferences.SketchPreferences\" 2 \"FixedTextSize\"\n"
            "  this tag \"this\" \"\" 0 " +
                T(sketch_) +
                "\n"
                "  in double \"fixedTextSize\" \"\" 0 4\n"
                "  arguments_end\n"
                "end 0\n"
                "call \"QVOpen.Preferences.SketchPreferences\" 1 \"DisplayVertices\"\n"
                "  this tag \"this\" \"\" 0 " +
                T(sketch_) +
                "\n"
                "  result logical \"displayvertices\" \"\" 0 1\n"
                "  arguments_end\n"
                "end 0\n"
                "call \"QVOpen.Preferences.SketchPreferences\" 0 \"ApplySketchPreferences\"\n"
                "  this tag \"this\" \"\" 0 " +
                T(sketch_) +
                "\n"
                "  in int \"dimDisplayFlag\" \"\" 0 1\n"
                "  arguments_end\n"
                "end 0\n");
  // Moves the size away from 4 before the journal is cleared. The journal to replay then holds one
  // call, and that call is a real change from 9 to 4.
  ASSERT_EQ(XJA_SKETCH_PREFS_set_fixed_text_size(sketch_, 9.0), 0);
  Journal::Clear();
  ASSERT_EQ(XJA_SKETCH_PREFS_set_fixed_text_size(sketch_, 4.0), 0);
  ExpectReplayReproducesJournal();
}

TEST_F(SketchPreferencesBindings, NullForeignAndSolverlessSketchesAreRefused) {
  // The two results start with values the refused getters must leave or clear: real has to be -1.0
  // still after the loops, while logical ends up false.
  double real = -1.0;
  bool logical = true;
  // Only the dimension label lets the null tag through, doing nothing.
  auto label = JA_SKETCH_PREFS_DimensionLabelType_Value;
  EXPECT_EQ(XJA_SKETCH_PREFS_get_dimension_label(NULL_TAG, &label), 0);
  EXPECT_EQ(label, JA_SKETCH_PREFS_DimensionLabelType_Value);
  EXPECT_EQ(XJA_SKETCH_PREFS_set_dimension_label(NULL_TAG, JA_SKETCH_PREFS_DimensionLabelType_Name), 0);
  // Asked with the null tag, this function answers for the session. A setter that passed its null
  // sketch on would have changed the session's label, so the refusal to act is checked there.
  EXPECT_EQ(SKUTIL_ask_dim_text_type(NULL_TAG), SKUTIL_DIM_TEXT_EXPRESSION);
  // The part's own tag is no sketch: it is refused, never read as one.
  for (tag_t tag : {NULL_TAG, part_}) {
    for (const LogicalCase& c : kLogicals) {
      EXPECT_EQ(c.set(tag, true), JA_SKETCH_PREFS_ERR_NO_SKETCH) << c.name;
      EXPECT_EQ(c.get(tag, &logical), JA_SKETCH_PREFS_ERR_NO_SKETCH) << c.name;
    }
    for (const DoubleCase& c : kDoubles) {
      EXPECT_EQ(c.set(tag, c.value), JA_SKETCH_PREFS_ERR_NO_SKETCH) << c.name;
      EXPECT_EQ(c.get(tag, &real), JA_SKETCH_PREFS_ERR_NO_SKETCH) << c.name;
    }
  }
  // The label is tried with the part only, since its null case is settled above; it is missing
  // from the loops for that reason.
  EXPECT_EQ(XJA_SKETCH_PREFS_get_dimension_label(part_, &label), JA_SKETCH_PREFS_ERR_NO_SKETCH);
  EXPECT_EQ(real, -1.0);
  EXPECT_FALSE(logical);  // UseSolvingTolerance clears its result before any test

  // A sketch whose constraint system has gone.
  OM_delete_object(Cs());
  // The sketch itself is still found, so the answer is the constraint system's error and not the
  // one for a missing sketch. The two getters share a signature, which lets them sit in one list.
  for (auto get : {XJA_SKETCH_PREFS_get_constraint_symbol_size, XJA_SKETCH_PREFS_get_solving_tolerance}) {
    EXPECT_EQ(get(sketch_, &real), SKETCHER_ERR_CONSTRAINT_SYSTEM);
  }
  EXPECT_EQ(XJA_SKETCH_PREFS_set_display_vertices(sketch_, false), SKETCHER_ERR_CONSTRAINT_SYSTEM);
  EXPECT_EQ(XJA_SKETCH_PREFS_set_use_solving_tolerance(sketch_, true), SKETCHER_ERR_CONSTRAINT_SYSTEM);
  EXPECT_EQ(XJA_SKETCH_PREFS_get_display_vertices(sketch_, &logical), SKETCHER_ERR_CONSTRAINT_SYSTEM);
}

TEST_F(SketchPreferencesBindings, SolverSettingsKeepToTheirBoundsAndToMorlekSketches) {
  double tolerance = 0.0;
  EXPECT_EQ(XJA_SKETCH_PREFS_set_solving_tolerance(sketch_, 1.01e-8), 0);
  // The bound is exclusive: 1.0e-8 itself is refused, while 1.01e-8 was accepted a line earlier.
  // The refusal shares its code with the missing constraint system, and the read below shows the
  // earlier value still in place.
  EXPECT_EQ(XJA_SKETCH_PREFS_set_solving_tolerance(sketch_, 1.0e-8), SKETCHER_ERR_CONSTRAINT_SYSTEM);
  ASSERT_EQ(XJA_SKETCH_PREFS_get_solving_tolerance(sketch_, &tolerance), 0);
  EXPECT_EQ(tolerance, 1.01e-8);
  EXPECT_STREQ(JAUTL_UPDATE__ask_calls().last_change, "set sketch tolerance");

  // Sizes outside the attributes' ranges are the object manager's refusal; nothing changes.
  EXPECT_EQ(XJA_SKETCH_PREFS_set_constraint_symbol_size(sketch_, 0.0), OM_ERR_ATTRIBUTE_OUT_OF_RANGE);
  EXPECT_EQ(XJA_SKETCH_PREFS_set_dimension_text_scale(sketch_, -1.0), OM_ERR_ATTRIBUTE_OUT_OF_RANGE);
  double size = 0.0;
  ASSERT_EQ(XJA_SKETCH_PREFS_get_constraint_symbol_size(sketch_, &size), 0);
  // 3.0 is the size a new sketch starts with, so the refused 0.0 has left no trace.
  EXPECT_EQ(size, 3.0);

  // On a sketch another solver solves, the gated setters answer 0 and change nothing.
  const tag_t other = SKET_create(part_, "SKETCH_001", false);
  // Cleared after the second sketch is made, so the zero at the end of the test covers just the
  // calls on it: the gated setters return before they announce an update.
  JAUTL_UPDATE__reset_calls();
  // The same 1.0e-8 was refused on the first sketch. The answer 0 here shows that the solver is
  // asked about before the bound is.
  EXPECT_EQ(XJA_SKETCH_PREFS_set_solving_tolerance(other, 1.0e-8), 0);
  EXPECT_EQ(XJA_SKETCH_PREFS_set_use_solving_tolerance(other, true), 0);
  EXPECT_EQ(XJA_SKETCH_PREFS_set_create_inferred_constraints(other, false), 0);
  EXPECT_EQ(XJA_SKETCH_PREFS_set_continuous_auto_dimensioning_setting(other, false), 0);
  EXPECT_EQ(XJA_SKETCH_PREFS_set_display_vertices(other, false), 0);
  bool logical = false;
  // The getters are not gated. They answer the sketch's untouched values: tolerance off, inferred
  // constraints on, vertices shown.
  ASSERT_EQ(XJA_SKETCH_PREFS_get_use_solving_tolerance(other, &logical), 0);
  EXPECT_FALSE(logical);
  ASSERT_EQ(XJA_SKETCH_PREFS_get_create_inferred_constraints(other, &logical), 0);
  EXPECT_TRUE(logical);
  ASSERT_EQ(XJA_SKETCH_PREFS_get_display_vertices(other, &logical), 0);
  EXPECT_TRUE(logical);
  EXPECT_EQ(JAUTL_UPDATE__ask_calls().count, 0);
}

TEST_F(SketchPreferencesBindings, ContinuousAutoDimensioningReadsTheSketchItWrites) {
  // With a prototype attached and the sketch active, a setter or getter could end up at the
  // prototype's setting. The test tells the two apart by writing false to the sketch and finding
  // the prototype still at true.
  const tag_t prototype = SKET_create(part_, "SKETCH_PROTO");
  SKET_set_prototype(sketch_, prototype);
  SKET_set_active_sketch(sketch_);
  ASSERT_EQ(XJA_SKETCH_PREFS_set_continuous_auto_dimensioning_setting(sketch_, false), 0);
  bool on = true;
  ASSERT_EQ(XJA_SKETCH_PREFS_get_continuous_auto_dimensioning_setting(sketch_, &on), 0);
  EXPECT_FALSE(on);
  EXPECT_TRUE(Kora::Sketch::GetSketchContinuousAutoDimensioning(prototype));
  // The setter also leaves the sketch in the task session's list, as its one entry.
  EXPECT_EQ(Kora::Sketch::AskTaskSessionSketchList(), std::vector<tag_t>{sketch_});
  EXPECT_STREQ(JAUTL_UPDATE__ask_calls().last_change, "set continuous auto-dim toggle");
}

TEST_F(SketchPreferencesBindings, HidingVerticesClearsTheirDisplayAndRemovesThem) {
  // Two lines meeting at b: four line ends but three distinct points, which is where the vertex
  // count of 3 comes from.
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, c[3] = {10, 5, 0};
  const tag_t first = AddLine(a, b);
  AddLine(b, c);
  ASSERT_EQ(XJA_SKETCH_PREFS_set_display_vertices(sketch_, true), 0);
  // One vertex at each distinct end: the shared end has one.
  ASSERT_EQ(Cs()->m_vertices.Length(), 3);
  int count = 0;
  tag_t* at_first = nullptr;
  CS2_ask_assoc_vertex(first, &count, &at_first);
  ASSERT_EQ(count, 2);
  // Copied before the array is released, since the tags are needed after the vertices themselves
  // are gone. The array belongs to the caller and is freed with SM_free.
  std::vector<tag_t> vertices(at_first, at_first + count);
  SM_free(at_first);
  // Both attributes are given non-default values first; without this the checks after hiding would
  // pass even if nothing had been cleared.
  DSS_ATTR_set_overlay(vertices.data(), 2, true);
  DSS_OCL_set_override_color(vertices.data(), 2, 7);
  DSS_reset_calls();

  ASSERT_EQ(XJA_SKETCH_PREFS_set_display_vertices(sketch_, false), 0);
  EXPECT_STREQ(JAUTL_UPDATE__ask_calls().last_change, "set sketch display vertices");
  // Overlay and colour are asked by tag, which still works once the tag no longer leads to an
  // object.
  for (tag_t v : vertices) {
    EXPECT_FALSE(DSS_ATTR_ask_overlay(v));
    EXPECT_EQ(DSS_OCL_ask_override_color(v), 0);
    EXPECT_EQ(TAG_ask_pointer_of_tag(v), nullptr);  // deleted without an update
  }
  // One regeneration for each of the three vertices at least, although only the first line's two
  // were marked; the exact number is left open.
  EXPECT_GE(DSS_ask_calls().regen, 3);
  EXPECT_EQ(Cs()->m_vertices.Length(), 0);
  bool shown = true;
  ASSERT_EQ(XJA_SKETCH_PREFS_get_display_vertices(sketch_, &shown), 0);
  EXPECT_FALSE(shown);

  // Shown again, the vertices come back and nothing is regenerated.
  DSS_reset_calls();
  ASSERT_EQ(XJA_SKETCH_PREFS_set_display_vertices(sketch_, true), 0);
  EXPECT_EQ(Cs()->m_vertices.Length(), 3);
  EXPECT_EQ(DSS_ask_calls().regen, 0);
}

TEST_F(SketchPreferencesBindings, SymbolSizeRedrawsVerticesOnlyOfTheActiveSketchShowingThem) {
  const double a[3] = {0, 0, 0}, b[3] = {0, 8, 0};
  AddLine(a, b);
  ASSERT_EQ(XJA_SKETCH_PREFS_set_display_vertices(sketch_, true), 0);
  // The sketch's one line has two ends, hence two vertices to redraw. Being active or showing the
  // vertices is not enough alone; the size change redraws them when both hold.
  const struct {
    bool active;
    bool shown;
    int redrawn;
  } cases[] = {{false, true, 0}, {true, false, 0}, {true, true, 2}};
  for (const auto& c : cases) {
    SKET_set_active_sketch(c.active ? sketch_ : NULL_TAG);
    // The attribute stores hidden, so the flag is inverted. It is written directly because the
    // setter would delete the vertices when hiding them, and the second case would then pass
    // merely for want of anything to redraw.
    OM_set_logical(Cs(), Kora::CS2_constraint_system::m_verticesHiddenAttId, !c.shown);
    DSS_reset_calls();
    // The size is 4.5 in all three cases. The redraw in the last one therefore does not depend on
    // the value being a new one.
    ASSERT_EQ(XJA_SKETCH_PREFS_set_constraint_symbol_size(sketch_, 4.5), 0);
    EXPECT_EQ(DSS_ask_calls().regen, c.redrawn) << c.active << c.shown;
  }
}

TEST_F(SketchPreferencesBindings, ApplyingPreferencesUpdatesCompoundGeometriesAndStopsAtAShrunkList) {
  auto* first = static_cast<TestCompoundGeometry*>(OM_create_object(g_compound_class));
  auto* second = static_cast<TestCompoundGeometry*>(OM_create_object(g_compound_class));
  SKET_add_compound_geometry(sketch_, first->askTag());
  SKET_add_compound_geometry(sketch_, second->askTag());
  ASSERT_EQ(XJA_SKETCH_PREFS_apply_sketch_preferences(sketch_, 0), 0);
  EXPECT_EQ(first->updates, 1);
  EXPECT_EQ(second->updates, 1);
  // The first takes the second away: the walk does not read past the list's end.
  first->doomed = second->askTag();
  int told = 0;
  // Connected after the first, successful call, so told counts the failing one alone.
  Kora::Sketch::GetSketchPreferencesChangedEvent().Connect([&](Kora::SKETCH_new_sketch*) { ++told; });
  // The list starts with two entries. The update of the entry at index 0 deletes the other, one
  // entry is left, and index 1 is then out of range. The first object has had its second update by
  // then, but the listeners are told only after a complete walk, so told stays 0.
  EXPECT_EQ(XJA_SKETCH_PREFS_apply_sketch_preferences(sketch_, 0), OM_ERR_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(first->updates, 2);
  EXPECT_EQ(told, 0);
}

TEST_F(SketchPreferencesBindings, ApplyingPreferencesTellsListenersOrRefusesWhatIsNoSketch) {
  std::vector<Kora::SKETCH_new_sketch*> told;
  Kora::Sketch::GetSketchPreferencesChangedEvent().Connect([&](Kora::SKETCH_new_sketch* s) { told.push_back(s); });
  ASSERT_EQ(XJA_SKETCH_PREFS_apply_sketch_preferences(sketch_, 0), 0);
  // One event, carrying the sketch object behind the tag.
  EXPECT_EQ(told, std::vector<Kora::SKETCH_new_sketch*>{SKET_ask_sketch(sketch_)});
  EXPECT_STREQ(JAUTL_UPDATE__ask_calls().last_change, "apply sketch preferences");

  // Clears the successful call's record and log, so the count and the text below come from the
  // refused call.
  JAUTL_UPDATE__reset_calls();
  SYSLOG_clear();
  EXPECT_EQ(XJA_SKETCH_PREFS_apply_sketch_preferences(part_, 0), JA_SKETCH_PREFS_ERR_NO_SKETCH);
  EXPECT_EQ(JAUTL_UPDATE__ask_calls().count, 1);  // the guard comes before the test
  EXPECT_NE(SYSLOG_ask_contents().find("sketch != nullptr"), std::string::npos);
  // Still the one entry from the first call: a refused tag raises no event.
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(SketchPreferencesBindings, ThePrintShowsEveryGetterInOrder) {
  // The texts stop at the equals sign, so names and order are checked and the values are left
  // open. The fifteen entries match the ten logical and four real properties of the tables above
  // plus the dimension label.
  ExpectInOrder(PrintOfTagged(sketch_, Kora::JAM::kSketchPreferencesClass),
                {
                    "GetConstraintSymbolSize constraint_size = ",
                    "GetDimensionLabel dimension_label = ",
                    "GetDisplayObjectColor display_object_color = ",
                    "GetDisplayReferenceGeometry displayReferenceGeometry = ",
                    "GetCreateInferredConstraints create_inferred_constraints = ",
                    "GetTextSizeFixed text_size_fixed = ",
                    "GetFixedTextSize fixed_text_size = ",
                    "GetDimensionTextScale dimensionTextScale = ",
                    "GetContinuousAutoDimensioningSetting auto_dim = ",
                    "GetUseSolvingTolerance useTolerance = ",
                    "GetSolvingTolerance tolerance = ",
                    "GetDisplayObjectName displayObjectName = ",
                    "GetDisplayVertices displayVertices = ",
                    "GetDisplayShadedRegions displayShadedRegions = ",
                    "GetDisplayParenthesesOnReferenceDimensions displayParentheses = ",
                });
}

}  // namespace
}  // namespace bindings_test
