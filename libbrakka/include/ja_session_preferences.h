// The session preference classes that hang below "QVOpen.Preferences.SessionPreferences" as
// implicit singletons: measurement requirements during playback, the journal settings of the
// session, the assemblies preferences and the data-exchange (gateway) preferences.
#pragma once

#include <ja_binding.h>

namespace Kora::JAM {
// Declares four groups of session preferences, each from a single member list, so that a group's
// interface class, its JAX functions and its entry functions cannot drift apart. A list macro
// takes an operation X and two name prefixes, and hands them with each property's names, value
// type and journal argument to JA_SPROP or JA_SPROP_TEXT, mostly through small helper macros. Each
// list is expanded three times: with JA_SOP_PURE inside the class, then with
// JA_SOP_JAX_DECLARATION and JA_SOP_ENTRY_DECLARATION at file scope. The enumerations serve as
// property types, so they have to be declared before the expansions that use them.
constexpr const char* kSessionMeasureRequirementsClass = "QVOpen.Preferences.SessionMeasureRequirements";
// These names are siblings directly under "QVOpen.Preferences."; they do not contain
// "SessionPreferences" as a path step. Being constexpr at namespace scope, each pointer is a
// separate constant in every source file that includes the header, so compare the names by their
// text and not by address.
constexpr const char* kSessionUserInterfaceClass = "QVOpen.Preferences.SessionUserInterface";
// The codes are unsigned because some of them, this one included, are above 0x7FFFFFFF and would
// not fit a signed 32-bit int. Each code belongs with the class name of the same stem and has to
// be kept paired with it.
constexpr unsigned int kSessionMeasureRequirementsInterfaceCode = 0xCE7C4EDE;
constexpr unsigned int kSessionUserInterfaceInterfaceCode = 0x53A38B7A;
constexpr const char* kSessionQVGatewayClass = "QVOpen.Preferences.SessionQVGateway";
constexpr unsigned int kSessionQVGatewayInterfaceCode = 0x8D2A6025;
constexpr const char* kSessionAssembliesClass = "QVOpen.Preferences.SessionAssemblies";
constexpr unsigned int kSessionAssembliesInterfaceCode = 0x99DCBDFB;
}  // namespace Kora::JAM

// The value type of the PartNameStyle property. The enumeration is unscoped and stands outside any
// namespace, so its enumerators are visible everywhere the header is included; the long prefix is
// what keeps them from clashing with others.
enum JA_ASSEMBLIES_PREFS_PartNameOption : int {
  JA_ASSEMBLIES_PREFS_PartNameOption_FileName = 0,
  JA_ASSEMBLIES_PREFS_PartNameOption_Description = 1,
  // The value says only that attributes are used and carries no attribute name; that text is a
  // property of its own, PartNameAttribute.
  JA_ASSEMBLIES_PREFS_PartNameOption_SpecifiedAttributes = 2
};
// The value type of PositioningTaskCollectionForDesignElements, whose journal argument is the much
// shorter "collection". The numbers are written out because they cross the interface as plain int;
// inserting an enumerator must not renumber the existing ones.
enum JA_ASSEMBLIES_PREFS_PositioningTaskCollectionOptionForDesignElements : int {
  JA_ASSEMBLIES_PREFS_PositioningTaskCollectionOptionForDesignElements_Work = 0,
  JA_ASSEMBLIES_PREFS_PositioningTaskCollectionOptionForDesignElements_Context = 1
};
// The value type of DragHandlePositionPreference. The property name and the enumeration name
// differ, so a search for one does not find the other; the list of assemblies members ties them
// together.
enum JA_ASSEMBLIES_PREFS_DragHandlePositionOption : int {
  JA_ASSEMBLIES_PREFS_DragHandlePositionOption_CenterOfBoundingBox = 0,
  JA_ASSEMBLIES_PREFS_DragHandlePositionOption_OriginOfComponent = 1
};

// A logical assemblies preference: (Property, entry name, journal argument, decoration).
#define JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, Property, entry, argument, deco)                              \
  JA_SPROP(X, JP, EP, Property, get_##entry, set_##entry, get_##entry, set_##entry, bool, ResultLogical(argument), \
           InLogical(argument), deco)
// An enumerated assemblies preference. The type is passed as well as the handle: the type goes
// into the declared signatures, while the handle goes to both ResultEnum and InEnum, so that
// reading and writing use the same one. Unlike the logical form, the decoration is fixed as
// Preference. For part_name_style it builds get_part_name_style and set_part_name_style and passes
// each of them twice, as this group uses one spelling for both sets of functions.
#define JA_ASSEMBLIES_PREFS_ENUM(X, JP, EP, Property, entry, type, argument, handle)                          \
  JA_SPROP(X, JP, EP, Property, get_##entry, set_##entry, get_##entry, set_##entry, type,                     \
           ResultEnum(argument, handle), InEnum(argument, handle), Preference)

// The entries follow each other without separators, so the operation X has to supply complete
// declarations, semicolons included. PartNameAttribute goes straight to JA_SPROP_TEXT, which takes
// no value type argument. The decoration differs per property: the two emphasis properties,
// WorkPartMaintain and PreviewComponentOnAdd use PreferenceWithAttributes, the others Preference.
// Every line but the last needs its backslash, and a line comment inside the list would swallow
// all entries after it, because lines are joined before comments are removed.
#define JA_ASSEMBLIES_PREFS_MEMBERS(X, JP, EP)                                                                       \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, WorkPartEmphasize, work_part_emphasize, "workPartEmphasize",              \
                              PreferenceWithAttributes)                                                            \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, WorkPartMaintain, work_part_maintain, "workPartMaintain",                 \
                              PreferenceWithAttributes)                                                            \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, WorkPartDisplayAsEntirePart, work_part_display_as_entire_part,            \
                              "workPartDisplayAsEntirePart", Preference)                                           \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, WorkPartWarnOnAutomaticChange, work_part_warn_on_automatic_change,        \
                              "workPartWarnOnAutomaticChange", Preference)                                         \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, ProductInterfaceEmphasize, product_interface_emphasize,                   \
                              "productInterfaceEmphasize", PreferenceWithAttributes)                               \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, CheckNewerRevisionsOfTemplatePart, check_newer_revisions_of_template_part, \
                              "checkNewerRevisionsOfTemplatePart", Preference)                                     \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, DisplayUpdateReport, display_update_report, "displayUpdateReport",        \
                              Preference)                                                                          \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, WarnOnDragDrop, warn_on_drag_drop, "warnOnDragDrop", Preference)          \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, ComponentMemberSelect, component_member_select, "componentMemberSelect",  \
                              Preference)                                                                          \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, PreviewComponentOnAdd, preview_component_on_add, "previewComponentOnAdd",  \
                              PreferenceWithAttributes)                                                            \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, TrueShapeFiltering, true_shape_filtering, "trueShapeFiltering",           \
                              Preference)                                                                          \
  JA_ASSEMBLIES_PREFS_ENUM(X, JP, EP, PartNameStyle, part_name_style, JA_ASSEMBLIES_PREFS_PartNameOption,          \
                           "partNameStyle", &g_part_name_option)                                                   \
  JA_SPROP_TEXT(X, JP, EP, PartNameAttribute, get_part_name_attribute, set_part_name_attribute,                    \
                get_part_name_attribute, set_part_name_attribute, ResultString("partNameAttribute"),               \
                InString("partNameAttribute"), Preference)                                                         \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, UpdateStructureOnExpand, update_structure_on_expand, "updateStructure",   \
                              Preference)                                                                          \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, TolerantPositioning, tolerant_positioning, "allowTolerantPositioning",    \
                              Preference)                                                                          \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, InterpartPositioning, interpart_positioning, "allowInterpartPositioning", \
                              Preference)                                                                          \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, WarnOnDelete, warn_on_delete, "workOnDelete", Preference)                 \
  JA_ASSEMBLIES_PREFS_ENUM(X, JP, EP, DragHandlePositionPreference, drag_handle_position_preference,              \
                           JA_ASSEMBLIES_PREFS_DragHandlePositionOption, "draghandleposition", &g_drag_handle)     \
  JA_ASSEMBLIES_PREFS_ENUM(X, JP, EP, PositioningTaskCollectionForDesignElements,                                  \
                           positioning_task_collection_for_design_elements,                                        \
                           JA_ASSEMBLIES_PREFS_PositioningTaskCollectionOptionForDesignElements, "collection",     \
                           &g_task_collection)                                                                     \
  JA_ASSEMBLIES_PREFS_LOGICAL(X, JP, EP, UpdateDesignElementPositionOnLoad, update_design_element_position_on_load, \
                              "updateDesignElementPositionOnLoad", Preference)

// A gateway preference of a value kind: (Property, entry name, journal argument).
#define JA_QVGATEWAY_PROP(X, JP, EP, Property, entry, T, Result, In, argument)                                  \
  JA_SPROP(X, JP, EP, Property, get_##entry, set_##entry, get_##entry, set_##entry, T, Result(argument), In(argument), \
           Preference)
// Layers and colours both pass through here as plain int, so the type cannot tell their ranges
// apart and the check belongs in each setter. For example, 256 is accepted as a layer but answers
// 3520023 as a colour, where 216 is the highest value.
#define JA_QVGATEWAY_INT(X, JP, EP, Property, entry, argument) \
  JA_QVGATEWAY_PROP(X, JP, EP, Property, entry, int, ResultInt, InInt, argument)
// ResultLogical and InLogical are passed as bare names and only get their parentheses in
// JA_QVGATEWAY_PROP, which applies both to the same argument text. That way a getter and its
// setter cannot name their journal argument differently.
#define JA_QVGATEWAY_LOGICAL(X, JP, EP, Property, entry, argument) \
  JA_QVGATEWAY_PROP(X, JP, EP, Property, entry, bool, ResultLogical, InLogical, argument)
// Used for the tolerances and the small edge length. A plain test for value < 0 lets NaN through,
// since every ordered comparison with NaN is false; a tolerance check has to be written so that
// NaN fails it too, while 0 passes.
#define JA_QVGATEWAY_DOUBLE(X, JP, EP, Property, entry, argument) \
  JA_QVGATEWAY_PROP(X, JP, EP, Property, entry, double, ResultDouble, InDouble, argument)

// A journal argument does not identify a property here: "loadProductManufacturingInformation" and
// "loadConstructionGeometry" each serve two properties, and only the property and entry names tell
// them apart. Anything that needs a unique key has to use those. A new entry appears in the class
// and in both sets of declarations at once, so it needs its implementations at the same time.
#define JA_QVGATEWAY_PREFS_MEMBERS(X, JP, EP)                                                                       \
  JA_QVGATEWAY_INT(X, JP, EP, ReferenceGeometryImportLayer, reference_geometry_import_layer,                       \
                   "referenceGeometryImportLayer")                                                                 \
  JA_QVGATEWAY_INT(X, JP, EP, ReferenceGeometryImportColor, reference_geometry_import_color,                       \
                   "referenceGeometryImportColor")                                                                 \
  JA_QVGATEWAY_INT(X, JP, EP, WireframeGeometryImportLayer, wireframe_geometry_import_layer,                       \
                   "wireframeGeometryImportLayer")                                                                 \
  JA_QVGATEWAY_INT(X, JP, EP, WireframeGeometryImportColor, wireframe_geometry_import_color,                       \
                   "wireframeGeometryImportColor")                                                                 \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, PerformFidelityCheckOnImport, perform_fidelity_check_on_import,                  \
                       "performFidelityCheckOnImport")                                                             \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, RetainFidelityCheckingInformation, retain_fidelity_checking_information,         \
                       "retainFidelityCheckingInformation")                                                        \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, LoadProductManufacturingInformation, load_product_manufacturing_information,     \
                       "loadProductManufacturingInformation")                                                      \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, LoadTarnelProductManufacturingInformation,                                       \
                       load_tarnel_product_manufacturing_information, "loadProductManufacturingInformation")       \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, LoadConstructionGeometry, load_construction_geometry, "loadConstructionGeometry") \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, IgnoreUpdateOfIdenticalVersions, ignore_update_of_identical_versions,            \
                       "ignoreUpdateOfIdenticalVersions")                                                          \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, AutomaticallyCheckItemRevisions, automatically_check_item_revisions,             \
                       "automaticallyCheckItemRevisions")                                                          \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, RemoveSmallEdges, remove_small_edges, "removeSmallEdges")                        \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, UseRepairTolerance, use_repair_tolerance, "useRepairTolerance")                  \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, RemoveSelfIntersections, remove_self_intersections, "removeSelfIntersections")   \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, RemoveDiscontinuity, remove_discontinuity, "removeDiscontinuity")                \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, SuppressSurfaceModification, suppress_surface_modification,                      \
                       "suppressSurfaceModification")                                                              \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, PreserveNominalGeometry, preserve_nominal_geometry, "preserveNominalGeometry")   \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, AttachFidelityCheckData, attach_fidelity_check_data, "attachFidelityCheckData")  \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, HealGeometryOnImport, heal_geometry_on_import, "healGeometryOnImport")           \
  JA_QVGATEWAY_DOUBLE(X, JP, EP, Tolerance, tolerance, "tolerance")                                                \
  JA_QVGATEWAY_DOUBLE(X, JP, EP, RepairTolerance, repair_tolerance, "repairTolerance")                             \
  JA_QVGATEWAY_DOUBLE(X, JP, EP, MinimumSmallEdgeLength, minimum_small_edge_length, "minimumSmallEdgeLength")      \
  JA_QVGATEWAY_DOUBLE(X, JP, EP, AngularTolerance, angular_tolerance, "angularTolerance")                          \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, OnlyImportDesignParts, only_import_design_parts, "onlyImportDesignParts")        \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, SaveComponentPartFilesDuringLoad, save_component_part_files_during_load,         \
                       "saveComponentPartFilesDuringLoad")                                                         \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, LoadTarnelConstructionGeometry, load_tarnel_construction_geometry,               \
                       "loadConstructionGeometry")                                                                 \
  JA_QVGATEWAY_LOGICAL(X, JP, EP, LoadTarnelAssemblyFeatures, load_tarnel_assembly_features, "loadAssemblyFeatures")

// The value type of ViolationAction. The underlying type is fixed as int, so a number such as 2
// can be held without undefined behaviour, and the setter keeps it as given. Code that reads the
// action back therefore cannot assume that it is 0 or 1.
enum JA_SESSION_MEASURE_REQ_ActionOnViolation : int {
  JA_SESSION_MEASURE_REQ_ActionOnViolation_HightlightMeasure = 0,
  JA_SESSION_MEASURE_REQ_ActionOnViolation_StopPlayback = 1
};
// The value type of JournalFileFormat. An unknown number is dropped without an error, so a caller
// that must know whether its set took effect has to read the property back.
enum JA_SESSION_UI_PREFS_JournalFileFormatType : int {
  JA_SESSION_UI_PREFS_JournalFileFormatType_Ascii = 0,
  JA_SESSION_UI_PREFS_JournalFileFormatType_Unicode = 1,
  JA_SESSION_UI_PREFS_JournalFileFormatType_UnicodeBigEndian = 2,
  // The upper end of the accepted range: 3 is taken, while 4 is ignored and the format set before
  // stays in force.
  JA_SESSION_UI_PREFS_JournalFileFormatType_Utf8 = 3
};
// The value type of JournalLanguage. Unlike the file format, a number outside the enumeration is
// reported by raising an error and not passed over.
enum JA_SESSION_UI_PREFS_JournalLanguageType : int {
  JA_SESSION_UI_PREFS_JournalLanguageType_VisualBasic = 0,
  JA_SESSION_UI_PREFS_JournalLanguageType_CPlusPlus = 1,
  JA_SESSION_UI_PREFS_JournalLanguageType_Java = 2,
  JA_SESSION_UI_PREFS_JournalLanguageType_Cs = 3,
  // The last accepted value: 4 is taken and 5 raises 3615005. A further language needs that range
  // check widened along with this enumeration.
  JA_SESSION_UI_PREFS_JournalLanguageType_Python = 4
};

// Calls JA_SPROP directly because the two sets of functions spell their names differently, as in
// get_UpdateFrameRate and get_update_frame_rate; the helper macros above build one spelling and
// use it for both. The two prefixes differ as well, SESSION_MEASURE_REQ and SESS_MEASURE_REQ, so
// their order matters in every expansion.
#define JA_SESSION_MEASURE_REQ_MEMBERS(X, JP, EP)                                                              \
  JA_SPROP(X, JP, EP, UpdateFrameRate, get_UpdateFrameRate, set_UpdateFrameRate, get_update_frame_rate,        \
           set_update_frame_rate, int, ResultInt("frameRate"), InInt("frameRate"), Preference)                 \
  JA_SPROP(X, JP, EP, ViolationAction, get_ViolationAction, set_ViolationAction, get_violation_action,         \
           set_violation_action, JA_SESSION_MEASURE_REQ_ActionOnViolation,                                     \
           ResultEnum("violationAction", &g_violation_action), InEnum("violationAction", &g_violation_action), \
           Preference)

// Both prefixes are SESSION_UI_PREFS here, so the functions of the two sets differ only by the
// spelling of the member, get_JournalLanguage against get_journal_language. The journal argument
// of that property is just "language". The g_ handles are only names in the macro text: they have
// to be visible where an expansion really uses them, not at this definition.
#define JA_SESSION_UI_PREFS_MEMBERS(X, JP, EP)                                                                   \
  JA_SPROP(X, JP, EP, JournalFileFormat, get_JournalFileFormat, set_JournalFileFormat, get_journal_file_format,  \
           set_journal_file_format, JA_SESSION_UI_PREFS_JournalFileFormatType,                                   \
           ResultEnum("journalFileFormat", &g_file_format), InEnum("journalFileFormat", &g_file_format),         \
           Preference)                                                                                           \
  JA_SPROP(X, JP, EP, JournalLanguage, get_JournalLanguage, set_JournalLanguage, get_journal_language,           \
           set_journal_language, JA_SESSION_UI_PREFS_JournalLanguageType, ResultEnum("language", &g_language),   \
           InEnum("language", &g_language), Preference)                                                          \
  JA_SPROP(X, JP, EP, InsetMenuDialogComments, get_InsetMenuDialogComments, set_InsetMenuDialogComments,         \
           get_inset_menu_dialog_comments, set_inset_menu_dialog_comments, bool,                                 \
           ResultLogical("insetMenuDialogComments"), InLogical("insetMenuDialogComments"), Preference)

namespace Kora::JAM {

// The body is nothing but the expanded list, so properties are added or changed in the list macro
// and never here.
class Preferences_SessionMeasureRequirements_Interface : public IJAInterface {
 public:
  // The prefixes have to be the same as in the two file-scope expansions of this list below, or
  // the class and the functions would go by different names.
  JA_SESSION_MEASURE_REQ_MEMBERS(JA_SOP_PURE, SESSION_MEASURE_REQ, SESS_MEASURE_REQ)
};

// The enumerations are declared outside this namespace and are found from here by ordinary lookup,
// which works because they stand above the class.
class Preferences_SessionUserInterface_Interface : public IJAInterface {
 public:
  JA_SESSION_UI_PREFS_MEMBERS(JA_SOP_PURE, SESSION_UI_PREFS, SESSION_UI_PREFS)
};

// The members appear in the order of the list. Moving an entry there moves the member here, which
// matters to separately built code that relies on the order of virtual functions.
class Preferences_SessionAssemblies_Interface : public IJAInterface {
 public:
  JA_ASSEMBLIES_PREFS_MEMBERS(JA_SOP_PURE, ASSEMBLIES_PREFS, ASSEMBLIES_PREFS)
};

// The only one of the four groups without an enumerated property: its values are int, bool and
// double, so it needs no enumeration declared before it.
class Preferences_SessionQVGateway_Interface : public IJAInterface {
 public:
  JA_QVGATEWAY_PREFS_MEMBERS(JA_SOP_PURE, QVGATEWAY_PREFS, QVGATEWAY_PREFS)
};

}  // namespace Kora::JAM

// The gateway preference objects' values; a setter of one value of a pair or of the healing record
// hands the others back as the host gave them. 3520001 when the host has no such object, 3520023
// for a layer outside 1 to 256, a colour outside 1 to 216 or a negative (or NaN) tolerance.
JA_QVGATEWAY_PREFS_MEMBERS(JA_SOP_JAX_DECLARATION, QVGATEWAY_PREFS, QVGATEWAY_PREFS)
JA_QVGATEWAY_PREFS_MEMBERS(JA_SOP_ENTRY_DECLARATION, QVGATEWAY_PREFS, QVGATEWAY_PREFS)

// The assembly library's and part library's session values. The emphasis properties answer the code
// of the host's emphasis class (3520001 when it is not there); a part-name attribute that is null
// or does not fit 399 bytes is refused with 3520001.
JA_ASSEMBLIES_PREFS_MEMBERS(JA_SOP_JAX_DECLARATION, ASSEMBLIES_PREFS, ASSEMBLIES_PREFS)
JA_ASSEMBLIES_PREFS_MEMBERS(JA_SOP_ENTRY_DECLARATION, ASSEMBLIES_PREFS, ASSEMBLIES_PREFS)

// The frame rate reads the customer default "QK_measurementAsmoFrameRate" once (5 when it gives no
// positive value) and changes only by a positive set; the violation action is stored as given.
JA_SESSION_MEASURE_REQ_MEMBERS(JA_SOP_JAX_DECLARATION, SESSION_MEASURE_REQ, SESS_MEASURE_REQ)
JA_SESSION_MEASURE_REQ_MEMBERS(JA_SOP_ENTRY_DECLARATION, SESSION_MEASURE_REQ, SESS_MEASURE_REQ)
// The runtime's journal settings: a file format outside 0 to 3 is ignored; a language outside 0 to
// 4 raises 3615005.
JA_SESSION_UI_PREFS_MEMBERS(JA_SOP_JAX_DECLARATION, SESSION_UI_PREFS, SESSION_UI_PREFS)
JA_SESSION_UI_PREFS_MEMBERS(JA_SOP_ENTRY_DECLARATION, SESSION_UI_PREFS, SESSION_UI_PREFS)
