// The annotation module's root, the PMI links it tracks and the JT files it lists for PMI import, and
// which objects other parts may link to.
#include <kora/annot.h>
#include <kora/located_entities.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/tag.h>

#include <map>
#include <memory>
#include <set>

namespace {

// Holds session tables of PMI links with their two flags, of PMI objects filtered out by
// effectivity, and one display preference, next to a module root that carries the set of JT files.
// The tables are keyed by tag and cleaned lazily: a query that meets a tag whose object has died
// erases the entry and answers as if it had not been there. ANNOT_start_module makes the root that
// ANNOT_ask_module_root hands out, and ANNOT_stop_module drops the root and empties the tables.
struct PmiLinkState {
  bool out_of_date = false;
  bool inactive = false;
};

std::map<tag_t, PmiLinkState>& Links() {
  static std::map<tag_t, PmiLinkState> links;
  return links;
}

std::set<tag_t>& Filtered() {
  static std::set<tag_t> filtered;
  return filtered;
}

bool g_display_filtered_nodes = false;

std::unique_ptr<Kora::Annot::ModuleRoot>& Root() {
  static std::unique_ptr<Kora::Annot::ModuleRoot> root;
  return root;
}

// The live link of the tag, null when none (a dead PMI object's entry goes).
const PmiLinkState* Find(tag_t pmi) {
  auto it = Links().find(pmi);
  if (it == Links().end()) return nullptr;
  if (TAG_ask_pointer_of_tag(pmi) == nullptr) {
    Links().erase(it);
    return nullptr;
  }
  // Points into the map, so it holds until the entry is erased; the callers read the flags at once
  // and keep nothing.
  return &it->second;
}

}  // namespace

namespace Kora::Annot {

bool ModuleRoot::IsPmiLink(tag_t pmi) const { return Find(pmi) != nullptr; }

bool ModuleRoot::IsPmiLinkOutOfDate(tag_t pmi) const {
  const PmiLinkState* state = Find(pmi);
  return state != nullptr && state->out_of_date;
}

bool ModuleRoot::IsPmiLinkInactive(tag_t pmi) const {
  const PmiLinkState* state = Find(pmi);
  return state != nullptr && state->inactive;
}

void ModuleRoot::TrackPmiLink(tag_t pmi, bool out_of_date, bool inactive) {
  if (pmi == NULL_TAG || TAG_ask_pointer_of_tag(pmi) == nullptr) return;
  // Tracking a tag a second time replaces both flags rather than merging them.
  Links()[pmi] = PmiLinkState{out_of_date, inactive};
}

void ModuleRoot::ForgetPmiLink(tag_t pmi) { Links().erase(pmi); }

void InheritedAnnotationHandler::HandleCopiedAnnotation(tag_t copy) {
  if (ANNOT_is_annotation(copy)) ANN_set_inherited_pmi(copy, true);
}

void ModuleRoot::AddJtDerivedFileForPmiImport(const std::string& jt_file) {
  if (!jt_file.empty()) jt_files_for_pmi_import_.insert(jt_file);
}

void ModuleRoot::RemoveJtDerivedFileForPmiImport(const std::string& jt_file) { jt_files_for_pmi_import_.erase(jt_file); }

bool ModuleRoot::IsInJtDerivedFilesForPmiImport(const std::string& jt_file) const {
  return jt_files_for_pmi_import_.count(jt_file) != 0;
}

bool EffectivityManager::IsFilteredOutByPMIEffectivity(tag_t pmi) const {
  auto it = Filtered().find(pmi);
  if (it == Filtered().end()) return false;
  if (TAG_ask_pointer_of_tag(pmi) == nullptr) {
    Filtered().erase(it);
    return false;
  }
  return true;
}

void EffectivityManager::SetFilteredOutByPMIEffectivity(tag_t pmi, bool filtered) {
  // Clearing works for a dead tag too, while setting demands a live object.
  if (!filtered) {
    Filtered().erase(pmi);
  } else if (pmi != NULL_TAG && TAG_ask_pointer_of_tag(pmi) != nullptr) {
    Filtered().insert(pmi);
  }
}

bool GlobalPreference::GetDisplayEffectivityFilterNodesInPartNavigatorPreference() { return g_display_filtered_nodes; }
void GlobalPreference::SetDisplayEffectivityFilterNodesInPartNavigatorPreference(bool display) {
  g_display_filtered_nodes = display;
}

}  // namespace Kora::Annot

// Null before the module is started and after it is stopped.
Kora::Annot::ModuleRoot* ANNOT_ask_module_root() { return Root().get(); }

void ANNOT_start_module() {
  // A second start keeps the existing root and the JT files listed in it.
  if (!Root()) Root() = std::make_unique<Kora::Annot::ModuleRoot>();
}

void ANNOT_stop_module() {
  // The tables are not part of the root, so they must be emptied separately or old tags would
  // reappear after a restart.
  Root().reset();
  Links().clear();
  Filtered().clear();
  g_display_filtered_nodes = false;
}

bool Kora::Annot::Link::DoesObjectSupportLinking(tag_t object) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr || !RM_is_entity(object)) return false;
  const int type = RM_ask_entity_type(object);
  return type == 25 || type == 26 || type == 151 || type == 158;
}
