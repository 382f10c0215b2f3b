// The host's sketcher as the library's automation classes reach it: the sketch object of a sketch
// feature with its own display settings, the sketch's constraint system (constraint symbol size,
// solving tolerance, the vertex points of its geometry), the sketcher settings kept per sketch and
// for the session (a sketch made takes the session's), the active sketch, the sketches the task
// session touched, the event raised after a sketch's preferences changed, and the sketch colours
// kept with each part.
#pragma once

#include <kora/event_source.h>
#include <kora/om.h>
#include <kora/tag.h>

#include <vector>

constexpr int SKETCHER_ERR_NOT_SKETCH = 1720001;         // the tag names no sketch object
constexpr int SKETCHER_ERR_BAD_VALUE = 1720002;          // a setting outside what the sketcher takes
constexpr int SKETCHER_ERR_CONSTRAINT_SYSTEM = 1720044;  // no constraint system, or a value it refuses

// How dimensions of a sketch are labelled.
enum SKUTIL_dim_text_type_t : int {
  SKUTIL_DIM_TEXT_EXPRESSION = 0,
  SKUTIL_DIM_TEXT_NAME = 1,
  SKUTIL_DIM_TEXT_VALUE = 2
};

namespace Kora {

extern OM::ClassIdentifier SKETCH_new_sketchClassId;
extern OM::ClassIdentifier CS2_constraint_systemClassId;

namespace Sketch {
// Geometry of a sketch built from other curves (an offset chain, a pattern of curves): brought in
// line with the sketch after the sketcher applied its preferences to it.
class ICompoundGeometry {
 public:
  virtual void UpdateForSketchPreferences() = 0;

 protected:
  ~ICompoundGeometry() = default;
};
}  // namespace Sketch

// The constraint system that solves one sketch. Its vertices are point entities lying at the ends
// of the sketch's geometry; a deleted vertex leaves the list.
class CS2_constraint_system : public OM::StorableObject {
 public:
  CS2_constraint_system(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  // Makes a vertex point at each end of the geometry that has none yet (none for no geometry).
  void AddVertices(OM::TaggedObject* geometry);
  // Logs for deletion (kora/update_log.h) the vertices at the geometry's ends, a vertex it shares
  // with other geometry too (AddVertices of that geometry makes it again);
  // UPDATE_do_delete_no_update then removes them.
  void CleanupVertices(OM::TaggedObject* geometry);
  // Logged for undo; a tolerance that is not above 0 raises SKETCHER_ERR_CONSTRAINT_SYSTEM.
  virtual void SetUseSolvingTolerance(bool use);
  virtual void SetSolvingTolerance(double tolerance);
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }

  tag_t m_sketch = NULL_TAG;
  double m_constraintSymbolSize = 3.0;
  double m_solvingTolerance = 1.0e-4;
  bool m_useSolvingTolerance = false;
  bool m_verticesHidden = false;
  OM::TagVla m_vertices;
  static OM::AttributeId m_sketchAttId, m_constraintSymbolSizeAttId, m_solvingToleranceAttId,
      m_useSolvingToleranceAttId, m_verticesHiddenAttId, m_verticesAttId;
};

// The sketch object of a sketch feature (kora/sketches.h holds the feature and its curves).
class SKETCH_new_sketch : public OM::StorableObject {
 public:
  SKETCH_new_sketch(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  // Logged for undo.
  virtual void SetDisplayReferenceGeometry(bool display);
  virtual void SetDisplayShadedRegions(bool display);
  // A compound geometry that is deleted leaves the list.
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }

  tag_t m_feature = NULL_TAG;
  tag_t m_constraintSystem = NULL_TAG;
  tag_t m_prototype = NULL_TAG;  // NULL_TAG: the sketch is its own prototype
  double m_dimensionTextScale = 1.0;
  double m_fixedTextHeight = 3.5;
  bool m_displayReferenceGeometry = true;
  bool m_displayShadedRegions = false;
  bool m_displayParenthesesOnReferenceDims = false;
  bool m_usesMorlekSolver = true;
  // The sketcher settings this sketch keeps for itself (taken from the session's when made).
  int m_dimTextType = SKUTIL_DIM_TEXT_EXPRESSION;
  bool m_displayObjectColor = false;
  bool m_displayObjectName = false;
  bool m_textSizeFixed = true;
  bool m_createInferredConstraints = true;
  bool m_continuousAutoDimensioning = true;
  OM::TagVla m_compoundGeometries;
  bool m_draftingSketch = false;  // a sketch of a drawing
  static OM::AttributeId m_featureAttId, m_constraintSystemAttId, m_prototypeAttId, m_dimensionTextScaleAttId,
      m_fixedTextHeightAttId, m_displayReferenceGeometryAttId, m_displayShadedRegionsAttId, m_displayParenthesesAttId,
      m_usesMorlekSolverAttId, m_dimTextTypeAttId, m_displayObjectColorAttId, m_displayObjectNameAttId,
      m_textSizeFixedAttId, m_createInferredConstraintsAttId, m_continuousAutoDimensioningAttId,
      m_compoundGeometriesAttId, m_draftingSketchAttId;
};

}  // namespace Kora

// ---- Sketches --------------------------------------------------------------------------------------
// A sketch feature named `name` in a loaded part (SKETCH_create) with its sketch object and
// constraint system; answers the sketch object's tag. `morlek_solver`: whether the sketch is solved
// by the sketcher's Morlek solver.
tag_t SKET_create(tag_t part, const char* name, bool morlek_solver = true);
// The sketch object of a tag; raises SKETCHER_ERR_NOT_SKETCH for a tag that names none.
Kora::SKETCH_new_sketch* SKET_ask_sketch(tag_t sketch);
tag_t SKET_ask_feature_of_sketch(tag_t sketch);
// Tag of the sketch's constraint system, NULL_TAG when it has none.
tag_t SKET_ask_cs_of_sketch(tag_t sketch);
// The sketch's prototype (the sketch itself unless one was set).
tag_t SKET_ask_prototype(tag_t sketch);
void SKET_set_prototype(tag_t sketch, tag_t prototype);
// The curves of the sketch's feature, as an SM array the caller frees (null for none).
void SKET_ask_all_geom_members(tag_t sketch, int* count, tag_t** members);
// Adds a compound geometry (an object offering Kora::Sketch::ICompoundGeometry) to the sketch.
void SKET_add_compound_geometry(tag_t sketch, tag_t geometry);
// The sketch object being edited (SKETCH_ask_active_sketch, kora/modelling_tasks.h, naming it or
// its feature), NULL_TAG when none (or when it has gone).
tag_t SKET_ask_active_sketch();
void SKET_set_active_sketch(tag_t sketch);

// ---- Constraint systems ------------------------------------------------------------------------------
// The geometry the constraint system solves (the curves of its sketch); both tags name the system.
void CS2_ask_assoc_geom(tag_t cs, tag_t context, int* count, tag_t** geometry);
// The vertex points at the geometry's ends, as an SM array; answers the count.
int CS2_ask_assoc_vertex(tag_t geometry, int* count, tag_t** vertices);

// ---- Sketcher settings: of the session for NULL_TAG, else of that sketch ---------------------------
SKUTIL_dim_text_type_t SKUTIL_ask_dim_text_type(tag_t sketch);
void SKUTIL_set_dim_text_type(tag_t sketch, SKUTIL_dim_text_type_t type);  // SKETCHER_ERR_BAD_VALUE outside 0 to 2
bool SKUTIL_ask_display_object_color_state(tag_t sketch);
void SKUTIL_set_display_object_color_state(tag_t sketch, bool display);
bool SKUTIL_is_text_size_fixed_on(tag_t sketch);
void SKUTIL_set_text_size_fixed(tag_t sketch, bool fixed);
bool SKUTIL_ask_create_infer_con_state(tag_t sketch);
void SKUTIL_set_create_infer_con_state(tag_t sketch, bool create);

namespace Kora::Sketch {
bool GetDisplayObjectNameState(tag_t sketch);
void SetDisplayObjectNameState(tag_t sketch, bool display);
bool GetSketchContinuousAutoDimensioning(tag_t sketch);
void SetSketchContinuousAutoDimensioning(tag_t sketch, bool on);
void SetSketchDisplayParenthesesOnReferenceDims(SKETCH_new_sketch* sketch, bool display);
bool UsesMorlekSolver(tag_t sketch);
// The sketches a task session changed, each once, in the order first added.
void AddToTaskSessionSketchList(tag_t sketch);
std::vector<tag_t> AskTaskSessionSketchList();
// Has the sketcher apply its preferences to the sketch: the sketch's geometry is redrawn (and,
// with a non-zero dimension display flag, its dimensions with it).
void ApplyPreferences(SKETCH_new_sketch* sketch, int dimension_display);
// Raised with the sketch after its preferences were applied.
System::EventSource<SKETCH_new_sketch*>& GetSketchPreferencesChangedEvent();
}  // namespace Kora::Sketch

// Restores the session's sketcher settings, active sketch, task-session list and event handlers
// to their state at start (tests).
void SKETCHER__reset_session();

// ---- Sketch colours of a part -----------------------------------------------------------------------
// Each is a colour number of the part's palette, kept with the part (filed and undone with it); a
// part that never set one answers the sketcher's default. A tag that is no loaded part raises
// PART_ERR_NOT_A_PART.
#define SKETCHER_PART_COLORS(X)                                                                                       \
  X(SKUTIL_ask_curve_color, SKUTIL_set_curve_color, "sketchCurveColor", 31)                                           \
  X(SKUTIL_ask_dimension_color, SKUTIL_set_dimension_color, "sketchDimensionColor", 103)                              \
  X(SKUTIL_ask_overconstrained_color, SKUTIL_set_overconstrained_color, "sketchOverconstrainedColor", 186)            \
  X(SKUTIL_ask_conflicting_color, SKUTIL_set_conflicting_color, "sketchConflictingColor", 78)                         \
  X(SKUTIL_ask_partial_color, SKUTIL_set_partial_color, "sketchPartialColor", 42)                                     \
  X(SKUTIL_ask_fully_color, SKUTIL_set_fully_color, "sketchFullyColor", 36)                                           \
  X(SKUTIL_ask_reference_curve_color, SKUTIL_set_reference_curve_color, "sketchReferenceCurveColor", 130)             \
  X(SKUTIL_ask_reference_dim_color, SKUTIL_set_reference_dim_color, "sketchReferenceDimColor", 130)                   \
  X(SKUTIL_ask_outofdate_color, SKUTIL_set_outofdate_color, "sketchOutOfDateColor", 6)                                \
  X(SKUTIL_ask_dof_color, SKUTIL_set_dof_color, "sketchDofColor", 186)                                                \
  X(SKUTIL_ask_inactive_color, SKUTIL_set_inactive_color, "sketchInactiveColor", 130)                                 \
  X(SKUTIL_ask_pdatum_color, SKUTIL_set_pdatum_color, "sketchParticipatingDatumColor", 211)                           \
  X(SKUTIL_ask_automatic_dimension_color, SKUTIL_set_automatic_dimension_color, "sketchAutomaticDimensionColor", 98)  \
  X(Kora::Sketch::AskUnsolvedCurvesColor, Kora::Sketch::SetUnsolvedCurvesColor, "sketchUnsolvedCurvesColor", 181)     \
  X(Kora::Sketch::AskShadedRegionColor, Kora::Sketch::SetShadedRegionColor, "sketchShadedRegionColor", 88)            \
  X(Kora::Sketch::AskConstantDimensionColor, Kora::Sketch::SetConstantDimensionColor, "sketchConstantDimensionColor", \
    103)                                                                                                              \
  X(Kora::Sketch::AskRelationColor, Kora::Sketch::SetRelationColor, "sketchRelationColor", 108)                       \
  X(Kora::Sketch::AskGeometricConstraintColor, Kora::Sketch::SetGeometricConstraintColor,                             \
    "sketchGeometricConstraintColor", 108)                                                                            \
  X(Kora::Sketch::AskPreviewDimensionColor, Kora::Sketch::SetPreviewDimensionColor, "sketchPreviewDimensionColor",    \
    103)                                                                                                              \
  X(Kora::Sketch::AskLockedObjectColor, Kora::Sketch::SetLockedObjectColor, "sketchLockedObjectColor", 211)           \
  X(Kora::Sketch::AskFrozenColor, Kora::Sketch::SetFrozenColor, "sketchFrozenColor", 130)

int SKUTIL_ask_curve_color(tag_t part);
void SKUTIL_set_curve_color(tag_t part, int color);
int SKUTIL_ask_dimension_color(tag_t part);
void SKUTIL_set_dimension_color(tag_t part, int color);
int SKUTIL_ask_overconstrained_color(tag_t part);
void SKUTIL_set_overconstrained_color(tag_t part, int color);
int SKUTIL_ask_conflicting_color(tag_t part);
void SKUTIL_set_conflicting_color(tag_t part, int color);
int SKUTIL_ask_partial_color(tag_t part);
void SKUTIL_set_partial_color(tag_t part, int color);
int SKUTIL_ask_fully_color(tag_t part);
void SKUTIL_set_fully_color(tag_t part, int color);
int SKUTIL_ask_reference_curve_color(tag_t part);
void SKUTIL_set_reference_curve_color(tag_t part, int color);
int SKUTIL_ask_reference_dim_color(tag_t part);
void SKUTIL_set_reference_dim_color(tag_t part, int color);
int SKUTIL_ask_outofdate_color(tag_t part);
void SKUTIL_set_outofdate_color(tag_t part, int color);
int SKUTIL_ask_dof_color(tag_t part);
void SKUTIL_set_dof_color(tag_t part, int color);
int SKUTIL_ask_inactive_color(tag_t part);
void SKUTIL_set_inactive_color(tag_t part, int color);
int SKUTIL_ask_pdatum_color(tag_t part);
void SKUTIL_set_pdatum_color(tag_t part, int color);
int SKUTIL_ask_automatic_dimension_color(tag_t part);
void SKUTIL_set_automatic_dimension_color(tag_t part, int color);
namespace Kora::Sketch {
int AskUnsolvedCurvesColor(tag_t part);
void SetUnsolvedCurvesColor(tag_t part, int color);
int AskShadedRegionColor(tag_t part);
void SetShadedRegionColor(tag_t part, int color);
int AskConstantDimensionColor(tag_t part);
void SetConstantDimensionColor(tag_t part, int color);
int AskRelationColor(tag_t part);
void SetRelationColor(tag_t part, int color);
int AskGeometricConstraintColor(tag_t part);
void SetGeometricConstraintColor(tag_t part, int color);
int AskPreviewDimensionColor(tag_t part);
void SetPreviewDimensionColor(tag_t part, int color);
int AskLockedObjectColor(tag_t part);
void SetLockedObjectColor(tag_t part, int color);
int AskFrozenColor(tag_t part);
void SetFrozenColor(tag_t part, int color);
}  // namespace Kora::Sketch
