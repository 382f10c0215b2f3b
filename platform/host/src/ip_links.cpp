// The inter-part link model: link states of linked objects, the file names cached for the part
// specifications of links, and the attribute sets links cache for their linked objects.
#include <kora/error.h>
#include <kora/ip_links.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/om_side_facts.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/undo.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

struct LinkModel {
  std::map<tag_t, int> status;
  std::map<tag_t, int> broken_reason, inactive_reason, link_type;
  std::map<std::string, std::string> file_names;
  std::set<std::string> specs;  // specs answered as their own file name
  // The cached sets of each linked object, in order: objects owned by the linked object.
  std::map<tag_t, std::vector<tag_t>> attributes;
};

LinkModel& Model() {
  static LinkModel model;
  return model;
}

bool IsManagedSpec(const char* spec) { return std::strncmp(spec, "@DB/", 4) == 0; }

// An object's link states and its cached sets are filed with its part (the sets themselves are
// objects of the part); the file names cached for specs are the session's.
OM_side_facts_filer_s FiledStates(const char* name, std::map<tag_t, int>& states) {
  return OM_side_facts_of_map(name, states, OM_side_facts_write_int, OM_side_facts_read_int);
}
const OM_side_facts_registrant g_filed_status(FiledStates("IP_link_status", Model().status));
const OM_side_facts_registrant g_filed_broken(FiledStates("IP_broken_reason", Model().broken_reason));
const OM_side_facts_registrant g_filed_inactive(FiledStates("IP_inactive_reason", Model().inactive_reason));
const OM_side_facts_registrant g_filed_type(FiledStates("IP_link_type", Model().link_type));
const OM_side_facts_registrant g_filed_sets(OM_side_facts_of_map("IP_cached_attribute_sets", Model().attributes,
                                                                 OM_filing_write_tags, OM_filing_read_tags));

}  // namespace

namespace Kora {

OM::ClassIdentifier IP_cached_attribute_setClassId = 0;
OM::AttributeId IP_cached_attribute_set::m_namesAttId, IP_cached_attribute_set::m_valuesAttId;

namespace {

const OM::AttributeDescriptor kCachedSetAttributes[] = {
    {&IP_cached_attribute_setClassId, &IP_cached_attribute_set::m_namesAttId, "names", nullptr, nullptr, 1, OM_ATT_TEXT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&IP_cached_attribute_set::m_names>},
    {&IP_cached_attribute_setClassId, &IP_cached_attribute_set::m_valuesAttId, "values", nullptr, nullptr, 2,
     OM_ATT_TEXT, OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&IP_cached_attribute_set::m_values>},
};

OM::ClassRegistration CachedSetRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::IP_cached_attribute_set";
  r.class_id = &IP_cached_attribute_setClassId;
  r.class_number = 1;
  r.attribute_count = 2;
  r.attributes = kCachedSetAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::IP";
  r.create = OM::Object::CustomConstructObjectFunction<IP_cached_attribute_set>;
  r.size = OM::Object::SizeOfObjectFunction<IP_cached_attribute_set>;
  return r;
}
OM::ClassRegistrant g_cached_set_registrant(CachedSetRegistration());

}  // namespace
}  // namespace Kora

namespace {

Kora::IP_cached_attribute_set* LiveSet(tag_t tag) {
  return Kora::OM::TagToTypedPointer<Kora::IP_cached_attribute_set>(tag, Kora::IP_cached_attribute_setClassId);
}

void DeleteSets(const std::vector<tag_t>& sets) {
  for (tag_t tag : sets) {
    if (Kora::IP_cached_attribute_set* set = LiveSet(tag)) OM_delete_object(set);
  }
}

// The sets of a live linked object; null when its object is gone. The entry of a dead object stays:
// undoing the deletion brings the object back with its sets.
const std::vector<tag_t>* SetsOf(tag_t object) {
  auto& cached = Model().attributes;
  auto it = cached.find(object);
  if (it == cached.end() || TAG_ask_pointer_of_tag(object) == nullptr) return nullptr;
  return &it->second;
}

void RefuseDead(tag_t object) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, IP_ERR_NOT_LINKED_OBJECT, "Tag %u names no live object", object);
  }
}

// The value kept for a live object; 0 when none or dead (the entry stays for an undone deletion).
int AskLive(const std::map<tag_t, int>& values, tag_t object) {
  auto it = values.find(object);
  if (it == values.end() || TAG_ask_pointer_of_tag(object) == nullptr) return 0;
  return it->second;
}

// Link states change with the model, so undo takes them back with it.
void SetLive(std::map<tag_t, int>& values, tag_t object, int value) {
  RefuseDead(object);
  UNDO_log_map_entry(values, object);
  if (value == 0) {
    values.erase(object);
  } else {
    values[object] = value;
  }
}

}  // namespace

int IP_ask_reason_for_broken_status(tag_t object) { return AskLive(Model().broken_reason, object); }
int IP_ask_reason_for_inactive_status(tag_t object) { return AskLive(Model().inactive_reason, object); }
int IP_ask_link_type(tag_t object) { return AskLive(Model().link_type, object); }
void IP_set_reason_for_broken_status(tag_t object, int reasons) { SetLive(Model().broken_reason, object, reasons); }
void IP_set_reason_for_inactive_status(tag_t object, int reasons) { SetLive(Model().inactive_reason, object, reasons); }
void IP_set_link_type(tag_t object, int type) { SetLive(Model().link_type, object, type); }

int IP_ask_status_of_tag(tag_t object) { return AskLive(Model().status, object); }

void IP_set_status_of_tag(tag_t object, int status) { SetLive(Model().status, object, status); }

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

void IP_ask_cached_attributes(tag_t object, int* count, Kora::IP_cached_attribute_set*** entries, tag_t* part) {
  if (count != nullptr) *count = 0;
  if (entries != nullptr) *entries = nullptr;
  if (part != nullptr) *part = NULL_TAG;
  const std::vector<tag_t>* sets = SetsOf(object);
  if (sets == nullptr) return;
  if (count != nullptr) *count = static_cast<int>(sets->size());
  if (part != nullptr) *part = OM_ask_owning_part(TAG_ask_pointer_of_tag(object));
  if (entries == nullptr) return;
  *entries = static_cast<Kora::IP_cached_attribute_set**>(SM_alloc(sizeof(Kora::IP_cached_attribute_set*) * sets->size()));
  for (size_t i = 0; i < sets->size(); ++i) {
    Kora::IP_cached_attribute_set* set = LiveSet((*sets)[i]);
    (*entries)[i] = set != nullptr && set->m_names.Length() > 0 ? set : nullptr;
  }
}

void IP_cache_attribute_sets(tag_t object, const std::vector<IP_cached_attribute_pairs_t>& sets) {
  RefuseDead(object);
  auto& cached = Model().attributes;
  UNDO_log_map_entry(cached, object);
  auto it = cached.find(object);
  if (it != cached.end()) {
    DeleteSets(it->second);
    cached.erase(it);
  }
  if (sets.empty()) return;
  Kora::OM::Object* owner = TAG_ask_pointer_of_tag(object);
  std::vector<tag_t>& kept = cached[object];
  for (const auto& pairs : sets) {
    auto* set = static_cast<Kora::IP_cached_attribute_set*>(OM_create_object(Kora::IP_cached_attribute_setClassId));
    OM_set_owning_part(set, OM_ask_owning_part(owner));
    OM_set_object_owner(set, owner);
    const int n = static_cast<int>(pairs.size());
    OM_vset_array_length(set, Kora::IP_cached_attribute_set::m_namesAttId, n, 0);
    OM_vset_array_length(set, Kora::IP_cached_attribute_set::m_valuesAttId, n, 0);
    for (int i = 0; i < n; ++i) {
      set->m_names.SetValue(i, pairs[i].first.c_str());
      set->m_values.SetValue(i, pairs[i].second.c_str());
    }
    kept.push_back(set->askTag());
  }
}

int IP_ask_cached_attributes(tag_t object, IP_cached_attribute_s** attributes) {
  if (attributes != nullptr) *attributes = nullptr;
  const std::vector<tag_t>* sets = SetsOf(object);
  if (sets == nullptr) return 0;
  IP_cached_attribute_pairs_t pairs;
  for (tag_t tag : *sets) {
    const Kora::IP_cached_attribute_set* set = LiveSet(tag);
    if (set == nullptr) continue;
    for (int i = 0; i < set->m_names.Length(); ++i) {
      const char* value = i < set->m_values.Length() ? set->m_values.GetText(i) : "";
      pairs.emplace_back(set->m_names.GetText(i), value);
    }
  }
  if (pairs.empty()) return 0;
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
  RefuseDead(object);
  if (attributes.empty()) {
    IP_cache_attribute_sets(object, {});
  } else {
    IP_cache_attribute_sets(object, {attributes});
  }
}

void IP_reset() {
  Model().status.clear();
  Model().broken_reason.clear();
  Model().inactive_reason.clear();
  Model().link_type.clear();
  for (const auto& [object, sets] : Model().attributes) DeleteSets(sets);
  Model().attributes.clear();
  Model().file_names.clear();
  Model().specs.clear();
}
