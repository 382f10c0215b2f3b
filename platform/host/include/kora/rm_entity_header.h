// What the record manager keeps in the header of an entity besides its records: the display data
// (kind, layer, colour, font, width and the host's display flags, as display items numbered from
// 1) and the orientation matrix an entity may be given.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

constexpr int RM_ERR_NOT_DISPLAYABLE = 656030;   // display data asked of an object that has none
constexpr int RM_ERR_BAD_DISPLAY_ITEM = 656031;  // a display item outside 1 to RM_DISPLAY_ITEMS
constexpr int RM_ERR_BAD_MATRIX = 656032;        // a matrix tag that names no live object

// Display items.
constexpr int RM_DISPLAY_ITEM_KIND = 1;
constexpr int RM_DISPLAY_ITEM_LAYER = 2;
constexpr int RM_DISPLAY_ITEM_COLOUR = 3;
constexpr int RM_DISPLAY_ITEM_FONT = 4;
constexpr int RM_DISPLAY_ITEM_WIDTH = 5;
constexpr int RM_DISPLAY_ITEMS = 32;

// Sets the display data of a displayable entity (a Kora::RM_displayable_entity): its kind, layer,
// colour and font; the width and the flags keep their values (0 for an entity that had no display
// data). Another object is RM_ERR_NOT_DISPLAYABLE; an occurrence is refused as every record write
// to one is.
void RM_set_display_data(Kora::OM::Object* entity, int kind, int layer, int colour, int font);
// Whether the entity has been given display data.
bool RM_has_display_data(tag_t entity);
// Legacy display read: the five display words (kind, layer, colour, font, width), all 0 for an
// entity that is not displayable or has no display data yet. Arguments by address.
void rmrdsp(const tag_t* entity, int words[5]);
// Legacy display write of one display item of a record-manager entity.
void rmwdsp(const tag_t* entity, const int* item, const int* value);
// One display item (0 when never written).
int RM_ask_display_item(tag_t entity, int item);

// The orientation matrix of an entity: the tag of the matrix object (NULL_TAG: none), held with a
// back reference so that the matrix knows the entities that use it. A matrix tag that names no
// live object is RM_ERR_BAD_MATRIX.
void RM_set_entity_matrix(tag_t entity, tag_t matrix);
tag_t RM_ask_entity_matrix(tag_t entity);
// How many entities use the matrix (a record-manager entity; 0 for any other tag).
int RM_ask_entities_using_matrix(tag_t matrix);
