// The automation class "QVOpen.Preferences.SketchPreferences": the preferences of one sketch,
// addressed by the sketch's tag (dimension labels and sizes, what the sketch shows, its solver's
// settings), and the method that has the sketcher apply them. The interfaces the runtime holds,
// the implementation functions and the exported entry points.
#pragma once

#include <brakka_export.h>
#include <ja_binding.h>
#include <kora/jam.h>
#include <kora/tag.h>

namespace Kora::JAM {
inline constexpr const char* kSketchPreferencesClass = "QVOpen.Preferences.SketchPreferences";
constexpr unsigned int kSketchPreferencesInterfaceCode = 0x4BD20300;
}  // namespace Kora::JAM

// The sketcher's code for a missing sketch, and the smallest solving tolerance a sketch takes.
constexpr int JA_SKETCH_PREFS_ERR_NO_SKETCH = 910013;
constexpr double JA_SKETCH_PREFS_MIN_SOLVING_TOLERANCE = 1.01e-8;  // namespace Kora::JAM

// Its values are the sketcher's dimension text types.
enum JA_SKETCH_PREFS_DimensionLabelType : int {
  JA_SKETCH_PREFS_DimensionLabelType_Expression = 0,
  JA_SKETCH_PREFS_DimensionLabelType_Name = 1,
  JA_SKETCH_PREFS_DimensionLabelType_Value = 2
};

#define JA_SKETCH_PREFS_PROPERTY(X, P, suffix, T)                \
  X(P, get_##suffix, (tag_t sketch, T * value), (sketch, value)) \
  X(P, set_##suffix, (tag_t sketch, T value), (sketch, value))

// (P, operation, parameters, arguments) in interface order.
#define JA_SKETCH_PREFS_OPERATIONS(X, P)                                                           \
  JA_SKETCH_PREFS_PROPERTY(X, P, constraint_symbol_size, double)                                   \
  JA_SKETCH_PREFS_PROPERTY(X, P, dimension_label, JA_SKETCH_PREFS_DimensionLabelType)              \
  X(P, apply_sketch_preferences, (tag_t sketch, int dim_display_flag), (sketch, dim_display_flag)) \
  JA_SKETCH_PREFS_PROPERTY(X, P, display_object_color, bool)                                       \
  JA_SKETCH_PREFS_PROPERTY(X, P, display_reference_geometry, bool)                                 \
  JA_SKETCH_PREFS_PROPERTY(X, P, create_inferred_constraints, bool)                                \
  JA_SKETCH_PREFS_PROPERTY(X, P, text_size_fixed, bool)                                            \
  JA_SKETCH_PREFS_PROPERTY(X, P, fixed_text_size, double)                                          \
  JA_SKETCH_PREFS_PROPERTY(X, P, dimension_text_scale, double)                                     \
  JA_SKETCH_PREFS_PROPERTY(X, P, continuous_auto_dimensioning_setting, bool)                       \
  JA_SKETCH_PREFS_PROPERTY(X, P, use_solving_tolerance, bool)                                      \
  JA_SKETCH_PREFS_PROPERTY(X, P, solving_tolerance, double)                                        \
  JA_SKETCH_PREFS_PROPERTY(X, P, display_object_name, bool)                                        \
  JA_SKETCH_PREFS_PROPERTY(X, P, display_vertices, bool)                                           \
  JA_SKETCH_PREFS_PROPERTY(X, P, display_shaded_regions, bool)                                     \
  JA_SKETCH_PREFS_PROPERTY(X, P, display_parentheses_on_reference_dimensions, bool)

namespace Kora::JAM {
class Preferences_SketchPreferences_Interface : public IJAInterface {
 public:
  JA_SKETCH_PREFS_OPERATIONS(JA_OP_PURE, SKETCH_PREFS)
};
}  // namespace Kora::JAM

// Implementation functions: 0; 910013 for the null tag (the dimension label's accessors do
// nothing for it and answer 0), or for a tag that names no sketch; the sketcher's 1720044 for a
// sketch without its constraint system and for a solving tolerance below 1.01e-8; the members
// that set the solver's settings change nothing for a sketch the Morlek solver does not solve.
JA_SKETCH_PREFS_OPERATIONS(JA_OP_JAX_DECLARATION, SKETCH_PREFS)
JA_SKETCH_PREFS_OPERATIONS(JA_OP_ENTRY_DECLARATION, SKETCH_PREFS)
