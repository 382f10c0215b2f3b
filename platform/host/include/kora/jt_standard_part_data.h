// The standard attributes and properties a site gives every part made from a JT file, and the
// host's putting of them on a new JT part.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

#include <vector>

namespace Kora::Part {

struct JtStandardPartAttribute {
  UString name;
  UString value;
  UString category;  // empty: none
  bool locked = false;
};

struct JtStandardPartData {
  bool enforcePiecePart = false;
  std::vector<JtStandardPartAttribute> attributes;
};

// Puts the data on the part: each attribute a string user attribute of its name and value in its
// category, locked when the data say so (an attribute of that title already there takes the
// value). Nothing for null data; a tag that is no part raises PART_ERR_NOT_A_PART.
void PopulateJtStandardPartDataOnPart(tag_t part, const JtStandardPartData* data);

}  // namespace Kora::Part
