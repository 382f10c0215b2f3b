// The legacy and walking group queries over the host's groups (kora/groups.h): the group of an
// object and the first member of a group.
#pragma once

#include <kora/tag.h>

extern "C" {
// Arguments by address. The group that has the object as a member: the only one when the object
// is in exactly one group, else the first unique-membership group of its groups; `found` 1 when a
// group is given, else the group and `found` are 0.
void es1506(const tag_t* object, tag_t* group, int* found);
}

// The first member of a group, walking its members in order: a member that is a group is
// descended into when `descend` is set, and its first member found, when not NULL_TAG, is the
// answer; any other member is the answer unless `skip` is set and it is asleep or condemned.
// NULL_TAG for a tag that is no group and when no member qualifies.
tag_t GROUP_find_first_member(tag_t group, bool descend, bool skip);
