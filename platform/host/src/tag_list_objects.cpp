// Objects of a part that hold one list of tags.
#include "tag_list_objects.h"

#include <kora/error.h>
#include <kora/part.h>

#include <algorithm>

namespace Kora::Host {

tag_t MakeTagListObject(OM::ClassIdentifier class_id, tag_t part, const OM::AttributeId& attribute,
                        const std::vector<tag_t>& tags) {
  // Checked before the object is created, so a bad part leaves no half-made object behind.
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  OM::Object* object = OM_create_object(class_id);
  OM_set_owning_part(object, part);
  std::vector<tag_t> members;
  for (tag_t tag : tags) {
    // Keeps the first occurrence of each tag and its order: 5, 0, 7, 5 becomes 5, 7.
    if (tag != NULL_TAG && std::find(members.begin(), members.end(), tag) == members.end()) members.push_back(tag);
  }
  // With nothing left to store the attribute keeps its initial empty list.
  if (!members.empty()) OM_set_tags(object, attribute, 0, static_cast<int>(members.size()), members.data());
  return object->askTag();
}

}  // namespace Kora::Host
