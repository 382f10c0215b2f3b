// Collection entities of the work part for the legacy kernel routines: solids removed from their
// member fields, and the collections deleted with the part's awake solids put to sleep.
#include <kora/collections.h>
#include <kora/highlight.h>
#include <kora/rm_legacy_queries.h>
#include <kora/rm_records.h>
#include <kora/update_log.h>
#include <qx_collections.h>

#include <vector>

namespace {

constexpr int kSolidType = 70;

// The first item of the member field that holds the tag; 0 when none does.
int ItemHolding(tag_t collection, tag_t tag) {
  const int key = COLLECTION_MEMBER_KEY, first = 1;
  const int count = rm503(&collection, &key);
  if (count <= 0) return 0;
  std::vector<tag_t> members(static_cast<size_t>(count));
  rm404(&collection, &key, &first, &count, members.data());
  for (int i = 0; i < count; ++i) {
    if (members[static_cast<size_t>(i)] == tag) return i + 1;
  }
  return 0;
}

}  // namespace

bool QX_remove_solid_from_collection(tag_t solid) {
  const tag_t part = RM_ask_current_part();
  if (solid == NULL_TAG || part == NULL_TAG) return false;
  const int key = COLLECTION_MEMBER_KEY;
  bool removed = false;
  for (tag_t collection = COLENT_cycle(part, NULL_TAG); collection != NULL_TAG;
       collection = COLENT_cycle(part, collection)) {
    int count = 0;
    rm513(&collection, &key, &solid, &count);
    for (int i = 0; i < count; ++i) {
      const int item = ItemHolding(collection, solid);
      if (item == 0) break;
      rm311(&collection, &key, &item);
      removed = true;
    }
  }
  return removed;
}

void qx_ftn_delete_colent() {
  const tag_t part = RM_ask_current_part();
  if (part == NULL_TAG) return;
  const tag_t first = COLENT_cycle(part, NULL_TAG);
  if (first == NULL_TAG) return;
  const tag_t second = COLENT_cycle(part, first);
  const int type = kSolidType;
  tag_t solid = NULL_TAG;
  int status = 0;
  for (RM_cycle_entities_with_status(&part, &type, &solid, &status); solid != NULL_TAG;
       RM_cycle_entities_with_status(&part, &type, &solid, &status)) {
    if (status != RM_CYCLE_STATUS_AWAKE) continue;
    DISP_unhighlight_object(solid);
    RM_set_sleep_state(solid, true);
  }
  UPDATE_log_entity_to_delete(first);
  if (second != NULL_TAG) UPDATE_log_entity_to_delete(second);
}
