// The assembly library's builders of collaborative design content (design elements, their
// positions, positioning groups, copies and override parts), each a transient builder of the
// workset part it was made for, and the positioning groups of a workset. The builders' commits
// belong to the assembly library; what the factories record is what a builder is made with.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

namespace Kora {
class PART_part;
}

namespace Kora::Assemblies {
extern OM::ClassIdentifier PositioningGroupClassId;
// A group of components positioned together in a workset: its members are the part occurrences
// it positions. A user defines a group, or the assembly library makes one of its own (not user
// defined) for what it positions itself.
class PositioningGroup : public OM::TaggedObject {
 public:
  PositioningGroup(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  bool IsUserDefined() const { return m_userDefined; }
  // Adds a part occurrence once (ASSY_ERR_NOT_OCCURRENCE for another tag); a member that is
  // deleted leaves the group.
  void AddMember(tag_t part_occ);
  void RemoveMember(tag_t part_occ);
  bool HasMember(tag_t part_occ) const;
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }
  tag_t m_part = NULL_TAG;
  bool m_userDefined = true;
  OM::TagVla m_members;
  static OM::AttributeId m_partAttId, m_userDefinedAttId, m_membersAttId;
};
// A new positioning group of the part (raises PART_ERR_NOT_A_PART for a tag that is no part).
PositioningGroup* CreatePositioningGroup(tag_t part, bool user_defined = true);
}  // namespace Kora::Assemblies

namespace Kora::Assy::Compos {
// A positioning group as the assembly library resolves it for an occurrence.
using ResolvedPositioningGroupVersionInstance = Assemblies::PositioningGroup;
class PositioningGroupUtils {
 public:
  // The first live user-defined group (in tag order) that holds the part occurrence; null for none.
  static ResolvedPositioningGroupVersionInstance* GetUserDefinedPositioningGroupOfPartOcc(tag_t part_occ);
  static bool IsPartOccMemberOfAnyUserDefinedPG(tag_t part_occ);
};
}  // namespace Kora::Assy::Compos

namespace Kora::Assy {

// What every builder of this family holds: the part it was made for (NULL_TAG for none), the
// operation of a design element builder and the positioning group of a positioning group builder.
class WorksetBuilder : public OM::TaggedObject {
 public:
  WorksetBuilder(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  tag_t GetPart() const { return m_part; }
  tag_t m_part = NULL_TAG;
  int m_operation = 0;
  tag_t m_positioningGroup = NULL_TAG;
  static OM::AttributeId m_partAttId, m_operationAttId, m_positioningGroupAttId;
};

#define KORA_WORKSET_BUILDER_CLASSES(X)                                                   \
  X(Assy, DesignElementBuilder) X(Assy, CreateOverridePartBuilder)                        \
  X(Assy, DeleteAugmentedPartBuilder) X(Assy, CopyDesignElementBuilder)                   \
  X(AssyJA, PositioningGroupBuilder) X(AssyJA, AbsolutePositionBuilder)                    \
  X(AssyJA, UpdateDesignElementPositionBuilder)

}  // namespace Kora::Assy

#define KORA_WORKSET_BUILDER_DECLARATION(space, name)                                              \
  namespace Kora::space {                                                                          \
  extern OM::ClassIdentifier name##ClassId;                                                        \
  class name : public Assy::WorksetBuilder {                                                       \
   public:                                                                                         \
    name(OM::ClassIdentifier class_id, void* argument) : Assy::WorksetBuilder(class_id, argument) {} \
  };                                                                                               \
  }
KORA_WORKSET_BUILDER_CLASSES(KORA_WORKSET_BUILDER_DECLARATION)
#undef KORA_WORKSET_BUILDER_DECLARATION

// The factories: a new builder for the part (none: a builder of no part).
namespace Kora::Assy {
struct DesignElementBuilderFactory {
  static DesignElementBuilder* Create(PART_part* part, int operation);
};
struct CreateOverridePartBuilderFactory {
  static CreateOverridePartBuilder* Create(PART_part* part);
};
struct DeleteAugmentedPartBuilderFactory {
  static DeleteAugmentedPartBuilder* Create(PART_part* part);
};
struct CopyDesignElementBuilderFactory {
  static CopyDesignElementBuilder* Create(PART_part* part);
};
}  // namespace Kora::Assy
namespace Kora::AssyJA {
struct PositioningGroupBuilderFactory {
  static PositioningGroupBuilder* Create(PART_part* part, Assemblies::PositioningGroup* group);
};
struct AbsolutePositionBuilderFactory {
  static AbsolutePositionBuilder* Create(PART_part* part);
};
struct UpdateDesignElementPositionBuilderFactory {
  static UpdateDesignElementPositionBuilder* Create(PART_part* part);
};
}  // namespace Kora::AssyJA
