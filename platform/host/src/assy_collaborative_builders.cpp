// The assembly library's builders of collaborative design content, positioning groups, and the
// host class "QVOpen.Assemblies.DesignElementBuilder" with its operation enumeration.
#include <kora/assy.h>
#include <kora/assy_collaborative_builders.h>
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/occ.h>
#include <kora/part.h>

#include <algorithm>
#include <vector>

#include "jam_host_binding.h"

namespace Kora::Assemblies {
OM::ClassIdentifier PositioningGroupClassId = 0;
OM::AttributeId PositioningGroup::m_partAttId, PositioningGroup::m_userDefinedAttId, PositioningGroup::m_membersAttId;
namespace {
const OM::AttributeDescriptor kGroupAttributes[] = {
    {&PositioningGroupClassId, &PositioningGroup::m_partAttId, "m_part", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&PositioningGroup::m_part>},
    {&PositioningGroupClassId, &PositioningGroup::m_userDefinedAttId, "m_userDefined", nullptr, nullptr, 2,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&PositioningGroup::m_userDefined>},
    {&PositioningGroupClassId, &PositioningGroup::m_membersAttId, "m_members", nullptr, nullptr, 3, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&PositioningGroup::m_members>},
};
OM::ClassRegistrant g_group_registrant(OM::SchemaClassRegistration(
    "Kora::Assemblies", "Kora::Assemblies::PositioningGroup", &PositioningGroupClassId, "Kora::OM::TaggedObject",
    OM_CLASS_FLAG_TRANSIENT, 3, kGroupAttributes, OM::Object::CustomConstructObjectFunction<PositioningGroup>,
    OM::Object::SizeOfObjectFunction<PositioningGroup>));
}  // namespace

PositioningGroup* CreatePositioningGroup(tag_t part, bool user_defined) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is no part", part);
  auto* group = static_cast<PositioningGroup*>(OM_create_object(PositioningGroupClassId));
  OM_set_owning_part(group, part);
  OM_set_tag(group, PositioningGroup::m_partAttId, part);
  OM_set_logical(group, PositioningGroup::m_userDefinedAttId, user_defined);
  return group;
}

void PositioningGroup::AddMember(tag_t part_occ) {
  if (!OCC_is_part_occurrence(part_occ)) {
    ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_OCCURRENCE, "Tag %u is not a part occurrence", part_occ);
  }
  if (HasMember(part_occ)) return;
  OM_set_tags(this, m_membersAttId, OM_ask_array_length(this, m_membersAttId), 1, &part_occ);
}

void PositioningGroup::RemoveMember(tag_t part_occ) {
  const std::vector<tag_t> members = OM_ask_tags(this, m_membersAttId);
  const auto at = std::find(members.begin(), members.end(), part_occ);
  if (at != members.end()) OM_vremove_elems(this, m_membersAttId, static_cast<int>(at - members.begin()), 1);
}

bool PositioningGroup::HasMember(tag_t part_occ) const {
  const std::vector<tag_t> members = OM_ask_tags(this, m_membersAttId);
  return part_occ != NULL_TAG && std::find(members.begin(), members.end(), part_occ) != members.end();
}
}  // namespace Kora::Assemblies

namespace Kora::Assy::Compos {
ResolvedPositioningGroupVersionInstance* PositioningGroupUtils::GetUserDefinedPositioningGroupOfPartOcc(
    tag_t part_occ) {
  if (part_occ == NULL_TAG) return nullptr;
  for (OM::Object* object : OM_ask_objects_of_class(Assemblies::PositioningGroupClassId, true)) {
    auto* group = static_cast<Assemblies::PositioningGroup*>(object);
    if (group->IsUserDefined() && group->HasMember(part_occ)) return group;
  }
  return nullptr;
}

bool PositioningGroupUtils::IsPartOccMemberOfAnyUserDefinedPG(tag_t part_occ) {
  return GetUserDefinedPositioningGroupOfPartOcc(part_occ) != nullptr;
}
}  // namespace Kora::Assy::Compos

namespace Kora::Assy {
OM::ClassIdentifier WorksetBuilderClassId = 0;
OM::AttributeId WorksetBuilder::m_partAttId, WorksetBuilder::m_operationAttId, WorksetBuilder::m_positioningGroupAttId;
namespace {
const OM::AttributeDescriptor kBuilderAttributes[] = {
    {&WorksetBuilderClassId, &WorksetBuilder::m_partAttId, "m_part", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&WorksetBuilder::m_part>},
    {&WorksetBuilderClassId, &WorksetBuilder::m_operationAttId, "m_operation", nullptr, nullptr, 2, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&WorksetBuilder::m_operation>},
    {&WorksetBuilderClassId, &WorksetBuilder::m_positioningGroupAttId, "m_positioningGroup", nullptr, nullptr, 3,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&WorksetBuilder::m_positioningGroup>},
};
OM::ClassRegistrant g_builder_registrant(OM::SchemaClassRegistration(
    "Kora::Assy", "Kora::Assy::WorksetBuilder", &WorksetBuilderClassId, "Kora::OM::TaggedObject",
    OM_CLASS_FLAG_TRANSIENT, 3, kBuilderAttributes, OM::Object::CustomConstructObjectFunction<WorksetBuilder>,
    OM::Object::SizeOfObjectFunction<WorksetBuilder>));
}  // namespace
}  // namespace Kora::Assy

#define KORA_WORKSET_BUILDER_DEFINITION(space, name)                                                           \
  namespace Kora::space {                                                                                      \
  OM::ClassIdentifier name##ClassId = 0;                                                                       \
  namespace {                                                                                                  \
  OM::ClassRegistrant g_##name##_registrant(OM::SchemaClassRegistration(                                       \
      "Kora::" #space, "Kora::" #space "::" #name, &name##ClassId, "Kora::Assy::WorksetBuilder",               \
      OM_CLASS_FLAG_TRANSIENT, 0, nullptr, OM::Object::CustomConstructObjectFunction<name>,                    \
      OM::Object::SizeOfObjectFunction<name>));                                                                \
  }                                                                                                            \
  }
KORA_WORKSET_BUILDER_CLASSES(KORA_WORKSET_BUILDER_DEFINITION)
#undef KORA_WORKSET_BUILDER_DEFINITION

namespace {

template <class B>
B* Make(Kora::OM::ClassIdentifier class_id, Kora::PART_part* part) {
  auto* builder = static_cast<B*>(OM_create_object(class_id));
  if (part != nullptr) {
    const tag_t part_tag = TAG_ask_tag_of_pointer(part);
    OM_set_owning_part(builder, part_tag);
    OM_set_tag(builder, Kora::Assy::WorksetBuilder::m_partAttId, part_tag);
  }
  return builder;
}

// "QVOpen.Assemblies.DesignElementBuilder": the host class whose operation enumeration the
// collaborative content manager's creator takes.
void Describe(Kora::JAM::host::HostClass&) {
  JAM_type_enum_s* operation = JAM_lookup_or_create_enum("QVOpen.Assemblies.DesignElementBuilder.OperationType", 4);
  JAM_add_enum_member(operation, "Create", 0);
  JAM_add_enum_member(operation, "Edit", 1);
}
Kora::JAM::host::HostClass g_class{"QVOpen.Assemblies.DesignElementBuilder", "QVOpen.Builder", Describe};
Kora::JAM::FileInitializer g_file_initializer(
    "QVOpen.Assemblies.DesignElementBuilder", [] { Kora::JAM::host::EnsureDescribed(g_class); },
    [] { JAM_destroy_class("QVOpen.Assemblies.DesignElementBuilder", "QVOpen.Builder"); });

}  // namespace

namespace Kora::Assy {
DesignElementBuilder* DesignElementBuilderFactory::Create(PART_part* part, int operation) {
  auto* builder = Make<DesignElementBuilder>(DesignElementBuilderClassId, part);
  OM_set_int(builder, WorksetBuilder::m_operationAttId, operation);
  return builder;
}
CreateOverridePartBuilder* CreateOverridePartBuilderFactory::Create(PART_part* part) {
  return Make<CreateOverridePartBuilder>(CreateOverridePartBuilderClassId, part);
}
DeleteAugmentedPartBuilder* DeleteAugmentedPartBuilderFactory::Create(PART_part* part) {
  return Make<DeleteAugmentedPartBuilder>(DeleteAugmentedPartBuilderClassId, part);
}
CopyDesignElementBuilder* CopyDesignElementBuilderFactory::Create(PART_part* part) {
  return Make<CopyDesignElementBuilder>(CopyDesignElementBuilderClassId, part);
}
}  // namespace Kora::Assy

namespace Kora::AssyJA {
PositioningGroupBuilder* PositioningGroupBuilderFactory::Create(PART_part* part, Assemblies::PositioningGroup* group) {
  auto* builder = Make<PositioningGroupBuilder>(PositioningGroupBuilderClassId, part);
  if (group != nullptr) OM_set_tag(builder, Assy::WorksetBuilder::m_positioningGroupAttId, group->askTag());
  return builder;
}
AbsolutePositionBuilder* AbsolutePositionBuilderFactory::Create(PART_part* part) {
  return Make<AbsolutePositionBuilder>(AbsolutePositionBuilderClassId, part);
}
UpdateDesignElementPositionBuilder* UpdateDesignElementPositionBuilderFactory::Create(PART_part* part) {
  return Make<UpdateDesignElementPositionBuilder>(UpdateDesignElementPositionBuilderClassId, part);
}
}  // namespace Kora::AssyJA
