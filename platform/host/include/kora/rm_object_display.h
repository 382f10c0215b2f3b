// Line fonts, widths and point markers of displayable objects (plain tables), the object and
// sub-entity writers of colour, font, width and blank status, the colour an object shows with its
// occurrence overrides, and the attribute overrides that occurrences carry.
#pragma once

#include <kora/tag.h>

// ---- Plain tables -------------------------------------------------------------------------------
// Line fonts (display item 4 of an entity).
enum RM_object_line_font_e_t : int {
  RM_OBJECT_FONT_INVISIBLE = -1,
  RM_OBJECT_FONT_ORIGINAL = 0,  // the default font of the object's kind
  RM_OBJECT_FONT_SOLID = 1,
  RM_OBJECT_FONT_DASHED = 2,
  RM_OBJECT_FONT_PHANTOM = 3,
  RM_OBJECT_FONT_CENTERLINE = 4,
  RM_OBJECT_FONT_DOTTED = 5,
  RM_OBJECT_FONT_LONG_DASHED = 6,
  RM_OBJECT_FONT_DOTTED_DASHED = 7,
  RM_OBJECT_FONT_EIGHT = 11,
  RM_OBJECT_FONT_NINE = 12,
  RM_OBJECT_FONT_TEN = 13,
  RM_OBJECT_FONT_ELEVEN = 14
};
// Widths (display item 5): the three legacy widths and the nine widths of the width table.
enum RM_object_width_e_t : int {
  RM_OBJECT_WIDTH_NORMAL = 0,
  RM_OBJECT_WIDTH_THICK = 1,
  RM_OBJECT_WIDTH_THIN = 2,
  RM_OBJECT_WIDTH_1 = 5,
  RM_OBJECT_WIDTH_2 = 6,
  RM_OBJECT_WIDTH_3 = 7,
  RM_OBJECT_WIDTH_4 = 8,
  RM_OBJECT_WIDTH_5 = 9,
  RM_OBJECT_WIDTH_6 = 10,
  RM_OBJECT_WIDTH_7 = 11,
  RM_OBJECT_WIDTH_8 = 12,
  RM_OBJECT_WIDTH_9 = 13
};
// Point markers.
enum POINT_marker_t : int {
  POINT_MARKER_NONE = 0,
  POINT_MARKER_PLUS = 1,
  POINT_MARKER_DOT = 2,
  POINT_MARKER_STAR = 3,
  POINT_MARKER_CIRCLE = 4,
  POINT_MARKER_CROSS = 6,
  POINT_MARKER_SQUARE = 8
};

struct RM_line_font_entry_s {
  RM_object_line_font_e_t font;
  const char* name;
};
struct RM_width_entry_s {
  RM_object_width_e_t width;
  double millimetres;  // drawn width; 0 for the legacy widths, whose width the display chooses
};
// The tables in enumeration order (the invisible font last); the count through the argument.
const RM_line_font_entry_s* RM_ask_line_font_table(int* count);
const RM_width_entry_s* RM_ask_width_table(int* count);
bool RM_is_valid_line_font(int font);
bool RM_is_valid_width(int width);

// Display item of the blank status (0 shown, 1 blanked).
constexpr int RM_DISPLAY_ITEM_BLANK = 6;
// Display item of the show-through attribute (0 off, 1 on): the object shows through the faded
// objects of a display emphasis.
constexpr int RM_DISPLAY_ITEM_SHOW_THROUGH = 10;
// Sets the show-through attribute of each record-manager entity (others are passed over).
void DISP_set_show_through_attribute(int n_objects, const tag_t* objects, bool on);
bool DISP_ask_show_through_attribute(tag_t object);
// The colour of a face that shows its body's colour.
constexpr int RM_COLOUR_INHERIT_FROM_BODY = 32767;

constexpr int RM_DISPLAY_ERR_BAD_VALUE = 903001;    // a font, width, blank status or colour outside its table
constexpr int RM_DISPLAY_ERR_NO_OVERRIDE = 903002;  // an override on an object that cannot carry one

// ---- Writers --------------------------------------------------------------------------------------
// The colour of an entity (display item 3): 0 to 216, or 32767 for a face that shows its body's
// colour. An entity occurrence that can carry overrides gets a colour override instead; a part
// occurrence the colour override of its component. With `redisplay` the object is queued for
// regeneration of its display (DSS_REGEN_regen_object). Another value is RM_DISPLAY_ERR_BAD_VALUE.
void ES__write_color(tag_t entity, int colour, bool redisplay);
// The colour of a displayable object as the object's own setter gives it (ES__write_color with
// redisplay).
void BASE_OBJECT_set_color(tag_t object, int colour);
// The line width and line font of a displayable object as its own setters give them
// (ES_set_object_line_width, ES_set_object_line_font): an entity occurrence gets an override.
void BASE_OBJECT_set_line_width(tag_t object, int width);
void BASE_OBJECT_set_font(tag_t object, int font);
// The colour of an entity as the legacy entity writer gives it: the entity's own colour alone
// (ES__write_color with redisplay); a body's faces and edges keep theirs.
void ES_write_color(tag_t entity, int colour);
// Font, width and blank status of an object and of a sub-entity (a face or edge of a body): display
// items 4, 5 and 6; an entity occurrence gets an override of the font or width. Values outside the
// tables (blank status 0 or 1) are RM_DISPLAY_ERR_BAD_VALUE.
void ES_set_object_line_font(tag_t object, int font);
void ES_set_object_line_width(tag_t object, int width);
void ES_set_object_blank_status(tag_t object, int blank);
void ES__write_subentity_font(tag_t entity, int font);
void ES__write_subentity_width(tag_t entity, int width);
void ES__write_subentity_blank(tag_t entity, int blank);
// The colour an object shows before a face's 32767 is resolved: an entity occurrence's own colour
// override, else its component's colour override, else the prototype's colour; any other object its
// own colour (display item 3).
int ES_ask_color_with_inheritance(tag_t object);

// ---- Occurrence overrides ------------------------------------------------------------------------
// Entity occurrences of displayable entities can carry attribute overrides: a colour, a font, a
// width and override records (one integer each, by record key: the display word of an occurrence).
// Part occurrences carry a colour, a font, a width, override records and the flag that their
// translucency is set. Occurrences are made on demand and never filed, so the overrides are kept
// by the root part of the assembly, named by the components down to the part occurrence and the
// entity's prototype: filed with the assembly, undone with it, and gone with a component or the
// prototype. An occurrence made again finds the overrides of the one before.
bool RM_CanOccHaveAttributeOverrides(tag_t occurrence);
// Whether an entity (an occurrence: its prototype) is a displayable entity.
bool RM_is_entity_displayable(tag_t entity);
// The override colour, font or width of an entity or part occurrence; false when it has none.
bool RM_ask_occ_color_override(tag_t occurrence, int* colour);
bool RM_ask_occ_font_override(tag_t occurrence, int* font);
bool RM_ask_occ_width_override(tag_t occurrence, int* width);
// Discard an override; true when there was one.
bool RM_discard_ent_occ_color(tag_t occurrence);
bool RM_discard_ent_occ_font(tag_t occurrence);
bool RM_discard_ent_occ_density(tag_t occurrence);  // the width override (the host's name)
bool RM_discard_part_occ_color(tag_t part_occ);
bool RM_discard_part_occ_font(tag_t part_occ);
bool RM_discard_part_occ_width(tag_t part_occ);
// Override records of an occurrence (one integer per record key). A write to an occurrence that
// can carry none is RM_DISPLAY_ERR_NO_OVERRIDE.
bool RM_ask_occ_override_record(tag_t occurrence, int key, int* value);
void RM_write_occ_override_record(tag_t occurrence, int key, int value);
bool RM_delete_occ_override_record(tag_t occurrence, int key);
// The translucency flag of a part occurrence; setting answers whether the flag changed.
bool RM_ask_part_occ_translucency_set(tag_t part_occ);
bool RM_set_part_occ_translucent(tag_t part_occ, bool translucent);
