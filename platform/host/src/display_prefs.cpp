// The host's display preferences for new solids: customer default translucency, per-part creation
// display data, the modelling library's face display preferences and the display root.
#include <kora/display_prefs.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/pman.h>
#include <kora/rm_object_display.h>

#include <algorithm>
#include <map>

namespace {

struct CreationData {
  int colour;
  int font;
  int width;
};
constexpr CreationData kHostCreationData{87, RM_OBJECT_FONT_SOLID, RM_OBJECT_WIDTH_NORMAL};

struct Prefs {
  std::map<tag_t, CreationData> creation;
  MODL_new_face_display_pros_e new_face = MODL_NEW_FACE_DISPLAY_OWN;
  MODL_boolean_face_display_props_e boolean_face = MODL_BOOLEAN_FACE_DISPLAY_FROM_TARGET;
  bool root_open = false;
  int root_translucency = 0;
};
Prefs& State() {
  static Prefs prefs;
  return prefs;
}

[[noreturn]] void BadValue(const char* what, int value) {
  ERROR_raise(__FILE__, __LINE__, DISPLAY_PREFS_ERR_BAD_VALUE, "Invalid %s %d", what, value);
}

}  // namespace

int cdUIaskTranslucency() {
  int translucency = 0;
  if (PMAN_ask_int("Solids_DefaultTranslucency", &translucency) != 0) return 0;
  return std::clamp(translucency, 0, 100);
}

void ES_ask_creation_display_data(tag_t part, int /*type*/, int /*subtype*/, tag_t /*view*/, int* colour, int* font,
                                  int* width) {
  CreationData data = kHostCreationData;
  // Creation data of a part that has since closed do not outlive it under a reused slot: tags
  // are never handed out twice.
  auto it = State().creation.find(part);
  if (it != State().creation.end() && PART_is_part(part)) data = it->second;
  if (colour != nullptr) *colour = data.colour;
  if (font != nullptr) *font = data.font;
  if (width != nullptr) *width = data.width;
}

void ES_set_creation_display_data(tag_t part, int colour, int font, int width) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  if (colour < 0 || colour > 216) BadValue("colour", colour);
  if (!RM_is_valid_line_font(font)) BadValue("line font", font);
  if (!RM_is_valid_width(width)) BadValue("width", width);
  State().creation[part] = CreationData{colour, font, width};
}

void ES__reset_creation_display_data() { State().creation.clear(); }

void MODL_ask_inherit_face_display_prefs(MODL_new_face_display_pros_e* new_face,
                                         MODL_boolean_face_display_props_e* boolean_face) {
  if (new_face != nullptr) *new_face = State().new_face;
  if (boolean_face != nullptr) *boolean_face = State().boolean_face;
}

void MODL_set_inherit_face_display_prefs(MODL_new_face_display_pros_e new_face,
                                         MODL_boolean_face_display_props_e boolean_face) {
  if (new_face < MODL_NEW_FACE_DISPLAY_OWN || new_face > MODL_NEW_FACE_DISPLAY_FROM_BODY) {
    BadValue("new-face display preference", new_face);
  }
  if (boolean_face < MODL_BOOLEAN_FACE_DISPLAY_FROM_TARGET || boolean_face > MODL_BOOLEAN_FACE_DISPLAY_NONE) {
    BadValue("boolean-face display preference", boolean_face);
  }
  State().new_face = new_face;
  State().boolean_face = boolean_face;
}

bool DISPLAY_is_root_null() { return !State().root_open; }

void DISPLAY_open_root() {
  if (State().root_open) return;
  State().root_open = true;
  State().root_translucency = 0;
}

void DISPLAY_close_root() { State().root_open = false; }

int DISPLAY_ask_translucency() { return State().root_open ? State().root_translucency : 0; }

void DISPLAY_set_translucency(int translucency) {
  if (!State().root_open) ERROR_raise(__FILE__, __LINE__, DISPLAY_PREFS_ERR_NO_ROOT, "There is no display root");
  if (translucency < 0 || translucency > 100) BadValue("translucency", translucency);
  State().root_translucency = translucency;
}

void DISPLAY_PREFS__reset() { State() = Prefs{}; }
