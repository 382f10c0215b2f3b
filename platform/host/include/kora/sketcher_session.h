// The sketcher's preferences of the session (those of each sketch are in kora/sketcher.h): display
// of constraints, dimensions, vertices and regions, name prefixes of new sketch objects, solving
// tolerances and text sizes per part type, delayed evaluation, the section view of the active
// sketch, the session's sketch state object, the host class "QVOpen.Sketch" and a log of the
// display updates the sketcher made, which tests read. Values at load in brackets.
#pragma once

#include <kora/jam.h>
#include <kora/om.h>
#include <kora/sketcher.h>
#include <kora/tag.h>

#include <string>
#include <utility>
#include <vector>

enum SKUTIL_part_type_t : int { SKUTIL_PART_TYPE_MODELING = 0, SKUTIL_PART_TYPE_DRAFTING = 1 };
enum SKUTIL_origin_option_t : int { SKUTIL_ORIGIN_INFER = 0, SKUTIL_ORIGIN_PROJECT_WORK_PART = 1 };
enum SKUTIL_background_option_t : int { SKUTIL_BACKGROUND_INHERIT = 0, SKUTIL_BACKGROUND_PLAIN = 1 };

// The longest name prefix the sketcher keeps.
constexpr int SKUTIL_PREFIX_MAX_LENGTH = 399;

// The kind of the work part: drafting while the drafting library shows it as a drawing, else
// modeling (also with no work part).
SKUTIL_part_type_t SKUTIL_ask_part_type();

double SKUTIL_ask_snap_angle();  // degrees (3)
// 0, or SKETCHER_ERR_BAD_VALUE for an angle outside 0 to 20 (nothing changes).
int SKUTIL_set_snap_angle(double angle);
bool SKUTIL_ask_orient_view_preference();  // (true)
void SKUTIL_set_orient_view_preference(bool orient);
bool SKUTIL_is_change_layer_on();  // (true)
void SKUTIL_set_change_layer_flag(bool on);
bool SKUTIL_is_display_dof_on();  // (true)
void SKUTIL_set_display_dof_flag(bool on);
int SKUTIL_is_dyn_con_display_on();  // a count of display modes on, 0 for off (1)
void SKUTIL_set_dyn_display_flag(bool on);
void SKUTIL__set_dyn_display_modes(int modes);
bool SKUTIL_ask_retain_dimensions_flag();  // (false)
void SKUTIL_set_retain_dimensions_flag(bool retain);
SKUTIL_origin_option_t SKUTIL_ask_origin_option();
void SKUTIL_set_origin_option(SKUTIL_origin_option_t option);
SKUTIL_background_option_t SKUTIL_ask_background_option();
void SKUTIL_set_background_option(SKUTIL_background_option_t option);
bool SKUTIL_is_delay_eval_on();  // (false)
void SKUTIL_set_delay_eval_flag(bool on);

// Name prefixes of new sketches ("SKETCH_"), vertices ("Point"), lines ("Line"), arcs ("Arc"),
// conics ("Conic") and splines ("Spline"). An ask writes the prefix into the caller's buffer of
// `size` bytes and answers 0, or SKETCHER_ERR_BAD_VALUE (writing nothing) when it does not fit; a
// set answers SKETCHER_ERR_BAD_VALUE for a null, empty or over-long prefix and changes nothing.
#define SKUTIL_PREFIXES(X) X(name, "SKETCH_") X(vertex, "Point") X(line, "Line") X(arc, "Arc") X(conic, "Conic") X(spline, "Spline")
#define SKUTIL_PREFIX_DECLARATION(kind, initial)               \
  int SKUTIL_ask_##kind##_prefix(char* buffer, int size);      \
  int SKUTIL_set_##kind##_prefix(const char* prefix);
SKUTIL_PREFIXES(SKUTIL_PREFIX_DECLARATION)
#undef SKUTIL_PREFIX_DECLARATION

// Display updates of a sketch (NULL_TAG: none is active); each is noted in the update log.
void SKUTIL_update_constraint_display(tag_t sketch);
void SKUTIL_update_display_object_color(tag_t sketch);
// Updates the sketch after a change of its groups: noted in the update log ("update sketch"), then
// the host update runs. The mode is the sketcher's and changes nothing here.
void SKUTIL_update_sketch(tag_t sketch, int mode);

namespace Kora {

extern OM::ClassIdentifier SKETCH_stateClassId;

// The session's sketch state: a transient object of no part, made on the first ask; its flags are
// logged for undo like any object's.
class SKETCH_state : public OM::TaggedObject {
 public:
  SKETCH_state(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  static SKETCH_state* AskSketchState();
  bool m_overrideConstraints = false;
  bool m_relaxDimensions = false;
  bool m_showMovableObjects = false;
  static OM::AttributeId m_overrideConstraintsAttId, m_relaxDimensionsAttId, m_showMovableObjectsAttId;
};

// The host automation class "QVOpen.Sketch" as the library reaches it.
class ISketch_Interface : public JAM::IJAInterface {
 public:
  // Brings a sketch whose evaluation was delayed up to date: 0, or SKETCHER_ERR_NOT_SKETCH.
  virtual int EvaluateDelayedSketch(tag_t sketch) = 0;
  // Hands objects to the sketch as geometry of its own that no group holds together any more
  // (the members a rigid or scalable group let go): 0, or SKETCHER_ERR_NOT_SKETCH.
  virtual int AddObjects(tag_t sketch, int count, const tag_t* objects) = 0;
};
constexpr unsigned int ISKETCH_INTERFACE_CODE = 0x2B5C0E11;

namespace Sketch {
// Whether the newer sketcher user interface and solver are in use (true).
bool UseQV12UIAndSolver();
void SetUseQV12UIAndSolver(bool on);

bool AskMaintainBlankStatus();  // (false)
void SetMaintainBlankStatus(bool keep);
// Text heights per part type (3.5): 0, or SKETCHER_ERR_BAD_VALUE for a height not above 0.
double AskFixedTextHeight(SKUTIL_part_type_t type);
int SetFixedTextHeight(SKUTIL_part_type_t type, double height);
double AskConstraintSymbolSize();  // (3): 0, or SKETCHER_ERR_BAD_VALUE for a size not above 0
int SetConstraintSymbolSize(double size);
bool AskDisplaySectionMappingWarningFlag();  // (true)
void SetDisplaySectionMappingWarningFlag(bool display);
// The session's continuous auto-dimensioning, that of kora/sketcher.h for no sketch.
bool GetContinuousAutoDimensioning();
void SetContinuousAutoDimensioning(bool on);
bool GetAutoDimensionToArcCenter();  // (false)
void SetAutoDimensionToArcCenter(bool on);
bool GetDelayModelUpdate();  // (false)
void SetDelayModelUpdate(bool on);
bool AskDisplayConstraintSymbols();  // (true)
void SetDisplayConstraintSymbols(bool display);
bool AskDisplayAutoDimensions();  // (true)
void SetDisplayAutoDimensions(bool display);
// Redraws the sketch's automatic dimensions (noted in the update log).
void UpdateAutoDimDisplay(SKETCH_new_sketch* sketch);
// The session's (NULL_TAG, true at load) or the sketch's reference geometry display.
bool AskDisplayReferenceGeometry(tag_t sketch);
void SetDisplayReferenceGeometry(tag_t sketch, bool display);
bool GetUseSolvingTolerance();  // (false)
void SetUseSolvingTolerance(bool use);
// Solving tolerances per part type (1e-4): 0, or SKETCHER_ERR_CONSTRAINT_SYSTEM for a tolerance
// not above 0 or above 0.1 (nothing changes).
double GetSolvingTolerance(SKUTIL_part_type_t type);
int SetSolvingTolerance(SKUTIL_part_type_t type, double tolerance);
int GetGroupConstraintOption();  // 0 prevent conflict, 1 preserve all (0)
void SetGroupConstraintOption(int option);
bool GetDisplayVertices();  // (true)
void SetDisplayVertices(bool display);
bool GetDisplayShadedRegions();  // (false)
void SetDisplayShadedRegions(bool display);
bool GetDisplayParenthesesOnReferenceDims();  // (false)
void SetDisplayParenthesesOnReferenceDims(bool display);
bool GetScaleOnFirstDrivingDimension();  // (true)
void SetScaleOnFirstDrivingDimension(bool scale);
bool GetEditDimensionOnCreation();  // (false)
void SetEditDimensionOnCreation(bool edit);
// The section view of the active sketch: the settings (off), and the view itself.
bool GetSketchSectionViewEnabled();
void SetSketchSectionViewEnabled(bool on);
void CreateSketchSectionView(tag_t sketch);
void DeleteSketchSectionView(tag_t sketch);
bool HasSketchSectionView(tag_t sketch);
bool GetSketchSliceEnabled();
void SetSketchSliceEnabled(bool on);
void TurnSketchSectionViewSliceOn(bool on);
bool IsSketchSectionViewSliceOn();
bool GetSketchAutoReverseEnabled();
void SetSketchAutoReverseEnabled(bool on);
void SketchSectionAutoReverse(bool on);
bool IsSketchSectionAutoReversed();
// Drawing sketches (false for a sketch made by SKET_create until set).
bool IsDraftingSketch(tag_t sketch);
void SetDraftingSketch(tag_t sketch, bool drafting);
// The sketch objects of a part, in the order they were made.
std::vector<tag_t> AskSketchesOfPart(tag_t part);
}  // namespace Sketch

}  // namespace Kora

// The display updates the sketcher made since the last clear, in order: (what, sketch), what being
// "constraint display", "object color", "auto dimensions", "create section view", "delete section
// view" or "evaluate".
const std::vector<std::pair<std::string, tag_t>>& SKETCHER__ask_update_log();
void SKETCHER__clear_update_log();
// The objects handed to sketches through "QVOpen.Sketch" AddObjects since the last clear of the
// update log: (sketch, objects) per call.
const std::vector<std::pair<tag_t, std::vector<tag_t>>>& SKETCHER__ask_added_objects();
// Every session preference here back to its value at load, the update log cleared (tests).
void SKETCHER__reset_session_preferences();
