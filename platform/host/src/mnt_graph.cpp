// The part navigator's dependency graph: node rebuilds of features, checked against their file head.
#include <kora/error.h>
#include <kora/features.h>
#include <kora/mnt_graph.h>
#include <kora/om.h>

#include <map>

namespace {

std::map<tag_t, int>& Rebuilds() {
  static std::map<tag_t, int> counts;
  return counts;
}

}  // namespace

// Gives NULL_TAG for a null tag or one without an object.
tag_t OM_ask_file_head(tag_t object) {
  const Kora::OM::Object* pointer = object != NULL_TAG ? TAG_ask_pointer_of_tag(object) : nullptr;
  return pointer != nullptr ? OM_ask_owning_part(pointer) : NULL_TAG;
}

void MNT_graph_update(const std::vector<tag_t>& features, tag_t file_head) {
  // The whole list is checked before any count changes, so one bad feature leaves all counts as
  // they were.
  for (tag_t feature : features) {
    if (!FREC_is_frec(feature) || file_head == NULL_TAG || OM_ask_file_head(feature) != file_head) {
      ERROR_raise(__FILE__, __LINE__, MNT_ERR_NOT_IN_FILE_HEAD, "Feature %u is not held by part %u", feature,
                  file_head);
    }
  }
  // A feature listed twice is counted twice.
  for (tag_t feature : features) ++Rebuilds()[feature];
}

// Uses find rather than the index operator, so asking about a feature never rebuilt adds no entry.
int MNT_ask_graph_node_rebuilds(tag_t feature) {
  const auto it = Rebuilds().find(feature);
  return it == Rebuilds().end() ? 0 : it->second;
}

void MNT_reset_graph() { Rebuilds().clear(); }
