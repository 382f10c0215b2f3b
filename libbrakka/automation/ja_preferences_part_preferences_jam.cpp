// The binding unit of "QVOpen.Preferences.PartPreferences": the container of a part's preference
// objects, with the part's work plane as its one property.
#include <ja_binding.h>
#include <ja_preference_containers.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

// Binds the container through which a part's preference objects are reached. Its one member reads
// the work plane, while the other preference classes are attached as owned members from the table
// of name pairs. Initialisation looks up all the classes it refers to, creates the container, and
// then declares the work plane accessor and the ownerships. The owned classes are only looked up
// by name here; initialising them is left to their own units.
constexpr const char* kClass = Kora::JAM::kPartPreferencesClass;
constexpr const char* kWorkPlaneClass = "QVOpen.Preferences.WorkPlane";

// The owned preference classes, in the order the container declares them, under their member names.
constexpr const char* kOwned[][2] = {
    {"Modeling", "QVOpen.Preferences.PartModeling"},
    {"Drafting", "QVOpen.Preferences.PartDrafting"},
    {"ObjectPreferences", "QVOpen.Preferences.PartObject"},
    {"UserInterface", "QVOpen.Preferences.PartUserInterface"},
    {"VisualVisualization", "QVOpen.Preferences.PartVisualizationVisual"},
    {"LineVisualization", "QVOpen.Preferences.PartVisualizationLine"},
    {"NamesBorderVisualization", "QVOpen.Preferences.PartVisualizationNamesBorders"},
    {"ColorSettingVisualization", "QVOpen.Preferences.PartVisualizationColorSetting"},
    {"ShadeVisualization", "QVOpen.Preferences.PartVisualizationShade"},
    {"PartSheetmetal", "QVOpen.Preferences.PartSheetmetal"},
    {"PartFlexiblePrintedCircuitDesign", "QVOpen.Preferences.PartFlexiblePrintedCircuitDesign"},
    {"PartAeroSheetmetal", "QVOpen.Preferences.PartAeroSheetmetal"},
    {"PartSketch", "QVOpen.Preferences.PartSketch"},
    {"DraftingPreference", "QVOpen.Preferences.DraftingPreferenceManager"},
    {"EmphasisVisualization", "QVOpen.Preferences.PartVisualizationEmphasis"},
    {"PerformanceVisualization", "QVOpen.Preferences.PartVisualizationPerformance"},
    {"ScreenVisualization", "QVOpen.Preferences.PartVisualizationScreen"},
};

// Kept at file level because the getter's row refers to it by address. The owned classes need no
// such pointer and live in a local array during initialisation.
JAM_type_class_s* g_workplane = nullptr;

void ja_preferences_part_preferences_initialise_class();
void ja_preferences_part_preferences_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Object"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_preferences_part_preferences_jam",
                  .initialise = ja_preferences_part_preferences_initialise_class};

// The work plane is read-only here: there is a getter of kind 1 and no setter row. It uses
// ResultTag, which goes with the tag form of the accessor declaration in the initialise function.
#define JA_PART_PREFERENCES_MEMBERS(X, P) \
  X(P, get_workplane, 1, "Workplane", Preference(Getter("Workplane", ResultTag("workplanePreferences", &g_workplane))))

JA_PART_PREFERENCES_MEMBERS(JA_MEMBER_DEFINITION, PART_PREFERENCES)

void ja_preferences_part_preferences_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    // The runtime class name is passed along because the getter yields an object and not a plain
    // value.
    JAM_test_print_object_prop("GetWorkplane", tag, JAX_PART_PREFERENCES_get_workplane, "workplane_preferences",
                               kWorkPlaneClass);
  });
}

void ja_preferences_part_preferences_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  // The base part class is initialised before anything that belongs to a part is set up.
  Kora::JAM::FileInitializer::Initialize("QVOpen.BasePart");
  JAM_lookup_or_create_class("QVOpen.BasePart");
  g_workplane = JAM_lookup_or_create_class(kWorkPlaneClass);
  // Sized from kOwned, so a pair added to the table needs no change here. Index i means the same
  // class in both arrays.
  JAM_type_class_s* owned[std::size(kOwned)];
  // Column 1 is the class name and column 0 the member name. For i = 2 this looks up
  // "QVOpen.Preferences.PartObject", which the last loop then declares under the name
  // "ObjectPreferences".
  for (size_t i = 0; i < std::size(kOwned); ++i) owned[i] = JAM_lookup_or_create_class(kOwned[i][1]);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Object");
  JAM_test_register_print_fn(kClass, ja_preferences_part_preferences_print);
  // Needs the class created above. The work plane is declared as a property and is deliberately
  // absent from kOwned.
  JAM_declare_tag_property_accessor(g_binding.type, "Workplane", member_get_workplane::Replay, 0, false);
  // A second loop is needed because ownership ties each class to g_binding.type, which does not
  // exist while the first loop runs. Declarations follow the order of the table.
  for (size_t i = 0; i < std::size(kOwned); ++i) JAM_declare_ownership(g_binding.type, owned[i], kOwned[i][0]);
}

using Kora::JAM::Preferences_PartPreferences_Interface;
// Must stand above the registration, which takes the addresses of the two interface objects made
// here.
JA_INTERFACE_IMPLEMENTATIONS(Preferences_PartPreferences, Kora::JAM::kPartPreferencesInterfaceCode,
                             JA_PART_PREFERENCES_OPERATIONS, PART_PREFERENCES)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_PART_PREFERENCES_MEMBERS(JA_MEMBER_REPLAY, PART_PREFERENCES)},
                                   ja_preferences_part_preferences_initialise_class,
                                   ja_preferences_part_preferences_destroy_class);

}  // namespace

JA_PART_PREFERENCES_OPERATIONS(JA_OP_ENTRY, PART_PREFERENCES)
