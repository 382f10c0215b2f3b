// The binding unit of "QVOpen.Preferences.SessionPreferences": the container of the session's
// preference objects, which makes builders of view-section preferences.
#include <ja_binding.h>
#include <ja_preference_containers.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

// Sets up the class that holds the session's preference objects and declares which classes it
// owns. A table of member and class names drives the work: the initialiser looks up a handle for
// each class name, creates the container class, then declares each handle as owned under its
// member name. The operations come from a macro member list that also feeds the interfaces, the
// replay table and the entry points. The static registration at the end ties these to the
// initialise and destroy functions.
constexpr const char* kClass = Kora::JAM::kSessionPreferencesClass;

// The owned preference classes, in the order the container declares them, under their member names.
constexpr const char* kOwned[][2] = {
    {"Sketch", "QVOpen.Preferences.SessionSketch"},
    {"QVGateway", "QVOpen.Preferences.SessionQVGateway"},
    {"Assemblies", "QVOpen.Preferences.SessionAssemblies"},
    {"WorkPlane", "QVOpen.Preferences.SessionWorkPlane"},
    {"Modeling", "QVOpen.Preferences.SessionModeling"},
    {"Drafting", "QVOpen.Preferences.SessionDrafting"},
    {"Pmi", "QVOpen.Preferences.SessionPmi"},
    {"UserInterface", "QVOpen.Preferences.SessionUserInterface"},
    {"PerformanceVisualization", "QVOpen.Preferences.SessionVisualizationPerformance"},
    {"ScreenVisualization", "QVOpen.Preferences.SessionVisualizationScreen"},
    {"ColorSettingVisualization", "QVOpen.Preferences.SessionVisualizationColorSetting"},
    {"HighQualityImageVisualization", "QVOpen.Preferences.SessionVisualizationHighQualityImage"},
    {"SpecialEffectsVisualization", "QVOpen.Preferences.SessionVisualizationSpecialEffects"},
    {"RoutingApplicationView", "QVOpen.Preferences.RoutingApplicationView"},
    {"Ruleweave", "QVOpen.Preferences.RulePreferences"},
    {"Pdm", "QVOpen.Preferences.SessionPdm"},
    {"SessionMeasureReq", "QVOpen.Preferences.SessionMeasureRequirements"},
    {"VisualizationHandles", "QVOpen.Preferences.VisualizationHandles"},
    {"SubdivisionModeling", "QVOpen.Preferences.SubdivisionModelingPreferences"},
    {"MorphMesh", "QVOpen.Preferences.MorphMeshPreferences"},
    {"VisualizationFonts", "QVOpen.Preferences.VisualizationFonts"},
    {"EmphasisVisualization", "QVOpen.Preferences.SessionVisualizationEmphasis"},
    {"PostProcessing", "QVOpen.Preferences.PostProcessing"},
    {"HighEndRenderingVisualization", "QVOpen.Preferences.SessionVisualizationHighEndRendering"},
    {"SessionNavigation", "QVOpen.Preferences.SessionNavigation"},
    {"TextureModeling", "QVOpen.Preferences.TextureModelingPreferences"},
    {"RoutingPreferences", "QVOpen.Preferences.RoutingPreferences"},
    {"ViewVisualization", "QVOpen.Preferences.SessionVisualizationView"},
};

// Null until the initialiser looks the class up by name.
JAM_type_class_s* g_view_section = nullptr;

void ja_preferences_session_preferences_initialise_class();
void ja_preferences_session_preferences_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Object"); }

// Defined above the member expansion and g_registration because objects in one unit are
// initialised in the order of their definitions.
Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_preferences_session_preferences_jam",
                  .initialise = ja_preferences_session_preferences_initialise_class,
                  .object_kind = ObjectKind::Implicit};

JA_SESSION_PREFERENCES_MEMBERS(JA_SOP_DEFINITION, SESSION_PREFERENCES, SESSION_PREFERENCES)

void ja_preferences_session_preferences_print(const void*, const char* label, int flag) {
  // The empty last argument stands where other units pass a function printing their getters: the
  // container has no property values of its own to print here.
  PrintImplicitTestData(g_binding, label, flag, {});
}

void ja_preferences_session_preferences_initialise_class() {
  // On false the function returns before any class is looked up, created or given an owner.
  if (!BeginClassInitialisation(g_binding)) return;
  // The session class is initialised, not merely looked up, before this class is created; the
  // owned classes below are only looked up by name.
  Kora::JAM::FileInitializer::Initialize("QVOpen.Session");
  JAM_lookup_or_create_class("QVOpen.Session");
  g_view_section = JAM_lookup_or_create_class("QVOpen.Preferences.ViewSection");
  // Sized from the table, so a new row in kOwned needs no change here. The array is local because
  // the handles are needed only until ownership is declared.
  JAM_type_class_s* owned[std::size(kOwned)];
  for (size_t i = 0; i < std::size(kOwned); ++i) owned[i] = JAM_lookup_or_create_class(kOwned[i][1]);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Object");
  JAM_test_register_print_fn(kClass, ja_preferences_session_preferences_print);
  // A second loop is needed because g_binding.type is set only by JAM_create_class above. For i =
  // 0, owned[0] is the handle for "QVOpen.Preferences.SessionSketch" and it is declared under the
  // member name "Sketch". Both loops use the same index, so handle and name stay paired.
  for (size_t i = 0; i < std::size(kOwned); ++i) JAM_declare_ownership(g_binding.type, owned[i], kOwned[i][0]);
}

using Kora::JAM::Preferences_SessionPreferences_Interface;
JA_IMPLICIT_INTERFACE_IMPLEMENTATIONS(Preferences_SessionPreferences, Kora::JAM::kSessionPreferencesInterfaceCode,
                                      JA_SESSION_PREFERENCES_MEMBERS, SESSION_PREFERENCES, SESSION_PREFERENCES)

BindingRegistration g_registration(
    kClass, &g_journalled, &g_unjournalled,
    {JA_SESSION_PREFERENCES_MEMBERS(JA_SOP_REPLAY, SESSION_PREFERENCES, SESSION_PREFERENCES)},
    ja_preferences_session_preferences_initialise_class, ja_preferences_session_preferences_destroy_class);

}  // namespace

// The fourth use of the member list, placed after the namespace closes so that what it defines can
// have external linkage.
JA_SESSION_PREFERENCES_MEMBERS(JA_SOP_ENTRY, SESSION_PREFERENCES, SESSION_PREFERENCES)
