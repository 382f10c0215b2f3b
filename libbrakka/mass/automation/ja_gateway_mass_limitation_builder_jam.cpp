// The binding unit of "QVOpen.Vuvorov.MassLimitationBuilder": the object list, the maximum and
// minimum limit expressions of thirteen quantities with their status switches, and the method
// that loads the limits stored on the first selected object.
#include "ja_mass_binding.h"

#include <ja_mass_interfaces.h>
#include <kora/jam.h>

#include <algorithm>
#include <cstring>
#include <vector>

// The limited quantities in the class's order: stem, suffix, the value name in lower case and in
// CamelCase without the bound word, and the journal and print names of the status.
#define JA_MASS_LIMITS(Q)                                                                                 \
  Q(Mass, , "mass", "Mass", "masslimitstatus", "massLimitStatus")                                         \
  Q(Density, , "density", "Density", "densitylimitstatus", "densityLimitStatus")                          \
  Q(Volume, , "volume", "Volume", "volumelimitstatus", "volumeLimitStatus")                               \
  Q(Area, , "area", "Area", "arealimitstatus", "areaLimitStatus")                                         \
  Q(GravityCenter, X, "gravitycenterx", "GravityCenterX", "gravitycenterlimitstatus", "gravityCenterLimitStatus") \
  Q(GravityCenter, Y, "gravitycentery", "GravityCenterY", "gravitycenterlimitstatus", "gravityCenterLimitStatus") \
  Q(GravityCenter, Z, "gravitycenterz", "GravityCenterZ", "gravitycenterlimitstatus", "gravityCenterLimitStatus") \
  Q(MomentsInertia, XX, "momentsinertiaxx", "MomentsInertiaXX", "inertialimitstatus", "inertiaLimitStatus")       \
  Q(MomentsInertia, YY, "momentsinertiayy", "MomentsInertiaYY", "inertialimitstatus", "inertiaLimitStatus")       \
  Q(MomentsInertia, ZZ, "momentsinertiazz", "MomentsInertiaZZ", "inertialimitstatus", "inertiaLimitStatus")       \
  Q(ProductsInertia, XY, "productsinertiaxy", "ProductsInertiaXY", "inertialimitstatus", "inertiaLimitStatus")    \
  Q(ProductsInertia, XZ, "productsinertiaxz", "ProductsInertiaXZ", "inertialimitstatus", "inertiaLimitStatus")    \
  Q(ProductsInertia, YZ, "productsinertiayz", "ProductsInertiaYZ", "inertialimitstatus", "inertiaLimitStatus")
// Both bounds of a quantity, maximum first: B(Bound, bound word in lower case, Stem, Suffix, ...).
#define JA_MASS_BOUNDS(B, Stem, Suffix, low, camel, status, status_print) \
  B(Maximum, "maximum", Stem, Suffix, low, camel, status, status_print)   \
  B(Minimum, "minimum", Stem, Suffix, low, camel, status, status_print)

namespace {

using namespace Kora::Automation;
using Kora::EXP_expression;
using Kora::SELECT_OBJECT_list;
using Kora::MassJA::Automation::kLegacyToggle;
using Kora::MassJA::Automation::kLegacyToggleState;

JAM_type_class_s* g_list_type = nullptr;
JAM_type_class_s* g_expression_type = nullptr;

void ja_gateway_mass_limitation_builder_initialise_class();
void ja_gateway_mass_limitation_builder_destroy_class() {
  JAM_destroy_class("QVOpen.Vuvorov.MassLimitationBuilder", "QVOpen.Builder");
}

Binding g_binding{"QVOpen.Vuvorov.MassLimitationBuilder", "QVOpen.Builder", "ja_gateway_mass_limitation_builder_jam",
                  ja_gateway_mass_limitation_builder_initialise_class, kLegacyToggle, kLegacyToggleState};

const Member kGetObjects = Getter("Objects", ResultTemplateList("objects", &g_list_type));
const Member kGetLimitationValues = Method("GetLimitationValues");

#define JA_DESCRIBE_LIMIT(Bound, bound, Stem, Suffix, low, camel, status, status_print)                        \
  const Member kGet##Bound##Stem##Status##Suffix = Getter(#Bound #Stem "Status" #Suffix, ResultLogical(status)); \
  const Member kSet##Bound##Stem##Status##Suffix = Setter(#Bound #Stem "Status" #Suffix, InLogical(status));     \
  const Member kGet##Bound##Stem##Suffix = Getter(#Bound #Stem #Suffix, ResultPtr(bound low, &g_expression_type));
#define JA_DESCRIBE_QUANTITY(...) JA_MASS_BOUNDS(JA_DESCRIBE_LIMIT, __VA_ARGS__)
JA_MASS_LIMITS(JA_DESCRIBE_QUANTITY)
#undef JA_DESCRIBE_QUANTITY
#undef JA_DESCRIBE_LIMIT

#define JA_LIMITATION_MEMBER(name, impl, member) \
  JA_MASS_MEMBER(ja_gateway_mass_limitation_builder, name, impl, g_binding, member)
JA_LIMITATION_MEMBER(get_Objects, JAX_MASS_LIMITATION_BUILDER_get_Objects, kGetObjects)
JA_LIMITATION_MEMBER(GetLimitationValues, JAX_MASS_LIMITATION_BUILDER_GetLimitationValues, kGetLimitationValues)
#define JA_WRAP_LIMIT(Bound, bound, Stem, Suffix, ...)                                                   \
  JA_LIMITATION_MEMBER(get_##Bound##Stem##Status##Suffix, JAX_MASS_LIMITATION_BUILDER_get_##Bound##Stem##Status##Suffix, \
                       kGet##Bound##Stem##Status##Suffix)                                                \
  JA_LIMITATION_MEMBER(set_##Bound##Stem##Status##Suffix, JAX_MASS_LIMITATION_BUILDER_set_##Bound##Stem##Status##Suffix, \
                       kSet##Bound##Stem##Status##Suffix)                                                \
  JA_LIMITATION_MEMBER(get_##Bound##Stem##Suffix, JAX_MASS_LIMITATION_BUILDER_get_##Bound##Stem##Suffix,  \
                       kGet##Bound##Stem##Suffix)
#define JA_WRAP_QUANTITY(...) JA_MASS_BOUNDS(JA_WRAP_LIMIT, __VA_ARGS__)
JA_MASS_LIMITS(JA_WRAP_QUANTITY)
#undef JA_WRAP_QUANTITY
#undef JA_WRAP_LIMIT
#undef JA_LIMITATION_MEMBER

// The limits keep what the builder's creation gave them: no defaults are set.
void ja_gateway_mass_limitation_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__);
}

// For each quantity: the maximum status and value, then the minimum status and value; the
// values print as methods.
void ja_gateway_mass_limitation_builder_print_test_data(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
#define JA_PRINT_LIMIT(Bound, bound, Stem, Suffix, low, camel, status, status_print)                           \
  JAM_test_print_logical_prop("Get" #Bound #Stem "Status" #Suffix, tag,                                      \
                              JAX_MASS_LIMITATION_BUILDER_get_##Bound##Stem##Status##Suffix, status_print);    \
  PrintObjectMethod(g_binding, "Get" #Bound #Stem #Suffix, tag, JAX_MASS_LIMITATION_BUILDER_get_##Bound##Stem##Suffix, \
                    bound camel, "QVOpen.Expression", __LINE__);
#define JA_PRINT_QUANTITY(...) JA_MASS_BOUNDS(JA_PRINT_LIMIT, __VA_ARGS__)
    JA_MASS_LIMITS(JA_PRINT_QUANTITY)
#undef JA_PRINT_QUANTITY
#undef JA_PRINT_LIMIT
  });
}

void ja_gateway_mass_limitation_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_expression_type = JAM_lookup_or_create_class("QVOpen.Expression");
  g_list_type =
      JAM_lookup_or_create_template_class("QVOpen.SelectQVObjectList", "QVOpen.SelectObjectList", "QVOpen.QVObject");
  g_binding.type = JAM_create_class("QVOpen.Vuvorov.MassLimitationBuilder", "QVOpen.Builder");
  JAM_test_register_print_fn("QVOpen.Vuvorov.MassLimitationBuilder", ja_gateway_mass_limitation_builder_print_test_data);
  JAM_register_initialisation_function("QVOpen.Vuvorov.MassLimitationBuilder",
                                       ja_gateway_mass_limitation_builder_initialise_builder);
  // The 27 object-valued properties, declared in alphabetical order of their names.
  std::vector<std::pair<const char*, JAM_replay_fn_t>> accessors = {
      {"Objects", ja_gateway_mass_limitation_builder_replay_get_Objects}};
#define JA_ACCESSOR_LIMIT(Bound, bound, Stem, Suffix, ...) \
  accessors.emplace_back(#Bound #Stem #Suffix, ja_gateway_mass_limitation_builder_replay_get_##Bound##Stem##Suffix);
#define JA_ACCESSOR_QUANTITY(...) JA_MASS_BOUNDS(JA_ACCESSOR_LIMIT, __VA_ARGS__)
  JA_MASS_LIMITS(JA_ACCESSOR_QUANTITY)
#undef JA_ACCESSOR_QUANTITY
#undef JA_ACCESSOR_LIMIT
  std::sort(accessors.begin(), accessors.end(),
            [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
  for (const auto& [property, replay] : accessors) JAM_declare_ptr_property_accessor(g_binding.type, property, replay, 0, true);
}

class Gateway_MassLimitationBuilder_JournalledImpl : public Kora::MassJA::Gateway_MassLimitationBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassLimitationBuilderInterfaceId; }
  int get_Objects(LimitationBuilder* b, SELECT_OBJECT_list** v) override {
    return ja_gateway_mass_limitation_builder_journalled_get_Objects(b, v);
  }
  int GetLimitationValues(LimitationBuilder* b) override {
    return ja_gateway_mass_limitation_builder_journalled_GetLimitationValues(b);
  }
#define JA_JOURNALLED_LIMIT(Bound, bound, Stem, Suffix, ...)                                        \
  int get_##Bound##Stem##Status##Suffix(LimitationBuilder* b, bool* v) override {                   \
    return ja_gateway_mass_limitation_builder_journalled_get_##Bound##Stem##Status##Suffix(b, v);   \
  }                                                                                                 \
  int set_##Bound##Stem##Status##Suffix(LimitationBuilder* b, bool v) override {                    \
    return ja_gateway_mass_limitation_builder_journalled_set_##Bound##Stem##Status##Suffix(b, v);   \
  }                                                                                                 \
  int get_##Bound##Stem##Suffix(LimitationBuilder* b, EXP_expression** v) override {                \
    return ja_gateway_mass_limitation_builder_journalled_get_##Bound##Stem##Suffix(b, v);           \
  }
#define JA_JOURNALLED_QUANTITY(...) JA_MASS_BOUNDS(JA_JOURNALLED_LIMIT, __VA_ARGS__)
  JA_MASS_LIMITS(JA_JOURNALLED_QUANTITY)
#undef JA_JOURNALLED_QUANTITY
#undef JA_JOURNALLED_LIMIT
};

class Gateway_MassLimitationBuilder_UnjournalledImpl : public Kora::MassJA::Gateway_MassLimitationBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::MassJA::kMassLimitationBuilderInterfaceId; }
  int get_Objects(LimitationBuilder* b, SELECT_OBJECT_list** v) override {
    return JAX_MASS_LIMITATION_BUILDER_get_Objects(b, v);
  }
  int GetLimitationValues(LimitationBuilder* b) override { return JAX_MASS_LIMITATION_BUILDER_GetLimitationValues(b); }
#define JA_UNJOURNALLED_LIMIT(Bound, bound, Stem, Suffix, ...)                       \
  int get_##Bound##Stem##Status##Suffix(LimitationBuilder* b, bool* v) override {    \
    return JAX_MASS_LIMITATION_BUILDER_get_##Bound##Stem##Status##Suffix(b, v);      \
  }                                                                                  \
  int set_##Bound##Stem##Status##Suffix(LimitationBuilder* b, bool v) override {     \
    return JAX_MASS_LIMITATION_BUILDER_set_##Bound##Stem##Status##Suffix(b, v);      \
  }                                                                                  \
  int get_##Bound##Stem##Suffix(LimitationBuilder* b, EXP_expression** v) override { \
    return JAX_MASS_LIMITATION_BUILDER_get_##Bound##Stem##Suffix(b, v);              \
  }
#define JA_UNJOURNALLED_QUANTITY(...) JA_MASS_BOUNDS(JA_UNJOURNALLED_LIMIT, __VA_ARGS__)
  JA_MASS_LIMITS(JA_UNJOURNALLED_QUANTITY)
#undef JA_UNJOURNALLED_QUANTITY
#undef JA_UNJOURNALLED_LIMIT
};

Gateway_MassLimitationBuilder_JournalledImpl g_journalled;
Gateway_MassLimitationBuilder_UnjournalledImpl g_unjournalled;

#define JA_REPLAY_LIMIT(Bound, bound, Stem, Suffix, ...)                                                    \
  {1, #Bound #Stem "Status" #Suffix, ja_gateway_mass_limitation_builder_replay_get_##Bound##Stem##Status##Suffix}, \
      {2, #Bound #Stem "Status" #Suffix, ja_gateway_mass_limitation_builder_replay_set_##Bound##Stem##Status##Suffix}, \
      {1, #Bound #Stem #Suffix, ja_gateway_mass_limitation_builder_replay_get_##Bound##Stem##Suffix},
#define JA_REPLAY_QUANTITY(...) JA_MASS_BOUNDS(JA_REPLAY_LIMIT, __VA_ARGS__)
BindingRegistration g_registration("QVOpen.Vuvorov.MassLimitationBuilder", &g_journalled, &g_unjournalled,
                                   {{1, "Objects", ja_gateway_mass_limitation_builder_replay_get_Objects},
                                    JA_MASS_LIMITS(JA_REPLAY_QUANTITY){
                                        0, "GetLimitationValues", ja_gateway_mass_limitation_builder_replay_GetLimitationValues}},
                                   ja_gateway_mass_limitation_builder_initialise_class,
                                   ja_gateway_mass_limitation_builder_destroy_class, "QVOpen.Vuvorov.MassCollection",
                                   "CreateLimitationBuilder");
#undef JA_REPLAY_QUANTITY
#undef JA_REPLAY_LIMIT

}  // namespace

JA_MASS_ENTRY2(XJA_MASS_LIMITATION_BUILDER_get_Objects, ja_gateway_mass_limitation_builder_member_get_Objects,
               LimitationBuilder*, Kora::SELECT_OBJECT_list**)
JA_MASS_ENTRY1(XJA_MASS_LIMITATION_BUILDER_GetLimitationValues,
               ja_gateway_mass_limitation_builder_member_GetLimitationValues, LimitationBuilder*)
#define JA_ENTRY_LIMIT(Bound, bound, Stem, Suffix, ...)                                                    \
  JA_MASS_ENTRY2(XJA_MASS_LIMITATION_BUILDER_get_##Bound##Stem##Status##Suffix,                            \
                 ja_gateway_mass_limitation_builder_member_get_##Bound##Stem##Status##Suffix, LimitationBuilder*, bool*) \
  JA_MASS_ENTRY2(XJA_MASS_LIMITATION_BUILDER_set_##Bound##Stem##Status##Suffix,                            \
                 ja_gateway_mass_limitation_builder_member_set_##Bound##Stem##Status##Suffix, LimitationBuilder*, bool)  \
  JA_MASS_ENTRY2(XJA_MASS_LIMITATION_BUILDER_get_##Bound##Stem##Suffix,                                    \
                 ja_gateway_mass_limitation_builder_member_get_##Bound##Stem##Suffix, LimitationBuilder*,  \
                 Kora::EXP_expression**)
#define JA_ENTRY_QUANTITY(...) JA_MASS_BOUNDS(JA_ENTRY_LIMIT, __VA_ARGS__)
JA_MASS_LIMITS(JA_ENTRY_QUANTITY)
#undef JA_ENTRY_QUANTITY
#undef JA_ENTRY_LIMIT
