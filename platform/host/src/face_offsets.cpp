// Offset data of faces: the base face and offset distance kept in an offset face's records.
#include <kora/error.h>
#include <kora/face_offsets.h>
#include <kora/rm.h>
#include <kora/rm_records.h>

namespace {

constexpr int kOne = 1;
constexpr int kBaseCompanion = ES_FACE_KEY_OFFSET_BASE | RM_COMPANION_BIT;

bool IsEntity(tag_t tag) { return tag != NULL_TAG && RM_is_entity(tag); }

}  // namespace

void es7179h(const tag_t* face, tag_t* base, double* distance, int* found) {
  *base = NULL_TAG;
  *distance = 0.0;
  *found = 0;
  if (!IsEntity(*face) || rm503(face, &ES_FACE_KEY_OFFSET_BASE) < 1) return;
  rm404(face, &ES_FACE_KEY_OFFSET_BASE, &kOne, &kOne, base);
  // A base deleted since keeps its tag in the record; it is no base any more.
  if (!IsEntity(*base)) *base = NULL_TAG;
  if (rm503(face, &ES_FACE_KEY_OFFSET_DISTANCE) >= 1) rm403(face, &ES_FACE_KEY_OFFSET_DISTANCE, &kOne, &kOne, distance);
  *found = 1;
}

void ES_FACE_set_offset_data(tag_t face, tag_t base, double distance) {
  if (base != NULL_TAG && (base == face || !IsEntity(base))) {
    ERROR_raise(__FILE__, __LINE__, ES_ERR_BAD_OFFSET_BASE, "Tag %u cannot be the base face of %u", base, face);
  }
  rm221(&face, &ES_FACE_KEY_OFFSET_BASE);
  rm221(&face, &ES_FACE_KEY_OFFSET_DISTANCE);
  if (base == NULL_TAG) return;
  rm204(&face, &ES_FACE_KEY_OFFSET_BASE, &kBaseCompanion, &kOne, &base);
  rm203(&face, &ES_FACE_KEY_OFFSET_DISTANCE, &kOne, &distance);
}
