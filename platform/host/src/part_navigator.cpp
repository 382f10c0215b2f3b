// The part navigator's nodes of objects and its record of created and updated objects.
#include <kora/om.h>
#include <kora/part_navigator.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <algorithm>
#include <map>

namespace {
// Made once and kept to the end of the process: its nodes are object-manager objects, which must
// not be deleted after the manager has gone.
Kora::PARTNAV_nav*& Navigator() {
  static Kora::PARTNAV_nav* nav = new Kora::PARTNAV_nav();
  return nav;
}
std::vector<tag_t>& Updated() {
  static std::vector<tag_t> tags;
  return tags;
}
std::map<tag_t, int>& Refreshed() {
  static std::map<tag_t, int> counts;
  return counts;
}
std::vector<tag_t>& Created() {
  static std::vector<tag_t> tags;
  return tags;
}
int& InterfaceRootUpdates() {
  static int count = 0;
  return count;
}
}  // namespace

void PN_notify_object_updated(tag_t object) {
  if (!UPDATE_is_hidden_update_running()) Updated().push_back(object);
}
const std::vector<tag_t>& PN_ask_updated_objects() { return Updated(); }
void PN_clear_updated_objects() {
  Updated().clear();
  Created().clear();
  Refreshed().clear();
  InterfaceRootUpdates() = 0;
}

void PN_refresh_for_objects(const std::vector<tag_t>& objects) {
  if (UPDATE_is_hidden_update_running()) return;
  for (tag_t object : objects) ++Refreshed()[object];
}

int PN_ask_refresh_count(tag_t object) {
  auto it = Refreshed().find(object);
  return it == Refreshed().end() ? 0 : it->second;
}

void PN_update_product_interface_root_node_up_to_date_status() { ++InterfaceRootUpdates(); }
int PN_ask_product_interface_root_node_updates() { return InterfaceRootUpdates(); }

Kora::PARTNAV_nav* PN_ask_part_navigator() { return Navigator(); }

void PN_notify_object_created(tag_t object) {
  if (object == NULL_TAG) return;
  Created().push_back(object);
  const auto* shown = dynamic_cast<const Kora::OM::TaggedObject*>(TAG_ask_pointer_of_tag(object));
  if (shown == nullptr || !shown->is_displayable_in_part_nav(0)) return;
  Kora::PARTNAV_nav* nav = PN_ask_part_navigator();
  for (tag_t node : nav->AskNodesOfObject(NULL_TAG, object)) {
    if (nav->AskParentOfNode(node) == NULL_TAG) return;
  }
  nav->AddNode(object, NULL_TAG);
}
const std::vector<tag_t>& PN_ask_created_objects() { return Created(); }
void PN_remove_object_node(tag_t object) {
  if (object != NULL_TAG) PN_ask_part_navigator()->RemoveNodesOfObject(object);
}
bool PN_has_object_node(tag_t object) {
  return object != NULL_TAG && !PN_ask_part_navigator()->AskNodesOfObject(NULL_TAG, object).empty();
}

Kora::UString PN_ask_node_class_name(tag_t object) {
  if (!PN_has_object_node(object)) return Kora::UString();
  const auto* shown = dynamic_cast<const Kora::OM::TaggedObject*>(TAG_ask_pointer_of_tag(object));
  if (shown == nullptr) return Kora::UString();
  char* name = shown->ask_user_class_name();
  Kora::UString text(name != nullptr ? name : "");
  SM_free(name);
  return text;
}

std::vector<tag_t> PN_ask_node_objects_referencing(tag_t object) {
  std::vector<tag_t> out;
  Kora::OM::Object* referenced = object != NULL_TAG ? TAG_ask_pointer_of_tag(object) : nullptr;
  if (referenced == nullptr) return out;
  for (Kora::OM::Object* holder : OM_ask_referencing_objects(referenced)) {
    const tag_t tag = holder->askTag();
    if (PN_has_object_node(tag) && std::find(out.begin(), out.end(), tag) == out.end()) out.push_back(tag);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void PN_node_referenced_object_changed(tag_t node_object, tag_t) {
  if (PN_has_object_node(node_object)) ++Refreshed()[node_object];
}
