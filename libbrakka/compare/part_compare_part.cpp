// The multi-update fidelity test: the part's bodies are sampled and copied with tracking before any
// update, the part is updated one or more times, and after each successful update the updated
// bodies are measured against the copied shape; per-update results, wobble and deviation
// stability go to the text log, the compare report and the out-parameters.
#include <entity/solid_topol.h>
#include <gemkor/gemkor.h>
#include <kora/asso_copy.h>
#include <kora/dss_view.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/legacy_commons.h>
#include <kora/obj_names.h>
#include <kora/sm.h>
#include <kora/undo_qg.h>
#include <kora/undo_qg_kernel.h>
#include <part_compare.h>
#include <part_compare_update.h>
#include <qx_table.h>
#include <qy_body.h>
#include <qy_report.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compare/compare_kernel.h"
#include "compare/compare_report_xml.h"
#include "compare/qy_body_selection.h"
#include "compare/qy_compare_common.h"
#include "compare/qy_debug_gate.h"
#include "compare/qy_face_checks.h"
#include "compare/qy_update_methods.h"

namespace Kora::QY {
namespace {

// Margin in kernel units for comparing distances. A point must exceed the current maximum
// deviation by more than this to replace it, while a face that merely ties with the best distance
// so far can still become the face to blame.
constexpr double kSlack = 1e-10;
const char* const kRuleLine =
    "=========================================================================================================\n";
const char* const kSamplePoint = "Sample Point";

// One row of the final table. After a failed update the fields hold fill values set by RunUpdate,
// not measurements.
struct UpdateResult {
  bool updatePassed = false;
  bool fidelityPassed = false;
  int facesCompared = 0;
  int facesFailing = 0;
  int pointsFailing = 0;
  // Percent change of the summed area, stored as 0 while it stays within the percentage tolerance.
  // A non-zero value here or in the volume field therefore means that the limit was exceeded.
  double areaDifference = 0.0;
  double volumeDifference = 0.0;
  double maxDeviation = 0.0;  // model units
};

// The caller's choices, copied into the test. The two strings are borrowed pointers and must stay
// valid until the test has ended, because the bodies are selected again after each successful
// update.
struct Options {
  tag_t part = NULL_TAG;
  const char* refsetName = nullptr;
  const char* layers = nullptr;
  bool mark = false;
  bool show = false;
  bool useKnots = false;
  int density = 0;
  // In model units. Prepare derives kernelTolerance_ from it for the geometric comparisons, while
  // Summarise uses it unconverted, because the stored deviations are in model units as well.
  double tolerance = 0.0;
  // Largest accepted change of total volume or area, in percent. Exceeding it fails fidelity even
  // when no sample point failed.
  double percentage = 0.0;
  bool examineGeometry = false;
  bool checkTinyEdges = false;
  bool checkEdgePrecision = false;
  bool excludeFillCorners = false;
  // Zero or less means no limit; 0.5 becomes 1800 seconds.
  double timeoutHours = 0.0;
  bool updateAll = false;
  int updates = 0;
  bool stopOnFailure = false;
  ::FeatureTypesForFidelityChecking featureType = ::AllFeatures;
};

// References to the caller's flags, written while the test runs, so an exception leaves them at
// the last value assigned. The fidelity flag is rewritten by each checked update; in a
// multi-update run Summarise then replaces it with the verdict over the whole series.
struct Outputs {
  bool& allPassed;
  bool& updateWobble;
  bool& fidelityPassed;
  bool& shapeWobble;
};

MsgList& Log() { return *MsgList::getInstance(); }

// Answers 0 for an unknown key, which the callers read as "no counterpart".
int Lookup(const std::map<int, int>& map, int key) {
  auto it = map.find(key);
  return it != map.end() ? it->second : 0;
}

// Prepare builds the baseline once, before anything is updated: bodies, sample entries,
// identifiers and tracked copies. RunUpdate then runs per round and calls CheckUpdate, which
// resets the per-update members at the end of the class before it measures. Summarise works from
// results_ alone, so the copies can be gone by then.
class MultiUpdateTest {
 public:
  // Lengths, areas and volumes are measured in the part's model units.
  MultiUpdateTest(const Options& options, Outputs out)
      : o_(options), out_(out), units_(ModelScaleOfPart(options.part)) {}
  // Covers the case where an exception leaves Run early. After a normal run this is a second call,
  // which finds the handles already zeroed and does nothing.
  ~MultiUpdateTest() { DeleteCopies(); }
  bool Run();

 private:
  // Uses the steady clock so that a change of the system time cannot trip or postpone the timeout.
  // The answer is meaningful only once Prepare has set steadyStart_.
  double SinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - steadyStart_).count();
  }
  // The limit is polled between steps; a running update is not interrupted by it.
  bool TimedOut() const { return timeout_ > 0.0 && SinceStart() >= timeout_; }
  void CollectBodyTags(std::vector<tag_t>& tags) const;
  bool Prepare();
  void CopyBody(const Body& body);
  void DeleteCopies();
  void RunUpdate(int i, bool& leave);
  void CheckUpdate(UpdateResult& result);
  void CheckEntry(SampleData& entry);
  // Answers false when the rest of the entry's points are left unchecked.
  bool CheckPoint(SampleData& entry, size_t index, int counterpart, int copyFace, const std::vector<bool>& inside);
  void PassPoint(const SampleData& entry, const QW_VECTOR_s& point, int nearestFace, bool checkNormal);
  void Marker(int colour, const QW_VECTOR_s& point, const char* prefix) const {
    CreateMarkerPointInPart(o_.part, colour, point.coord, prefix);
  }
  void Summarise();

  Options o_;
  Outputs out_;
  // Holds the part's scale while the test object exists. RunUpdate goes back to the former scale
  // just for the duration of the host's update.
  ScaleScope units_;
  ReportDocument document_;
  double kernelTolerance_ = 0.0;
  double timeout_ = 0.0;  // seconds, 0 for none
  std::time_t start_ = 0;
  std::chrono::steady_clock::time_point steadyStart_;
  std::string leaf_;

  // The bodies as they were before the first update. Afterwards only their host tags are used,
  // since the kernel bodies behind them may have been replaced.
  std::vector<Body> initial_;
  std::map<unsigned int, Kora::UString> initialNames_;  // names while the bodies are alive
  std::vector<SampleData> entries_;
  ExamineGeometryReport report_;
  // First half of the counterpart lookup, the second being after_. The identifier is the link
  // between a face before and after an update, because kernel tags may change.
  std::map<int, int> before_;  // kernel tag -> sub-file identifier of the initial bodies
  std::map<int, int> copies_;  // initial face or edge -> its counterpart in the tracked copy
  // Host body tag to its kernel copy, which is set to 0 once the copy is deleted.
  std::map<unsigned int, int> bodyCopies_;
  std::vector<tag_t> unblanked_;
  double beforeVolume_ = 0.0;
  double beforeArea_ = 0.0;
  // Counted from the tracked copies, so a body that gave no sample entries, or whose copy failed,
  // adds nothing.
  int sourceFaces_ = 0;
  int sourceEdges_ = 0;
  // Counted once in Prepare, so points created by late sampling are not part of it.
  int samplePoints_ = 0;
  ModlUtils::FeatureRecordSet initialFailing_;
  std::vector<UpdateResult> results_;
  // Running totals over the whole test, unlike changedFaces_ and changedEdges_, which start from
  // zero for each checked update.
  int lateFaces_ = 0;
  int lateEdges_ = 0;
  // Once set it stays set for the rest of the test, and its negation is the status given to the
  // report document. An error code from the update or a failing point sets it; a volume, area or
  // normal difference alone does not.
  bool reportFailure_ = false;
  double totalUpdateTime_ = 0.0;
  // Becomes true when a check has run to its end. It is what Run answers, so a test in which no
  // update got as far as a full check answers false.
  bool checked_ = false;

  // State of the update being checked.
  std::vector<Body> updated_;
  std::map<int, int> after_;  // sub-file identifier -> kernel tag of the updated bodies
  int changedFaces_ = 0;
  int changedEdges_ = 0;
  // Besides being a result, this is a threshold while points are checked: CheckPoint tries its
  // extra geometric tests only for a point that would raise it.
  double maxDeviation_ = 0.0;  // kernel units
  QW_VECTOR_s maxDeviationPoint_{};
  std::vector<double> failingDeviations_;
  std::vector<std::array<double, 3>> failingPoints_;
  // Host tags of the faces to blame. Being a set, it counts a face once however many points fail
  // on it.
  std::set<unsigned int> failingFaces_;
  std::set<int> reversedFaces_;
  std::set<int> normalChecked_;
};

// Merges the reference set and layer selections. Without the removal of duplicates, a body found
// both ways would be compared twice and counted twice in the volume and area sums. CheckUpdate
// calls this again because an update can change which bodies qualify.
void MultiUpdateTest::CollectBodyTags(std::vector<tag_t>& tags) const {
  CollectBodiesOfReferenceSet(o_.part, o_.refsetName, tags);
  CollectBodiesOnLayers(o_.part, o_.layers, tags);
  SortAndUniquifyTags(tags);
}

// Keeps the shape before the update available to later checks, when the original kernel faces may
// no longer exist. If the copy fails, nothing is recorded, and later lookups for this body's faces
// answer 0.
void MultiUpdateTest::CopyBody(const Body& body) {
  // The copy is made in the default partition (the current one when there is none), inside a
  // partition mark of its own.
  const int current = UNDO_QG_ask_current_partition();
  const int defaultPartition = UNDO_QG_ask_default_partition();
  // Switching partitions affects the whole session, so the former one is put back at the end on
  // the success and failure paths alike.
  if (defaultPartition != 0) UNDO_QG_set_current_partition(defaultPartition);
  int pmark = 0;
  // A mark needs a current partition. When there is none, or setting the mark fails, pmark is 0
  // and the deletion below is skipped.
  if (UNDO_QG_ask_current_partition() != 0 && QY_GUARD_KERNEL(UNDO_QG_set_pmark(&pmark)) != 0) pmark = 0;
  int copy = 0, nFaces = 0, nEdges = 0;
  int *faces = nullptr, *faceCopies = nullptr, *edges = nullptr, *edgeCopies = nullptr;
  const int code = QY_GUARD_KERNEL(
      ASSO_CopyBodyWithTracking(body.KernelBody(), &copy, &nFaces, &faces, &faceCopies, &nEdges, &edges, &edgeCopies));
  if (pmark != 0) QY_GUARD_KERNEL(UNDO_QG_delete_pmark(pmark));
  if (code == 0) {
    // The arrays run in parallel. With faces {41, 42} and copies {88, 89}, copies_[41] becomes 88
    // and copies_[42] becomes 89. Edges go into the same map, which relies on a face and an edge
    // not sharing a kernel tag.
    for (int i = 0; i < nFaces; ++i) copies_[faces[i]] = faceCopies[i];
    for (int i = 0; i < nEdges; ++i) copies_[edges[i]] = edgeCopies[i];
    sourceFaces_ += nFaces;
    sourceEdges_ += nEdges;
    bodyCopies_[body.BodyEntity()] = copy;
  }
  // The tracking arrays belong to this function after the call and are released whether or not the
  // copy succeeded.
  SM_free(faces);
  SM_free(faceCopies);
  SM_free(edges);
  SM_free(edgeCopies);
  UNDO_QG_set_current_partition(current);
}

// May be called repeatedly. Zeroing the handle makes a second call skip the entry, and CheckPoint
// likewise treats 0 as having no copy to consult.
void MultiUpdateTest::DeleteCopies() {
  for (auto& entry : bodyCopies_) {
    // A plain reference, not a structured binding: the kernel guard wraps its call in a lambda.
    int& copy = entry.second;
    QW_LOGICAL_t is = QW_LOGICAL_false;
    // An update may already have removed the copy, so the kernel is asked whether the tag is still
    // alive before it is deleted.
    if (copy != 0 && QY_GUARD_KERNEL(QW_ENTITY_is(copy, &is)) == 0 && is) QY_GUARD_KERNEL(QW_ENTITY_delete(1, &copy));
    copy = 0;
  }
}

// Preparation; false when the test ends before any update.
bool MultiUpdateTest::Prepare() {
  SetPartUnderTest(o_.part);
  // RunUpdate calls whichever method is registered, so this has to happen before the first round.
  PART_COMPARE_register_update_method(o_.updateAll ? &UpdateAllFeaturesWithUndoMark : &UpdateByRegeneratingAllFeatures);

  char* version = PART_GetPartSaveQVVersion(o_.part);
  Log().printf("Part last saved in version: %s\n", version != nullptr ? version : "unknown");
  SM_free(version);
  // Starts pessimistic: if no check takes place, fidelity remains failed unless one of the early
  // exits below says otherwise.
  out_.fidelityPassed = false;
  Log().printf("Bodies to process:\n");

  std::vector<tag_t> tags;
  CollectBodyTags(tags);
  if (Log().IsInDevelopmentEnvironment()) {
    ModlUtils::FeatureRecordSet features;
    PART_COMPARE_GenerateListOfBodyBasedParametericFeatures(o_.part, features);
    // In a development environment, a part without body-based parametric features is treated as
    // having no bodies and takes the path for an empty list below.
    if (features.empty()) tags.clear();
  }
  // CheckUpdate passes the same condition when it rebuilds the bodies, so both sides of the
  // comparison are prepared alike. Change the two together.
  const bool skipProperties = o_.featureType != ::AllFeatures;
  BuildBodiesForComparison(o_.tolerance, tags, initial_, skipProperties, true);
  for (const Body& body : initial_) initialNames_[body.BodyEntity()] = AskBodyDisplayName(body.BodyEntity());

  if (initial_.empty()) {
    out_.fidelityPassed = out_.allPassed = true;
    out_.shapeWobble = out_.updateWobble = false;
    // With no bodies, a plain single update has nothing left to test. With three updates, or in
    // update-all mode, the run goes on: entries_ stays empty, and what is still watched is whether
    // the updates themselves fail.
    if (!o_.updateAll && o_.updates <= 1) {
      Log().printf("ZERO filtered bodies for Fidelity Checking. Exiting ...\n");
      return false;
    }
    Log().printf("No filtered bodies for Fidelity Checking. Checking for feature update failures only!");
  }

  timeout_ = o_.timeoutHours > 0.0 ? o_.timeoutHours * 3600.0 : 0.0;
  start_ = std::time(nullptr);
  steadyStart_ = std::chrono::steady_clock::now();
  leaf_ = AskPartLeafName(o_.part);
  document_.Begin(leaf_, nullptr, start_);

  // The percentage test looks at totals over the bodies, so growth in one can cancel shrinkage in
  // another. The point checks are what catch such a case.
  for (const Body& body : initial_) {
    beforeVolume_ += body.Volume();
    beforeArea_ += body.SurfaceArea();
    if (ES_is_blanked(body.BodyEntity())) {
      ES_write_blank_status(body.BodyEntity(), 0);
      // Remembered so that the display is regenerated for just the bodies whose blank status was
      // changed.
      unblanked_.push_back(body.BodyEntity());
    }
  }
  if (const tag_t view = DSS_VIEW_ask_work_view(); view != NULL_TAG) {
    int style = 0;
    DSS_VIEW_ask_rendering_style(view, &style);
    if (style > 2 && style != 6) DSS_VIEW_set_rendering_style(view, 0);
  }
  if (!unblanked_.empty()) {
    DSS_REGEN_regen_objs_in_views(0, nullptr, static_cast<int>(unblanked_.size()), unblanked_.data());
  }

  // The sample entries, identifiers and copies must be taken here, while the geometry is
  // untouched. After the first update there is no way back to this state.
  for (Body& body : initial_) {
    const size_t had = entries_.size();
    body.CreateSampleData(0, o_.useKnots, o_.density, o_.examineGeometry, o_.checkTinyEdges, o_.checkEdgePrecision,
                          o_.excludeFillCorners, true,
                          static_cast<Kora::QY::FeatureTypesForFidelityChecking>(o_.featureType), entries_, &report_);
    // CheckEntry looks things up by entry, so a body that added none needs neither identifiers nor
    // a copy.
    if (entries_.size() == had) continue;
    Body::QwTagSubFileId(body.KernelBody(), before_);
    CopyBody(body);
  }

  ReportFeaturesOverFidelityTolerance(o_.part, o_.tolerance);
  if (report_.structureFaultCount > 0) {
    Log().printf("Faces/edges failing data-consistency checks: %d\n", report_.structureFaultCount);
  }
  if (report_.faceFaceFaultCount > 0) {
    Log().printf("Faces failing face-face intersection checks: %d\n", report_.faceFaceFaultCount);
  }
  if (report_.selfIntersectionCount > 0) {
    Log().printf("Faces failing surface self-intersection checks: %d\n", report_.selfIntersectionCount);
  }
  if (Log().IsInDevelopmentEnvironment()) {
    if (report_.tolerantEdgeCount > 0) {
      Log().printf("Edges with tolerance higher than Fidelity Tolerance: %d\n", report_.tolerantEdgeCount);
      // The precision is gathered in kernel units and converted for display.
      Log().printf("Maximum edge tolerance in model: %f\n", report_.maxEdgePrecision * qxsfac.kernel_to_model);
    }
    if (report_.tinyEdgeCount > 0) Log().printf("Edges smaller than Fidelity Tolerance: %d\n\n", report_.tinyEdgeCount);
  }

  kernelTolerance_ = o_.tolerance * qxsfac.model_to_kernel;
  for (SampleData& entry : entries_) {
    samplePoints_ += static_cast<int>(entry.points.size());
    // Such an entry may need sampling after an update, when its original face can be gone. Entries
    // that already have points keep them.
    if (entry.useChecksum && entry.points.empty()) {
      // Late sample points then lie on the tracked copy, the shape before any update.
      entry.mappedFace = Lookup(copies_, entry.faceTag);
      entry.mappedEdge = Lookup(copies_, entry.edgeTag);
    }
  }
  Log().printf("%d faces on source\n", sourceFaces_);
  Log().printf("%d edges on source\n", sourceEdges_);
  Log().printf("Fidelity sample point generation on source deferred till coincidence and geometry checks fail.\n");
  if (samplePoints_ > 0) Log().printf("%d sample points on source\n", samplePoints_);
  Log().printf(samplePoints_ > 0 ? "Examine geometry checks and generating sample points took: %s\n"
                                 : "Examine geometry checks took: %s\n",
               FormatElapsedTime(SinceStart()).c_str());

  if (o_.updates > 1) {
    // Examination alone can use up the time. The flags then say passed because no failure was
    // seen, yet Run answers false, so the caller can tell that nothing was compared.
    if (TimedOut()) {
      out_.fidelityPassed = out_.allPassed = true;
      out_.shapeWobble = out_.updateWobble = false;
      Log().printf("\nExceeded timeout limit. Exiting without fidelity checking...\n");
      // Run returns at once when Prepare answers false, so this exit cleans up and closes the
      // document itself. The earlier exit for an empty body list comes before the document is
      // begun and before copies exist.
      DeleteCopies();
      document_.End(!reportFailure_);
      return false;
    }
    Log().printf(
        "\n\n================================= Starting Multi-Update Fidelity Test "
        "===================================\n");
    Log().printf("%s", kRuleLine);
  }
  // Baseline for judging updates: a feature that was already failing before the test is not held
  // against a later update.
  CM_update_get_failing_features_set(initialFailing_);
  return true;
}

// Runs one round, where i counts from zero and the log shows i + 1. Setting leave ends the loop in
// Run.
void MultiUpdateTest::RunUpdate(int i, bool& leave) {
  const bool several = o_.updates > 1;
  AlgorithmVersion::SetWobbleTestIteration(i);
  if (several) {
    Log().printf(
        "======================================= Start Update [%2d] ===============================================\n",
        i + 1);
  }
  std::vector<tag_t> marked;
  // Marks have to be set before the update; comparing against them afterwards shows which features
  // were recalculated.
  if (o_.updateAll) PART_COMPARE_MarkBrowseableFeaturesPreUpdateToDetectRecalculation(o_.part, marked);

  const auto updateStart = std::chrono::steady_clock::now();
  UPDATE_set_def_edu_option(32768);
  CM_update_set_show_report_preference(false);
  int code = 0;
  try {
    // With no method registered, code stays 0 and the round is judged by the failing features
    // alone.
    if (PART_COMPARE_update_fn_t update = RegisteredUpdateMethod()) {
      // The update is the host's own, made under the scale the session has.
      ScaleScope session(units_.Former());
      code = update();
    }
    if (code != 0) {
      Log().printf("\nError in updating part.\n");
      Log().printf("Error: %s\n", ERROR_ask_fail_message(code).c_str());
      reportFailure_ = true;
    }
  } catch (...) {
    // Whatever the update raises is this update's failure to report, not the end of the test.
    Log().printf("\nError in updating part.\n");
    Log().printf("Exception returned when updating part\n");
    code = 0;
  }
  const double updateTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - updateStart).count();
  if (several) {
    Log().printf("Update took: %s\n", FormatElapsedTime(updateTime).c_str());
  } else {
    Log().printf("\n");
  }
  totalUpdateTime_ += updateTime;
  const char* const endLine =
      "======================================== End Update [%2d] ================================================\n\n";
  // An update that used up the time is not judged: it adds no row to results_, and so Summarise
  // does not count it.
  if (TimedOut()) {
    Log().printf(endLine, i + 1);
    leave = true;
    return;
  }

  ModlUtils::FeatureRecordSet failing, newFailures, newPasses;
  CM_update_get_failing_features_set(failing);
  // If A and B failed at the start and B and C fail now, C is a new failure and A a new pass. Only
  // new failures count against the update.
  CM_update_check_new_failures_and_new_passes(initialFailing_, failing, newFailures, newPasses);
  UpdateResult result;
  result.updatePassed = code == 0 && newFailures.empty();
  // Summarise sets this flag for a multi-update run; a single update does not get there, so its
  // flag is set here.
  if (!several) out_.allPassed = result.updatePassed;

  if (o_.updateAll) {
    ModlUtils::FeatureRecordSet recreated, inactive;
    PART_COMPARE_DetectRecalculationPostUpdateForBrowseableFeatures(o_.part, marked, recreated, inactive);
    const int n = static_cast<int>(marked.size());
    Log().printf("Browseable features recreated : %3d out of %-4d\n", static_cast<int>(recreated.size()), n);
    Log().printf("Browseable features inactive  : %3d out of %-4d\n", static_cast<int>(inactive.size()), n);
    // The first element is taken as the earliest feature, which rests on the ordering of the
    // record set.
    if (!recreated.empty()) {
      char* name = FREC_ask_proper_name(*recreated.begin());
      Log().printf("Earliest feature recreated : %s\n", name != nullptr ? name : "");
      SM_free(name);
    }
    if (!inactive.empty()) {
      char* name = FREC_ask_proper_name(*inactive.begin());
      Log().printf("Earliest feature in failed/suppressed/inactive state : %s\n", name != nullptr ? name : "");
      SM_free(name);
    }
  }

  if (result.updatePassed) {
    CheckUpdate(result);
  } else {
    result.fidelityPassed = false;
    result.facesCompared = 0;
    // Without an updated shape to measure, the row shows the worst case. For a source of 12 faces
    // it reads 0 compared, 12 failing and 100 for both differences and the deviation.
    result.facesFailing = sourceFaces_;
    result.pointsFailing = samplePoints_;
    result.areaDifference = result.volumeDifference = result.maxDeviation = 100.0;
    LogNewFeatureFailures(newFailures);
  }
  results_.push_back(result);

  if (several) {
    Log().printf("Total elapsed time : %s\n", FormatElapsedTime(SinceStart()).c_str());
    Log().printf(endLine, i + 1);
    // Checked again because the comparison can take long too. Unlike the earlier timeout exit,
    // this one keeps the round's row.
    if (TimedOut()) {
      leave = true;
    } else if (o_.stopOnFailure && !result.updatePassed) {
      Log().printf(
          "=================================== Stopping test: update failed "
          "========================================\n\n");
      leave = true;
    } else if (o_.stopOnFailure && !out_.fidelityPassed) {
      Log().printf(
          "=================================== Stopping test: fidelity failed "
          "======================================\n\n");
      leave = true;
    }
  }
}

// Rebuilds the body list, sums volume and area, resets the per-update state, checks the entries
// against the updated bodies and derives the verdict. It must follow a successful update, because
// the tags and boxes gathered here describe the current geometry.
void MultiUpdateTest::CheckUpdate(UpdateResult& result) {
  Log().printf("Updated Bodies to process:\n");
  std::vector<tag_t> tags;
  CollectBodyTags(tags);
  updated_.clear();
  if (!initial_.empty()) {
    BuildBodiesForComparison(o_.tolerance, tags, updated_, o_.featureType != ::AllFeatures, true);
    for (const Body& body : initial_) {
      const unsigned int host = body.BodyEntity();
      // Bodies are matched by host tag, which can outlive the kernel body. A missing body is just
      // logged here; its entries still go through the checks below, where no updated body with its
      // tag is left to search.
      const bool alive =
          std::any_of(updated_.begin(), updated_.end(), [host](const Body& b) { return b.BodyEntity() == host; });
      if (!alive) {
        Log().printf("Body %s failed fidelity checks as it is not alive.\n", initialNames_[host].utf8_str());
      }
    }
  }

  Body::BoxMap faceBoxes;
  after_.clear();
  double afterVolume = 0.0, afterArea = 0.0;
  for (Body& body : updated_) {
    body.CreateFaceBoundingBoxList(faceBoxes, kernelTolerance_);
    Body::SubFileIdQwTag(body.KernelBody(), after_);
    afterVolume += body.Volume();
    afterArea += body.SurfaceArea();
  }
  const double volumeDifference = PercentChange(beforeVolume_, afterVolume);
  const double areaDifference = PercentChange(beforeArea_, afterArea);
  LogVolumeAndArea(Log(), beforeVolume_, afterVolume, beforeArea_, afterArea, o_.percentage);
  // The table gets the gated value, while the report and the verdict use the raw one. With a limit
  // of 0.1, a change of 0.05 is stored as 0 and one of -0.3 as -0.3.
  result.volumeDifference = std::fabs(volumeDifference) > o_.percentage ? volumeDifference : 0.0;
  result.areaDifference = std::fabs(areaDifference) > o_.percentage ? areaDifference : 0.0;

  const int facesToCompare = static_cast<int>(faceBoxes.size());
  // The identifier map holds faces and edges together, whereas boxes exist for faces. With 30
  // identifiers and 12 boxes, 18 edges remain.
  const int edgesToCompare = static_cast<int>(after_.size()) - facesToCompare;
  Log().printf("%d faces to compare\n", facesToCompare);
  Log().printf("%d edges to compare\n", edgesToCompare);
  result.facesCompared = facesToCompare;
  // The state left by the previous round must be cleared before the entries are checked, or its
  // failures would be counted again in this one.
  changedFaces_ = changedEdges_ = 0;
  failingDeviations_.clear();
  failingPoints_.clear();
  failingFaces_.clear();
  reversedFaces_.clear();
  normalChecked_.clear();
  maxDeviation_ = 0.0;
  maxDeviationPoint_ = QW_VECTOR_s{};

  for (SampleData& entry : entries_) CheckEntry(entry);

  const double f = qxsfac.model_to_kernel;
  const double maxDeviation = maxDeviation_ / f;
  const bool dev = Log().IsInDevelopmentEnvironment();
  if (dev) {
    LogChecksumCounts(Log(), changedFaces_, changedEdges_, lateFaces_, lateEdges_, facesToCompare, edgesToCompare);
  }
  Log().printf("Number of faces failing fidelity check: %d\n", static_cast<int>(failingFaces_.size()));
  if (dev) {
    Log().printf("Faces failing fidelity check:\n");
    bool any = false;
    for (const unsigned int face : failingFaces_) {
      OM::Object* o = face != 0 ? TAG_ask_pointer_of_tag(face) : nullptr;
      // A tag that no longer leads to a face is left out of this listing but still counts in the
      // number above.
      if (o == nullptr || !o->IsOfClass(Kora::Solid::FaceClassId)) continue;
      Log().printf("\tFace failing fidelity check: %s\n", AskSolidDescription(face).utf8_str());
      any = true;
    }
    if (any) Log().printf("\n");
  }
  Log().printf("Number of points failing fidelity check: %d\n", static_cast<int>(failingPoints_.size()));
  Log().printf("Maximum deviation: %.6g\n", maxDeviation);
  Log().printf("Number of faces with flipped normals: %d\n", static_cast<int>(reversedFaces_.size()));

  const std::array<double, 3> position = InModelUnits(maxDeviationPoint_, f);
  out_.fidelityPassed = failingPoints_.empty() && reversedFaces_.empty();
  if (!out_.fidelityPassed) {
    Log().printf("Maximum deviation occurs around coordinates (%.8g, %.8g, %.8g)\n", position[0], position[1],
                 position[2]);
  }
  result.facesFailing = static_cast<int>(failingFaces_.size());
  result.pointsFailing = static_cast<int>(failingPoints_.size());
  result.maxDeviation = maxDeviation;
  // Volume and area are judged after the deviation message, so a failure on these totals alone
  // does not point to a location where no point deviated.
  if (out_.fidelityPassed &&
      (std::fabs(volumeDifference) > o_.percentage || std::fabs(areaDifference) > o_.percentage)) {
    out_.fidelityPassed = false;
  }
  result.fidelityPassed = out_.fidelityPassed;

  ReportBodyValues values;
  values.fidelityTolerance = o_.tolerance;
  values.percentageTolerance = o_.percentage;
  values.sourceVolume = beforeVolume_;
  values.targetVolume = afterVolume;
  values.volumeDifference = volumeDifference;
  values.sourceArea = beforeArea_;
  values.targetArea = afterArea;
  values.areaDifference = areaDifference;
  values.maxDeviation = maxDeviation;
  values.maxDeviationPoint = position;
  values.failingDeviations = failingDeviations_;
  values.failingPoints = failingPoints_;
  values.facesCompared = facesToCompare;
  values.failingFaces = static_cast<int>(failingFaces_.size());
  values.reversedFaces = static_cast<int>(reversedFaces_.size());
  values.samplePoints = samplePoints_;
  values.lengthUnit = AskModelLengthUnitText(o_.part);
  WriteReportBodySection(values);
  checked_ = true;
}

// Tries the cheapest proof of equality first: same kernel face or same checksum, then coincidence
// of the two faces, and sample points as the last resort. A success at an earlier stage saves the
// sampling, but for a face the direction of the normal is still checked.
void MultiUpdateTest::CheckEntry(SampleData& entry) {
  const bool isEdge = entry.entityClass == QW_CLASS_edge;
  // Goes from old kernel tag to identifier to new kernel tag. If face 41 had identifier 7 and the
  // updated body lists 7 as face 93, the answer is 93; a gap in either step gives 0.
  auto counterpartOf = [this](int kernel) -> int {
    auto id = before_.find(kernel);
    if (id == before_.end()) return 0;
    return Lookup(after_, id->second);
  };
  // An edge entry carries a face tag too, and its points are measured against that face's
  // counterpart first.
  const int counterpart = counterpartOf(entry.faceTag);
  const int copyFace = Lookup(copies_, entry.faceTag);
  std::vector<bool> inside;

  if (!isEdge) {
    // A kernel face that survived the update is the face itself. A face of the same shape may still
    // face the other way: its normal is checked all the same.
    if ((o_.updateAll && counterpart != 0 && counterpart == entry.faceTag) ||
        (counterpart != 0 && SameStoredChecksum(counterpart, entry, changedFaces_))) {
      CheckNormalOfMatchedFace(entry, counterpart, Coincidence::None, o_.mark, normalChecked_, reversedFaces_);
      return;
    }
    if (counterpart != 0) {
      // The tracked copy stands in for the original face, which the update may have destroyed.
      const Coincidence coincidence = FaceCoincidence(copyFace, counterpart, kernelTolerance_);
      if (coincidence != Coincidence::None) {
        if (o_.show) {
          for (const QW_VECTOR_s& p : entry.points) Marker(kSamplePointColour, p, kSamplePoint);
        }
        CheckNormalOfMatchedFace(entry, counterpart, coincidence, o_.mark, normalChecked_, reversedFaces_);
        return;
      }
    }
    SampleLate(entry, true, o_.useKnots, o_.density, o_.tolerance, &report_, lateFaces_);
    // One bulk test for the whole face: points found inside the counterpart need no closest-point
    // search of their own. Edge entries leave the list empty.
    if (counterpart != 0) PART_COMPARE_CheckMultiplePointsInFace(counterpart, entry.points, inside);
  } else {
    const int counterpartEdge = counterpartOf(entry.edgeTag);
    // An edge has no normal to compare, so an unchanged one is finished at this point.
    if (o_.updateAll && counterpartEdge != 0 && counterpartEdge == entry.edgeTag) return;
    if (counterpartEdge != 0 && SameStoredChecksum(counterpartEdge, entry, changedEdges_)) return;
    SampleLate(entry, false, o_.useKnots, o_.density, o_.tolerance, &report_, lateEdges_);
  }
  for (size_t i = 0; i < entry.points.size(); ++i) {
    if (!CheckPoint(entry, i, counterpart, copyFace, inside)) break;
  }
}

// Looks for the point on the counterpart face, then on the faces of the same body after the
// update. A point found on neither is recorded as a failure, unless one of the two extra tests
// below excuses it.
bool MultiUpdateTest::CheckPoint(SampleData& entry, size_t index, int counterpart, int copyFace,
                                 const std::vector<bool>& inside) {
  const QW_VECTOR_s point = entry.points[index];
  // The size comparison keeps the index valid when the bulk test was not run or gave no full
  // answer.
  if (inside.size() == entry.points.size() && inside[index]) {
    PassPoint(entry, point, 0, false);
    return true;
  }
  double d = DBL_MAX;
  int nearestFace = 0;
  unsigned int failingCandidate = 0;
  bool within = false;
  QW_VECTOR_s closest{};
  if (counterpart != 0) {
    double distance = DBL_MAX;
    if (Body::GetClosestPointTo(counterpart, point, kernelTolerance_, distance, closest)) {
      within = true;
      nearestFace = counterpart;
    } else if (distance < d) {
      // The counterpart's distance is kept as the one to beat, but no face is blamed yet; that
      // happens in the search of the body.
      d = distance;
    }
  }
  if (!within) {
    for (Body& body : updated_) {
      // A surface of a different body does not count as a match, even when it passes through the
      // point.
      if (body.BodyEntity() != entry.bodyEntity) continue;
      double distance = DBL_MAX;
      unsigned int face = 0;
      if (Body::GetClosestPointToFaceFaster(point, body.KernelBody(), body.GetFaceBoundingBoxMap(), kernelTolerance_,
                                            distance, closest, face)) {
        within = true;
        nearestFace = static_cast<int>(face);
        break;
      }
      // The slack lets a tie name the face. If the counterpart was 0.02 away and the body search
      // finds the same face at 0.02, it becomes the candidate, where a strict comparison would
      // leave none.
      if (d + kSlack > distance) {
        d = distance;
        failingCandidate = HostTagOfKernel(static_cast<int>(face));
      }
    }
  }
  if (within) {
    PassPoint(entry, point, nearestFace, true);
    return true;
  }

  // The extra tests are reserved for a point that would set a new maximum. With a maximum of 0.5,
  // a point at 0.3 is recorded directly, while one at 0.8 must first get past both of them.
  if (d > maxDeviation_ + kSlack) {
    if (PART_COMPARE_CheckFaceToFaceCoincidence(copyFace, counterpart, kernelTolerance_)) {
      if (o_.show) {
        for (size_t i = index; i < entry.points.size(); ++i) Marker(kSamplePointColour, entry.points[i], kSamplePoint);
      }
      // Coincident faces settle the matter for the whole entry, so CheckEntry stops going through
      // its points.
      return false;
    }
    // A point off the shape before the update is no valid sample of it.
    auto copy = bodyCopies_.find(entry.bodyEntity);
    if (copy != bodyCopies_.end() && copy->second != 0 &&
        !IsPointWithinToleranceOfTopology(copy->second, point, kernelTolerance_)) {
      PassPoint(entry, point, 0, false);
      return true;
    }
  }

  reportFailure_ = true;
  if (entry.entity != 0 && (o_.mark || o_.show)) {
    Kora::Attr::UserName::Set(entry.entity, Kora::UString(UpperCase("Fidelity Failure")));
  }
  // A distance still at DBL_MAX means that no face was found. The point counts as failing, but the
  // value is not a measurement and must not become the maximum.
  if (d > maxDeviation_ + kSlack && d < DBL_MAX) {
    maxDeviation_ = d;
    maxDeviationPoint_ = point;
  }
  const double deviation = DeviationInModelUnits(d);
  failingDeviations_.push_back(deviation);
  failingPoints_.push_back(InModelUnits(point, qxsfac.model_to_kernel));
  // A failure with no face to blame counts no face.
  if (failingCandidate != 0) failingFaces_.insert(failingCandidate);
  if (o_.mark) {
    char prefix[128];
    std::snprintf(prefix, sizeof prefix, "Failed Fidelity Point(%.6g)", deviation);
    Marker(kFailedPointColour, point, prefix);
  } else if (o_.show) {
    Marker(kSamplePointColour, point, kSamplePoint);
  }
  return true;
}

// Callers that accepted a point without a nearest face pass 0 and turn the normal check off.
void MultiUpdateTest::PassPoint(const SampleData& entry, const QW_VECTOR_s& point, int nearestFace, bool checkNormal) {
  if (checkNormal) {
    CheckNormalOfMatchedFace(entry, nearestFace, Coincidence::None, o_.mark, normalChecked_, reversedFaces_);
  }
  if (o_.show) Marker(kSamplePointColour, point, kSamplePoint);
}

// Derives the overall flags from the rows and replaces what the last round left in them.
void MultiUpdateTest::Summarise() {
  const int n = static_cast<int>(results_.size());
  int failed = 0;
  bool wobble = false;
  std::vector<const UpdateResult*> deviations;
  for (int i = 0; i < n; ++i) {
    if (!results_[i].updatePassed) ++failed;
    // Compares neighbouring rounds: pass, fail, pass is a wobble, whereas failing throughout is
    // not.
    if (i > 0 && results_[i].updatePassed != results_[i - 1].updatePassed) wobble = true;
    // Failed updates are left out because their fill values would look like huge deviations.
    if (results_[i].updatePassed && !results_[i].fidelityPassed) deviations.push_back(&results_[i]);
  }
  out_.updateWobble = wobble;
  const int shapeDeviations = static_cast<int>(deviations.size());
  const bool fidelityFailure = shapeDeviations > 0;
  // The shape wobbles when some successful updates kept it and others did not. With 5 rounds, 1
  // failed update and 2 deviations, 4 > 2 holds; with 4 deviations the result was consistently
  // off, and it does not.
  out_.shapeWobble = fidelityFailure && n - failed > shapeDeviations;
  bool unstable = false;
  bool referenceFixed = false;
  int referenceCount = 0;
  double referenceDeviation = 0.0;
  for (const UpdateResult* r : deviations) {
    // Rows become the reference without being compared until one with failing faces fixes it. For
    // failing counts 0, 3, 3, 4 the second row is the reference, the third agrees with it and the
    // fourth makes the result unstable.
    if (!referenceFixed) {
      referenceCount = r->facesFailing;
      referenceDeviation = r->maxDeviation;
      referenceFixed = r->facesFailing != 0;
      continue;
    }
    // Deviations may differ by one hundredth of the tolerance: 0.0002 for a tolerance of 0.02.
    if (r->facesFailing != referenceCount || std::fabs(r->maxDeviation - referenceDeviation) > 0.01 * o_.tolerance) {
      unstable = true;
    }
  }
  LogMultiUpdateResultHeader();
  for (int i = 0; i < n; ++i) {
    const UpdateResult& r = results_[i];
    LogMultiUpdateResultRow(i + 1, r.updatePassed, r.fidelityPassed, r.facesCompared, r.facesFailing, r.pointsFailing,
                            r.areaDifference, r.volumeDifference, r.maxDeviation);
  }
  LogMultiUpdateSummary(wobble, fidelityFailure, out_.shapeWobble, unstable, n, failed, shapeDeviations);
  out_.allPassed = failed == 0;
  out_.fidelityPassed = !fidelityFailure;
  // Folded in after the summary is logged, because the log tells shape wobble and instability
  // apart while the caller gets a single flag.
  out_.shapeWobble = out_.shapeWobble || unstable;
}

// True when at least one update was fully checked, whatever the check found.
bool MultiUpdateTest::Run() {
  if (!Prepare()) return false;
  for (int i = 0; i < o_.updates; ++i) {
    bool leave = false;
    RunUpdate(i, leave);
    if (leave) break;
  }
  // Takes the session out of the numbered iterations that RunUpdate set; the early exits come
  // before the loop and need no reset.
  AlgorithmVersion::SetWobbleTestIteration(-1);
  DeleteCopies();
  if (o_.updates > 1) Summarise();
  if (Log().IsInDevelopmentEnvironment() && (o_.mark || o_.show)) DSS_REGEN_regenerate_display(1, nullptr);
  const double elapsed = document_.End(!reportFailure_);
  Log().printf("\nModel update(s) took : %s\n", FormatElapsedTime(totalUpdateTime_).c_str());
  Log().printf("Process duration: %s\n", FormatElapsedTime(elapsed).c_str());
  Log().printf("---------------------------\n");
  return checked_;
}

}  // namespace
}  // namespace Kora::QY

int PART_COMPARE_part(tag_t part, const char* refsetName, const char* layers, bool markFailures, bool showSamplePoints,
                      bool useKnots, int density, double fidelityTolerance, double percentageTolerance,
                      bool examineGeometry, bool checkTinyEdges, bool checkEdgePrecision, bool excludeFillCorners,
                      double timeoutHours, bool updateAllMode, int updates, bool stopOnFailure,
                      FeatureTypesForFidelityChecking featureType, bool& allUpdatesPassed, bool& updateWobble,
                      bool& fidelityPassed, bool& shapeWobble) {
  if (part == NULL_TAG) return 1;
  // Answers 1 for a null part, the gate's own code when it refuses, 0 when an update was checked,
  // 10 when the test ended without a check, and -100 after an exception. Whether the shape was
  // kept is told by the flags, not by this number.
  const int gate = Kora::QY::CheckDebugGate();
  if (gate != 0) return gate;
  Kora::QY::MsgList::getInstance();
  Kora::QY::Report* report = Kora::QY::Report::getInstance();
  Kora::QY::Options options;
  options.part = part;
  options.refsetName = refsetName;
  options.layers = layers;
  options.mark = markFailures;
  options.show = showSamplePoints;
  options.useKnots = useKnots;
  options.density = density;
  options.tolerance = fidelityTolerance;
  options.percentage = percentageTolerance;
  options.examineGeometry = examineGeometry;
  options.checkTinyEdges = checkTinyEdges;
  options.checkEdgePrecision = checkEdgePrecision;
  options.excludeFillCorners = excludeFillCorners;
  options.timeoutHours = timeoutHours;
  options.updateAll = updateAllMode;
  options.updates = updates;
  options.stopOnFailure = stopOnFailure;
  options.featureType = featureType;
  int result = 10;
  try {
    // The test object lives inside the try block, so its copies are deleted and its scale is
    // released before the report is closed.
    Kora::QY::MultiUpdateTest test(options, {allUpdatesPassed, updateWobble, fidelityPassed, shapeWobble});
    result = test.Run() ? 0 : 10;
  } catch (...) {
    result = -100;
  }
  report->Close();
  return result;
}
