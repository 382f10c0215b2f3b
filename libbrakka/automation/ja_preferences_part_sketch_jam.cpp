// The binding unit of "QVOpen.Preferences.PartSketch": a part's sketch colours, journalled on the
// part's tag, seven of them as colour objects.
#include <ja_binding.h>
#include <ja_preference_containers.h>
#include <ja_preferences_part_sketch.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

// Binds a part's sketch colour preferences, with a getter and a setter for each colour. The
// colours come from a shared list, JA_PART_SKETCH_PREFS_COLORS, and the macros here turn each
// entry into two member rows, choosing a plain integer or a colour object by the entry's kind.
// Initialisation obtains the colour class that the object rows point to, then creates the
// preferences class. The print function names its colours one by one, so it does not follow the
// shared list by itself.
constexpr const char* kClass = Kora::JAM::kPartSketchPreferencesClass;

// Filled during initialisation and read through its address by the rows of kind COLOR. Rows of
// kind INT do not depend on it.
JAM_type_class_s* g_color = nullptr;

void ja_preferences_part_sketch_initialise_class();
void ja_preferences_part_sketch_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Object"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_preferences_part_sketch_jam",
                  .initialise = ja_preferences_part_sketch_initialise_class};

// These four macros are chosen by token pasting: JA_PSP_MEMBERS joins JA_PSP_RESULT_ or JA_PSP_IN_
// to the entry's kind. A further kind would need both a RESULT and an IN macro with its name as
// the ending.
#define JA_PSP_RESULT_INT(name) ResultInt(name)
#define JA_PSP_IN_INT(name) InInt(name)
// The colour forms add the class to the description, yet the underlying getter still delivers an
// int, as the print macro for colours shows.
#define JA_PSP_RESULT_COLOR(name) ResultIdClass(name, &g_color)
#define JA_PSP_IN_COLOR(name) InIdClass(name, &g_color)
// For an entry with suffix curve_color, journal name "CurveColor" and kind INT, this makes
// get_curve_color with kind 1 and ResultInt, and set_curve_color with kind 2 and InInt. With kind
// COLOR the same two rows carry ResultIdClass and InIdClass.
#define JA_PSP_MEMBERS(Y, P, suffix, journal, argument, kind, ask, set)                       \
  Y(P, get_##suffix, 1, journal, Preference(Getter(journal, JA_PSP_RESULT_##kind(argument)))) \
  Y(P, set_##suffix, 2, journal, Preference(Setter(journal, JA_PSP_IN_##kind(argument))))
// Passes X through the colour list as an extra argument, which JA_PSP_MEMBERS receives as Y and
// applies to both rows. That lets the definitions and the replay list be drawn from the same
// colours.
#define JA_PART_SKETCH_PREFS_MEMBERS(X, P) JA_PART_SKETCH_PREFS_COLORS(JA_PSP_MEMBERS, P, X)

JA_PART_SKETCH_PREFS_MEMBERS(JA_MEMBER_DEFINITION, PART_SKETCH_PREFS)

#define JA_PSP_PRINT_INT(suffix, journal, value) \
  JAM_test_print_int_prop("Get" journal, tag, JAX_PART_SKETCH_PREFS_get_##suffix, value);
// A colour object prints as a method: its number under the parameter's name.
#define JA_PSP_PRINT_COLOR(suffix, journal)                                \
  PrintMethod(g_binding, "Get" journal, __LINE__, [tag] {                  \
    int color = 0;                                                         \
    const int status = JAX_PART_SKETCH_PREFS_get_##suffix(tag, &color);    \
    if (status == 0) JAM_test_print_param_int(color, "sketch" journal, 0); \
    return status;                                                         \
  });

void ja_preferences_part_sketch_print(const void* tag_address, const char* label, int flag) {
  // Prints fourteen colours as integer properties and seven as methods. The lambda's parameter
  // must be called tag, since the print macros use that name without taking it as an argument. A
  // colour read through the method form prints its number only when the getter returns 0, and the
  // status is handed back either way.
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JA_PSP_PRINT_INT(curve_color, "CurveColor", "sketch_curve_color")
    JA_PSP_PRINT_INT(dimension_color, "DimensionColor", "sketch_dimension_color")
    JA_PSP_PRINT_INT(overconstrained_color, "OverconstrainedColor", "sketch_overconstrained_color")
    JA_PSP_PRINT_INT(conflicting_color, "ConflictingColor", "sketch_conflicting_color")
    JA_PSP_PRINT_INT(partially_defined_color, "PartiallyDefinedColor", "sketch_partial_color")
    JA_PSP_PRINT_INT(fully_defined_color, "FullyDefinedColor", "sketch_fully_color")
    JA_PSP_PRINT_INT(reference_curve_color, "ReferenceCurveColor", "sketch_reference_curve_color")
    JA_PSP_PRINT_INT(reference_dimension_color, "ReferenceDimensionColor", "sketch_reference_dimension_color")
    JA_PSP_PRINT_INT(out_of_date_color, "OutOfDateColor", "sketch_out_of_date_color")
    JA_PSP_PRINT_INT(d_o_f_color, "DOFColor", "sketch_d_o_f_color")
    JA_PSP_PRINT_INT(inactive_sketch_color, "InactiveSketchColor", "sketch_inactive_color")
    JA_PSP_PRINT_INT(participating_datum_color, "ParticipatingDatumColor", "sketch_participating_datum_color")
    JA_PSP_PRINT_INT(automatic_dimension_color, "AutomaticDimensionColor", "sketch_automatic_dimension_color")
    JA_PSP_PRINT_INT(unsolved_curves_color, "UnsolvedCurvesColor", "sketch_unsolved_curves_color")
    JA_PSP_PRINT_COLOR(shaded_region_color, "ShadedRegionColor")
    JA_PSP_PRINT_COLOR(constant_dimension_color, "ConstantDimensionColor")
    JA_PSP_PRINT_COLOR(relation_color, "RelationColor")
    JA_PSP_PRINT_COLOR(geometric_constraint_color, "GeometricConstraintColor")
    JA_PSP_PRINT_COLOR(preview_dimension_color, "PreviewDimensionColor")
    JA_PSP_PRINT_COLOR(locked_object_color, "LockedObjectColor")
    JA_PSP_PRINT_COLOR(non_work_region_color, "NonWorkRegionColor")
  });
}

void ja_preferences_part_sketch_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  // The container is initialised ahead of this class, and it refers back to this one by name
  // alone, so the call does not loop.
  Kora::JAM::FileInitializer::Initialize(Kora::JAM::kPartPreferencesClass);
  // Without this the colour object rows would point to a null class.
  g_color = JAM_lookup_or_create_class("QVOpen.QVColor");
  JAM_lookup_or_create_class(Kora::JAM::kPartPreferencesClass);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Object");
  JAM_test_register_print_fn(kClass, ja_preferences_part_sketch_print);
}

using Kora::JAM::Preferences_PartSketch_Interface;
// Provides the interface objects for the registration, built from the operations list.
JA_INTERFACE_IMPLEMENTATIONS(Preferences_PartSketch, Kora::JAM::kPartSketchPreferencesInterfaceCode,
                             JA_PART_SKETCH_PREFS_OPERATIONS, PART_SKETCH_PREFS)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_PART_SKETCH_PREFS_MEMBERS(JA_MEMBER_REPLAY, PART_SKETCH_PREFS)},
                                   ja_preferences_part_sketch_initialise_class,
                                   ja_preferences_part_sketch_destroy_class);

}  // namespace

// Kept out of the unnamed namespace, since the entries would otherwise have internal linkage.
JA_PART_SKETCH_PREFS_OPERATIONS(JA_OP_ENTRY, PART_SKETCH_PREFS)
