// What the feature modeller answers about the features around a feature: the features it lists (the
// feature and those hung on it), its parents together with the face and edge references it takes
// its inputs through, the order of two features, the release a feature was made in, the features
// that own a body reference, and the repair a feature's parameters do on themselves.
#pragma once

#include <kora/tag.h>

#include <vector>

// Releases are numbered major * 100 + minor: QV12.02 is 1202.
constexpr int FREC_RELEASE_QV1202 = 1202;
// The release of this host: features made in the session are made in it.
constexpr int FREC_RELEASE_CURRENT = 2406;

// Option 0: the feature, then the live features that name it as a parent (PARTNAV children) in tag
// order; option 1: the feature, then every live feature that depends on it directly or through
// others, nearest first, each once. Empty for a tag that is no live feature record.
std::vector<tag_t> FREC_ask_feature_list(tag_t feature, int option);

// Option 0: the feature's own parents (PARTNAV_askFeatureParents). Option 1: those, then the face
// and edge references (kora/frec_refs.h) of the faces and edges the feature takes as inputs (an
// extract's source and what its collectors and sections collect), each once. Empty for a tag that
// is no live feature record.
std::vector<tag_t> FREC_ask_parents(tag_t feature, int option);

// The order of two features of a part (their order keys, kora/features.h): -1 when `a` stands
// before `b`, 1 when after, 0 for the same feature or a tag that is no feature record.
int FREC_sort_frecs(tag_t a, tag_t b);
// Whether `a` stands before `b` (FREC_sort_frecs answers -1).
bool FREC_compare_frecs(tag_t a, tag_t b);

// The release the feature was made in: the one recorded for it (a feature read from an older file
// keeps the release of that file), else FREC_RELEASE_CURRENT. 0 for a tag that is no feature
// record. Setting it is filed and undone with the feature (FREC_ERR_NOT_FEATURE for no feature).
int FREC_ask_creation_release(tag_t feature);
void FREC_set_creation_release(tag_t feature, int release);
bool FREC_IsQV1202OrLaterFeature(tag_t feature);

// The live features that own the body reference: the feature it belongs to, then the features that
// modify that feature's references (FREC_ask_modifying_frecs), oldest first. Empty for a tag that is no body reference.
std::vector<tag_t> BREF_ask_owning_frecs(tag_t bref);

// The feature's parameters repair what they find wrong in their own outputs (Kora::FREC_parms's
// Repair); nothing for a feature without parameters.
void FREC_repair(tag_t feature, bool update);

// The record-manager outputs of a feature: the objects it refers to (FREC_ask_bodies), then an
// extract's own copy of its source (EXTRACT_ask_output) when it has one; each once.
std::vector<tag_t> SHD_ask_rm_outputs(tag_t feature);
