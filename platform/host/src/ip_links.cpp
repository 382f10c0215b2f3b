// The inter-part link model: link states of linked objects and the file names cached for the part
// specifications of links.
#include <kora/error.h>
#include <kora/ip_links.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

struct LinkModel {
  std::map<tag_t, int> status;
  std::map<std::string, std::string> file_names;
  std::set<std::string> specs;  // specs answered as their own file name
  std::map<tag_t, std::vector<std::pair<std::string, std::string>>> attributes;
};

LinkModel& Model() {
  static LinkModel model;
  return model;
}

bool IsManagedSpec(const char* spec) { return std::strncmp(spec, "@DB/", 4) == 0; }

}  // namespace

int IP_ask_status_of_tag(tag_t object) {
  auto& status = Model().status;
  auto it = status.find(object);
  if (it == status.end()) return IP_LINK_STATUS_OK;
  if (TAG_ask_pointer_of_tag(object) == nullptr) {
    status.erase(it);
    return IP_LINK_STATUS_OK;
  }
  return it->second;
}

void IP_set_status_of_tag(tag_t object, int status) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, IP_ERR_NOT_LINKED_OBJECT, "Tag %u names no live object", object);
  }
  if (status == IP_LINK_STATUS_OK) {
    Model().status.erase(object);
  } else {
    Model().status[object] = status;
  }
}

bool IP_ask_broken_cached_part_spec_valid_for_runtime_mode(const char* spec) {
  if (spec == nullptr || *spec == '\0') return false;
  return IsManagedSpec(spec) == RTENV_ask_qkmanager_active();
}

tag_t IP_ask_part_tag_of_broken_cached_part_spec(const char* spec) {
  if (spec == nullptr || *spec == '\0') return NULL_TAG;
  tag_t by_name = NULL_TAG;
  for (tag_t part : PART_ask_parts()) {
    const char* file = PART_ask_filename_of_part(part);
    if (file != nullptr && std::strcmp(file, spec) == 0) return part;
    if (by_name == NULL_TAG && std::strcmp(PART_ask_name(part), spec) == 0) by_name = part;
  }
  return by_name;
}

const char* IP_ask_broken_cached_part_spec_file_name(const char* spec) {
  if (spec == nullptr) return "";
  auto& names = Model().file_names;
  auto it = names.find(spec);
  if (it != names.end()) return it->second.c_str();
  // Kept in the model so that the text outlives the call.
  return Model().specs.insert(spec).first->c_str();
}

void IP_cache_part_spec_file_name(const char* spec, const char* file_name) {
  if (spec == nullptr) return;
  if (file_name == nullptr || *file_name == '\0') {
    Model().file_names.erase(spec);
  } else {
    Model().file_names[spec] = file_name;
  }
}

int IP_ask_cached_attributes(tag_t object, IP_cached_attribute_s** attributes) {
  if (attributes != nullptr) *attributes = nullptr;
  auto& cached = Model().attributes;
  auto it = cached.find(object);
  if (it == cached.end()) return 0;
  if (TAG_ask_pointer_of_tag(object) == nullptr) {
    cached.erase(it);
    return 0;
  }
  const auto& pairs = it->second;
  if (attributes != nullptr) {
    *attributes = static_cast<IP_cached_attribute_s*>(SM_alloc(sizeof(IP_cached_attribute_s) * pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) {
      (*attributes)[i].title = SM_string_copy(pairs[i].first.c_str());
      (*attributes)[i].value = SM_string_copy(pairs[i].second.c_str());
    }
  }
  return static_cast<int>(pairs.size());
}

void IP_free_cached_attributes(int count, IP_cached_attribute_s* attributes) {
  if (attributes == nullptr) return;
  for (int i = 0; i < count; ++i) {
    SM_free(attributes[i].title);
    SM_free(attributes[i].value);
  }
  SM_free(attributes);
}

void IP_cache_attributes(tag_t object, const std::vector<std::pair<std::string, std::string>>& attributes) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, IP_ERR_NOT_LINKED_OBJECT, "Tag %u names no live object", object);
  }
  if (attributes.empty()) {
    Model().attributes.erase(object);
  } else {
    Model().attributes[object] = attributes;
  }
}

void IP_reset() {
  Model().status.clear();
  Model().attributes.clear();
  Model().file_names.clear();
  Model().specs.clear();
}
