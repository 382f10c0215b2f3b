// The group builder Kora::GatewayJA::GroupBuilder: one builder object, filled through its
// properties, performs one action on commit: it makes a group (also one owned by a sketch), adds
// objects to a group, takes objects out of their groups, ungroups a group, or edits a group's
// member list and options; its validation refuses requests that would break the features using
// the group. Also the two free functions that change a group through a journalled builder.
#pragma once

#include <brakka_export.h>
#include <groups.h>
#include <kora/jax_builder.h>
#include <kora/om.h>
#include <kora/select_object.h>
#include <kora/select_object_list.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstdint>
#include <vector>

// How far an ungroup dissolves: one level, or the group and all its nested subgroups.
enum JA_GATEWAY_GROUP_BUILDER_ungroup_option : int32_t {
  JA_GATEWAY_GROUP_BUILDER_ungroup_option_Top = 0,
  JA_GATEWAY_GROUP_BUILDER_ungroup_option_Full = 1
};

// The builder's actions, the values of QVOpen.GroupBuilder.Action.
enum JA_GATEWAY_GROUP_BUILDER_action : int32_t {
  JA_GATEWAY_GROUP_BUILDER_action_NewGroup = 0,
  JA_GATEWAY_GROUP_BUILDER_action_AddToGroup = 1,
  JA_GATEWAY_GROUP_BUILDER_action_RemoveFromGroup = 2,
  JA_GATEWAY_GROUP_BUILDER_action_Ungroup = 3,
  JA_GATEWAY_GROUP_BUILDER_action_EditGroup = 4,
  JA_GATEWAY_GROUP_BUILDER_action_NewSketchGroup = 5
};

// Codes of the builder's validation (their texts are the host's).
constexpr int GROUP_BUILDER_ERR_LOCKED_VIEW = 731132;         // an object is in a locked drawing view
constexpr int GROUP_BUILDER_ERR_NOTHING_TO_DO = 690034;       // no group, no objects or no name where needed
constexpr int GROUP_BUILDER_ERR_BODY_NOT_EARLIER = 674609;    // a body not made before the group's first user
constexpr int GROUP_BUILDER_ERR_BODY_AFTER_BOOLEAN = 4090005; // a body made after a boolean using the group
constexpr int GROUP_BUILDER_ERR_BOOLEAN_OPERAND = 4090008;    // a body that is an operand of such a boolean
constexpr int GROUP_BUILDER_ERR_PROMOTED_BODY = 674060;       // a promoted body where the operand is none
constexpr int GROUP_BUILDER_ERR_INVALID_NAME = 1515006;       // the name service refused the name
// An object lies in another part module than the group: the first when that module is a design
// group, the second otherwise.
constexpr int GROUP_BUILDER_ERR_OTHER_DESIGN_GROUP = 4485048;
constexpr int GROUP_BUILDER_ERR_OTHER_PART_MODULE = 670806;

namespace Kora::GatewayJA {

extern BRAKKA_EXPORT OM::ClassIdentifier GroupBuilderClassId;

class BRAKKA_EXPORT GroupBuilder : public JAX_BUILDER {
 public:
  GroupBuilder(OM::ClassIdentifier class_id, void* argument) : JAX_BUILDER(class_id, argument) {}
  ~GroupBuilder() override = default;

  // Makes the builder's selections in the part (the group's part without one) and, for a group,
  // takes the group's name, options and members.
  void InitCreate(PART_part* part, GROUP* group);

  int GetActionType() const { return m_actionType; }
  void SetActionType(int action);
  int GetSketchGroupType() const { return m_sketchGroupType; }
  void SetSketchGroupType(int type);
  bool GetUniqueMembershipOption() const { return m_uniqueMembershipOption; }
  void SetUniqueMembershipOption(bool unique);
  bool GetActivegroupOption() const { return m_activegroupOption; }
  void SetActivegroupOption(bool active);
  bool GetGroupDisplayProperties() const { return m_groupDisplayProperties; }
  void SetGroupDisplayProperties(bool inherit);
  SELECT_OBJECT* GetGroupInAction() const;
  SELECT_OBJECT_list* GetObjectsInGroup() const;
  // Clears the list and appends the selection list's objects in order.
  void GetObjectsInGroup(std::vector<tag_t>& objects) const;

  virtual int GetGroupSize() const;
  virtual tag_t GetGroup() const;
  virtual UString GetGroupName() const;
  virtual void SetGroupName(const UString& name);
  virtual int GetUngroupLevel() const;
  virtual void SetUngroupLevel(int level);
  virtual tag_t GetOwningObject() const;
  // An object that is no sketch is noted and set all the same: its sketch scope refuses it later.
  virtual void SetOwningObject(tag_t object);

  char* ask_journal_class_name() override;
  int validate_nothrow() override;
  unsigned commit() override;

  // The builder's validation checks, public for the host's dialogs.
  int CheckBodiesInGroup(std::vector<tag_t>& offending) const;
  bool IsAnyBodyFeatureLaterThanBooleans(int count, OM::Object* const* booleans, std::vector<tag_t>& late) const;
  int CheckLegacyFinishSymbolForEdit(tag_t group) const;

  OM::Object* m_groupInAction = nullptr;
  OM::Object* m_objectsInGroup = nullptr;
  char* m_groupName = nullptr;
  OM::Object* m_owningObject = nullptr;
  int32_t m_sketchGroupType = 0;
  int32_t m_ungroupLevel = 0;
  int32_t m_actionType = 0;
  bool m_uniqueMembershipOption = false;
  bool m_activegroupOption = false;
  bool m_groupDisplayProperties = false;

  static OM::ClassIdentifier& ThisClassId;
  static OM::AttributeId m_groupInActionAttId, m_objectsInGroupAttId, m_groupNameAttId, m_owningObjectAttId,
      m_sketchGroupTypeAttId, m_ungroupLevelAttId, m_actionTypeAttId, m_uniqueMembershipOptionAttId,
      m_activegroupOptionAttId, m_groupDisplayPropertiesAttId;

 protected:
  virtual tag_t CreateGroup();
  virtual tag_t AddToGroup();
  virtual tag_t AddMembersToGroup(tag_t group);
  virtual void RemoveFromGroup();
  virtual void Ungroup();
  virtual tag_t EditGroup();
  void SetGroupProperties(tag_t group);
  void SetNameDisplayProperties(tag_t group);

 private:
  int CheckForPartModuleModularityViolation() const;
  // commit of an edit, with the sketch constraint steps of rigid and scalable groups around it.
  tag_t CommitEdit();
};

class BRAKKA_EXPORT GroupBuilderFactory {
 public:
  static GroupBuilder* Create(PART_part* part, GROUP* group);
};

// The object a member of the work part's context stands for: an entity occurrence in the work
// occurrence is its prototype; anything else is itself.
BRAKKA_EXPORT tag_t ResolveObjectForWorkPart(tag_t object);

// The group changed through a journalled builder of the work part: edited to its members plus the
// objects, or less them (RemoveObjectsFromGroup without a group takes the objects out of every
// group that holds them). 0, or the code of the builder's creation or commit.
BRAKKA_EXPORT int AddObjectsToGroupByEdit(tag_t group, const std::vector<tag_t>& objects);
BRAKKA_EXPORT int RemoveObjectsFromGroup(tag_t group, const std::vector<tag_t>& objects);

}  // namespace Kora::GatewayJA
