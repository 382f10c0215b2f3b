// The binding unit of "QVOpen.Preferences.SessionAssemblies": the session's assembly preferences.
#include <ja_binding.h>
#include <ja_preference_containers.h>
#include <ja_session_preferences.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

// Binds the session's assembly preferences, which belong to no tagged object, so the members and
// the print function work without a tag. A single shared list, JA_ASSEMBLIES_PREFS_MEMBERS, is
// expanded with different macros to produce the definitions, the interface implementations, the
// replay list and the entries. Initialisation sets up three enums, creates the class and registers
// the print function. The print function is written by hand and has to be extended separately when
// the list grows.
constexpr const char* kClass = Kora::JAM::kSessionAssembliesClass;

// Set during initialisation. The print function passes the addresses of these pointers, so it too
// relies on the class having been initialised.
JAM_type_enum_s* g_part_name_option = nullptr;
JAM_type_enum_s* g_task_collection = nullptr;
JAM_type_enum_s* g_drag_handle = nullptr;

void ja_preferences_session_assemblies_initialise_class();
void ja_preferences_session_assemblies_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Object"); }

// The Implicit kind goes with the rest of the unit: the printing and interface helpers used here
// are the implicit variants, which take no object.
Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_preferences_session_assemblies_jam",
                  .initialise = ja_preferences_session_assemblies_initialise_class,
                  .object_kind = ObjectKind::Implicit};

// The prefix is given twice because the list takes two separate prefix arguments, which happen to
// be equal for this class.
JA_ASSEMBLIES_PREFS_MEMBERS(JA_SOP_DEFINITION, ASSEMBLIES_PREFS, ASSEMBLIES_PREFS)

void ja_preferences_session_assemblies_print(const void*, const char* label, int flag) {
  // The tag address is left unnamed and is not passed on, and the lambda takes no argument, in
  // contrast to units whose preferences belong to a part.
  PrintImplicitTestData(g_binding, label, flag, [] {
// Builds the printed method name and the getter from two spellings of one property:
// WorkPartEmphasize becomes "GetWorkPartEmphasize" and work_part_emphasize completes the
// JAX_ASSEMBLIES_PREFS_get_ name. Because __LINE__ sits in a macro, it reports the place of use,
// so each printed value has its own line. The macro is removed at the end of the lambda to keep it
// local.
#define JA_PRINT_LOGICAL(Property, entry, value) \
  PrintValueMethod(g_binding, "Get" #Property, __LINE__, JAX_ASSEMBLIES_PREFS_get_##entry, value);
    JA_PRINT_LOGICAL(WorkPartEmphasize, work_part_emphasize, "work_part_emphasize")
    JA_PRINT_LOGICAL(WorkPartMaintain, work_part_maintain, "work_part_maintain")
    JA_PRINT_LOGICAL(WorkPartDisplayAsEntirePart, work_part_display_as_entire_part, "work_part_display_as_entire_part")
    JA_PRINT_LOGICAL(WorkPartWarnOnAutomaticChange, work_part_warn_on_automatic_change,
                     "work_part_warn_on_automatic_change")
    JA_PRINT_LOGICAL(ProductInterfaceEmphasize, product_interface_emphasize, "product_interface_emphasize")
    JA_PRINT_LOGICAL(CheckNewerRevisionsOfTemplatePart, check_newer_revisions_of_template_part,
                     "check_newer_revisions_of_template_part")
    JA_PRINT_LOGICAL(DisplayUpdateReport, display_update_report, "display_update_report")
    JA_PRINT_LOGICAL(WarnOnDragDrop, warn_on_drag_drop, "warn_on_drag_drop")
    JA_PRINT_LOGICAL(ComponentMemberSelect, component_member_select, "component_member_select")
    JA_PRINT_LOGICAL(PreviewComponentOnAdd, preview_component_on_add, "preview_component_on_add")
    JA_PRINT_LOGICAL(TrueShapeFiltering, true_shape_filtering, "true_shape_filtering")
    PrintEnumMethod(g_binding, "GetPartNameStyle", __LINE__, JAX_ASSEMBLIES_PREFS_get_part_name_style,
                    &g_part_name_option, "PartNameOption", "part_name_style");
    PrintValueMethod(g_binding, "GetPartNameAttribute", __LINE__, JAX_ASSEMBLIES_PREFS_get_part_name_attribute,
                     "part_name_attribute");
    JA_PRINT_LOGICAL(UpdateStructureOnExpand, update_structure_on_expand, "update_structure")
    JA_PRINT_LOGICAL(TolerantPositioning, tolerant_positioning, "allow_tolerant_positioning")
    JA_PRINT_LOGICAL(InterpartPositioning, interpart_positioning, "allow_interpart_positioning")
    JA_PRINT_LOGICAL(WarnOnDelete, warn_on_delete, "work_on_delete")
    PrintEnumMethod(g_binding, "GetDragHandlePositionPreference", __LINE__,
                    JAX_ASSEMBLIES_PREFS_get_drag_handle_position_preference, &g_drag_handle,
                    "DragHandlePositionOption", "dragHandlePosition");
    // Enum getters need the enum's pointer and its short name as well as the getter, so they are
    // written out in full.
    PrintEnumMethod(g_binding, "GetPositioningTaskCollectionForDesignElements", __LINE__,
                    JAX_ASSEMBLIES_PREFS_get_positioning_task_collection_for_design_elements, &g_task_collection,
                    "PositioningTaskCollectionOptionForDesignElements", "collection");
    JA_PRINT_LOGICAL(UpdateDesignElementPositionOnLoad, update_design_element_position_on_load,
                     "update_design_element_position_on_load")
#undef JA_PRINT_LOGICAL
  });
}

void ja_preferences_session_assemblies_initialise_class() {
  // Stands where the part preference units have BeginClassInitialisation and their container
  // setup. A false return again ends the function with nothing set.
  if (!BeginSessionPreferenceClass(g_binding)) return;
  // All three enums are obtained before the class is created, and their members are added after
  // it.
  g_part_name_option = JAM_lookup_or_create_enum("QVOpen.Preferences.SessionAssemblies.PartNameOption", 4);
  g_task_collection = JAM_lookup_or_create_enum(
      "QVOpen.Preferences.SessionAssemblies.PositioningTaskCollectionOptionForDesignElements", 4);
  g_drag_handle = JAM_lookup_or_create_enum("QVOpen.Preferences.SessionAssemblies.DragHandlePositionOption", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Object");
  // The names are positional: FileName comes first, then Description, then SpecifiedAttributes, so
  // new ones belong at the end if existing positions are to hold.
  AddEnumMembers(g_part_name_option, {"FileName", "Description", "SpecifiedAttributes"});
  AddEnumMembers(g_task_collection, {"Work", "Context"});
  AddEnumMembers(g_drag_handle, {"CenterOfBoundingBox", "OriginOfComponent"});
  JAM_test_register_print_fn(kClass, ja_preferences_session_assemblies_print);
}

using Kora::JAM::Preferences_SessionAssemblies_Interface;
// Takes the same list as the definitions, so a preference added there reaches the interface
// without a second list to maintain.
JA_IMPLICIT_INTERFACE_IMPLEMENTATIONS(Preferences_SessionAssemblies, Kora::JAM::kSessionAssembliesInterfaceCode,
                                      JA_ASSEMBLIES_PREFS_MEMBERS, ASSEMBLIES_PREFS, ASSEMBLIES_PREFS)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_ASSEMBLIES_PREFS_MEMBERS(JA_SOP_REPLAY, ASSEMBLIES_PREFS, ASSEMBLIES_PREFS)},
                                   ja_preferences_session_assemblies_initialise_class,
                                   ja_preferences_session_assemblies_destroy_class);

}  // namespace

// The last expansion of the list, placed outside the unnamed namespace so that the entries can be
// linked from other units.
JA_ASSEMBLIES_PREFS_MEMBERS(JA_SOP_ENTRY, ASSEMBLIES_PREFS, ASSEMBLIES_PREFS)
