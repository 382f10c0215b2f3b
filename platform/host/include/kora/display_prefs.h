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
// nothing changes. The data are the part's own: filed with it and undone with it.
void ES_set_creation_display_data(tag_t part, int colour, int font, int width);

// ---- Creation display data by object selector ------------------------------------------------------
// The host keeps the data per selector: object type, subtype (-1 for every subtype) and body kind
// (1 solid, 2 sheet, 0 any). The selectors it knows: general {0,-1,0} (the part default itself),
// line {3,-1,0}, arc {5,-1,0}, conic {6,-1,0}, spline {9,-1,0}, solid body {70,-1,1}, sheet body
// {70,-1,2}, datum {46,-1,0}, point {2,-1,0}, coordinate system {45,-1,0}, datum coordinate system
// {257,-1,0}, trace line {164,-1,0}, infinite line {3,2,0}, point cloud {162,-1,0}; and {256,-1,0},
// every selector but the general one at once. Another raises DISPLAY_PREFS_ERR_BAD_SELECTOR.
struct RM_object_selector_s {
  int type;
  int subtype;
  int body_kind;
};
constexpr RM_object_selector_s RM_SELECTOR_GENERAL{0, -1, 0};
constexpr RM_object_selector_s RM_SELECTOR_ALL_BUT_DEFAULT{256, -1, 0};
// Stands for the part default (the general selector's value) in a colour, font or width.
constexpr int RM_CREATION_PART_DEFAULT = 0x7FFFFFFF;
// Stands for no font or width; for the all-but-default selector, a value left as it is.
constexpr int RM_CREATION_NONE = -1;
// A selector never set answers the part default for each value (the general one the host's
// values). The all-but-default selector answers the value every other selector shares, -1 where
// they differ.
void RM_ask_creation_display_data(tag_t part, const RM_object_selector_s& selector, int* colour, int* font, int* width);
// Colours 0 to 216, fonts of the line-font table and widths of the width table, each also the part
// default, fonts and widths also none; another value is DISPLAY_PREFS_ERR_BAD_VALUE and nothing
// changes. A tag that is no loaded part raises PART_ERR_NOT_A_PART.
void RM_set_creation_display_data(tag_t part, const RM_object_selector_s& selector, int colour, int font, int width);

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

// Settings of the display root for the parts it shows: partial shading and face analysis (off at
// open), and the point symbol (1 to 145; 1 at open) new points are drawn with. Without a root the
// getters answer those values and the setters raise DISPLAY_PREFS_ERR_NO_ROOT; a symbol outside 1
// to 145 is DISPLAY_PREFS_ERR_BAD_VALUE.
bool DISPLAY_ask_partial_shading();
void DISPLAY_set_partial_shading(bool on);
bool DISPLAY_ask_face_analysis();
void DISPLAY_set_face_analysis(bool on);
int DISPLAY_ask_point_symbol();
void DISPLAY_set_point_symbol(int symbol);

// Restores every preference of this module to its value at start (tests).
void DISPLAY_PREFS__reset();

constexpr int DISPLAY_PREFS_ERR_BAD_VALUE = 899001;
constexpr int DISPLAY_PREFS_ERR_NO_ROOT = 899002;
constexpr int DISPLAY_PREFS_ERR_BAD_SELECTOR = 899003;
