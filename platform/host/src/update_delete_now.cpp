// Objects deleted at once rather than by the update at the end of the operation.
#include <kora/om.h>
#include <kora/update_log.h>

#include <algorithm>
#include <vector>

int UPDATE_delete_objects_immediately(int count, const tag_t* objects) {
  if (count <= 0 || objects == nullptr) return 0;
  // What is deleted now must not be deleted again by the update: keep the rest of the log.
  std::vector<tag_t> logged = UPDATE_ask_objects_to_delete();
  const std::vector<tag_t> update = UPDATE_ask_entities_to_update();
  const auto changed = UPDATE_ask_objects_changed();
  int deleted = 0;
  for (int i = 0; i < count; ++i) {
    const tag_t tag = objects[i];
    logged.erase(std::remove(logged.begin(), logged.end(), tag), logged.end());
    if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) continue;
    OM_delete_object_of_tag(tag);
    ++deleted;
  }
  UPDATE_clear_logs();
  for (tag_t t : update) UPDATE_log_entity_to_update(t);
  for (tag_t t : logged) UPDATE_log_object_to_delete(t);
  for (const auto& [object, flags] : changed) UPDATE_log_object_changed(object, flags);
  return deleted;
}
