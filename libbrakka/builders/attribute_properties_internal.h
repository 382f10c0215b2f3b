// Inside the attribute properties builders: the customer default read once per process, and the
// groups of selected objects, the attribute objects and the write check that the base builder and
// the effectivity builder share.
#pragma once

#include <kora/attr.h>
#include <kora/om.h>

#include <set>
#include <vector>

namespace Kora::Vuvorov {
class AttributePropertiesObject;
}

namespace Kora::Vuvorov::internal {
// Forgets the value of QK_AllowAttributesWithoutTemplates read so far, so that the next
// validation reads it again (a process whose customer defaults were reloaded).
void ForgetTemplateRequirement();

// Deletes every group of the array and empties it; deletes the group at the index.
void DeleteGroups(OM::PointerVla* groups);
void RemoveGroup(OM::PointerVla* groups, int index);
// Merges new groups into the array: each existing group takes the first object of the first
// compatible new group; none compatible anywhere: group 0 takes the first new object; groups
// that took nothing go (the default index, when given, follows them); the new groups go.
void MergeGroups(OM::PointerVla* groups, const std::vector<AttributePropertiesObject*>& fresh, int* default_index);

// The attribute objects in tag order; an empty set empties the array, so that a later write does
// not reach objects the caller no longer names.
void WriteObjects(OM::TagVla* array, const std::set<tag_t>& objects);
std::set<tag_t> ObjectsOf(const OM::TagVla& array);
std::vector<tag_t> ElementsOf(const OM::TagVla& array);
// After a write that changed nothing: the attribute must read back by the description's title and
// type (and its element, when `by_element`), else it is frozen or locked and the write raises.
void RaiseUnlessReadable(tag_t object, const Attr::Desc& desc, bool by_element);
}  // namespace Kora::Vuvorov::internal
