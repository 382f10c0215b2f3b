// Legacy record-manager queries: tags counted in a tag record, and the type cycle with statuses.
#include <kora/rm.h>
#include <kora/rm_legacy_queries.h>
#include <kora/rm_records.h>

#include <vector>

void rm513(const tag_t* entity, const int* key, const tag_t* tag, int* count) {
  *count = 0;
  const int items = rm503(entity, key);
  const int width = RM_item_width_of_key(*key);
  if (*tag == NULL_TAG || items <= 0 || width <= 0) return;
  const int first = 1;
  std::vector<tag_t> tags(static_cast<size_t>(items) * static_cast<size_t>(width));
  rm404(entity, key, &first, &items, tags.data());
  for (tag_t t : tags) *count += t == *tag ? 1 : 0;
}

namespace {
int LegacyStatus(tag_t entity) {
  if (RM_is_condemned(entity)) return RM_CYCLE_STATUS_CONDEMNED;
  return RM_ask_sleep_state(entity) ? RM_CYCLE_STATUS_ASLEEP : RM_CYCLE_STATUS_AWAKE;
}
}  // namespace

void RM_cycle_entities_with_status(const tag_t* part, const int* type, tag_t* entity, int* status) {
  *entity = *entity == NULL_TAG ? RM_cycle_entities_by_type(*part, *type) : RM_next_entity_of_type(*entity);
  *status = *entity == NULL_TAG ? 0 : LegacyStatus(*entity);
}

int RM_ask_entity_status(tag_t entity) {
  if (entity == NULL_TAG || TAG_ask_pointer_of_tag(entity) == nullptr || !RM_is_entity(entity)) return -1;
  const int status = LegacyStatus(entity);
  return status == RM_CYCLE_STATUS_AWAKE ? 0 : status;
}
