// The implementation functions of "QVOpen.Preferences.SketchPreferences": each value lives on the
// sketch object, on its constraint system or with the sketcher's per-sketch settings.
#include <ja_frame.h>
#include <ja_preferences_sketch_preferences.h>
#include <kora/dss.h>
#include <kora/dss_object_attributes.h>
#include <kora/dss_view.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/jautl_update.h>
#include <kora/om.h>
#include <kora/om_attribute_ranges.h>
#include <kora/sketcher.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <memory>
#include <vector>

using Kora::CS2_constraint_system;
using Kora::SKETCH_new_sketch;

namespace {

// Reads and changes the preferences of one sketch, given by its tag. Nearly every call first
// resolves the tag to a sketch object and, for solver values, goes on to its constraint system; a
// failed step returns its own code. Getters then read a member or ask the sketcher, while setters
// log for undo, write through the object manager or call the sketcher, and refresh the display
// where needed. Several solver settings return success without a change when Morlek does not solve
// the sketch. The last function applies the preferences to the sketch and its compound geometries,
// then raises an event.
constexpr int kNoSketch = JA_SKETCH_PREFS_ERR_NO_SKETCH;
// Also the answer to a solving tolerance below the minimum, so this code alone does not prove that
// the system is missing.
constexpr int kNoConstraintSystem = SKETCHER_ERR_CONSTRAINT_SYSTEM;

// An SM array handed out by the sketcher, freed when it goes out of scope.
struct SmTags {
  // Starts empty and is filled through the addresses of its two members. It owns the array, so it
  // must not be copied: each copy would free the same memory.
  int count = 0;
  tag_t* tags = nullptr;
  ~SmTags() { SM_free(tags); }
  const tag_t* begin() const { return tags; }
  // A null array gives an empty range even if the count is not 0, so a loop over it runs no step.
  const tag_t* end() const { return tags + (tags != nullptr ? count : 0); }
};

// The sketch object of the tag; null for the null tag or a tag of another kind, which every
// member answers with 910013 rather than reading some other object as a sketch.
SKETCH_new_sketch* SketchOf(tag_t sketch) {
  return Kora::OM::TagToTypedPointer<SKETCH_new_sketch>(sketch, Kora::SKETCH_new_sketchClassId);
}

// Goes from sketch to system in two steps, the system's tag and then its object, and gives null if
// there is no tag. It does not test the sketch itself; callers do that first.
CS2_constraint_system* ConstraintSystemOf(tag_t sketch) {
  const tag_t cs = SKET_ask_cs_of_sketch(sketch);
  if (cs == NULL_TAG) return nullptr;
  return Kora::OM::TagToTypedPointer<CS2_constraint_system>(cs, Kora::CS2_constraint_systemClassId);
}

// Runs `read` on the sketch's constraint system: 910013 for no sketch, 1720044 for no system.
template <class Read>
int WithConstraintSystem(tag_t sketch, Read read) {
  // The sketch is tested before its system so that the caller can tell a wrong tag from a sketch
  // without a system.
  if (SketchOf(sketch) == nullptr) return kNoSketch;
  CS2_constraint_system* cs = ConstraintSystemOf(sketch);
  if (cs == nullptr) return kNoConstraintSystem;
  read(*cs);
  return 0;
}

// The same pattern for values on the sketch or kept by the sketcher under its tag. The status only
// tells whether the sketch was found; what the callback does or skips is not reported.
template <class Read>
int WithSketch(tag_t sketch, Read read) {
  SKETCH_new_sketch* object = SketchOf(sketch);
  if (object == nullptr) return kNoSketch;
  read(*object);
  return 0;
}

// Sets a real attribute after testing it against the attribute's range (the object manager raises
// for a value outside it, and nothing changes).
void SetChecked(Kora::OM::Object* object, const Kora::OM::AttributeId& attribute, double value) {
  // Tested before the undo log, so a refused value leaves neither a log entry nor a change.
  if (!Kora::OM::CheckAttributeValue(*object, attribute, value)) {
    Kora::OM::ThrowAttributeOutOfRange(*object, attribute, value);
  }
  // Must precede the write, so that undo gets back the old value.
  Kora::Automation::LogForUndo(object);
  OM_set_real(object, attribute, value);
}

// The solver's settings change nothing on a sketch the Morlek solver does not solve.
bool SolvedByMorlek(tag_t sketch) { return Kora::Sketch::UsesMorlekSolver(sketch); }

// Adds the sketch to the task session's list only while it is the one being edited. Its callers do
// this before they change the setting.
void NoteIfActive(tag_t sketch) {
  if (SKET_ask_active_sketch() == sketch) Kora::Sketch::AddToTaskSessionSketchList(sketch);
}

}  // namespace

// ---- Constraint system ---------------------------------------------------------------------------
int JAX_SKETCH_PREFS_get_constraint_symbol_size(tag_t sketch, double* value) {
  // The value is written only when both sketch and system are found, so the output is unchanged on
  // an error. The pointer itself is not tested and must be valid.
  return WithConstraintSystem(sketch, [&](const CS2_constraint_system& cs) { *value = cs.m_constraintSymbolSize; });
}

int JAX_SKETCH_PREFS_set_constraint_symbol_size(tag_t sketch, double value) {
  if (SketchOf(sketch) == nullptr) return kNoSketch;
  CS2_constraint_system* cs = ConstraintSystemOf(sketch);
  if (cs == nullptr) return kNoConstraintSystem;
  // A value out of range raises from here, so the redraw below is not reached.
  SetChecked(cs, CS2_constraint_system::m_constraintSymbolSizeAttId, value);
  // Vertices drawn at the old size are redrawn at once on the sketch being edited.
  if (SKET_ask_active_sketch() != sketch || cs->m_verticesHidden) return 0;
  // Collects the sketch's geometry; the vertices hang on the single members and are asked for one
  // member at a time.
  SmTags members;
  SKET_ask_all_geom_members(sketch, &members.count, &members.tags);
  for (tag_t member : members) {
    // Declared inside the loop so that each member's array is freed before the next is fetched.
    // Duplicates are not removed: a vertex reported for two members is regenerated twice.
    SmTags vertices;
    CS2_ask_assoc_vertex(member, &vertices.count, &vertices.tags);
    for (tag_t vertex : vertices) DSS_REGEN_regen_object(vertex);
  }
  return 0;
}

int JAX_SKETCH_PREFS_get_solving_tolerance(tag_t sketch, double* value) {
  return WithConstraintSystem(sketch, [&](const CS2_constraint_system& cs) { *value = cs.m_solvingTolerance; });
}

int JAX_SKETCH_PREFS_set_solving_tolerance(tag_t sketch, double value) {
  if (SketchOf(sketch) == nullptr) return kNoSketch;
  // A tag that is no sketch is still an error, but a sketch under another solver gets success with
  // nothing changed, whatever the value.
  if (!SolvedByMorlek(sketch)) return 0;
  // The negated comparison refuses NaN as well as anything below the minimum; the minimum itself
  // is accepted.
  if (!(value >= JA_SKETCH_PREFS_MIN_SOLVING_TOLERANCE)) return kNoConstraintSystem;
  // Reached only once the value has passed, so a refused tolerance does not get as far as the
  // update check.
  JAUTL_UPDATE__ensure_update_protected("set sketch tolerance");
  CS2_constraint_system* cs = ConstraintSystemOf(sketch);
  if (cs == nullptr) return kNoConstraintSystem;
  cs->SetSolvingTolerance(value);
  return 0;
}

// Unlike the other getters here, it clears the output before any test, so the caller reads false
// even when an error comes back.
int JAX_SKETCH_PREFS_get_use_solving_tolerance(tag_t sketch, bool* value) {
  *value = false;
  return WithConstraintSystem(sketch, [&](const CS2_constraint_system& cs) { *value = cs.m_useSolvingTolerance; });
}

int JAX_SKETCH_PREFS_set_use_solving_tolerance(tag_t sketch, bool value) {
  if (SketchOf(sketch) == nullptr) return kNoSketch;
  // As with the tolerance, the solver test comes before the system is looked up, so a sketch under
  // another solver gives 0 even without a system.
  if (!SolvedByMorlek(sketch)) return 0;
  CS2_constraint_system* cs = ConstraintSystemOf(sketch);
  if (cs == nullptr) return kNoConstraintSystem;
  cs->SetUseSolvingTolerance(value);
  return 0;
}

int JAX_SKETCH_PREFS_get_display_vertices(tag_t sketch, bool* value) {
  // The attribute says hidden where the preference says displayed, so it is inverted here and
  // again in the setter.
  return WithConstraintSystem(sketch, [&](const CS2_constraint_system& cs) { *value = !cs.m_verticesHidden; });
}

int JAX_SKETCH_PREFS_set_display_vertices(tag_t sketch, bool value) {
  if (SketchOf(sketch) == nullptr) return kNoSketch;
  if (!SolvedByMorlek(sketch)) return 0;
  JAUTL_UPDATE__ensure_update_protected("set sketch display vertices");
  CS2_constraint_system* cs = ConstraintSystemOf(sketch);
  if (cs == nullptr) return kNoConstraintSystem;
  Kora::Automation::LogForUndo(cs);
  // Displaying stores false and hiding stores true. The log above must come first to keep the old
  // state for undo.
  OM_set_logical(cs, CS2_constraint_system::m_verticesHiddenAttId, !value);
  const tag_t cs_tag = cs->askTag();
  SmTags geometry;
  // Lists the geometry associated with the system; both directions walk this same list.
  CS2_ask_assoc_geom(cs_tag, cs_tag, &geometry.count, &geometry.tags);
  std::vector<tag_t> hidden;
  for (tag_t member : geometry) {
    auto* object = Kora::OM::TagToTypedPointer<Kora::OM::TaggedObject>(member, Kora::OM::TaggedObjectClassId);
    // Showing only adds the vertices to each member and skips the rest of the step, so the hidden
    // list stays empty and the display calls below are not made.
    if (value) {
      cs->AddVertices(object);
      continue;
    }
    // Runs before the vertices are asked for, so the list below holds only those still associated
    // after the cleanup.
    cs->CleanupVertices(object);
    SmTags vertices;
    CS2_ask_assoc_vertex(member, &vertices.count, &vertices.tags);
    for (tag_t vertex : vertices) {
      // Layer 0 lies below 1, the first layer a user can choose in the gateway preferences.
      ES_set_layer(vertex, 0);
      hidden.push_back(vertex);
    }
  }
  // The vertices of all members are gathered first and refreshed in one batch. The test avoids
  // calls with a count of 0 when showing, or when no vertex was left.
  if (!hidden.empty()) {
    const int n = static_cast<int>(hidden.size());
    DSS_ATTR_set_overlay(hidden.data(), n, false);
    DSS_OCL_set_override_color(hidden.data(), n, 0);
    // Comes after the overlay and colour changes so that the regenerated display already includes
    // them.
    DSS_REGEN_regen_objs_in_views(0, nullptr, n, hidden.data());
  }
  // Runs for showing and hiding alike, and only after the last use of the collected vertex tags.
  UPDATE_do_delete_no_update();
  return 0;
}

// ---- Sketch object --------------------------------------------------------------------------------
int JAX_SKETCH_PREFS_get_dimension_text_scale(tag_t sketch, double* value) {
  return WithSketch(sketch, [&](const SKETCH_new_sketch& s) { *value = s.m_dimensionTextScale; });
}
int JAX_SKETCH_PREFS_set_dimension_text_scale(tag_t sketch, double value) {
  // A scale outside the attribute's range leaves through an exception, not through a status; only
  // a missing sketch is reported as a code.
  return WithSketch(sketch,
                    [&](SKETCH_new_sketch& s) { SetChecked(&s, SKETCH_new_sketch::m_dimensionTextScaleAttId, value); });
}
int JAX_SKETCH_PREFS_get_fixed_text_size(tag_t sketch, double* value) {
  return WithSketch(sketch, [&](const SKETCH_new_sketch& s) { *value = s.m_fixedTextHeight; });
}
int JAX_SKETCH_PREFS_set_fixed_text_size(tag_t sketch, double value) {
  return WithSketch(sketch,
                    [&](SKETCH_new_sketch& s) { SetChecked(&s, SKETCH_new_sketch::m_fixedTextHeightAttId, value); });
}
int JAX_SKETCH_PREFS_get_display_reference_geometry(tag_t sketch, bool* value) {
  return WithSketch(sketch, [&](const SKETCH_new_sketch& s) { *value = s.m_displayReferenceGeometry; });
}
int JAX_SKETCH_PREFS_set_display_reference_geometry(tag_t sketch, bool value) {
  // Goes through the sketch's own method instead of writing the attribute directly as the text
  // sizes do.
  return WithSketch(sketch, [&](SKETCH_new_sketch& s) { s.SetDisplayReferenceGeometry(value); });
}
int JAX_SKETCH_PREFS_get_display_shaded_regions(tag_t sketch, bool* value) {
  return WithSketch(sketch, [&](const SKETCH_new_sketch& s) { *value = s.m_displayShadedRegions; });
}
int JAX_SKETCH_PREFS_set_display_shaded_regions(tag_t sketch, bool value) {
  return WithSketch(sketch, [&](SKETCH_new_sketch& s) { s.SetDisplayShadedRegions(value); });
}
int JAX_SKETCH_PREFS_get_display_parentheses_on_reference_dimensions(tag_t sketch, bool* value) {
  return WithSketch(sketch, [&](const SKETCH_new_sketch& s) { *value = s.m_displayParenthesesOnReferenceDims; });
}
int JAX_SKETCH_PREFS_set_display_parentheses_on_reference_dimensions(tag_t sketch, bool value) {
  return WithSketch(sketch, [&](SKETCH_new_sketch& s) {
    // Stands inside the callback, so it is reached only for a tag that names a sketch.
    JAUTL_UPDATE__ensure_update_protected("set add parentheses to reference dimensions toggle");
    Kora::Sketch::SetSketchDisplayParenthesesOnReferenceDims(&s, value);
  });
}

// ---- Sketcher settings of the sketch ---------------------------------------------------------------
int JAX_SKETCH_PREFS_get_dimension_label(tag_t sketch, JA_SKETCH_PREFS_DimensionLabelType* value) {
  // The null tag is answered with success and the output left alone, so the caller must initialise
  // it. Any other tag that is no sketch still gives the error.
  if (sketch == NULL_TAG) return 0;
  return WithSketch(sketch, [&](const SKETCH_new_sketch&) {
    *value = static_cast<JA_SKETCH_PREFS_DimensionLabelType>(SKUTIL_ask_dim_text_type(sketch));
  });
}
int JAX_SKETCH_PREFS_set_dimension_label(tag_t sketch, JA_SKETCH_PREFS_DimensionLabelType value) {
  // Matches the getter: the null tag is accepted and does nothing. Without this test WithSketch
  // would return the no-sketch code.
  if (sketch == NULL_TAG) return 0;
  return WithSketch(sketch, [&](const SKETCH_new_sketch&) {
    SKUTIL_set_dim_text_type(sketch, static_cast<SKUTIL_dim_text_type_t>(value));
  });
}
int JAX_SKETCH_PREFS_get_display_object_color(tag_t sketch, bool* value) {
  return WithSketch(sketch, [&](const SKETCH_new_sketch&) { *value = SKUTIL_ask_display_object_color_state(sketch); });
}
int JAX_SKETCH_PREFS_set_display_object_color(tag_t sketch, bool value) {
  return WithSketch(sketch, [&](const SKETCH_new_sketch&) {
    // The sketch is noted first and its colour state changed afterwards.
    NoteIfActive(sketch);
    SKUTIL_set_display_object_color_state(sketch, value);
  });
}
int JAX_SKETCH_PREFS_get_create_inferred_constraints(tag_t sketch, bool* value) {
  return WithSketch(sketch, [&](const SKETCH_new_sketch&) { *value = SKUTIL_ask_create_infer_con_state(sketch); });
}
int JAX_SKETCH_PREFS_set_create_inferred_constraints(tag_t sketch, bool value) {
  return WithSketch(sketch, [&](const SKETCH_new_sketch&) {
    // The solver test sits inside the callback, so a sketch that Morlek does not solve keeps its
    // value and the caller still gets 0.
    if (SolvedByMorlek(sketch)) SKUTIL_set_create_infer_con_state(sketch, value);
  });
}
int JAX_SKETCH_PREFS_get_text_size_fixed(tag_t sketch, bool* value) {
  return WithSketch(sketch, [&](const SKETCH_new_sketch&) { *value = SKUTIL_is_text_size_fixed_on(sketch); });
}
int JAX_SKETCH_PREFS_set_text_size_fixed(tag_t sketch, bool value) {
  return WithSketch(sketch, [&](const SKETCH_new_sketch&) { SKUTIL_set_text_size_fixed(sketch, value); });
}
int JAX_SKETCH_PREFS_get_display_object_name(tag_t sketch, bool* value) {
  return WithSketch(sketch,
                    [&](const SKETCH_new_sketch&) { *value = Kora::Sketch::GetDisplayObjectNameState(sketch); });
}
int JAX_SKETCH_PREFS_set_display_object_name(tag_t sketch, bool value) {
  return WithSketch(sketch, [&](const SKETCH_new_sketch&) { Kora::Sketch::SetDisplayObjectNameState(sketch, value); });
}
// Read from the sketch itself, where the setter writes: the prototype of a sketch in an assembly
// may hold another value, which a script would then never see change.
int JAX_SKETCH_PREFS_get_continuous_auto_dimensioning_setting(tag_t sketch, bool* value) {
  return WithSketch(
      sketch, [&](const SKETCH_new_sketch&) { *value = Kora::Sketch::GetSketchContinuousAutoDimensioning(sketch); });
}
int JAX_SKETCH_PREFS_set_continuous_auto_dimensioning_setting(tag_t sketch, bool value) {
  return WithSketch(sketch, [&](const SKETCH_new_sketch&) {
    // Returns from the callback only; WithSketch goes on to answer 0. The sketch is then neither
    // noted nor changed.
    if (!SolvedByMorlek(sketch)) return;
    NoteIfActive(sketch);
    // The order is solver test, note, update check and only then the change.
    JAUTL_UPDATE__ensure_update_protected("set continuous auto-dim toggle");
    Kora::Sketch::SetSketchContinuousAutoDimensioning(sketch, value);
  });
}

// ---- Applying the preferences ----------------------------------------------------------------------
int JAX_SKETCH_PREFS_apply_sketch_preferences(tag_t sketch, int dim_display_flag) {
  // Called before the tag is resolved, so it runs even for a tag that turns out to name no sketch.
  JAUTL_UPDATE__ensure_update_protected("apply sketch preferences");
  SKETCH_new_sketch* object = SketchOf(sketch);
  if (MACH__checking_level > 0 && object != nullptr) OM_assert_ptr_class(object, Kora::SKETCH_new_sketchClassId);
  // A missing sketch is reported as an assertion as well as returned as a code, which the other
  // functions here do not do.
  if (object == nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "Always condition false: %s", "sketch != nullptr");
    return kNoSketch;
  }
  Kora::Sketch::ApplyPreferences(object, dim_display_flag);
  // Taken once, after the preferences were applied. Entries added while the loop runs are not
  // visited.
  const int count = object->m_compoundGeometries.Length();
  for (int i = 0; i < count; ++i) {
    // The list may shrink while the entries update; a stale index raises rather than reading past it.
    const tag_t entry = object->m_compoundGeometries.Get(i);
    // Entries whose object does not offer the compound geometry interface are passed over without
    // an error.
    if (auto* compound = dynamic_cast<Kora::Sketch::ICompoundGeometry*>(TAG_ask_pointer_of_tag(entry))) {
      compound->UpdateForSketchPreferences();
    }
  }
  // Raised last, so listeners find the preferences applied and the compound geometries already
  // updated.
  Kora::Sketch::GetSketchPreferencesChangedEvent().Raise(object);
  return 0;
}
