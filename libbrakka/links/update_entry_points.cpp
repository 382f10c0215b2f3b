// The exported entry points of the link update session: the delayed-update session bracket, the
// link alert callbacks, turning a linked feature into a non-associative one, and the notification
// that the link state of a part changed.
#include <kora/callback.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/linked_features.h>
#include <kora/mnt_graph.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_navigator.h>
#include <kora/part_release.h>
#include <kora/rm.h>
#include <kora/sketches.h>

#include <exception>
#include <set>
#include <vector>

#include "links_common.h"
#include "links_update.h"

namespace {

constexpr const char* kUnit = "Assy_Linkra_UpdateUtils";

struct EntryState {
  bool delayedUpdateSession = false;
  ASSY_LINKRA_link_alert_fn_t linkAlert = nullptr;
  ASSY_LINKRA_link_alert_delete_fn_t linkAlertDelete = nullptr;
  int linkStateChangeReason = -1;  // none yet
};

EntryState& State() {
  static EntryState state;
  return state;
}

}  // namespace

void Assy_Linkra_DUCUpdateSessionStart() { State().delayedUpdateSession = true; }
void Assy_Linkra_DUCUpdateSessionComplete() { State().delayedUpdateSession = false; }
bool Assy_Linkra_IsDUCUpdateSessionRunning() { return State().delayedUpdateSession; }

void Assy_Linkra_RegisterLinkAlertCB(ASSY_LINKRA_link_alert_fn_t callback) { State().linkAlert = callback; }
ASSY_LINKRA_link_alert_fn_t Assy_Linkra_GetLinkAlertCB() { return State().linkAlert; }

void Assy_Linkra_RegisterLinkAlert_DeleteCB(ASSY_LINKRA_link_alert_delete_fn_t callback) {
  State().linkAlertDelete = callback;
}
ASSY_LINKRA_link_alert_delete_fn_t Assy_Linkra_GetLinkAlert_DeleteCB() { return State().linkAlertDelete; }

bool Assy_Linkra_MakeExtractOrLinkDumb(Kora::FEATURE_RECORD* feature, int32_t& error_code) {
  using Kora::Assy::Linkra::UpdateUtils;
  // Nothing can be made dumb without the parameters that hold the link.
  const tag_t tag = feature != nullptr ? feature->askTag() : NULL_TAG;
  const Kora::OM::Object* parms = tag != NULL_TAG ? FREC_ask_parms_of_frec(tag) : nullptr;
  if (parms == nullptr) {
    error_code = FREC_ERR_NO_PARMS;
    return false;
  }
  // The approval covers this feature only; other links broken in the same update are still reported.
  UpdateUtils* session = UpdateUtils::Instance();
  const bool approved_here = session->ApproveDeleteOf(tag);

  // A failure withdraws this call's approval and nothing else: the session keeps what it gathered.
  const auto withdraw = [&]() {
    if (approved_here) {
      if (UpdateUtils* live = UpdateUtils::GetExistingInstance()) live->CancelApprovedDeleteOf(tag);
    }
  };
  try {
    std::vector<tag_t> affected = FREC_ask_DUC_logged_body_eid(tag);
    affected.push_back(tag);

    IP_parms_disassociate(tag);
    IP_parms_settle_broken_state(tag);

    for (tag_t object : affected) {
      if (object == NULL_TAG) continue;
      if (DUC_is_object_on_duc_set(object)) DUC_undelay_object(object);
      if (RM_is_entity(object) && DUC_is_object_out_of_date(object)) DUC_set_object_out_of_date(object, false);
    }
    // The feature lost its inter-part parents: only its own node of the dependency graph changes.
    MNT_graph_update({tag}, OM_ask_file_head(tag));

    PN_notify_object_updated(tag);
    PART_set_modified(PART_ask_part_of_object(tag));
    return IP_parms_is_link_broken(tag);
  } catch (Kora::Error::Exception& error) {
    error.AddSourcePlace(kUnit, __LINE__);
    error_code = error.askCode();
    withdraw();
    if (dynamic_cast<const Kora::PROM_feature_parms*>(parms) != nullptr &&
        error.askCode() == ASSY_LINKRA_PROMOTION_DUMB_REFUSED) {
      error.Report();
      return false;
    }
    throw;
  } catch (const std::exception& error) {
    Kora::Error::Severe severe = Kora::Assy::Linkra::StampedSevere(error, kUnit, __LINE__);
    error_code = severe.askCode();
    withdraw();
    severe.Rethrow();
  }
}

CALLBACK_registered_fn_s UPDATE_UTILS_add_link_state_change_in_part_cb(CALLBACK_fn_t callback, void* client_data) {
  EntryState& state = State();
  if (state.linkStateChangeReason == -1) {
    state.linkStateChangeReason = CALLBACK_add_reason("QKII: UpdateUtils Link change");
  }
  return CALLBACK_add_function(state.linkStateChangeReason, callback, client_data);
}

void UPDATE_UTILS_notify_of_link_state_change_in_part(tag_t part) {
  const int reason = State().linkStateChangeReason;
  if (reason == -1) return;
  const tag_t data = part;
  CALLBACK_call_list(reason, &data);
}

void UPDATE_UTILS_notify_of_link_state_change_in_target_parts(tag_t source_part) {
  std::set<tag_t> targets;
  const auto add_parts_of = [&targets](const std::set<tag_t>& objects) {
    for (tag_t object : objects) {
      const tag_t part = PART_ask_part_of_object(object);
      if (part != NULL_TAG) targets.insert(part);
    }
  };
  {
    std::set<tag_t> features;
    IP_ask_linked_frecs_of_source_part(source_part, features);
    add_parts_of(features);
  }
  {
    std::set<tag_t> expressions;
    IP_AskLinkedExpsOfSourcePart(source_part, expressions);
    add_parts_of(expressions);
  }
  for (tag_t part : targets) {
    if (PART_is_part_fully_loaded(part)) UPDATE_UTILS_notify_of_link_state_change_in_part(part);
  }
}
