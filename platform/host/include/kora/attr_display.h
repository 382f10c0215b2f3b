// The display of an object's attributes in the graphics window.
#pragma once

#include <kora/tag.h>

// The attribute displays of objects: the view each is shown in (NULL_TAG: every view) and its
// location. This host draws none; it keeps them for the session.

// Adds the display of the object's attributes in the view: true when it was made now (it then
// needs a location), false when the object had one already (it is left as it was).
bool ES_add_attribute_display(tag_t object, tag_t view);
// Sets the location or the view of an object's display; nothing for an object without one.
void ES_edit_att_display_location(tag_t object, const double location[3]);
void ES_edit_att_display_view(tag_t object, tag_t view);
// The display of the object; false when it has none.
bool ES_ask_att_display(tag_t object, tag_t* view, double location[3]);
// The stored location of the object's display; false (location untouched) when it has none.
bool ES_read_att_display_location(tag_t object, double location[3]);
// Tests: how often a display was added or refreshed (ES_add_attribute_display), and for which
// object last; the reset also forgets every display.
int AT020__ask_call_count();
tag_t AT020__ask_last_object();
void AT020__reset();
