// The feature update of the modeller: the update time and failure state of a feature record, the
// whole-part updates that recompute a part's features, the failing-feature sets read around an
// update, and the options a caller sets before one.
#pragma once

#include <kora/cm_modelling.h>
#include <kora/feature_history.h>
#include <kora/features.h>
#include <kora/rm.h>
#include <kora/tag.h>

#include <functional>
#include <set>
#include <vector>

// Update times are 30-bit: 0 (never updated) to FREC_MAX_UPDATE_TIME; the update clock stays below it.
constexpr int FREC_MAX_UPDATE_TIME = 1073741823;
constexpr int FREC_ERR_UPDATE_TIME_RANGE = 895021;  // an update time outside 0 .. FREC_MAX_UPDATE_TIME
constexpr int CM_UPDATE_ERR_NO_PART = 895022;       // no loaded part (no work part) to update

// The default answer to a feature failing in an update: 32768 accepts the failure and goes on with
// the next feature; any other option ends the update at the first failure (later features are then
// not recomputed).
constexpr int UPDATE_EDU_OPTION_CONTINUE = 32768;

namespace Kora {

// The feature record as the update sees it (the C++ face of "Kora::FREC_feature" records).
class FEATURE_RECORD : public RM_entity {
 public:
  FEATURE_RECORD(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  // Features are the navigator's own nodes.
  bool is_displayable_in_part_nav() const override { return true; }
  // A feature logged for update is recomputed as the whole-part update recomputes it (a suppressed
  // one is passed over), with its update time or failure recorded; answers the failure code.
  int update() override;
  // The failure code the record reports from its last recomputation (0: it did not fail).
  virtual int askFailureCode() const { return m_failCode; }
  // The product interface object that publishes what the feature makes, 0 when none.
  tag_t GetProdIntObjectTag() const { return m_prodIntObject; }
  // Records the interface (FREC_set_prod_int_object_tag).
  void SetProdIntObjectTag(tag_t interface_object);

  int32_t m_updateTime = 0;  // update clock value of its last recomputation
  int32_t m_failCode = 0;
  tag_t m_prodIntObject = NULL_TAG;
  static inline OM::AttributeId m_updateTimeAttId, m_failCodeAttId, m_prodIntObjectAttId;
};

namespace ModlUtils {
// Feature records (tags) in time-stamp order (kora/feature_history.h).
using FeatureRecordSet = std::set<tag_t, FeatureTimestampComparator>;
}  // namespace ModlUtils

// Which iteration of a repeated-update test runs (-1: none, the default). The modeller keeps it for
// its own diagnostics of unstable updates.
class AlgorithmVersion {
 public:
  static void SetWobbleTestIteration(int iteration);
  static int AskWobbleTestIteration();
};

}  // namespace Kora

// The record of a feature tag; null for a tag that is no live feature record.
Kora::FEATURE_RECORD* FREC_ask_record(tag_t feature);
// Raises FREC_ERR_UPDATE_TIME_RANGE unless 0 <= value <= FREC_MAX_UPDATE_TIME.
void FREC_check_update_time_range(int value);
// The feature's update time (0 for no feature record); setting it checks the range and logs the
// record for undo (FREC_ERR_NOT_FEATURE for no feature record).
int FREC_ask_update_time(tag_t feature);
void FREC_set_update_time(tag_t feature, int value);
// The failure code the feature reports (its record's virtual query; 0 for no feature record).
int FREC_ask_failure_code(tag_t feature);
// Records the product interface object that publishes what the feature makes (0: none), as the
// product interfaces do when they publish it; logged for undo. FREC_ERR_NOT_FEATURE for no feature
// record. A deleted interface object leaves the feature without one.
void FREC_set_prod_int_object_tag(tag_t feature, tag_t interface_object);
bool SUP_is_feature_suppressed(tag_t feature);
// Sorts into time-stamp order.
void CM_sort_feature_record_list(std::vector<tag_t>& features);
// The feature records of the modelling part in time-stamp order (none for null).
std::vector<tag_t> CM_ask_feature_records(const CM_part_s* part);

// What recomputing a feature does (the modelling operation behind it): answers 0, or the failure
// code the feature then reports. It may change the model, suppress features or raise a host error.
// Features without one recompute to what they hold (a body copy follows its prototypes).
using FREC_recompute_fn_t = std::function<int(tag_t feature)>;
void FREC_set_recompute_fn(tag_t feature, FREC_recompute_fn_t fn);

// Recomputes every unsuppressed feature of the part in time-stamp order: a feature that recomputes
// gets the next update time and loses its failure; one that fails keeps its update time and
// reports the code. A host error out of a recomputation ends the update and is passed on.
// Answers the first failure code (0 when none failed), CM_UPDATE_ERR_NO_PART for no loaded part.
int CM_update_all_features(tag_t part);
// The same for the work part; `mode` is what the caller asked for (kept, CM_update_ask_last_mode).
int CM_update_regenerate_all_features(int mode);
int CM_update_ask_last_mode();
// How many whole-part updates ran in this process.
int CM_update_ask_n_updates();

// The failing features (failure code not 0) of the current modelling part, replacing the set's
// contents.
void CM_update_get_failing_features_set(Kora::ModlUtils::FeatureRecordSet& failing);
// The features in `after` but not `before`, and those in `before` no longer in `after`.
void CM_update_check_new_failures_and_new_passes(const Kora::ModlUtils::FeatureRecordSet& before,
                                                 const Kora::ModlUtils::FeatureRecordSet& after,
                                                 Kora::ModlUtils::FeatureRecordSet& new_failures,
                                                 Kora::ModlUtils::FeatureRecordSet& new_passes);

// Options of the next updates: the default failure answer (0 at load) and whether an update writes
// its report of failed features to the system log (true at load).
void UPDATE_set_def_edu_option(int option);
int UPDATE_ask_def_edu_option();
void CM_update_set_show_report_preference(bool show);
bool CM_update_ask_show_report_preference();

// Functions a library runs around every whole-part update: the start-initially ones before the
// first feature recomputes, the end-finally ones after the last, also when the update ends by a
// host error. Called in registration order with their client data; CM_UPDATE__reset keeps them.
using UPDATE_cb_t = void (*)(void* client_data);
void UPDATE_add_start_initially_cb(UPDATE_cb_t fn, void* client_data);
void UPDATE_add_end_finally_cb(UPDATE_cb_t fn, void* client_data);
// Puts the update state back as at load: options, modes, counts and recompute functions (tests).
void CM_UPDATE__reset();
