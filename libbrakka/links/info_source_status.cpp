// Status tests of the sources of inter-part links: suppressed or consumed objects, bodies and curves
// told as product interface statuses, unloaded source parts, missing source part files, and the
// out-of-date links of a part.
#include <es_solids.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <gemkor/qw_types.h>
#include <groups.h>
#include <kora/bref.h>
#include <kora/callback.h>
#include <kora/cm_modelling.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/feature_faces.h>
#include <kora/feature_groups.h>
#include <kora/feature_history.h>
#include <kora/feature_outputs.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/ip_links.h>
#include <kora/link_contexts.h>
#include <kora/link_source_states.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "links_common.h"
#include "links_info_utils.h"
#include "links_prodint.h"

namespace Kora::Assy::Linkra {

namespace {

constexpr int kFeatureType = 205;
constexpr int kGroupType = 15;

// The part an object lies in; 0 for none (a stub of an unloaded source, a dead tag).
tag_t PartOf(tag_t object) {
  const OM::Object* pointer = TAG_ask_pointer_of_tag(object);
  return pointer == nullptr ? NULL_TAG : OM_ask_owning_part(pointer);
}

int EntityType(tag_t tag, int* subtype = nullptr) {
  int type = 0, sub = 0;
  if (RM_is_entity(tag)) RM_ask_type_subtype_of_object(tag, &type, &sub);
  if (subtype != nullptr) *subtype = sub;
  return type;
}

bool IsSolidTopology(tag_t tag) {
  int subtype = 0;
  return EntityType(tag, &subtype) == ES_SOLID_ENTITY_TYPE &&
         (subtype == ES_SOLID_SUBTYPE_BODY || subtype == ES_SOLID_SUBTYPE_FACE || subtype == ES_SOLID_SUBTYPE_EDGE);
}

// The feature that made the kernel face, through the label of its first face reference.
tag_t FeatureOfKernelFace(int kernel_face) {
  for (tag_t fref : FREF_find_frefs_of_face(kernel_face)) {
    const tag_t feature = FREF_ask_feature_of_label(FREF_ask_face_label_of_fref(fref));
    if (feature != NULL_TAG) return feature;
  }
  return NULL_TAG;
}

// A consumed solid entity: asleep, without a kernel entity, with one the kernel no longer knows, or a
// body the kernel emptied.
bool IsConsumedTopology(tag_t tag) {
  if (RM_ask_sleep_state(tag)) return true;
  const int kernel = ES_solid_ask_gemkor_tag(tag);
  if (kernel == 0) return true;
  QW_LOGICAL_t is_entity = QW_LOGICAL_false;
  if (QW_ENTITY_is(kernel, &is_entity) != QW_ERROR_no_errors || is_entity != QW_LOGICAL_true) return true;
  int entity_class = 0;
  if (QW_ENTITY_ask_class(kernel, &entity_class) == QW_ERROR_no_errors && entity_class == QW_CLASS_body) {
    int body_type = 0;
    if (QW_BODY_ask_type(kernel, &body_type) == QW_ERROR_no_errors && body_type == QW_BODY_type_minimum_c) return true;
  }
  return false;
}

PROD_INT_status_t SuppressedStatus(bool insert_mode) {
  return insert_mode ? PROD_INT_ORDER_SUPPRESSED : PROD_INT_SUPPRESSED;
}

// Tests the objects in order until one is live (status 0); answers the last status, or false when
// there were none.
bool TestInOrder(const std::vector<tag_t>& objects, InfoUtils::StatusCache* cache, PROD_INT_status_t* last) {
  if (objects.empty()) return false;
  for (tag_t object : objects) {
    InfoUtils::DetermineIfSuppressedOrConsumed(object, InfoUtils::CHECK_OBJECT, last, cache);
    if (*last == PROD_INT_ACTIVE) break;
  }
  return true;
}

std::vector<tag_t> TakeArray(int count, tag_t* array) {
  std::vector<tag_t> out(array, array + (array == nullptr ? 0 : count));
  SM_free(array);
  return out;
}

// The bodies of a feature as the body rule collects them: the live solid bodies among the objects
// the feature refers to (its curves, points and other outputs are no bodies of it), so the
// collection is valid as it stands.
std::vector<tag_t> CollectFeatureBodies(tag_t feature) {
  std::vector<tag_t> bodies;
  for (tag_t object : FREC_ask_bodies(feature)) {
    if (Kora::SI::IsEntityValidForGroupBodiesRule(object)) bodies.push_back(object);
  }
  return bodies;
}

// The managed-mode answers of HasSourcePartFileMissing: file name -> exists on disk. A part that is
// opened (or objects opened as parts) or saved may bring files that were missing, so those events
// empty it.
std::map<std::string, bool>& ProcessExistenceCache();

void ForgetFileAnswers(int, const void*, void*) { ProcessExistenceCache().clear(); }

std::map<std::string, bool>& ProcessExistenceCache() {
  static std::map<std::string, bool> cache;
  static const bool watching = [] {
    CALLBACK_add_function(PART_open_complete_reason, ForgetFileAnswers, nullptr);
    CALLBACK_add_function(PART_open_as_part_reason, ForgetFileAnswers, nullptr);
    CALLBACK_add_function(PART_save_complete_reason, ForgetFileAnswers, nullptr);
    return true;
  }();
  (void)watching;
  return cache;
}

bool IsFeatureWithLinkParms(tag_t feature) {
  return FREC_is_frec(feature) && FREC_ask_parms_of_frec(feature) != nullptr;
}

}  // namespace

void InfoSourceStatusTests::ClearFileExistenceCache() { ProcessExistenceCache().clear(); }

bool InfoSourceStatusTests::DetermineIfSuppressedOrConsumed(tag_t tag, CheckType check, PROD_INT_status_t* status,
                                                            StatusCache* cache) {
  PROD_INT_status_t local = PROD_INT_ACTIVE;
  if (status == nullptr) status = &local;
  if (cache != nullptr) {
    auto it = cache->find(tag);
    if (it != cache->end()) {
      *status = it->second;
      return *status != PROD_INT_ACTIVE;
    }
  }
  *status = PROD_INT_ACTIVE;
  if (tag == NULL_TAG) {
    *status = PROD_INT_ORPHAN;
  } else if (!TAG_ask_tag_loaded(tag) || PART_partially_loaded(PartOf(tag))) {
    // Asked afresh once the part is loaded: never cached.
    *status = STATUS_PART_NOT_LOADED;
    return false;
  } else if (PartOf(tag) != NULL_TAG && RM_is_entity(tag)) {
    bool final_answer = false;
    const int type = EntityType(tag);
    if (IsSolidTopology(tag)) {
      bool insert_mode = false;
      if (is_topology_suppressed(tag, &insert_mode)) {
        *status = SuppressedStatus(insert_mode);
      } else if (IsConsumedTopology(tag)) {
        *status = PROD_INT_MODELED_AWAY;
      }
      final_answer = true;
    } else if (type == kFeatureType && FREC_ask_suppress_flag(tag) == 0) {
      if (check == CHECK_BODIES) {
        const std::vector<tag_t> bodies = CollectFeatureBodies(tag);
        TestInOrder(bodies, cache, status);
        if (bodies.empty()) {
          *status = PROD_INT_MODELED_AWAY;
          final_answer = true;
        }
      } else if (check == CHECK_CURVES && !FREC_is_a_feat_frec(tag)) {
        int count = 0;
        tag_t* array = nullptr;
        SC_CURVE_ask_feature_curves(1, &tag, true, &count, &array);
        const bool had_curves = TestInOrder(TakeArray(count, array), cache, status);
        bool had_points = false;
        if (!had_curves || *status != PROD_INT_ACTIVE) {
          SC_CURVE_ask_feature_points(1, &tag, true, false, &count, &array);
          had_points = TestInOrder(TakeArray(count, array), cache, status);
        }
        if ((!had_curves && !had_points) || (*status == PROD_INT_SUPPRESSED && !SUP_is_feature_suppressed(tag))) {
          *status = PROD_INT_MODELED_AWAY;
          final_answer = true;
        }
      }
    } else if (type == kGroupType) {
      if (check == CHECK_BODIES) {
        std::set<tag_t> members;
        GROUPAskNestedAndDirectMembersWithFilter(tag, Kora::SI::IsEntityValidForGroupBodiesRule, members);
        if (!TestInOrder(std::vector<tag_t>(members.begin(), members.end()), cache, status)) {
          *status = PROD_INT_MODELED_AWAY;
          final_answer = true;
        }
      } else if (check == CHECK_CURVES) {
        int count = 0;
        tag_t* array = nullptr;
        SC_CURVE_ask_group_curves(1, &tag, false, 6, &count, &array);
        if (!TestInOrder(TakeArray(count, array), cache, status)) {
          *status = PROD_INT_MODELED_AWAY;
          final_answer = true;
        }
      }
    }
    if (!final_answer) {
      bool insert_mode = false;
      if (is_entity_suppressed_or_asleep(tag, &insert_mode)) *status = SuppressedStatus(insert_mode);
    }
  }
  if (cache != nullptr) (*cache)[tag] = *status;
  return *status != PROD_INT_ACTIVE;
}

bool InfoSourceStatusTests::is_topology_suppressed(tag_t tag, bool* insert_mode) {
  *insert_mode = false;
  if (!TAG_ask_tag_loaded(tag) || EntityType(tag) != ES_SOLID_ENTITY_TYPE) return false;
  const tag_t entity = OCC_is_occurrence(tag) ? OCC_ask_prototype_of_occ(tag) : tag;
  int subtype = 0;
  EntityType(entity, &subtype);
  tag_t feature = NULL_TAG;
  if (subtype == ES_SOLID_SUBTYPE_BODY) {
    unsigned int body = 0;
    ES_solid_ask_body(entity, &body);
    feature = BREF_ask_root_feature(BREF_ask_bref_of_eidbody(body));
  } else if (subtype == ES_SOLID_SUBTYPE_FACE) {
    feature = FeatureOfKernelFace(ES_solid_ask_gemkor_tag(entity));
  } else if (subtype == ES_SOLID_SUBTYPE_EDGE) {
    // The features of the edge's two faces stand for the two features of its edge reference.
    int n_faces = 0;
    int* faces = nullptr;
    tag_t features[2] = {NULL_TAG, NULL_TAG};
    if (QW_EDGE_ask_faces(ES_solid_ask_gemkor_tag(entity), &n_faces, &faces) == QW_ERROR_no_errors) {
      for (int i = 0; i < n_faces && i < 2; ++i) features[i] = FeatureOfKernelFace(faces[i]);
    }
    QW_MEMORY_free(faces);
    if (features[1] != NULL_TAG && FREC_ask_suppress_flag(features[1]) != 0) {
      *insert_mode = SUP_is_insert_mode_suppressed_frec(features[1]);
      return true;
    }
    feature = features[0];
  } else {
    return false;
  }
  if (feature == NULL_TAG) return false;
  *insert_mode = SUP_is_insert_mode_suppressed_frec(feature);
  return FREC_ask_suppress_flag(feature) != 0;
}

bool InfoSourceStatusTests::is_entity_suppressed_or_asleep(tag_t tag, bool* insert_mode) {
  *insert_mode = false;
  if (tag == NULL_TAG) return false;
  const tag_t part = PartOf(tag);
  if (part != NULL_TAG && PART_is_cmod_data_loaded(part)) {
    tag_t feature = NULL_TAG;
    if (EntityType(tag) == kFeatureType) {
      feature = tag;
    } else if (RM_is_entity(tag)) {
      feature = MODL_ask_feature_of_rm_entity(tag);
    }
    if (feature != NULL_TAG) {
      *insert_mode = SUP_is_insert_mode_suppressed_frec(feature);
      return FREC_ask_suppress_flag(feature) != 0;
    }
  }
  return RM_is_entity(tag) && RM_ask_sleep_state(tag) && !UPDATE_is_entity_logged_to_delete(tag);
}

bool InfoSourceStatusTests::HasSuppressedOrConsumedSource(const Kora::OM::Object* feature) {
  if (feature == nullptr) return false;
  const tag_t tag = feature->askTag();
  if (!IsFeatureWithLinkParms(tag)) return false;
  const FREC_link_facts_s facts = FREC_ask_link_facts(tag);
  if (!facts.parms_linked || !facts.interpart) return false;
  const std::vector<tag_t> listed = IP_ask_link_sources(tag, true);
  const std::set<tag_t> sources(listed.begin(), listed.end());
  for (tag_t source : sources) {
    StatusCache fresh;
    PROD_INT_status_t status = PROD_INT_ACTIVE;
    DetermineIfSuppressedOrConsumed(source, CHECK_OBJECT, &status, &fresh);
    if (status != PROD_INT_ACTIVE && status != STATUS_PART_NOT_LOADED) return true;
  }
  return false;
}

bool InfoSourceStatusTests::IsAnySourcePartUnloaded(tag_t tag, bool require_fully_loaded, tag_t* first_loaded_part) {
  if (first_loaded_part != nullptr) *first_loaded_part = NULL_TAG;
  const OM::Object* object = TAG_ask_pointer_of_tag(tag);
  if (tag == NULL_TAG || object == nullptr) return false;
  const tag_t top = TAG_ask_tag_of_pointer(OM_ask_top_object(object));
  tag_t feature = NULL_TAG;
  if (FREC_is_frec(top)) {
    feature = top;
  } else if (RM_is_entity(top) && PART_is_cmod_data_loaded(PartOf(top))) {
    feature = MODL_ask_feature_of_rm_entity(top);
  }
  if (feature == NULL_TAG || !FREC_ask_link_facts(feature).interpart || !IsFeatureWithLinkParms(feature)) return false;
  const int link = IP_ask_status_of_tag(feature);
  if (link == IP_LINK_STATUS_BROKEN || link == IP_LINK_STATUS_NEWLY_BROKEN) return false;
  bool unloaded = false;
  for (tag_t source : IP_ask_link_sources(feature, true)) {
    tag_t part = PartOf(source);
    if (part != NULL_TAG && require_fully_loaded && !PART_is_part_fully_loaded(part)) part = NULL_TAG;
    if (part != NULL_TAG && first_loaded_part != nullptr && *first_loaded_part == NULL_TAG) *first_loaded_part = part;
    unloaded = part == NULL_TAG;
    if (unloaded) break;
  }
  return unloaded;
}

bool InfoSourceStatusTests::IsAnySourcePartUnloadedOfMemberFrecOfFeatureGroup(tag_t group, tag_t* member,
                                                                              bool require_fully_loaded) {
  if (member != nullptr) *member = NULL_TAG;
  if (!FSET_is_feature_group(group)) {
    if (MACH__checking_level != 0) ERROR_assertion_failed(__FILE__, __LINE__, "Input frec is not feature group.");
    return false;
  }
  tag_t* members = FSET_ask_group_members(group);
  bool found = false;
  for (int i = 0; members != nullptr && members[i] != NULL_TAG && !found; ++i) {
    if (FSET_is_feature_group(members[i])) {
      found = IsAnySourcePartUnloadedOfMemberFrecOfFeatureGroup(members[i], member, require_fully_loaded);
    } else if (IsAnySourcePartUnloaded(members[i], require_fully_loaded, nullptr)) {
      if (member != nullptr) *member = members[i];
      found = true;
    }
  }
  SM_free(members);
  return found;
}

bool InfoSourceStatusTests::HasSourcePartFileMissing(const std::set<tag_t>& objects, ObjectResults& results) {
  results.clear();
  std::map<std::string, bool> local;
  // In managed mode files are answered for the process until a load or file event empties the cache.
  std::map<std::string, bool>& exists = RTENV_ask_qkmanager_active() ? ProcessExistenceCache() : local;
  std::set<std::string> new_names;
  std::map<tag_t, std::set<std::string>> pending;

  for (tag_t object : objects) {
    if (object == NULL_TAG || results.count(object) != 0) continue;
    const std::vector<tag_t> listed = IP_ask_link_sources(object, true);
    const std::set<tag_t> sources(listed.begin(), listed.end());
    bool missing = false;
    for (tag_t source : sources) {
      if (PartOf(source) != NULL_TAG) continue;
      char* name = PART_resolve_filename_of_rog(OM_ask_root_object_group_of_stub(source), PartOf(object));
      if (name != nullptr) {
        auto it = exists.find(name);
        if (it != exists.end()) {
          missing = !it->second;
        } else {
          pending[object].insert(name);
          new_names.insert(name);
        }
      }
      SM_free(name);
      if (missing) break;
    }
    if (missing) {
      results[object] = true;
      pending.erase(object);
    } else if (pending.count(object) == 0) {
      results[object] = false;
    }
  }
  for (const std::string& name : new_names) exists[name] = PART_exists_on_disk(name.c_str());
  for (const auto& [object, names] : pending) {
    bool missing = false;
    for (const std::string& name : names) {
      if (!exists[name]) {
        missing = true;
        break;
      }
    }
    results[object] = missing;
  }
  for (const auto& entry : results) {
    if (entry.second) return true;
  }
  return false;
}

bool InfoSourceStatusTests::IsAnyLinkedExpsOutOfDateInPart(tag_t part) {
  const Kora::ESS_part* store = part == NULL_TAG ? nullptr : EXP__ask_exp_part_of_part(part);
  if (store == nullptr) return false;
  TagSet expressions;
  InfoUtils::AskLinkedExps(store, expressions);
  for (tag_t expression : expressions) {
    const auto* generic = dynamic_cast<const Kora::EXP_generic*>(TAG_ask_pointer_of_tag(expression));
    if (generic == nullptr) continue;
    const std::string icon = generic->GetUpToDateIconNameNoLoad();
    if (icon == "checkbox_unchecked_red" || icon == "exclamationred") return true;
  }
  return false;
}

bool InfoSourceStatusTests::IsAnyLinkedFeatureOutOfDateInPart(tag_t part) {
  if (part == NULL_TAG || PART_ask_load_state_of_part(part) != PART_LOAD_STATE_FULL) return false;
  if (PART_ask_cm_part_of_part(part) == nullptr) return false;
  if (DUC_is_part_out_of_date(part, 1)) return true;
  const bool graph = MNT_ask_graph_of_part(part);
  const bool delayed = DUC_are_product_interface_updates_delayed(false);
  const CM_part_s modelling_part{part};
  auto walk = CM_feature_record_iteratorFactory::feature_record_iterator(&modelling_part);
  std::exception_ptr failure;
  bool found = false;
  try {
    for (tag_t feature = walk->next(); feature != NULL_TAG && !found; feature = walk->next()) {
      if (!InfoUtils::IsIP(TAG_ask_pointer_of_tag(feature))) continue;
      if (graph) {
        const int state = GetObjectState(feature);
        found = IsValidToShowCheckBox(feature, state) || IsValidToShowRedExclamation(state);
      }
      if (!found && delayed) {
        SetSourceProductInterfaceOODOrOrphaned(feature, true);
        found =
            FREC_ask_parms_of_frec(feature) != nullptr && IP_ask_link_mark(feature, IP_LINK_MARK_INTERFACE_OUT_OF_DATE);
      }
    }
  } catch (const Kora::Error::Exception&) {
    failure = std::current_exception();
  } catch (const std::exception& error) {
    failure = std::make_exception_ptr(StampedSevere(error, "Assy_Linkra_InfoUtils", __LINE__));
  }
  walk.reset();
  if (failure) std::rethrow_exception(failure);
  return found;
}

void InfoSourceStatusTests::SetSourceProductInterfaceOODOrOrphaned(tag_t feature, bool check_out_of_date) {
  if (feature == NULL_TAG || !IsFeatureWithLinkParms(feature)) return;
  const tag_t interface_object = EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(feature);
  if (interface_object == NULL_TAG) return;
  const ProductInterfaceServices& interfaces = GetProductInterfaceServices();
  if (check_out_of_date) {
    const tag_t extract = interfaces.AskExtractFeatureTag(interface_object, false);
    IP_set_link_mark(feature, IP_LINK_MARK_INTERFACE_OUT_OF_DATE,
                     extract != NULL_TAG && DUC_is_object_out_of_date(extract));
    return;
  }
  const int status = interfaces.DetermineAndSetStatus(interface_object, false);
  IP_set_link_mark(feature, IP_LINK_MARK_INTERFACE_OUT_OF_DATE, status == PROD_INT_OUT_OF_DATE);
  IP_set_link_mark(feature, IP_LINK_MARK_ORPHAN_INTERFACE, status == PROD_INT_ORPHAN);
}

}  // namespace Kora::Assy::Linkra
