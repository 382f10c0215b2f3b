// Object groups as the record manager holds them. A group is a record-manager entity of type 15
// (its class and its services are the library's, which maps the type when it starts); its members
// are the group-member relationship: the pair of record codes at index 48 of RM__record_type_codes,
// the group's ordered list of member tags under the first code and, on each member, one back
// record per holding group under the second. The host's own modules read groups through these.
#pragma once

#include <kora/tag.h>

#include <vector>

constexpr int GROUP_ENTITY_TYPE = 15;
constexpr int GROUP_MEMBER_RECORD_TYPE = 48;
constexpr int GROUP_MEMBER_RECORD_KEY = static_cast<int>(0x88010601u);
constexpr int GROUP_MEMBER_BACK_KEY = static_cast<int>(0xA8010601u);
// The relationship (pair of record codes at this index of RM__record_type_codes) by which another
// entity holds an object that must outlive the deletion of a group holding it; the object carries
// the back records under the pair's second code.
constexpr int GROUP_KEPT_MEMBER_RECORD_TYPE = 678;
// Member records of parts stored before the relationship existed (converted when read).
constexpr int GROUP_OLD_MEMBER_RECORD_KEY = static_cast<int>(0x94010601u);

// A live group entity (an occurrence of a group answers false: its prototype is the group).
bool RM_is_group(tag_t tag);
// The group's member list in order (the prototype's for an occurrence of a group); an entry whose
// member is gone reads as NULL_TAG. None for a tag that is no group.
std::vector<tag_t> RM_ask_group_members(tag_t group);
// The groups that hold the object, one per back record in record order (an occurrence is read
// through its prototype; a group that is gone is left out); none for a null or dead tag.
std::vector<tag_t> RM_ask_holding_groups(tag_t object);
// Whether the object may be a member of a group: a live record-manager entity that is neither a
// part nor an occurrence of a part.
bool RM_is_entity_groupable(tag_t object);
