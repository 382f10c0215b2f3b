// Object groups: the group record, membership (unique or not), activation per owning entity and
// the display property.
#include <kora/context.h>
#include <kora/error.h>
#include <kora/groups.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_navigator.h>
#include <kora/part_structure.h>
#include <kora/sm.h>

#include <algorithm>

namespace Kora {

OM::ClassIdentifier GROUPClassId = 0;
OM::AttributeId GROUP::m_membersAttId, GROUP::m_uniqueMembershipAttId, GROUP::m_activeAttId,
    GROUP::m_displayPropertyAttId;

void GROUP::on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) {
  *action = OM_deleted_ref_remove_element;
}

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&GROUPClassId, &GROUP::m_membersAttId, "m_members", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, 0,
     OM::AccessMember<&GROUP::m_members>},
    {&GROUPClassId, &GROUP::m_uniqueMembershipAttId, "m_uniqueMembership", nullptr, nullptr, 2, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&GROUP::m_uniqueMembership>},
    {&GROUPClassId, &GROUP::m_activeAttId, "m_active", nullptr, nullptr, 3, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&GROUP::m_active>},
    {&GROUPClassId, &GROUP::m_displayPropertyAttId, "m_displayProperty", nullptr, nullptr, 4, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&GROUP::m_displayProperty>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::GROUP";
  r.class_id = &GROUPClassId;
  r.class_number = 1;
  r.attribute_count = 4;
  r.attributes = kAttributes;
  r.superclass = "Kora::RM_displayable_entity";
  r.schema_module = "Kora::GROUP";
  r.create = OM::Object::CustomConstructObjectFunction<GROUP>;
  r.size = OM::Object::SizeOfObjectFunction<GROUP>;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());
[[maybe_unused]] const int g_mapped = RM_set_type_class_mapping(GROUP_ENTITY_TYPE, 0, "Kora::GROUP");

GROUP* GroupOf(tag_t tag) {
  if (tag == NULL_TAG) return nullptr;
  return dynamic_cast<GROUP*>(TAG_ask_pointer_of_tag(tag));
}

GROUP* CheckedGroup(tag_t tag) {
  GROUP* group = GroupOf(tag);
  if (group == nullptr) ERROR_raise(__FILE__, __LINE__, GROUP_ERR_NO_GROUP, "Tag %u names no group", tag);
  return group;
}

std::vector<tag_t> GroupsOfPart(tag_t part) {
  std::vector<tag_t> groups;
  if (part == NULL_TAG) return groups;
  for (tag_t t : PART_ask_entities_of_type(part, GROUP_ENTITY_TYPE)) {
    if (GroupOf(t) != nullptr) groups.push_back(t);
  }
  return groups;
}

// Another unique-membership group that holds the object.
bool InOtherUniqueGroup(tag_t member, tag_t group) {
  for (tag_t other : GROUP_ask_groups_of_member(member)) {
    if (other != group && GroupOf(other)->m_uniqueMembership) return true;
  }
  return false;
}

// Any other group that holds the object.
bool InOtherGroup(tag_t member, tag_t group) {
  for (tag_t other : GROUP_ask_groups_of_member(member)) {
    if (other != group) return true;
  }
  return false;
}

}  // namespace

}  // namespace Kora

using Kora::GROUP;

tag_t GROUP_create(tag_t part, const char* name) {
  const tag_t owner = part != NULL_TAG ? part : CONTEXT_ask_work_part();
  if (!PART_is_part(owner)) ERROR_raise(__FILE__, __LINE__, RM_ERR_NOT_A_PART, "Tag %u names no part", owner);
  Kora::OM::Object* group = OM_create_object(Kora::GROUPClassId);
  const tag_t tag = RM_init_entity(group, owner);
  if (name != nullptr && *name != '\0') OM_set_object_name(tag, name);
  return tag;
}

bool GROUP_is_group(tag_t tag) { return Kora::GroupOf(tag) != nullptr; }

bool GROUP_add_member(tag_t group, tag_t member) {
  GROUP* g = Kora::CheckedGroup(group);
  const std::vector<tag_t> held = GROUP_ask_members(group);
  if (std::find(held.begin(), held.end(), member) != held.end()) return false;
  if (g->m_uniqueMembership && Kora::InOtherGroup(member, group)) {
    ERROR_raise(__FILE__, __LINE__, GROUP_ERR_SHARED_MEMBER, "Object %u belongs to another group", member);
  }
  if (Kora::InOtherUniqueGroup(member, group)) {
    ERROR_raise(__FILE__, __LINE__, GROUP_ERR_SHARED_MEMBER, "Object %u belongs to a unique-membership group", member);
  }
  const int length = static_cast<int>(held.size());
  OM_vset_array_length(g, GROUP::m_membersAttId, length + 1, 0);
  OM_set_tag_elem(g, GROUP::m_membersAttId, length, member);
  return true;
}

std::vector<tag_t> GROUP_ask_members(tag_t group) {
  GROUP* g = Kora::GroupOf(group);
  return g != nullptr ? OM_ask_tags(g, GROUP::m_membersAttId) : std::vector<tag_t>{};
}

std::vector<tag_t> GROUP_ask_groups_of_member(tag_t member) {
  std::vector<tag_t> holding;
  if (member == NULL_TAG || TAG_ask_pointer_of_tag(member) == nullptr) return holding;
  for (tag_t g : Kora::GroupsOfPart(PART_ask_part_of_object(member))) {
    const std::vector<tag_t> members = GROUP_ask_members(g);
    if (std::find(members.begin(), members.end(), member) != members.end()) holding.push_back(g);
  }
  return holding;
}

int GROUP_set_unique_membership(tag_t group) {
  GROUP* g = Kora::GroupOf(group);
  if (g == nullptr) return GROUP_ERR_NO_GROUP;
  for (tag_t member : GROUP_ask_members(group)) {
    if (Kora::InOtherGroup(member, group)) return GROUP_ERR_SHARED_MEMBER;
  }
  if (!g->m_uniqueMembership) OM_set_logical(g, GROUP::m_uniqueMembershipAttId, true);
  return 0;
}

void GROUP_set_non_unique_membership(tag_t group) {
  GROUP* g = Kora::GroupOf(group);
  if (g != nullptr && g->m_uniqueMembership) OM_set_logical(g, GROUP::m_uniqueMembershipAttId, false);
}

bool GROUP_ask_unique_membership(tag_t group) {
  GROUP* g = Kora::GroupOf(group);
  return g != nullptr && g->m_uniqueMembership;
}

tag_t GROUP_ask_owning_entity_for_update(tag_t group) {
  tag_t target = group;
  if (OCC_is_occurrence(group)) target = OCC_ask_prototype(group);
  if (Kora::GroupOf(target) == nullptr) return NULL_TAG;
  return PART_ask_part_of_object(target);
}

tag_t GROUP_ask_active_group(tag_t owning_entity) {
  for (tag_t g : Kora::GroupsOfPart(owning_entity)) {
    if (Kora::GroupOf(g)->m_active) return g;
  }
  return NULL_TAG;
}

void GROUP_activate(tag_t group, tag_t owning_entity) {
  GROUP* g = Kora::CheckedGroup(group);
  const tag_t current = GROUP_ask_active_group(owning_entity);
  if (current != NULL_TAG && current != group) {
    OM_set_logical(Kora::GroupOf(current), GROUP::m_activeAttId, false);
    PN_notify_object_updated(current);
  }
  if (!g->m_active) OM_set_logical(g, GROUP::m_activeAttId, true);
  PN_notify_object_updated(group);
}

void GROUP_deactivate(tag_t group) {
  GROUP* g = Kora::CheckedGroup(group);
  if (!g->m_active) return;
  OM_set_logical(g, GROUP::m_activeAttId, false);
  PN_notify_object_updated(group);
}

bool GROUP_is_active(tag_t group) {
  GROUP* g = Kora::GroupOf(group);
  return g != nullptr && g->m_active;
}

int GROUP_ask_all_owning_groups(tag_t object, tag_t** groups) {
  const std::vector<tag_t> owning = object == NULL_TAG ? std::vector<tag_t>{} : GROUP_ask_groups_of_member(object);
  if (groups != nullptr) {
    *groups = nullptr;
    if (!owning.empty()) {
      *groups = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * owning.size()));
      std::copy(owning.begin(), owning.end(), *groups);
    }
  }
  return static_cast<int>(owning.size());
}
