// Pieces both comparison drivers share: text and unit helpers, the stored-checksum test, late
// sampling and summary log lines.
#include "compare/qy_compare_common.h"

#include <gemkor/qw_topol.h>
#include <kora/part.h>
#include <kora/part_kernel_refs.h>
#include <qx_table.h>

#include <cctype>
#include <cmath>
#include <limits>

#include "compare/compare_kernel.h"

namespace Kora::QY {

// These helpers carry the arithmetic and bookkeeping around a comparison. Kernel lengths are
// divided by a model-to-kernel factor, which comes from the caller or from the shared record
// qxsfac, while ModelScaleOfPart supplies the factors of one part. SameStoredChecksum settles an
// entry by stored text alone, and SampleLate gives an entry the points it needs to be measured
// instead. The counters and sets passed by reference belong to the caller and only grow here.
std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

unsigned int HostTagOfKernel(int kernel) {
  if (kernel == 0) return 0;
  unsigned int host = 0;
  qxlook(&kernel, &host);
  return host;
}

std::array<double, 3> InModelUnits(const QW_VECTOR_s& p, double f) {
  // Dividing undoes the model-to-kernel factor: with f = 0.001, a kernel 0.025 becomes 25. The
  // factor must not be zero.
  return {p.coord[0] / f, p.coord[1] / f, p.coord[2] / f};
}

double PercentChange(double before, double after) { return before > 0.0 ? (after - before) * 100.0 / before : 0.0; }

double DeviationInModelUnits(double distance) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  // With a factor below 1 the division would push the largest double to infinity, so that value is
  // passed through unscaled.
  return distance < kLargest ? distance / qxsfac.model_to_kernel : kLargest;
}

QXSFAC_common_s ModelScaleOfPart(tag_t part) {
  // Starting from a copy keeps the record's other fields; only the two factors are replaced, and
  // qxsfac itself is untouched.
  QXSFAC_common_s scale = qxsfac;
  if (part == NULL_TAG || !PART_is_part(part)) return scale;
  double factors[2] = {0.0, 0.0};  // kernel to model, model to kernel
  PART_ask_qg_scale_factors(part, factors);
  scale.kernel_to_model = factors[0];
  scale.model_to_kernel = factors[1];
  return scale;
}

void CheckNormalOfMatchedFace(const SampleData& entry, int targetFace, Coincidence coincidence, bool mark,
                              std::set<int>& checked, std::set<int>& reversed) {
  if (entry.entityClass != QW_CLASS_face || !entry.normalValid || targetFace == 0) return;
  // The entry's face is recorded before the body is examined, so a face first matched to a solid
  // is not checked again on a later match.
  if (!checked.insert(entry.faceTag).second) return;
  int body = 0;
  if (QY_GUARD_KERNEL(QW_FACE_ask_body(targetFace, &body)) != 0 || !Body::IsSheetBody(body)) return;
  bool turned = false;
  // CheckFlippedNormal marks the face itself, so only the other branch calls MarkFlippedNormal.
  // For Same neither branch runs and the face stays unreported.
  if (coincidence == Coincidence::None) {
    turned = CheckFlippedNormal(targetFace, Body(), entry, mark);
  } else if (coincidence == Coincidence::Reversed) {
    // The kernel compared the two faces whole, senses included.
    MarkFlippedNormal(targetFace, mark);
    turned = true;
  }
  if (turned) reversed.insert(targetFace);
}

bool SameStoredChecksum(int counterpart, const SampleData& entry, int& changed) {
  const std::string checksum = ReadStoredGeometryChecksum(counterpart);
  if (checksum.empty()) return false;
  if (checksum == entry.checksum) return true;
  ++changed;
  return false;
}

void SampleLate(SampleData& entry, bool face, bool useKnots, int density, double tolerance,
                ExamineGeometryReport* report, int& late) {
  if (!entry.useChecksum || !entry.points.empty()) return;
  if (face) {
    Body::CreateSampleDataForSingleFace(useKnots, density, tolerance, entry, report, 0);
  } else {
    Body::CreateSampleDataForSingleEdge(useKnots, density, tolerance, entry, report, 0);
  }
  // Clearing the flag makes a second call return at the guard, so an entry is counted late once
  // even if sampling gave it no points.
  entry.useChecksum = false;
  ++late;
}

void LogVolumeAndArea(MsgList& log, double sourceVolume, double targetVolume, double sourceArea, double targetArea,
                      double percentage) {
  const double volumeError = PercentChange(sourceVolume, targetVolume);
  const double areaError = PercentChange(sourceArea, targetArea);
  log.printf("Volume       - Source: %.6g, Target: %.6g\n", sourceVolume, targetVolume);
  log.printf("Surface Area - Source: %.6g, Target: %.6g\n", sourceArea, targetArea);
  // The size of the change is tested but its sign is printed: 1000 to 990 with a percentage of 0.5
  // logs -1(%).
  if (std::fabs(volumeError) > percentage) log.printf("Volume error - %.6g(%%)\n", volumeError);
  if (std::fabs(areaError) > percentage) log.printf("Surface area error - %.6g(%%)\n", areaError);
}

void LogChecksumCounts(MsgList& log, int changedFaces, int changedEdges, int lateFaces, int lateEdges, int faces,
                       int edges) {
  log.printf("Number of faces whose geometry checksum CHANGED : %5d out of %-6d\n", changedFaces, faces);
  log.printf("Number of edges whose geometry checksum CHANGED : %5d out of %-6d\n", changedEdges, edges);
  log.printf("Total number of faces checked using sample points : %5d out of %-6d\n", lateFaces, faces);
  log.printf("Total number of edges checked using sample points : %5d out of %-6d\n", lateEdges, edges);
}

}  // namespace Kora::QY
