// The group builder: its class, accessors and initialisation, the writing of its options to a
// group, the creation of groups and the adding of members, and the dispatch of commit.
#include <group_builder.h>
#include <ja_frame.h>
#include <kora/dss.h>
#include <kora/error.h>
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_navigator.h>
#include <kora/part_structure.h>
#include <kora/rm_records.h>
#include <kora/sketch_group_constraints.h>
#include <kora/sm.h>
#include <kora/sketcher.h>
#include <kora/feature_duals.h>
#include <kora/update_log.h>
#include <legacy_attr.h>
#include <legacy_numbered.h>

#include "builders/builder_anatomy.h"
#include "groups/group_builder_internal.h"
#include "groups/groups_internal.h"

namespace Kora::GatewayJA {

namespace anatomy = Kora::Vuvorov::anatomy;
using B = GroupBuilder;

// Registration is handed the address of this variable and ThisClassId is a reference to it, so
// both names read one value, which starts at 0.
OM::ClassIdentifier GroupBuilderClassId = 0;
OM::ClassIdentifier& GroupBuilder::ThisClassId = GroupBuilderClassId;
OM::AttributeId B::m_groupInActionAttId, B::m_objectsInGroupAttId, B::m_groupNameAttId, B::m_owningObjectAttId,
    B::m_sketchGroupTypeAttId, B::m_ungroupLevelAttId, B::m_actionTypeAttId, B::m_uniqueMembershipOptionAttId,
    B::m_activegroupOptionAttId, B::m_groupDisplayPropertiesAttId;

namespace {

const char* const kSelectionClass = "Kora::SELECT_OBJECT";
const char* const kListClass = "Kora::SELECT_OBJECT_list";
constexpr const char* kSource = "GatewayJA_GroupBuilder";
// The name service's second form of its refusal, reported as the first.
constexpr int kNameRefusedByService = 1515007;

// Fills in what all rows share (the class id, the class B, one element per attribute), so that a
// row states only its number, member, kind, flags and referenced class.
#define GROUP_BUILDER_ATT(n, name, kind, flags, element) \
  BUILDER_CLASS_ATT(GroupBuilderClassId, B, n, name, nullptr, element, kind, OM_ELEMENTS_ONE, flags)
// Rows are numbered 0 to 9 in table order. The two selections are flagged as owned subobjects,
// while m_owningObject is a plain reference with no flags: the builder points at the sketch
// without owning it.
const OM::AttributeDescriptor kAttributes[] = {
    GROUP_BUILDER_ATT(0, m_groupInAction, OM_ATT_REFERENCE, anatomy::kOwnedSubobject, &kSelectionClass),
    GROUP_BUILDER_ATT(1, m_objectsInGroup, OM_ATT_REFERENCE, anatomy::kOwnedSubobject, &kListClass),
    GROUP_BUILDER_ATT(2, m_groupName, OM_ATT_TEXT, 0, nullptr),
    GROUP_BUILDER_ATT(3, m_owningObject, OM_ATT_REFERENCE, 0, nullptr),
    GROUP_BUILDER_ATT(4, m_sketchGroupType, OM_ATT_INT, 0, nullptr),
    GROUP_BUILDER_ATT(5, m_ungroupLevel, OM_ATT_INT, 0, nullptr),
    GROUP_BUILDER_ATT(6, m_actionType, OM_ATT_INT, 0, nullptr),
    GROUP_BUILDER_ATT(7, m_uniqueMembershipOption, OM_ATT_LOGICAL, 0, nullptr),
    GROUP_BUILDER_ATT(8, m_activegroupOption, OM_ATT_LOGICAL, 0, nullptr),
    GROUP_BUILDER_ATT(9, m_groupDisplayProperties, OM_ATT_LOGICAL, 0, nullptr),
};
#undef GROUP_BUILDER_ATT

constexpr OM::CreateCallback CreateGroupBuilderCallback = anatomy::CreateCallback<B>;

// The 10 is written by hand and must equal the number of rows in kAttributes; a new attribute
// needs its id defined above, its row, and this count raised together.
anatomy::RegistrantHolder g_registrant(anatomy::Registration("Kora::GatewayJA::GroupBuilder", &GroupBuilderClassId,
                                                             anatomy::kBuilderBase, 10, kAttributes,
                                                             CreateGroupBuilderCallback,
                                                             OM::Object::SizeOfObjectFunction<B>));

// The null test comes first, so OM_is_valid_pointer is not asked about a null reference. The
// getters go through here so that a reference to an object that has gone reads as none.
bool Live(const OM::Object* object) { return object != nullptr && OM_is_valid_pointer(object); }

// The host has two kinds of sketch object: the sketcher's sketch and the sketch entity that owns
// sketch groups; either may own a group.
bool IsSketchObject(const OM::Object* object) {
  return OM::IsSubClass(object->askClassId(), SKETCH_new_sketchClassId) ||
         OM::IsSubClass(object->askClassId(), SKETCH_sketchClassId);
}

}  // namespace

// Turns an occurrence into its prototype only when it belongs to the work occurrence. An
// occurrence under another component, a part occurrence, an ordinary object and NULL_TAG come back
// unchanged.
tag_t ResolveObjectForWorkPart(tag_t object) {
  if (object == NULL_TAG || !OCC_is_occurrence(object) || OCC_is_part_occurrence(object)) return object;
  return OCC_ask_part_occurrence(object) == CONTEXT_ask_work_occ() ? OCC_ask_prototype_of_occ(object) : object;
}

// ---- Creation -----------------------------------------------------------------------------------

GroupBuilder* GroupBuilderFactory::Create(PART_part* part, GROUP* group) {
  return JAX_create_builder<GroupBuilder>(GroupBuilderClassId, part, group);
}

// Gives the builder its two selection objects and, for an existing group, loads them and the
// options from it. The selections must be made first, because the loading below writes into them.
void B::InitCreate(PART_part* part, GROUP* group) {
  if (MACH__checking_level != 0 && part == nullptr && group == nullptr) {
    ERROR_assertion_failed(__FILE__, __LINE__, "part != NULL || obj != NULL");
  }
  // A part passed by the caller wins; the group's own part is used only when none was given.
  if (part == nullptr && group != nullptr) part = PART_ask_part_of_object_p(group);
  anatomy::InitOnPart(this, part);
  OM::SetReferencedObject(this, m_groupInActionAttId, SELECT_OBJECTFactory::Create(part));
  OM::SetReferencedObject(this, m_objectsInGroupAttId, SELECT_OBJECT_listFactory::Create(part, false));
  // For a new group the work ends here, with both selections present but nothing put into them.
  if (group == nullptr) return;

  const tag_t group_tag = group->askTag();
  SetGroupDisplayProperties(group->m_displayProperty);
  SetGroupName(OM::UserObjectName::Get(group));
  SetUniqueMembershipOption(group->is_unique_membership_group());
  SetSketchGroupType(group->m_sketchGroupType);
  // The active state is read only while some sketch is being edited, which is what the NULL_TAG
  // argument asks. SetGroupProperties writes it back under the same condition.
  if (Groups::IsSketchBeingEdited(NULL_TAG)) SetActivegroupOption(group->get_active_property());
  // The unjournalled interfaces are used here and for the list below, so loading a group's present
  // state is not journalled as if the user had set it.
  Automation::UnjournalledInterface<SelectObject_Interface>("QVOpen.SelectObject")
      ->SetValue(GetGroupInAction(), group_tag);
  // A member that is gone reads as tag 0; the list holds only live objects.
  std::vector<tag_t> live = Groups::GroupDataInOrder(group_tag);
  // Erasing keeps the order of the rest: members 41, 0, 57 become 41, 57.
  std::erase(live, NULL_TAG);
  Automation::UnjournalledInterface<SelectObjectList_Interface>("QVOpen.SelectObjectList")
      ->AddObjects(GetObjectsInGroup(), static_cast<int>(live.size()), live.data());
  SetObject(group);
  if (const tag_t owner = GROUP_ask_owning_entity_for_update(group_tag); owner != NULL_TAG) SetOwningObject(owner);
  Sketch::CS2GroupConstraint::CacheConsOfGroup(group);
}

char* B::ask_journal_class_name() { return anatomy::JournalName("QVOpen.GroupBuilder"); }

// ---- Accessors ----------------------------------------------------------------------------------

void B::SetActionType(int action) { anatomy::Write(this, &m_actionType, static_cast<int32_t>(action)); }
void B::SetSketchGroupType(int type) { anatomy::Write(this, &m_sketchGroupType, static_cast<int32_t>(type)); }
void B::SetUniqueMembershipOption(bool unique) { anatomy::Write(this, &m_uniqueMembershipOption, unique); }
void B::SetActivegroupOption(bool active) { anatomy::Write(this, &m_activegroupOption, active); }
void B::SetGroupDisplayProperties(bool inherit) { anatomy::Write(this, &m_groupDisplayProperties, inherit); }

// Answers null for a reference that is unset, dead or of another class, so callers must test the
// result.
SELECT_OBJECT* B::GetGroupInAction() const {
  return Live(m_groupInAction) ? dynamic_cast<SELECT_OBJECT*>(m_groupInAction) : nullptr;
}
SELECT_OBJECT_list* B::GetObjectsInGroup() const {
  return Live(m_objectsInGroup) ? dynamic_cast<SELECT_OBJECT_list*>(m_objectsInGroup) : nullptr;
}
// The vector is cleared first, so a missing list gives an empty result and not the caller's
// earlier contents.
void B::GetObjectsInGroup(std::vector<tag_t>& objects) const {
  objects.clear();
  if (const SELECT_OBJECT_list* list = GetObjectsInGroup()) objects = list->GetObjects();
}

// Counts the builder's list, which can differ from the group's present members until commit.
int B::GetGroupSize() const {
  const SELECT_OBJECT_list* list = GetObjectsInGroup();
  return list != nullptr ? list->Size() : 0;
}
tag_t B::GetGroup() const {
  const SELECT_OBJECT* selection = GetGroupInAction();
  return selection != nullptr ? selection->GetValue() : NULL_TAG;
}
UString B::GetGroupName() const { return anatomy::TextOf(OM_ask_text(this, m_groupNameAttId)); }
void B::SetGroupName(const UString& name) { OM_set_text(this, m_groupNameAttId, name.utf8_str()); }
int B::GetUngroupLevel() const { return OM_ask_int(this, m_ungroupLevelAttId); }
void B::SetUngroupLevel(int level) { OM_set_int(this, m_ungroupLevelAttId, level); }
tag_t B::GetOwningObject() const { return Live(m_owningObject) ? m_owningObject->askTag() : NULL_TAG; }

// NULL_TAG clears the owner. An owner that is no sketch object is only noted, and only when
// checking is on; the reference is set either way.
void B::SetOwningObject(tag_t object) {
  OM::Object* owner = object != NULL_TAG ? TAG_ask_pointer_of_tag(object) : nullptr;
  if (MACH__checking_level >= 1 && owner != nullptr && !IsSketchObject(owner)) {
    ERROR_note(__FILE__, __LINE__, "The given sketch doesn't exist");
  }
  OM::SetReferencedObject(this, m_owningObjectAttId, owner);
}

// ---- Writing the options to a group ---------------------------------------------------------------

void B::SetGroupProperties(tag_t group) {
  GROUP* g = Groups::GroupOf(group);
  if (g != nullptr) {
    if (m_uniqueMembershipOption) {
      g->set_unique_membership();
    } else {
      g->set_non_unique_membership();
    }
    // Only the low byte is kept: 2 stays 2, while 258 would also become 2.
    g->SetSketchGroupType(static_cast<JA_GATEWAY_GROUP_BUILDER_sketch_type>(m_sketchGroupType & 0xFF));
  }
  const tag_t owner = GetOwningObject();
  if (!Groups::IsSketchBeingEdited(NULL_TAG) || group == NULL_TAG || owner == NULL_TAG) return;
  // GROUP_activate first deactivates the owner's current active group, if it is another one.
  // GROUP_deactivate returns early for a group that is already inactive.
  if (m_activegroupOption) {
    GROUP_activate(group, owner);
  } else {
    GROUP_deactivate(group);
  }
}

// A non-empty name is validated and stored in upper case; a refused one raises before the group is
// changed. An empty name skips validation and is still written, replacing any name the group had.
void B::SetNameDisplayProperties(tag_t group) {
  UString name = GetGroupName();
  if (!name.empty()) {
    UString upper;
    int code = NAME_validate_and_uppercase_name(name, &upper);
    if (code == kNameRefusedByService) code = GROUP_BUILDER_ERR_INVALID_NAME;
    if (code != 0) ERROR_raise(kSource, __LINE__, code, "Invalid Group Name.");
    name = upper;
  }
  OM::UserObjectName::Set(TAG_ask_pointer_of_tag(group), name);
  at020(&group);
  DSS_NAME_update_object(group, false);
}

// ---- Adding members and creating groups ---------------------------------------------------------------

tag_t B::AddMembersToGroup(tag_t group) {
  if (group == NULL_TAG) ERROR_raise(kSource, __LINE__, GROUP_ERR_NULL_GROUP, "Invalid Group tag.");
  if (GROUP* g = Groups::GroupOf(group)) g->SetDisplayProperty(m_groupDisplayProperties);
  std::vector<tag_t> objects;
  GetObjectsInGroup(objects);
  // One set serves the whole loop; declared inside it, each object would start with an empty one.
  std::set<tag_t> handled;
  for (tag_t object : objects) {
    const tag_t resolved = ResolveObjectForWorkPart(object);
    GROUP_add_member_without_refresh(group, resolved);  // a refused object is left out
    Vuvorov::GroupOperationManager::ModifyGroupForObject(group, resolved, Vuvorov::GroupOperation_Add, handled);
  }
  // The members were added without refresh, so this one call updates the navigator for the whole
  // batch.
  GROUP_refresh_group_and_owner_in_partnav(group);
  tag_t answer = group;
  const bool owned = GetOwningObject() != NULL_TAG;
  // The name tested is the builder's, not the group's, so CreateGroup may write the name later and
  // a named empty group still survives. An empty, unnamed group with an owner takes neither branch
  // below: it is kept and answered, but not logged for update here.
  const bool empty_unnamed = GetGroupName().empty() && es1530(&group) < 1;
  if (empty_unnamed && !owned) {
    // An unnamed group with nothing in it would be invisible: it goes again.
    UPDATE_log_entity_to_delete(group);
    answer = NULL_TAG;
  } else if (!empty_unnamed) {
    k0291(&group);
    UPDATE_log_entity_to_update(group);
  }
  // Booleans and other users are logged only when the group stays.
  if (answer != NULL_TAG) {
    Groups::LogBooleansOfGroupForUpdate(group);
    Groups::LogUsersOfGroupForUpdate(group);
  }
  // Runs on both paths, since the deletion above was only logged and not yet carried out.
  UPDATE_do_update();
  return answer;
}

// Needs a group in the selection: without one GetGroup answers NULL_TAG and AddMembersToGroup
// raises.
tag_t B::AddToGroup() { return AddMembersToGroup(GetGroup()); }

tag_t B::CreateGroup() {
  tag_t group = ES_create_group(RM_ask_current_part());
  // The options go on before any member is added, so the unique or non-unique setting is already
  // in force when the members join.
  SetGroupProperties(group);
  const tag_t owner = GetOwningObject();
  if (owner != NULL_TAG) {
    GROUP_set_sketch_scope(group, owner);
    PN_refresh_for_objects({group});
  }
  UPDATE_log_entity_created(group);
  // The answer replaces the tag because an empty, unnamed group without an owner is gone by now;
  // the guards below rely on that NULL_TAG.
  group = AddMembersToGroup(group);
  if (group != NULL_TAG) {
    SetNameDisplayProperties(group);
    DSS_REGEN_regen_object(group);
  }
  // Makes the new group a member of the owner's active group; with none active the call answers
  // false and adds nothing.
  if (owner != NULL_TAG && group != NULL_TAG) GROUP_add_entities_to_active_group(owner, &group, 1);
  // AddMembersToGroup already ran an update; this one follows the naming and nesting done since.
  UPDATE_do_update();
  return group;
}

// ---- Commit -----------------------------------------------------------------------------------------------

unsigned B::commit() {
  try {
    validate();
  } catch (const std::exception& caught) {
    // The caught exception's code is kept, but its text is replaced by this one. Nothing has been
    // changed at this point, as no action has started.
    ERROR_raise(__FILE__, __LINE__, Error::Severe::Convert(caught).askCode(), "Validation failed");
  }
  const auto action = static_cast<uint32_t>(m_actionType);
  switch (action) {
    case JA_GATEWAY_GROUP_BUILDER_action_NewGroup:
    case JA_GATEWAY_GROUP_BUILDER_action_NewSketchGroup: {
      const tag_t group = CreateGroup();
      // Only rigid and scalable groups are propagated to the group constraints. The group can be
      // NULL_TAG here, which is passed on as a null pointer.
      if (m_sketchGroupType == JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid ||
          m_sketchGroupType == JA_GATEWAY_GROUP_BUILDER_sketch_type_Scalable) {
        Sketch::CS2GroupConstraint::PropagateGroupEdit(group != NULL_TAG ? TAG_ask_pointer_of_tag(group) : nullptr);
      }
      return group;
    }
    case JA_GATEWAY_GROUP_BUILDER_action_AddToGroup:
      return AddToGroup();
    case JA_GATEWAY_GROUP_BUILDER_action_RemoveFromGroup:
      RemoveFromGroup();
      return NULL_TAG;
    case JA_GATEWAY_GROUP_BUILDER_action_Ungroup: {
      const tag_t group = GetGroup();
      // The group's constraint is deleted before Ungroup runs, while the tag still leads to the
      // group.
      Sketch::CS2GroupConstraint::DeleteGroupConOfGroup(group != NULL_TAG ? TAG_ask_pointer_of_tag(group) : nullptr);
      Ungroup();
      return NULL_TAG;
    }
    case JA_GATEWAY_GROUP_BUILDER_action_EditGroup:
      return CommitEdit();
    default:
      return NULL_TAG;
  }
}

}  // namespace Kora::GatewayJA

namespace Kora::Groups {

// Copies the host's array into a vector and frees the array, so the caller owns nothing to
// release. Tags of 0 for vanished members are kept; InitCreate filters them out itself.
std::vector<tag_t> GroupDataInOrder(tag_t group) {
  tag_t* members = nullptr;
  int count = 0;
  GROUP_ask_group_data(group, &members, &count);
  // A null array counts as zero members whatever the count says, which keeps the range empty.
  std::vector<tag_t> found(members, members + (members != nullptr ? count : 0));
  SM_free(members);
  return found;
}

// Only logs; the caller must run the update afterwards, as AddMembersToGroup does. The answer
// tells whether any boolean was found.
bool LogBooleansOfGroupForUpdate(tag_t group) {
  std::vector<OM::Object*> booleans;
  GROUP_is_refered_by_boolean(group, GROUP_REFERENCE_WITH_HOLDERS, booleans);
  for (OM::Object* boolean : booleans) UPDATE_log_entity_to_update(boolean->askTag());
  return !booleans.empty();
}

// With no users nothing is logged, not even the group. With at least one, the users, the group and
// the groups that hold it directly or through nesting are all logged.
bool LogUsersOfGroupForUpdate(tag_t group) {
  std::vector<OM::Object*> users;
  GROUP_ask_all_referencing_frecs(group, GROUP_REFERENCE_WITH_HOLDERS, users);
  if (users.empty()) return false;
  for (OM::Object* user : users) UPDATE_log_entity_to_update(user->askTag());
  UPDATE_log_entity_to_update(group);
  std::vector<tag_t> owners;
  GROUP_ask_nested_and_direct_owners(group, owners);
  for (tag_t owner : owners) {
    // The owners found may include objects that are not groups; those are passed over.
    if (IsGroupEntity(owner)) UPDATE_log_entity_to_update(owner);
  }
  return true;
}

}  // namespace Kora::Groups
