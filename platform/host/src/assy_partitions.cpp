// Partitions of the assembly library and the membership of model elements in them.
#include <kora/assy_partitions.h>
#include <kora/error.h>
#include <kora/part.h>

#include <algorithm>

namespace Kora::Assemblies {

OM::ClassIdentifier PartitionClassId = 0;
OM::AttributeId Partition::m_nameAttId, Partition::m_membersAttId;

namespace {

const OM::AttributeDescriptor kPartitionAttributes[] = {
    {&PartitionClassId, &Partition::m_nameAttId, "m_name", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&Partition::m_name>},
    {&PartitionClassId, &Partition::m_membersAttId, "m_members", nullptr, nullptr, 2, OM_ATT_TAG, OM_ELEMENTS_VARIABLE,
     0, 0, OM::AccessMember<&Partition::m_members>},
};
OM::ClassRegistrant g_partition(OM::SchemaClassRegistration("Kora::Assemblies", "Kora::Assemblies::Partition",
                                                            &PartitionClassId, "Kora::OM::TaggedObject", 0, 2,
                                                            kPartitionAttributes,
                                                            OM::Object::CustomConstructObjectFunction<Partition>,
                                                            OM::Object::SizeOfObjectFunction<Partition>));

}  // namespace

bool PartitionTagOrder::operator()(const Partition* a, const Partition* b) const { return a->askTag() < b->askTag(); }

void Partition::AddMember(OM::Object* member) {
  const tag_t tag = OM_ask_object_tag(member);
  if (HasMember(member)) return;
  OM_set_tags(this, m_membersAttId, OM_ask_array_length(this, m_membersAttId), 1, &tag);
}

void Partition::RemoveMember(const OM::Object* member) {
  const std::vector<tag_t> members = OM_ask_tags(this, m_membersAttId);
  const auto at = std::find(members.begin(), members.end(), member != nullptr ? member->askTag() : NULL_TAG);
  if (at != members.end()) OM_vremove_elems(this, m_membersAttId, static_cast<int>(at - members.begin()), 1);
}

bool Partition::HasMember(const OM::Object* member) const {
  if (member == nullptr) return false;
  const std::vector<tag_t> members = OM_ask_tags(this, m_membersAttId);
  return std::find(members.begin(), members.end(), member->askTag()) != members.end();
}

Partition* CreatePartition(tag_t part, const UString& name) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is no part", part);
  auto* partition = static_cast<Partition*>(OM_create_object(PartitionClassId));
  OM_set_owning_part(partition, part);
  OM_set_text(partition, Partition::m_nameAttId, name.utf8_str());
  return partition;
}

PartitionSet AskPartitionsOfMember(const OM::Object* member) {
  PartitionSet found;
  if (member == nullptr || !OM_is_valid_pointer(member)) return found;
  for (OM::Object* referencing : OM_ask_referencing_objects(member)) {
    if (!referencing->IsOfClass(PartitionClassId)) continue;
    auto* partition = static_cast<Partition*>(referencing);
    if (partition->HasMember(member)) found.insert(partition);
  }
  return found;
}

}  // namespace Kora::Assemblies
