// Knowledge instances with their rule values (the instance manager of each part), the links of
// objects to them, rule tokens, and the features of a body reference's tree.
#include <kora/bref.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/knowledge.h>
#include <kora/optional_attributes.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/string_map.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Kora::OM::StringMap;

// A knowledge instance is a string map owned by its part (so filed and undone with it): reserved
// keys without the "%" of rule names hold its number in the part, its class and its name; every
// other key is a rule name ("%name") with its text value.
constexpr const char* kNumberKey = "knowledge_instance";
constexpr const char* kClassKey = "knowledge_class";
constexpr const char* kNameKey = "knowledge_name";
// The optional attribute of a linked object: the number of its instance in the object's part
// (0 unlinked). A number, unlike a tag, stays right when the part is read back.
constexpr const char* kLinkAttribute = "knowledge_link";

// Rule tokens are a session table: the same text always gives the same token.
std::map<std::string, int>& Tokens() {
  static std::map<std::string, int> tokens;
  return tokens;
}

const StringMap* InstanceObject(tag_t tag) {
  const Kora::OM::Object* o = tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr;
  if (o == nullptr || !o->IsOfClass(Kora::OM::StringMapClassId)) return nullptr;
  const auto* map = static_cast<const StringMap*>(o);
  return map->GetValue(kNumberKey) != nullptr ? map : nullptr;
}

std::vector<const StringMap*> InstancesOfPart(tag_t part) {
  std::vector<const StringMap*> found;
  if (!PART_is_part(part)) return found;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
    if (const StringMap* map = InstanceObject(o->askTag()); map != nullptr) found.push_back(map);
  }
  return found;
}

int NumberOf(const StringMap* instance) { return std::atoi(instance->GetValue(kNumberKey)); }

tag_t MakeInstance(tag_t part, const char* name, const char* class_name) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, KBL_ERR_NO_PART, "Tag %u is no loaded part", part);
  int last = 0;
  for (const StringMap* held : InstancesOfPart(part)) last = std::max(last, NumberOf(held));
  auto* map = static_cast<StringMap*>(OM_create_object(Kora::OM::StringMapClassId));
  OM_set_owning_part(map, part);
  map->SetValue(kNumberKey, std::to_string(last + 1).c_str());
  map->SetValue(kClassKey, class_name);
  map->SetValue(kNameKey, name);
  return map->askTag();
}

StringMap* WritableInstance(int instance) {
  const StringMap* map = InstanceObject(static_cast<tag_t>(instance));
  if (map == nullptr) ERROR_raise(__FILE__, __LINE__, KBL_ERR_NO_INSTANCE, "%d is no knowledge instance", instance);
  return const_cast<StringMap*>(map);
}

}  // namespace

int KBL_create_instance(const char* class_name) {
  return static_cast<int>(MakeInstance(CONTEXT_ask_work_part(), "", class_name));
}

int DFK_ask_token(const char* text) {
  if (text == nullptr || text[0] != '%' || text[1] == '\0') return 0;
  auto& tokens = Tokens();
  auto [it, added] = tokens.emplace(text + 1, static_cast<int>(tokens.size()) + 1);
  (void)added;
  return it->second;
}

void KBL_set_rule_text(int instance, const char* rule, const char* value) {
  const std::string name = std::string("%") + (rule != nullptr ? rule : "");
  DFK_ask_token(name.c_str());
  WritableInstance(instance)->SetValue(name.c_str(), value);
}

int KBL_ask_value_of_rule(int instance, int token, KBL_value_s** value) {
  *value = nullptr;
  const StringMap* map = InstanceObject(static_cast<tag_t>(instance));
  if (map == nullptr) return KBL_ERR_NO_INSTANCE;
  for (const auto& [name, number] : Tokens()) {
    if (number != token) continue;
    const char* text = map->GetValue(("%" + name).c_str());
    if (text == nullptr) break;
    *value = new KBL_value_s{text};
    return 0;
  }
  return KBL_ERR_NO_RULE;
}

void KBL_delete_value(KBL_value_s* value) { delete value; }

tag_t KLINK_link_object(tag_t object, int instance) {
  int number = 0;
  if (instance != 0) {
    const StringMap* map = InstanceObject(static_cast<tag_t>(instance));
    const Kora::OM::Object* o = TAG_ask_pointer_of_tag(object);
    if (map == nullptr || o == nullptr || OM_ask_owning_part(map) != OM_ask_owning_part(o)) {
      ERROR_raise(__FILE__, __LINE__, KBL_ERR_NO_INSTANCE, "%d is no knowledge instance of the part of %u", instance,
                  object);
    }
    number = NumberOf(map);
  } else if (KLINK_ask_klink_of_object(object) == NULL_TAG) {
    return NULL_TAG;
  }
  OM_set_optional_int_attribute(object, kLinkAttribute, number);
  return number != 0 ? object : NULL_TAG;
}

tag_t KLINK_ask_klink_of_object(tag_t object) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) return NULL_TAG;
  int number = 0;
  return OM_ask_optional_int_attribute(object, kLinkAttribute, &number) && number != 0 ? object : NULL_TAG;
}

int KLINK_ask_instance(tag_t klink) {
  const Kora::OM::Object* o = klink != NULL_TAG ? TAG_ask_pointer_of_tag(klink) : nullptr;
  int number = 0;
  if (o == nullptr || !OM_ask_optional_int_attribute(klink, kLinkAttribute, &number) || number == 0) return 0;
  for (const StringMap* map : InstancesOfPart(OM_ask_owning_part(o))) {
    if (NumberOf(map) == number) return static_cast<int>(map->askTag());
  }
  return 0;
}

std::string KF_ask_class_of_instance(tag_t part, const char* instance_name) {
  const std::string name = instance_name != nullptr ? instance_name : "";
  for (const StringMap* map : InstancesOfPart(part)) {
    if (name == map->GetValue(kNameKey)) return map->GetValue(kClassKey);
  }
  return std::string();
}

int KF_set_class_of_instance(tag_t part, const char* instance_name, const char* class_name) {
  const std::string name = instance_name != nullptr ? instance_name : "";
  for (const StringMap* map : InstancesOfPart(part)) {
    if (name == map->GetValue(kNameKey)) {
      const_cast<StringMap*>(map)->SetValue(kClassKey, class_name);
      return static_cast<int>(map->askTag());
    }
  }
  return static_cast<int>(MakeInstance(part, name.c_str(), class_name));
}

std::string KLINK_ask_instance_name(int instance) {
  const StringMap* map = InstanceObject(static_cast<tag_t>(instance));
  return map != nullptr ? map->GetValue(kNameKey) : std::string();
}

void BREF_ask_all_frecs_of_bref(tag_t bref, int* count, tag_t** frecs) {
  *count = 0;
  *frecs = nullptr;
  std::vector<tag_t> brefs{bref};
  const std::vector<tag_t> below = BREF_ask_all_brefs_of_bref(bref);
  brefs.insert(brefs.end(), below.begin(), below.end());
  std::vector<tag_t> features;
  for (tag_t b : brefs) {
    for (tag_t f : BREF_ask_frecs_of_bref(b)) {
      if (std::find(features.begin(), features.end(), f) == features.end()) features.push_back(f);
    }
  }
  if (features.empty()) return;
  *frecs = static_cast<tag_t*>(SM_alloc(features.size() * sizeof(tag_t)));
  std::memcpy(*frecs, features.data(), features.size() * sizeof(tag_t));
  *count = static_cast<int>(features.size());
}

void KBL__reset() { Tokens().clear(); }
