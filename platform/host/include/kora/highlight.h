// Highlighting of objects in the graphics window: the set of objects shown highlighted. It lives
// only in the session (it is no part data) and forgets objects that are deleted.
#pragma once

#include <kora/tag.h>

#include <vector>

void DISP_highlight_object(tag_t object);
void DISP_unhighlight_object(tag_t object);
bool DISP_is_highlighted(tag_t object);
// The live highlighted objects, in the order highlighted.
std::vector<tag_t> DISP_ask_highlighted_objects();
void DISP_unhighlight_all();
