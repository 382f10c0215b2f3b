// The host's display preferences for new solids: customer default translucency, per-part creation
// display data, the modelling library's face display preferences and the display root.
#include <kora/display_prefs.h>
#include <kora/error.h>
#include <kora/optional_attributes.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/pman.h>
#include <kora/rm_object_display.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>

namespace {

struct CreationData {
  int colour;
  int font;
  int width;
};
constexpr CreationData kHostCreationData{87, RM_OBJECT_FONT_SOLID, RM_OBJECT_WIDTH_NORMAL};

using SelectorKey = std::tuple<int, int, int>;
SelectorKey KeyOf(const RM_object_selector_s& s) { return {s.type, s.subtype, s.body_kind}; }
constexpr SelectorKey kGeneral{0, -1, 0};
constexpr SelectorKey kAllButDefault{256, -1, 0};
// Every selector the host knows but the general one and all-but-default.
constexpr SelectorKey kSelectors[] = {{3, -1, 0},  {5, -1, 0},   {6, -1, 0},   {9, -1, 0},   {70, -1, 1},
                                      {70, -1, 2}, {46, -1, 0},  {2, -1, 0},   {45, -1, 0},  {257, -1, 0},
                                      {164, -1, 0}, {3, 2, 0},   {162, -1, 0}};
constexpr CreationData kPartDefault{RM_CREATION_PART_DEFAULT, RM_CREATION_PART_DEFAULT, RM_CREATION_PART_DEFAULT};

struct Prefs {
  MODL_new_face_display_pros_e new_face = MODL_NEW_FACE_DISPLAY_OWN;
  MODL_boolean_face_display_props_e boolean_face = MODL_BOOLEAN_FACE_DISPLAY_FROM_TARGET;
  bool root_open = false;
  int root_translucency = 0;
  bool root_partial_shading = false;
  bool root_face_analysis = false;
  int root_point_symbol = 1;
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

namespace {

bool KnownSelector(const SelectorKey& key) {
  if (key == kGeneral || key == kAllButDefault) return true;
  return std::find(std::begin(kSelectors), std::end(kSelectors), key) != std::end(kSelectors);
}

// A part's creation data are optional attributes of its part attribute, so that they are filed
// and undone with the part: per selector a colour, a font, a width and whether the selector holds
// data of its own.
std::string AttributeName(const SelectorKey& key, const char* field) {
  return "CREATION_DATA_" + std::to_string(std::get<0>(key)) + "_" + std::to_string(std::get<1>(key)) + "_" +
         std::to_string(std::get<2>(key)) + "_" + field;
}

// Whether the part attribute holds data of the selector's own.
bool Held(tag_t holder, const SelectorKey& key) {
  int held = 0;
  return holder != NULL_TAG && OM_ask_optional_int_attribute(holder, AttributeName(key, "held").c_str(), &held) &&
         held != 0;
}

// The data stored for a selector of a live part, if any.
std::optional<CreationData> Stored(tag_t part, const SelectorKey& key) {
  if (!PART_is_part(part)) return std::nullopt;
  const tag_t holder = PART_find_part_attribute(part);
  if (!Held(holder, key)) return std::nullopt;
  CreationData data{};
  OM_ask_optional_int_attribute(holder, AttributeName(key, "colour").c_str(), &data.colour);
  OM_ask_optional_int_attribute(holder, AttributeName(key, "font").c_str(), &data.font);
  OM_ask_optional_int_attribute(holder, AttributeName(key, "width").c_str(), &data.width);
  return data;
}

void Store(tag_t part, const SelectorKey& key, const CreationData& data) {
  const tag_t holder = PART_ensure_part_attribute(part);
  OM_set_optional_int_attribute(holder, AttributeName(key, "colour").c_str(), data.colour);
  OM_set_optional_int_attribute(holder, AttributeName(key, "font").c_str(), data.font);
  OM_set_optional_int_attribute(holder, AttributeName(key, "width").c_str(), data.width);
  OM_set_optional_int_attribute(holder, AttributeName(key, "held").c_str(), 1);
}

void Forget(tag_t part, const SelectorKey& key) {
  const tag_t holder = PART_find_part_attribute(part);
  if (Held(holder, key)) OM_set_optional_int_attribute(holder, AttributeName(key, "held").c_str(), 0);
}

CreationData SelectorData(tag_t part, const SelectorKey& key) {
  if (const std::optional<CreationData> data = Stored(part, key)) return *data;
  return key == kGeneral ? kHostCreationData : kPartDefault;
}

// A value of a selector in force: its own unless it takes the part default or has none.
int Resolve(int value, int general, int host) {
  if (value != RM_CREATION_PART_DEFAULT && value != RM_CREATION_NONE) return value;
  return general != RM_CREATION_PART_DEFAULT && general != RM_CREATION_NONE ? general : host;
}

}  // namespace

void ES_ask_creation_display_data(tag_t part, int type, int subtype, tag_t /*view*/, int* colour, int* font,
                                  int* width) {
  const CreationData general = SelectorData(part, kGeneral);
  CreationData data = general;
  if (const std::optional<CreationData> own = Stored(part, {type, subtype, 0})) {
    data = *own;
  } else if (const std::optional<CreationData> any = Stored(part, {type, -1, 0})) {
    data = *any;
  }
  if (colour != nullptr) *colour = Resolve(data.colour, general.colour, kHostCreationData.colour);
  if (font != nullptr) *font = Resolve(data.font, general.font, kHostCreationData.font);
  if (width != nullptr) *width = Resolve(data.width, general.width, kHostCreationData.width);
}

void ES_set_creation_display_data(tag_t part, int colour, int font, int width) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  if (colour < 0 || colour > 216) BadValue("colour", colour);
  if (!RM_is_valid_line_font(font)) BadValue("line font", font);
  if (!RM_is_valid_width(width)) BadValue("width", width);
  // The data of every type and subtype: what single selectors held gives way.
  for (const SelectorKey& key : kSelectors) Forget(part, key);
  Store(part, kGeneral, CreationData{colour, font, width});
}

void RM_ask_creation_display_data(tag_t part, const RM_object_selector_s& selector, int* colour, int* font,
                                  int* width) {
  const SelectorKey key = KeyOf(selector);
  if (!KnownSelector(key)) {
    ERROR_raise(__FILE__, __LINE__, DISPLAY_PREFS_ERR_BAD_SELECTOR, "No creation data for object type %d",
                selector.type);
  }
  CreationData data{};
  if (key == kAllButDefault) {
    data = SelectorData(part, kSelectors[0]);
    for (const SelectorKey& other : kSelectors) {
      const CreationData d = SelectorData(part, other);
      if (d.colour != data.colour) data.colour = RM_CREATION_NONE;
      if (d.font != data.font) data.font = RM_CREATION_NONE;
      if (d.width != data.width) data.width = RM_CREATION_NONE;
    }
  } else {
    data = SelectorData(part, key);
  }
  if (colour != nullptr) *colour = data.colour;
  if (font != nullptr) *font = data.font;
  if (width != nullptr) *width = data.width;
}

void RM_set_creation_display_data(tag_t part, const RM_object_selector_s& selector, int colour, int font, int width) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  const SelectorKey key = KeyOf(selector);
  if (!KnownSelector(key)) {
    ERROR_raise(__FILE__, __LINE__, DISPLAY_PREFS_ERR_BAD_SELECTOR, "No creation data for object type %d",
                selector.type);
  }
  const bool all = key == kAllButDefault;
  if (colour != RM_CREATION_PART_DEFAULT && !(all && colour == RM_CREATION_NONE) && (colour < 0 || colour > 216)) {
    BadValue("colour", colour);
  }
  const auto special = [](int v) { return v == RM_CREATION_PART_DEFAULT || v == RM_CREATION_NONE; };
  if (!special(font) && !RM_is_valid_line_font(font)) BadValue("line font", font);
  if (!special(width) && !RM_is_valid_width(width)) BadValue("width", width);
  if (!all) {
    Store(part, key, CreationData{colour, font, width});
    return;
  }
  for (const SelectorKey& other : kSelectors) {
    CreationData d = SelectorData(part, other);
    if (colour != RM_CREATION_NONE) d.colour = colour;
    if (font != RM_CREATION_NONE) d.font = font;
    if (width != RM_CREATION_NONE) d.width = width;
    Store(part, other, d);
  }
}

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
  State().root_partial_shading = false;
  State().root_face_analysis = false;
  State().root_point_symbol = 1;
}

void DISPLAY_close_root() { State().root_open = false; }

int DISPLAY_ask_translucency() { return State().root_open ? State().root_translucency : 0; }

void DISPLAY_set_translucency(int translucency) {
  if (!State().root_open) ERROR_raise(__FILE__, __LINE__, DISPLAY_PREFS_ERR_NO_ROOT, "There is no display root");
  if (translucency < 0 || translucency > 100) BadValue("translucency", translucency);
  State().root_translucency = translucency;
}

namespace {
void RequireRoot() {
  if (!State().root_open) ERROR_raise(__FILE__, __LINE__, DISPLAY_PREFS_ERR_NO_ROOT, "There is no display root");
}
}  // namespace

bool DISPLAY_ask_partial_shading() { return State().root_open && State().root_partial_shading; }
void DISPLAY_set_partial_shading(bool on) {
  RequireRoot();
  State().root_partial_shading = on;
}
bool DISPLAY_ask_face_analysis() { return State().root_open && State().root_face_analysis; }
void DISPLAY_set_face_analysis(bool on) {
  RequireRoot();
  State().root_face_analysis = on;
}
int DISPLAY_ask_point_symbol() { return State().root_open ? State().root_point_symbol : 1; }
void DISPLAY_set_point_symbol(int symbol) {
  RequireRoot();
  if (symbol < 1 || symbol > 145) BadValue("point symbol", symbol);
  State().root_point_symbol = symbol;
}

void DISPLAY_PREFS__reset() { State() = Prefs{}; }
