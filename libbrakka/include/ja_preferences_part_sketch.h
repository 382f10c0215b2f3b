// The automation class "QVOpen.Preferences.PartSketch": the colours in which the sketcher draws
// the sketches of one part, addressed by the part's tag. Each property forwards to the sketcher's
// query and update of that colour. The interfaces the runtime holds, the implementation functions
// and the exported entry points.
#pragma once

#include <brakka_export.h>
#include <ja_binding.h>
#include <kora/jam.h>
#include <kora/tag.h>

namespace Kora::JAM {
inline constexpr const char* kPartSketchPreferencesClass = "QVOpen.Preferences.PartSketch";
constexpr unsigned int kPartSketchPreferencesInterfaceCode = 0x47DD9721;
}  // namespace Kora::JAM

// (Y, P, entry suffix, journal name, journal argument name, journal kind, sketcher query, sketcher
// update) in interface order; the kind is INT for a plain number, COLOR for a "QVOpen.QVColor".
#define JA_PART_SKETCH_PREFS_COLORS(X, P, Y)                                                                     \
  X(Y, P, curve_color, "CurveColor", "sketchCurveColor", INT, SKUTIL_ask_curve_color, SKUTIL_set_curve_color)    \
  X(Y, P, dimension_color, "DimensionColor", "sketchDimensionColor", INT, SKUTIL_ask_dimension_color,            \
    SKUTIL_set_dimension_color)                                                                                  \
  X(Y, P, overconstrained_color, "OverconstrainedColor", "sketchOverconstrainedColor", INT,                      \
    SKUTIL_ask_overconstrained_color, SKUTIL_set_overconstrained_color)                                          \
  X(Y, P, conflicting_color, "ConflictingColor", "sketchConflictingColor", INT, SKUTIL_ask_conflicting_color,    \
    SKUTIL_set_conflicting_color)                                                                                \
  X(Y, P, partially_defined_color, "PartiallyDefinedColor", "sketchPartialColor", INT, SKUTIL_ask_partial_color, \
    SKUTIL_set_partial_color)                                                                                    \
  X(Y, P, fully_defined_color, "FullyDefinedColor", "sketchFullyColor", INT, SKUTIL_ask_fully_color,             \
    SKUTIL_set_fully_color)                                                                                      \
  X(Y, P, reference_curve_color, "ReferenceCurveColor", "sketchReferenceCurveColor", INT,                        \
    SKUTIL_ask_reference_curve_color, SKUTIL_set_reference_curve_color)                                          \
  X(Y, P, reference_dimension_color, "ReferenceDimensionColor", "sketchReferenceDimensionColor", INT,            \
    SKUTIL_ask_reference_dim_color, SKUTIL_set_reference_dim_color)                                              \
  X(Y, P, out_of_date_color, "OutOfDateColor", "sketchOutOfDateColor", INT, SKUTIL_ask_outofdate_color,          \
    SKUTIL_set_outofdate_color)                                                                                  \
  X(Y, P, d_o_f_color, "DOFColor", "sketchDOFColor", INT, SKUTIL_ask_dof_color, SKUTIL_set_dof_color)            \
  X(Y, P, inactive_sketch_color, "InactiveSketchColor", "sketchInactiveColor", INT, SKUTIL_ask_inactive_color,   \
    SKUTIL_set_inactive_color)                                                                                   \
  X(Y, P, participating_datum_color, "ParticipatingDatumColor", "sketchParticipatingDatumColor", INT,            \
    SKUTIL_ask_pdatum_color, SKUTIL_set_pdatum_color)                                                            \
  X(Y, P, automatic_dimension_color, "AutomaticDimensionColor", "sketchAutomaticDimensionColor", INT,            \
    SKUTIL_ask_automatic_dimension_color, SKUTIL_set_automatic_dimension_color)                                  \
  X(Y, P, unsolved_curves_color, "UnsolvedCurvesColor", "sketchUnsolvedCurvesColor", INT,                        \
    Kora::Sketch::AskUnsolvedCurvesColor, Kora::Sketch::SetUnsolvedCurvesColor)                                  \
  X(Y, P, shaded_region_color, "ShadedRegionColor", "sketchshadedregioncolor", COLOR,                            \
    Kora::Sketch::AskShadedRegionColor, Kora::Sketch::SetShadedRegionColor)                                      \
  X(Y, P, constant_dimension_color, "ConstantDimensionColor", "sketchconstantdimensioncolor", COLOR,             \
    Kora::Sketch::AskConstantDimensionColor, Kora::Sketch::SetConstantDimensionColor)                            \
  X(Y, P, relation_color, "RelationColor", "sketchrelationcolor", COLOR, Kora::Sketch::AskRelationColor,         \
    Kora::Sketch::SetRelationColor)                                                                              \
  X(Y, P, geometric_constraint_color, "GeometricConstraintColor", "sketchgeometricconstraintcolor", COLOR,       \
    Kora::Sketch::AskGeometricConstraintColor, Kora::Sketch::SetGeometricConstraintColor)                        \
  X(Y, P, preview_dimension_color, "PreviewDimensionColor", "sketchpreviewdimensioncolor", COLOR,                \
    Kora::Sketch::AskPreviewDimensionColor, Kora::Sketch::SetPreviewDimensionColor)                              \
  X(Y, P, locked_object_color, "LockedObjectColor", "sketchlockedobjectcolor", COLOR,                            \
    Kora::Sketch::AskLockedObjectColor, Kora::Sketch::SetLockedObjectColor)                                      \
  X(Y, P, non_work_region_color, "NonWorkRegionColor", "sketchnonworkregioncolor", COLOR,                        \
    Kora::Sketch::AskFrozenColor, Kora::Sketch::SetFrozenColor)

// The colours list expanded by `X` with `Y` handed through (Y, P, suffix, ...): the getter and
// setter operations of each colour, given to Y as (P, operation, parameters, arguments).
#define JA_PART_SKETCH_PREFS_TO_OPERATIONS(Y, P, suffix, journal, argument, kind, ask, set) \
  Y(P, get_##suffix, (tag_t part, int* color), (part, color)) Y(P, set_##suffix, (tag_t part, int color), (part, color))
#define JA_PART_SKETCH_PREFS_OPERATIONS(X, P) JA_PART_SKETCH_PREFS_COLORS(JA_PART_SKETCH_PREFS_TO_OPERATIONS, P, X)

namespace Kora::JAM {
class Preferences_PartSketch_Interface : public IJAInterface {
 public:
  JA_PART_SKETCH_PREFS_OPERATIONS(JA_OP_PURE, PART_SKETCH_PREFS)
};
}  // namespace Kora::JAM

// Implementation functions: 0, or 3520001 for the null tag before the sketcher is asked; what the
// sketcher raises (a tag that is no loaded part) is the member's code.
JA_PART_SKETCH_PREFS_OPERATIONS(JA_OP_JAX_DECLARATION, PART_SKETCH_PREFS)
JA_PART_SKETCH_PREFS_OPERATIONS(JA_OP_ENTRY_DECLARATION, PART_SKETCH_PREFS)
