// The binding unit of "QVOpen.PDM.ConditionalElementRevision": the effectivity formula under which
// the revision is present.
#include <ja_binding.h>
#include <ja_pdm_model_elements.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kPdmConditionalElementRevisionClass;
constexpr const char* kSuperclass = "QVOpen.PDM.ModelElement";

void ja_pdm_conditional_element_revision_initialise_class();
void ja_pdm_conditional_element_revision_destroy_class() { JAM_destroy_class(kClass, kSuperclass); }

Binding g_binding{.class_name = kClass,
                  .superclass = kSuperclass,
                  .unit = "ja_pdm_conditional_element_revision_jam",
                  .initialise = ja_pdm_conditional_element_revision_initialise_class};

#define JA_CONDITIONAL_ELEMENT_REVISION_MEMBERS(X, P)       \
  X(P, get_EffectivityFormula, 1, "EffectivityFormula",     \
    Getter("EffectivityFormula", ResultUtf8String("effectivityformula")))

JA_CONDITIONAL_ELEMENT_REVISION_MEMBERS(JA_MEMBER_DEFINITION, CONDITIONAL_ELEMENT_REVISION)

void ja_pdm_conditional_element_revision_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JA_BIND_PRINT(CONDITIONAL_ELEMENT_REVISION, string, EffectivityFormula, "effectivityFormula")
  });
}

void ja_pdm_conditional_element_revision_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class(kSuperclass);
  g_binding.type = JAM_create_class(kClass, kSuperclass);
  JAM_test_register_print_fn(kClass, ja_pdm_conditional_element_revision_print);
}

using Kora::JAM::PDM_ConditionalElementRevision_Interface;
JA_INTERFACE_IMPLEMENTATIONS(PDM_ConditionalElementRevision, Kora::JAM::kPdmConditionalElementRevisionInterfaceCode,
                             JA_CONDITIONAL_ELEMENT_REVISION_OPERATIONS, CONDITIONAL_ELEMENT_REVISION)

BindingRegistration g_registration(
    kClass, &g_journalled, &g_unjournalled,
    {JA_CONDITIONAL_ELEMENT_REVISION_MEMBERS(JA_MEMBER_REPLAY, CONDITIONAL_ELEMENT_REVISION)},
    ja_pdm_conditional_element_revision_initialise_class, ja_pdm_conditional_element_revision_destroy_class);

}  // namespace

JA_CONDITIONAL_ELEMENT_REVISION_OPERATIONS(JA_OP_ENTRY, CONDITIONAL_ELEMENT_REVISION)
