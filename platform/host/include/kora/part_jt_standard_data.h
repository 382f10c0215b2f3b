// The standard attributes and properties a site gives every part made from a JT file: the record
// the library reads from the site's file, and the host's call that puts it on a new part.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

#include <vector>

namespace Kora::Part {

struct JtStandardPartAttribute {
  UString name;
  UString value;
  UString category;  // empty: no category
  bool locked = false;
};

struct JtStandardPartData {
  bool enforce_piece_part = false;
  std::vector<JtStandardPartAttribute> attributes;
};

// Puts the data on the part: each attribute as a string attribute of its title, value and
// category (attributes without a title are left out), locked when the record says so; and the
// part's enforce-piece-part fact. Null data change nothing.
void PopulateJtStandardPartDataOnPart(tag_t part, const JtStandardPartData* data);

}  // namespace Kora::Part

// Whether the part must stay a piece part (a session fact the standard-part data set; a dead
// part's goes).
bool PART_ask_enforce_piece_part(tag_t part);
