// What the two ways of importing a batch of kernel bodies share: the sheet merging of a batch
// (when it is on and what it makes) and its options, which are read once per process.
#pragma once

#include <jt2qv.h>

#include <optional>
#include <vector>

namespace Kora::Jt2qv::Brep {

// The batch that replaces `bodies` when its sheets are to be combined into one disjoined body:
// the other bodies (copied into new kernel undo partitions with `copy`), then the combined body;
// bodies that could not be copied are left out.
// None when the batch stays as it is (wire bodies are left for the caller to skip).
std::optional<std::vector<int>> MergeSheets(JT2QV_brep_type_t type, bool disjoined, int count, const int* bodies,
                                            bool copy);
// The attribute definition that marks a body combined from several sheets.
int DisjoinedBodyAttdef();
// Copies the kernel body into a new kernel undo partition; 0 (logged) when it cannot be copied.
int CopyIntoNewPartition(int body);
// The text of the solid's "Name" attribute, empty without one: the name of a batch whose solids
// were there before the import.
UString NameAttribute(tag_t solid);
int BodyType(int body);
// Ties the facet bodies of the part node (one node per body, split when there are several) to the
// kernel bodies, so that each solid made of them takes its facet body's place.
void NoteFacetAssociativity(tag_t part, VisPartNode* node, const std::vector<int>& bodies);
// Debug dumps: the kernel attributes of an entity (by definition name), and those of a body and
// of each of its faces with the faces' monikers.
void LogAttributes(const char* what, int entity);
void LogBodyDetails(int body);
// Forgets the options read (tests).
void ResetOptions();

}  // namespace Kora::Jt2qv::Brep
