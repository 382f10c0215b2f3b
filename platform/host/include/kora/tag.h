// Host tags: the 32-bit names of object-manager objects, and the tag table that maps them to objects.
// Tag 0 is the null tag; a tag is never handed out twice within one process.
#pragma once

using tag_t = unsigned int;
constexpr tag_t NULL_TAG = 0;

namespace Kora::OM {
class Object;
}

// The live object a tag names; nullptr for the null tag, a tag never handed out, or the tag of a
// deleted object. Never raises: callers test the answer (the checked forms live in om.h).
Kora::OM::Object* TAG_ask_pointer_of_tag(tag_t tag);
// The tag of a live object; NULL_TAG for nullptr or a pointer that is not a live object.
tag_t TAG_ask_tag_of_pointer(const Kora::OM::Object* object);
// True when the tag names a live object that is loaded (not a stub standing in for an unloaded one).
bool TAG_ask_tag_loaded(tag_t tag);
// True when the tag was ever handed out in this process, alive or not.
bool TAG_allocated_tag(tag_t tag);
// The most recent tag handed out (NULL_TAG before the first).
tag_t TAG_ask_last_allocated_tag();
// Number of tags that name a live object.
int TAG_ask_live_tag_count();
// Checks the tag table against the objects it names; damage is an internal error (details in the
// system log). With `report` the table's figures are written to the system log as well.
void TAG_validate_world(bool report);
