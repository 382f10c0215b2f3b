// Feature groups and what the feature model answers about a feature's place among the others:
// the group (owner) a feature belongs to, the features that depend on it, datum and curve
// features with their curves, and the body references of a feature.
#pragma once

#include <kora/tag.h>

#include <vector>

// ---- Feature groups ---------------------------------------------------------------------------------
// A feature group is a feature record of the part (not a feature proper: FREC_is_a_feat_frec is
// false) that holds other features of the part, nested groups included. Raises FREC_ERR_NOT_FEATURE
// for a member that is no live feature record of the part, and FREC_ERR_BAD_PARENT for a member
// that is already in a group (a feature has one owner). Membership is filed with the part and
// undone with it; a deleted member leaves its group, and the group goes with the last member.
tag_t FSET_create_feature_group(tag_t part, const char* name, const std::vector<tag_t>& members);
bool FSET_is_feature_group(tag_t feature);
// The live members of a group in the order given, as a new SM array ended by a NULL_TAG entry (the
// caller frees it with SM_free); only the end entry for another feature.
tag_t* FSET_ask_group_members(tag_t group);
// The group that holds the feature; NULL_TAG when none.
tag_t FREC_ask_owner(tag_t feature);

// ---- Dependants ---------------------------------------------------------------------------------------
// The live features that name the feature as a parent (PARTNAV_addFeatureDependency), in tag order,
// as a count and a new SM array the caller frees (null for none).
void PARTNAV_ask_children_features_of_feature(tag_t feature, int* count, tag_t** children);
// The same children as a vector.
std::vector<tag_t> PARTNAV_children_features(tag_t feature);

// ---- Datum and curve features ----------------------------------------------------------------------
// A datum feature: parameters of a coordinate system or of an extracted datum plane, axis or datum.
bool DATUM_is_frec_a_datum(tag_t feature);
// A feature that contains a body feature: among what it refers to is a solid body (entity type 70,
// subtype 0). A feature group contains one when any of its members, nested groups included, does.
bool FREC_ContainAnyBodyFeature(tag_t feature);
// A point feature: parameters of a linked or extracted point, or a point as its result.
bool FREC_is_point_frec(tag_t feature);
// A curve feature: parameters of extracted or linked curves.
bool FREC_is_curve_frec(tag_t feature);
// The curves (CURVE_is_curve) among the objects a feature refers to, in order, as a count and a new
// SM array the caller frees (null for none).
void FREC_collect_all_dcurve(tag_t feature, int* count, tag_t** curves);

// ---- Body references ---------------------------------------------------------------------------------
// The feature's body references: its own top references (kora/bref.h) in order of creation, then,
// for a boolean, the references of its operand bodies (FREC_ask_boolean_operand_brefs), each once.
// The first of them; NULL_TAG for none.
tag_t FREC_ask_bref(tag_t feature);
// All of them as a count and a new SM array the caller frees (null for none).
void FREC_ask_brefs(tag_t feature, int* count, tag_t** brefs);
// The host body of the reference's kernel body (BREF_ask_qkeid_of_bref_tol).
tag_t BREF_ask_qkeid_of_bref(tag_t bref);
