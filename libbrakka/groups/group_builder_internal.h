// What the group builder's modules share: the logging for update of the features that use a
// group after its members changed, and the tests and body queries of group members.
#pragma once

#include <kora/combine_bodies.h>
#include <kora/groups.h>
#include <kora/library_callbacks.h>
#include <kora/rm.h>
#include <kora/tag.h>

#include <typeinfo>
#include <vector>

namespace Kora::Groups {

// An entity of the group type (a live group, or a group's occurrence).
inline bool IsGroupEntity(tag_t tag) {
  return tag != NULL_TAG && RM_is_entity(tag) && RM_ask_entity_type(tag) == GROUP_ENTITY_TYPE;
}
// A solid body entity (type 70, subtype 0).
inline bool IsSolidBody(tag_t tag) {
  return tag != NULL_TAG && RM_is_entity(tag) && RM_ask_entity_type(tag) == 70 && RM_ask_entity_subtype(tag) == 0;
}
// The host's body-combining interface (null while its library is not loaded).
inline ModlUtils::ICombineBodiesCMODUtils* CombineBodies() {
  using Combine = ModlUtils::ICombineBodiesCMODUtils;
  return System::LibraryCallbackRegistrant::Find<Combine>(typeid(Combine).name());
}
// The group's members in list order as GROUP_ask_group_data answers them (an entry of a member
// that is gone reads as 0); none for a tag that is no group.
std::vector<tag_t> GroupDataInOrder(tag_t group);
// Logs each boolean feature that uses the group (or a group holding it) for update; true when any.
bool LogBooleansOfGroupForUpdate(tag_t group);
// Logs the features that use the group (or a group holding it), then the group and its holding
// groups, for update; false, with nothing logged, when no feature uses them.
bool LogUsersOfGroupForUpdate(tag_t group);

}  // namespace Kora::Groups

