// Pieces both comparison drivers (two parts, one part over updates) share: text and unit helpers,
// the stored-checksum test, late sampling of an entry and the log lines of their summaries.
#pragma once

#include <gemkor/qw_types.h>
#include <qy_body.h>
#include <qy_report.h>

#include <array>
#include <string>

namespace Kora::QY {

std::string UpperCase(std::string text);
// The host tag entered under the kernel tag; 0 for kernel tag 0 or no entry.
unsigned int HostTagOfKernel(int kernel);
// A kernel-unit position in model units (`f` model-to-kernel factor).
std::array<double, 3> InModelUnits(const QW_VECTOR_s& p, double f);
// The change from `before` to `after` in percent of `before`; 0 when `before` is not positive.
double PercentChange(double before, double after);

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
