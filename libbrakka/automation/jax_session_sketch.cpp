// The implementation functions of the session's sketch preferences, over the sketcher's session
// settings (kora/sketcher_session.h, kora/sketcher.h).
#include <ja_frame.h>
#include <ja_result_codes.h>
#include <ja_session_sketch_preferences.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/om.h>
#include <kora/sketcher.h>
#include <kora/sketcher_session.h>
#include <kora/sm.h>

#include <cstring>

using Kora::Automation::JA_ERR_MISSING_OBJECT;
namespace Sketch = Kora::Sketch;

namespace {

// The smallest solving tolerance the solver works to.
constexpr double kLeastSolvingTolerance = 1.01e-8;
// Room for the longest prefix the sketcher keeps, and its end.
constexpr int kPrefixBuffer = SKUTIL_PREFIX_MAX_LENGTH + 1;

// Carries the result of ask into the caller's storage. The cast lets one helper serve bool, double
// and enumeration getters, turning the sketcher's own enumeration into the interface's by its
// number. The ask argument may be a plain function or a lambda that supplies a tag or part type.
template <class T, class Ask>
int Get(T* value, Ask&& ask) {
  // Tested first, so with a null output the sketcher is not asked at all.
  if (value == nullptr) return JA_ERR_MISSING_OBJECT;
  *value = static_cast<T>(ask());
  return 0;
}

// Reads a prefix into local room and hands out a copy, since the buffer ends with this call. The
// caller's pointer is changed only when the sketcher answers 0.
int AskPrefix(int (*ask)(char*, int), char** value) {
  if (value == nullptr) return JA_ERR_MISSING_OBJECT;
  // Zeroed over its whole length. The size passed on counts the terminating null, so a prefix of
  // the maximum length still fits.
  char buffer[kPrefixBuffer] = {};
  // The sketcher's own status goes back unchanged, before a copy is made.
  if (const int status = ask(buffer, kPrefixBuffer); status != 0) return status;
  *value = SM_string_copy_persistent(buffer);
  return 0;
}
int SetPrefix(int (*set)(const char*), const char* value) {
  // This gate comes before the argument test: without the QV12 UI and solver, even a null or
  // overlong prefix is answered with 0 and nothing is set.
  if (!Sketch::UseQV12UIAndSolver()) return 0;
  // The null test must precede strlen. A prefix of exactly the maximum length passes, one
  // character more is refused, and an empty one is left for the sketcher to judge.
  if (value == nullptr || std::strlen(value) > static_cast<size_t>(SKUTIL_PREFIX_MAX_LENGTH)) {
    return JA_ERR_MISSING_OBJECT;
  }
  return set(value);
}

// The sketch object of a tag, none for a tag that names no sketch.
Kora::SKETCH_new_sketch* SketchOfTag(tag_t tag) {
  // The tag is first resolved as a general object and its class tested afterwards, so a tag of
  // another kind gives null here.
  auto* object = Kora::OM::TagToTypedPointer<Kora::OM::Object>(tag, Kora::OM::ObjectClassId);
  if (object == nullptr) return nullptr;
  // An extra class assertion, made only when the checking level is above 0; the tests around it
  // work at any level.
  if (MACH__checking_level > 0) OM_assert_ptr_class(object, Kora::OM::ObjectClassId);
  // Rejects objects of other classes before the cast below. Callers must test for null.
  if (!object->IsOfClass(Kora::SKETCH_new_sketchClassId)) return nullptr;
  return dynamic_cast<Kora::SKETCH_new_sketch*>(object);
}

// The session's sketch state is logged for undo (once per step) before its flag changes.
void SetStateFlag(bool Kora::SKETCH_state::*flag, bool value) {
  // The flag arrives as a member pointer, so the log and the write stay in one order for each
  // state flag. Writing first would put the new value into the undo record.
  Kora::SKETCH_state* state = Kora::SKETCH_state::AskSketchState();
  Kora::Automation::LogForUndo(state);
  state->*flag = value;
}

}  // namespace

// Makes a getter and setter over two sketcher functions without tag or status. The setter answers
// 0 whatever the value, and the names are pasted into captureless lambdas, so they must be
// callable as written.
#define JA_LOGICAL(entry, ask, set)                                                                 \
  int JAX_SESS_SKETCH_PREFS_get_##entry(bool* value) { return Get(value, [] { return ask(); }); } \
  int JAX_SESS_SKETCH_PREFS_set_##entry(bool value) {                                              \
    set(value);                                                                                     \
    return 0;                                                                                       \
  }
// Only the setter is gated. Without the QV12 UI and solver it returns 0 and changes nothing, so a
// script that sets true may still read false.
#define JA_GATED_LOGICAL(entry, ask, set)                                                           \
  int JAX_SESS_SKETCH_PREFS_get_##entry(bool* value) { return Get(value, [] { return ask(); }); } \
  int JAX_SESS_SKETCH_PREFS_set_##entry(bool value) {                                              \
    if (Sketch::UseQV12UIAndSolver()) set(value);                                                  \
    return 0;                                                                                       \
  }
// Passes the null tag where the sketch preferences pass a sketch's tag to the same kind of call,
// which addresses the session's value and not one sketch's.
#define JA_SESSION_LOGICAL(entry, ask, set)                                                                 \
  int JAX_SESS_SKETCH_PREFS_get_##entry(bool* value) { return Get(value, [] { return ask(NULL_TAG); }); } \
  int JAX_SESS_SKETCH_PREFS_set_##entry(bool value) {                                                      \
    set(NULL_TAG, value);                                                                                   \
    return 0;                                                                                               \
  }

// The reading function comes before the writing one. The choice of macro is part of the behaviour:
// it decides whether a set can be silently skipped and whether a tag is passed.
JA_LOGICAL(change_view_orientation, SKUTIL_ask_orient_view_preference, SKUTIL_set_orient_view_preference)
JA_LOGICAL(maintain_blank_status, Sketch::AskMaintainBlankStatus, Sketch::SetMaintainBlankStatus)
JA_LOGICAL(maintain_layer_status, SKUTIL_is_change_layer_on, SKUTIL_set_change_layer_flag)
JA_LOGICAL(display_section_mapping_warning, Sketch::AskDisplaySectionMappingWarningFlag,
           Sketch::SetDisplaySectionMappingWarningFlag)
// The flag the setter writes is the one read back, whatever sketch is active.
JA_LOGICAL(retain_dimensions, SKUTIL_ask_retain_dimensions_flag, SKUTIL_set_retain_dimensions_flag)
JA_LOGICAL(auto_dimensions_to_arc_center, Sketch::GetAutoDimensionToArcCenter, Sketch::SetAutoDimensionToArcCenter)
JA_LOGICAL(update_sketch_only, Sketch::GetDelayModelUpdate, Sketch::SetDelayModelUpdate)
JA_LOGICAL(display_shaded_regions, Sketch::GetDisplayShadedRegions, Sketch::SetDisplayShadedRegions)
JA_LOGICAL(display_parentheses_on_reference_dimensions, Sketch::GetDisplayParenthesesOnReferenceDims,
           Sketch::SetDisplayParenthesesOnReferenceDims)
JA_LOGICAL(scale_on_first_driving_dimension, Sketch::GetScaleOnFirstDrivingDimension,
           Sketch::SetScaleOnFirstDrivingDimension)
JA_LOGICAL(edit_dimension_on_creation, Sketch::GetEditDimensionOnCreation, Sketch::SetEditDimensionOnCreation)
JA_GATED_LOGICAL(display_d_o_f_arrows, SKUTIL_is_display_dof_on, SKUTIL_set_display_dof_flag)
JA_GATED_LOGICAL(continuous_auto_dimensioning, Sketch::GetContinuousAutoDimensioning,
                 Sketch::SetContinuousAutoDimensioning)
JA_GATED_LOGICAL(use_solving_tolerance, Sketch::GetUseSolvingTolerance, Sketch::SetUseSolvingTolerance)
JA_GATED_LOGICAL(display_vertices, Sketch::GetDisplayVertices, Sketch::SetDisplayVertices)
JA_SESSION_LOGICAL(text_size_fixed, SKUTIL_is_text_size_fixed_on, SKUTIL_set_text_size_fixed)
JA_SESSION_LOGICAL(display_object_color, SKUTIL_ask_display_object_color_state, SKUTIL_set_display_object_color_state)
JA_SESSION_LOGICAL(display_reference_geometry, Sketch::AskDisplayReferenceGeometry,
                   Sketch::SetDisplayReferenceGeometry)
JA_SESSION_LOGICAL(display_object_name, Sketch::GetDisplayObjectNameState, Sketch::SetDisplayObjectNameState)

int JAX_SESS_SKETCH_PREFS_get_create_inferred_constraints(bool* value) {
  return Get(value, [] { return SKUTIL_ask_create_infer_con_state(NULL_TAG); });
}
int JAX_SESS_SKETCH_PREFS_set_create_inferred_constraints(bool value) {
  // Combines the two special cases above: the session's null tag and the gate on the QV12 UI and
  // solver. A skipped set still returns 0.
  if (Sketch::UseQV12UIAndSolver()) SKUTIL_set_create_infer_con_state(NULL_TAG, value);
  return 0;
}

int JAX_SESS_SKETCH_PREFS_get_dynamic_constraint_display(bool* value) {
  // The sketcher answers with a number; any nonzero one reads as true.
  return Get(value, [] { return SKUTIL_is_dyn_con_display_on() != 0; });
}
int JAX_SESS_SKETCH_PREFS_set_dynamic_constraint_display(bool value) {
  SKUTIL_set_dyn_display_flag(value);
  return 0;
}

int JAX_SESS_SKETCH_PREFS_get_snap_angle(double* value) { return Get(value, SKUTIL_ask_snap_angle); }
// Unlike the logical setters, this passes on the sketcher's status, so a refused angle reaches the
// caller.
int JAX_SESS_SKETCH_PREFS_set_snap_angle(double value) { return SKUTIL_set_snap_angle(value); }
int JAX_SESS_SKETCH_PREFS_get_fixed_text_size(double* value) {
  // The height is kept by part type, which is asked anew on each call. A value set under one part
  // type need not be the one read after the type changes.
  return Get(value, [] { return Sketch::AskFixedTextHeight(SKUTIL_ask_part_type()); });
}
int JAX_SESS_SKETCH_PREFS_set_fixed_text_size(double value) {
  // Uses the same part type lookup as the getter, and returns the sketcher's status.
  return Sketch::SetFixedTextHeight(SKUTIL_ask_part_type(), value);
}
int JAX_SESS_SKETCH_PREFS_get_constraint_symbol_size(double* value) {
  return Get(value, Sketch::AskConstraintSymbolSize);
}
int JAX_SESS_SKETCH_PREFS_set_constraint_symbol_size(double value) { return Sketch::SetConstraintSymbolSize(value); }
int JAX_SESS_SKETCH_PREFS_get_solving_tolerance(double* value) {
  // Also kept by part type. Reading is not gated, though setting is.
  return Get(value, [] { return Sketch::GetSolvingTolerance(SKUTIL_ask_part_type()); });
}
int JAX_SESS_SKETCH_PREFS_set_solving_tolerance(double value) {
  if (!Sketch::UseQV12UIAndSolver()) return 0;
  // Written as a negated comparison so that NaN is refused too. 1.01e-8 passes while 1e-8 is below
  // the limit and is answered with the constraint system error.
  if (!(value >= kLeastSolvingTolerance)) return SKETCHER_ERR_CONSTRAINT_SYSTEM;
  // The solver may refuse a tolerance too: its answer is the caller's.
  return Sketch::SetSolvingTolerance(SKUTIL_ask_part_type(), value);
}

int JAX_SESS_SKETCH_PREFS_get_origin_option(JA_SESS_SKETCH_PREFS_OriginType* value) {
  return Get(value, SKUTIL_ask_origin_option);
}
int JAX_SESS_SKETCH_PREFS_set_origin_option(JA_SESS_SKETCH_PREFS_OriginType value) {
  // The enumeration value crosses over by its number, so the two enumerations must number their
  // members alike.
  SKUTIL_set_origin_option(static_cast<SKUTIL_origin_option_t>(value));
  return 0;
}
int JAX_SESS_SKETCH_PREFS_get_background_option(JA_SESS_SKETCH_PREFS_BackgroundType* value) {
  return Get(value, SKUTIL_ask_background_option);
}
int JAX_SESS_SKETCH_PREFS_set_background_option(JA_SESS_SKETCH_PREFS_BackgroundType value) {
  SKUTIL_set_background_option(static_cast<SKUTIL_background_option_t>(value));
  return 0;
}
int JAX_SESS_SKETCH_PREFS_get_dimension_label(JA_SKETCH_PREFS_DimensionLabelType* value) {
  // The null tag asks for the session's label type; the sketch preferences pass their sketch to
  // this same function.
  return Get(value, [] { return SKUTIL_ask_dim_text_type(NULL_TAG); });
}
int JAX_SESS_SKETCH_PREFS_set_dimension_label(JA_SKETCH_PREFS_DimensionLabelType value) {
  SKUTIL_set_dim_text_type(NULL_TAG, static_cast<SKUTIL_dim_text_type_t>(value));
  return 0;
}
int JAX_SESS_SKETCH_PREFS_get_group_constraint_option(JA_SESS_SKETCH_PREFS_GroupConstraintType* value) {
  return Get(value, Sketch::GetGroupConstraintOption);
}
int JAX_SESS_SKETCH_PREFS_set_group_constraint_option(JA_SESS_SKETCH_PREFS_GroupConstraintType value) {
  Sketch::SetGroupConstraintOption(value);
  return 0;
}
// The rigid-set option is the same setting of the sketcher under an enumeration of its own.
int JAX_SESS_SKETCH_PREFS_get_rigid_set_constraint_option(JA_SESS_SKETCH_PREFS_RigidSetConstraintType* value) {
  // Reads the setting that the group option writes, so a change through either entry shows in
  // both.
  return Get(value, Sketch::GetGroupConstraintOption);
}
int JAX_SESS_SKETCH_PREFS_set_rigid_set_constraint_option(JA_SESS_SKETCH_PREFS_RigidSetConstraintType value) {
  Sketch::SetGroupConstraintOption(value);
  return 0;
}

// The kind is pasted into the names of the sketcher's ask and set functions, so each one used
// needs such a pair.
#define JA_PREFIX(entry, kind)                                                                                \
  int JAX_SESS_SKETCH_PREFS_get_##entry(char** value) { return AskPrefix(SKUTIL_ask_##kind##_prefix, value); } \
  int JAX_SESS_SKETCH_PREFS_set_##entry(const char* value) { return SetPrefix(SKUTIL_set_##kind##_prefix, value); }
// Prefixes are read at any time but written only with the QV12 UI and solver, as SetPrefix
// decides.
JA_PREFIX(default_sketch_name_prefix, name)
JA_PREFIX(default_vertex_name_prefix, vertex)
JA_PREFIX(default_line_name_prefix, line)
JA_PREFIX(default_arc_name_prefix, arc)
JA_PREFIX(default_conic_name_prefix, conic)
JA_PREFIX(default_spline_name_prefix, spline)
#undef JA_PREFIX

int JAX_SESS_SKETCH_PREFS_get_delay_evaluation(bool* value) { return Get(value, SKUTIL_is_delay_eval_on); }
int JAX_SESS_SKETCH_PREFS_set_delay_evaluation(bool value) {
  // Setting the value already in force ends here, so switching off twice does not evaluate the
  // sketch a second time.
  if (SKUTIL_is_delay_eval_on() == value) return 0;
  SKUTIL_set_delay_eval_flag(value);
  // Switching on needs no more than the flag; the rest concerns only the change from on to off.
  if (value) return 0;
  const tag_t active = SKET_ask_active_sketch();
  if (active == NULL_TAG) return 0;
  // Switched off while a sketch is being edited: that sketch catches up with its delayed evaluation.
  auto* sketch = dynamic_cast<Kora::ISketch_Interface*>(
      Kora::JAM::ClassInitializer::GetUnjournalledInterface("QVOpen.Sketch"));
  // By now the flag is already off and stays so, whether the interface is missing or the
  // evaluation below returns an error.
  if (sketch == nullptr) return JA_ERR_MISSING_OBJECT;
  return sketch->EvaluateDelayedSketch(active);
}

int JAX_SESS_SKETCH_PREFS_get_display_constraint_symbols(bool* value) {
  return Get(value, Sketch::AskDisplayConstraintSymbols);
}
int JAX_SESS_SKETCH_PREFS_set_display_constraint_symbols(bool value) {
  Sketch::SetDisplayConstraintSymbols(value);
  // The flag is stored first, then the active sketch's symbols are refreshed. With no active
  // sketch only the stored value changes.
  if (const tag_t active = SKET_ask_active_sketch(); active != NULL_TAG) SKUTIL_update_constraint_display(active);
  return 0;
}

int JAX_SESS_SKETCH_PREFS_get_display_auto_dimensions(bool* value) {
  return Get(value, Sketch::AskDisplayAutoDimensions);
}
int JAX_SESS_SKETCH_PREFS_set_display_auto_dimensions(bool value) {
  if (!Sketch::UseQV12UIAndSolver()) return 0;
  // Stored before any display is updated, so that the updates below run under the new value.
  Sketch::SetDisplayAutoDimensions(value);
  const tag_t active = SKET_ask_active_sketch();
  if (active != NULL_TAG) {
    // A tag that resolves to no sketch is skipped without an error.
    if (Kora::SKETCH_new_sketch* sketch = SketchOfTag(active)) Sketch::UpdateAutoDimDisplay(sketch);
  }
  // The work part's other drawing sketches show the change too.
  for (tag_t tag : Sketch::AskSketchesOfPart(CONTEXT_ask_work_part())) {
    // The active sketch was handled above and is not updated twice. Sketches of the part that are
    // not drafting sketches are left as they are.
    if (tag == active || !Sketch::IsDraftingSketch(tag)) continue;
    if (Kora::SKETCH_new_sketch* sketch = SketchOfTag(tag)) Sketch::UpdateAutoDimDisplay(sketch);
  }
  return 0;
}

// The member name serves both for reading through the state object and for the member pointer the
// setter hands to SetStateFlag.
#define JA_STATE_FLAG(entry, member)                                                                     \
  int JAX_SESS_SKETCH_PREFS_get_##entry(bool* value) {                                                   \
    return Get(value, [] { return Kora::SKETCH_state::AskSketchState()->member; });                     \
  }                                                                                                      \
  int JAX_SESS_SKETCH_PREFS_set_##entry(bool value) {                                                    \
    SetStateFlag(&Kora::SKETCH_state::member, value);                \
    return 0;                                                                                            \
  }
JA_STATE_FLAG(override_constraints, m_overrideConstraints)
JA_STATE_FLAG(relax_dimensions, m_relaxDimensions)
#undef JA_STATE_FLAG
int JAX_SESS_SKETCH_PREFS_get_show_movable_objects(bool* value) {
  return Get(value, [] { return Kora::SKETCH_state::AskSketchState()->m_showMovableObjects; });
}
int JAX_SESS_SKETCH_PREFS_set_show_movable_objects(bool value) {
  // The undo log and the write come first, so the colour update below works from the new flag.
  SetStateFlag(&Kora::SKETCH_state::m_showMovableObjects, value);
  // Called with whatever tag is active, the null tag included.
  SKUTIL_update_display_object_color(SKET_ask_active_sketch());
  return 0;
}

int JAX_SESS_SKETCH_PREFS_get_SectionView(bool* value) { return Get(value, Sketch::GetSketchSectionViewEnabled); }
int JAX_SESS_SKETCH_PREFS_set_SectionView(bool value) {
  Sketch::SetSketchSectionViewEnabled(value);
  const tag_t active = SKET_ask_active_sketch();
  // A view is created only when the option goes on while a sketch is active. Every other case
  // takes the delete branch, including switching on with no active sketch, where the tag passed is
  // null.
  if (value && active != NULL_TAG) {
    Sketch::CreateSketchSectionView(active);
  } else {
    Sketch::DeleteSketchSectionView(active);
  }
  return 0;
}
int JAX_SESS_SKETCH_PREFS_get_SliceOption(bool* value) { return Get(value, Sketch::GetSketchSliceEnabled); }
int JAX_SESS_SKETCH_PREFS_set_SliceOption(bool value) {
  // Stores the setting that the getter reads; the next call applies the same value to the section
  // view.
  Sketch::SetSketchSliceEnabled(value);
  Sketch::TurnSketchSectionViewSliceOn(value);
  return 0;
}
int JAX_SESS_SKETCH_PREFS_get_AutoReverse(bool* value) { return Get(value, Sketch::GetSketchAutoReverseEnabled); }
int JAX_SESS_SKETCH_PREFS_set_AutoReverse(bool value) {
  // Works like the slice option: first the stored setting, then the section itself.
  Sketch::SetSketchAutoReverseEnabled(value);
  Sketch::SketchSectionAutoReverse(value);
  return 0;
}
