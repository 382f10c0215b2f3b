// Roles bodies have for views and flexible components: the cut bodies, tool bodies and cut solids
// that sectioning a view makes, and flexed entities (a flexible component's entities in a changed
// shape). The commands that make such bodies set the role; a deleted body has none.
#pragma once

#include <kora/tag.h>

enum VIEW_body_role_e { VIEW_BODY_NONE = 0, VIEW_BODY_CUT = 1, VIEW_BODY_TOOL = 2, VIEW_BODY_CUT_SOLID = 3 };

void VIEW_set_body_role(tag_t body, int role);
int VIEW_ask_body_role(tag_t body);
bool VIEW_is_cut_body(tag_t body);
bool VIEW_is_tool_body(tag_t body);
bool VIEW_is_cut_solid(tag_t body);

bool FLEX_is_flexed_entity(tag_t entity);
void FLEX_set_flexed_entity(tag_t entity, bool flexed);
