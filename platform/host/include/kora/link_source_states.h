// What the feature, group, expression and navigator models answer about the state of the sources
// of inter-part links: insert-mode suppression, entities logged for deletion, the members of groups
// through a filter, the curves and points of features and groups, the up-to-date icon of an
// expression, the navigator's object states, and whether product interface updates are delayed.
#pragma once

#include <kora/tag.h>

#include <set>
#include <vector>

// ---- Suppression and deletion -------------------------------------------------------------------
// The feature's suppression flag (SUP_ask_suppress_flag of kora/features.h).
int FREC_ask_suppress_flag(tag_t feature);
// Whether the feature was suppressed in insert mode (suppressed while a later feature is being
// inserted before it). False for a tag that is no live feature; setting it on a tag that is no live
// feature record raises FREC_ERR_NOT_FEATURE (kora/features.h).
bool SUP_is_insert_mode_suppressed_frec(tag_t feature);
void SUP_set_insert_mode_suppressed_frec(tag_t feature, bool insert_mode);
// Entities the running update logged for deletion (dead tags are forgotten).
bool UPDATE_is_entity_logged_to_delete(tag_t entity);
void UPDATE_log_entity_to_delete(tag_t entity, bool logged);

// ---- Groups -------------------------------------------------------------------------------------------
namespace Kora::SI {
// The body rule of groups: a live solid body entity (entity type 70, subtype 0).
bool IsEntityValidForGroupBodiesRule(tag_t entity);
}  // namespace Kora::SI

// ---- Curves and points of features and groups ---------------------------------------------------
// The curves (CURVE_is_curve) the features refer to, each once in order (`include_sleeping`: also
// the asleep ones), as a count and a new SM array the caller frees (null for none).
void SC_CURVE_ask_feature_curves(int n_features, const tag_t* features, bool include_sleeping, int* count,
                                 tag_t** curves);
// The points (POINT_is_point) the features refer to, in the same way; `include_sleeping` as above,
// `only_reference` keeps none (this host keeps no reference points in features).
void SC_CURVE_ask_feature_points(int n_features, const tag_t* features, bool include_sleeping, bool only_reference,
                                 int* count, tag_t** points);
// The curves among the members of the groups (nested groups descended); `include_sleeping` as
// above; `rule` is the selection rule of the caller (kept for the host's own tracing).
void SC_CURVE_ask_group_curves(int n_groups, const tag_t* groups, bool include_sleeping, int rule, int* count,
                               tag_t** curves);

// ---- Expressions ----------------------------------------------------------------------------------
// Kora::EXP_generic::GetUpToDateIconNameNoLoad (kora/exp.h): "exclamationred" when a cached source
// of the expression is gone, "checkbox_unchecked_red" when it is marked out of date or a source's
// part is not loaded, else "checkbox_checked".

// ---- Navigator states and delayed product interface updates -------------------------------------
// Object-state bits the part navigator shows for a feature.
constexpr int PN_STATE_OUT_OF_DATE = 0x1;        // a delayed update left it out of date
constexpr int PN_STATE_LINK_BROKEN = 0x2;        // its link is broken or newly broken
constexpr int PN_STATE_SOURCE_SUPPRESSED = 0x4;  // its suppressed-source link mark is set
// A source of its link lies in a part only partially loaded, so whether it is up to date is not known.
constexpr int PN_STATE_SOURCE_STATE_UNKNOWN = 0x200000;
// Whether the navigator has a graph of the part: every fully loaded part has one.
bool MNT_ask_graph_of_part(tag_t part);
int GetObjectState(tag_t object);
bool IsValidToShowCheckBox(tag_t feature, int state);
bool IsValidToShowRedExclamation(int state);
// Whether any object of the loaded part is marked out of date by a delayed update (`level` 1: the
// part's own objects; other levels answer the same here).
bool DUC_is_part_out_of_date(tag_t part, int level);
// Whether updates of product interfaces are delayed (`include_pending` as for geometry delays).
bool DUC_are_product_interface_updates_delayed(bool include_pending);
void DUC_set_product_interface_updates_delayed(bool delayed);

// Forgets every state above (tests, session end).
void LINK_SOURCE_STATES_reset();
