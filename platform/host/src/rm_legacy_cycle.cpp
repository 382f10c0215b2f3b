// The legacy two-call cycle of a part's entities by type, over the record manager's type cycles.
#include <kora/rm_records.h>

void rm610(const tag_t* part, const int* type, tag_t* entity) { *entity = RM_cycle_entities_by_type(*part, *type); }

void rm611(const tag_t* entity, tag_t* next) {
  *next = *entity == NULL_TAG ? NULL_TAG : RM_next_entity_of_type(*entity);
}
