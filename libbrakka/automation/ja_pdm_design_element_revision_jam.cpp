// The binding unit of "QVOpen.PDM.DesignElementRevision": a design occurrence revision's
// placement, design part, category, subordinate revisions and modified state.
#include <ja_binding.h>
#include <ja_pdm_model_elements.h>
#include <kora/jam.h>

#include <initializer_list>
#include <utility>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kPdmDesignElementRevisionClass;
constexpr const char* kSuperclass = "QVOpen.PDM.ModelElementRevision";

JAM_type_class_s* g_part_type = nullptr;
JAM_type_class_s* g_subordinate_type = nullptr;
JAM_type_enum_s* g_category = nullptr;
JAM_type_struct_s* g_point_type = nullptr;
JAM_type_struct_s* g_matrix_type = nullptr;

void ja_pdm_design_element_revision_initialise_class();
void ja_pdm_design_element_revision_destroy_class() { JAM_destroy_class(kClass, kSuperclass); }

Binding g_binding{.class_name = kClass,
                  .superclass = kSuperclass,
                  .unit = "ja_pdm_design_element_revision_jam",
                  .initialise = ja_pdm_design_element_revision_initialise_class};

#define JA_DESIGN_ELEMENT_REVISION_MEMBERS(X, P)                                                                \
  X(P, GetTransform, 0, "GetTransform",                                                                         \
    Method("GetTransform", {OutStruct("positioninmeters", &g_point_type), ResultStruct("orientation", &g_matrix_type)})) \
  X(P, get_DesignPart, 1, "DesignPart", Getter("DesignPart", ResultTag("designelementpart", &g_part_type)))     \
  X(P, get_Category, 1, "Category", Getter("Category", ResultEnum("designelementcategory", &g_category)))        \
  X(P, GetDesignSubordinateRevisions, 0, "GetDesignSubordinateRevisions",                                       \
    Method("GetDesignSubordinateRevisions", {ResultTagArray("designsubordinaterevision", &g_subordinate_type)})) \
  X(P, get_Modified, 1, "Modified", Getter("Modified", ResultLogical("ismodified")))

JA_DESIGN_ELEMENT_REVISION_MEMBERS(JA_MEMBER_DEFINITION, DESIGN_ELEMENT_REVISION)

// The placement as the method's two structs: the position, then the orientation row by row.
int PrintTransform(tag_t tag) {
  auto* revision = dynamic_cast<JA_MER*>(Kora::JAM::detail::ObjectOfTag(tag));
  JA_Point3d position;
  JA_Matrix3x3 orientation;
  if (const int status = JAX_DESIGN_ELEMENT_REVISION_GetTransform(revision, &position, &orientation)) return status;
  const auto print_struct = [](const char* short_name, const char* name,
                               std::initializer_list<std::pair<double, const char*>> fields) {
    JAM_test_print_struct_start(short_name, name, 0);
    for (const auto& [value, field] : fields) JAM_test_print_param_double(value, field, 0);
    JAM_test_print_struct_end(short_name, 0);
  };
  print_struct("Point3d", "positioninmeters", {{position.X, "X"}, {position.Y, "Y"}, {position.Z, "Z"}});
  const JA_Matrix3x3& o = orientation;
  print_struct("Matrix3x3", "orientation",
               {{o.Xx, "Xx"},
                {o.Xy, "Xy"},
                {o.Xz, "Xz"},
                {o.Yx, "Yx"},
                {o.Yy, "Yy"},
                {o.Yz, "Yz"},
                {o.Zx, "Zx"},
                {o.Zy, "Zy"},
                {o.Zz, "Zz"}});
  return 0;
}

void ja_pdm_design_element_revision_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    PrintMethod(g_binding, "GetTransform", __LINE__, [tag] { return PrintTransform(tag); });
    JAM_test_print_object_prop("GetDesignPart", tag, JAX_DESIGN_ELEMENT_REVISION_get_DesignPart, "designElementPart",
                               "QVOpen.Part");
    JA_BIND_PRINT_ENUM(DESIGN_ELEMENT_REVISION, Category, "designElementCategory", g_category, "DesignElementCategory")
    JA_BIND_PRINT(DESIGN_ELEMENT_REVISION, logical, Modified, "isModified")
  });
}

void ja_pdm_design_element_revision_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  g_subordinate_type = JAM_lookup_or_create_class(Kora::JAM::kPdmDesignSubordinateRevisionClass);
  JAM_lookup_or_create_class(kSuperclass);
  g_part_type = JAM_lookup_or_create_class("QVOpen.Part");
  g_category = JAM_lookup_or_create_enum("QVOpen.PDM.DesignElementRevision.DesignElementCategory", 4);
  Kora::JAM::FileInitializer::Initialize("QVOpen.qkmath");
  g_matrix_type = JAM_lookup_struct("QVOpen.Matrix3x3");
  g_point_type = JAM_lookup_struct("QVOpen.Point3d");
  g_binding.type = JAM_create_class(kClass, kSuperclass);
  AddEnumMembers(g_category, {"Shape", "Reuse", "Promissory", "DesignControlElement"});
  JAM_test_register_print_fn(kClass, ja_pdm_design_element_revision_print);
  JAM_declare_tag_property_accessor(g_binding.type, "DesignPart", member_get_DesignPart::Replay, 0, false);
}

using Kora::JAM::PDM_DesignElementRevision_Interface;
JA_INTERFACE_IMPLEMENTATIONS(PDM_DesignElementRevision, Kora::JAM::kPdmDesignElementRevisionInterfaceCode,
                             JA_DESIGN_ELEMENT_REVISION_OPERATIONS, DESIGN_ELEMENT_REVISION)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_DESIGN_ELEMENT_REVISION_MEMBERS(JA_MEMBER_REPLAY, DESIGN_ELEMENT_REVISION)},
                                   ja_pdm_design_element_revision_initialise_class,
                                   ja_pdm_design_element_revision_destroy_class);

}  // namespace

JA_DESIGN_ELEMENT_REVISION_OPERATIONS(JA_OP_ENTRY, DESIGN_ELEMENT_REVISION)
