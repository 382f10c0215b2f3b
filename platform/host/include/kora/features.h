// Feature records of the feature modeller as the mass and promotion code asks about them: a
// feature record of a part ("Kora::FREC_feature", a record-manager entity filed with its part), the
// features it depends on (its parents in the part navigator), its suppression flag, the bodies it
// refers to, and the assembly cut feature ("Kora::ACUT_feature") with its tool bodies.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <vector>

constexpr int FREC_ERR_NOT_FEATURE = 895001;  // the tag names no live feature record
constexpr int FREC_ERR_BAD_PARENT = 895002;   // a parent of another part, the feature itself, or a cycle

namespace Kora {

extern OM::ClassIdentifier FREC_featureClassId;
extern OM::ClassIdentifier ACUT_featureClassId;
extern OM::ClassIdentifier IMPORT_body_featureClassId;

// The parameters of an assembly cut feature.
class ACUT_parms {
 public:
  // Raises FREC_ERR_NOT_FEATURE unless the tag is an assembly cut feature.
  explicit ACUT_parms(tag_t feature);
  // The tool bodies the cut subtracts, in the order given.
  std::vector<tag_t> ask_tool_bodies() const;

 private:
  tag_t feature_;
};

}  // namespace Kora

// A feature record of the part referring to the bodies given (its result and the bodies it uses).
// Raises PART_ERR_NOT_A_PART for a tag that names no loaded part.
tag_t FREC_create_feature(tag_t part, const char* name, const std::vector<tag_t>& bodies = {});
bool FREC_is_frec(tag_t tag);
// The parent features of an object of a part: [0] the oldest feature whose result (FREC_ask_body_eid)
// the object is, [1] the newest other one; NULL_TAG in a slot without one (both for a feature, a dead
// tag or an object of no part). A face or edge of a body answers the parent features of its body.
void MODL_ask_parent_frec(tag_t object, tag_t parents[2]);
const char* FREC_ask_name(tag_t feature);
// The number of the feature's displayed name: one more than the highest of its part's features when
// it was made, filed with the part and never changed. Raises FREC_ERR_NOT_FEATURE for a tag that is
// no feature record.
int FREC_ask_number(tag_t feature);
// The key that places the feature in its part's feature order (walks go by ascending key): its tag
// until it is moved (FREC_insert_feature_no_checking of kora/extract_features.h). Setting it logs
// the feature for undo. FREC_ERR_NOT_FEATURE for a tag that is no feature record.
double FREC_ask_order_key(tag_t feature);
void FREC_set_order_key(tag_t feature, double key);
std::vector<tag_t> FREC_ask_bodies(tag_t feature);
// Replaces the bodies the feature refers to (what its recomputation made), logged for undo.
// FREC_ERR_NOT_FEATURE for a tag that is no feature record.
void FREC_set_bodies(tag_t feature, const std::vector<tag_t>& bodies);
// The body the feature makes: the first body it refers to (NULL_TAG when it refers to none).
// Raises FREC_ERR_NOT_FEATURE for a tag that is no feature record.
tag_t FREC_ask_body_eid(tag_t feature);

// Dependencies: a feature depends on its parents (features of the same part made before it).
// Adding a parent twice changes nothing; a parent that would make the feature its own ancestor is
// FREC_ERR_BAD_PARENT.
void PARTNAV_addFeatureDependency(tag_t feature, tag_t parent);
// The features the feature depends on, directly or through its parents, each once, nearest first.
std::vector<tag_t> PARTNAV_askFeatureDependency(tag_t feature);
// The feature's own parents, in the order added (FREC_ERR_NOT_FEATURE for no feature record).
std::vector<tag_t> PARTNAV_askFeatureParents(tag_t feature);

// Features of the rule-based engineering application: the application marks each feature record
// it makes as its own (filed and undone with the record). Marking a tag that is no feature record
// raises FREC_ERR_NOT_FEATURE; the test answers false for any tag that is none.
void KF_mark_kf_feature(tag_t feature);
bool KF_is_kf_feature(tag_t feature);

// Suppression: 1 for a suppressed feature, 0 otherwise (also for a tag that is no feature).
int SUP_ask_suppress_flag(tag_t feature);
void SUP_set_suppress_flag(tag_t feature, int flag);

// Assembly cut features: a feature of an assembly part that cuts target bodies with tool bodies.
tag_t ACUT_create_feature(tag_t part, const std::vector<tag_t>& targets, const std::vector<tag_t>& tools);
bool ACUT_is_acut_frec(tag_t feature);

// Import-body features ("Kora::IMPORT_body_feature"): a feature of a part that holds the body read
// from a file, with the file's name. The body comes later (IMPORT_body_set_body, one body: the
// feature's result).
tag_t IMPORT_body_create_feature(tag_t part, const char* file_name);
bool IMPORT_body_is_import_body_frec(tag_t feature);
// FREC_ERR_NOT_FEATURE for a tag that is no import-body feature.
const char* IMPORT_body_ask_file_name(tag_t feature);
void IMPORT_body_set_body(tag_t feature, tag_t body);
