// The host's part structure facts and queries.
#include <kora/host_change.h>
#include <kora/assy.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/rm.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace {

struct Structure {
  std::set<tag_t> not_cyclable;
  std::set<tag_t> not_loaded;
  std::set<tag_t> subsets;
  std::map<tag_t, tag_t> fem_sources;
  std::map<tag_t, std::vector<tag_t>> linked_children;
  std::unordered_map<tag_t, tag_t> prototypes;
};

Structure& structure() {
  static Structure s;
  return s;
}

bool is_live(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

}  // namespace

std::vector<tag_t> PART_ask_entities_of_type(tag_t part, int type) {
  std::vector<tag_t> result;
  if (!PART_is_part(part)) return result;
  for (Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    auto* entity = dynamic_cast<Kora::RM_entity*>(object);
    if (entity != nullptr && entity->askEntityType() == type) result.push_back(entity->askTag());
  }
  return result;
}

tag_t PART_cycle_by_type_and_subtype(tag_t part, int type, int subtype) {
  for (tag_t entity : PART_ask_entities_of_type(part, type)) {
    if (ES_is_entity_cyclable(entity) && RM_ask_entity_subtype(entity) == subtype) return entity;
  }
  return NULL_TAG;
}

bool ES_is_entity_cyclable(tag_t entity) { return is_live(entity) && structure().not_cyclable.count(entity) == 0; }
void ES_set_entity_cyclable(tag_t entity, bool cyclable) {
  HOST_note_change();
  if (cyclable) {
    structure().not_cyclable.erase(entity);
  } else {
    structure().not_cyclable.insert(entity);
  }
}

bool PART_is_fully_loaded(tag_t part) { return PART_is_part(part) && structure().not_loaded.count(part) == 0; }
void PART_set_fully_loaded(tag_t part, bool loaded) {
  HOST_note_change();
  if (loaded) {
    structure().not_loaded.erase(part);
  } else {
    structure().not_loaded.insert(part);
  }
}
bool PART_is_subset_part(tag_t part) { return structure().subsets.count(part) != 0; }
void PART_set_subset_part(tag_t part, bool subset) {
  HOST_note_change();
  if (subset) {
    structure().subsets.insert(part);
  } else {
    structure().subsets.erase(part);
  }
}

tag_t SIM_ask_fem_source_part(tag_t part) {
  auto it = structure().fem_sources.find(part);
  return it != structure().fem_sources.end() ? it->second : NULL_TAG;
}
void SIM_set_fem_source_part(tag_t fem_part, tag_t source_part) {
  HOST_note_change();
  structure().fem_sources[fem_part] = source_part;
}

std::vector<tag_t> LINKS_ask_child_linked_parts(tag_t part) {
  auto it = structure().linked_children.find(part);
  return it != structure().linked_children.end() ? it->second : std::vector<tag_t>{};
}
void LINKS_add_child_linked_part(tag_t part, tag_t child) {
  HOST_note_change();
  structure().linked_children[part].push_back(child);
}

bool PART_is_temporary_file_name(const char* file_name) {
  if (file_name == nullptr) return false;
  std::string name = file_name;
  size_t cut = name.find_last_of("/\\");
  std::string leaf = cut == std::string::npos ? name : name.substr(cut + 1);
  return leaf.rfind("_tmp_", 0) == 0 || (name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0);
}

// The assembly library's part and entity occurrences answer from their own attributes; other
// objects (shadow occurrences, and what tests set) from the prototypes set here.
bool OCC_is_occurrence(tag_t object) {
  tag_t prototype = NULL_TAG;
  if (ASSY__ask_occurrence_kind(TAG_ask_pointer_of_tag(object), &prototype) != 0) return true;
  const auto& prototypes = structure().prototypes;
  return !prototypes.empty() && prototypes.count(object) != 0;
}
tag_t OCC_ask_prototype(tag_t occurrence) {
  tag_t prototype = NULL_TAG;
  if (ASSY__ask_prototype_of_occurrence(occurrence, &prototype)) return prototype;
  auto it = structure().prototypes.find(occurrence);
  return it != structure().prototypes.end() ? it->second : NULL_TAG;
}

bool OCC__reads_go_to_prototype(const Kora::OM::Object* object, tag_t* prototype) {
  switch (ASSY__ask_occurrence_kind(object, prototype)) {
    case 1:
      return false;  // a part occurrence carries records of its own
    case 2:
      return true;
    default:
      break;
  }
  const auto& prototypes = structure().prototypes;
  if (prototypes.empty() || object == nullptr) return false;
  auto it = prototypes.find(object->askTag());
  if (it == prototypes.end()) return false;
  *prototype = it->second;
  return true;
}
void OCC_set_prototype(tag_t occurrence, tag_t prototype) {
  HOST_note_change();
  structure().prototypes[occurrence] = prototype;
}

void PART_STRUCTURE_reset() {
  HOST_note_change();
  structure() = Structure{};
}
