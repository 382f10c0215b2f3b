// The entity-store idiom: types, creation (display data and orientation matrix), optional reads, header flag bits, the
// occurrence rules and pole reads through occurrences.
#include <es_records.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_entity_ops.h>
#include <kora/rm_records.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// Reads and writes an entity's records by key, one-based item and position, on top of the record
// manager calls. The matrix and flag writers refuse occurrence tags first, while the poles of an
// occurrence are read from its prototype and then transformed. The optional reads compare the item
// with the record's item count before fetching, so a missing item yields zeros or NULL_TAG. Flag
// access checks the place inside the item before it reads anything.
int es0001(const tag_t* entity) {
  int type = 0, subtype = 0;
  rm515(entity, &type, &subtype);
  return type;
}

int es0002(const tag_t* entity) {
  int type = 0, subtype = 0;
  rm515(entity, &type, &subtype);
  return subtype;
}

// A NULL_TAG part means the current part, and a negative subtype creates the entity without
// passing one. The matrix comes last because it needs the finished tag, and it goes through the
// same occurrence check as later changes.
tag_t ES_create_entity(Kora::OM::ClassIdentifier class_id, tag_t part, int subtype, bool condemn, bool display_data,
                       tag_t matrix) {
  Kora::OM::Object* object = OM_create_object(class_id);
  const tag_t where = part != NULL_TAG ? part : RM_ask_current_part();
  const tag_t tag = subtype >= 0 ? RM_init_entity_with_subtype(object, where, subtype) : RM_init_entity(object, where);
  if (display_data) RM_set_display_data(object, 0, 0, 0, 0);
  // The entity's own class decides what condemning means for it.
  if (condemn) RM_condemn(tag);
  if (matrix != NULL_TAG) ES_set_matrix_of_entity(tag, matrix);
  return tag;
}

void ES_set_matrix_of_entity(tag_t entity, tag_t matrix) {
  ES_reject_occurrence_write(entity);
  RM_set_entity_matrix(entity, matrix);
}

void ES_ask_matrix_tag_of_entity(tag_t entity, tag_t* matrix) { *matrix = RM_ask_entity_matrix(entity); }

// NULL_TAG passes quietly. Callers write straight after this check without testing a result, so
// they depend on ERROR_raise not returning.
void ES_reject_occurrence_write(tag_t entity) {
  if (entity != NULL_TAG && OCC_is_occurrence(entity)) {
    ERROR_raise(__FILE__, __LINE__, ES_ERR_OCCURRENCE_WRITE, "Attempt to write illegally to occurrence tag %x", entity);
  }
}

namespace {
bool Present(tag_t entity, int key, int item) { return item >= 1 && item <= rm503(&entity, &key); }
}  // namespace

// The caller's array must hold a full item width even when the item is absent, because the zeros
// are written over that whole width.
bool ES_read_optional_ints(tag_t entity, int key, int item, int* values) {
  const int width = RM_item_width_of_key(key);
  if (!Present(entity, key, item)) {
    std::fill(values, values + width, 0);
    return false;
  }
  const int one = 1;
  rm402(&entity, &key, &item, &one, values);
  return true;
}

bool ES_read_optional_doubles(tag_t entity, int key, int item, double* values) {
  // A double takes four positions of an item, so a width of 8 gives 2 doubles; a width below 4
  // still clears one.
  const int per_item = std::max(1, RM_item_width_of_key(key) / 4);
  if (!Present(entity, key, item)) {
    std::fill(values, values + per_item, 0.0);
    return false;
  }
  const int one = 1;
  rm403(&entity, &key, &item, &one, values);
  return true;
}

tag_t ES_read_optional_tag(tag_t entity, int key, int item) {
  if (!Present(entity, key, item)) return NULL_TAG;
  tag_t tag = NULL_TAG;
  rm424(&entity, &key, &item, &tag);
  return tag;
}

namespace {
// A flag names one of the 32 bits of an integer inside the item; anything else is the record
// manager's range error, raised before the record is touched.
void CheckFlagPlace(int key, int position, int bit) {
  const int width = RM_item_width_of_key(key);
  if (position < 1 || position > width || bit < 0 || bit > 31) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_ITEM,
                "Flag bit %d at position %d outside an item of record 0x%x (width %d)", bit, position, key, width);
  }
}
}  // namespace

void ES_set_header_flag(tag_t entity, int key, int item, int position, int bit, bool on) {
  ES_reject_occurrence_write(entity);
  CheckFlagPlace(key, position, bit);
  // Items are written back whole, so the full item is read first; otherwise the other positions
  // would lose their values.
  std::vector<int> values(static_cast<size_t>(RM_item_width_of_key(key)));
  const int one = 1;
  rm402(&entity, &key, &item, &one, values.data());
  // Unsigned arithmetic keeps bit 31 well defined. With bit 3 the mask is 8: a word of 5 becomes
  // 13 when switched on, and 13 returns to 5 when switched off.
  const uint32_t mask = 1u << bit;
  uint32_t word = static_cast<uint32_t>(values[static_cast<size_t>(position - 1)]);
  word = on ? (word | mask) : (word & ~mask);
  values[static_cast<size_t>(position - 1)] = static_cast<int>(word);
  rm412(&entity, &key, &item, &one, values.data());
}

bool ES_ask_header_flag(tag_t entity, int key, int item, int position, int bit) {
  CheckFlagPlace(key, position, bit);
  int value = 0;
  const int one = 1;
  rm422(&entity, &key, &item, &position, &one, &value);
  return ((static_cast<uint32_t>(value) >> bit) & 1u) != 0;
}

void ES_read_homogeneous_poles(tag_t entity, int key, int first, int count, double* poles) {
  if (!OCC_is_occurrence(entity)) {
    rm403(&entity, &key, &first, &count, poles);
    return;
  }
  const tag_t prototype = ES__find_prototype_of_occ(entity);
  const int one = 1;
  // Each pole is transformed on its own into four doubles, so pole i = 2 fills poles[8] to
  // poles[11] and the caller needs room for 4 * count values.
  for (int i = 0; i < count; ++i) {
    const int item = first + i;
    double pole[4];
    rm403(&prototype, &key, &item, &one, pole);
    OCC_transform_homogen_pt(pole, entity, poles + 4 * i);
  }
}
