// The binding unit of "QVOpen.BasicEffectivityBuilder": the unit effectivity value, the formula
// and the formula it is validated against, and the two forms of UpdateBuilderDetails that give the
// builder a collaborative design and its formulas. Every member records method attribute 1.
#include <ja_binding.h>
#include <ja_effectivity_builders.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kBasicEffectivityBuilderClass;
constexpr const char* kComponentBuilder = "QVOpen.GeometricUtilities.IComponentBuilder";

JAM_type_class_s* g_design_type = nullptr;

void ja_basic_effectivity_builder_initialise_class();
void ja_basic_effectivity_builder_destroy_class() { JAM_destroy_class(kClass, "QVOpen.TaggedObject"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.TaggedObject",
                  .unit = "ja_basic_effectivity_builder_jam",
                  .initialise = ja_basic_effectivity_builder_initialise_class,
                  .added_interface = kComponentBuilder};

#define JA_BASIC(description) WithMethodAttributes(description, 1)

// (P, operation, method type, journal name, description) in interface order.
#define JA_BASIC_EFFECTIVITY_BUILDER_MEMBERS(X, P)                                                                 \
  X(P, get_UnitEffectivityValue, 1, "UnitEffectivityValue",                                                       \
    JA_BASIC(Getter("UnitEffectivityValue", ResultInt("uniteffectivity"))))                                       \
  X(P, set_UnitEffectivityValue, 2, "UnitEffectivityValue",                                                       \
    JA_BASIC(Setter("UnitEffectivityValue", InInt("uniteffectivity"))))                                          \
  X(P, get_EffectivityFormula, 1, "EffectivityFormula",                                                           \
    JA_BASIC(Getter("EffectivityFormula", ResultUtf8String("effectivityformula"))))                                   \
  X(P, get_ValidationBasisEffectivityFormula, 1, "ValidationBasisEffectivityFormula",                             \
    JA_BASIC(Getter("ValidationBasisEffectivityFormula", ResultUtf8String("effectivityformula"))))                    \
  X##_V(P, 5, UpdateBuilderDetails, 0, "UpdateBuilderDetails",                                                    \
        JA_BASIC(Method("UpdateBuilderDetails",                                                                   \
                        {InTag("cd", &g_design_type), InUtf8String("validationbasisformula"),                     \
                         InUtf8StringArray("effectivityformulae")},                                               \
                        "UpdateBuilderDetails1")))                                                                \
  X##_V(P, 4, UpdateBuilderDetails, 0, "UpdateBuilderDetails",                                                    \
        JA_BASIC(Method("UpdateBuilderDetails",                                                                   \
                        {InTag("cd", &g_design_type), InUtf8StringArray("effectivityformulae")})))

JA_BASIC_EFFECTIVITY_BUILDER_MEMBERS(JA_MEMBER_DEFINITION, BASIC_EFFECTIVITY_BUILDER)

// Both formulas print under the one label the class gives them.
void ja_basic_effectivity_builder_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JA_BIND_PRINT(BASIC_EFFECTIVITY_BUILDER, int, UnitEffectivityValue, "unitEffectivity")
    JA_BIND_PRINT(BASIC_EFFECTIVITY_BUILDER, string, EffectivityFormula, "effectivityFormula")
    JA_BIND_PRINT(BASIC_EFFECTIVITY_BUILDER, string, ValidationBasisEffectivityFormula, "effectivityFormula")
  });
}

void ja_basic_effectivity_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  g_design_type = JAM_lookup_or_create_class("QVOpen.CollaborativeDesign");
  JAM_lookup_or_create_class(kComponentBuilder);
  g_binding.type = JAM_create_class(kClass, "QVOpen.TaggedObject");
  JAM_set_class_attribute(g_binding.type, 2);
  JAM_test_register_print_fn(kClass, ja_basic_effectivity_builder_print);
  JAM_add_interface(g_binding.type, kComponentBuilder);
}

using Kora::JAM::BasicEffectivityBuilder_Interface;
JA_INTERFACE_IMPLEMENTATIONS(BasicEffectivityBuilder, Kora::JAM::kBasicEffectivityBuilderInterfaceCode,
                             JA_BASIC_EFFECTIVITY_BUILDER_OPERATIONS, BASIC_EFFECTIVITY_BUILDER)

// No creator method: a basic effectivity builder is made by the host code that edits the design.
BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_BASIC_EFFECTIVITY_BUILDER_MEMBERS(JA_MEMBER_REPLAY, BASIC_EFFECTIVITY_BUILDER)},
                                   ja_basic_effectivity_builder_initialise_class,
                                   ja_basic_effectivity_builder_destroy_class);

}  // namespace

JA_BASIC_EFFECTIVITY_BUILDER_OPERATIONS(JA_OP_ENTRY, BASIC_EFFECTIVITY_BUILDER)
