// What goes into the translation of a reference set or of a whole part: the part's own geometry
// and bodies, and facet bodies whose defining solid is not translated anyway; and the translation
// of a reference set through the module.
#include <facet/facet_topols.h>
#include <gemkor/ki.h>
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/occ.h>
#include <kora/pdm_design_features.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_structure.h>
#include <kora/prom.h>
#include <kora/rdebug.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <kora/rm_hidden.h>
#include <kora/rm_owning_records.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <lvtrans.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "translate/lvtrans_bridge_internal.h"
#include "translate/lvtrans_contents_internal.h"
#include "translate/lvtrans_names_internal.h"

namespace {

constexpr int kSolidType = 70;
constexpr int kBodySubtype = 0;
constexpr int kSplineType = 9;
// Object flags: a promoted body's occurrence admitted for a merged translation, anything else.
constexpr int kPromotedFlag = 1;
constexpr int kAdmittedFlag = 2;
// Component flags: reached through a promotion, through an occurrence of a body.
constexpr int kThroughPromotion = 1;
constexpr int kThroughBodyOccurrence = 2;

// Every object once, in the order admitted, with the flag of its first admission.
struct Contents {
  std::vector<tag_t> order;
  std::map<tag_t, int> flags;
  void Admit(tag_t object, int flag) {
    if (flags.emplace(object, flag).second) order.push_back(object);
  }
  void Remove(tag_t object) {
    if (flags.erase(object) != 0) order.erase(std::find(order.begin(), order.end(), object));
  }
  std::vector<int> Flags() const {
    std::vector<int> out;
    for (const tag_t object : order) out.push_back(flags.at(object));
    return out;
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

bool IsBody(tag_t object) {
  return RM_is_entity(object) && RM_ask_entity_type(object) == kSolidType &&
         RM_ask_entity_subtype(object) == kBodySubtype;
}

std::vector<tag_t> BodiesOf(tag_t part) {
  std::vector<tag_t> bodies;
  for (const tag_t solid : PART_ask_entities_of_type(part, kSolidType)) {
    if (RM_ask_entity_subtype(solid) == kBodySubtype) bodies.push_back(solid);
  }
  return bodies;
}

// An occurrence has no state of its own: it lives while what it shows lives.
bool IsAlive(tag_t object) {
  return RM_ask_alive_state(OCC_is_occurrence(object) ? OCC_ask_prototype(object) : object);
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

// A promoted body goes in as its occurrence in the component it was promoted through, so that it
// lands with that component's objects; the occurrence is made (hidden) the first time it is
// needed. A merged translation takes it whatever its state.
void AdmitPromotedBody(Contents* contents, tag_t body, bool vismerge) {
  tag_t occurrence = PROM_ask_occurrence(body);
  if (occurrence == NULL_TAG) {
    const tag_t source = PROM_ask_source_part_occ(body);
    if (source == NULL_TAG) return;
    occurrence = Kora::OCC::CreatePromotedOccurrence(source, body);
    RM_set_hidden(occurrence, true);
  }
  if (vismerge) {
    contents->Admit(occurrence, kPromotedFlag);
  } else if (IsAlive(occurrence)) {
    contents->Admit(occurrence, kAdmittedFlag);
  }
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
    case kSplineType:
      if (!OCC_is_entity_occurrence(object) && wanted) contents->Admit(object, kAdmittedFlag);
      return;
    case kSolidType:
      if (RM_ask_entity_subtype(object) != kBodySubtype) return;
      if (PROM_is_object_a_promotion(object)) {
        AdmitPromotedBody(contents, object, vismerge);
      } else if (wanted) {
        contents->Admit(object, kAdmittedFlag);
      }
      return;
    case FACET_ENTITY_TYPE: {
      if (OCC_is_entity_occurrence(object)) return;
      const tag_t definition = DefinitionOf(object);
      if (definition == NULL_TAG) {
        if (wanted) contents->Admit(object, kAdmittedFlag);
        return;
      }
      if (OCC_is_occurrence(definition)) return;
      if (vismerge && ES_is_blanked(definition)) return;
      const bool unchosen = IsUnchosen(definition, vismerge);
      if (refset == NULL_TAG) {
        if (!unchosen) return;
      } else if (TAG_ask_tag_loaded(definition) && OCC_ref_set_member(refset, definition) && !unchosen) {
        // A condemned definition is still loaded and still the set's: its facets must not bring
        // back what was deleted from the set's translation.
        return;
      }
      if (wanted) contents->Admit(object, kAdmittedFlag);
      return;
    }
    default:
      return;
  }
}

// The reference set of its part that a component shows; NULL_TAG for the entire part.
tag_t UsedRefsetOf(tag_t instance) {
  const char* name = ASSY_ask_component_ref_set(instance);
  if (name == nullptr || *name == '\0') return NULL_TAG;
  const tag_t child = ASSY_ask_child_part_of_component(instance);
  return child != NULL_TAG ? OCC_find_ref_set_by_name(child, name) : NULL_TAG;
}

// Whether a component in the translated reference set shows what stands for `shown` (a promotion's
// base, or a body occurrence's prototype): it does unless the reference set the component uses
// leaves a loaded `shown` out. A failure to tell is reported and counts as showing it.
bool InstanceShows(tag_t instance, tag_t shown) {
  try {
    const tag_t used = UsedRefsetOf(instance);
    return used == NULL_TAG || !TAG_ask_tag_loaded(shown) || OCC_ref_set_member(used, shown);
  } catch (const Kora::Error::Exception& e) {
    ERROR_note(__FILE__, __LINE__, "Cannot tell whether instance %u shows %u: error %d", instance, shown,
               e.askCode());
    return true;
  }
}

// Geometry owned by records of type 200 (subtypes 2 and 3) is made for those records and stays out.
void RemoveOwnedGeometry(tag_t part, Contents* contents) {
  if (contents->order.empty() || !RM_entity_chain_is_fully_loaded(part, RM_OWNING_RECORD_TYPE)) return;
  for (const tag_t record : PART_ask_entities_of_type(part, RM_OWNING_RECORD_TYPE)) {
    const int subtype = RM_ask_entity_subtype(record);
    if (subtype != 2 && subtype != 3) continue;
    for (const tag_t owned : RM_ask_owned_objects(record)) contents->Remove(owned);
  }
}

// A KCE part's design features show their own objects (welds and the like): their geometry is the
// features', not the part's.
void RemoveDesignFeatureGeometry(tag_t part, Contents* contents) {
  const bool traced = RDEBUG_ask_flag("LVTRANS_jt", 1) != 0;
  if (traced) {
    ERROR_lprintf("LVTRANS_jt: filter_kpd_weld_design_feature_geoms of KCE part=%d name=%s", part,
                  PART_ask_name(part));
  }
  for (const tag_t feature : PART_ask_entities_of_type(part, PDM_DESIGN_FEATURE_TYPE)) {
    const auto* design_feature = dynamic_cast<const Kora::Part::PdmDesignFeature*>(OM_ask_object_of_tag(feature));
    if (design_feature == nullptr) continue;
    const std::vector<tag_t> objects = design_feature->GetDisplayableObjects();
    if (traced) {
      ERROR_lprintf("LVTRANS_jt: DF tag: %d \n", feature);
      ERROR_lprintf("LVTRANS_jt:       Number of geometric objects in DF: %d \n", static_cast<int>(objects.size()));
    }
    for (size_t i = 0; i < objects.size(); ++i) {
      contents->Remove(objects[i]);
      if (!traced) continue;
      const int index = static_cast<int>(i);
      ERROR_lprintf("LVTRANS_jt:       geometric object[%d] tag : %d \n", index, objects[i]);
      const int type = RM_is_entity(objects[i]) ? RM_ask_entity_type(objects[i]) : 0;
      if (type == kSplineType) {
        ERROR_lprintf("LVTRANS_jt:       geometric object[%d] type : QF_spline_type \n", index);
      } else {
        ERROR_lprintf("LVTRANS_jt:       geometric object[%d] type : %d \n", index, type);
      }
    }
  }
}

// The bodies of the part that stand for bodies of components it holds in the reference set:
// promotions through an instance among the members, unless that instance's own reference set
// leaves the promotion's base out.
void AdmitPromotionsOfMembers(tag_t part, tag_t refset, const std::vector<tag_t>& members, Contents* contents,
                              bool vismerge) {
  if (!RM_entity_chain_is_fully_loaded(part, kSolidType)) return;
  for (const tag_t body : BodiesOf(part)) {
    if (!PROM_is_object_a_promotion(body) || PROM_is_object_homeless(body)) continue;
    const tag_t instance = OCC_ask_instance_of_part_occ(PROM_ask_source_part_occ(body));
    if (instance == NULL_TAG || std::find(members.begin(), members.end(), instance) == members.end()) continue;
    if (InstanceShows(instance, PROM_ask_base_of_pto(body))) {
      AdmitObject(contents, refset, body, RM_ask_alive_state(body), vismerge);
    }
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
    const std::vector<tag_t> members = OCC_ask_ref_set_members(refset);
    AdmitPromotionsOfMembers(part, refset, members, &contents, vismerge);
    for (const tag_t member : members) AdmitObject(&contents, refset, member, RM_ask_alive_state(member), vismerge);
  }
  RemoveOwnedGeometry(part, &contents);
  *count = static_cast<int>(contents.order.size());
  *objects = HostCopy(contents.order);
}

namespace {

// The reference-set names that choose objects for a sorted collection. Only an unset value, "ALL"
// and "ALL_NAMED" set no filter: "DEFAULT" and a list filter even when the part has none of their
// sets, and then nothing passes.
struct NameFilter {
  bool on = false;
  std::vector<std::string> names;  // those the part has
};

NameFilter NameFilterOf(tag_t part, const std::string& value, bool vismerge) {
  NameFilter filter;
  if (value == "DEFAULT") {
    filter.on = true;
    for (const std::string& name : ASSY_ask_model_reference_sets()) {
      if (OCC_find_ref_set_by_name(part, name.c_str()) != NULL_TAG) filter.names.push_back(name);
    }
    const tag_t model = REFSET_ask_model(part);
    if (filter.names.empty() && vismerge && model != NULL_TAG) filter.names.push_back(OCC_ask_ref_set_name(model));
  } else if (!value.empty() && value != "ALL" && value != "ALL_NAMED") {
    filter.on = true;
    LVTRANS_refset_list_t refsets;
    LVTRANS_QK_get_refsets(part, value.c_str(), refsets);
    for (const tag_t refset : refsets) {
      if (refset != NULL_TAG) filter.names.push_back(OCC_ask_ref_set_name(refset));
    }
  }
  return filter;
}

bool InSomeRefset(tag_t object) {
  return !OCC_ask_ref_sets_of_member(OCC_is_occurrence(object) ? OCC_ask_prototype(object) : object).empty();
}

bool PassesFilter(tag_t part, tag_t object, const std::string& value, const NameFilter& filter, bool vismerge) {
  if (value == "ALL_NAMED") return InSomeRefset(object);
  if (!filter.on || !vismerge) return true;
  for (const std::string& name : filter.names) {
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

// The instance of the part occurrence's ancestor one level below the root.
tag_t TopInstanceOf(tag_t part_occ) {
  tag_t top = part_occ;
  for (tag_t parent = OCC_ask_parent_part_occ(top); parent != NULL_TAG && OCC_ask_parent_part_occ(parent) != NULL_TAG;
       parent = OCC_ask_parent_part_occ(parent)) {
    top = parent;
  }
  return OCC_ask_instance_of_part_occ(top);
}

// The sorted collection being made: the part's own objects, each component's objects with the
// component's flag, and the components reached through promotions.
struct Sorting {
  tag_t part = NULL_TAG;
  tag_t refset = NULL_TAG;
  bool vismerge = false;
  std::string value;
  NameFilter names;  // the name filter of a collection without a reference set
  std::vector<tag_t> members;
  Contents own;
  std::map<tag_t, Contents> components;
  std::map<tag_t, int> flags;
  Contents promoted;

  // Whether a body of a component (or a promotion, standing for `shown`) is left out because the
  // translated reference set holds its top component, whose own reference set leaves it out.
  bool LeftOutByMembers(tag_t part_occ, tag_t shown) const {
    if (refset == NULL_TAG) return false;
    const tag_t instance = OCC_ask_instance_of_part_occ(part_occ);
    if (instance == NULL_TAG || instance != TopInstanceOf(part_occ)) return false;
    if (std::find(members.begin(), members.end(), instance) == members.end()) return false;
    return !InstanceShows(instance, shown);
  }
  // A later promotion turns a component reached through a body occurrence into one reached through
  // a promotion, never the reverse.
  void Flag(tag_t part_occ, int flag) {
    if (flag == kThroughPromotion) {
      flags[part_occ] = flag;
    } else {
      flags.emplace(part_occ, flag);
    }
  }
  void AdmitToComponent(tag_t part_occ, int flag, tag_t object, bool wanted) {
    Flag(part_occ, flag);
    AdmitObject(&components[part_occ], refset, object, wanted, vismerge);
  }

  void AdmitPromotion(tag_t body) {
    const tag_t source = PROM_ask_source_part_occ(body);
    if (source == NULL_TAG) return;
    promoted.Admit(source, kAdmittedFlag);
    if (vismerge && OCC_ask_part_of_part_occ(source) == NULL_TAG) {
      const tag_t component = OCC_ask_component_of_part_occ(source);
      const char* file = component != NULL_TAG ? ASSY_ask_component_child_file(component) : nullptr;
      if (file != nullptr && *file != '\0') LVTRANS_QK_load_part(file);
    }
    if (OCC_ask_part_of_part_occ(source) == NULL_TAG) return;
    if (refset == NULL_TAG && value == "ALL_NAMED" && !InSomeRefset(body)) return;
    if (LeftOutByMembers(source, PROM_ask_base_of_pto(body))) return;
    AdmitToComponent(source, kThroughPromotion, body, RM_ask_alive_state(body));
  }

  void CollectBodies() {
    for (const tag_t body : BodiesOf(part)) {
      if (PROM_is_object_a_promotion(body) && !PROM_is_object_homeless(body)) {
        AdmitPromotion(body);
        continue;
      }
      if (refset != NULL_TAG || !PassesFilter(part, body, value, names, vismerge)) continue;
      AdmitObject(&own, refset, body, RM_ask_alive_state(body), vismerge);
    }
    // Bodies of components: their occurrences in the part occurrences that show them. A part
    // occurrence shows only what its component's reference set holds.
    std::vector<tag_t> below;
    PartOccsBelow(OCC_ask_root_part_occ(part), &below);
    for (const tag_t part_occ : below) {
      if (OCC_ask_part_of_part_occ(part_occ) == NULL_TAG) continue;
      for (const tag_t body_occ : OCC_cycle_ents_in_part_occ(part_occ, kSolidType)) {
        const tag_t prototype = OCC_ask_prototype(body_occ);
        // A body goes in with its state, as the part's own bodies do.
        if (!IsBody(prototype) || UPDATE_is_object_logged_to_delete(prototype) || !RM_ask_alive_state(prototype)) {
          continue;
        }
        if (refset == NULL_TAG && value == "ALL_NAMED" && !InSomeRefset(prototype)) continue;
        if (LeftOutByMembers(part_occ, prototype)) continue;
        Flag(part_occ, kThroughBodyOccurrence);
        components[part_occ].Admit(body_occ, kAdmittedFlag);
      }
    }
  }
};

}  // namespace

void LVTRANS_QK_categorize_assy_refset_contents(tag_t refset, tag_t part, int* n_own, tag_t** own, int* n_components,
                                                tag_t** part_occs, int** component_flags, int** object_counts,
                                                tag_t*** object_arrays, int* n_promoted, tag_t** promoted,
                                                int*** object_flags) {
  Sorting sorting;
  sorting.part = part;
  sorting.refset = refset;
  sorting.vismerge = LVTRANS_QK_check_for_Vismerge();
  sorting.value = Kora::Lvtrans::ConfigOption("useRefsets");
  if (refset == NULL_TAG) {
    sorting.names = NameFilterOf(part, sorting.value, sorting.vismerge);
  } else {
    sorting.members = OCC_ask_ref_set_members(refset);
  }
  if (RM_entity_chain_is_fully_loaded(part, kSolidType)) sorting.CollectBodies();
  if (refset == NULL_TAG) {
    const std::vector<int> types = sorting.vismerge ? std::vector<int>{FACET_ENTITY_TYPE, 3, 5, 6, kSplineType, 2}
                                                    : std::vector<int>{FACET_ENTITY_TYPE};
    for (const int type : types) {
      for (const tag_t object : PART_ask_entities_of_type(part, type)) {
        if (!PassesFilter(part, object, sorting.value, sorting.names, sorting.vismerge)) continue;
        AdmitObject(&sorting.own, refset, object, RM_ask_alive_state(object), sorting.vismerge);
      }
    }
  } else {
    for (const tag_t member : sorting.members) {
      AdmitObject(&sorting.own, refset, member, RM_ask_alive_state(member), sorting.vismerge);
    }
  }
  RemoveOwnedGeometry(part, &sorting.own);
  if (LVTRANS_QK_is_part_kce(part)) RemoveDesignFeatureGeometry(part, &sorting.own);

  *n_own = static_cast<int>(sorting.own.order.size());
  *own = HostCopy(sorting.own.order);
  std::vector<tag_t> occs;
  std::vector<int> occ_flags, counts;
  for (const auto& [part_occ, flag] : sorting.flags) {
    occs.push_back(part_occ);
    occ_flags.push_back(flag);
    counts.push_back(static_cast<int>(sorting.components[part_occ].order.size()));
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
      const Contents& objects = sorting.components[occs[i]];
      (*object_arrays)[i] = HostCopy(objects.order);
      (*object_flags)[i] = HostCopy(objects.Flags());
    }
  }
  *n_promoted = static_cast<int>(sorting.promoted.order.size());
  *promoted = HostCopy(sorting.promoted.order);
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
  for (int i = 0; i < *n_promoted; ++i) ERROR_lprintf("all_part_occs[%d]=[%d]\n", i, (*promoted)[i]);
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

Kora::Lvtrans::SortedContents Kora::Lvtrans::CategorizeContents(tag_t refset, tag_t part) {
  int n_own = 0, n_components = 0, n_promoted = 0;
  tag_t *own = nullptr, *part_occs = nullptr, *promoted = nullptr;
  int *flags = nullptr, *counts = nullptr;
  tag_t** arrays = nullptr;
  int** object_flags = nullptr;
  LVTRANS_QK_categorize_assy_refset_contents(refset, part, &n_own, &own, &n_components, &part_occs, &flags, &counts,
                                             &arrays, &n_promoted, &promoted, &object_flags);
  SortedContents sorted;
  if (own != nullptr) sorted.own.assign(own, own + n_own);
  if (promoted != nullptr) sorted.promoted.assign(promoted, promoted + n_promoted);
  for (int i = 0; i < n_components; ++i) {
    SortedContents::Component c;
    c.flag = flags[i];
    c.part_occ = part_occs[i];
    if (counts[i] > 0) {
      c.objects.assign(arrays[i], arrays[i] + counts[i]);
      c.object_flags.assign(object_flags[i], object_flags[i] + counts[i]);
    }
    sorted.components.push_back(std::move(c));
    SM_free(arrays[i]);
    SM_free(object_flags[i]);
  }
  for (void* block :
       {static_cast<void*>(own), static_cast<void*>(part_occs), static_cast<void*>(promoted), static_cast<void*>(flags),
        static_cast<void*>(counts), static_cast<void*>(arrays), static_cast<void*>(object_flags)}) {
    SM_free(block);
  }
  return sorted;
}
