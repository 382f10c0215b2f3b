// Knowledge instances with their rule values, the links of objects to them, rule tokens, and the
// features of a body reference's tree.
#include <kora/bref.h>
#include <kora/knowledge.h>
#include <kora/sm.h>
#include <kora/undo.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Knowledge {
  std::map<int, std::map<int, std::string>> rules;  // instance -> token -> text value
  std::map<int, std::string> classes;               // instance -> class name
  std::map<std::string, int> tokens;
  int last_instance = 0;
};
Knowledge& State() {
  static Knowledge knowledge;
  return knowledge;
}
// Object -> instance; a linked object is its own link record.
std::map<tag_t, int>& Links() {
  static std::map<tag_t, int> links;
  return links;
}

}  // namespace

int KBL_create_instance(const char* class_name) {
  Knowledge& k = State();
  const int instance = ++k.last_instance;
  k.classes[instance] = class_name != nullptr ? class_name : "";
  k.rules[instance];
  return instance;
}

int DFK_ask_token(const char* text) {
  if (text == nullptr || text[0] != '%' || text[1] == '\0') return 0;
  auto& tokens = State().tokens;
  auto [it, added] = tokens.emplace(text + 1, static_cast<int>(tokens.size()) + 1);
  (void)added;
  return it->second;
}

void KBL_set_rule_text(int instance, const char* rule, const char* value) {
  const std::string name = std::string("%") + (rule != nullptr ? rule : "");
  State().rules[instance][DFK_ask_token(name.c_str())] = value != nullptr ? value : "";
}

int KBL_ask_value_of_rule(int instance, int token, KBL_value_s** value) {
  *value = nullptr;
  const auto it = State().rules.find(instance);
  if (it == State().rules.end()) return KBL_ERR_NO_INSTANCE;
  const auto rule = it->second.find(token);
  if (rule == it->second.end()) return KBL_ERR_NO_RULE;
  *value = new KBL_value_s{rule->second};
  return 0;
}

void KBL_delete_value(KBL_value_s* value) { delete value; }

tag_t KLINK_link_object(tag_t object, int instance) {
  UNDO_log_map_entry(Links(), object);
  if (instance == 0) {
    Links().erase(object);
    return NULL_TAG;
  }
  Links()[object] = instance;
  return object;
}

tag_t KLINK_ask_klink_of_object(tag_t object) {
  return Links().count(object) != 0 && TAG_ask_pointer_of_tag(object) != nullptr ? object : NULL_TAG;
}

int KLINK_ask_instance(tag_t klink) {
  const auto it = Links().find(klink);
  return it != Links().end() ? it->second : 0;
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

void KBL__reset() {
  State() = Knowledge{};
  Links().clear();
}
