// User names of host objects: the name a user gives an entity (a body, a face, a view...), asked
// and set through Kora::OM::UserObjectName or the OM_*_object_name calls.
#pragma once

#include <kora/om.h>
#include <kora/ustring.h>

#include <string>
#include <utility>
#include <vector>

namespace Kora::OM {

class UserObjectName {
 public:
  // The object's user name; empty for a null object or one that was never named.
  static Kora::UString Get(const Object* object);
  // Gives the object a name; an empty name removes it.
  static void Set(Object* object, const Kora::UString& name);
};

}  // namespace Kora::OM

namespace Kora::Attr {

// The user name of an object by tag, as the attribute library sets it (the object's user name).
class UserName {
 public:
  // A null or dead tag takes no name; an empty name removes it.
  static void Set(tag_t object, const Kora::UString& name);
  static Kora::UString Get(tag_t object);
};

}  // namespace Kora::Attr

// The same by tag. A null, dead or unknown tag has no name and takes none.
void OM_set_object_name(tag_t object, const char* name);
// The name (empty when none); valid until the object's name changes.
const char* OM_ask_object_name(tag_t object);
// Whether the entity has a user name, and taking its name away (the same names as above).
bool ES_is_entity_named(tag_t entity);
void ES_remove_entity_name(tag_t entity);
// The live objects of the part (NULL_TAG: every part) whose name is exactly the given one, in the
// order they were named.
std::vector<tag_t> OM_find_objects_by_name(tag_t part, const Kora::UString& name);
// The live named objects of the part (NULL_TAG: every part) with their names, in the order they were
// named (what a part file keeps of them).
std::vector<std::pair<tag_t, std::string>> OM_ask_named_objects(tag_t part);
