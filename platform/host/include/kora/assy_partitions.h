// Partitions of the assembly library: named groupings of the model elements of a part's
// collaborative design (an element may be in several), and the membership interface that every
// model element offers. A partition's member list is the one store of membership.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <set>

namespace Kora::Assemblies {

class Partition;
// Partitions by tag, so that a membership set reads in the same order every time.
struct PartitionTagOrder {
  bool operator()(const Partition* a, const Partition* b) const;
};
using PartitionSet = std::set<Partition*, PartitionTagOrder>;

// What an object that partitions may hold answers about its membership.
class IPartitionMember {
 public:
  virtual ~IPartitionMember() = default;
  // The live partitions that hold the object, each once.
  virtual PartitionSet GetMemberPartitions() const = 0;
};

// "Kora::Assemblies::Partition": filed with its part; a member that is deleted leaves it.
class Partition : public OM::TaggedObject {
 public:
  Partition(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  UString GetName() const { return UString(m_name); }
  // Adds the member once (a null or dead object raises OM_ERR_BAD_POINTER); undoable.
  void AddMember(OM::Object* member);
  void RemoveMember(const OM::Object* member);
  bool HasMember(const OM::Object* member) const;
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }

  char* m_name = nullptr;
  OM::TagVla m_members;
  static OM::AttributeId m_nameAttId, m_membersAttId;
};
extern OM::ClassIdentifier PartitionClassId;

// A new partition of the part (PART_ERR_NOT_A_PART for a tag that is no part).
Partition* CreatePartition(tag_t part, const UString& name);
// The live partitions whose member lists hold the object.
PartitionSet AskPartitionsOfMember(const OM::Object* member);

}  // namespace Kora::Assemblies
