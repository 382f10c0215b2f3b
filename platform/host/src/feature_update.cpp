// The feature update: update times and failures of feature records, the whole-part updates with
// their options, and failing-feature sets.
#include <kora/context.h>
#include <kora/copy_body.h>
#include <kora/error.h>
#include <kora/feature_outputs.h>
#include <kora/feature_update.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace Kora {

namespace {

// Recomputes features and records on each one either a new update time or a failure code. One
// state object holds the clock, the options and the recompute functions; start and end callbacks
// are kept in lists beside it. A whole-part update runs the start callbacks, takes one time from
// the clock, visits a sorted copy of the part's features and lets the end callbacks run as it
// leaves. A single feature's update goes through the same Recompute and NoteFailure steps, but
// draws a time for itself.
struct UpdateState {
  int clock = 0;  // the last update time handed out
  int updates = 0;
  int last_mode = 0;
  int edu_option = 0;
  bool show_report = true;
  int wobble_iteration = -1;
  // Keyed by feature tag; an entry stays until an empty function is set for the tag or the state
  // is reset.
  std::map<tag_t, FREC_recompute_fn_t> recompute;
};

UpdateState& S() {
  static UpdateState state;
  return state;
}

int NextUpdateTime() {
  UpdateState& s = S();
  // Times run from 1 to FREC_MAX_UPDATE_TIME - 1 and then start at 1 again, so 0 is never handed
  // out. After a wrap a newer time can be smaller than an older one.
  s.clock = s.clock >= FREC_MAX_UPDATE_TIME - 1 ? 1 : s.clock + 1;
  return s.clock;
}

void Report(tag_t feature, int code) {
  // Turning the report off silences the message alone; NoteFailure has stored the code by then.
  if (!S().show_report) return;
  char* name = FREC_ask_proper_name(feature);
  ERROR_lprintf("Update: feature %s failed: %s\n", name, ERROR_ask_fail_message(code).c_str());
  SM_free(name);
}

// What the feature's share of an update does: its own recomputation when it has one, else a body
// copy follows its prototypes; any other feature has nothing to recompute. Answers the failure code.
int Recompute(tag_t feature) {
  const auto fn = S().recompute.find(feature);
  if (fn != S().recompute.end()) {
    const FREC_recompute_fn_t recompute = fn->second;  // the function may replace itself
    return recompute(feature);
  }
  return COPY_BODY_is_body_copy(feature) ? COPY_BODY_follow_prototypes(feature) : 0;
}

// Records how the feature's recomputation went: the update time on success, the failure otherwise.
// Answers whether a failure was recorded (a feature the recomputation deleted records nothing).
bool NoteFailure(tag_t feature, int code, int time) {
  // The record is looked up again by tag because the recomputation may have deleted the feature,
  // which would leave an earlier pointer dangling.
  FEATURE_RECORD* record = FREC_ask_record(feature);
  if (record == nullptr) return false;
  if (code == 0) {
    FREC_set_update_time(feature, time);
    // The code is written when it differs from the stored one, so a feature that keeps passing, or
    // keeps failing the same way, gets no needless write. A failing feature keeps the update time
    // of its last success.
    if (record->m_failCode != 0) OM_set_int(record, FEATURE_RECORD::m_failCodeAttId, 0);
    return false;
  }
  if (record->m_failCode != code) OM_set_int(record, FEATURE_RECORD::m_failCodeAttId, code);
  Report(feature, code);
  return true;
}

}  // namespace

int FEATURE_RECORD::update() {
  // The tag is taken first, and nothing after Recompute touches this object, since the
  // recomputation may delete it.
  const tag_t feature = askTag();
  if (SUP_is_feature_suppressed(feature)) return 0;
  const int code = Recompute(feature);
  NoteFailure(feature, code, NextUpdateTime());
  return code;
}

void AlgorithmVersion::SetWobbleTestIteration(int iteration) { S().wobble_iteration = iteration; }
int AlgorithmVersion::AskWobbleTestIteration() { return S().wobble_iteration; }

}  // namespace Kora

using Kora::FEATURE_RECORD;
using Kora::ModlUtils::FeatureRecordSet;

FEATURE_RECORD* FREC_ask_record(tag_t feature) {
  if (!FREC_is_frec(feature)) return nullptr;
  return dynamic_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(feature));
}

void FREC_check_update_time_range(int value) {
  // Both ends are allowed: 0 and FREC_MAX_UPDATE_TIME pass, -1 raises.
  if (value < 0 || value > FREC_MAX_UPDATE_TIME) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_UPDATE_TIME_RANGE, "Update time %d is outside 0 to %d", value,
                FREC_MAX_UPDATE_TIME);
  }
}

static FEATURE_RECORD* NeedRecord(tag_t feature) {
  FEATURE_RECORD* record = FREC_ask_record(feature);
  if (record == nullptr) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is not a feature record", feature);
  }
  return record;
}

int FREC_ask_update_time(tag_t feature) {
  const FEATURE_RECORD* record = FREC_ask_record(feature);
  return record != nullptr ? OM_ask_int(record, FEATURE_RECORD::m_updateTimeAttId) : 0;
}

void FREC_set_update_time(tag_t feature, int value) {
  // The feature is tested before the value, so a bad tag with a bad time reports the tag.
  FEATURE_RECORD* record = NeedRecord(feature);
  FREC_check_update_time_range(value);
  OM_set_int(record, FEATURE_RECORD::m_updateTimeAttId, value);
}

void FREC_set_prod_int_object_tag(tag_t feature, tag_t interface_object) {
  OM_set_tag(NeedRecord(feature), FEATURE_RECORD::m_prodIntObjectAttId, interface_object);
}

int FREC_ask_failure_code(tag_t feature) {
  const FEATURE_RECORD* record = FREC_ask_record(feature);
  return record != nullptr ? record->askFailureCode() : 0;
}

bool SUP_is_feature_suppressed(tag_t feature) { return SUP_ask_suppress_flag(feature) != 0; }

void CM_sort_feature_record_list(std::vector<tag_t>& features) {
  std::sort(features.begin(), features.end(), Kora::ModlUtils::FeatureTimestampComparator());
}

std::vector<tag_t> CM_ask_feature_records(const CM_part_s* part) {
  std::vector<tag_t> out;
  // Returns a separate list, sorted whatever order the iterator gives, so a caller can go on
  // looping over it while features are deleted.
  auto it = Kora::CM_feature_record_iteratorFactory::feature_record_iterator(part);
  for (tag_t f = it->next(); f != NULL_TAG; f = it->next()) out.push_back(f);
  CM_sort_feature_record_list(out);
  return out;
}

void FREC_set_recompute_fn(tag_t feature, FREC_recompute_fn_t fn) {
  if (!FREC_is_frec(feature)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is not a feature record", feature);
  }
  if (fn) {
    Kora::S().recompute[feature] = std::move(fn);
  } else {
    // Without an entry, Recompute falls back to following the prototypes for a body copy and to
    // doing nothing for other features.
    Kora::S().recompute.erase(feature);
  }
}

namespace {
using UpdateCallbacks = std::vector<std::pair<UPDATE_cb_t, void*>>;
UpdateCallbacks& StartCallbacks() {
  static UpdateCallbacks cbs;
  return cbs;
}
UpdateCallbacks& EndCallbacks() {
  static UpdateCallbacks cbs;
  return cbs;
}
void RunCallbacks(const UpdateCallbacks& registered) {
  const UpdateCallbacks cbs = registered;  // a callback may register more
  for (const auto& [fn, data] : cbs) fn(data);
}
}  // namespace

void UPDATE_add_start_initially_cb(UPDATE_cb_t fn, void* client_data) {
  if (fn != nullptr) StartCallbacks().emplace_back(fn, client_data);
}
void UPDATE_add_end_finally_cb(UPDATE_cb_t fn, void* client_data) {
  if (fn != nullptr) EndCallbacks().emplace_back(fn, client_data);
}

int CM_update_all_features(tag_t part) {
  CM_part_s* cm = PART_ask_cm_part_of_part(part);
  // Leaves before the callbacks, the update count and the clock are touched.
  if (cm == nullptr) return CM_UPDATE_ERR_NO_PART;
  RunCallbacks(StartCallbacks());
  // The destructor runs the end callbacks on every way out below, a break or an exception from a
  // recomputation included. It is set up after the start callbacks, so an exception thrown by one
  // of those skips the end ones.
  struct EndFinally {
    ~EndFinally() { RunCallbacks(EndCallbacks()); }
  } end_finally;
  Kora::UpdateState& s = Kora::S();
  ++s.updates;
  // All features that pass in this run share this one time.
  const int time = Kora::NextUpdateTime();
  int first_failure = 0;
  for (const tag_t feature : CM_ask_feature_records(cm)) {
    // A recomputation may delete or suppress the features after it.
    if (!FREC_is_frec(feature) || SUP_is_feature_suppressed(feature)) continue;
    const int code = Kora::Recompute(feature);
    if (!Kora::NoteFailure(feature, code, time)) continue;
    if (first_failure == 0) first_failure = code;
    // Say the second feature fails with 5 and the fourth with 7. With the continue option both are
    // recorded and 5 is returned; otherwise the run stops at the second, and the later features
    // keep their old times and codes.
    if (s.edu_option != UPDATE_EDU_OPTION_CONTINUE) break;
  }
  return first_failure;
}

int CM_update_regenerate_all_features(int mode) {
  // The mode is merely remembered for CM_update_ask_last_mode; it does not alter the update.
  Kora::S().last_mode = mode;
  return CM_update_all_features(CONTEXT_ask_work_part());
}

int CM_update_ask_last_mode() { return Kora::S().last_mode; }
int CM_update_ask_n_updates() { return Kora::S().updates; }

void CM_update_get_failing_features_set(FeatureRecordSet& failing) {
  failing.clear();
  // Reads the codes stored by earlier updates and recomputes nothing.
  for (const tag_t feature : CM_ask_feature_records(CM__ask_current_part_ptr())) {
    if (FREC_ask_failure_code(feature) != 0) failing.insert(feature);
  }
}

void CM_update_check_new_failures_and_new_passes(const FeatureRecordSet& before, const FeatureRecordSet& after,
                                                 FeatureRecordSet& new_failures, FeatureRecordSet& new_passes) {
  // The results are cleared before the inputs are read, so they must be different sets from before
  // and after. With before {1, 2} and after {2, 3}, 3 is a new failure and 1 a new pass; a feature
  // missing from after for another reason, such as deletion, counts as a pass too.
  new_failures.clear();
  new_passes.clear();
  for (const tag_t r : after) {
    if (before.count(r) == 0) new_failures.insert(r);
  }
  for (const tag_t r : before) {
    if (after.count(r) == 0) new_passes.insert(r);
  }
}

void UPDATE_set_def_edu_option(int option) { Kora::S().edu_option = option; }
int UPDATE_ask_def_edu_option() { return Kora::S().edu_option; }
void CM_update_set_show_report_preference(bool show) { Kora::S().show_report = show; }
bool CM_update_ask_show_report_preference() { return Kora::S().show_report; }

void CM_UPDATE__reset() {
  Kora::UpdateState& s = Kora::S();
  const int clock = s.clock;  // update times already handed out stay meaningful
  // Options, counters and recompute functions return to their defaults, while the callback lists
  // stay. Assigning into the same object keeps references from S() valid.
  s = Kora::UpdateState();
  s.clock = clock;
}
