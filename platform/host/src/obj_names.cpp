// The name service of host objects: user names kept by tag for the objects that have one, changed
// with the model, so that undo takes them back with it.
#include <kora/error.h>
#include <kora/host_change.h>
#include <kora/obj_names.h>
#include <kora/tag.h>
#include <kora/undo.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct NamedObject {
  unsigned long order = 0;
  std::string name;
};

// Tags are never given twice, so a name left behind by a deleted object never lands on another; it
// stays unanswered, and undoing the deletion brings the object back with its name.
std::map<tag_t, NamedObject>& Names() {
  static std::map<tag_t, NamedObject> names;
  return names;
}
unsigned long g_next_order = 0;

bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

const std::string& NameOf(tag_t tag) {
  static const std::string empty;
  if (!IsLive(tag)) return empty;
  auto it = Names().find(tag);
  return it == Names().end() ? empty : it->second.name;
}

void SetName(tag_t tag, const char* name) {
  HOST_note_change();
  if (!IsLive(tag)) return;
  auto& names = Names();
  const auto it = names.find(tag);
  if (name == nullptr || *name == '\0') {
    if (it == names.end()) return;
    UNDO_log_map_entry(names, tag);
    names.erase(tag);
    return;
  }
  if (it != names.end() && it->second.name == name) return;
  UNDO_log_map_entry(names, tag);
  NamedObject& entry = names[tag];
  entry.order = ++g_next_order;
  entry.name = name;
}

}  // namespace

namespace Kora::OM {

Kora::UString UserObjectName::Get(const Object* object) {
  if (object == nullptr) return {};
  return Kora::UString(NameOf(object->askTag()));
}

void UserObjectName::Set(Object* object, const Kora::UString& name) {
  if (object != nullptr) SetName(object->askTag(), name.utf8_str());
}

void MethodicObject::CheckedSetUserObjectName(const char* name) {
  if (name == nullptr) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ARGUMENT, "No name given for object %u", askTag());
  SetName(askTag(), name);
}

}  // namespace Kora::OM

bool ES_is_entity_named(tag_t entity) { return !NameOf(entity).empty(); }

void ES_remove_entity_name(tag_t entity) { SetName(entity, ""); }

void OM_set_object_name(tag_t object, const char* name) { SetName(object, name); }

const char* OM_ask_object_name(tag_t object) { return NameOf(object).c_str(); }

std::vector<tag_t> OM_find_objects_by_name(tag_t part, const Kora::UString& name) {
  std::vector<std::pair<unsigned long, tag_t>> found;
  for (const auto& [tag, named] : Names()) {
    if (IsLive(tag) && named.name == name.str() &&
        (part == NULL_TAG || OM_ask_owning_part(TAG_ask_pointer_of_tag(tag)) == part)) {
      found.emplace_back(named.order, tag);
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<tag_t> tags;
  for (const auto& entry : found) tags.push_back(entry.second);
  return tags;
}

std::vector<std::pair<tag_t, std::string>> OM_ask_named_objects(tag_t part) {
  std::vector<std::pair<unsigned long, std::pair<tag_t, std::string>>> found;
  for (const auto& [tag, named] : Names()) {
    if (IsLive(tag) && (part == NULL_TAG || OM_ask_owning_part(TAG_ask_pointer_of_tag(tag)) == part)) {
      found.push_back({named.order, {tag, named.name}});
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<std::pair<tag_t, std::string>> named;
  for (auto& entry : found) named.push_back(std::move(entry.second));
  return named;
}

namespace Kora::Attr {

void UserName::Set(tag_t object, const Kora::UString& name) { SetName(object, name.utf8_str()); }

Kora::UString UserName::Get(tag_t object) { return Kora::UString(NameOf(object)); }

}  // namespace Kora::Attr
