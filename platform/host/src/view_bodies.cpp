// Roles of bodies for views and flexible components, kept by tag while the body lives.
#include <kora/host_change.h>
#include <kora/view_bodies.h>

#include <map>
#include <set>

namespace {

std::map<tag_t, int>& Roles() {
  static std::map<tag_t, int> roles;
  return roles;
}
std::set<tag_t>& Flexed() {
  static std::set<tag_t> flexed;
  return flexed;
}
bool Live(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

}  // namespace

void VIEW_set_body_role(tag_t body, int role) {
  HOST_note_change();
  if (role == VIEW_BODY_NONE || !Live(body)) {
    Roles().erase(body);
  } else {
    Roles()[body] = role;
  }
}

int VIEW_ask_body_role(tag_t body) {
  auto it = Roles().find(body);
  if (it == Roles().end()) return VIEW_BODY_NONE;
  // Tags are never handed out again: a dead body's role goes for good.
  if (!Live(body)) {
    Roles().erase(it);
    return VIEW_BODY_NONE;
  }
  return it->second;
}

bool VIEW_is_cut_body(tag_t body) { return VIEW_ask_body_role(body) == VIEW_BODY_CUT; }
bool VIEW_is_tool_body(tag_t body) { return VIEW_ask_body_role(body) == VIEW_BODY_TOOL; }
bool VIEW_is_cut_solid(tag_t body) { return VIEW_ask_body_role(body) == VIEW_BODY_CUT_SOLID; }

bool FLEX_is_flexed_entity(tag_t entity) {
  if (Flexed().count(entity) == 0) return false;
  if (!Live(entity)) {
    Flexed().erase(entity);
    return false;
  }
  return true;
}

void FLEX_set_flexed_entity(tag_t entity, bool flexed) {
  HOST_note_change();
  if (flexed && Live(entity)) {
    Flexed().insert(entity);
  } else {
    Flexed().erase(entity);
  }
}
