// The sheet-metal module's root of a part: made when the part first gets sheet-metal features, it
// knows the features the module keeps for its own bookkeeping (flat patterns and the like), which
// take the module's groups without being users of them.
#pragma once

#include <kora/tag.h>

#include <set>

namespace Kora::SheetMetal {

class ModuleRoot {
 public:
  explicit ModuleRoot(tag_t part) : part_(part) {}
  tag_t AskPart() const { return part_; }
  // Marks a feature of the part as one the module keeps for itself.
  void AddInternalFeature(tag_t feature);
  bool IsInternalFeature(tag_t feature) const { return internal_.count(feature) != 0; }
  // Takes out of the features using the group those that the module keeps for itself.
  void FilterFeaturesUsingGroup(tag_t group, std::set<tag_t>& features) const;

 private:
  tag_t part_;
  std::set<tag_t> internal_;
};

}  // namespace Kora::SheetMetal

// The part's sheet-metal root, null when the part has none (or the tag is no loaded part).
Kora::SheetMetal::ModuleRoot* PART_ask_sbsm_module_root(tag_t part);
// The part's root, made on first ask (PART_ERR_NOT_A_PART for a tag that is no loaded part).
Kora::SheetMetal::ModuleRoot* PART_create_sbsm_module_root(tag_t part);
// Forgets every root (tests, session end); a closed part's root goes with it.
void SBSM_reset_module_roots();
