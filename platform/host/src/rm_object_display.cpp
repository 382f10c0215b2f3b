// Line-font and width tables, the colour, font, width and blank writers of displayable objects,
// and the attribute overrides of entity and part occurrences (kept by the assembly that shows
// them, since the occurrences are made on demand and never filed).
#include <kora/assy.h>
#include <kora/dss.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part_close.h>
#include <kora/part_state.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>
#include <kora/rm_records.h>

#include <algorithm>
#include <iterator>
#include <vector>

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

bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

bool IsEntityOccurrence(tag_t tag) { return IsLive(tag) && OCC_is_occurrence(tag) && !OCC_is_part_occurrence(tag); }

bool CanCarryOverrides(tag_t tag) {
  if (!IsLive(tag)) return false;
  return OCC_is_part_occurrence(tag) || RM_CanOccHaveAttributeOverrides(tag);
}

constexpr int32_t kColourSet = 1;
constexpr int32_t kFontSet = 2;
constexpr int32_t kWidthSet = 4;
constexpr int32_t kTranslucent = 8;
// Named by the occurrence itself: an occurrence the part structure records, which no component
// chain names.
constexpr int32_t kOwnOccurrence = 16;
// The overrides of an entity occurrence. Its prototype can read back as none (filed while the
// component part had no file, or gone from the component's file), and it must then never stand
// for the part occurrence of the same components.
constexpr int32_t kEntityOccurrence = 32;
constexpr int32_t kKindBits = kOwnOccurrence | kEntityOccurrence;

Kora::OM::ClassIdentifier OccOverridesClassId = 0;

// The attribute overrides of one occurrence. Occurrences are made on demand and never filed, so the
// overrides are kept by the root part of the assembly that shows them, named by the components
// from the root down to the part occurrence and, for an entity occurrence, its prototype: they are
// filed with the assembly, undone with its other objects, and go when a component or the
// prototype goes.
class OccOverrides : public Kora::OM::TaggedObject {
 public:
  OccOverrides(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::OM::TaggedObject(class_id, argument) {}
  void on_reference_deleted(Kora::OM::Object*, const Kora::OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_delete_referencer;
  }
  // Closing a component part is no deletion: the prototype and the components become stubs that
  // the part's reopening maps back, so the overrides outlive the close.
  void ask_deleted_reference_action(Kora::OM::Object*, const Kora::OM::AttributeId&,
                                    OM_deleted_ref_action_t* action) const override {
    *action = OM_deleted_ref_default;
  }
  Kora::OM::TagVla path;
  tag_t prototype = NULL_TAG;
  int32_t set = 0;
  int32_t colour = 0;
  int32_t font = 0;
  int32_t width = 0;
  Kora::OM::IntVla records;  // pairs of record key and value
  static inline Kora::OM::AttributeId pathAttId, prototypeAttId, setAttId, colourAttId, fontAttId, widthAttId,
      recordsAttId;
};

const Kora::OM::AttributeDescriptor kOverrideAttributes[] = {
    {&OccOverridesClassId, &OccOverrides::pathAttId, "path", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0,
     0, Kora::OM::AccessMember<&OccOverrides::path>},
    {&OccOverridesClassId, &OccOverrides::prototypeAttId, "prototype", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&OccOverrides::prototype>},
    {&OccOverridesClassId, &OccOverrides::setAttId, "set", nullptr, nullptr, 3, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&OccOverrides::set>},
    {&OccOverridesClassId, &OccOverrides::colourAttId, "colour", nullptr, nullptr, 4, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&OccOverrides::colour>},
    {&OccOverridesClassId, &OccOverrides::fontAttId, "font", nullptr, nullptr, 5, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&OccOverrides::font>},
    {&OccOverridesClassId, &OccOverrides::widthAttId, "width", nullptr, nullptr, 6, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&OccOverrides::width>},
    {&OccOverridesClassId, &OccOverrides::recordsAttId, "records", nullptr, nullptr, 7, OM_ATT_INT,
     OM_ELEMENTS_VARIABLE, 0, 0, Kora::OM::AccessMember<&OccOverrides::records>},
};

Kora::OM::ClassRegistration OverridesRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::RM_occurrence_overrides";
  r.class_id = &OccOverridesClassId;
  r.class_number = 1000;
  r.attribute_count = static_cast<int>(std::size(kOverrideAttributes));
  r.attributes = kOverrideAttributes;
  r.superclass = "Kora::OM::TaggedObject";
  r.schema_module = "Kora::RM";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<OccOverrides>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<OccOverrides>;
  return r;
}
Kora::OM::ClassRegistrant g_overrides(OverridesRegistration());

// What names an occurrence's overrides, and the part that keeps them.
struct OverrideKey {
  std::vector<tag_t> path;
  tag_t prototype = NULL_TAG;
  bool own = false;
  tag_t root = NULL_TAG;
};

std::vector<tag_t> PathOf(tag_t part_occ) {
  std::vector<tag_t> path;
  for (tag_t at = part_occ; at != NULL_TAG && OCC_ask_parent_part_occ(at) != NULL_TAG;
       at = OCC_ask_parent_part_occ(at)) {
    path.push_back(OCC_ask_component_of_part_occ(at));
  }
  std::reverse(path.begin(), path.end());
  return path;
}

OverrideKey KeyOf(tag_t occurrence) {
  OverrideKey key;
  tag_t prototype = NULL_TAG;
  switch (ASSY__ask_occurrence_kind(TAG_ask_pointer_of_tag(occurrence), &prototype)) {
    case 1:
      key.path = PathOf(occurrence);
      key.root = OCC_ask_root_part_of_part_occ(occurrence);
      break;
    case 2: {
      const tag_t part_occ = OCC_ask_part_occurrence(occurrence);
      key.path = PathOf(part_occ);
      key.prototype = prototype;
      key.root = OCC_ask_root_part_of_part_occ(part_occ);
      break;
    }
    default:
      key.prototype = occurrence;
      key.own = true;
      key.root = OM_ask_owning_part(TAG_ask_pointer_of_tag(occurrence));
      break;
  }
  return key;
}

bool IsOwn(const OccOverrides& o) { return (o.set & kOwnOccurrence) != 0; }

// Overrides filed before the entity bit was kept are known by their prototype.
bool IsOfEntity(const OccOverrides& o) {
  return (o.set & kEntityOccurrence) != 0 || (o.prototype != NULL_TAG && !IsOwn(o));
}

bool IsEntityKey(const OverrideKey& key) { return key.prototype != NULL_TAG && !key.own; }

bool Names(const OccOverrides& o, const OverrideKey& key) {
  return o.prototype == key.prototype && IsOwn(o) == key.own && IsOfEntity(o) == IsEntityKey(key) &&
         OM_ask_tags(&o, OccOverrides::pathAttId) == key.path;
}

// The overrides filed under the key, or null.
OccOverrides* FindByKey(const OverrideKey& key) {
  std::vector<Kora::OM::Object*> candidates;
  const tag_t named_by = key.prototype != NULL_TAG ? key.prototype : key.path.empty() ? NULL_TAG : key.path.back();
  if (named_by != NULL_TAG) {
    if (Kora::OM::Object* o = TAG_ask_pointer_of_tag(named_by)) candidates = OM_ask_referencing_objects(o);
  } else {
    candidates = OM_ask_objects_of_class(OccOverridesClassId, false);
  }
  for (Kora::OM::Object* o : candidates) {
    auto* overrides = Kora::OM::TagToTypedPointer<OccOverrides>(o->askTag(), OccOverridesClassId);
    if (overrides != nullptr && OM_ask_owning_part(overrides) == key.root && Names(*overrides, key)) return overrides;
  }
  return nullptr;
}

// The overrides of a live occurrence, or null.
OccOverrides* Find(tag_t occurrence) {
  if (!IsLive(occurrence) || !OCC_is_occurrence(occurrence)) return nullptr;
  return FindByKey(KeyOf(occurrence));
}

OccOverrides& ForWrite(tag_t occurrence) {
  if (!CanCarryOverrides(occurrence)) {
    ERROR_raise(__FILE__, __LINE__, RM_DISPLAY_ERR_NO_OVERRIDE, "Object %u cannot carry attribute overrides",
                occurrence);
  }
  const OverrideKey key = KeyOf(occurrence);
  if (OCC_is_occurrence(occurrence)) {
    if (OccOverrides* found = FindByKey(key)) return *found;
  }
  auto* made = static_cast<OccOverrides*>(OM_create_object(OccOverridesClassId));
  OM_set_owning_part(made, key.root);
  OM_vset_array_length(made, OccOverrides::pathAttId, static_cast<int>(key.path.size()), 0);
  if (!key.path.empty()) OM_set_tags(made, OccOverrides::pathAttId, 0, static_cast<int>(key.path.size()), key.path.data());
  OM_set_tag(made, OccOverrides::prototypeAttId, key.prototype);
  if (key.own) OM_set_int(made, OccOverrides::setAttId, kOwnOccurrence);
  if (IsEntityKey(key)) OM_set_int(made, OccOverrides::setAttId, kEntityOccurrence);
  return *made;
}

// Overrides that hold nothing any more are not kept.
void Tidy(OccOverrides& o) {
  if ((o.set & ~kKindBits) == 0 && o.records.Length() == 0) OM_delete_object(&o);
}

// The overrides of an entity occurrence whose prototype read back as none (the component part had
// no file when the assembly was saved, or the object is gone from the component's file) can never
// be matched again: they go once a part is opened, rather than being filed with the assembly for
// good. Dropping what can no longer be reached is no change of the assembly.
void DropUnreachableEntityOverrides(tag_t /*opened*/) {
  std::vector<OccOverrides*> unreachable;
  for (Kora::OM::Object* o : OM_ask_objects_of_class(OccOverridesClassId, false)) {
    auto* overrides = static_cast<OccOverrides*>(o);
    if ((overrides->set & kEntityOccurrence) != 0 && overrides->prototype == NULL_TAG) unreachable.push_back(overrides);
  }
  for (OccOverrides* overrides : unreachable) {
    const Kora::Part::ScopedTransientMod transient(OM_ask_owning_part(overrides));
    OM_delete_object(overrides);
  }
}
const bool g_drop_registered = (PART_register_open_fn(DropUnreachableEntityOverrides), true);

void Put(tag_t occurrence, int32_t bit, const Kora::OM::AttributeId& value_id, int value) {
  OccOverrides& o = ForWrite(occurrence);
  OM_set_int(&o, value_id, value);
  if ((o.set & bit) == 0) OM_set_int(&o, OccOverrides::setAttId, o.set | bit);
}

bool Discard(tag_t occurrence, int32_t bit) {
  OccOverrides* o = Find(occurrence);
  if (o == nullptr || (o->set & bit) == 0) return false;
  OM_set_int(o, OccOverrides::setAttId, o->set & ~bit);
  Tidy(*o);
  return true;
}

bool Ask(tag_t occurrence, int32_t bit, const Kora::OM::AttributeId& value_id, int* value) {
  const OccOverrides* o = Find(occurrence);
  if (o == nullptr || (o->set & bit) == 0) return false;
  if (value != nullptr) *value = OM_ask_int(o, value_id);
  return true;
}

// The position of the record's key in the pairs, -1 without one.
int RecordAt(const OccOverrides& o, int key) {
  for (int i = 0; i + 1 < o.records.Length(); i += 2) {
    if (OM_ask_int_elem(&o, OccOverrides::recordsAttId, i) == key) return i;
  }
  return -1;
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
    Put(entity, kColourSet, OccOverrides::colourAttId, colour);
  } else {
    WriteItem(entity, RM_DISPLAY_ITEM_COLOUR, colour);
  }
  if (redisplay) DSS_REGEN_regen_object(entity);
}

void ES_set_object_line_font(tag_t object, int font) {
  if (!RM_is_valid_line_font(font)) BadValue("line font", font, object);
  if (OCC_is_occurrence(object)) {
    Put(object, kFontSet, OccOverrides::fontAttId, font);
    return;
  }
  WriteItem(object, RM_DISPLAY_ITEM_FONT, font);
}

void ES_set_object_line_width(tag_t object, int width) {
  if (!RM_is_valid_width(width)) BadValue("width", width, object);
  if (OCC_is_occurrence(object)) {
    Put(object, kWidthSet, OccOverrides::widthAttId, width);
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
    if (Ask(object, kColourSet, OccOverrides::colourAttId, &colour)) return colour;
    const tag_t part_occ = OCC_ask_part_occurrence(object);
    if (part_occ != NULL_TAG && Ask(part_occ, kColourSet, OccOverrides::colourAttId, &colour)) return colour;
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

bool RM_ask_occ_color_override(tag_t occurrence, int* colour) {
  return Ask(occurrence, kColourSet, OccOverrides::colourAttId, colour);
}
bool RM_ask_occ_font_override(tag_t occurrence, int* font) {
  return Ask(occurrence, kFontSet, OccOverrides::fontAttId, font);
}
bool RM_ask_occ_width_override(tag_t occurrence, int* width) {
  return Ask(occurrence, kWidthSet, OccOverrides::widthAttId, width);
}

bool RM_discard_ent_occ_color(tag_t occurrence) { return Discard(occurrence, kColourSet); }
bool RM_discard_ent_occ_font(tag_t occurrence) { return Discard(occurrence, kFontSet); }
bool RM_discard_ent_occ_density(tag_t occurrence) { return Discard(occurrence, kWidthSet); }
bool RM_discard_part_occ_color(tag_t part_occ) { return Discard(part_occ, kColourSet); }
bool RM_discard_part_occ_font(tag_t part_occ) { return Discard(part_occ, kFontSet); }
bool RM_discard_part_occ_width(tag_t part_occ) { return Discard(part_occ, kWidthSet); }

bool RM_ask_occ_override_record(tag_t occurrence, int key, int* value) {
  const OccOverrides* o = Find(occurrence);
  const int at = o != nullptr ? RecordAt(*o, key) : -1;
  if (at < 0) return false;
  if (value != nullptr) *value = OM_ask_int_elem(o, OccOverrides::recordsAttId, at + 1);
  return true;
}

void RM_write_occ_override_record(tag_t occurrence, int key, int value) {
  OccOverrides& o = ForWrite(occurrence);
  int at = RecordAt(o, key);
  if (at < 0) {
    at = o.records.Length();
    OM_vset_array_length(&o, OccOverrides::recordsAttId, at + 2, 0);
    OM_set_int_elem(&o, OccOverrides::recordsAttId, at, key);
  }
  OM_set_int_elem(&o, OccOverrides::recordsAttId, at + 1, value);
}

bool RM_delete_occ_override_record(tag_t occurrence, int key) {
  OccOverrides* o = Find(occurrence);
  const int at = o != nullptr ? RecordAt(*o, key) : -1;
  if (at < 0) return false;
  OM_vremove_elems(o, OccOverrides::recordsAttId, at, 2);
  Tidy(*o);
  return true;
}

bool RM_ask_part_occ_translucency_set(tag_t part_occ) {
  const OccOverrides* o = Find(part_occ);
  return o != nullptr && (o->set & kTranslucent) != 0;
}

bool RM_set_part_occ_translucent(tag_t part_occ, bool translucent) {
  if (!OCC_is_part_occurrence(part_occ)) {
    ERROR_raise(__FILE__, __LINE__, RM_DISPLAY_ERR_NO_OVERRIDE, "Object %u is no part occurrence", part_occ);
  }
  if (RM_ask_part_occ_translucency_set(part_occ) == translucent) return false;
  if (translucent) {
    OccOverrides& o = ForWrite(part_occ);
    OM_set_int(&o, OccOverrides::setAttId, o.set | kTranslucent);
  } else {
    Discard(part_occ, kTranslucent);
  }
  return true;
}

void BASE_OBJECT_set_color(tag_t object, int colour) { ES__write_color(object, colour, true); }
void BASE_OBJECT_set_line_width(tag_t object, int width) { ES_set_object_line_width(object, width); }
void BASE_OBJECT_set_font(tag_t object, int font) { ES_set_object_line_font(object, font); }

void Kora::RM_displayable_entity::set_color(int colour) { BASE_OBJECT_set_color(askTag(), colour); }
void Kora::RM_displayable_entity::set_line_font(int font) { BASE_OBJECT_set_font(askTag(), font); }
void Kora::RM_displayable_entity::set_line_width(int width) { BASE_OBJECT_set_line_width(askTag(), width); }
void ES_write_color(tag_t entity, int colour) { ES__write_color(entity, colour, true); }
