// The attributes a foreign file gives an object of a part made from it, and the name they give it.
#pragma once

#include <kora/attr.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <vector>

// Puts the attributes on the object, each description taking the type of its value (as many as
// both lists hold). With `name_from_attributes`, an object without a name of its own takes the
// text of its "Name" attribute as its name. Answers the object's name (empty for none).
Kora::UString PART_foreign_add_attributes(tag_t object, const Kora::Attr::DescVector& descs,
                                          const std::vector<Kora::Attr::Attr>& values, bool name_from_attributes);
