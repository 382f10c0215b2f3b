// The sketcher's session preferences, the session's sketch state object, the host class
// "QVOpen.Sketch" and the log of the sketcher's display updates.
#include <kora/context.h>
#include <kora/drawing_interface.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/feature_duals.h>
#include <kora/sketcher_session.h>
#include <kora/update_log.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "jam_host_binding.h"

namespace Kora {

// Holds session-wide sketcher preferences in one record behind Prefs, and offers evaluating a
// sketch and adding objects to it as operations of a host class. Plain setters write only that
// record; a setter given a sketch's tag changes the sketch itself. Display updates and evaluations
// append entries to a log in the same record. Each host operation has a plain function that does
// the work and a journalled one that records the call around it, and replay goes back through the
// journalled one. Two interface objects offer the two forms, and static objects register them.
OM::ClassIdentifier SKETCH_stateClassId = 0;
OM::AttributeId SKETCH_state::m_overrideConstraintsAttId, SKETCH_state::m_relaxDimensionsAttId,
    SKETCH_state::m_showMovableObjectsAttId;

namespace {

const OM::AttributeDescriptor kStateAttributes[] = {
    {&SKETCH_stateClassId, &SKETCH_state::m_overrideConstraintsAttId, "overrideConstraints", nullptr, nullptr, 1,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&SKETCH_state::m_overrideConstraints>},
    {&SKETCH_stateClassId, &SKETCH_state::m_relaxDimensionsAttId, "relaxDimensions", nullptr, nullptr, 2,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&SKETCH_state::m_relaxDimensions>},
    {&SKETCH_stateClassId, &SKETCH_state::m_showMovableObjectsAttId, "showMovableObjects", nullptr, nullptr, 3,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&SKETCH_state::m_showMovableObjects>},
};
// The count 3 is written by hand and has to follow kStateAttributes. The class is registered as
// transient and derives from TaggedObject, not from StorableObject as the sketch does.
OM::ClassRegistrant g_state_registrant(OM::SchemaClassRegistration(
    "Kora::Sketch", "Kora::SKETCH_state", &SKETCH_stateClassId, "Kora::OM::TaggedObject", OM_CLASS_FLAG_TRANSIENT, 3,
    kStateAttributes, OM::Object::CustomConstructObjectFunction<SKETCH_state>,
    OM::Object::SizeOfObjectFunction<SKETCH_state>));

// SKUTIL_PREFIX_DEFINITION reaches these members by name, as prefixes.kind, so they have to match
// the kinds listed in SKUTIL_PREFIXES.
struct Prefixes {
  std::string name = "SKETCH_", vertex = "Point", line = "Line", arc = "Arc", conic = "Conic", spline = "Spline";
};

// The initial values are also the defaults that SKETCHER__reset_session_preferences restores. The
// two-element arrays are indexed by TypeIndex: 1 for drafting, 0 for the rest.
struct SessionPreferences {
  double snap_angle = 3.0;
  bool orient_view = true;
  bool change_layer = true;
  bool display_dof = true;
  int dyn_display_modes = 1;
  bool retain_dimensions = false;
  SKUTIL_origin_option_t origin = SKUTIL_ORIGIN_INFER;
  SKUTIL_background_option_t background = SKUTIL_BACKGROUND_INHERIT;
  bool delay_eval = false;
  Prefixes prefixes;
  bool qv12 = true;
  bool maintain_blank = false;
  double fixed_text_height[2] = {3.5, 3.5};
  double constraint_symbol_size = 3.0;
  bool section_mapping_warning = true;
  bool auto_dimension_to_arc_center = false;
  bool delay_model_update = false;
  bool display_constraint_symbols = true;
  bool display_auto_dimensions = true;
  bool display_reference_geometry = true;
  bool use_solving_tolerance = false;
  double solving_tolerance[2] = {1.0e-4, 1.0e-4};
  int group_constraint_option = 0;
  bool display_vertices = true;
  bool display_shaded_regions = false;
  bool display_parentheses = false;
  bool scale_on_first_driving_dimension = true;
  bool edit_dimension_on_creation = false;
  bool section_view = false;
  bool slice = false;
  bool auto_reverse = false;
  bool slice_on = false;
  bool auto_reversed = false;
  std::set<tag_t> section_views;
  // Kept as a tag and not a pointer, so that AskSketchState can find out whether the object still
  // exists.
  tag_t state = NULL_TAG;
  std::vector<std::pair<std::string, tag_t>> log;
};
SessionPreferences& Prefs() {
  static SessionPreferences prefs;
  return prefs;
}
void Note(const char* what, tag_t sketch) { Prefs().log.emplace_back(what, sketch); }

// The buffer needs room for the text and its terminating zero: the 7 characters of "SKETCH_" need
// a size of 8, and 7 is refused. On failure the buffer is left untouched, so a prefix is not
// handed out cut short.
int AskPrefix(const std::string& prefix, char* buffer, int size) {
  if (buffer == nullptr || size <= 0 || prefix.size() >= static_cast<size_t>(size)) return SKETCHER_ERR_BAD_VALUE;
  std::memcpy(buffer, prefix.c_str(), prefix.size() + 1);
  return 0;
}
// A refused value leaves the old prefix in place; one of exactly SKUTIL_PREFIX_MAX_LENGTH
// characters is accepted. The null test has to come first, since the other two read the string.
int SetPrefix(std::string& prefix, const char* value) {
  if (value == nullptr || *value == '\0' || std::strlen(value) > static_cast<size_t>(SKUTIL_PREFIX_MAX_LENGTH)) {
    return SKETCHER_ERR_BAD_VALUE;
  }
  prefix = value;
  return 0;
}

size_t TypeIndex(SKUTIL_part_type_t type) { return type == SKUTIL_PART_TYPE_DRAFTING ? 1 : 0; }

}  // namespace

// Creates the state object when the stored tag is NULL_TAG or no longer names a SKETCH_state, and
// otherwise answers the existing one. Storing the new tag is what keeps it to one object for the
// session.
SKETCH_state* SKETCH_state::AskSketchState() {
  auto* state = OM::TagToTypedPointer<SKETCH_state>(Prefs().state, SKETCH_stateClassId);
  if (state == nullptr) {
    state = static_cast<SKETCH_state*>(OM_create_object(SKETCH_stateClassId));
    Prefs().state = state->askTag();
  }
  return state;
}

namespace Sketch {

bool UseQV12UIAndSolver() { return Prefs().qv12; }
void SetUseQV12UIAndSolver(bool on) { Prefs().qv12 = on; }
bool AskMaintainBlankStatus() { return Prefs().maintain_blank; }
void SetMaintainBlankStatus(bool keep) { Prefs().maintain_blank = keep; }
double AskFixedTextHeight(SKUTIL_part_type_t type) { return Prefs().fixed_text_height[TypeIndex(type)]; }
int SetFixedTextHeight(SKUTIL_part_type_t type, double height) {
  // Refuses NaN as well as 0 and negative heights, and keeps the stored height then. Each part
  // type has its own: setting drafting to 5.0 leaves modelling at 3.5.
  if (!(height > 0.0)) return SKETCHER_ERR_BAD_VALUE;
  Prefs().fixed_text_height[TypeIndex(type)] = height;
  return 0;
}
double AskConstraintSymbolSize() { return Prefs().constraint_symbol_size; }
int SetConstraintSymbolSize(double size) {
  if (!(size > 0.0)) return SKETCHER_ERR_BAD_VALUE;
  Prefs().constraint_symbol_size = size;
  return 0;
}
bool AskDisplaySectionMappingWarningFlag() { return Prefs().section_mapping_warning; }
void SetDisplaySectionMappingWarningFlag(bool display) { Prefs().section_mapping_warning = display; }
// This setting lives in the session record of sketcher.cpp, which NULL_TAG selects, and not in
// Prefs. SKETCHER__reset_session therefore restores it, while SKETCHER__reset_session_preferences
// does not.
bool GetContinuousAutoDimensioning() { return GetSketchContinuousAutoDimensioning(NULL_TAG); }
void SetContinuousAutoDimensioning(bool on) { SetSketchContinuousAutoDimensioning(NULL_TAG, on); }
bool GetAutoDimensionToArcCenter() { return Prefs().auto_dimension_to_arc_center; }
void SetAutoDimensionToArcCenter(bool on) { Prefs().auto_dimension_to_arc_center = on; }
bool GetDelayModelUpdate() { return Prefs().delay_model_update; }
void SetDelayModelUpdate(bool on) { Prefs().delay_model_update = on; }
bool AskDisplayConstraintSymbols() { return Prefs().display_constraint_symbols; }
void SetDisplayConstraintSymbols(bool display) { Prefs().display_constraint_symbols = display; }
bool AskDisplayAutoDimensions() { return Prefs().display_auto_dimensions; }
void SetDisplayAutoDimensions(bool display) { Prefs().display_auto_dimensions = display; }
void UpdateAutoDimDisplay(SKETCH_new_sketch* sketch) {
  if (sketch == nullptr) ERROR_raise(__FILE__, __LINE__, SKETCHER_ERR_NOT_SKETCH, "No sketch");
  Note("auto dimensions", sketch->askTag());
}
// NULL_TAG reads the session preference, any other tag the sketch's own attribute. The two are
// stored apart, and setting one does not change the other.
bool AskDisplayReferenceGeometry(tag_t sketch) {
  if (sketch == NULL_TAG) return Prefs().display_reference_geometry;
  return SKET_ask_sketch(sketch)->m_displayReferenceGeometry;
}
void SetDisplayReferenceGeometry(tag_t sketch, bool display) {
  if (sketch == NULL_TAG) {
    Prefs().display_reference_geometry = display;
    return;
  }
  SKET_ask_sketch(sketch)->SetDisplayReferenceGeometry(display);
}
bool GetUseSolvingTolerance() { return Prefs().use_solving_tolerance; }
void SetUseSolvingTolerance(bool use) { Prefs().use_solving_tolerance = use; }
double GetSolvingTolerance(SKUTIL_part_type_t type) { return Prefs().solving_tolerance[TypeIndex(type)]; }
int SetSolvingTolerance(SKUTIL_part_type_t type, double tolerance) {
  // Accepts values above 0 up to and including 0.1: 0.05 is stored, while 0.2 and NaN are refused
  // and the old tolerance stays.
  if (!(tolerance > 0.0) || tolerance > 0.1) return SKETCHER_ERR_CONSTRAINT_SYSTEM;
  Prefs().solving_tolerance[TypeIndex(type)] = tolerance;
  return 0;
}
int GetGroupConstraintOption() { return Prefs().group_constraint_option; }
void SetGroupConstraintOption(int option) { Prefs().group_constraint_option = option; }
bool GetDisplayVertices() { return Prefs().display_vertices; }
void SetDisplayVertices(bool display) { Prefs().display_vertices = display; }
bool GetDisplayShadedRegions() { return Prefs().display_shaded_regions; }
void SetDisplayShadedRegions(bool display) { Prefs().display_shaded_regions = display; }
bool GetDisplayParenthesesOnReferenceDims() { return Prefs().display_parentheses; }
void SetDisplayParenthesesOnReferenceDims(bool display) { Prefs().display_parentheses = display; }
bool GetScaleOnFirstDrivingDimension() { return Prefs().scale_on_first_driving_dimension; }
void SetScaleOnFirstDrivingDimension(bool scale) { Prefs().scale_on_first_driving_dimension = scale; }
bool GetEditDimensionOnCreation() { return Prefs().edit_dimension_on_creation; }
void SetEditDimensionOnCreation(bool edit) { Prefs().edit_dimension_on_creation = edit; }
bool GetSketchSectionViewEnabled() { return Prefs().section_view; }
void SetSketchSectionViewEnabled(bool on) { Prefs().section_view = on; }
void CreateSketchSectionView(tag_t sketch) {
  // Called for its check alone: it raises if the tag names no sketch, before the set or the log is
  // changed.
  SKET_ask_sketch(sketch);
  Prefs().section_views.insert(sketch);
  Note("create section view", sketch);
}
// The tag is not checked, so a view can be dropped after its sketch is gone. The entry is logged
// even if there was nothing to erase.
void DeleteSketchSectionView(tag_t sketch) {
  Prefs().section_views.erase(sketch);
  Note("delete section view", sketch);
}
bool HasSketchSectionView(tag_t sketch) { return Prefs().section_views.count(sketch) != 0; }
bool GetSketchSliceEnabled() { return Prefs().slice; }
void SetSketchSliceEnabled(bool on) { Prefs().slice = on; }
// This flag and the one behind SetSketchSliceEnabled are stored apart, and neither changes the
// other. The two auto-reverse flags below are a pair of the same kind.
void TurnSketchSectionViewSliceOn(bool on) { Prefs().slice_on = on; }
bool IsSketchSectionViewSliceOn() { return Prefs().slice_on; }
bool GetSketchAutoReverseEnabled() { return Prefs().auto_reverse; }
void SetSketchAutoReverseEnabled(bool on) { Prefs().auto_reverse = on; }
void SketchSectionAutoReverse(bool on) { Prefs().auto_reversed = on; }
bool IsSketchSectionAutoReversed() { return Prefs().auto_reversed; }
// The flag is the sketch's own attribute, so undo restores it and it goes with the sketch.
bool IsDraftingSketch(tag_t sketch) {
  // A tag that names no sketch answers false here, whereas SetDraftingSketch raises for it.
  const auto* object = OM::TagToTypedPointer<SKETCH_new_sketch>(sketch, SKETCH_new_sketchClassId);
  return object != nullptr && object->m_draftingSketch;
}
void SetDraftingSketch(tag_t sketch, bool drafting) {
  OM_set_logical(SKET_ask_sketch(sketch), SKETCH_new_sketch::m_draftingSketchAttId, drafting);
}
std::vector<tag_t> AskSketchesOfPart(tag_t part) {
  std::vector<tag_t> sketches;
  // The object manager answers every object of the session for no part; no part has no sketches.
  if (part == NULL_TAG) return sketches;
  for (OM::Object* object : OM_ask_objects_of_part(part)) {
    if (dynamic_cast<SKETCH_new_sketch*>(object) != nullptr) sketches.push_back(object->askTag());
  }
  // Sorting by tag makes the result independent of the order in which the object manager lists the
  // part's objects.
  std::sort(sketches.begin(), sketches.end());
  return sketches;
}

}  // namespace Sketch

namespace {

// "QVOpen.Sketch": the one operation the library reaches, evaluating a sketch after delayed evaluation.
// The evaluation solves the sketch's constraint system, so a sketch that has lost it cannot be
// evaluated.
int Evaluate(tag_t sketch) {
  // Both checks come before the log entry, so a failed evaluation leaves no entry. Errors are
  // returned as codes and not raised, and the replay passes the code on as the status of the call.
  const auto* object = OM::TagToTypedPointer<SKETCH_new_sketch>(sketch, SKETCH_new_sketchClassId);
  if (object == nullptr) return SKETCHER_ERR_NOT_SKETCH;
  if (OM::TagToTypedPointer<CS2_constraint_system>(object->m_constraintSystem, CS2_constraint_systemClassId) == nullptr) {
    return SKETCHER_ERR_CONSTRAINT_SYSTEM;
  }
  Note("evaluate", sketch);
  return 0;
}
void Describe(JAM::host::HostClass&) {}
JAM::host::HostClass g_sketch_class{"QVOpen.Sketch", "QVOpen.DisplayableObject", Describe};
// Declared ahead because the two functions need each other: the journalled one names its replay
// function, and the replay function calls the journalled one.
void ReplayEvaluate(JAM::Call& call);
// Gives Journalled two steps: the first describes the call by operation name, replay function and
// sketch, the second does the work and yields the status.
int JournalledEvaluate(tag_t sketch) {
  return JAM::host::Journalled(
      g_sketch_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_call(type, "Evaluate", ReplayEvaluate);
        JAM_this(sketch);
      },
      [&] { return Evaluate(sketch); });
}
void ReplayEvaluate(JAM::Call& call) { call.SetStatus(JournalledEvaluate(call.ThisTag())); }

// One entry for each successful AddObjects call, in call order, so a sketch can appear more than
// once. It lies outside Prefs: resetting the preferences leaves it alone, and
// SKETCHER__clear_update_log empties it.
std::vector<std::pair<tag_t, std::vector<tag_t>>>& AddedObjects() {
  static std::vector<std::pair<tag_t, std::vector<tag_t>>> added;
  return added;
}
// The sketch entity that owns sketch groups stands for its sketch as well.
int AddObjects(tag_t sketch, int count, const tag_t* objects) {
  if (OM::TagToTypedPointer<SKETCH_new_sketch>(sketch, SKETCH_new_sketchClassId) == nullptr &&
      OM::TagToTypedPointer<OM::Object>(sketch, SKETCH_sketchClassId) == nullptr) {
    return SKETCHER_ERR_NOT_SKETCH;
  }
  // With a null pointer the count is ignored: count 3 and null objects record an empty list and
  // still return 0. The tags are copied, so the caller's array may go away afterwards.
  AddedObjects().emplace_back(sketch, std::vector<tag_t>(objects, objects + (objects != nullptr ? count : 0)));
  return 0;
}
JAM_type_class_s* g_object_class = nullptr;
void ReplayAddObjects(JAM::Call& call);
int JournalledAddObjects(tag_t sketch, int count, const tag_t* objects) {
  return JAM::host::Journalled(
      g_sketch_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        // Looked up when a call is first described and then kept, which avoids both a lookup
        // during static initialisation and a repeated one later.
        if (g_object_class == nullptr) g_object_class = JAM_lookup_or_create_class("QVOpen.QVObject");
        JAM_start_call(type, "AddObjects", ReplayAddObjects);
        JAM_this(sketch);
        JAM_in_tag_array(g_object_class, count, objects, "objects");
      },
      [&] { return AddObjects(sketch, count, objects); });
}
void ReplayAddObjects(JAM::Call& call) {
  // Both reads use index 0 because the count and the tags belong to the same recorded array, the
  // only one JournalledAddObjects writes.
  call.SetStatus(JournalledAddObjects(call.ThisTag(), call.GetTagArrayCount(0), call.GetTagArray(0)));
}
class JournalledSketch : public ISketch_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return ISKETCH_INTERFACE_CODE; }
  int EvaluateDelayedSketch(tag_t sketch) override { return JournalledEvaluate(sketch); }
  int AddObjects(tag_t sketch, int count, const tag_t* objects) override {
    return JournalledAddObjects(sketch, count, objects);
  }
};
class UnjournalledSketch : public ISketch_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return ISKETCH_INTERFACE_CODE; }
  int EvaluateDelayedSketch(tag_t sketch) override { return Evaluate(sketch); }
  int AddObjects(tag_t sketch, int count, const tag_t* objects) override {
    // The qualification is needed: inside the class a plain AddObjects would name this member,
    // which would then call itself without end.
    return Kora::AddObjects(sketch, count, objects);
  }
};
JournalledSketch g_journalled;
UnjournalledSketch g_unjournalled;
// The names have to match those given to JAM_start_call, and the 2 passed to the initializer below
// has to match the number of rows.
const JAM::MemberReplay kMembers[] = {{0, "Evaluate", ReplayEvaluate}, {0, "AddObjects", ReplayAddObjects}};
JAM::ClassInitializer g_class_initializer("QVOpen.Sketch", &g_journalled, &g_unjournalled, kMembers, 2);
JAM::FileInitializer g_file_initializer(
    "QVOpen.Sketch", [] { JAM::host::EnsureDescribed(g_sketch_class); },
    [] { JAM_destroy_class("QVOpen.Sketch", "QVOpen.DisplayableObject"); });

}  // namespace
}  // namespace Kora

using Kora::Prefs;

// A work part shown as a drawing is drafted in; any other part, or none, is modelled.
SKUTIL_part_type_t SKUTIL_ask_part_type() {
  return Kora::Drafting::IDrawingInterface::GetInterface()->IsDrawingShown(CONTEXT_ask_work_part())
             ? SKUTIL_PART_TYPE_DRAFTING
             : SKUTIL_PART_TYPE_MODELING;
}
double SKUTIL_ask_snap_angle() { return Prefs().snap_angle; }
int SKUTIL_set_snap_angle(double angle) {
  // Unlike the heights and tolerances, 0 is allowed: the range is 0 to 20 with both ends included.
  // NaN fails the comparisons and is refused.
  if (!(angle >= 0.0 && angle <= 20.0)) return SKETCHER_ERR_BAD_VALUE;
  Prefs().snap_angle = angle;
  return 0;
}
bool SKUTIL_ask_orient_view_preference() { return Prefs().orient_view; }
void SKUTIL_set_orient_view_preference(bool orient) { Prefs().orient_view = orient; }
bool SKUTIL_is_change_layer_on() { return Prefs().change_layer; }
void SKUTIL_set_change_layer_flag(bool on) { Prefs().change_layer = on; }
bool SKUTIL_is_display_dof_on() { return Prefs().display_dof; }
void SKUTIL_set_display_dof_flag(bool on) { Prefs().display_dof = on; }
int SKUTIL_is_dyn_con_display_on() { return Prefs().dyn_display_modes; }
// Shares one number with SKUTIL__set_dyn_display_modes. After modes 6, switching the flag on
// stores 1 and not 6, and switching it off stores 0; the query answers the number itself, not a
// bool.
void SKUTIL_set_dyn_display_flag(bool on) { Prefs().dyn_display_modes = on ? 1 : 0; }
void SKUTIL__set_dyn_display_modes(int modes) { Prefs().dyn_display_modes = modes; }
bool SKUTIL_ask_retain_dimensions_flag() { return Prefs().retain_dimensions; }
void SKUTIL_set_retain_dimensions_flag(bool retain) { Prefs().retain_dimensions = retain; }
SKUTIL_origin_option_t SKUTIL_ask_origin_option() { return Prefs().origin; }
void SKUTIL_set_origin_option(SKUTIL_origin_option_t option) { Prefs().origin = option; }
SKUTIL_background_option_t SKUTIL_ask_background_option() { return Prefs().background; }
void SKUTIL_set_background_option(SKUTIL_background_option_t option) { Prefs().background = option; }
bool SKUTIL_is_delay_eval_on() { return Prefs().delay_eval; }
void SKUTIL_set_delay_eval_flag(bool on) { Prefs().delay_eval = on; }

// Writes an ask and a set function for each kind in the list. A kind of line would give
// SKUTIL_ask_line_prefix and SKUTIL_set_line_prefix, both working on prefixes.line. The initial
// value is not used in this expansion, as the starting values stand in Prefixes.
#define SKUTIL_PREFIX_DEFINITION(kind, initial)                                                                  \
  int SKUTIL_ask_##kind##_prefix(char* buffer, int size) { return Kora::AskPrefix(Prefs().prefixes.kind, buffer, size); } \
  int SKUTIL_set_##kind##_prefix(const char* prefix) { return Kora::SetPrefix(Prefs().prefixes.kind, prefix); }
SKUTIL_PREFIXES(SKUTIL_PREFIX_DEFINITION)
#undef SKUTIL_PREFIX_DEFINITION

void SKUTIL_update_constraint_display(tag_t sketch) { Kora::Note("constraint display", sketch); }
void SKUTIL_update_display_object_color(tag_t sketch) { Kora::Note("object color", sketch); }

// Hands out the live log and not a copy. A further entry may move the existing ones in memory, so
// references to single entries do not outlast the next update.
const std::vector<std::pair<std::string, tag_t>>& SKETCHER__ask_update_log() { return Prefs().log; }
// Logged before the update runs, so entries made during the update would follow this one.
void SKUTIL_update_sketch(tag_t sketch, int) {
  Kora::Note("update sketch", sketch);
  UPDATE_do_update();
}

void SKETCHER__clear_update_log() {
  Prefs().log.clear();
  Kora::AddedObjects().clear();
}
const std::vector<std::pair<tag_t, std::vector<tag_t>>>& SKETCHER__ask_added_objects() {
  return Kora::AddedObjects();
}
void SKETCHER__reset_session_preferences() {
  // Saved first, because the assignment below sets the tag to NULL_TAG, and AskSketchState would
  // then make a second state object.
  const tag_t state = Prefs().state;
  // A fresh record also empties the update log and the set of section views, not just the
  // preferences.
  Prefs() = Kora::SessionPreferences{};
  Prefs().state = state;  // the object lives on; its flags are the object manager's
  if (auto* object = Kora::OM::TagToTypedPointer<Kora::SKETCH_state>(state, Kora::SKETCH_stateClassId)) {
    // The flags are written straight to the members. If the tag no longer names a state object
    // this step is skipped, and AskSketchState makes a new one when next asked.
    object->m_overrideConstraints = object->m_relaxDimensions = object->m_showMovableObjects = false;
  }
}
