// What the finders and the creation of multi-CAD overrides share: the gate, the traces, the records
// made from the synchroniser's entries and the pending-part set.
#pragma once

#include <jt_overrides.h>
#include <kora/safe_tag.h>

#include <functional>
#include <set>
#include <vector>

namespace Kora::Part::ForeignJt::Overrides {

// The integration is active and "QKMGR_ImportJtOverrides" is true (asked on every call).
bool GateOpen();
// Writes one trace line (and the separate "\n" write, unless `newline` is false) while debugging of
// "Part_Polycad_Override" is on.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceNoNewline(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool Tracing();
// The debug name of an object for the traces.
std::string Name(tag_t tag);

// Appends the record of one override entry, its elements turned into tags by `resolve`; the context
// part goes into `context_parts` when given.
void AppendRecord(const IOverrideEntry& entry, const std::function<tag_t(const PathElementPtr&)>& resolve,
                  JtOverrideMap& overrides, std::set<tag_t>* context_parts);
// The downloaded file of a ticket (an SM text, null when the download gave nothing).
char* DownloadTicket(const UString& ticket);

// Creation without the gate (the minimal-load driver has passed it).
void CreateOverrides(JtOverrideMap& overrides);

// The process-wide set of parts whose pending flag was set here, in the order of the tags kept (a
// closed part's entry reads as the null tag but keeps its place).
struct ByKeptTag {
  bool operator()(const SafeTag& a, const SafeTag& b) const { return a.GetKeptTag() < b.GetKeptTag(); }
};
using PendingPartSet = std::set<SafeTag, ByKeptTag>;
PendingPartSet& PendingParts();
// Clears a part's pending state: the trace, the flag and the host's part-read notification.
void ClearPending(tag_t part, const char* trace_format);
// Clears it as post-processing does: only for a live part whose flag is still set.
void ClearPendingIfWaiting(tag_t part);

// A map of records owned by the code that made it: whatever is left in it is freed when it goes.
struct OwnedOverrideMap {
  OwnedOverrideMap() = default;
  ~OwnedOverrideMap();
  OwnedOverrideMap(const OwnedOverrideMap&) = delete;
  OwnedOverrideMap& operator=(const OwnedOverrideMap&) = delete;
  JtOverrideMap map;
};
// The part occurrences of the occurrence parts that multi-CAD overrides may be found for: those in
// transient parts that are no subsets, and with `minimal` also those of occurrence parts that are
// not loaded (a minimal load finds overrides below them).
std::vector<tag_t> PartOccsOfOccParts(const JtOccPartSet& occ_parts, bool minimal);
// The finder of minimal loads: overrides of the occurrence parts matched against the arrangement
// information of their transient assemblies.
void FindOverridesForMinimalLoad(const JtOccPartSet& occ_parts, JtOverrideMap& overrides);

// Forgets the pending-part set and the delay counter, as at load (tests).
void ResetOverrideState();
int AskDelayCounter();

}  // namespace Kora::Part::ForeignJt::Overrides
