// Pieces both comparison drivers (two parts, one part over updates) share: text and unit helpers,
// the stored-checksum test, late sampling of an entry and the log lines of their summaries.
#pragma once

#include <gemkor/qw_types.h>
#include <kora/legacy_commons.h>
#include <kora/tag.h>
#include <qy_body.h>
#include <qy_report.h>

#include <array>
#include <set>
#include <string>

#include "compare/qy_face_checks.h"

namespace Kora::QY {

std::string UpperCase(std::string text);
// The host tag entered under the kernel tag; 0 for kernel tag 0 or no entry.
unsigned int HostTagOfKernel(int kernel);
// A kernel-unit position in model units (`f` model-to-kernel factor).
std::array<double, 3> InModelUnits(const QW_VECTOR_s& p, double f);
// The change from `before` to `after` in percent of `before`; 0 when `before` is not positive.
double PercentChange(double before, double after);
// A failing point's distance (kernel units) in model units; a point that had no face at all to be
// measured against keeps the largest double, not a scaled overflow.
double DeviationInModelUnits(double distance);

// The host's scale record set to `scale` for the life of the scope, and put back after.
class ScaleScope {
 public:
  explicit ScaleScope(const QXSFAC_common_s& scale) : former_(qxsfac) { qxsfac = scale; }
  ~ScaleScope() { qxsfac = former_; }
  ScaleScope(const ScaleScope&) = delete;
  ScaleScope& operator=(const ScaleScope&) = delete;
  const QXSFAC_common_s& Former() const { return former_; }

 private:
  QXSFAC_common_s former_;
};
// The scale of the part's model units; the record as it stands for a tag that names no part.
QXSFAC_common_s ModelScaleOfPart(tag_t part);

// The normal check of a sheet face entry against the target face that matched it: once per entry
// face, when the target face lies on a sheet body. `coincidence` is the kernel's coincidence answer
// that matched them (None when they were matched otherwise, and the normals are compared). A
// reversed target face is marked and added to `reversed`.
void CheckNormalOfMatchedFace(const SampleData& entry, int targetFace, Coincidence coincidence, bool mark,
                              std::set<int>& checked, std::set<int>& reversed);

// True when the counterpart's stored geometry checksum is the entry's; a stored one that differs
// counts in `changed`. No stored checksum is neither.
bool SameStoredChecksum(int counterpart, const SampleData& entry, int& changed);
// Gives an entry deferred in checksum mode its sample points now (a face's with `face`, else an
// edge's), counting it in `late`; an entry already sampled is left alone.
void SampleLate(SampleData& entry, bool face, bool useKnots, int density, double tolerance,
                ExamineGeometryReport* report, int& late);

// The volume and surface-area lines, and an error line for each change over `percentage`.
void LogVolumeAndArea(MsgList& log, double sourceVolume, double targetVolume, double sourceArea, double targetArea,
                      double percentage);
// The lines counting changed checksums and entities sampled late, out of the faces and edges compared.
void LogChecksumCounts(MsgList& log, int changedFaces, int changedEdges, int lateFaces, int lateEdges, int faces,
                       int edges);

}  // namespace Kora::QY
