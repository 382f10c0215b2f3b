// The link update session: its instances, the recording of candidates during an update, its marks
// and switches, and the update-end notification.
#include <kora/callback.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/jam.h>
#include <kora/legacy_errors.h>
#include <kora/linked_features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/sketches.h>
#include <kora/update_log.h>

#include <algorithm>

#include "links_info_utils.h"
#include "links_prodint.h"
#include "links_update.h"

namespace Kora::Assy::Linkra {

namespace {

// The run-time environment of an interactive session with its user interface.
constexpr int kInteractiveEnvironment = 5;
// The host's numbered reason raised when the suppressed-source mark of a time-stamped link is reset.
constexpr int kLinkSourceResetReason = 26;

struct SessionState {
  UpdateUtils* instance = nullptr;
  UpdateUtils* always = nullptr;
  bool notInteractive = false;
  bool warningsDisabled = false;
  int updateEndReason = 0;
};

SessionState& State() {
  static SessionState state;
  return state;
}

}  // namespace

bool HoldsNonNull(const UpdateUtils::TagList& list) {
  return std::any_of(list.begin(), list.end(), [](tag_t tag) { return tag != NULL_TAG; });
}

// ---- Instance management

UpdateUtils* UpdateUtils::Instance() {
  SessionState& state = State();
  state.notInteractive = RTENV_ask_env() != kInteractiveEnvironment;
  if (state.instance == nullptr) state.instance = new UpdateUtils();
  return state.instance;
}

UpdateUtils* UpdateUtils::GetExistingInstance() { return State().instance; }

UpdateUtils* UpdateUtils::AlwaysInstance() {
  SessionState& state = State();
  if (state.always == nullptr) state.always = new UpdateUtils();
  return state.always;
}

void UpdateUtils::Destroy() {
  SessionState& state = State();
  delete state.instance;
  state.instance = nullptr;
  state.notInteractive = false;
}

bool UpdateUtils::IsNotInteractive() { return State().notInteractive; }

// ---- Recording

void UpdateUtils::AddCandidate(tag_t interface_object) {
  if (interface_object == NULL_TAG) return;
  const ProductInterfaceServices& services = GetProductInterfaceServices();
  if (!services.IsInterfaceObject(interface_object)) return;
  candidates_.push_back(interface_object);
  candidateStatuses_.push_back(services.GetStatus(interface_object));
}

void UpdateUtils::AddLinkCandidate(tag_t feature) {
  if (feature == NULL_TAG || !FREC_is_frec(feature)) return;
  // The record's own inter-part mark, after its first exclusion; the tests of the parameters are
  // not needed for a feature the host already marks.
  const FREC_link_facts_s facts = FREC_ask_link_facts(feature);
  if (facts.browse_hidden || !facts.interpart) return;
  const tag_t part = PART_ask_part_of_object(feature);
  if (part == NULL_TAG || !PART_is_part_fully_loaded(part)) return;
  const int status = IP_ask_status_of_tag(feature);
  if (status == IP_LINK_STATUS_BROKEN || status == IP_LINK_STATUS_NEWLY_BROKEN) return;
  if (FREC_ask_parms_of_frec(feature) == nullptr) return;

  linkCandidates_.push_back(feature);

  if (IP_ask_timestamp_feature(feature) != NULL_TAG && IP_ask_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE) &&
      UPDATE_is_entity_logged(feature)) {
    IP_set_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE, false);
    const tag_t data = feature;
    CALLBACK_call_list(QK_REASON_ask_reason_number(kLinkSourceResetReason), &data);
    UPDATE_UTILS_notify_of_link_state_change_in_part(part);
  }
}

void UpdateUtils::AddLinkWithDeletedAtTimestamp(tag_t feature) {
  if (IsUpdateLinkWarningsEnabled()) linksWithDeletedAtTimestamp_.push_back(feature);
}

void UpdateUtils::AddLinkWithDeletedSource(tag_t feature) { AddLinkWithDeletedSourceWithOption(feature, true); }

void UpdateUtils::AddLinkWithDeletedSourceWithOption(tag_t feature, bool check) {
  if (!IsUpdateLinkWarningsEnabled() || feature == NULL_TAG) return;
  // An approved delete is not reported to the user; the test print still shows it.
  if (IsDeleteApproved(feature) && !JAM_test_is_printing()) return;
  if (!InfoUtils::IsIP(TAG_ask_pointer_of_tag(feature)) || !FREC_is_browseable(feature)) return;
  if (check) {
    if (FREC_ask_parms_of_frec(feature) == nullptr) return;
    if (IP_parms_handles_deleted_source(feature)) return;
    if (Kora::Part::LinkedMirrorData::ShouldDeleteBrokenLinkedMirrorFeature(feature)) return;
    if (EXTRACT_UTILS_AddToExtractCollectorIfNecessary(feature)) return;
  }
  linksWithDeletedSource_.push_back(feature);
}

void UpdateUtils::AddSketchDeleteCandidate(tag_t object) {
  if (!IsUpdateLinkWarningsEnabled() || object == NULL_TAG) return;
  const tag_t interface_object = GetProductInterfaceServices().GetProductInterfaceOfTag(object, false);
  if (interface_object != NULL_TAG) sketchDeleteInterfaces_.push_back(interface_object);
}

void UpdateUtils::AddBrokenLinksInERS(tag_t feature) {
  if (IsUpdateLinkWarningsEnabled() && feature != NULL_TAG) brokenLinksInERS_.push_back(feature);
}

void UpdateUtils::AddBrokenLinksInKDPD(tag_t feature) {
  if (IsUpdateLinkWarningsEnabled() && feature != NULL_TAG) brokenLinksInKDPD_.push_back(feature);
}

// ---- Queries

bool UpdateUtils::HaveBrokenLinksInERS() const { return HoldsNonNull(brokenLinksInERS_); }
bool UpdateUtils::HaveBrokenLinksInKDPD() const { return HoldsNonNull(brokenLinksInKDPD_); }
bool UpdateUtils::HaveLinksWithDeletedSource() const { return HoldsNonNull(linksWithDeletedSource_); }
bool UpdateUtils::WasLinkGeometryConsumed() const { return HoldsNonNull(linksWithGeometryConsumed_); }
bool UpdateUtils::WasSketchComponentDeleted() const { return HoldsNonNull(sketchDeleteInterfaces_); }
bool UpdateUtils::WasTimestampRemoved() const { return HoldsNonNull(linksWithDeletedAtTimestamp_); }

bool UpdateUtils::WasReportGiven() const {
  return WasGeometryConsumedOrSuppressed() || WasTimestampRemoved() || WasSketchComponentDeleted() ||
         HaveLinksWithDeletedSource() || WasLinkGeometryConsumed() || HaveBrokenLinksInERS() || HaveBrokenLinksInKDPD();
}

// ---- Marks

bool UpdateUtils::ApproveDeleteOf(tag_t feature) {
  return feature != NULL_TAG && approvedDeletes_.insert(feature).second;
}

void UpdateUtils::CancelApprovedDeleteOf(tag_t feature) { approvedDeletes_.erase(feature); }

bool UpdateUtils::IsDeleteApproved(tag_t feature) const {
  return userApprovedDelete_ || (feature != NULL_TAG && approvedDeletes_.count(feature) != 0);
}

bool UpdateUtils::DisableSectionCleanoutOnBrokenLink() {
  const bool previous = sectionCleanoutOnBrokenLink_;
  sectionCleanoutOnBrokenLink_ = false;
  return previous;
}

// ---- Switches

bool UpdateUtils::EnableUpdateLinkWarnings(bool enable) {
  const bool previous = IsUpdateLinkWarningsEnabled();
  if (Assy_Linkra_IsDUCUpdateSessionRunning() || JAM_test_is_printing()) {
    State().warningsDisabled = false;
  } else {
    State().warningsDisabled = !enable;
  }
  return previous;
}

bool UpdateUtils::IsUpdateLinkWarningsEnabled() { return !State().warningsDisabled; }

bool UpdateUtils::IsEduEnabled() {
  const auto* preferences = dynamic_cast<const ISessionModelingPreferences*>(
      Kora::JAM::ClassInitializer::GetUnjournalledInterface("QVOpen.Preferences.SessionModeling"));
  if (preferences == nullptr) return false;
  return preferences->GetDelayUpdateOnEdit() || preferences->GetDelayUpdateOnEditOfInterfaces();
}

// ---- Update end

CALLBACK_registered_fn_s UpdateUtils::AddUpdateEndCB(CALLBACK_fn_t callback, void* client_data) {
  SessionState& state = State();
  if (state.updateEndReason == 0) state.updateEndReason = CALLBACK_add_reason("QKII: assy update end");
  return CALLBACK_add_function(state.updateEndReason, callback, client_data);
}

void UpdateUtils::NotifyOfUpdateEnd() {
  if (State().updateEndReason != 0) CALLBACK_call_list(State().updateEndReason, nullptr);
}

}  // namespace Kora::Assy::Linkra
