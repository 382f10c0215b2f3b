// The binding unit of "QVOpen.Preferences.SessionSketch": the sketcher preferences of the session.
#include <ja_binding.h>
#include <ja_preference_containers.h>
#include <ja_session_sketch_preferences.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

// Binds the session's sketcher preferences, a mix of plain values and enumerations, to the
// automation runtime. The initialiser looks up five enumeration handles, creates the class, adds
// members to four of the enumerations and registers the print function. The print function then
// calls one getter after another, passing the address of a handle wherever the value is an
// enumeration. The operations, interfaces, replay table and entry points are expanded from one
// member list, and the static registration joins them to the initialise and destroy functions.
constexpr const char* kClass = Kora::JAM::kSessionSketchClass;

// These handles are null until the initialiser runs. Code that may be set up earlier should hold
// the address of a handle, as the print calls do, rather than copy its value.
JAM_type_enum_s* g_origin = nullptr;
JAM_type_enum_s* g_background = nullptr;
JAM_type_enum_s* g_rigid_set = nullptr;
JAM_type_enum_s* g_group = nullptr;
// Refers to an enumeration that belongs to the SketchPreferences class, not to this one, so this
// unit looks it up but adds no members to it.
JAM_type_enum_s* g_dimension_label = nullptr;

// Needed before the body because g_binding and the function refer to each other.
void ja_preferences_session_sketch_initialise_class();
void ja_preferences_session_sketch_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Object"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_preferences_session_sketch_jam",
                  .initialise = ja_preferences_session_sketch_initialise_class,
                  .object_kind = ObjectKind::Implicit};

// Placed after the handles and g_binding so that the expanded definitions can name them.
JA_SESS_SKETCH_PREFS_MEMBERS(JA_SOP_DEFINITION, SESS_SKETCH_PREFS, SESS_SKETCH_PREFS)

void ja_preferences_session_sketch_print(const void*, const char* label, int flag) {
  // Prints 45 getters, 40 as plain values and 5 as enumerations. They run strictly in the order
  // written, so inserting a line in the middle shifts all later output.
  PrintImplicitTestData(g_binding, label, flag, [] {
    PrintValueMethod(g_binding, "GetSnapAngle", __LINE__, JAX_SESS_SKETCH_PREFS_get_snap_angle, "snap_angle");
    PrintValueMethod(g_binding, "GetChangeViewOrientation", __LINE__, JAX_SESS_SKETCH_PREFS_get_change_view_orientation, "change_view_orientation");
    // The last argument is a label written by hand and need not follow the getter's name: here
    // "keep_blank" stands for the blank status. Compare printed output by these labels, and do not
    // regenerate them from the method names.
    PrintValueMethod(g_binding, "GetMaintainBlankStatus", __LINE__, JAX_SESS_SKETCH_PREFS_get_maintain_blank_status, "keep_blank");
    PrintValueMethod(g_binding, "GetMaintainLayerStatus", __LINE__, JAX_SESS_SKETCH_PREFS_get_maintain_layer_status, "maintain_layer_status");
    // The capitals DOF are split into single letters in both the getter's name and the label; the
    // getter will not compile if they are joined.
    PrintValueMethod(g_binding, "GetDisplayDOFArrows", __LINE__, JAX_SESS_SKETCH_PREFS_get_display_d_o_f_arrows, "display_d_o_f_arrows");
    PrintValueMethod(g_binding, "GetDynamicConstraintDisplay", __LINE__, JAX_SESS_SKETCH_PREFS_get_dynamic_constraint_display, "dynamic_constraint_display");
    // Easily confused with the next line: in the sketch preferences' member list, text_size_fixed
    // is a logical and fixed_text_size a double.
    PrintValueMethod(g_binding, "GetTextSizeFixed", __LINE__, JAX_SESS_SKETCH_PREFS_get_text_size_fixed, "text_size_fixed");
    PrintValueMethod(g_binding, "GetFixedTextSize", __LINE__, JAX_SESS_SKETCH_PREFS_get_fixed_text_size, "fixed_text_size");
    PrintValueMethod(g_binding, "GetConstraintSymbolSize", __LINE__, JAX_SESS_SKETCH_PREFS_get_constraint_symbol_size, "constraint_symbol_size");
    PrintValueMethod(g_binding, "GetDisplaySectionMappingWarning", __LINE__, JAX_SESS_SKETCH_PREFS_get_display_section_mapping_warning, "displaySectionMappingWarning");
    PrintValueMethod(g_binding, "GetRetainDimensions", __LINE__, JAX_SESS_SKETCH_PREFS_get_retain_dimensions, "retain_dimensions");
    // "OriginType" is the last part of the qualified name under which the initialiser looks the
    // enumeration up, so the two need to change together.
    PrintEnumMethod(g_binding, "GetOriginOption", __LINE__, JAX_SESS_SKETCH_PREFS_get_origin_option, &g_origin, "OriginType", "origin_type");
    PrintEnumMethod(g_binding, "GetBackgroundOption", __LINE__, JAX_SESS_SKETCH_PREFS_get_background_option, &g_background, "BackgroundType", "background_type");
    PrintValueMethod(g_binding, "GetDefaultSketchNamePrefix", __LINE__, JAX_SESS_SKETCH_PREFS_get_default_sketch_name_prefix, "default_sketch_name_prefix");
    PrintValueMethod(g_binding, "GetDefaultVertexNamePrefix", __LINE__, JAX_SESS_SKETCH_PREFS_get_default_vertex_name_prefix, "default_vertex_name_prefix");
    PrintValueMethod(g_binding, "GetDefaultLineNamePrefix", __LINE__, JAX_SESS_SKETCH_PREFS_get_default_line_name_prefix, "default_line_name_prefix");
    PrintValueMethod(g_binding, "GetDefaultArcNamePrefix", __LINE__, JAX_SESS_SKETCH_PREFS_get_default_arc_name_prefix, "default_arc_name_prefix");
    PrintValueMethod(g_binding, "GetDefaultConicNamePrefix", __LINE__, JAX_SESS_SKETCH_PREFS_get_default_conic_name_prefix, "default_conic_name_prefix");
    PrintValueMethod(g_binding, "GetDefaultSplineNamePrefix", __LINE__, JAX_SESS_SKETCH_PREFS_get_default_spline_name_prefix, "default_spline_name_prefix");
    // The type name is given without its owner, so the output does not show that
    // DimensionLabelType comes from SketchPreferences.
    PrintEnumMethod(g_binding, "GetDimensionLabel", __LINE__, JAX_SESS_SKETCH_PREFS_get_dimension_label, &g_dimension_label, "DimensionLabelType", "dimension_label");
    PrintValueMethod(g_binding, "GetDelayEvaluation", __LINE__, JAX_SESS_SKETCH_PREFS_get_delay_evaluation, "delay_evaluation");
    PrintValueMethod(g_binding, "GetDisplayObjectColor", __LINE__, JAX_SESS_SKETCH_PREFS_get_display_object_color, "display_obj_color");
    PrintValueMethod(g_binding, "GetContinuousAutoDimensioning", __LINE__, JAX_SESS_SKETCH_PREFS_get_continuous_auto_dimensioning, "contin_auto_dim");
    PrintValueMethod(g_binding, "GetCreateInferredConstraints", __LINE__, JAX_SESS_SKETCH_PREFS_get_create_inferred_constraints, "create_inferred_constraints");
    PrintValueMethod(g_binding, "GetAutoDimensionsToArcCenter", __LINE__, JAX_SESS_SKETCH_PREFS_get_auto_dimensions_to_arc_center, "toArcCenter");
    PrintValueMethod(g_binding, "GetUpdateSketchOnly", __LINE__, JAX_SESS_SKETCH_PREFS_get_update_sketch_only, "delay_model_update");
    PrintValueMethod(g_binding, "GetDisplayConstraintSymbols", __LINE__, JAX_SESS_SKETCH_PREFS_get_display_constraint_symbols, "display_constraint_symbols");
    PrintValueMethod(g_binding, "GetDisplayAutoDimensions", __LINE__, JAX_SESS_SKETCH_PREFS_get_display_auto_dimensions, "display_auto_dimensions");
    PrintValueMethod(g_binding, "GetDisplayReferenceGeometry", __LINE__, JAX_SESS_SKETCH_PREFS_get_display_reference_geometry, "displayReferenceGeometry");
    // The flag and the tolerance on the next line are printed independently; the tolerance appears
    // whether or not the flag is set.
    PrintValueMethod(g_binding, "GetUseSolvingTolerance", __LINE__, JAX_SESS_SKETCH_PREFS_get_use_solving_tolerance, "useTolerance");
    PrintValueMethod(g_binding, "GetSolvingTolerance", __LINE__, JAX_SESS_SKETCH_PREFS_get_solving_tolerance, "tolerance");
    // Shares the label "constraintType" with the group constraint getter below. The method name
    // and the type name tell the two results apart.
    PrintEnumMethod(g_binding, "GetRigidSetConstraintOption", __LINE__, JAX_SESS_SKETCH_PREFS_get_rigid_set_constraint_option, &g_rigid_set, "RigidSetConstraintType", "constraintType");
    PrintValueMethod(g_binding, "GetDisplayObjectName", __LINE__, JAX_SESS_SKETCH_PREFS_get_display_object_name, "displayObjectName");
    PrintEnumMethod(g_binding, "GetGroupConstraintOption", __LINE__, JAX_SESS_SKETCH_PREFS_get_group_constraint_option, &g_group, "GroupConstraintType", "constraintType");
    PrintValueMethod(g_binding, "GetDisplayVertices", __LINE__, JAX_SESS_SKETCH_PREFS_get_display_vertices, "displayVertices");
    PrintValueMethod(g_binding, "GetDisplayShadedRegions", __LINE__, JAX_SESS_SKETCH_PREFS_get_display_shaded_regions, "displayShadedRegions");
    PrintValueMethod(g_binding, "GetOverrideConstraints", __LINE__, JAX_SESS_SKETCH_PREFS_get_override_constraints, "overrideConstraints");
    PrintValueMethod(g_binding, "GetRelaxDimensions", __LINE__, JAX_SESS_SKETCH_PREFS_get_relax_dimensions, "relaxDimensions");
    PrintValueMethod(g_binding, "GetDisplayParenthesesOnReferenceDimensions", __LINE__, JAX_SESS_SKETCH_PREFS_get_display_parentheses_on_reference_dimensions, "displayParentheses");
    PrintValueMethod(g_binding, "GetScaleOnFirstDrivingDimension", __LINE__, JAX_SESS_SKETCH_PREFS_get_scale_on_first_driving_dimension, "scaleOnFirstDrivingDimension");
    // This getter and the next two end in the property's own capitalised spelling instead of the
    // underscored form used above, so a search for section_view finds only the label.
    PrintValueMethod(g_binding, "GetSectionView", __LINE__, JAX_SESS_SKETCH_PREFS_get_SectionView, "section_view");
    PrintValueMethod(g_binding, "GetSliceOption", __LINE__, JAX_SESS_SKETCH_PREFS_get_SliceOption, "slice_option");
    PrintValueMethod(g_binding, "GetAutoReverse", __LINE__, JAX_SESS_SKETCH_PREFS_get_AutoReverse, "autoReverse");
    PrintValueMethod(g_binding, "GetShowMovableObjects", __LINE__, JAX_SESS_SKETCH_PREFS_get_show_movable_objects, "showMovableObjects");
    PrintValueMethod(g_binding, "GetEditDimensionOnCreation", __LINE__, JAX_SESS_SKETCH_PREFS_get_edit_dimension_on_creation, "editDimOnCreation");
  });
}

void ja_preferences_session_sketch_initialise_class() {
  // Returning here on false skips the lookups as well as the class creation, so the handles keep
  // whatever values they had.
  if (!BeginSessionPreferenceClass(g_binding)) return;
  g_origin = JAM_lookup_or_create_enum("QVOpen.Preferences.SessionSketch.OriginType", 4);
  g_background = JAM_lookup_or_create_enum("QVOpen.Preferences.SessionSketch.BackgroundType", 4);
  g_rigid_set = JAM_lookup_or_create_enum("QVOpen.Preferences.SessionSketch.RigidSetConstraintType", 4);
  // The group and rigid-set enumerations have identical member names but are separate types with
  // separate handles; do not merge them.
  g_group = JAM_lookup_or_create_enum("QVOpen.Preferences.SessionSketch.GroupConstraintType", 4);
  // The dimension labels are the sketch preferences' enumeration, whose members that class adds.
  Kora::JAM::FileInitializer::Initialize("QVOpen.Preferences.SketchPreferences");
  // Comes after the initialisation above, so the lookup can find the enumeration that
  // SketchPreferences sets up instead of creating one by name without members.
  g_dimension_label = JAM_lookup_or_create_enum("QVOpen.Preferences.SketchPreferences.DimensionLabelType", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Object");
  // From here on the handles from the lookups are used; each AddEnumMembers call depends on its
  // lookup having run first.
  AddEnumMembers(g_origin, {"InferFromPlaneSelection", "ProjectWorkPartOrigin"});
  AddEnumMembers(g_background, {"Inherit", "Plain"});
  AddEnumMembers(g_rigid_set, {"PreventConflict", "PreserveAll"});
  AddEnumMembers(g_group, {"PreventConflict", "PreserveAll"});
  // Registered last, when the handles that the print function reaches through their addresses have
  // been assigned.
  JAM_test_register_print_fn(kClass, ja_preferences_session_sketch_print);
}

using Kora::JAM::Preferences_SessionSketch_Interface;
// Takes the same member list as the definitions and passes it by name, without arguments, so the
// macro can expand it itself.
JA_IMPLICIT_INTERFACE_IMPLEMENTATIONS(Preferences_SessionSketch, Kora::JAM::kSessionSketchInterfaceCode,
                                      JA_SESS_SKETCH_PREFS_MEMBERS, SESS_SKETCH_PREFS, SESS_SKETCH_PREFS)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_SESS_SKETCH_PREFS_MEMBERS(JA_SOP_REPLAY, SESS_SKETCH_PREFS, SESS_SKETCH_PREFS)},
                                   ja_preferences_session_sketch_initialise_class,
                                   ja_preferences_session_sketch_destroy_class);

}  // namespace

// Outside the unnamed namespace for linkage; the expansions inside it stay private to this unit.
JA_SESS_SKETCH_PREFS_MEMBERS(JA_SOP_ENTRY, SESS_SKETCH_PREFS, SESS_SKETCH_PREFS)
