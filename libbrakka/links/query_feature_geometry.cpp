// The geometry a feature stands for (its body, its curves), the dependency map of the linked
// features of a part and the source parts of a linked object.
#include <kora/cm_modelling.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/feature_groups.h>
#include <kora/feature_history.h>
#include <kora/feature_outputs.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/link_contexts.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <vector>

#include "links_info_utils.h"
#include "links_query_utils.h"
#include "sm_text.h"

namespace Kora::Assy::Linkra {

namespace {

constexpr int kFeatureEntityType = 205;

// Whether the feature's parameters take data from another part (their own link query).
bool ParmsAreLinked(tag_t feature) {
  return FREC_ask_parms_of_frec(feature) != nullptr && FREC_ask_link_facts(feature).parms_linked;
}

// The feature that stands for the feature in the dependency map: the one that owns it, else itself.
tag_t Representative(tag_t feature) {
  const tag_t owner = FREC_ask_owner(feature);
  return owner != NULL_TAG ? owner : feature;
}

bool IsSet(const System::EnvironmentVariable& variable) { return variable.IsSet(); }

// Enters the entry of `key` from the full map into the result and, depth first, the entries of its
// dependants that have entries of their own and are not in the result yet.
void CloseOver(const FeatureDependencyMap& full, unsigned int key, FeatureDependencyMap& result) {
  const auto entry = full.find(key);
  if (entry == full.end()) return;
  result[key] = entry->second;
  for (unsigned int dependant : entry->second) {
    if (result.count(dependant) != 0 || full.count(dependant) == 0) continue;
    CloseOver(full, dependant, result);
  }
}

}  // namespace

unsigned int QueryFeatureGeometry::GetBodyFromFeature(unsigned int tag) {
  if (tag == NULL_TAG) return NULL_TAG;
  tag_t object = tag;
  if (OCC_is_occurrence(object)) object = OCC_ask_prototype_of_occ(object);
  const OM::Object* pointer = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  if (dynamic_cast<const FEATURE_RECORD*>(pointer) == nullptr) return object;
  if (!TAG_ask_tag_loaded(object)) return NULL_TAG;

  tag_t body = NULL_TAG;
  if (!ParmsAreLinked(object)) {
    if (DATUM_is_frec_a_datum(object)) {
      body = FREC_ask_body_eid(object);
    } else if (const tag_t bref = FREC_ask_bref(object); bref != NULL_TAG) {
      body = BREF_ask_qkeid_of_bref(bref);
    }
  } else if (!FREC_is_a_feat_frec(object)) {
    body = FREC_ask_body_eid_p(object);
  } else {
    SmTags brefs;
    FREC_ask_brefs(object, &brefs.count, &brefs.tags);
    if (brefs.count > 0) body = BREF_ask_qkeid_of_bref(brefs.tags[0]);
  }
  // A feature without a body stands for itself.
  return body != NULL_TAG ? body : object;
}

bool QueryFeatureGeometry::IsCurveFeature(unsigned int tag) {
  return tag != NULL_TAG && RM_is_entity(tag) && RM_ask_entity_type(tag) == kFeatureEntityType &&
         FREC_is_curve_frec(tag);
}

void QueryFeatureGeometry::GetCurvesOfCurveFeature(unsigned int tag, FeatureTagSet& curves) {
  curves.clear();
  if (!IsCurveFeature(tag)) return;
  SmTags found;
  FREC_collect_all_dcurve(tag, &found.count, &found.tags);
  for (int i = 0; i < found.count; ++i) curves.insert(found.tags[i]);
}

FeatureDependencyMap QueryFeatureGeometry::GetFeatureDependencies(const char* part_spec, unsigned int part) {
  static const System::EnvironmentVariable all_features("QKII_BROWSER_ALL_FEATURE_DEPENDENCY");
  const tag_t valid = QueryUtils::ValidatePartTag(part_spec, part);
  if (valid == NULL_TAG || !PART_is_part_fully_loaded(valid)) return {};

  std::vector<tag_t> features;
  {
    auto walk = CM_feature_record_iteratorFactory::feature_record_iterator(PART_ask_cm_part_of_part(valid));
    for (tag_t feature = walk->next(); feature != NULL_TAG; feature = walk->next()) features.push_back(feature);
  }

  FeatureDependencyMap full;
  for (tag_t feature : features) {
    FeatureTagSet& dependants = full[Representative(feature)];
    SmTags children;
    PARTNAV_ask_children_features_of_feature(feature, &children.count, &children.tags);
    for (int i = 0; i < children.count; ++i) dependants.insert(Representative(children.tags[i]));
  }

  const bool every_feature = IsSet(all_features);
  FeatureDependencyMap result;
  for (const auto& [key, dependants] : full) {
    if (!every_feature && !InfoUtils::IsIP(TAG_ask_pointer_of_tag(key))) continue;
    result[key] = dependants;
    for (unsigned int dependant : dependants) {
      if (result.count(dependant) == 0) CloseOver(full, dependant, result);
    }
  }
  return result;
}

FeatureTagSet QueryFeatureGeometry::GetSourcePartOfLinkedFeature(unsigned int tag) {
  FeatureTagSet parts;
  if (tag == NULL_TAG) return parts;
  if (MACH__checking_level > 0) OM_check_tag_class_("Assy_Linkra_QueryUtils", 2518, tag, OM::MethodicObjectClassId);
  OM::Set* sources = OM_create_tag_set();
  OM_add_link_sources_to_set(tag, sources);
  for (tag_t source : sources->Members()) {
    const tag_t source_part = PART_ask_part_of_object(source);
    if (source_part != NULL_TAG) parts.insert(source_part);
  }
  OM_delete_object(sources);
  return parts;
}

}  // namespace Kora::Assy::Linkra
