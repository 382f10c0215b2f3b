// The host's display preferences for new solids: the customer default translucency, the creation
// display data of a part (colour, font, width of new objects), the face display preferences of the
// modelling library and the display root's current translucency.
#pragma once

#include <kora/tag.h>

// ---- Customer default translucency ------------------------------------------------------------
// "Solids_DefaultTranslucency": the translucency (per cent, 0 to 100) of new faces; 0 when the
// default has no value. A value outside 0 to 100 is clamped into that range.
int cdUIaskTranslucency();

// ---- Creation display data ----------------------------------------------------------------------
// The colour, line font and width new objects of the entity type and subtype get in the part. The
// part's own creation data when set (ES_set_creation_display_data), else the host's: colour 87,
// font 1 (solid), width 0 (normal). `view` is the view the object is made in (0: model). A tag that
// is no part answers the host's values. Any output may be null.
void ES_ask_creation_display_data(tag_t part, int type, int subtype, tag_t view, int* colour, int* font, int* width);
// Sets the part's creation display data (every type and subtype). Colours 0 to 216, fonts of the
// line-font table and widths of the width table; another value is DISPLAY_PREFS_ERR_BAD_VALUE and
// nothing changes. The data belong to the session (they are not filed with the part).
void ES_set_creation_display_data(tag_t part, int colour, int font, int width);
// Forgets every part's creation data (tests).
void ES__reset_creation_display_data();

// ---- Face display preferences of the modelling library ---------------------------------------------
// Whether new faces of a feature take display properties of their own or inherit them (0 inherit
// none, 1 inherit from the parent face, 2 inherit from the body), and whether faces made by a
// boolean take them from the target or the tool (0 target, 1 tool, 2 none).
enum MODL_new_face_display_pros_e : int {
  MODL_NEW_FACE_DISPLAY_OWN = 0,
  MODL_NEW_FACE_DISPLAY_FROM_PARENT_FACE = 1,
  MODL_NEW_FACE_DISPLAY_FROM_BODY = 2
};
enum MODL_boolean_face_display_props_e : int {
  MODL_BOOLEAN_FACE_DISPLAY_FROM_TARGET = 0,
  MODL_BOOLEAN_FACE_DISPLAY_FROM_TOOL = 1,
  MODL_BOOLEAN_FACE_DISPLAY_NONE = 2
};
// Both as set (own, target at start). Either output may be null.
void MODL_ask_inherit_face_display_prefs(MODL_new_face_display_pros_e* new_face,
                                         MODL_boolean_face_display_props_e* boolean_face);
// Values outside the enumerations are DISPLAY_PREFS_ERR_BAD_VALUE.
void MODL_set_inherit_face_display_prefs(MODL_new_face_display_pros_e new_face,
                                         MODL_boolean_face_display_props_e boolean_face);

// ---- The display root -------------------------------------------------------------------------------
// Whether there is no display root (true while no display has been opened; this host opens one with
// DISPLAY_open_root). The root's current translucency for new bodies (0 to 100; 0 at open).
bool DISPLAY_is_root_null();
void DISPLAY_open_root();
void DISPLAY_close_root();
int DISPLAY_ask_translucency();
// 0 to 100 (DISPLAY_PREFS_ERR_BAD_VALUE otherwise); DISPLAY_PREFS_ERR_NO_ROOT without a root.
void DISPLAY_set_translucency(int translucency);

// Restores every preference of this module to its value at start (tests).
void DISPLAY_PREFS__reset();

constexpr int DISPLAY_PREFS_ERR_BAD_VALUE = 899001;
constexpr int DISPLAY_PREFS_ERR_NO_ROOT = 899002;
