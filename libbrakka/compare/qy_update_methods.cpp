// The multi-update test's update methods and their registration, the detection of recomputed
// browseable features through a marker update time, and its listings in the text log.
#include "qy_update_methods.h"

#include <kora/context.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <links_prodint.h>
#include <qy_report.h>

#include <algorithm>

namespace Kora::QY {
namespace {

PART_COMPARE_update_fn_t g_update = nullptr;
tag_t g_partUnderTest = NULL_TAG;

// The current modelling part, else the part's own.
const CM_part_s* ModellingPart(tag_t part) {
  if (const CM_part_s* current = CM__ask_current_part_ptr()) return current;
  return PART_ask_cm_part_of_part(part);
}

const char* const kRule =
    "=========================================================================================================\n";

}  // namespace

PART_COMPARE_update_fn_t RegisteredUpdateMethod() { return g_update; }
void SetPartUnderTest(tag_t part) { g_partUnderTest = part; }
tag_t PartUnderTest() { return g_partUnderTest; }

int UpdateByRegeneratingAllFeatures() { return CM_update_regenerate_all_features(1); }

int UpdateAllFeaturesWithUndoMark() {
  tag_t part = CONTEXT_ask_work_part();
  if (part == NULL_TAG) part = g_partUnderTest;
  if (part == NULL_TAG) return kNoPartToUpdate;
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "Update all features", &status);
  if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "Set mark failed");
  int result = 0;
  try {
    result = CM_update_all_features(part);
  } catch (const Kora::Error::Exception& e) {
    e.Report();
    result = e.askCode();
  }
  // A failed update keeps its mark, so that it can be undone.
  if (result == 0 && UNDO_QK_ask_mark_exist(mark)) UNDO_QK_delete_mark(mark);
  return result;
}

void LogNewFeatureFailures(const ModlUtils::FeatureRecordSet& failures) {
  MsgList* log = MsgList::getInstance();
  log->printf("\nNew features failed this update: %d\n", static_cast<int>(failures.size()));
  for (const tag_t feature : failures) {
    char* name = FREC_ask_proper_name(feature);
    log->printf("  %s : %s\n", name != nullptr ? name : "",
                ERROR_ask_fail_message(FREC_ask_failure_code(feature)).c_str());
    SM_free(name);
  }
}

void LogMultiUpdateResultHeader() {
  MsgList* log = MsgList::getInstance();
  log->printf("\n\n");
  log->printf(
      "================================== Multi-Update Fidelity Test Results ===================================\n");
  log->printf("%s", kRule);
  log->printf(
      "                                  Faces          Faces      Points     Percentage   Percentage  Maximum  \n");
  log->printf(
      " Update      Update    Fidelity   compared       failing    failing    error        error       Fidelity \n");
  log->printf(
      " Iteration   Passed?   Passed?    post-update    Fidelity   Fidelity   in Area      in Volume   Deviation\n");
  log->printf("%s", kRule);
}

void LogMultiUpdateResultRow(int update, bool updatePassed, bool fidelityPassed, int facesCompared, int facesFailing,
                             int pointsFailing, double areaDifference, double volumeDifference, double maxDeviation) {
  MsgList* log = MsgList::getInstance();
  if (updatePassed) {
    log->printf(" [%-3d]       [%-3s]     [%-3s]      [%-5d]        [%-4d]     [%-6d]   [%-6lf]   [%-6lf]  [%-4.6lf]",
                update, "YES", fidelityPassed ? "YES" : "NO", facesCompared, facesFailing, pointsFailing,
                areaDifference, volumeDifference, maxDeviation);
  } else {
    log->printf(" [%-3d]       [%-3s]     [%-3s]", update, "NO", "N/A");
  }
  log->printf("\n");
}

void LogMultiUpdateSummary(bool updateWobble, bool fidelityFailure, bool shapeWobble, bool unstableDeviation,
                           int updates, int failedUpdates, int shapeDeviations) {
  MsgList* log = MsgList::getInstance();
  log->printf("%s", kRule);
  log->printf(
      "=============================================== Total updates : %-2d ======================================\n",
      updates);
  log->printf(
      "=============================== Updates with feature failures : %-2d ======================================\n",
      failedUpdates);
  log->printf(
      "================================ Updates with shape deviation : %-2d ======================================\n",
      shapeDeviations);
  log->printf(
      "============= Updates: %d, Passed: %d, Failed: %d, Deviation Pass: %d, Deviation Failed: %d ===============\n",
      updates, updates - failedUpdates, failedUpdates, updates - failedUpdates - shapeDeviations, shapeDeviations);
  const bool allFailed = updates > 0 && failedUpdates == updates;
  if (updateWobble) {
    log->printf(
        "=========================== UAF Wobble: UAF failed in some updates but not ALL ==========================\n");
  } else if (allFailed) {
    log->printf(
        "================================= UAF failed consistently in ALL updates ================================\n");
  } else {
    log->printf(
        "================================= UAF passed consistently in ALL updates ================================\n");
  }
  if (fidelityFailure) {
    if (shapeWobble) {
      log->printf(
          "================= Shape Wobble : Fidelity Checking FAILED in some updates but not ALL "
          "===================\n");
    } else {
      log->printf(
          "================================ Fidelity Checking FAILED for all updates "
          "===============================\n");
    }
    if (unstableDeviation) {
      log->printf(
          "======= Unstable Deviation : Number of objects with deviation, or maximum deviation changes "
          "=============\n");
    } else {
      log->printf(
          "======= Constant Deviation : Number of objects with deviation and maximum deviation stable "
          "==============\n");
    }
  } else if (allFailed) {
    log->printf(
        "=============== Fidelity NOT checked because of consistent UAF failure in ALL updates ===================\n");
  } else {
    log->printf(
        "================== Fidelity Checking PASSED for updates with successful UAF =============================\n");
  }
  log->printf("%s", kRule);
}

}  // namespace Kora::QY

void PART_COMPARE_register_update_method(PART_COMPARE_update_fn_t fn) { Kora::QY::g_update = fn; }

namespace Kora {

void PART_COMPARE_MarkBrowseableFeaturesPreUpdateToDetectRecalculation(tag_t part, std::vector<tag_t>& marked) {
  const CM_part_s* cm = QY::ModellingPart(part);
  if (cm == nullptr) return;
  std::vector<tag_t> features = CM_ask_feature_records(cm);
  CM_sort_feature_record_list(features);
  for (const tag_t feature : features) {
    if (SUP_is_feature_suppressed(feature) || !FREC_is_browseable(feature)) continue;
    // A feature that publishes a product interface is recomputed for its interface's sake.
    if (Kora::Assy::Linkra::GetProductInterfaceServices().GetProductInterfaceOfTag(feature, false) != NULL_TAG) continue;
    FEATURE_RECORD* record = FREC_ask_record(feature);
    FREC_check_update_time_range(QY::kMarkerUpdateTime);
    if (record->NeedsUndoLog()) OM::OM__log(record);
    FREC_set_update_time(feature, QY::kMarkerUpdateTime);
    marked.push_back(feature);
  }
}

void PART_COMPARE_DetectRecalculationPostUpdateForBrowseableFeatures(tag_t part, const std::vector<tag_t>& marked,
                                                                     ModlUtils::FeatureRecordSet& recreated,
                                                                     ModlUtils::FeatureRecordSet& inactive) {
  const CM_part_s* cm = QY::ModellingPart(part);
  if (cm == nullptr) return;
  std::vector<tag_t> features = CM_ask_feature_records(cm);
  CM_sort_feature_record_list(features);
  for (const tag_t feature : features) {
    if (std::find(marked.begin(), marked.end(), feature) == marked.end()) continue;
    if (SUP_is_feature_suppressed(feature)) {
      inactive.insert(feature);
    } else if (FREC_ask_update_time(feature) != QY::kMarkerUpdateTime) {
      recreated.insert(feature);
    }
  }
}

}  // namespace Kora
