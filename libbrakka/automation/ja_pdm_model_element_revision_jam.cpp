// The binding unit of "QVOpen.PDM.ModelElementRevision": a revision's owning design, effectivity,
// partitions, override part, exclusion from spatial search, positioning status and positioning
// groups; a revision owns attribute groups.
#include <ja_binding.h>
#include <ja_pdm_attribute_groups.h>
#include <ja_pdm_model_elements.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

// Binds one class to the automation runtime from a single table of members. The table is expanded
// once to define the members and again to list their replay functions for g_registration, which
// also holds the functions that initialise and destroy the class. Initialisation fills the file's
// type pointers, creates the class and attaches its print function, its property accessor and the
// attribute group owner interface. The table reaches those pointers by address, so it can be laid
// out before any of them is set.
constexpr const char* kClass = Kora::JAM::kPdmModelElementRevisionClass;
constexpr const char* kSuperclass = "QVOpen.QVObject";
constexpr const char* kOwnerInterface = Kora::JAM::kPdmIAttributeGroupOwnerClass;

// These stay null until the initialise function runs. The member rows store the address of each
// pointer, not its value, so a member must not be used before the class is initialised.
JAM_type_class_s* g_partition_type = nullptr;
JAM_type_class_s* g_design_type = nullptr;
JAM_type_class_s* g_group_type = nullptr;
JAM_type_class_s* g_part_type = nullptr;
JAM_type_enum_s* g_status = nullptr;

void ja_pdm_model_element_revision_initialise_class();
void ja_pdm_model_element_revision_destroy_class() { JAM_destroy_class(kClass, kSuperclass); }

// The initialise function is declared ahead because this object stores its address, while its body
// in turn writes g_binding.type.
Binding g_binding{.class_name = kClass,
                  .superclass = kSuperclass,
                  .unit = "ja_pdm_model_element_revision_jam",
                  .initialise = ja_pdm_model_element_revision_initialise_class,
                  .added_interface = kOwnerInterface};

// One row per member: prefix, entry suffix, kind, journal name and call description. In these rows
// the kind is 1 for a Getter and 0 for a Method. A property's journal name has no "Get", so
// get_EffectivityFormula is journalled as "EffectivityFormula", while a method keeps its full
// name, as in "GetOverridePart". The operations come from a separate list,
// JA_MODEL_ELEMENT_REVISION_OPERATIONS, so a row added here is not thereby added there.
#define JA_MODEL_ELEMENT_REVISION_MEMBERS(X, P)                                                                 \
  X(P, get_OwningCollaborativeDesign, 1, "OwningCollaborativeDesign",                                           \
    Getter("OwningCollaborativeDesign", ResultPtr("collabdesign", &g_design_type)))                             \
  X(P, get_EffectivityFormula, 1, "EffectivityFormula",                                                         \
    Getter("EffectivityFormula", ResultUtf8String("effectivityformula")))                                       \
  X(P, GetMemberPartitions, 0, "GetMemberPartitions",                                                           \
    Method("GetMemberPartitions", {ResultPtrArray("partitions", &g_partition_type)}))                           \
  X(P, GetOverridePart, 0, "GetOverridePart", Method("GetOverridePart", {ResultPtr("overridepart", &g_part_type)})) \
  X(P, IsExcludedFromSpatialSearch, 0, "IsExcludedFromSpatialSearch",                                           \
    Method("IsExcludedFromSpatialSearch", {ResultLogical("isexcludedfromspatialsearch")}))                      \
  X(P, SetExcludeFromSpatialSearch, 0, "SetExcludeFromSpatialSearch",                                           \
    Method("SetExcludeFromSpatialSearch", {InLogical("excludefromspatialsearch")}))                             \
  X(P, GetPositionStatus, 0, "GetPositionStatus",                                                               \
    Method("GetPositionStatus", {ResultEnum("positioningstatus", &g_status)}))                                  \
  X(P, IsAbsolutelyPositioned, 0, "IsAbsolutelyPositioned",                                                     \
    Method("IsAbsolutelyPositioned", {ResultLogical("absolutelypositioned")}))                                  \
  X(P, GetPositioningGroups, 0, "GetPositioningGroups",                                                         \
    Method("GetPositioningGroups", {ResultPtrArray("positioninggroups", &g_group_type)}))                       \
  X(P, IsMemberOfPositioningGroup, 0, "IsMemberOfPositioningGroup",                                             \
    Method("IsMemberOfPositioningGroup", {ResultLogical("ismemberofpositioninggroup")}))

// Must come before the initialise function and the registration, which both refer to what the rows
// define, such as member_get_OwningCollaborativeDesign.
JA_MODEL_ELEMENT_REVISION_MEMBERS(JA_MEMBER_DEFINITION, MODEL_ELEMENT_REVISION)

void ja_pdm_model_element_revision_print(const void* tag_address, const char* label, int flag) {
  // Prints three of the ten members: both properties and the spatial search flag. Partitions,
  // groups, the override part and the positioning results are left out of the test output.
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    PrintObjectMethod(g_binding, "GetOwningCollaborativeDesign", tag,
                      &JAX_MODEL_ELEMENT_REVISION_get_OwningCollaborativeDesign, "collabDesign",
                      "QVOpen.CollaborativeDesign", __LINE__);
    JA_BIND_PRINT(MODEL_ELEMENT_REVISION, string, EffectivityFormula, "effectivityFormula")
    JAM_test_print_logical_prop("IsExcludedFromSpatialSearch", tag,
                                JAX_MODEL_ELEMENT_REVISION_IsExcludedFromSpatialSearch, "isExcludedFromSpatialSearch");
  });
}

// Referenced types are looked up first, then the class is created, and last come the calls that
// need g_binding.type. Moving an accessor or interface call above JAM_create_class would hand it a
// type that is not yet set.
void ja_pdm_model_element_revision_initialise_class() {
  // A false return leaves every pointer as it was and registers nothing.
  if (!BeginClassInitialisation(g_binding)) return;
  g_partition_type = JAM_lookup_or_create_class("QVOpen.Assemblies.Partition");
  g_group_type = JAM_lookup_or_create_class("QVOpen.Assemblies.PositioningGroup");
  g_design_type = JAM_lookup_or_create_class("QVOpen.CollaborativeDesign");
  g_part_type = JAM_lookup_or_create_class("QVOpen.Part");
  Kora::JAM::LookUpAttributeGroupOwnerClasses();
  // The enum is obtained here but gets its member names only after the class has been created.
  // AddEnumMembers needs the pointer, so this line has to stay ahead of it.
  g_status = JAM_lookup_or_create_enum("QVOpen.PDM.ModelElementRevision.PositioningStatus", 4);
  Kora::JAM::InitialiseAttributeGroupReviseBuilderFile();
  g_binding.type = JAM_create_class(kClass, kSuperclass);
  AddEnumMembers(g_status, {"AbsolutelyPositioned", "OutOfDate", "UpToDate", "Unknown"});
  JAM_test_register_print_fn(kClass, ja_pdm_model_element_revision_print);
  // Only the object-valued property is declared this way. The pointer form of the call matches the
  // ResultPtr in its row, and the accessor is the same Replay function that the registration
  // lists.
  JAM_declare_ptr_property_accessor(g_binding.type, "OwningCollaborativeDesign",
                                    member_get_OwningCollaborativeDesign::Replay, 0, false);
  // The same interface name is given to g_binding as added_interface, so the two have to change
  // together.
  JAM_add_interface(g_binding.type, kOwnerInterface);
}

using Kora::JAM::PDM_ModelElementRevision_Interface;
// Supplies g_journalled and g_unjournalled, whose addresses the registration below takes, so it
// must precede g_registration.
JA_INTERFACE_IMPLEMENTATIONS(PDM_ModelElementRevision, Kora::JAM::kPdmModelElementRevisionInterfaceCode,
                             JA_MODEL_ELEMENT_REVISION_OPERATIONS, MODEL_ELEMENT_REVISION)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_MODEL_ELEMENT_REVISION_MEMBERS(JA_MEMBER_REPLAY, MODEL_ELEMENT_REVISION)},
                                   ja_pdm_model_element_revision_initialise_class,
                                   ja_pdm_model_element_revision_destroy_class);

}  // namespace

// Expanded after the unnamed namespace closes, because names defined inside it would be local to
// this unit.
JA_MODEL_ELEMENT_REVISION_OPERATIONS(JA_OP_ENTRY, MODEL_ELEMENT_REVISION)
