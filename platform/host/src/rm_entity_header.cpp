// The display data and orientation matrix of record-manager entities, kept as records of the
// entity (so undo and part files carry them): an integer record of display items and a tag record
// of one item whose back reference lets the matrix count its users.
#include <kora/error.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>

#include <vector>

namespace {

// Record 2047, one integer per item; record 2046, one tag per item, and its companion.
constexpr int kDisplayKey = 0x1FFE0;
constexpr int kMatrixKey = 0x1FFC1;
constexpr int kMatrixCompanion = kMatrixKey | RM_COMPANION_BIT;

bool IsDisplayable(tag_t entity) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(entity);
  return object != nullptr && object->IsOfClass(Kora::RM_displayable_entityClassId);
}

// Gives the entity its whole display record (zeros) when it has none.
void EnsureDisplayRecord(tag_t entity) {
  const int missing = RM_DISPLAY_ITEMS - rm503(&entity, &kDisplayKey);
  if (missing > 0) rm207(&entity, &kDisplayKey, &missing);
}

void CheckItem(int item) {
  if (item < 1 || item > RM_DISPLAY_ITEMS) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_DISPLAY_ITEM, "Display item %d outside 1 to %d", item, RM_DISPLAY_ITEMS);
  }
}

}  // namespace

void RM_set_display_data(Kora::OM::Object* entity, int kind, int layer, int colour, int font) {
  if (entity == nullptr || !entity->IsOfClass(Kora::RM_displayable_entityClassId)) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_NOT_DISPLAYABLE, "Object %u has no display data",
                entity != nullptr ? entity->askTag() : NULL_TAG);
  }
  const tag_t tag = entity->askTag();
  EnsureDisplayRecord(tag);
  const int values[4] = {kind, layer, colour, font};
  const int first = RM_DISPLAY_ITEM_KIND, four = 4;
  rm412(&tag, &kDisplayKey, &first, &four, values);
}

bool RM_has_display_data(tag_t entity) { return RM_is_entity(entity) && rm503(&entity, &kDisplayKey) > 0; }

void rmrdsp(const tag_t* entity, int words[5]) {
  for (int i = 0; i < 5; ++i) words[i] = 0;
  if (!IsDisplayable(*entity) || !RM_has_display_data(*entity)) return;
  const int first = 1, five = 5;
  rm402(entity, &kDisplayKey, &first, &five, words);
}

void rmwdsp(const tag_t* entity, const int* item, const int* value) {
  CheckItem(*item);
  if (!RM_is_entity(*entity)) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_NOT_ENTITY, "Tag %u is no record-manager entity", *entity);
  }
  EnsureDisplayRecord(*entity);
  const int one = 1;
  rm412(entity, &kDisplayKey, item, &one, value);
}

int RM_ask_display_item(tag_t entity, int item) {
  CheckItem(item);
  if (!RM_is_entity(entity) || rm503(&entity, &kDisplayKey) < item) return 0;
  int value = 0;
  const int one = 1;
  rm402(&entity, &kDisplayKey, &item, &one, &value);
  return value;
}

void RM_set_entity_matrix(tag_t entity, tag_t matrix) {
  if (matrix != NULL_TAG && TAG_ask_pointer_of_tag(matrix) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_MATRIX, "Matrix tag %u names no live object", matrix);
  }
  if (rm503(&entity, &kMatrixKey) > 0) {
    const int one = 1;
    rm414(&entity, &kMatrixKey, &kMatrixCompanion, &one, &one, &matrix);
  } else {
    const int one = 1;
    rm204(&entity, &kMatrixKey, &kMatrixCompanion, &one, &matrix);
  }
}

tag_t RM_ask_entity_matrix(tag_t entity) {
  if (!RM_is_entity(entity) || rm503(&entity, &kMatrixKey) == 0) return NULL_TAG;
  tag_t matrix = NULL_TAG;
  const int one = 1;
  rm404(&entity, &kMatrixKey, &one, &one, &matrix);
  return matrix;
}

int RM_ask_entities_using_matrix(tag_t matrix) {
  if (!RM_is_entity(matrix)) return 0;
  return rm503(&matrix, &kMatrixCompanion);
}
