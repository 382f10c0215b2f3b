// What the host's own modules share of the record manager's store of records.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <functional>
#include <vector>

// Whether the object is the store of an entity's records (copied with its entity by
// RM__copy_records, never as an object of its own).
bool RM__is_record_store(const Kora::OM::Object* object);
// Gives `to` the records of `from` (companion records are not copied: writing the tags makes them
// on the entities referred to).
void RM__copy_records(tag_t from, tag_t to);
// Passes each tag of the entity's records (not its companion records) through `map`, moving the
// back references with them.
void RM__map_record_tags(tag_t entity, const std::function<tag_t(tag_t)>& map);
// The tags `entity`'s records (not its companion records) refer to, with the key of each record.
struct RM__record_reference_s {
  int key = 0;
  tag_t tag = NULL_TAG;
};
std::vector<RM__record_reference_s> RM__ask_record_references(tag_t entity);
