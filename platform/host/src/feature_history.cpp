// The history facts of feature records (session data keyed by feature), the body references
// features modify, time stamps and proper names, and the parameters with a distance tolerance.
#include <kora/bref.h>
#include <kora/error.h>
#include <kora/feature_history.h>
#include <kora/feature_outputs.h>
#include <kora/feature_parms.h>
#include <kora/feature_groups.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/sm.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace Kora {

OM::ClassIdentifier FREC_toleranced_parmsClassId = 0;
OM::AttributeId FREC_toleranced_parms::distance_toleranceAttId;

namespace {

const OM::AttributeDescriptor kTolerancedAttributes[] = {
    {&FREC_toleranced_parmsClassId, &FREC_toleranced_parms::distance_toleranceAttId, "distance_tolerance", nullptr,
     nullptr, 1, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&FREC_toleranced_parms::distance_tolerance>},
};
OM::ClassRegistration TolerancedRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::FREC_toleranced_parms";
  r.class_id = &FREC_toleranced_parmsClassId;
  r.class_number = 1000;
  r.attribute_count = 1;
  r.attributes = kTolerancedAttributes;
  r.superclass = "Kora::FREC_parms";
  r.schema_module = "Kora::FREC";
  r.create = OM::Object::CustomConstructObjectFunction<FREC_toleranced_parms>;
  r.size = OM::Object::SizeOfObjectFunction<FREC_toleranced_parms>;
  return r;
}
OM::ClassRegistrant g_toleranced(TolerancedRegistration());

// Host main thread only, like the modeller. Tags are never given twice, so entries of dead
// features only have to be skipped or dropped.
struct State {
  std::map<tag_t, FREC_history_facts_s> facts;
  std::map<tag_t, std::vector<tag_t>> modified;  // feature -> body references it modifies
};

State& S() {
  static State state;
  return state;
}

void NeedFeature(tag_t feature) {
  if (!FREC_is_frec(feature)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is not a feature record", feature);
  }
}

bool IsBref(tag_t tag) { return tag != NULL_TAG && BREF_ask_root_feature(tag) != NULL_TAG; }

std::vector<tag_t> SortedByTimeStamp(std::vector<tag_t> features) {
  std::sort(features.begin(), features.end(), ModlUtils::FeatureTimestampComparator());
  features.erase(std::unique(features.begin(), features.end()), features.end());
  return features;
}

}  // namespace

bool FREC_toleranced_parms::AskDistanceTolerance(double* tolerance) const {
  if (tolerance != nullptr) *tolerance = distance_tolerance;
  return true;
}

bool ModlUtils::FeatureTimestampComparator::operator()(tag_t a, tag_t b) const {
  const int ta = FREC_is_frec(a) ? FREC_ask_time_stamp(a) : 0;
  const int tb = FREC_is_frec(b) ? FREC_ask_time_stamp(b) : 0;
  return ta != tb ? ta < tb : a < b;
}

}  // namespace Kora

using Kora::S;

void FREC_set_history_facts(tag_t feature, const FREC_history_facts_s& facts) {
  Kora::NeedFeature(feature);
  auto& all = S().facts;
  for (auto it = all.begin(); it != all.end();) it = FREC_is_frec(it->first) ? std::next(it) : all.erase(it);
  all[feature] = facts;
}

FREC_history_facts_s FREC_ask_history_facts(tag_t feature) {
  if (!FREC_is_frec(feature)) return {};
  auto it = S().facts.find(feature);
  FREC_history_facts_s facts = it != S().facts.end() ? it->second : FREC_history_facts_s{};
  // A group's record is what makes it a group, and that is filed with the part: a group read back
  // is still no feature proper.
  if (FSET_is_feature_group(feature)) facts.feature_proper = false;
  return facts;
}

bool FREC_is_browseable(tag_t feature) { return FREC_is_frec(feature) && FREC_ask_history_facts(feature).browseable; }

bool FREC_is_a_feat_frec(tag_t feature) {
  return FREC_is_frec(feature) && FREC_ask_history_facts(feature).feature_proper;
}

int FREC_ask_time_stamp(tag_t feature) {
  Kora::NeedFeature(feature);
  Kora::CM_feature_record_iterator walk(OM_ask_owning_part(TAG_ask_pointer_of_tag(feature)));
  int n = 0;
  for (tag_t f = walk.next(); f != NULL_TAG; f = walk.next()) {
    ++n;
    if (f == feature) break;
  }
  return n;
}

char* FREC_ask_proper_name(tag_t feature) {
  return SM_sprintf("%s(%d)", FREC_ask_name(feature), FREC_ask_time_stamp(feature));
}

bool FREC_IsBrepFeature(tag_t feature) {
  return FREC_is_frec(feature) && std::strcmp(FREC_ask_name(feature), "BREP") == 0;
}

void FREC_add_modified_bref(tag_t feature, tag_t bref) {
  Kora::NeedFeature(feature);
  if (!Kora::IsBref(bref)) ERROR_raise(__FILE__, __LINE__, BREF_ERR_NOT_BREF, "Tag %u is not a body reference", bref);
  const tag_t owner = BREF_ask_root_feature(bref);
  const tag_t part = OM_ask_owning_part(TAG_ask_pointer_of_tag(feature));
  if (owner == feature || OM_ask_owning_part(TAG_ask_pointer_of_tag(owner)) != part ||
      FREC_ask_time_stamp(owner) > FREC_ask_time_stamp(feature)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_BAD_MODIFICATION, "Feature %u cannot modify body reference %u", feature,
                bref);
  }
  auto& all = S().modified;
  for (auto it = all.begin(); it != all.end();) it = FREC_is_frec(it->first) ? std::next(it) : all.erase(it);
  std::vector<tag_t>& brefs = all[feature];
  if (std::find(brefs.begin(), brefs.end(), bref) == brefs.end()) brefs.push_back(bref);
}

bool FREC__ask_modify_brefs(tag_t feature) {
  if (!FREC_is_frec(feature)) return false;
  auto it = S().modified.find(feature);
  if (it == S().modified.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), Kora::IsBref);
}

std::vector<tag_t> FREC_ask_modified_frecs(tag_t feature) {
  std::vector<tag_t> out;
  if (!FREC_is_frec(feature)) return out;
  auto it = S().modified.find(feature);
  if (it == S().modified.end()) return out;
  for (tag_t bref : it->second) {
    if (Kora::IsBref(bref) && FREC_is_frec(BREF_ask_root_feature(bref))) out.push_back(BREF_ask_root_feature(bref));
  }
  return Kora::SortedByTimeStamp(out);
}

std::vector<tag_t> FREC_ask_modifying_frecs(tag_t feature) {
  std::vector<tag_t> out;
  if (!FREC_is_frec(feature)) return out;
  for (const auto& [modifier, brefs] : S().modified) {
    if (!FREC_is_frec(modifier)) continue;
    for (tag_t bref : brefs) {
      if (Kora::IsBref(bref) && BREF_ask_root_feature(bref) == feature) out.push_back(modifier);
    }
  }
  return Kora::SortedByTimeStamp(out);
}

bool BREF_is_a_nested_bref(tag_t bref) {
  if (!Kora::IsBref(bref)) return false;
  const std::vector<tag_t> top = BREF_ask_top_brefs(BREF_ask_root_feature(bref));
  return std::find(top.begin(), top.end(), bref) == top.end();
}

tag_t BREF_ask_latest_unsuppressed_frec_of_bref(tag_t bref) {
  if (!Kora::IsBref(bref)) return NULL_TAG;
  std::vector<tag_t> working{BREF_ask_root_feature(bref)};
  for (const auto& [modifier, brefs] : S().modified) {
    if (FREC_is_frec(modifier) && std::find(brefs.begin(), brefs.end(), bref) != brefs.end()) {
      working.push_back(modifier);
    }
  }
  working = Kora::SortedByTimeStamp(working);
  for (auto it = working.rbegin(); it != working.rend(); ++it) {
    if (FREC_is_frec(*it) && SUP_ask_suppress_flag(*it) == 0) return *it;
  }
  return NULL_TAG;
}

void FREC_create_toleranced_parms(tag_t feature, double tolerance) {
  Kora::OM::Object* parms = FREC_create_parms_of_class(feature, Kora::FREC_toleranced_parmsClassId);
  OM_set_real(parms, Kora::FREC_toleranced_parms::distance_toleranceAttId, tolerance);
}
