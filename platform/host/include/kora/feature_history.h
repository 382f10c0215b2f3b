// What the feature modeller records of a feature's place in its part's history: its time stamp
// (the feature's number), whether the part navigator shows it, whether it is a feature record
// proper, the body references it modifies and the proper name built from name and time stamp;
// parameters that carry a distance tolerance; the brep-feature test; and the latest unsuppressed
// feature working on a body reference.
#pragma once

#include <kora/sketches.h>
#include <kora/tag.h>

#include <vector>

constexpr int FREC_ERR_BAD_MODIFICATION = 895005;  // a feature that would modify its own or a later feature's body

// Facts of a live feature record (the defaults when never set; forgotten with the feature).
struct FREC_history_facts_s {
  bool browseable = true;      // the part navigator shows it
  bool feature_proper = true;  // a feature record proper (not a set or group record of the modeller)
};
// FREC_ERR_NOT_FEATURE (<kora/features.h>) for a tag that is no live feature record.
void FREC_set_history_facts(tag_t feature, const FREC_history_facts_s& facts);
FREC_history_facts_s FREC_ask_history_facts(tag_t feature);
bool FREC_is_browseable(tag_t feature);
bool FREC_is_a_feat_frec(tag_t feature);

// The feature's number: its place among the live feature records of its part, oldest first, from 1.
// FREC_ERR_NOT_FEATURE for a tag that is no feature record.
int FREC_ask_time_stamp(tag_t feature);
// "NAME(n)": the feature's name and time stamp, as an SM string the caller frees.
char* FREC_ask_proper_name(tag_t feature);
// A brep feature: the unparametrized feature of an imported body (name "BREP").
bool FREC_IsBrepFeature(tag_t feature);

// The feature modifies the body reference (a reference of an earlier feature of the same part):
// FREC_ERR_BAD_MODIFICATION for a reference of the feature itself, of another part or of a later
// feature; BREF_ERR_NOT_BREF for a tag that is no reference. Adding one twice changes nothing.
void FREC_add_modified_bref(tag_t feature, tag_t bref);
// Whether the feature modifies any body reference.
bool FREC__ask_modify_brefs(tag_t feature);
// The live features whose references the feature modifies, and those that modify the feature's
// references; each once, oldest first.
std::vector<tag_t> FREC_ask_modified_frecs(tag_t feature);
std::vector<tag_t> FREC_ask_modifying_frecs(tag_t feature);
// A reference made from another reference of its feature (not one of its top references).
bool BREF_is_a_nested_bref(tag_t bref);
// The newest unsuppressed feature among the reference's own feature and the live features that
// modify it; NULL_TAG when all are suppressed or for a tag that is no reference.
tag_t BREF_ask_latest_unsuppressed_frec_of_bref(tag_t bref);

namespace Kora {

extern OM::ClassIdentifier FREC_toleranced_parmsClassId;

// Parameters of a feature built to a distance tolerance of its own (model units).
class FREC_toleranced_parms : public FREC_parms {
 public:
  FREC_toleranced_parms(OM::ClassIdentifier class_id, void* argument) : FREC_parms(class_id, argument) {}
  bool AskDistanceTolerance(double* tolerance) const override;
  double distance_tolerance = 0.0;
  static OM::AttributeId distance_toleranceAttId;
};

namespace ModlUtils {
// Orders feature records by time stamp (then tag).
struct FeatureTimestampComparator {
  bool operator()(tag_t a, tag_t b) const;
};
}  // namespace ModlUtils

}  // namespace Kora

// Gives the feature parameters with the distance tolerance (FREC_create_parms_of_class).
void FREC_create_toleranced_parms(tag_t feature, double tolerance);
