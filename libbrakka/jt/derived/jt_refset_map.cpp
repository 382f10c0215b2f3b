// The kinds of the reference sets whose JT contents are being loaded, innermost last.
#include "jt/derived/jt_refset_map.h"

#include "jt/derived/jt_derived_import.h"

#include <vector>

namespace Kora::Part {

namespace {

// The kinds of the sets, taken as their loads begin.
std::vector<int>& Active() {
  static std::vector<int> active;
  return active;
}

}  // namespace

int JtRefsetMap::GetActiveReferenceSetType() {
  return Active().empty() ? ForeignJt::RefsetEntirePart : Active().back();
}

JtRefsetMap::ActiveReferenceSet::ActiveReferenceSet(tag_t ref_set) { Active().push_back(ForeignJt::AskRefsetKind(ref_set)); }

JtRefsetMap::ActiveReferenceSet::~ActiveReferenceSet() { Active().pop_back(); }

}  // namespace Kora::Part
