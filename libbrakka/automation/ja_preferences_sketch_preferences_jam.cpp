// The binding unit of "QVOpen.Preferences.SketchPreferences": the preferences of one sketch,
// journalled on the sketch's tag.
#include <ja_binding.h>
#include <ja_preferences_sketch_preferences.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

// Binds the preferences of a single sketch, so unlike an implicit session object its getters are
// given a tag when printed. A local member list describes each operation with its journal name and
// its parameters, and is expanded into the definitions and the replay table. The interfaces and
// entry points come from a second list, JA_SKETCH_PREFS_OPERATIONS. The initialiser sets up the
// sketch class first, then this class and the dimension label enumeration, which the session's
// sketch preferences use too.
constexpr const char* kClass = Kora::JAM::kSketchPreferencesClass;

// The member list below stores the address of this pointer, so its entries can be built while it
// is still null and see the handle once the initialiser has assigned it.
JAM_type_enum_s* g_dimension_label = nullptr;

void ja_preferences_sketch_preferences_initialise_class();
void ja_preferences_sketch_preferences_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Object"); }

// No object_kind is given, so the field keeps its default, whereas bindings of session objects set
// ObjectKind::Implicit.
Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_preferences_sketch_preferences_jam",
                  .initialise = ja_preferences_sketch_preferences_initialise_class};

// A property's getter and setter.
#define JA_SP_PROPERTY(X, P, suffix, journal, result, in)             \
  X(P, get_##suffix, 1, journal, Preference(Getter(journal, result))) \
  X(P, set_##suffix, 2, journal, Preference(Setter(journal, in)))
// One row yields two entries. For solving_tolerance these are get_solving_tolerance, marked 1 and
// returning a double named "tolerance", and set_solving_tolerance, marked 2 and taking a double of
// that name.
#define JA_SP_DOUBLE(X, P, suffix, journal, name) \
  JA_SP_PROPERTY(X, P, suffix, journal, ResultDouble(name), InDouble(name))
#define JA_SP_LOGICAL(X, P, suffix, journal, name) \
  JA_SP_PROPERTY(X, P, suffix, journal, ResultLogical(name), InLogical(name))

// Holds 15 properties and one method, which makes 31 entries: 15 getters marked 1, 15 setters
// marked 2, and apply_sketch_preferences marked 0. X is the macro applied to each entry, which
// lets the list serve several expansions. Each line but the last must end in a backslash, and a
// line comment inside the list would swallow the rows after it.
#define JA_SKETCH_PREFS_MEMBERS(X, P)                                                                         \
  JA_SP_DOUBLE(X, P, constraint_symbol_size, "ConstraintSymbolSize", "constraintSize")                        \
  JA_SP_PROPERTY(X, P, dimension_label, "DimensionLabel", ResultEnum("dimensionLabel", &g_dimension_label),   \
                 InEnum("dimensionLabel", &g_dimension_label))                                                \
  X(P, apply_sketch_preferences, 0, "ApplySketchPreferences",                                                 \
    Method("ApplySketchPreferences", {InInt("dimDisplayFlag")}))                                              \
  JA_SP_LOGICAL(X, P, display_object_color, "DisplayObjectColor", "displayObjectColor")                       \
  JA_SP_LOGICAL(X, P, display_reference_geometry, "DisplayReferenceGeometry", "displayreferencegeometry")     \
  JA_SP_LOGICAL(X, P, create_inferred_constraints, "CreateInferredConstraints", "createInferredConstraints")  \
  JA_SP_LOGICAL(X, P, text_size_fixed, "TextSizeFixed", "textSizeFixed")                                      \
  JA_SP_DOUBLE(X, P, fixed_text_size, "FixedTextSize", "fixedTextSize")                                       \
  JA_SP_DOUBLE(X, P, dimension_text_scale, "DimensionTextScale", "dimensiontextscale")                        \
  JA_SP_LOGICAL(X, P, continuous_auto_dimensioning_setting, "ContinuousAutoDimensioningSetting", "autoDim")   \
  JA_SP_LOGICAL(X, P, use_solving_tolerance, "UseSolvingTolerance", "usetolerance")                           \
  JA_SP_DOUBLE(X, P, solving_tolerance, "SolvingTolerance", "tolerance")                                      \
  JA_SP_LOGICAL(X, P, display_object_name, "DisplayObjectName", "displayobjectname")                          \
  JA_SP_LOGICAL(X, P, display_vertices, "DisplayVertices", "displayvertices")                                 \
  JA_SP_LOGICAL(X, P, display_shaded_regions, "DisplayShadedRegions", "displayshadedregions")                 \
  JA_SP_LOGICAL(X, P, display_parentheses_on_reference_dimensions, "DisplayParenthesesOnReferenceDimensions", \
                "displayparentheses")

// Supplies the definitions that the replay table in g_registration also draws on; both expand this
// list, so their members agree.
JA_SKETCH_PREFS_MEMBERS(JA_MEMBER_DEFINITION, SKETCH_PREFS)

#define JA_SP_PRINT(kind, suffix, print_name, value) \
  JAM_test_print_##kind##_prop(print_name, tag, JAX_SKETCH_PREFS_get_##suffix, value);

void ja_preferences_sketch_preferences_print(const void* tag_address, const char* label, int flag) {
  // PrintTestData receives the address and hands the function a tag. The parameter must keep the
  // name tag, because JA_SP_PRINT uses that name without taking it as an argument.
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    // Pasting gives JAM_test_print_double_prop("GetConstraintSymbolSize", tag,
    // JAX_SKETCH_PREFS_get_constraint_symbol_size, "constraint_size"). The first argument
    // therefore has to fit the getter's value type.
    JA_SP_PRINT(double, constraint_symbol_size, "GetConstraintSymbolSize", "constraint_size")
    JAM_test_print_enum_prop("GetDimensionLabel", tag, g_dimension_label, JAX_SKETCH_PREFS_get_dimension_label,
                             "dimension_label", "DimensionLabelType");
    // The labels printed here differ from the parameter names in the member list, for example
    // "display_object_color" against "displayObjectColor", so a change to one does not carry over
    // to the other.
    JA_SP_PRINT(logical, display_object_color, "GetDisplayObjectColor", "display_object_color")
    JA_SP_PRINT(logical, display_reference_geometry, "GetDisplayReferenceGeometry", "displayReferenceGeometry")
    JA_SP_PRINT(logical, create_inferred_constraints, "GetCreateInferredConstraints", "create_inferred_constraints")
    JA_SP_PRINT(logical, text_size_fixed, "GetTextSizeFixed", "text_size_fixed")
    JA_SP_PRINT(double, fixed_text_size, "GetFixedTextSize", "fixed_text_size")
    JA_SP_PRINT(double, dimension_text_scale, "GetDimensionTextScale", "dimensionTextScale")
    JA_SP_PRINT(logical, continuous_auto_dimensioning_setting, "GetContinuousAutoDimensioningSetting", "auto_dim")
    JA_SP_PRINT(logical, use_solving_tolerance, "GetUseSolvingTolerance", "useTolerance")
    JA_SP_PRINT(double, solving_tolerance, "GetSolvingTolerance", "tolerance")
    JA_SP_PRINT(logical, display_object_name, "GetDisplayObjectName", "displayObjectName")
    JA_SP_PRINT(logical, display_vertices, "GetDisplayVertices", "displayVertices")
    JA_SP_PRINT(logical, display_shaded_regions, "GetDisplayShadedRegions", "displayShadedRegions")
    JA_SP_PRINT(logical, display_parentheses_on_reference_dimensions, "GetDisplayParenthesesOnReferenceDimensions",
                "displayParentheses")
  });
}

void ja_preferences_sketch_preferences_initialise_class() {
  // On false the enumeration handle and g_binding.type are left alone.
  if (!BeginClassInitialisation(g_binding)) return;
  // The sketch class is initialised before this one is created, and the next line then looks it up
  // by name without keeping the handle.
  Kora::JAM::FileInitializer::Initialize("QVOpen.Sketch");
  JAM_lookup_or_create_class("QVOpen.Sketch");
  g_dimension_label = JAM_lookup_or_create_enum("QVOpen.Preferences.SketchPreferences.DimensionLabelType", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Object");
  // This is the place where the label names are added; the session sketch unit initialises this
  // class so that it can use them without adding its own.
  AddEnumMembers(g_dimension_label, {"Expression", "Name", "Value"});
  JAM_test_register_print_fn(kClass, ja_preferences_sketch_preferences_print);
}

using Kora::JAM::Preferences_SketchPreferences_Interface;
// Expands JA_SKETCH_PREFS_OPERATIONS, not the member list above, so a new operation has to be
// entered in both lists.
JA_INTERFACE_IMPLEMENTATIONS(Preferences_SketchPreferences, Kora::JAM::kSketchPreferencesInterfaceCode,
                             JA_SKETCH_PREFS_OPERATIONS, SKETCH_PREFS)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_SKETCH_PREFS_MEMBERS(JA_MEMBER_REPLAY, SKETCH_PREFS)},
                                   ja_preferences_sketch_preferences_initialise_class,
                                   ja_preferences_sketch_preferences_destroy_class);

}  // namespace

// Uses the same list as the interfaces, and stands outside the unnamed namespace so that the entry
// points can be linked from other units.
JA_SKETCH_PREFS_OPERATIONS(JA_OP_ENTRY, SKETCH_PREFS)
