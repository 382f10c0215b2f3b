// The binding unit of "QVOpen.PDM.DesignSubordinateRevision": a subordinate revision's design
// part, the design element revision it belongs to, and its modified state.
#include <ja_binding.h>
#include <ja_pdm_model_elements.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kPdmDesignSubordinateRevisionClass;
constexpr const char* kSuperclass = "QVOpen.PDM.ModelElementRevision";

JAM_type_class_s* g_part_type = nullptr;
JAM_type_class_s* g_element_type = nullptr;

void ja_pdm_design_subordinate_revision_initialise_class();
void ja_pdm_design_subordinate_revision_destroy_class() { JAM_destroy_class(kClass, kSuperclass); }

Binding g_binding{.class_name = kClass,
                  .superclass = kSuperclass,
                  .unit = "ja_pdm_design_subordinate_revision_jam",
                  .initialise = ja_pdm_design_subordinate_revision_initialise_class};

#define JA_DESIGN_SUBORDINATE_REVISION_MEMBERS(X, P)                                                  \
  X(P, get_DesignPart, 1, "DesignPart", Getter("DesignPart", ResultTag("part", &g_part_type)))        \
  X(P, get_RootDesignElementRevision, 1, "RootDesignElementRevision",                                 \
    Getter("RootDesignElementRevision", ResultTag("designelementrevisions", &g_element_type)))        \
  X(P, get_Modified, 1, "Modified", Getter("Modified", ResultLogical("ismodified")))

JA_DESIGN_SUBORDINATE_REVISION_MEMBERS(JA_MEMBER_DEFINITION, DESIGN_SUBORDINATE_REVISION)

void ja_pdm_design_subordinate_revision_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JAM_test_print_object_prop("GetDesignPart", tag, JAX_DESIGN_SUBORDINATE_REVISION_get_DesignPart, "part",
                               "QVOpen.Part");
    JAM_test_print_object_prop("GetRootDesignElementRevision", tag,
                               JAX_DESIGN_SUBORDINATE_REVISION_get_RootDesignElementRevision, "designElementRevisions",
                               Kora::JAM::kPdmDesignElementRevisionClass);
    JA_BIND_PRINT(DESIGN_SUBORDINATE_REVISION, logical, Modified, "isModified")
  });
}

void ja_pdm_design_subordinate_revision_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  g_element_type = JAM_lookup_or_create_class(Kora::JAM::kPdmDesignElementRevisionClass);
  JAM_lookup_or_create_class(kSuperclass);
  g_part_type = JAM_lookup_or_create_class("QVOpen.Part");
  g_binding.type = JAM_create_class(kClass, kSuperclass);
  JAM_test_register_print_fn(kClass, ja_pdm_design_subordinate_revision_print);
  JAM_declare_tag_property_accessor(g_binding.type, "DesignPart", member_get_DesignPart::Replay, 0, false);
  JAM_declare_tag_property_accessor(g_binding.type, "RootDesignElementRevision",
                                    member_get_RootDesignElementRevision::Replay, 0, false);
}

using Kora::JAM::PDM_DesignSubordinateRevision_Interface;
JA_INTERFACE_IMPLEMENTATIONS(PDM_DesignSubordinateRevision, Kora::JAM::kPdmDesignSubordinateRevisionInterfaceCode,
                             JA_DESIGN_SUBORDINATE_REVISION_OPERATIONS, DESIGN_SUBORDINATE_REVISION)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_DESIGN_SUBORDINATE_REVISION_MEMBERS(JA_MEMBER_REPLAY, DESIGN_SUBORDINATE_REVISION)},
                                   ja_pdm_design_subordinate_revision_initialise_class,
                                   ja_pdm_design_subordinate_revision_destroy_class);

}  // namespace

JA_DESIGN_SUBORDINATE_REVISION_OPERATIONS(JA_OP_ENTRY, DESIGN_SUBORDINATE_REVISION)
