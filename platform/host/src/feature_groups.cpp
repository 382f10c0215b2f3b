// Feature groups with their members, the dependants of a feature, datum and curve features and the
// body references of a feature.
#include <kora/boolean_features.h>
#include <kora/bref.h>
#include <kora/cm_modelling.h>
#include <kora/curve_entities.h>
#include <kora/feature_groups.h>
#include <kora/feature_outputs.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/link_contexts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <algorithm>
#include <cstring>

#include "feature_group_records.h"

namespace {

namespace Record = Kora::FeatureGroupRecord;

bool IsLiveFeature(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr && FREC_is_frec(tag); }

// An SM copy of the tags (null for none).
void ToSmArray(const std::vector<tag_t>& tags, int* count, tag_t** array) {
  *count = static_cast<int>(tags.size());
  *array = nullptr;
  if (tags.empty()) return;
  *array = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
  std::memcpy(*array, tags.data(), sizeof(tag_t) * tags.size());
}

template <class T>
bool ParmsAre(tag_t feature) {
  return dynamic_cast<const T*>(FREC_ask_parms_of_frec(feature)) != nullptr;
}

}  // namespace

tag_t FSET_create_feature_group(tag_t part, const char* name, const std::vector<tag_t>& members) {
  return Record::Create(part, name, Record::Kind::Group, members, {});
}

bool FSET_is_feature_group(tag_t feature) { return Record::KindOf(feature) != Record::Kind::None; }

tag_t* FSET_ask_group_members(tag_t group) {
  const std::vector<tag_t> members = Record::Members(group);
  auto* array = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * (members.size() + 1)));
  std::copy(members.begin(), members.end(), array);
  array[members.size()] = NULL_TAG;
  return array;
}

tag_t FREC_ask_owner(tag_t feature) { return Record::OwnerOf(feature); }

std::vector<tag_t> PARTNAV_children_features(tag_t feature) {
  std::vector<tag_t> found;
  if (IsLiveFeature(feature)) {
    const CM_part_s modelling_part{PART_ask_part_of_object(feature)};
    auto walk = Kora::CM_feature_record_iteratorFactory::feature_record_iterator(&modelling_part);
    for (tag_t candidate = walk->next(); candidate != NULL_TAG; candidate = walk->next()) {
      const std::vector<tag_t> parents = PARTNAV_askFeatureParents(candidate);
      if (std::find(parents.begin(), parents.end(), feature) != parents.end()) found.push_back(candidate);
    }
  }
  return found;
}

void PARTNAV_ask_children_features_of_feature(tag_t feature, int* count, tag_t** children) {
  ToSmArray(PARTNAV_children_features(feature), count, children);
}

bool DATUM_is_frec_a_datum(tag_t feature) {
  using namespace Kora;
  return IsLiveFeature(feature) && (ParmsAre<DATUM_CSYS_PARMS>(feature) || ParmsAre<DATUM_extract_parms>(feature) ||
                                    ParmsAre<DPLANE_extract_parms>(feature) || ParmsAre<DAXIS_extract_parms>(feature));
}

bool FREC_ContainAnyBodyFeature(tag_t feature) {
  if (!IsLiveFeature(feature)) return false;
  // A group answers for its members, nested groups included (a feature has one owner: no cycles).
  if (FSET_is_feature_group(feature)) {
    const std::vector<tag_t> held = Record::Members(feature);
    return std::any_of(held.begin(), held.end(), [](tag_t member) { return FREC_ContainAnyBodyFeature(member); });
  }
  for (tag_t object : FREC_ask_bodies(feature)) {
    if (RM_is_entity(object) && RM_ask_entity_type(object) == RM_solid_type &&
        RM_ask_entity_subtype(object) == RM_solid_body_subtype) {
      return true;
    }
  }
  return false;
}

bool FREC_is_point_frec(tag_t feature) {
  if (!IsLiveFeature(feature)) return false;
  if (ParmsAre<Kora::EXTRACT_point_parms>(feature) || EXTRACT_point_is_extracted_feature(feature)) return true;
  const tag_t result = FREC_ask_body_eid(feature);
  return result != NULL_TAG && POINT_is_point(result);
}

bool FREC_is_curve_frec(tag_t feature) {
  return IsLiveFeature(feature) &&
         (ParmsAre<Kora::EXTRACT_curve_parms>(feature) || ParmsAre<Kora::ModlCurve::ExtractCurvesParms>(feature));
}

void FREC_collect_all_dcurve(tag_t feature, int* count, tag_t** curves) {
  std::vector<tag_t> found;
  if (IsLiveFeature(feature)) {
    for (tag_t object : FREC_ask_bodies(feature)) {
      if (CURVE_is_curve(object)) found.push_back(object);
    }
  }
  ToSmArray(found, count, curves);
}

namespace {

// A feature's own top references, then, for a boolean, those of the operands it combines.
std::vector<tag_t> BrefsOf(tag_t feature) {
  if (!IsLiveFeature(feature)) return {};
  std::vector<tag_t> brefs = BREF_ask_top_brefs(feature);
  for (tag_t operand : FREC_ask_boolean_operand_brefs(feature)) {
    if (std::find(brefs.begin(), brefs.end(), operand) == brefs.end()) brefs.push_back(operand);
  }
  return brefs;
}

}  // namespace

tag_t FREC_ask_bref(tag_t feature) {
  const std::vector<tag_t> brefs = BrefsOf(feature);
  return brefs.empty() ? NULL_TAG : brefs.front();
}

void FREC_ask_brefs(tag_t feature, int* count, tag_t** brefs) { ToSmArray(BrefsOf(feature), count, brefs); }

tag_t BREF_ask_qkeid_of_bref(tag_t bref) { return BREF_ask_qkeid_of_bref_tol(bref); }
