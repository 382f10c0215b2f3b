// Groups for the tests of the modules that use them: a new group of a part with a name.
#pragma once

#include <groups.h>
#include <kora/obj_names.h>

// A new group of the part (NULL_TAG: the work part) named `name` when it is not empty.
inline tag_t MakeGroup(tag_t part, const char* name) {
  const tag_t group = ES_create_group(part);
  if (name != nullptr && *name != '\0') OM_set_object_name(group, name);
  return group;
}
