// The link update session: during an update it gathers the product interfaces and linked features
// whose links the update may affect; at the end of the update it re-evaluates them, tells the parts
// whose link state changed and shows the link and product-interface alerts. Also the exported entry
// points through which the rest of the host reaches it.
#pragma once

#include <kora/callback.h>
#include <kora/feature_update.h>
#include <kora/jam.h>
#include <kora/safe_tag.h>
#include <kora/tag.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "brakka_export.h"
#include "links_source_status.h"

namespace Kora::Assy::Linkra {

// The session modelling preferences the session reads, offered by the host automation class
// "QVOpen.Preferences.SessionModeling" through its unjournalled interface. Without it: no delayed
// update on edit, and the product-interface alert is shown.
class ISessionModelingPreferences : public Kora::JAM::IJAInterface {
 public:
  // The two logicals of delayed update on edit: the first decides when true, else the second.
  virtual bool GetDelayUpdateOnEdit() const = 0;
  virtual bool GetDelayUpdateOnEditOfInterfaces() const = 0;
  // Whether the product-interface alert is shown at the end of an update.
  virtual bool GetNotifyOnProductInterfaceChange() const = 0;
};

class BRAKKA_EXPORT UpdateUtils {
 public:
  // The lists keep safe tags: an object deleted after it was recorded reads as the null tag, which
  // no query or alert counts.
  using TagList = std::vector<Kora::SafeTag>;
  using PartSet = std::set<tag_t>;

  // ---- Instance management
  // Sets notInteractive from the host's run-time environment (anything but 5), then answers the
  // session, creating it on first use.
  static UpdateUtils* Instance();
  static UpdateUtils* GetExistingInstance();
  // A second session that Instance, GetExistingInstance and Destroy do not see.
  static UpdateUtils* AlwaysInstance();
  static void Destroy();
  static bool IsNotInteractive();

  // ---- Recording (all but AddCandidate only while warnings are on)
  void AddCandidate(tag_t interface_object);
  void AddLinkCandidate(tag_t feature);
  void AddLinkWithDeletedAtTimestamp(tag_t feature);
  void AddLinkWithDeletedSource(tag_t feature);
  void AddLinkWithDeletedSourceWithOption(tag_t feature, bool check);
  void AddSketchDeleteCandidate(tag_t object);
  void AddBrokenLinksInERS(tag_t feature);
  void AddBrokenLinksInKDPD(tag_t feature);

  // ---- Queries: each is true when its list holds a non-null tag
  bool HaveBrokenLinksInERS() const;
  bool HaveBrokenLinksInKDPD() const;
  bool HaveLinksWithDeletedSource() const;
  bool WasLinkGeometryConsumed() const;
  bool WasSketchComponentDeleted() const;
  bool WasTimestampRemoved() const;
  bool WasGeometryConsumedOrSuppressed() const { return geometryConsumedOrSuppressed_; }
  bool WasReportGiven() const;

  // ---- Marks
  // While userApproved is set, status changes of candidate interfaces are not recorded for the
  // alert. It starts set and the end of every update sets it again; a caller that wants this
  // update's interface changes told to the user clears it.
  void UserApproved() { userApproved_ = true; }
  void ClearUserApproved() { userApproved_ = false; }
  bool IsUserApproved() const { return userApproved_; }
  // Approval of deleting links for the rest of the update (every feature).
  void SetUserApprovedDelete() { userApprovedDelete_ = true; }
  void CancelUserApprovedDelete() { userApprovedDelete_ = false; }
  bool HasUserApprovedDelete() const { return userApprovedDelete_; }
  // Approval of deleting the link of one feature for the rest of the update (what making a link dumb
  // gives); the session-wide approval counts for every feature. Answers whether the feature was not
  // approved before.
  bool ApproveDeleteOf(tag_t feature);
  void CancelApprovedDeleteOf(tag_t feature);
  bool IsDeleteApproved(tag_t feature) const;
  void SetDestroyOnUpdateEnd(bool destroy) { destroyOnUpdateEnd_ = destroy; }
  bool ShouldDestroyOnUpdateEnd() const { return destroyOnUpdateEnd_; }
  void SetSectionCleanoutOnBrokenLinkStatus(bool on) { sectionCleanoutOnBrokenLink_ = on; }
  bool CleanoutSectionOnBrokenLink() const { return sectionCleanoutOnBrokenLink_; }
  // Answers the previous value and clears the mark.
  bool DisableSectionCleanoutOnBrokenLink();
  void SuppressUndoMessage(bool suppress) { suppressUndoMessage_ = suppress; }

  // ---- Switches
  // Answers whether warnings were enabled before. Inside a delayed-update session, or while the
  // automation test printing is on, warnings stay enabled whatever is asked.
  static bool EnableUpdateLinkWarnings(bool enable);
  static bool IsUpdateLinkWarningsEnabled();
  static bool IsEduEnabled();

  // ---- Update end
  static CALLBACK_registered_fn_s AddUpdateEndCB(CALLBACK_fn_t callback, void* client_data);
  static void NotifyOfUpdateEnd();

  // ---- End-of-update processing
  // Re-evaluates every candidate, tells the affected parts, shows the alerts and empties the session.
  void ProcessAllCandidates();
  // Re-evaluates one linked feature: its suppressed-source and interface marks, the links whose
  // reference geometry was consumed, and the parts affected. `parents` may be null.
  void ProcessOneLinkCandidate(tag_t feature, InfoSourceStatusTests::StatusCache& cache, PartSet& affected_parts,
                               std::set<tag_t>* parents);

  // ---- Alerts
  // Appends the product-interface alert to the lines (and writes it to the system log).
  void PresentReport(std::vector<std::string>& lines);
  // Appends the link alert; the broken-link sections of approved deletes go to `spare`. Then
  // calls the update-end callbacks, the link alert callback and the automation test print when a
  // report was given.
  void PresentLinkAlert(std::vector<std::string>& lines, std::vector<std::string>& spare);

  // Read access to the lists (diagnostics and tests).
  const TagList& Candidates() const { return candidates_; }
  const std::vector<int32_t>& CandidateStatuses() const { return candidateStatuses_; }
  const TagList& ConsumedInterfaces() const { return consumedInterfaces_; }
  const TagList& SuppressedInterfaces() const { return suppressedInterfaces_; }
  const TagList& OrphanInterfaces() const { return orphanInterfaces_; }
  const TagList& OutOfDateInterfaces() const { return outOfDateInterfaces_; }
  const TagList& LinksWithDeletedAtTimestamp() const { return linksWithDeletedAtTimestamp_; }
  const TagList& SketchDeleteInterfaces() const { return sketchDeleteInterfaces_; }
  const TagList& LinksWithDeletedSource() const { return linksWithDeletedSource_; }
  const TagList& LinkCandidates() const { return linkCandidates_; }
  const TagList& LinksWithGeometryConsumed() const { return linksWithGeometryConsumed_; }
  const TagList& BrokenLinksInERS() const { return brokenLinksInERS_; }
  const TagList& BrokenLinksInKDPD() const { return brokenLinksInKDPD_; }

 private:
  UpdateUtils() = default;
  friend class UpdateUtilsTestAccess;

  void ProcessCandidates(PartSet& affected_parts);
  void ProcessTag(tag_t interface_object, int32_t status_at_recording, bool* processed, std::vector<tag_t>& changed,
                  PartSet& affected_parts);
  void ProcessLinkCandidates(PartSet& affected_parts);
  void Reset();

  TagList candidates_;
  TagList consumedInterfaces_;
  TagList suppressedInterfaces_;
  TagList orphanInterfaces_;
  TagList outOfDateInterfaces_;
  std::vector<int32_t> candidateStatuses_;
  bool geometryConsumedOrSuppressed_ = false;
  bool userApproved_ = true;
  TagList linksWithDeletedAtTimestamp_;
  TagList sketchDeleteInterfaces_;
  TagList linksWithDeletedSource_;
  bool userApprovedDelete_ = false;
  TagList linkCandidates_;
  TagList linksWithGeometryConsumed_;
  bool destroyOnUpdateEnd_ = false;
  bool sectionCleanoutOnBrokenLink_ = true;
  bool suppressUndoMessage_ = false;
  TagList brokenLinksInERS_;
  TagList brokenLinksInKDPD_;
  std::set<tag_t> approvedDeletes_;  // features whose link delete was approved in this update
};

// Whether the list still names a live object (its safe tags of deleted objects read as null).
bool HoldsNonNull(const UpdateUtils::TagList& list);

}  // namespace Kora::Assy::Linkra

// ---- Entry points
using ASSY_LINKRA_link_alert_fn_t = void (*)(std::vector<std::string>& lines);
using ASSY_LINKRA_link_alert_delete_fn_t = void (*)();

BRAKKA_EXPORT void Assy_Linkra_DUCUpdateSessionStart();
BRAKKA_EXPORT void Assy_Linkra_DUCUpdateSessionComplete();
BRAKKA_EXPORT bool Assy_Linkra_IsDUCUpdateSessionRunning();
BRAKKA_EXPORT void Assy_Linkra_RegisterLinkAlertCB(ASSY_LINKRA_link_alert_fn_t callback);
BRAKKA_EXPORT ASSY_LINKRA_link_alert_fn_t Assy_Linkra_GetLinkAlertCB();
BRAKKA_EXPORT void Assy_Linkra_RegisterLinkAlert_DeleteCB(ASSY_LINKRA_link_alert_delete_fn_t callback);
BRAKKA_EXPORT ASSY_LINKRA_link_alert_delete_fn_t Assy_Linkra_GetLinkAlert_DeleteCB();
// Turns the linked feature into a non-associative one and answers whether its link now counts as
// broken. A null feature or one without parameters answers false with FREC_ERR_NO_PARMS in
// `error_code`; the promotion refusal code on promotion parameters answers false with the code; any
// other failure passes on. On success `error_code` is left as it was.
// Either way a failure withdraws only the approval this call gave; the session keeps its candidates.
BRAKKA_EXPORT bool Assy_Linkra_MakeExtractOrLinkDumb(Kora::FEATURE_RECORD* feature, int32_t& error_code);
BRAKKA_EXPORT CALLBACK_registered_fn_s UPDATE_UTILS_add_link_state_change_in_part_cb(CALLBACK_fn_t callback,
                                                                                     void* client_data);
BRAKKA_EXPORT void UPDATE_UTILS_notify_of_link_state_change_in_part(tag_t part);
BRAKKA_EXPORT void UPDATE_UTILS_notify_of_link_state_change_in_target_parts(tag_t source_part);

// The host code the entry point absorbs (a promotion refusal); every other code passes on.
constexpr int ASSY_LINKRA_PROMOTION_DUMB_REFUSED = 641044;
