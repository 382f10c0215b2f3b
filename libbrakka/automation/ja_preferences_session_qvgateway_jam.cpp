// The binding unit of "QVOpen.Preferences.SessionQVGateway": the session's data-exchange
// preferences.
#include <ja_binding.h>
#include <ja_preference_containers.h>
#include <ja_session_preferences.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

// Binds the data-exchange preferences of the session, which are plain values without any
// enumeration set up here. One macro member list yields the operation definitions, the interface
// implementations, the replay table and the entry points, so these cannot drift apart. A local
// macro does the same for the print function, turning each row into one getter call. The
// initialiser creates the class and registers that print function, and the static registration
// makes both initialise and destroy known to the runtime.
constexpr const char* kClass = Kora::JAM::kSessionQVGatewayClass;

void ja_preferences_session_qvgateway_initialise_class();
// Names the same class and superclass as the JAM_create_class call in the initialiser; change the
// two together.
void ja_preferences_session_qvgateway_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Object"); }

// The type field is not set here; the initialiser fills it once the class has been created.
Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_preferences_session_qvgateway_jam",
                  .initialise = ja_preferences_session_qvgateway_initialise_class,
                  .object_kind = ObjectKind::Implicit};

JA_QVGATEWAY_PREFS_MEMBERS(JA_SOP_DEFINITION, QVGATEWAY_PREFS, QVGATEWAY_PREFS)

void ja_preferences_session_qvgateway_print(const void*, const char* label, int flag) {
  // The function passed here captures nothing: g_binding and the getters have namespace scope, so
  // they can be used without a capture.
  PrintImplicitTestData(g_binding, label, flag, [] {
// Builds the method name by joining string literals and the getter by token pasting.
// JA_PRINT(Tolerance, tolerance, "tolerance") becomes PrintValueMethod(g_binding, "GetTolerance",
// __LINE__, JAX_QVGATEWAY_PREFS_get_tolerance, "tolerance"); with the semicolon included, which is
// why the rows have none. __LINE__ takes the position of the row, not of this definition, so
// moving rows changes the number passed.
#define JA_PRINT(Property, entry, value) \
  PrintValueMethod(g_binding, "Get" #Property, __LINE__, JAX_QVGATEWAY_PREFS_get_##entry, value);
    // The rows run in the order they are printed. The second argument must match the tail of a
    // getter's name exactly or the pasted name will not compile, while the third is free text that
    // the compiler cannot check against the property.
    JA_PRINT(ReferenceGeometryImportLayer, reference_geometry_import_layer, "reference_geometry_import_layer")
    JA_PRINT(ReferenceGeometryImportColor, reference_geometry_import_color, "reference_geometry_import_color")
    JA_PRINT(WireframeGeometryImportLayer, wireframe_geometry_import_layer, "wireframe_geometry_import_layer")
    JA_PRINT(WireframeGeometryImportColor, wireframe_geometry_import_color, "wireframe_geometry_import_color")
    JA_PRINT(PerformFidelityCheckOnImport, perform_fidelity_check_on_import, "perform_fidelity_check_on_import")
    JA_PRINT(RetainFidelityCheckingInformation, retain_fidelity_checking_information,
             "retain_fidelity_checking_information")
    JA_PRINT(LoadProductManufacturingInformation, load_product_manufacturing_information,
             "load_product_manufacturing_information")
    JA_PRINT(LoadTarnelProductManufacturingInformation, load_tarnel_product_manufacturing_information,
             "load_product_manufacturing_information")
    JA_PRINT(LoadConstructionGeometry, load_construction_geometry, "load_construction_geometry")
    JA_PRINT(IgnoreUpdateOfIdenticalVersions, ignore_update_of_identical_versions,
             "ignore_update_of_identical_versions")
    JA_PRINT(AutomaticallyCheckItemRevisions, automatically_check_item_revisions, "automatically_check_item_revisions")
    JA_PRINT(RemoveSmallEdges, remove_small_edges, "remove_small_edges")
    JA_PRINT(UseRepairTolerance, use_repair_tolerance, "use_repair_tolerance")
    JA_PRINT(RemoveSelfIntersections, remove_self_intersections, "remove_self_intersections")
    JA_PRINT(RemoveDiscontinuity, remove_discontinuity, "remove_discontinuity")
    JA_PRINT(SuppressSurfaceModification, suppress_surface_modification, "suppress_surface_modification")
    JA_PRINT(PreserveNominalGeometry, preserve_nominal_geometry, "preserve_nominal_geometry")
    JA_PRINT(AttachFidelityCheckData, attach_fidelity_check_data, "attach_fidelity_check_data")
    JA_PRINT(HealGeometryOnImport, heal_geometry_on_import, "heal_geometry_on_import")
    JA_PRINT(Tolerance, tolerance, "tolerance")
    JA_PRINT(RepairTolerance, repair_tolerance, "repair_tolerance")
    JA_PRINT(MinimumSmallEdgeLength, minimum_small_edge_length, "minimum_small_edge_length")
    JA_PRINT(AngularTolerance, angular_tolerance, "angular_tolerance")
    JA_PRINT(OnlyImportDesignParts, only_import_design_parts, "only_import_design_parts")
    JA_PRINT(SaveComponentPartFilesDuringLoad, save_component_part_files_during_load,
             "save_component_part_files_during_load")
    JA_PRINT(LoadTarnelConstructionGeometry, load_tarnel_construction_geometry, "load_construction_geometry")
    JA_PRINT(LoadTarnelAssemblyFeatures, load_tarnel_assembly_features, "load_assembly_features")
#undef JA_PRINT
  });
}

void ja_preferences_session_qvgateway_initialise_class() {
  // When this returns false, neither the class nor the print function is registered by this call.
  if (!BeginSessionPreferenceClass(g_binding)) return;
  g_binding.type = JAM_create_class(kClass, "QVOpen.Object");
  // Registered after the class exists, under the same kClass name that created it.
  JAM_test_register_print_fn(kClass, ja_preferences_session_qvgateway_print);
}

using Kora::JAM::Preferences_SessionQVGateway_Interface;
// Must stay above g_registration, which takes the addresses of g_journalled and g_unjournalled.
JA_IMPLICIT_INTERFACE_IMPLEMENTATIONS(Preferences_SessionQVGateway, Kora::JAM::kSessionQVGatewayInterfaceCode,
                                      JA_QVGATEWAY_PREFS_MEMBERS, QVGATEWAY_PREFS, QVGATEWAY_PREFS)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_QVGATEWAY_PREFS_MEMBERS(JA_SOP_REPLAY, QVGATEWAY_PREFS, QVGATEWAY_PREFS)},
                                   ja_preferences_session_qvgateway_initialise_class,
                                   ja_preferences_session_qvgateway_destroy_class);

}  // namespace

// Expands the same list as the definitions above, so adding a member to the list gives it an entry
// point without an edit here.
JA_QVGATEWAY_PREFS_MEMBERS(JA_SOP_ENTRY, QVGATEWAY_PREFS, QVGATEWAY_PREFS)
