// View-dependent geometry: objects that belong to particular views (drawn and selected only there)
// rather than to the model. The module records, per object, the views it depends on.
#pragma once

#include <kora/tag.h>

constexpr int VDG_ERR_BAD_OBJECT = 885001;  // a null or dead object tag
constexpr int VDG_ERR_BAD_VIEW = 885002;    // a tag that names no live view (VIEW_create)

// Makes the object dependent on the view (once; the views keep the order in which they were
// added).
void VDG_make_dependent(tag_t object, tag_t view);
// Takes the view from the object's views; an object left with none is model geometry again.
void VDG_remove_dependency(tag_t object, tag_t view);
// Makes the object model geometry again.
void VDG_make_independent(tag_t object);
// The entity-store form: the object leaves its view group, depending on no view.
void ES_VDG_remove(tag_t object);

// Whether the object depends on at least one view.
bool ES_VDG_is_dependent(tag_t object);
// The first view of the object; NULL_TAG for an object that depends on none.
tag_t ES_VDG_ask_first_view(tag_t object);
// The views of the object in the order they were added: the count, and an SM array the caller
// frees (SM_free), null for none.
void ES_VDG_ask_all_views(tag_t object, int* count, tag_t** views);
