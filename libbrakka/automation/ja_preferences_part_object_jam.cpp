// The binding unit of "QVOpen.Preferences.PartObject": a part's object preferences, journalled
// on the part's tag.
#include <ja_binding.h>
#include <ja_preference_containers.h>
#include <ja_preferences_part_object.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

// Binds a part's object display preferences: colour, line font and width chosen by object type,
// some plain properties, colour conversions and the legacy line width map. One member table yields
// both the member definitions and the replay list given to the registration. Initialisation first
// brings up the part preferences class and the class that declares the RGB structure, then creates
// this class and names its enum values. The rows refer to enums and the structure through pointers
// that initialisation fills, so it has to run before a member is used.
constexpr const char* kClass = Kora::JAM::kPartObjectPreferencesClass;

// Null until the class is initialised. The table below takes the addresses of these pointers,
// which is why they are declared ahead of it.
JAM_type_enum_s* g_color_selection = nullptr;
JAM_type_enum_s* g_object_type = nullptr;
JAM_type_enum_s* g_line_font = nullptr;
JAM_type_enum_s* g_width = nullptr;
JAM_type_struct_s* g_color_rgb = nullptr;

void ja_preferences_part_object_initialise_class();
// Names the same superclass as the JAM_create_class call, and the two must stay alike.
void ja_preferences_part_object_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Object"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_preferences_part_object_jam",
                  .initialise = ja_preferences_part_object_initialise_class};

// Turns one logical preference into two rows that share a journal name and a parameter name: kind
// 1 reads it as a result, kind 2 writes it as an input. The kind is what tells the two apart under
// the one name.
#define JA_PO_LOGICAL(X, P, suffix, journal, name)                                 \
  X(P, get_##suffix, 1, journal, Preference(Getter(journal, ResultLogical(name)))) \
  X(P, set_##suffix, 2, journal, Preference(Setter(journal, InLogical(name))))
// The integer twin of the macro above. For example, JA_PO_INT(X, P, translucency, "Translucency",
// "translucency") gives get_translucency with kind 1 and ResultInt, then set_translucency with
// kind 2 and InInt, both journalled as "Translucency".
#define JA_PO_INT(X, P, suffix, journal, name)                                 \
  X(P, get_##suffix, 1, journal, Preference(Getter(journal, ResultInt(name)))) \
  X(P, set_##suffix, 2, journal, Preference(Setter(journal, InInt(name))))

// The colour, font and width rows take the object type as their first argument, so they are
// methods of kind 0 and not properties. Colour travels as a plain integer, font and width as
// enums. Argument order inside the braces is the order of the call: ConvertRGBValueToColorNumber
// takes the structure first and returns the number after it. GetLegacyLineWidthMap hands its array
// back through an output argument, where the other getters use a result.
#define JA_PART_OBJECT_PREFERENCES_MEMBERS(X, P)                                                                      \
  X(P, get_color, 0, "GetColor", Method("GetColor", {InEnum("type", &g_object_type), ResultInt("color")}))            \
  X(P, set_color, 0, "SetColor", Method("SetColor", {InEnum("type", &g_object_type), InInt("color")}))                \
  X(P, get_line_font, 0, "GetLineFont",                                                                               \
    Method("GetLineFont", {InEnum("type", &g_object_type), ResultEnum("lineFont", &g_line_font)}))                    \
  X(P, set_line_font, 0, "SetLineFont",                                                                               \
    Method("SetLineFont", {InEnum("type", &g_object_type), InEnum("lineFont", &g_line_font)}))                        \
  X(P, get_width, 0, "GetWidth", Method("GetWidth", {InEnum("type", &g_object_type), ResultEnum("width", &g_width)})) \
  X(P, set_width, 0, "SetWidth", Method("SetWidth", {InEnum("type", &g_object_type), InEnum("width", &g_width)}))     \
  JA_PO_LOGICAL(X, P, partially_shaded, "PartiallyShaded", "partiallyShaded")                                         \
  JA_PO_LOGICAL(X, P, face_analysis, "FaceAnalysis", "faceAnalysis")                                                  \
  JA_PO_INT(X, P, translucency, "Translucency", "translucency")                                                       \
  X(P, convert_color_number_to_r_g_b_value, 0, "ConvertColorNumberToRGBValue",                                        \
    Method("ConvertColorNumberToRGBValue", {InInt("colorNumber"), ResultStruct("fogColorRgbValue", &g_color_rgb)}))   \
  X(P, convert_r_g_b_value_to_color_number, 0, "ConvertRGBValueToColorNumber",                                        \
    Method("ConvertRGBValueToColorNumber", {InStruct("fogColorRgbValue", &g_color_rgb), ResultInt("colorNumber")}))   \
  X(P, GetLegacyLineWidthMap, 0, "GetLegacyLineWidthMap",                                                             \
    Method("GetLegacyLineWidthMap", {OutEnumArray("newlinewidths", &g_width)}))                                       \
  X(P, SetLegacyLineWidthMap, 0, "SetLegacyLineWidthMap",                                                             \
    Method("SetLegacyLineWidthMap", {InEnumArray("newlinewidths", &g_width)}))                                        \
  X(P, MigrateLegacyLineWidths, 0, "MigrateLegacyLineWidths",                                                         \
    Method("MigrateLegacyLineWidths", {ResultLogical("migrated")}))                                                   \
  JA_PO_INT(X, P, point_symbol, "PointSymbol", "pointsymbol")

// Defines the members before the registration expands the same table to list their replay
// functions.
JA_PART_OBJECT_PREFERENCES_MEMBERS(JA_MEMBER_DEFINITION, PART_OBJECT_PREFERENCES)

void ja_preferences_part_object_print(const void* tag_address, const char* label, int flag) {
  // Prints the four properties, which can be read from the tag alone. The getters that also need
  // an object type are not printed, as there is no single value to show for them.
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JAM_test_print_logical_prop("GetPartiallyShaded", tag, JAX_PART_OBJECT_PREFERENCES_get_partially_shaded,
                                "partially_shaded");
    JAM_test_print_logical_prop("GetFaceAnalysis", tag, JAX_PART_OBJECT_PREFERENCES_get_face_analysis, "face_analysis");
    JAM_test_print_int_prop("GetTranslucency", tag, JAX_PART_OBJECT_PREFERENCES_get_translucency, "translucency");
    JAM_test_print_int_prop("GetPointSymbol", tag, JAX_PART_OBJECT_PREFERENCES_get_point_symbol, "pointSymbol");
  });
}

// The order matters: other classes first, then enum and structure pointers, then this class, then
// the enum members and the print function.
void ja_preferences_part_object_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  // The container class is initialised and looked up before this class is created. The container's
  // own unit only looks this class up by name and does not initialise it, so the two units do not
  // call each other in a circle.
  Kora::JAM::FileInitializer::Initialize(Kora::JAM::kPartPreferencesClass);
  JAM_lookup_or_create_class(Kora::JAM::kPartPreferencesClass);
  g_color_selection = JAM_lookup_or_create_enum("QVOpen.Preferences.PartObject.ColorSelection", 4);
  g_object_type = JAM_lookup_or_create_enum("QVOpen.Preferences.PartObject.ObjectType", 4);
  g_line_font = JAM_lookup_or_create_enum("QVOpen.Preferences.PartObject.LineFontType", 4);
  g_width = JAM_lookup_or_create_enum("QVOpen.Preferences.PartObject.WidthType", 4);
  // The structure is fetched with a plain lookup, with no "or create" form as for the enums, so
  // the class that declares it is initialised first. Swapping these two lines could leave
  // g_color_rgb without its type.
  Kora::JAM::FileInitializer::Initialize("QVOpen.Preferences.ViewVisualizationSpecialEffects");
  g_color_rgb = JAM_lookup_struct("QVOpen.Preferences.ViewVisualizationSpecialEffects.ColorRGB");
  g_binding.type = JAM_create_class(kClass, "QVOpen.Object");
  AddEnumMembers(g_color_selection, {"NoChange", "DefaultColor", "Color"});
  // The names are given by position, so a new object type inserted in the middle would shift the
  // ones after it.
  AddEnumMembers(g_object_type,
                 {"General", "Line", "Arc", "Conic", "Spline", "Solidbody", "Sheetbody", "Datum", "Point",
                  "CoordinateSystem", "AllButDefault", "DatumCsys", "Traceline", "InfiniteLine", "PointCloud"});
  // Counting PartDefault as 0, Solid is 1 and DottedDashed is 7, so the names "Eight" to "Eleven"
  // stand at positions 8 to 11. A name inserted earlier would break that match.
  AddEnumMembers(g_line_font,
                 {"PartDefault", "Solid", "Dashed", "Phantom", "Centerline", "Dotted", "LongDashed", "DottedDashed",
                  "Eight", "Nine", "Ten", "Eleven"},
                 1);
  // Here the number words do not match the positions: counting PartDefault as 0, WidthOne stands
  // at 4 and WidthNine at 12. Take the value from the enum, not from the name.
  AddEnumMembers(g_width,
                 {"PartDefault", "ThinWidth", "NormalWidth", "ThickWidth", "WidthOne", "WidthTwo", "WidthThree",
                  "WidthFour", "WidthFive", "WidthSix", "WidthSeven", "WidthEight", "WidthNine"},
                 1);
  JAM_test_register_print_fn(kClass, ja_preferences_part_object_print);
}

using Kora::JAM::Preferences_PartObject_Interface;
// Creates the journalled and unjournalled interface objects that the registration points to. It
// works from the operations list, not from the member table above.
JA_INTERFACE_IMPLEMENTATIONS(Preferences_PartObject, Kora::JAM::kPartObjectPreferencesInterfaceCode,
                             JA_PART_OBJECT_PREFERENCES_OPERATIONS, PART_OBJECT_PREFERENCES)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_PART_OBJECT_PREFERENCES_MEMBERS(JA_MEMBER_REPLAY, PART_OBJECT_PREFERENCES)},
                                   ja_preferences_part_object_initialise_class,
                                   ja_preferences_part_object_destroy_class);

}  // namespace

// Stays outside the unnamed namespace so that the entries are not confined to this unit.
JA_PART_OBJECT_PREFERENCES_OPERATIONS(JA_OP_ENTRY, PART_OBJECT_PREFERENCES)
