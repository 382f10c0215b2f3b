// The sheet-metal module roots of the session's parts.
#include <kora/error.h>
#include <kora/part.h>
#include <kora/sheet_metal.h>

#include <map>
#include <memory>

namespace {

// Holds at most one module root per part tag; the map owns the roots and callers get plain
// pointers, which end when the entry is erased or the map is reset.
std::map<tag_t, std::unique_ptr<Kora::SheetMetal::ModuleRoot>>& Roots() {
  static std::map<tag_t, std::unique_ptr<Kora::SheetMetal::ModuleRoot>> roots;
  return roots;
}

}  // namespace

void Kora::SheetMetal::ModuleRoot::AddInternalFeature(tag_t feature) {
  if (feature != NULL_TAG) internal_.insert(feature);
}

void Kora::SheetMetal::ModuleRoot::FilterFeaturesUsingGroup(tag_t group, std::set<tag_t>& features) const {
  if (group == NULL_TAG) return;
  // Erasing yields the next iterator, so removal during the walk is valid: {5, 7, 9} with 7
  // internal becomes {5, 9}.
  for (auto it = features.begin(); it != features.end();) {
    it = IsInternalFeature(*it) ? features.erase(it) : std::next(it);
  }
}

Kora::SheetMetal::ModuleRoot* PART_ask_sbsm_module_root(tag_t part) {
  auto it = Roots().find(part);
  if (it == Roots().end()) return nullptr;
  // A closed part takes its root with it.
  if (!PART_is_part(part)) {
    Roots().erase(it);
    return nullptr;
  }
  return it->second.get();
}

Kora::SheetMetal::ModuleRoot* PART_create_sbsm_module_root(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is no loaded part", part);
  // Indexing inserts an empty slot for a new part, hence the part check before it; an existing
  // root is returned unchanged.
  std::unique_ptr<Kora::SheetMetal::ModuleRoot>& root = Roots()[part];
  if (root == nullptr) root = std::make_unique<Kora::SheetMetal::ModuleRoot>(part);
  return root.get();
}

void SBSM_reset_module_roots() { Roots().clear(); }
