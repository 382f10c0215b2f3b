// Object groups (record-manager entity type 15, the record Kora::GROUP): named sets of the objects
// of a part with their unique-membership, active and display-property settings, and the group
// operations the builders and legacy routines call.
#pragma once

#include <kora/rm.h>
#include <kora/tag.h>

#include <vector>

constexpr int GROUP_ENTITY_TYPE = 15;
constexpr int GROUP_ERR_NO_GROUP = 3465010;       // the tag names no group
constexpr int GROUP_ERR_SHARED_MEMBER = 3465014;  // a member already belongs to another group

namespace Kora {

class GROUP : public RM_displayable_entity {
 public:
  GROUP(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
  void on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                            OM_deleted_ref_action_t* action) override;

  OM::TagVla m_members;
  bool m_uniqueMembership = false;
  bool m_active = false;
  bool m_displayProperty = false;
  static OM::AttributeId m_membersAttId, m_uniqueMembershipAttId, m_activeAttId, m_displayPropertyAttId;
};
extern OM::ClassIdentifier GROUPClassId;

}  // namespace Kora

// A new empty group of the part (NULL_TAG: the work part); a non-empty name becomes its user name.
tag_t GROUP_create(tag_t part, const char* name);
bool GROUP_is_group(tag_t tag);
// Adds a live object once (false when it is a member already); GROUP_ERR_NO_GROUP for another tag.
// A group of unique membership refuses an object of another unique-membership group with
// GROUP_ERR_SHARED_MEMBER.
bool GROUP_add_member(tag_t group, tag_t member);
// The members in the order added (none for a tag that is no group).
std::vector<tag_t> GROUP_ask_members(tag_t group);
// The groups of the member's part that hold it, in tag order.
std::vector<tag_t> GROUP_ask_groups_of_member(tag_t member);
// The same as a count and a new SM array (null when none) the caller frees with SM_free.
int GROUP_ask_all_owning_groups(tag_t object, tag_t** groups);

// Membership: GROUP_set_unique_membership answers GROUP_ERR_NO_GROUP for tag 0 (or a tag that is
// no group) and GROUP_ERR_SHARED_MEMBER, changing nothing, when a member belongs to another group;
// else gives the group unique membership and answers 0. GROUP_set_non_unique_membership does
// nothing for tag 0.
int GROUP_set_unique_membership(tag_t group);
void GROUP_set_non_unique_membership(tag_t group);
bool GROUP_ask_unique_membership(tag_t group);

// The entity that owns the group for update: the group's part (the prototype's part for an
// occurrence of a group); NULL_TAG for a tag that is no group.
tag_t GROUP_ask_owning_entity_for_update(tag_t group);
// Activation: one active group per owning entity. GROUP_activate deactivates the owner's active
// group when it is another, makes this one active and refreshes the part navigator (the groups
// changed are notified); GROUP_deactivate makes an active group inactive and refreshes the
// navigator. Tag 0 (or a tag that is no group) raises GROUP_ERR_NO_GROUP.
void GROUP_activate(tag_t group, tag_t owning_entity);
void GROUP_deactivate(tag_t group);
bool GROUP_is_active(tag_t group);
// The owner's active group, NULL_TAG when none.
tag_t GROUP_ask_active_group(tag_t owning_entity);
