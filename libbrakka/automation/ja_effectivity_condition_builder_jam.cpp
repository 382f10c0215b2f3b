// The binding unit of "QVOpen.EffectivityConditionBuilder": the condition's type, the adding and
// removing of unit effectivities (to a unit, or to an open end or stock out), the basic builder
// the condition is handed to, and its formula. A new condition starts as a Unit condition.
#include <ja_binding.h>
#include <ja_effectivity_builders.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kEffectivityConditionBuilderClass;

JAM_type_class_s* g_basic_type = nullptr;
JAM_type_enum_s* g_types = nullptr;
JAM_type_enum_s* g_to_units = nullptr;

void ja_effectivity_condition_builder_initialise_class();
void ja_effectivity_condition_builder_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Builder"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Builder",
                  .unit = "ja_effectivity_condition_builder_jam",
                  .initialise = ja_effectivity_condition_builder_initialise_class};

// (P, operation, method type, journal name, description) in interface order.
#define JA_EFFECTIVITY_CONDITION_BUILDER_MEMBERS(X, P)                                                             \
  JA_BIND_ENUM(X, P, EffectivityType, "selecttypeeffectivity", &g_types)                                          \
  X##_V(P, 3, AddUnitEffectivity, 0, "AddUnitEffectivity",                                                        \
        Method("AddUnitEffectivity", {InInt("fromunit"), InEnum("tounittype", &g_to_units)}, "AddUnitEffectivity1")) \
  X##_V(P, 2, AddUnitEffectivity, 0, "AddUnitEffectivity",                                                        \
        Method("AddUnitEffectivity", {InInt("fromunit"), InInt("tounit")}))                                       \
  X##_V(P, 5, RemoveUnitEffectivity, 0, "RemoveUnitEffectivity",                                                  \
        Method("RemoveUnitEffectivity", {InInt("fromunit"), InEnum("tounittype", &g_to_units)},                   \
               "RemoveUnitEffectivity1"))                                                                         \
  X##_V(P, 4, RemoveUnitEffectivity, 0, "RemoveUnitEffectivity",                                                  \
        Method("RemoveUnitEffectivity", {InInt("fromunit"), InInt("tounit")}))                                    \
  X(P, RegisterBasicEffectivityBuilder, 0, "RegisterBasicEffectivityBuilder",                                     \
    Method("RegisterBasicEffectivityBuilder", {InPtr("bebuilder", &g_basic_type)}))                               \
  X(P, get_EffectivityFormula, 1, "EffectivityFormula",                                                           \
    Getter("EffectivityFormula", ResultUtf8String("effectivityformula")))

JA_EFFECTIVITY_CONDITION_BUILDER_MEMBERS(JA_MEMBER_DEFINITION, EFFECTIVITY_CONDITION_BUILDER)

void ja_effectivity_condition_builder_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JA_BIND_PRINT_ENUM(EFFECTIVITY_CONDITION_BUILDER, EffectivityType, "selectTypeEffectivity", g_types,
                       "EffectivityConditionType")
    JA_BIND_PRINT(EFFECTIVITY_CONDITION_BUILDER, string, EffectivityFormula, "effectivityFormula")
  });
}

// A new condition is of the type Unit, set with journalling paused so that no journal holds it.
void ja_effectivity_condition_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__,
                    [](tag_t made) { JAM_set_named_attribute_value(made, "EffectivityType", "Unit"); });
}

void ja_effectivity_condition_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  g_basic_type = JAM_lookup_or_create_class(Kora::JAM::kBasicEffectivityBuilderClass);
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_types = JAM_lookup_or_create_enum("QVOpen.EffectivityConditionBuilder.EffectivityConditionType", 4);
  g_to_units = JAM_lookup_or_create_enum("QVOpen.EffectivityConditionBuilder.ToUnitType", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Builder");
  AddEnumMembers(g_types, {"Unit", "UnitRange"});
  AddEnumMembers(g_to_units, {"StockOut", "OpenEnd"});
  JAM_test_register_print_fn(kClass, ja_effectivity_condition_builder_print);
  JAM_register_initialisation_function(kClass, ja_effectivity_condition_builder_initialise_builder);
}

using Kora::JAM::EffectivityConditionBuilder_Interface;
JA_INTERFACE_IMPLEMENTATIONS(EffectivityConditionBuilder,
                             Kora::JAM::kEffectivityConditionBuilderInterfaceCode,
                             JA_EFFECTIVITY_CONDITION_BUILDER_OPERATIONS, EFFECTIVITY_CONDITION_BUILDER)

BindingRegistration g_registration(
    kClass, &g_journalled, &g_unjournalled,
    {JA_EFFECTIVITY_CONDITION_BUILDER_MEMBERS(JA_MEMBER_REPLAY, EFFECTIVITY_CONDITION_BUILDER)},
    ja_effectivity_condition_builder_initialise_class, ja_effectivity_condition_builder_destroy_class,
    "QVOpen.BasePart", "CreateEffectivityConditionBuilder");

}  // namespace

JA_EFFECTIVITY_CONDITION_BUILDER_OPERATIONS(JA_OP_ENTRY, EFFECTIVITY_CONDITION_BUILDER)
