// The end-of-update processing of the link update session: candidate product interfaces are
// re-evaluated and their status changes recorded for the alert, linked features are marked by the
// state of their sources, the affected parts are told and the session is emptied.
#include <kora/cm_modelling.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/jam.h>
#include <kora/library_callbacks.h>
#include <kora/linked_features.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_navigator.h>
#include <kora/rm.h>
#include <kora/sketches.h>

#include <algorithm>
#include <typeinfo>

#include "links_info_utils.h"
#include "links_prodint.h"
#include "links_update.h"

namespace Kora::Assy::Linkra {

namespace {

// Settles the update session once an update has ended. ProcessAllCandidates drives it: product
// interface candidates are re-evaluated first, then the interface report is built, then link
// candidates are marked by the state of their sources, and finally the affected parts are notified
// and the link alert is presented. The interface and link steps add to one shared set of affected
// parts, so each part is notified once. The alerts read the lists these steps fill, which is why
// the session is reset last.
constexpr const char* kUnit = "Assy_Linkra_UpdateUtils";
// The sketch integration library's question: a sketch edit settles interface statuses itself.
constexpr int kSketchEditInProgress = 90;
// For parents of these two entity types the source check can be narrowed to bodies or curves,
// depending on the parameters of the link.
constexpr int kFeatureType = 205;
constexpr int kGroupType = 15;
constexpr int kOutOfDate = PROD_INT_OUT_OF_DATE;
constexpr int kNotLoaded = InfoUtils::STATUS_PART_NOT_LOADED;

// Also matches classes derived from T, and gives false for null parameters.
template <class T>
bool Is(const OM::Object* parms) {
  return dynamic_cast<const T*>(parms) != nullptr;
}

// The order matters: the tag is known to be loaded before it is asked whether it is a feature, and
// to be a feature before its parameters are asked for.
bool IsLoadedFeatureWithParms(tag_t tag) {
  return tag != NULL_TAG && TAG_ask_tag_loaded(tag) && FREC_is_frec(tag) && FREC_ask_parms_of_frec(tag) != nullptr;
}

// Rebuilds the list in ascending order without duplicates, keeping what passes.
template <class Keep>
void Filter(UpdateUtils::TagList& list, Keep keep) {
  // The set gives the order and removes duplicates: a list of 7, 3, 7, 5 whose 5 is rejected
  // becomes 3, 7.
  std::set<tag_t> kept;
  for (tag_t tag : list) {
    if (keep(tag)) kept.insert(tag);
  }
  list.assign(kept.begin(), kept.end());
}

void AddPartsOf(const std::set<tag_t>& objects, UpdateUtils::PartSet& parts) {
  for (tag_t object : objects) {
    const tag_t part = PART_ask_part_of_object(object);
    if (part != NULL_TAG) parts.insert(part);
  }
}

bool SketchEditSettlesInterfaces() {
  const auto* sketch = System::LibraryCallbackRegistrant::Find<const System::ISketchIntegration>(
      typeid(System::ISketchIntegration).name());
  // Without a registered sketch integration the answer is false, and the interfaces are settled
  // here.
  return sketch != nullptr && sketch->AskState(kSketchEditInProgress);
}

// The variable object is built on first use and shared by later calls.
const System::EnvironmentVariable& SuppressOutputVariable() {
  static const System::EnvironmentVariable variable("QKII_LINKRA_SUPPRESS_OUTPUT");
  return variable;
}

}  // namespace

void UpdateUtils::ProcessAllCandidates() {
  // The four report lists are filled by ProcessCandidates below, so entries from an earlier run
  // must not remain in them.
  consumedInterfaces_.clear();
  suppressedInterfaces_.clear();
  orphanInterfaces_.clear();
  outOfDateInterfaces_.clear();

  PartSet affected_parts;
  ProcessCandidates(affected_parts);
  std::vector<std::string> lines;
  std::vector<std::string> spare;
  // The lines gathered here reach the user only through PresentLinkAlert below, which receives the
  // same vector.
  PresentReport(lines);
  ProcessLinkCandidates(affected_parts);
  for (tag_t part : affected_parts) UPDATE_UTILS_notify_of_link_state_change_in_part(part);

  // Being quiet affects only the link alert: marks, part notifications and the reset happen either
  // way.
  const bool quiet = SuppressOutputVariable().IsSet() || (IsNotInteractive() && !JAM_test_is_printing());
  if (!quiet) PresentLinkAlert(lines, spare);
  Reset();
}

void UpdateUtils::Reset() {
  candidates_.clear();
  consumedInterfaces_.clear();
  suppressedInterfaces_.clear();
  orphanInterfaces_.clear();
  outOfDateInterfaces_.clear();
  candidateStatuses_.clear();
  linksWithDeletedAtTimestamp_.clear();
  sketchDeleteInterfaces_.clear();
  linksWithDeletedSource_.clear();
  linkCandidates_.clear();
  linksWithGeometryConsumed_.clear();
  brokenLinksInERS_.clear();
  brokenLinksInKDPD_.clear();
  approvedDeletes_.clear();
  geometryConsumedOrSuppressed_ = false;
  // While this is true ProcessTag records no interface for the report, so after a reset the report
  // stays empty until the flag is cleared.
  userApproved_ = true;
  // Delete approvals hold for one update only: the next update's deleted links are reported again
  // unless the user approves them anew.
  userApprovedDelete_ = false;
  suppressUndoMessage_ = false;
}

void UpdateUtils::ProcessCandidates(PartSet& affected_parts) {
  std::vector<tag_t> changed;
  bool any_processed = false;
  for (size_t i = 0; i < candidates_.size(); ++i) {
    if (candidates_[i] == NULL_TAG) continue;
    // Statuses are matched to candidates by index. A candidate without a recorded status counts as
    // active: with 3 candidates and 2 statuses, the one at index 2 is compared with
    // PROD_INT_ACTIVE.
    const int32_t at_recording = i < candidateStatuses_.size() ? candidateStatuses_[i] : PROD_INT_ACTIVE;
    bool processed = false;
    ProcessTag(candidates_[i], at_recording, &processed, changed, affected_parts);
    any_processed = any_processed || processed;
  }
  // The navigator is refreshed once for all changed interfaces. The root node below is updated
  // even when nothing changed, as long as one candidate was really processed.
  if (!changed.empty()) PN_refresh_for_objects(changed);
  if (any_processed) PN_update_product_interface_root_node_up_to_date_status();

  // Drops links that were repaired, unloaded or deleted during the update, so that the alert names
  // only those still broken at its end.
  Filter(linksWithDeletedSource_,
         [](tag_t tag) { return IsLoadedFeatureWithParms(tag) && IP_parms_is_link_broken(tag); });
  // Keeps only loaded links that still have no timestamp feature; one that has gained a timestamp
  // again is not reported.
  Filter(linksWithDeletedAtTimestamp_,
         [](tag_t tag) { return IsLoadedFeatureWithParms(tag) && IP_ask_timestamp_feature(tag) == NULL_TAG; });
}

void UpdateUtils::ProcessTag(tag_t interface_object, int32_t status_at_recording, bool* processed,
                             std::vector<tag_t>& changed, PartSet& affected_parts) {
  // Both early returns leave the caller's processed flag false, so skipped candidates do not
  // trigger the update of the root node.
  if (SketchEditSettlesInterfaces()) return;
  if (interface_object == NULL_TAG || TAG_ask_pointer_of_tag(interface_object) == nullptr) return;
  *processed = true;

  const ProductInterfaceServices& services = GetProductInterfaceServices();
  // The old status has to be read before the next call, which stores the new one.
  const int before = services.GetStatus(interface_object);
  const int after = services.DetermineAndSetStatus(interface_object, true);
  const bool parent_before = services.AskParentOutOfDateMark(interface_object);
  const bool parent_after = services.IsParentOutOfDate(interface_object);
  // An interface is also refreshed when its status is unchanged but the answer about its parent
  // being out of date differs.
  if (before != after || parent_before != parent_after) changed.push_back(interface_object);

  const tag_t part = PART_ask_part_of_object(interface_object);
  if (before != after) {
    if (services.IsExpressionInterfaceObject(interface_object)) {
      // For expression interfaces the parts of the linked expressions are affected both on
      // becoming out of date and on ceasing to be so; for other interfaces only becoming out of
      // date counts.
      if (before == kOutOfDate || after == kOutOfDate) {
        std::set<tag_t> expressions;
        IP_AskLinkedExpsOfSourcePart(part, expressions);
        AddPartsOf(expressions, affected_parts);
      }
    } else if (after == kOutOfDate) {
      std::set<tag_t> features;
      IP_ask_linked_frecs_of_source_part(part, features);
      AddPartsOf(features, affected_parts);
    }
  }

  // The comparison is with the status at recording, not with the one just before this call. An
  // interface recorded as suppressed and still suppressed is not reported, while one recorded as
  // active and now suppressed is. Active interfaces are never reported.
  if (!IsUpdateLinkWarningsEnabled() || userApproved_ || after == PROD_INT_ACTIVE || after == status_at_recording) {
    return;
  }
  // A rollback replays old states of its part; they are not changes to tell the user about.
  const CM_part_s* rolling_back = FREC_is_rolling_back();
  if (rolling_back != nullptr && PART_ask_cm_part_of_part(part) == rolling_back) return;
  switch (after) {
    case PROD_INT_MODELED_AWAY:
      consumedInterfaces_.push_back(interface_object);
      break;
    // Both kinds of suppression share one list and so one section of the report.
    case PROD_INT_SUPPRESSED:
    case PROD_INT_ORDER_SUPPRESSED:
      suppressedInterfaces_.push_back(interface_object);
      break;
    case PROD_INT_ORPHAN:
      orphanInterfaces_.push_back(interface_object);
      break;
    case kOutOfDate:
      outOfDateInterfaces_.push_back(interface_object);
      break;
    default:
      break;
  }
}

void UpdateUtils::ProcessLinkCandidates(PartSet& affected_parts) {
  std::set<tag_t> parents;
  // Shared by all candidates of this run, so that checks on sources common to several links can
  // use it.
  InfoUtils::StatusCache cache;
  // A copy without duplicates, so a link recorded several times is evaluated once.
  const std::set<tag_t> distinct(linkCandidates_.begin(), linkCandidates_.end());
  for (tag_t feature : distinct) {
    if (feature == NULL_TAG || TAG_ask_pointer_of_tag(feature) == nullptr) continue;  // gone since recording
    if (MACH__checking_level != 0 && !TAG_ask_tag_loaded(feature)) {
      ERROR_assertion_failed(kUnit, __LINE__, "TAG_ask_tag_loaded(*begin)");
    }
    ProcessOneLinkCandidate(feature, cache, affected_parts, &parents);
  }
  linkCandidates_.clear();
}

void UpdateUtils::ProcessOneLinkCandidate(tag_t feature, InfoSourceStatusTests::StatusCache& cache,
                                          PartSet& affected_parts, std::set<tag_t>* parents) {
  // A tag that is not a feature, or a feature without parameters, has no link state to settle and
  // is left alone.
  const OM::Object* parms = FREC_is_frec(feature) ? FREC_ask_parms_of_frec(feature) : nullptr;
  if (parms == nullptr) return;
  const tag_t part = PART_ask_part_of_object(feature);
  const auto add_part = [&]() {
    if (part != NULL_TAG) affected_parts.insert(part);
  };
  // A link with a timestamp feature keeps its marks as they are; its part is still told.
  if (IP_ask_timestamp_feature(feature) != NULL_TAG) {
    add_part();
    return;
  }

  std::set<tag_t> own_parents;
  // The caller may lend a set for the parents; with null a local one is used.
  std::set<tag_t>& tag_set = parents != nullptr ? *parents : own_parents;
  const ProductInterfaceServices& services = GetProductInterfaceServices();
  const tag_t interface_object = EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(feature);
  // A linked mirror body is judged by its parents even when it has a product interface.
  const bool through_interface = interface_object != NULL_TAG && !Is<MODL_mirror_body_parms>(parms);

  // The worst state among the sources, decided over all of them: the first that is neither live
  // nor unloaded, else unloaded when one is, so that the order of the sources does not hide a
  // suppressed or consumed one behind an unloaded one.
  int worst = PROD_INT_ACTIVE;
  bool any_unloaded = false;
  std::set<tag_t> affected_objects;
  if (through_interface) {
    // The false differs from the call in ProcessTag, which passes true for the interface
    // candidates themselves.
    worst = services.DetermineAndSetStatus(interface_object, false);
  } else {
    IP_ask_interpart_parents(feature, tag_set);
    for (tag_t parent : tag_set) {
      InfoUtils::CheckType check = InfoUtils::CHECK_OBJECT;
      // A parent that is not an entity gets type 0 and so keeps the plain object check.
      const int type = RM_is_entity(parent) ? RM_ask_entity_type(parent) : 0;
      if (type == kFeatureType || type == kGroupType) {
        if (Is<EXTRBDY_feature_parms>(parms) || Is<MODL_mirror_body_parms>(parms)) {
          check = InfoUtils::CHECK_BODIES;
        } else if (Is<ModlCurve::ExtractCurvesParms>(parms)) {
          check = InfoUtils::CHECK_CURVES;
        }
      }
      PROD_INT_status_t status = PROD_INT_ACTIVE;
      InfoUtils::DetermineIfSuppressedOrConsumed(parent, check, &status, &cache);
      if (status == PROD_INT_ACTIVE && RM_is_entity(parent)) {
        // A live entity may still belong to a suppressed feature.
        const tag_t parent_part = PART_ask_part_of_object(parent);
        if (parent_part != NULL_TAG && PART_is_cmod_data_loaded(parent_part)) {
          const tag_t owner = MODL_ask_feature_of_rm_entity(parent);
          // The owner is checked only if it is a different object, since the parent itself has
          // just been found active.
          if (owner != NULL_TAG && owner != parent) {
            InfoUtils::DetermineIfSuppressedOrConsumed(owner, InfoUtils::CHECK_OBJECT, &status, &cache);
          }
        }
      }
      if (status == kNotLoaded) {
        any_unloaded = true;
      } else if (status != PROD_INT_ACTIVE) {
        affected_objects.insert(parent);
        // With parents that are active, unloaded and suppressed in that order, the flag is set by
        // the second, the third makes the worst state suppressed, and the unloaded fallback after
        // the loop is not used.
        if (worst == PROD_INT_ACTIVE) worst = status;
      }
    }
    if (worst == PROD_INT_ACTIVE && any_unloaded) worst = kNotLoaded;
  }

  bool changed = false;
  const bool marked = IP_ask_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE);
  if (worst == PROD_INT_ACTIVE || worst == kNotLoaded) {
    // An unloaded source proves nothing about its state, so an existing mark is cleared only when
    // the sources are known to be active.
    if (marked && worst == PROD_INT_ACTIVE) {
      IP_set_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE, false);
      changed = true;
      add_part();
    }
  } else if (!marked && !SUP_is_update_failure_suppressed_frec(feature) &&
             !Kora::Part::LinkedMirrorData::IsLinkedMirrorFeature(feature)) {
    bool goes_on = false;
    if (through_interface) {
      // An orphan interface does not set this mark; it has a mark of its own further down. An
      // out-of-date one counts only if its internal extract is suppressed or consumed.
      goes_on = worst == PROD_INT_SUPPRESSED || worst == PROD_INT_MODELED_AWAY || worst == PROD_INT_ORDER_SUPPRESSED ||
                (worst == kOutOfDate && services.IsInternalExtractSuppressedOrConsumed(interface_object));
    } else {
      // The parameters of the link decide over all affected sources together, which is why the
      // loop collects them instead of stopping at the first.
      goes_on = !IP_parms_accepts_affected_sources(feature, affected_objects);
    }
    if (goes_on) {
      IP_set_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE, true);
      changed = true;
      // Because this sits behind the mark test, a link is listed as consumed only when it is newly
      // marked, not again at each later update.
      if (worst == PROD_INT_MODELED_AWAY && IsUpdateLinkWarningsEnabled() &&
          std::find(linksWithGeometryConsumed_.begin(), linksWithGeometryConsumed_.end(), feature) ==
              linksWithGeometryConsumed_.end()) {
        linksWithGeometryConsumed_.push_back(feature);
      }
      add_part();
    }
  }
  // The set may belong to the caller and be reused, so this feature's parents must not be carried
  // over to the next candidate.
  tag_set.clear();

  const auto clear_mark = [&](IP_link_mark_e mark) {
    // As with the first mark, a mark stays while the state is unknown because a source is not
    // loaded.
    if (IP_ask_link_mark(feature, mark) && worst != kNotLoaded) {
      IP_set_link_mark(feature, mark, false);
      changed = true;
    }
  };
  if (through_interface && worst == PROD_INT_ORPHAN) {
    if (!IP_ask_link_mark(feature, IP_LINK_MARK_ORPHAN_INTERFACE)) {
      IP_set_link_mark(feature, IP_LINK_MARK_ORPHAN_INTERFACE, true);
      changed = true;
      // A newly set orphan mark replaces the suppressed-source mark, so the link does not show
      // both.
      if (IP_ask_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE)) {
        IP_set_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE, false);
      }
    }
  } else if (through_interface && worst == kOutOfDate) {
    if (!IP_ask_link_mark(feature, IP_LINK_MARK_INTERFACE_OUT_OF_DATE)) {
      IP_set_link_mark(feature, IP_LINK_MARK_INTERFACE_OUT_OF_DATE, true);
      changed = true;
    }
  } else {
    clear_mark(IP_LINK_MARK_ORPHAN_INTERFACE);
    clear_mark(IP_LINK_MARK_INTERFACE_OUT_OF_DATE);
  }

  // The navigator is refreshed only when a mark changed, but the part is added to the affected
  // ones in either case.
  if (changed) PN_refresh_for_objects({feature});
  add_part();
}

}  // namespace Kora::Assy::Linkra
