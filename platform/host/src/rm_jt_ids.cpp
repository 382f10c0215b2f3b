// Transient JT element ids of entities, by tag; an entity's id goes with the entity.
#include <kora/rm_jt_ids.h>
#include <kora/tag.h>
#include <kora/undo.h>

#include <unordered_map>

namespace {

std::unordered_map<tag_t, unsigned>& Ids() {
  static std::unordered_map<tag_t, unsigned> ids;
  return ids;
}

}  // namespace

void RM_set_transient_jt_id(tag_t entity, unsigned id) {
  if (entity == NULL_TAG) return;
  UNDO_log_map_entry(Ids(), entity);
  if (id == 0) {
    Ids().erase(entity);
  } else {
    Ids()[entity] = id;
  }
}

unsigned RM_ask_transient_jt_id(tag_t entity) {
  if (!TAG_ask_tag_loaded(entity)) return 0;
  const auto it = Ids().find(entity);
  return it != Ids().end() ? it->second : 0;
}
