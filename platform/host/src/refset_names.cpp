// Names of reference sets: the entire part's and the empty set's, look-up by name, a set's name;
// and the switch that puts new entities of a part in its model reference set.
#include <kora/assy.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

bool SameNoCase(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  }
  return *a == *b;
}

}  // namespace

bool REFSET_is_name_entire_part_refset_name(const char* name, bool include_legacy) {
  if (SameNoCase(name, ASSY_ENTIRE_PART)) return true;
  return include_legacy && (SameNoCase(name, "ENTIRE_PART") || SameNoCase(name, "ENTIRE PART"));
}

bool REFSET_is_name_empty_refset_name(const char* name) { return SameNoCase(name, REFSET_EMPTY_NAME); }

tag_t ASSY_find_ref_from_name(tag_t part, const char* name) {
  if (!PART_is_part(part) || name == nullptr) return NULL_TAG;
  const tag_t found = OCC_find_ref_set_by_name(part, name);
  if (found != NULL_TAG || !REFSET_is_name_empty_refset_name(name)) return found;
  // Every part has the empty reference set, always loaded and holding nothing; it is made the first
  // time it is asked for by name, so parts that never use it carry no such object.
  return OCC_create_ref_set(part, REFSET_EMPTY_NAME);
}

Kora::UString ASSY_get_name_of_ref_set(tag_t ref_set) { return Kora::UString(OCC_ask_ref_set_name(ref_set)); }

bool OCC_is_ref_set_loaded(tag_t ref_set) {
  Kora::OM::Object* o = ref_set == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(ref_set);
  if (o == nullptr || !PART_is_part(OM_ask_owning_part(o))) return false;
  const std::vector<tag_t> sets = OCC_ask_ref_sets_of_part(OM_ask_owning_part(o));
  return std::find(sets.begin(), sets.end(), ref_set) != sets.end();
}

bool REFSET_is_name_model_refset_name(tag_t part, const char* name) {
  if (name == nullptr || ASSY_find_ref_from_name(part, name) == NULL_TAG) return false;
  for (const std::string& model : ASSY_ask_model_reference_sets()) {
    if (SameNoCase(model.c_str(), name)) return true;
  }
  return false;
}

std::vector<Kora::UString> Kora::Assy::GetSortedRefsetNamesInParts(const std::vector<tag_t>& parts, int mode) {
  std::vector<std::string> names;
  if (mode != REFSET_NAMES_STORED && mode != REFSET_NAMES_WITH_BUILT_IN) return {};
  for (tag_t part : parts) {
    if (!PART_is_part(part)) continue;
    for (tag_t set : OCC_ask_ref_sets_of_part(part)) names.emplace_back(OCC_ask_ref_set_name(set));
    if (mode == REFSET_NAMES_WITH_BUILT_IN) {
      names.emplace_back(ASSY_ENTIRE_PART);
      names.emplace_back(REFSET_EMPTY_NAME);
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return std::vector<Kora::UString>(names.begin(), names.end());
}

tag_t REFSET_ask_model(tag_t part) {
  if (!PART_is_part(part)) return NULL_TAG;
  for (const std::string& model : ASSY_ask_model_reference_sets()) {
    const tag_t found = OCC_find_ref_set_by_name(part, model.c_str());
    if (found != NULL_TAG) return found;
  }
  return NULL_TAG;
}

tag_t REFSET_ask_lightweight(tag_t part) {
  return PART_is_part(part) ? OCC_find_ref_set_by_name(part, REFSET_LIGHTWEIGHT_NAME) : NULL_TAG;
}

bool OCC_add_to_named_reference_set(tag_t part, const char* name, tag_t member) {
  const tag_t ref_set = PART_is_part(part) && name != nullptr ? OCC_find_ref_set_by_name(part, name) : NULL_TAG;
  return ref_set != NULL_TAG && OCC_add_to_reference_set(ref_set, member, false);
}

tag_t REFSET_establish_refset(tag_t part, const char* name, bool* established) {
  if (established != nullptr) *established = false;
  if (!PART_is_part(part) || name == nullptr || *name == '\0') return NULL_TAG;
  if (const tag_t found = OCC_find_ref_set_by_name(part, name); found != NULL_TAG) return found;
  if (established != nullptr) *established = true;
  return OCC_create_ref_set(part, name);
}

void REFSET_ask_displayable_members(tag_t ref_set, int* count, tag_t** members) {
  *count = 0;
  *members = nullptr;
  std::vector<tag_t> shown;
  for (tag_t member : OCC_ask_ref_set_members(ref_set)) {
    Kora::OM::Object* o = TAG_ask_pointer_of_tag(member);
    if (o == nullptr || !o->IsOfClass(Kora::RM_displayable_entityClassId)) continue;
    if (!RM_is_alive(member) || RM_ask_sleep_state(member)) continue;
    shown.push_back(member);
  }
  if (shown.empty()) return;
  *members = static_cast<tag_t*>(SM_alloc(shown.size() * sizeof(tag_t)));
  std::copy(shown.begin(), shown.end(), *members);
  *count = static_cast<int>(shown.size());
}

namespace {
bool g_default_model_refset = false;
}  // namespace

bool REFSET_enable_default_model_refset(bool on) {
  const bool was = g_default_model_refset;
  g_default_model_refset = on;
  return was;
}

bool REFSET_ask_default_model_refset_enabled() { return g_default_model_refset; }

void REFSET__add_new_entity_to_default_model(tag_t entity) {
  if (!g_default_model_refset) return;
  const auto* displayable = dynamic_cast<const Kora::RM_displayable_entity*>(OM_ask_object_of_tag(entity));
  if (displayable == nullptr) return;
  const int type = displayable->askEntityType();
  if (type == RM_component_type) return;
  if (type == RM_solid_type && displayable->askEntitySubtype() != RM_solid_body_subtype) return;
  const tag_t model = REFSET_ask_model(PART_ask_part_of_object(entity));
  if (model != NULL_TAG) OCC_add_to_reference_set(model, entity, false);
}
