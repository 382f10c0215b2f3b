// The display of an object's attributes in the graphics window.
#pragma once

#include <kora/tag.h>

// The attribute displays of objects: the view each is shown in (NULL_TAG: every view) and its
// location. This host draws none; it keeps them as two records of the entity (the view and the
// location), so that they are filed, undone and deleted with it. Only record-manager entities
// (not their occurrences) have one.

// Record keys of the display: the view (one tag) and the location (three doubles).
constexpr int ES_ATT_DISPLAY_VIEW_KEY = (1 << 16) | (1101 << 5) | 1;
constexpr int ES_ATT_DISPLAY_LOCATION_KEY = (12 << 16) | (1102 << 5);

// Adds the display of the object's attributes in the view: true when it was made now (it then
// needs a location), false when the object had one already (it is left as it was) or is no
// entity that can have one.
bool ES_add_attribute_display(tag_t object, tag_t view);
// Sets the location or the view of an object's display; nothing for an object without one.
void ES_edit_att_display_location(tag_t object, const double location[3]);
void ES_edit_att_display_view(tag_t object, tag_t view);
// The display of the object; false when it has none.
bool ES_ask_att_display(tag_t object, tag_t* view, double location[3]);
// The stored location of the object's display; false (location untouched) when it has none.
bool ES_read_att_display_location(tag_t object, double location[3]);
// Tests: how often a display was added or refreshed (ES_add_attribute_display), and for which
// object last.
int AT020__ask_call_count();
tag_t AT020__ask_last_object();
void AT020__reset();
