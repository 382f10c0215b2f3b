// The entity-store readers and writers of an entity's layer, blank status, line font, width and
// view dependency, as the solid and geometry code of the library calls them. They read the
// display items of the entity (an occurrence: its prototype's) and write through the layer manager,
// the object display writers (kora/rm_object_display.h) and the view-dependent geometry module.
#pragma once

#include <kora/tag.h>

// Layer (display item 2); 0 for an entity that has none.
int ES_ask_entity_layer(tag_t entity);
// Moves the entity to the layer through the layer manager; a move its class refuses changes
// nothing (answered as the layer manager answers it).
int ES_set_layer(tag_t entity, int layer);
// Blank status (display item 6): true when blanked.
bool ES_is_blanked(tag_t entity);
void ES_write_blank_status(tag_t entity, int blank);
// Colour (display item 3).
int ES_ask_entity_color(tag_t entity);
// Line font and width (display items 4 and 5).
int ES_ask_line_font(tag_t entity);
int ES_ask_line_width(tag_t entity);
void ES_write_font(tag_t entity, int font);
void ES_write_width(tag_t entity, int width);

// View dependency: an entity is view dependent while it depends on a view (kora/vdg.h).
bool ES_is_view_dependent(tag_t entity);
// Legacy form (arguments by address): the first view the entity depends on, NULL_TAG for none.
void es0152(const tag_t* entity, tag_t* view);
// Legacy form (arguments by address): `*dependent` 1 when the entity is view dependent (made in
// and for views, as drafting geometry is), else 0.
void es0009(const tag_t* entity, int* dependent);
void ES_VDG_make_dependent(tag_t entity, tag_t view);
// Clearing makes the entity model geometry again; setting it keeps the views it was given.
void ES_set_view_dependent(tag_t entity, bool dependent);
// Legacy form (arguments by address): the element depends on exactly the views of its body.
void fxvwdp(const tag_t* element, const tag_t* body);

// The reference sets that hold the entity (OCC_ask_ref_sets_of_member): the count and an SM array
// the caller frees (null for none).
void ES_ask_ref_sets(tag_t entity, int* count, tag_t** ref_sets);
