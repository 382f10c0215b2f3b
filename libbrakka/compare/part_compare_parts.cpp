// The two-part body comparison: the bodies of both parts are chosen and summed, the source bodies
// are examined and their faces and edges stand ready with geometry checksums, and every face or edge
// whose counterpart in the target changed is sampled and measured against the target; the text log
// and the compare report tell the outcome.
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kora/legacy_commons.h>
#include <kora/obj_names.h>
#include <kora/sm.h>
#include <part_compare.h>
#include <qx_table.h>
#include <qy_body.h>
#include <qy_report.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compare/compare_kernel.h"
#include "compare/compare_report_xml.h"
#include "compare/qy_body_selection.h"
#include "compare/qy_compare_common.h"
#include "compare/qy_debug_gate.h"
#include "compare/qy_face_checks.h"

namespace Kora::QY {
namespace {

constexpr double kSlack = 1e-10;
constexpr double kLargest = std::numeric_limits<double>::max();
constexpr const char* kSamplePoint = "Sample Point";

// The source is the reference shape and the target is measured against it. The fidelity tolerance
// is in the source part's model units.
struct Options {
  tag_t source = NULL_TAG;
  tag_t target = NULL_TAG;
  const char* refsetName = nullptr;
  const char* layers = nullptr;
  bool markFailures = false;
  bool showSamplePoints = false;
  bool useKnots = false;
  int density = 0;
  double fidelityTolerance = 0.0;
  double percentageTolerance = 0.0;
  bool examineGeometry = false;
  bool checkTinyEdges = false;
  bool checkEdgePrecision = false;
  bool excludeFillCorners = false;
};

// One comparison's working state.
class Comparison {
 public:
  // Lengths, areas and volumes are measured in the source part's model units.
  explicit Comparison(const Options& options)
      : o_(options), log_(*MsgList::getInstance()), units_(ModelScaleOfPart(options.source)) {}
  // True when the comparison ran to its end.
  bool Run();
  // No sample point failed and no face normal was reversed.
  bool Verdict() const { return verdict_; }

 private:
  std::vector<Body> SelectBodies(tag_t part, const char* label);
  // The target kernel tag recognised as the source entity's counterpart; 0 when none.
  int Counterpart(int source) const;
  void CheckEntry(SampleData& entry);
  // False when the entry's remaining points are not to be checked.
  bool CheckPoint(SampleData& entry, size_t index, int counterpartFace, const std::vector<bool>& inside);
  void Marker(tag_t part, int colour, const QW_VECTOR_s& at, const char* prefix) {
    const double p[3] = {at.coord[0], at.coord[1], at.coord[2]};
    CreateMarkerPointInPart(part, colour, p, prefix);
  }

  // Held by reference, so the options must outlive the comparison; the entry function keeps them
  // on its stack for the whole call.
  const Options& o_;
  MsgList& log_;
  ScaleScope units_;
  ReportDocument document_;
  double kernelTolerance_ = 0.0;
  std::vector<Body> sourceBodies_, targetBodies_;
  std::vector<SampleData> entries_;
  ExamineGeometryReport examined_;
  // The maps run in opposite directions: source kernel tag to identifier, and identifier to target
  // kernel tag. Counterpart chains them.
  std::map<int, int> sourceMap_, targetMap_;
  Body::BoxMap targetFaceBoxes_;
  int changedFaces_ = 0, changedEdges_ = 0, lateFaces_ = 0, lateEdges_ = 0;
  // In kernel units until Run converts it. CheckPoint also uses it as the threshold above which a
  // point gets the extra tests.
  double maxDeviation_ = 0.0;
  QW_VECTOR_s maxDeviationPoint_{};
  std::vector<double> failingDeviations_;
  std::vector<std::array<double, 3>> failingPoints_;
  std::set<unsigned int> failingFaces_;
  std::set<int> reversedFaces_;
  std::set<int> normalChecked_;
  // Decides the status given to the report document, whereas the verdict also takes reversed
  // normals into account.
  bool pointFailed_ = false;
  // Stays false when Run leaves early, so an unfinished comparison does not read as a match.
  bool verdict_ = false;
};

// Applies the same reference set and layers to either part. Duplicates are removed first, as a
// body selected both ways would disturb the body count that Run compares.
std::vector<Body> Comparison::SelectBodies(tag_t part, const char* label) {
  BodyTagList tags;
  CollectBodiesOfReferenceSet(part, o_.refsetName, tags);
  CollectBodiesOnLayers(part, o_.layers, tags);
  const int n = SortAndUniquifyTags(tags);
  log_.printf("%s Bodies to process: %d\n", label, n);
  std::vector<Body> bodies;
  BuildBodiesForComparison(o_.fidelityTolerance, tags, bodies, false, true);
  return bodies;
}

// If source face 12 has identifier 5 and the target lists 5 as face 77, the answer is 77. Matching
// therefore depends on both parts using the same identifier for the same face or edge.
int Comparison::Counterpart(int source) const {
  auto id = sourceMap_.find(source);
  if (id == sourceMap_.end()) return 0;
  auto target = targetMap_.find(id->second);
  return target != targetMap_.end() ? target->second : 0;
}

// Goes from cheap to costly: checksum, coincidence of the two faces, then sample points. Nothing
// is updated here, so the source face itself is still there to be compared and no copy of it is
// needed.
void Comparison::CheckEntry(SampleData& entry) {
  const int face = Counterpart(entry.faceTag);
  std::vector<bool> inside;
  if (entry.entityClass == QW_CLASS_face) {
    if (face != 0) {
      // A face of the same shape may still face the other way: its normal is checked all the same.
      if (SameStoredChecksum(face, entry, changedFaces_)) {
        CheckNormalOfMatchedFace(entry, face, Coincidence::None, o_.markFailures, normalChecked_, reversedFaces_);
        return;
      }
      const Coincidence coincidence = FaceCoincidence(entry.faceTag, face, kernelTolerance_);
      if (coincidence != Coincidence::None) {
        if (o_.showSamplePoints) {
          for (const QW_VECTOR_s& p : entry.points) Marker(o_.source, kSamplePointColour, p, kSamplePoint);
        }
        CheckNormalOfMatchedFace(entry, face, coincidence, o_.markFailures, normalChecked_, reversedFaces_);
        return;
      }
    }
    SampleLate(entry, true, o_.useKnots, o_.density, o_.fidelityTolerance, &examined_, lateFaces_);
    // Marks the points that lie in the counterpart in one call, so that CheckPoint can accept them
    // without a search.
    if (face != 0) PART_COMPARE_CheckMultiplePointsInFace(face, entry.points, inside);
  } else {
    const int edge = Counterpart(entry.edgeTag);
    // An edge has no normal to check, so an equal checksum finishes it.
    if (edge != 0 && SameStoredChecksum(edge, entry, changedEdges_)) return;
    SampleLate(entry, false, o_.useKnots, o_.density, o_.fidelityTolerance, &examined_, lateEdges_);
  }
  for (size_t i = 0; i < entry.points.size(); ++i) {
    if (!CheckPoint(entry, i, face, inside)) break;
  }
}

// Measures one point against the counterpart face and, if that is not close enough, against the
// target bodies. A point found nowhere is recorded as failing unless one of the extra tests
// excuses it.
bool Comparison::CheckPoint(SampleData& entry, size_t index, int counterpartFace, const std::vector<bool>& inside) {
  const QW_VECTOR_s p = entry.points[index];
  // For edges the list is empty, and the size test then keeps the index from being used.
  if (inside.size() == entry.points.size() && inside[index]) {
    if (o_.showSamplePoints) Marker(o_.source, kSamplePointColour, p, kSamplePoint);
    return true;
  }
  double d = kLargest;
  int nearestFace = 0;
  unsigned int failingFace = 0;
  bool within = false;
  QW_VECTOR_s closest{};
  if (counterpartFace != 0) {
    nearestFace = counterpartFace;
    // On a miss, d keeps the distance to the counterpart as the value the search below has to
    // beat.
    within = Body::GetClosestPointTo(counterpartFace, p, kernelTolerance_, d, closest);
  }
  if (!within) {
    // Target bodies are searched without regard to which source body the point came from, so their
    // order in the two parts does not matter here. The first face within tolerance ends the
    // search.
    for (Body& body : targetBodies_) {
      double distance = kLargest;
      unsigned int face = 0;
      if (Body::GetClosestPointToFaceFaster(p, body.KernelBody(), body.GetFaceBoundingBoxMap(), kernelTolerance_,
                                            distance, closest, face)) {
        within = true;
        nearestFace = static_cast<int>(face);
        break;
      }
      // With the slack, a face at the same distance as the counterpart is still named: for d =
      // 0.02 and distance = 0.02 the test holds, and the face to blame is known.
      if (d + kSlack > distance) {
        d = distance;
        failingFace = HostTagOfKernel(static_cast<int>(face));
      }
    }
  }
  if (!within) {
    // Both extra tests are limited to points that would raise the maximum. With a maximum of 0.5,
    // a point at 0.3 is recorded as failing without them. A coincident pair of faces ends the
    // entry, while a bad sample skips just this point.
    if (d > maxDeviation_ + kSlack) {
      if (PART_COMPARE_CheckFaceToFaceCoincidence(entry.faceTag, counterpartFace, kernelTolerance_)) return false;
      // A point that is off its own face is no sample of it.
      if (!IsPointWithinToleranceOfTopology(entry.faceTag, p, kernelTolerance_)) return true;
    }
    pointFailed_ = true;
    if (failingFace != 0 && (o_.markFailures || o_.showSamplePoints)) {
      Kora::Attr::UserName::Set(failingFace, Kora::UString(UpperCase("Fidelity Failure")));
    }
    // A point for which no distance was found is listed as failing but does not set the maximum,
    // as the start value is not a measurement.
    if (d > maxDeviation_ + kSlack && d < kLargest) {
      maxDeviation_ = d;
      maxDeviationPoint_ = p;
    }
    const double deviation = DeviationInModelUnits(d);
    failingDeviations_.push_back(deviation);
    failingPoints_.push_back(InModelUnits(p, qxsfac.model_to_kernel));
    // A failure with no target face to blame counts no face.
    if (failingFace != 0) failingFaces_.insert(failingFace);
    if (o_.markFailures) {
      char name[128];
      std::snprintf(name, sizeof name, "Failed Fidelity Point(%.6g)", deviation);
      Marker(o_.target, kFailedPointColour, p, name);
      ColourObjectInPart(o_.target, failingFace, kFailingFaceColour);
    } else if (o_.showSamplePoints) {
      Marker(o_.target, kSamplePointColour, p, kSamplePoint);
    }
    return true;
  }
  // The point lies on the target, possibly on a face other than the counterpart, so the normal is
  // checked against the face on which it was found.
  CheckNormalOfMatchedFace(entry, nearestFace, Coincidence::None, o_.markFailures, normalChecked_, reversedFaces_);
  if (o_.showSamplePoints) Marker(o_.target, kSamplePointColour, p, kSamplePoint);
  return true;
}

// Selects and counts the bodies, gathers the source entries and the target's lookup data, checks
// the entries and writes the results. The answer says whether this ran to its end, not whether the
// parts agree.
bool Comparison::Run() {
  for (const auto& [label, part] : {std::pair{"Source", o_.source}, std::pair{"Target", o_.target}}) {
    // The version string has to be released with SM_free, and the deleter does so at the end of
    // each pass.
    std::unique_ptr<char, void (*)(char*)> version(PART_GetPartSaveQVVersion(part), [](char* p) { SM_free(p); });
    // A part never saved before has no version to show.
    log_.printf("%s part last saved in version: %s\n", label, version ? version.get() : "unknown");
  }
  sourceBodies_ = SelectBodies(o_.source, "Source");
  targetBodies_ = SelectBodies(o_.target, "Target");
  ReportFeaturesOverFidelityTolerance(o_.target, o_.fidelityTolerance);
  // Unequal counts end the comparison before the report document is begun, so there is nothing to
  // close on this path.
  if (sourceBodies_.size() != targetBodies_.size()) {
    log_.printf("Number of bodies does not match\n");
    log_.printf("Number of bodies in source part: %d\n", static_cast<int>(sourceBodies_.size()));
    log_.printf("Number of bodies in target part: %d\n", static_cast<int>(targetBodies_.size()));
    return false;
  }
  // The counts are equal at this point, so an empty source means an empty target as well.
  if (sourceBodies_.empty()) {
    log_.printf("No bodies found in refset %s\n", o_.refsetName != nullptr ? o_.refsetName : "");
    return false;
  }

  const std::time_t start = std::time(nullptr);
  const std::string sourceLeaf = AskPartLeafName(o_.source), targetLeaf = AskPartLeafName(o_.target);
  document_.Begin(sourceLeaf, targetLeaf.c_str(), start);
  kernelTolerance_ = o_.fidelityTolerance * qxsfac.model_to_kernel;

  double sourceVolume = 0.0, targetVolume = 0.0, sourceArea = 0.0, targetArea = 0.0;
  // Indexing both lists with i relies on the size check above. The pairs need not correspond,
  // since just the totals are used.
  for (size_t i = 0; i < sourceBodies_.size(); ++i) {
    sourceVolume += sourceBodies_[i].Volume();
    targetVolume += targetBodies_[i].Volume();
    sourceArea += sourceBodies_[i].SurfaceArea();
    targetArea += targetBodies_[i].SurfaceArea();
  }
  // These percentages are logged and reported but have no part in the verdict, which rests on
  // points and normals.
  const double volumeError = PercentChange(sourceVolume, targetVolume);
  const double areaError = PercentChange(sourceArea, targetArea);
  LogVolumeAndArea(log_, sourceVolume, targetVolume, sourceArea, targetArea, o_.percentageTolerance);

  for (Body& body : sourceBodies_) {
    body.CreateSampleData(0, o_.useKnots, o_.density, o_.examineGeometry, o_.checkTinyEdges, o_.checkEdgePrecision,
                          o_.excludeFillCorners, true, AllFeatures, entries_, &examined_);
    // Must be filled before the entries are checked: without it Counterpart answers 0, and
    // unchanged faces could no longer be recognised by checksum.
    Body::QwTagSubFileId(body.KernelBody(), sourceMap_);
  }
  for (Body& body : targetBodies_) {
    body.CreateFaceBoundingBoxList(targetFaceBoxes_, kernelTolerance_);
    Body::SubFileIdQwTag(body.KernelBody(), targetMap_);
  }

  int samplePoints = 0;
  for (const SampleData& entry : entries_) samplePoints += static_cast<int>(entry.points.size());
  const int faces = static_cast<int>(targetFaceBoxes_.size());
  // The map holds faces and edges together, so 30 identifiers and 12 face boxes leave 18 edges.
  const int edges = static_cast<int>(targetMap_.size()) - faces;
  log_.printf("%d faces to compare\n", faces);
  log_.printf("%d edges to compare\n\n", edges);
  log_.printf("Fidelity sample point generation on source deferred till coincidence and geometry checks fail.\n");
  if (samplePoints > 0) log_.printf("%d sample points\n", samplePoints);
  const std::string took = FormatElapsedTime(std::difftime(std::time(nullptr), start));
  if (samplePoints > 0) {
    log_.printf("Examine geometry checks and generating sample points took: %s\n\n", took.c_str());
  } else {
    log_.printf("Examine geometry checks took: %s\n\n", took.c_str());
  }
  log_.printf("Faces/edges failing data-consistency checks: %d\n", examined_.structureFaultCount);
  log_.printf("Faces failing face-face intersection checks: %d\n", examined_.faceFaceFaultCount);
  log_.printf("Faces failing surface self-intersection checks: %d\n", examined_.selfIntersectionCount);
  log_.printf("Edges with tolerance higher than Fidelity Tolerance: %d\n", examined_.tolerantEdgeCount);
  if (examined_.tolerantEdgeCount > 0) {
    log_.printf("Maximum edge tolerance in model: %f\n", examined_.maxEdgePrecision * qxsfac.kernel_to_model);
  }
  log_.printf("Edges smaller than Fidelity Tolerance: %d\n\n", examined_.tinyEdgeCount);

  for (SampleData& entry : entries_) CheckEntry(entry);

  const double f = qxsfac.model_to_kernel;
  const double maxDeviation = maxDeviation_ / f;
  const std::array<double, 3> at = InModelUnits(maxDeviationPoint_, f);
  // The counters are filled while the entries are checked, so these lines have to come after the
  // loop.
  LogChecksumCounts(log_, changedFaces_, changedEdges_, lateFaces_, lateEdges_, faces, edges);
  log_.printf("Number of faces failing fidelity check: %d\n", static_cast<int>(failingFaces_.size()));
  log_.printf("Number of points failing fidelity check: %d\n", static_cast<int>(failingDeviations_.size()));
  log_.printf("Maximum deviation: %.6g\n", maxDeviation);
  log_.printf("Number of faces with flipped normals: %d\n", static_cast<int>(reversedFaces_.size()));
  // Reversed normals alone are enough to fail: a face in the right place that points the other way
  // is not the same shape.
  verdict_ = !pointFailed_ && reversedFaces_.empty();
  if (!verdict_) {
    log_.printf("Maximum deviation occurs around coordinates (%.8g, %.8g, %.8g)\n", at[0], at[1], at[2]);
  }
  log_.printf("\n");

  ReportBodyValues values;
  values.fidelityTolerance = o_.fidelityTolerance;
  values.percentageTolerance = o_.percentageTolerance;
  values.sourceVolume = sourceVolume;
  values.targetVolume = targetVolume;
  values.volumeDifference = volumeError;
  values.sourceArea = sourceArea;
  values.targetArea = targetArea;
  values.areaDifference = areaError;
  values.maxDeviation = maxDeviation;
  values.maxDeviationPoint = at;
  values.failingDeviations = failingDeviations_;
  values.failingPoints = failingPoints_;
  values.facesCompared = faces;
  values.failingFaces = static_cast<int>(failingFaces_.size());
  values.reversedFaces = static_cast<int>(reversedFaces_.size());
  values.samplePoints = samplePoints;
  values.lengthUnit = AskModelLengthUnitText(o_.source);
  WriteReportBodySection(values);
  const double elapsed = document_.End(!pointFailed_);
  log_.printf("Process duration: %s\n", FormatElapsedTime(elapsed).c_str());
  return true;
}

// The driver: true when it reached its end.
bool CompareBodiesOfParts(const Options& options, bool& verdict) {
  Comparison comparison(options);
  const bool ran = comparison.Run();
  verdict = comparison.Verdict();
  return ran;
}

}  // namespace
}  // namespace Kora::QY

int PART_COMPARE_parts(tag_t source, tag_t target, const char* refsetName, const char* layers, bool markFailures,
                       bool showSamplePoints, bool useKnots, int density, double fidelityTolerance,
                       double percentageTolerance, bool examineGeometry, bool checkTinyEdges, bool checkEdgePrecision,
                       bool excludeFillCorners, bool& verdict) {
  // Set before the first return, so the caller reads false on each early exit.
  verdict = false;
  if (source == NULL_TAG || target == NULL_TAG) return 1;
  const int gate = Kora::QY::CheckDebugGate();
  if (gate != 0) return gate;
  Kora::QY::MsgList::getInstance();
  Kora::QY::Report* report = Kora::QY::Report::getInstance();
  Kora::QY::Options options;
  options.source = source;
  options.target = target;
  options.refsetName = refsetName;
  options.layers = layers;
  options.markFailures = markFailures;
  options.showSamplePoints = showSamplePoints;
  options.useKnots = useKnots;
  options.density = density;
  options.fidelityTolerance = fidelityTolerance;
  options.percentageTolerance = percentageTolerance;
  options.examineGeometry = examineGeometry;
  options.checkTinyEdges = checkTinyEdges;
  options.checkEdgePrecision = checkEdgePrecision;
  options.excludeFillCorners = excludeFillCorners;
  int result = 0;
  try {
    // A local takes the verdict, so the caller's flag changes only after the comparison has
    // returned normally.
    bool ran_verdict = false;
    // 0 means that the comparison was completed, even if the parts differ; 10 means that the
    // bodies could not be compared. Callers need both this code and the verdict.
    result = Kora::QY::CompareBodiesOfParts(options, ran_verdict) ? 0 : 10;
    verdict = ran_verdict;
  } catch (...) {
    // A diagnostic entry: whatever went wrong is answered, never passed on.
    verdict = false;
    result = -100;
  }
  // Reached after success and exception alike. The comparison object is local to the driver and is
  // already destroyed by now.
  report->Close();
  return result;
}
