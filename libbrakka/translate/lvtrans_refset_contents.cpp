// What goes into the translation of a reference set or of a whole part: the part's own geometry
// and bodies, and facet bodies whose defining solid is not translated anyway; and the translation
// of a reference set through the module.
#include <facet/facet_topols.h>
#include <gemkor/ki.h>
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/prom.h>
#include <kora/rdebug.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <lvtrans.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "translate/lvtrans_bridge_internal.h"
#include "translate/lvtrans_names_internal.h"

namespace {

constexpr int kSolidType = 70;
constexpr int kBodySubtype = 0;

// Every object once, in the order admitted, with its flag (2: admitted as itself).
struct Contents {
  std::vector<tag_t> order;
  std::set<tag_t> held;
  void Admit(tag_t object) {
    if (held.insert(object).second) order.push_back(object);
  }
};

template <typename T>
T* HostCopy(const std::vector<T>& values) {
  if (values.empty()) return nullptr;
  auto* out = static_cast<T*>(SM_alloc(values.size() * sizeof(T)));
  std::copy(values.begin(), values.end(), out);
  return out;
}

tag_t DefinitionOf(tag_t facet_body) {
  auto* body = dynamic_cast<Kora::FACET::body*>(OM_ask_object_of_tag(facet_body));
  return body != nullptr ? body->m_source : NULL_TAG;
}

// Whether the definition of a facet body is left out of the translation by useRefsets, so that its
// facet body must stand for it (only a merged translation leaves definitions out).
bool IsUnchosen(tag_t definition, bool vismerge) {
  if (!vismerge) return false;
  const std::string value = Kora::Lvtrans::ConfigOption("useRefsets");
  if (value.empty() || value == "ALL") return false;
  if (value == "ALL_NAMED") return OCC_ask_ref_sets_of_member(definition).empty();
  const tag_t part = PART_ask_part_of_object(definition);
  LVTRANS_refset_list_t refsets;
  if (value == "DEFAULT") {
    for (const std::string& name : ASSY_ask_model_reference_sets()) {
      const tag_t found = OCC_find_ref_set_by_name(part, name.c_str());
      if (found != NULL_TAG) refsets.push_back(found);
    }
    if (refsets.empty()) refsets.push_back(REFSET_ask_model(part));
  } else {
    LVTRANS_QK_get_refsets(part, value.c_str(), refsets);
  }
  // A set of one of the names that holds the definition chooses it.
  return !LVTRANS_QK_is_object_refset_member(definition, refsets);
}

void AdmitObject(Contents* contents, tag_t refset, tag_t object, bool wanted, bool vismerge) {
  if (UPDATE_is_object_logged_to_delete(object) || !RM_is_entity(object)) return;
  const int type = RM_ask_entity_type(object);
  if (type < 2 || type > FACET_ENTITY_TYPE) return;
  switch (type) {
    case 2:
    case 3:
    case 5:
    case 6:
    case 9:
      if (!OCC_is_occurrence(object) && wanted) contents->Admit(object);
      return;
    case kSolidType:
      // Promoted bodies go in through the occurrences that show them in the assembly.
      if (RM_ask_entity_subtype(object) == kBodySubtype && !PROM_is_object_a_promotion(object) && wanted) {
        contents->Admit(object);
      }
      return;
    case FACET_ENTITY_TYPE: {
      if (OCC_is_occurrence(object)) return;
      const tag_t definition = DefinitionOf(object);
      if (definition == NULL_TAG) {
        if (wanted) contents->Admit(object);
        return;
      }
      if (OCC_is_occurrence(definition)) return;
      if (vismerge && ES_is_blanked(definition)) return;
      const bool unchosen = IsUnchosen(definition, vismerge);
      if (refset == NULL_TAG) {
        if (!unchosen) return;
      } else if (RM_is_alive(definition) && OCC_ref_set_member(refset, definition) && !unchosen) {
        return;
      }
      if (wanted) contents->Admit(object);
      return;
    }
    default:
      return;
  }
}

}  // namespace

void LVTRANS_QK_determine_refset_contents(tag_t refset, tag_t part, int* count, tag_t** objects) {
  const bool vismerge = LVTRANS_QK_check_for_Vismerge();
  Contents contents;
  if (refset == NULL_TAG) {
    for (const int type : {kSolidType, FACET_ENTITY_TYPE}) {
      for (const tag_t object : PART_ask_entities_of_type(part, type)) {
        AdmitObject(&contents, refset, object, es0022(&object) == ES_STATUS_ACTIVE, vismerge);
      }
    }
  } else {
    for (const tag_t member : OCC_ask_ref_set_members(refset)) {
      AdmitObject(&contents, refset, member, RM_ask_alive_state(member), vismerge);
    }
  }
  *count = static_cast<int>(contents.order.size());
  *objects = HostCopy(contents.order);
}

namespace {

// The reference-set names that choose objects for a sorted collection; none (no filter) for an
// unset value, "ALL" and "ALL_NAMED".
std::vector<std::string> NameFilter(tag_t part, const std::string& value, bool vismerge) {
  std::vector<std::string> names;
  if (value == "DEFAULT") {
    for (const std::string& name : ASSY_ask_model_reference_sets()) {
      if (OCC_find_ref_set_by_name(part, name.c_str()) != NULL_TAG) names.push_back(name);
    }
    if (names.empty()) {
      const tag_t model = REFSET_ask_model(part);
      if (vismerge && model != NULL_TAG) names.push_back(OCC_ask_ref_set_name(model));
      if (!vismerge) names = ASSY_ask_model_reference_sets();
    }
  } else if (!value.empty() && value != "ALL" && value != "ALL_NAMED") {
    LVTRANS_refset_list_t refsets;
    LVTRANS_QK_get_refsets(part, value.c_str(), refsets);
    for (const tag_t refset : refsets) {
      if (refset != NULL_TAG) names.push_back(OCC_ask_ref_set_name(refset));
    }
  }
  return names;
}

bool PassesFilter(tag_t part, tag_t object, const std::string& value, const std::vector<std::string>& names,
                  bool vismerge) {
  if (value == "ALL_NAMED") return !OCC_ask_ref_sets_of_member(object).empty();
  if (names.empty() || !vismerge) return true;
  for (const std::string& name : names) {
    const tag_t refset = OCC_find_ref_set_by_name(part, name.c_str());
    if (refset != NULL_TAG && OCC_ref_set_member(refset, object)) return true;
  }
  return false;
}

// Every part occurrence below the root, depth first.
void PartOccsBelow(tag_t part_occ, std::vector<tag_t>* out) {
  for (const tag_t child : OCC_ask_children_of_part_occ(part_occ)) {
    out->push_back(child);
    PartOccsBelow(child, out);
  }
}

}  // namespace

void LVTRANS_QK_categorize_assy_refset_contents(tag_t refset, tag_t part, int* n_own, tag_t** own, int* n_components,
                                                tag_t** part_occs, int** component_flags, int** object_counts,
                                                tag_t*** object_arrays, int* n_promoted, tag_t** promoted,
                                                int*** object_flags) {
  const bool vismerge = LVTRANS_QK_check_for_Vismerge();
  const std::string value = Kora::Lvtrans::ConfigOption("useRefsets");
  const std::vector<std::string> names = refset == NULL_TAG ? NameFilter(part, value, vismerge)
                                                            : std::vector<std::string>();
  Contents own_objects;
  std::map<tag_t, Contents> components;
  std::map<tag_t, int> flags;

  if (PART_is_fully_loaded(part)) {
    for (const tag_t body : PART_ask_entities_of_type(part, kSolidType)) {
      if (RM_ask_entity_subtype(body) != kBodySubtype) continue;
      if (refset == NULL_TAG && !PassesFilter(part, body, value, names, vismerge)) continue;
      if (refset == NULL_TAG) AdmitObject(&own_objects, refset, body, RM_ask_alive_state(body), vismerge);
    }
    // Bodies of components: their occurrences in the part occurrences that show them. A part
    // occurrence shows only what its component's reference set holds, so a body its reference
    // set leaves out never comes here.
    std::vector<tag_t> below;
    PartOccsBelow(OCC_ask_root_part_occ(part), &below);
    for (const tag_t part_occ : below) {
      if (OCC_ask_part_of_part_occ(part_occ) == NULL_TAG) continue;
      for (const tag_t body_occ : OCC_cycle_ents_in_part_occ(part_occ, kSolidType)) {
        if (RM_ask_entity_subtype(OCC_ask_prototype(body_occ)) != kBodySubtype) continue;
        if (refset == NULL_TAG && value == "ALL_NAMED" && OCC_ask_ref_sets_of_member(OCC_ask_prototype(body_occ)).empty()) {
          continue;
        }
        flags.emplace(part_occ, 2);
        components[part_occ].Admit(body_occ);
      }
    }
  }
  if (refset == NULL_TAG) {
    const std::vector<int> types = vismerge ? std::vector<int>{FACET_ENTITY_TYPE, 3, 5, 6, 9, 2}
                                            : std::vector<int>{FACET_ENTITY_TYPE};
    for (const int type : types) {
      for (const tag_t object : PART_ask_entities_of_type(part, type)) {
        if (!PassesFilter(part, object, value, names, vismerge)) continue;
        AdmitObject(&own_objects, refset, object, RM_ask_alive_state(object), vismerge);
      }
    }
  } else {
    for (const tag_t member : OCC_ask_ref_set_members(refset)) {
      AdmitObject(&own_objects, refset, member, RM_ask_alive_state(member), vismerge);
    }
  }

  *n_own = static_cast<int>(own_objects.order.size());
  *own = HostCopy(own_objects.order);
  std::vector<tag_t> occs;
  std::vector<int> occ_flags, counts;
  for (const auto& [part_occ, flag] : flags) {
    occs.push_back(part_occ);
    occ_flags.push_back(flag);
    counts.push_back(static_cast<int>(components[part_occ].order.size()));
  }
  *n_components = static_cast<int>(occs.size());
  *part_occs = HostCopy(occs);
  *component_flags = HostCopy(occ_flags);
  *object_counts = HostCopy(counts);
  *object_arrays = nullptr;
  *object_flags = nullptr;
  if (!occs.empty()) {
    *object_arrays = static_cast<tag_t**>(SM_alloc(occs.size() * sizeof(tag_t*)));
    *object_flags = static_cast<int**>(SM_alloc(occs.size() * sizeof(int*)));
    for (size_t i = 0; i < occs.size(); ++i) {
      const std::vector<tag_t>& objects = components[occs[i]].order;
      (*object_arrays)[i] = HostCopy(objects);
      (*object_flags)[i] = HostCopy(std::vector<int>(objects.size(), 2));
    }
  }
  // Components are reached through promotions only where the part holds promoted bodies.
  *n_promoted = 0;
  *promoted = nullptr;
  if (RDEBUG_ask_flag("LVTRANS_jt", 1) == 0) return;
  const char* refset_name = refset != NULL_TAG ? OCC_ask_ref_set_name(refset) : nullptr;
  ERROR_lprintf("\ncategorize_assy_refset_contents of part=%d name=%s\n", part, refset_name ? refset_name : "NULL");
  ERROR_lprintf("assy_objs size n_assy_objs=%d\n", *n_own);
  for (int i = 0; i < *n_own; ++i) ERROR_lprintf("assy_objs[%d]=[%d]\n", i, (*own)[i]);
  ERROR_lprintf("part_occ_tags size n_obj_arrays=%d\n", *n_components);
  for (int i = 0; i < *n_components; ++i) {
    const tag_t component = OCC_ask_component_of_part_occ(occs[i]);
    const char* component_name = component != NULL_TAG ? ASSY_ask_component_name(component) : nullptr;
    ERROR_lprintf("part_occ_tags[%d]=[%d]     component_name=%s\n", i, occs[i],
                  component_name != nullptr && *component_name != '\0' ? component_name : "NULL");
    ERROR_lprintf("part_occ_flags[%d]=[%d]\n", i, occ_flags[i]);
    ERROR_lprintf("obj_array_lengths[%d]=[%d]\n", i, counts[i]);
    for (int k = 0; k < counts[i]; ++k) ERROR_lprintf("obj_arrays[%d,%d]=[%d]\n", i, k, (*object_arrays)[i][k]);
  }
  ERROR_lprintf("all_part_occs size n_all_part_occs=%d\n", *n_promoted);
}

int LVTRANS_QK_translate_refset(tag_t part, const Kora::UString& refset_name, int count, const tag_t* objects,
                                const int* object_flags, const char* folder, Kora::UString* jt_name,
                                const char* config_file, void* data, bool promotion) {
  return Kora::Lvtrans::RunGuarded([&] {
    const bool vismerge = LVTRANS_QK_check_for_Vismerge();
    const char* name = refset_name.utf8_str();
    int n = count;
    const tag_t* list = objects;
    const int* flags = object_flags;
    tag_t* collected = nullptr;
    if (count == 0 || objects == nullptr) {
      n = 0;
      list = nullptr;
      flags = nullptr;
      if (std::strcmp(name, "Empty") == 0) return 1;
      if (!vismerge) {
        tag_t refset = NULL_TAG;
        if (std::strcmp(name, "None") != 0) {
          refset = OCC_find_ref_set_by_name(part, name);
          if (refset == NULL_TAG) {
            ERROR_lprintf("**** LVTRANS_QK_translate_refset: Asked to translate refset %s which could not be found in "
                          "part %u\n",
                          name, part);
            return 1;
          }
        }
        LVTRANS_QK_determine_refset_contents(refset, part, &n, &collected);
        list = collected;
        if (n == 0) {
          ERROR_lprintf("**** LVTRANS_QK: Nothing to translate for Lumivue - no data generated\n");
          return 1;
        }
      }
    }
    const int load = Kora::Lvtrans::LoadModule();
    if (load != 0) {
      SM_free(collected);
      return load;
    }
    Kora::Lvtrans::TranslationTimer timer;
    int result = 1;
    try {
      result = Kora::Lvtrans::Table()->translate_refset(part, jt_name, n, list, flags, folder, config_file, data,
                                                         promotion);
    } catch (...) {
      SM_free(collected);
      throw;
    }
    timer.LogNamed(Kora::Lvtrans::kRefsetTimingLine, name);
    KI_enable_qw_error_handler();
    SM_free(collected);
    return result;
  });
}

int LVTRANS_QK_translate_refset(tag_t part, const char* refset_name, int count, const tag_t* objects,
                                const int* object_flags, const char* folder, Kora::UString* jt_name,
                                const char* config_file, void* data, bool promotion) {
  return LVTRANS_QK_translate_refset(part, Kora::UString(refset_name), count, objects, object_flags, folder, jt_name,
                                     config_file, data, promotion);
}
