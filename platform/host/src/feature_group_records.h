// What a feature record holds when it is a feature group: the kind of group, its members, the
// members a set hides and whether it stands for a part module. These are attributes of the record
// itself, so they are filed with its part and undone with it like the rest of the record.
#pragma once

#include <kora/tag.h>

#include <cstdint>
#include <vector>

namespace Kora::FeatureGroupRecord {

enum class Kind : int32_t { None = 0, Group = 1, Set = 2 };

// Makes a group record of the part holding the members, with the hidden ones among them. Raises
// FREC_ERR_NOT_FEATURE for a member that is no live feature record of the part and
// FREC_ERR_BAD_PARENT for one in a group already. A deleted member leaves the group; the group
// goes with the last of them.
tag_t Create(tag_t part, const char* name, Kind kind, const std::vector<tag_t>& members,
             const std::vector<tag_t>& hidden);
// Kind::None for a tag that is no live feature record or no group.
Kind KindOf(tag_t feature);
// The members and hidden members in the order given (empty for no group).
std::vector<tag_t> Members(tag_t group);
std::vector<tag_t> Hidden(tag_t group);
// The live group that holds the feature; NULL_TAG when none.
tag_t OwnerOf(tag_t feature);
bool IsPartModule(tag_t group);
// Logged for undo; a tag that is no group is left alone.
void SetPartModule(tag_t group, bool is_module);
// Whether `holder` is a group that refers to `object` only as one of its members.
bool OnlyHoldsAsMember(tag_t holder, tag_t object);

}  // namespace Kora::FeatureGroupRecord
