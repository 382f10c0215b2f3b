// Line-font and width tables, the colour, font, width and blank writers of displayable objects,
// and the attribute overrides of entity and part occurrences (kept beside the occurrences, which
// are made on demand and never filed).
#include <kora/dss.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>
#include <kora/rm_records.h>

#include <iterator>
#include <map>
#include <optional>

namespace {

const RM_line_font_entry_s kLineFonts[] = {
    {RM_OBJECT_FONT_ORIGINAL, "original"},       {RM_OBJECT_FONT_SOLID, "solid"},
    {RM_OBJECT_FONT_DASHED, "dashed"},           {RM_OBJECT_FONT_PHANTOM, "phantom"},
    {RM_OBJECT_FONT_CENTERLINE, "centerline"},   {RM_OBJECT_FONT_DOTTED, "dotted"},
    {RM_OBJECT_FONT_LONG_DASHED, "long dashed"}, {RM_OBJECT_FONT_DOTTED_DASHED, "dotted dashed"},
    {RM_OBJECT_FONT_EIGHT, "line font 8"},       {RM_OBJECT_FONT_NINE, "line font 9"},
    {RM_OBJECT_FONT_TEN, "line font 10"},        {RM_OBJECT_FONT_ELEVEN, "line font 11"},
    {RM_OBJECT_FONT_INVISIBLE, "invisible"},
};

const RM_width_entry_s kWidths[] = {
    {RM_OBJECT_WIDTH_NORMAL, 0.0}, {RM_OBJECT_WIDTH_THICK, 0.0}, {RM_OBJECT_WIDTH_THIN, 0.0}, {RM_OBJECT_WIDTH_1, 0.13},
    {RM_OBJECT_WIDTH_2, 0.18},     {RM_OBJECT_WIDTH_3, 0.25},    {RM_OBJECT_WIDTH_4, 0.35},   {RM_OBJECT_WIDTH_5, 0.50},
    {RM_OBJECT_WIDTH_6, 0.70},     {RM_OBJECT_WIDTH_7, 1.00},    {RM_OBJECT_WIDTH_8, 1.40},   {RM_OBJECT_WIDTH_9, 2.00},
};

struct Overrides {
  std::optional<int> colour;
  std::optional<int> font;
  std::optional<int> width;
  std::map<int, int> records;
  bool translucent = false;
};

std::map<tag_t, Overrides>& Store() {
  static std::map<tag_t, Overrides> store;
  return store;
}

bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

bool IsEntityOccurrence(tag_t tag) { return IsLive(tag) && OCC_is_occurrence(tag) && !OCC_is_part_occurrence(tag); }

bool CanCarryOverrides(tag_t tag) {
  if (!IsLive(tag)) return false;
  return OCC_is_part_occurrence(tag) || RM_CanOccHaveAttributeOverrides(tag);
}

// The overrides of a live occurrence, or null. Entries of occurrences that died are dropped on the
// way: tags are never handed out twice, so nothing else can find them.
Overrides* Find(tag_t occurrence) {
  auto it = Store().find(occurrence);
  if (it == Store().end()) return nullptr;
  if (!IsLive(occurrence)) {
    Store().erase(it);
    return nullptr;
  }
  return &it->second;
}

Overrides& ForWrite(tag_t occurrence) {
  if (!CanCarryOverrides(occurrence)) {
    ERROR_raise(__FILE__, __LINE__, RM_DISPLAY_ERR_NO_OVERRIDE, "Object %u cannot carry attribute overrides",
                occurrence);
  }
  return Store()[occurrence];
}

bool Discard(tag_t occurrence, std::optional<int> Overrides::*member) {
  Overrides* o = Find(occurrence);
  if (o == nullptr || !(o->*member).has_value()) return false;
  (o->*member).reset();
  return true;
}

bool Ask(tag_t occurrence, std::optional<int> Overrides::*member, int* value) {
  Overrides* o = Find(occurrence);
  if (o == nullptr || !(o->*member).has_value()) return false;
  if (value != nullptr) *value = *(o->*member);
  return true;
}

[[noreturn]] void BadValue(const char* what, int value, tag_t object) {
  ERROR_raise(__FILE__, __LINE__, RM_DISPLAY_ERR_BAD_VALUE, "Invalid %s %d for object %u", what, value, object);
}

void WriteItem(tag_t object, int item, int value) { rmwdsp(&object, &item, &value); }

}  // namespace

const RM_line_font_entry_s* RM_ask_line_font_table(int* count) {
  *count = static_cast<int>(std::size(kLineFonts));
  return kLineFonts;
}

const RM_width_entry_s* RM_ask_width_table(int* count) {
  *count = static_cast<int>(std::size(kWidths));
  return kWidths;
}

bool RM_is_valid_line_font(int font) {
  for (const RM_line_font_entry_s& entry : kLineFonts) {
    if (entry.font == font) return true;
  }
  return false;
}

bool RM_is_valid_width(int width) {
  for (const RM_width_entry_s& entry : kWidths) {
    if (entry.width == width) return true;
  }
  return false;
}

void ES__write_color(tag_t entity, int colour, bool redisplay) {
  if ((colour < 0 || colour > 216) && colour != RM_COLOUR_INHERIT_FROM_BODY) BadValue("colour", colour, entity);
  if (OCC_is_occurrence(entity)) {
    ForWrite(entity).colour = colour;
  } else {
    WriteItem(entity, RM_DISPLAY_ITEM_COLOUR, colour);
  }
  if (redisplay) DSS_REGEN_regen_object(entity);
}

void ES_set_object_line_font(tag_t object, int font) {
  if (!RM_is_valid_line_font(font)) BadValue("line font", font, object);
  if (OCC_is_occurrence(object)) {
    ForWrite(object).font = font;
    return;
  }
  WriteItem(object, RM_DISPLAY_ITEM_FONT, font);
}

void ES_set_object_line_width(tag_t object, int width) {
  if (!RM_is_valid_width(width)) BadValue("width", width, object);
  if (OCC_is_occurrence(object)) {
    ForWrite(object).width = width;
    return;
  }
  WriteItem(object, RM_DISPLAY_ITEM_WIDTH, width);
}

void ES_set_object_blank_status(tag_t object, int blank) {
  if (blank != 0 && blank != 1) BadValue("blank status", blank, object);
  WriteItem(object, RM_DISPLAY_ITEM_BLANK, blank);
}

// A sub-entity takes the same items; it is written through the same checks so that a face or
// edge never holds a value its body could not.
void ES__write_subentity_font(tag_t entity, int font) { ES_set_object_line_font(entity, font); }
void ES__write_subentity_width(tag_t entity, int width) { ES_set_object_line_width(entity, width); }
void ES__write_subentity_blank(tag_t entity, int blank) { ES_set_object_blank_status(entity, blank); }

int ES_ask_color_with_inheritance(tag_t object) {
  int colour = 0;
  if (IsEntityOccurrence(object)) {
    if (Ask(object, &Overrides::colour, &colour)) return colour;
    const tag_t part_occ = OCC_ask_part_occurrence(object);
    if (part_occ != NULL_TAG && Ask(part_occ, &Overrides::colour, &colour)) return colour;
  }
  int words[5] = {0, 0, 0, 0, 0};
  const tag_t entity = ES__find_prototype_of_occ(object);
  rmrdsp(&entity, words);
  return words[2];
}

bool RM_CanOccHaveAttributeOverrides(tag_t occurrence) {
  return IsEntityOccurrence(occurrence) && RM_is_entity_displayable(occurrence);
}

bool RM_is_entity_displayable(tag_t entity) {
  if (!IsLive(entity)) return false;
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(ES__find_prototype_of_occ(entity));
  return object != nullptr && object->IsOfClass(Kora::RM_displayable_entityClassId);
}

bool RM_ask_occ_color_override(tag_t occurrence, int* colour) { return Ask(occurrence, &Overrides::colour, colour); }
bool RM_ask_occ_font_override(tag_t occurrence, int* font) { return Ask(occurrence, &Overrides::font, font); }
bool RM_ask_occ_width_override(tag_t occurrence, int* width) { return Ask(occurrence, &Overrides::width, width); }

bool RM_discard_ent_occ_color(tag_t occurrence) { return Discard(occurrence, &Overrides::colour); }
bool RM_discard_ent_occ_font(tag_t occurrence) { return Discard(occurrence, &Overrides::font); }
bool RM_discard_ent_occ_density(tag_t occurrence) { return Discard(occurrence, &Overrides::width); }
bool RM_discard_part_occ_color(tag_t part_occ) { return Discard(part_occ, &Overrides::colour); }
bool RM_discard_part_occ_font(tag_t part_occ) { return Discard(part_occ, &Overrides::font); }
bool RM_discard_part_occ_width(tag_t part_occ) { return Discard(part_occ, &Overrides::width); }

bool RM_ask_occ_override_record(tag_t occurrence, int key, int* value) {
  Overrides* o = Find(occurrence);
  if (o == nullptr) return false;
  auto it = o->records.find(key);
  if (it == o->records.end()) return false;
  if (value != nullptr) *value = it->second;
  return true;
}

void RM_write_occ_override_record(tag_t occurrence, int key, int value) { ForWrite(occurrence).records[key] = value; }

bool RM_delete_occ_override_record(tag_t occurrence, int key) {
  Overrides* o = Find(occurrence);
  return o != nullptr && o->records.erase(key) > 0;
}

bool RM_ask_part_occ_translucency_set(tag_t part_occ) {
  Overrides* o = Find(part_occ);
  return o != nullptr && o->translucent;
}

bool RM_set_part_occ_translucent(tag_t part_occ, bool translucent) {
  if (!OCC_is_part_occurrence(part_occ)) {
    ERROR_raise(__FILE__, __LINE__, RM_DISPLAY_ERR_NO_OVERRIDE, "Object %u is no part occurrence", part_occ);
  }
  Overrides* o = Find(part_occ);
  if (o == nullptr && !translucent) return false;
  Overrides& overrides = o != nullptr ? *o : ForWrite(part_occ);
  const bool changed = overrides.translucent != translucent;
  overrides.translucent = translucent;
  return changed;
}

void BASE_OBJECT_set_color(tag_t object, int colour) { ES__write_color(object, colour, true); }
void BASE_OBJECT_set_line_width(tag_t object, int width) { ES_set_object_line_width(object, width); }
void BASE_OBJECT_set_font(tag_t object, int font) { ES_set_object_line_font(object, font); }
void ES_write_color(tag_t entity, int colour) { ES__write_color(entity, colour, true); }
