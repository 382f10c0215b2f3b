// Finding multi-CAD overrides from the loaded structure: the instance paths below occurrence parts
// described to the structure synchroniser by handles, and the occurrence paths of minimal loads
// matched against the arrangement information of their transient assemblies.
#include <jt_derived.h>
#include <jt_overrides.h>
#include <kora/assy.h>
#include <kora/assy_structure_description.h>
#include <kora/cset.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/occ_instances.h>
#include <kora/occ_parts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>

#include <map>
#include <unordered_map>
#include <unordered_set>

#include "jt/overrides/jt_overrides_internal.h"

namespace Kora::Part::ForeignJt::Overrides {

namespace {

constexpr int kSolidType = 70;
constexpr int kFacetBodyType = 139;

// A transient JT-derived part with bodies of its own.
bool IsJtSource(tag_t part) {
  // Either kind of body is enough, so a part that has facet bodies but no solids is a source too.
  if (part == NULL_TAG || !PART_ask_transient_object(part) || !PART_is_jt_derived(part)) return false;
  return !PART_ask_entities_of_type(part, kSolidType).empty() || !PART_ask_entities_of_type(part, kFacetBodyType).empty();
}

bool IsStub(tag_t tag) {
  OM::Object* object = tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return object != nullptr && OM_is_stub(object);
}

// Takes over the host's text: it is copied, then freed, and a null one reads as empty. The caller
// must not free it again.
std::string SmTextOf(char* text) {
  std::string out = text != nullptr ? text : "";
  SM_free(text);
  return out;
}

std::string ComponentHandle(tag_t instance) { return SmTextOf(OCC_ask_pdi_comp_handle(instance)); }

}  // namespace

// Takes the part occurrences whose owning part is transient and no subset; a minimal load adds
// those of an occurrence part that is not loaded but still usable. Nothing here removes
// duplicates, so both callers put the result into sets.
std::vector<tag_t> PartOccsOfOccParts(const JtOccPartSet& occ_parts, bool minimal) {
  std::vector<tag_t> out;
  for (tag_t occ_part : occ_parts) {
    if (!OCC::IsUsable(occ_part, 0, 1) || PART_is_augmented_data_part(OCC_ask_part_of_occ_part_tol(occ_part))) continue;
    for (tag_t part_occ : OCC_ask_part_occs_of_occ_part(occ_part)) {
      const tag_t owner = PART_ask_part_of_object(part_occ);
      auto* object = dynamic_cast<const PART_part*>(TAG_ask_pointer_of_tag(owner));
      const bool transient = PART_ask_initially_transient(owner) && object != nullptr && !object->IsSubset();
      if (transient || (minimal && !TAG_ask_tag_loaded(occ_part) && OCC::IsUsable(occ_part, 1, 1))) {
        out.push_back(part_occ);
      }
    }
  }
  return out;
}

namespace {

// ---- Instance paths described by handles ----------------------------------------------------------

using InstancePath = std::shared_ptr<std::vector<tag_t>>;
// Hashes the instances and not the pointer, so that equal paths built in different places fall
// together. Order counts: {2, 3} gives (2 * 31 + 2) * 31 + 3 = 1987, {3, 2} gives 2017. A path
// must not be changed once it is in the set.
struct InstancePathHasher {
  size_t operator()(const InstancePath& path) const {
    size_t hash = path->size();
    for (tag_t tag : *path) hash = hash * 31 + tag;
    return hash;
  }
};
struct InstancePathComparator {
  bool operator()(const InstancePath& a, const InstancePath& b) const { return *a == *b; }
};
using InstancePathSet = std::unordered_set<InstancePath, InstancePathHasher, InstancePathComparator>;

// The instances from the top down to the part occurrence's own, starting just below the deepest one
// that data management does not know.
std::vector<tag_t> PrefixOf(tag_t part_occ) {
  int count = 0;
  tag_t* instances = nullptr;
  OCC_ask_path_of_part_occ(part_occ, &count, &instances);
  std::vector<tag_t> prefix;
  // Counting down starts at the top instance. One that is null, a stub or without a component
  // handle throws away what was gathered above it: with a, b, c, d from the top and b unknown, the
  // result is c, d. When the occurrence's own instance is unknown, the result is empty.
  for (int i = count - 1; i >= 0; --i) {
    const tag_t instance = instances[i];
    if (instance != NULL_TAG && !IsStub(instance) && !ComponentHandle(instance).empty()) {
      prefix.push_back(instance);
    } else {
      prefix.clear();
    }
  }
  SM_free(instances);
  return prefix;
}

// Visits the children first, each with its own copy of the path, then judges the path it was
// given. A child that is not loaded is not entered, so the path ending in it is not collected
// either.
void CollectPathsBelow(tag_t occ_part, const std::vector<tag_t>& path, InstancePathSet& paths) {
  for (tag_t instance : OCC_cycle_instances_of_part(occ_part)) {
    std::vector<tag_t> extended = path;
    extended.push_back(instance);
    const tag_t child = OCC_ask_child_of_instance(instance);
    if (child != NULL_TAG && TAG_ask_tag_loaded(child)) CollectPathsBelow(child, extended, paths);
  }
  // Without an instance there is nothing to describe to the synchroniser, but the children were
  // already visited, with paths that begin at them.
  if (path.empty()) return;
  TraceNoNewline("PolycadOverrides : Instance path generated :\n");
  for (tag_t instance : path) TraceNoNewline("instance: %s\n", Name(instance).c_str());
  if (IsJtSource(OCC_ask_part_of_occ_part_tol(occ_part))) {
    const bool added = paths.insert(std::make_shared<std::vector<tag_t>>(path)).second;
    Trace("PolycadOverrides: Path %s considered for finding overrides\n", added ? "" : "duplicate, not");
  } else {
    Trace("PolycadOverrides: Path does not have valid JT source, not considering for finding overrides\n");
  }
}

// The tag handle of an instance, "" for one that has none (an instance of a part without a file).
std::string TagHandle(tag_t instance) {
  // The host's error is reported and ended here, so an instance without a handle costs the paths
  // through it and not the whole search.
  try {
    return SmTextOf(TAG_ask_stripped_handle_of_tag(instance));
  } catch (Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__, 0);
    e.Report();
    e.EndCatch(0);
    return std::string();
  }
}

// Gathers the distinct paths, describes each as pairs of tag handle and component handle, and asks
// the synchroniser about them in a single query whose answer becomes the records.
void FindOverridesOfPaths(const JtOccPartSet& occ_parts, IStructureSynchronizer& sync, JtOverrideMap& overrides) {
  std::unordered_map<tag_t, std::set<tag_t>> by_part;
  for (tag_t part_occ : PartOccsOfOccParts(occ_parts, false)) by_part[PART_ask_part_of_object(part_occ)].insert(part_occ);
  InstancePathSet paths;
  for (const auto& [part, part_occs] : by_part) {
    Trace("PolycadOverrides: finding overrides for %zu part occs in part %s\n", part_occs.size(), Name(part).c_str());
    for (tag_t part_occ : part_occs) {
      Trace("PolycadOverrides: building path for part occ %s", Name(part_occ).c_str());
      CollectPathsBelow(OCC_ask_occ_part_of_part_occ_tol(part_occ), PrefixOf(part_occ), paths);
    }
  }

  // Leads from a tag handle back to its instance. The answer names path elements by handle, so the
  // handles sent must be noted here for the records to get their tags.
  std::map<std::string, tag_t> handles;
  PathQuery query;
  for (const InstancePath& path : paths) {
    auto pairs = std::make_shared<HandlePairPath>();
    bool complete = true;
    for (tag_t instance : *path) {
      if (MACH__checking_level != 0 && (instance == NULL_TAG || IsStub(instance))) {
        ERROR_report_assertion(__FILE__, __LINE__, "%s",
                               "instance != NULL_TAG && !OM_is_stub(OM::TagToPointer<OM::Object>(instance))");
      }
      const std::string component = ComponentHandle(instance);
      const std::string tag = component.empty() ? std::string() : TagHandle(instance);
      // One instance without either handle drops the whole path, since a path with a gap would
      // describe another place in the structure.
      if (component.empty() || tag.empty()) {
        complete = false;
        break;
      }
      pairs->push_back(std::make_shared<std::pair<std::string, std::string>>(tag, component));
      handles[tag] = instance;
    }
    if (!complete || pairs->empty()) continue;
    // The first instance is the topmost, so the part above it is the context, and the query groups
    // paths by that part. Contexts for which data management has no part object are not asked
    // about.
    const tag_t context = OCC_ask_part_of_occ_part_tol(OCC_ask_parent_of_instance(path->front()));
    if (context == NULL_TAG) continue;
    DataManagement::PartIdentifier identifier = DataManagement::Services::ServiceFactory::GetBasicPartService()->GetPartIdentifier(
        UString(PART_ask_filename_of_part(context)));
    if (identifier.GetPartObject() != nullptr) query[identifier].insert(pairs);
  }

  OverrideQueryAnswer answer;
  sync.QueryOverridesOfPaths(query, answer);
  std::set<tag_t> contexts;
  for (const auto& [key, entries] : answer) {
    for (const OverrideEntryPtr& entry : entries) {
      if (entry == nullptr) continue;
      const auto resolve = [&handles, &entry](const PathElementPtr& element) {
        return handles[entry->GetHandleOfElement(element)];
      };
      AppendRecord(*entry, resolve, overrides, &contexts);
    }
  }
  // The contexts that AppendRecord noted stop being pending only after the whole answer has been
  // worked through.
  for (tag_t part : contexts) PendingParts().erase(part);
}

// ---- Minimal loads ----------------------------------------------------------------------------------

using OccurrencePath = std::vector<tag_t>;  // deepest first

tag_t PartOfPartOcc(tag_t part_occ) { return OCC_ask_part_of_occ_part_tol(OCC_ask_occ_part_of_part_occ_tol(part_occ)); }

// Puts each child at the front of the chain and takes it off after the descent, so the next
// sibling finds the chain unchanged. With chain {b, a} and a child c of b, the inner call sees {c,
// b, a}. Children are marked as visited so that the caller does not start from them again.
void DescendForPaths(tag_t part_occ, OccurrencePath& chain, std::set<tag_t>& visited,
                     std::vector<OccurrencePath>& paths) {
  for (tag_t child : OCC_ask_children_of_part_occ(part_occ)) {
    chain.insert(chain.begin(), child);
    visited.insert(child);
    DescendForPaths(child, chain, visited, paths);
    chain.erase(chain.begin());
  }
  if (!chain.empty() && IsJtSource(PartOfPartOcc(part_occ))) paths.push_back(chain);
}

// Every path from a JT source occurrence up to its top-level occurrence.
std::vector<OccurrencePath> OccurrencePathsOf(const std::vector<tag_t>& part_occs) {
  std::set<tag_t> visited;
  std::vector<OccurrencePath> paths;
  std::set<tag_t> ordered(part_occs.begin(), part_occs.end());
  for (tag_t part_occ : ordered) {
    if (visited.count(part_occ) != 0) continue;
    OccurrencePath chain;
    for (tag_t occ = part_occ; occ != NULL_TAG; occ = OCC_ask_parent_part_occ(occ)) {
      chain.push_back(occ);
      visited.insert(occ);
    }
    DescendForPaths(part_occ, chain, visited, paths);
  }
  return paths;
}

// Either source will do: overrides stored on the part, or arrangement information in its structure
// description.
bool HasOverrideData(tag_t part) {
  if (!PART_ask_jt_override_info(part).empty()) return true;
  const Assy::StructureDescription::Part* structure = PART_ask_structure_part(part);
  return structure != nullptr && !structure->GetArrangementInfo().empty();
}

// Gives the parts without override data the JT overrides data management keeps in their arrangements.
void FetchArrangementInformation(const std::set<tag_t>& parts) {
  using Info = DataManagement::Model::Load::IArrangementInformation;
  // The answer is keyed by data management object, so each part is kept beside its object to find
  // its entry again. Parts that share an object cause one request; a part without one stays in the
  // list but is not requested.
  std::vector<std::pair<std::shared_ptr<DataManagement::IPlmObject>, tag_t>> pairs;
  std::unordered_set<std::shared_ptr<DataManagement::IPlmObject>> request;
  for (tag_t part : parts) {
    auto object = DataManagement::Services::ServiceFactory::GetBasicPartService()
                      ->GetPartIdentifier(UString(PART_ask_filename_of_part(part)))
                      .GetPartObject();
    pairs.emplace_back(object, part);
    if (object != nullptr) request.insert(object);
  }
  std::unordered_map<std::shared_ptr<DataManagement::IPlmObject>, std::vector<DataManagement::ArrangementInformationPtr>>
      answer;
  DataManagement::OperationError error;
  DataManagement::Services::GetStructureProviderService()->GetArrangementInformation(request, answer, error);
  for (const auto& [object, part] : pairs) {
    DataManagement::JtOverrideInfo kept;
    auto it = object != nullptr ? answer.find(object) : answer.end();
    if (it != answer.end()) {
      for (const DataManagement::ArrangementInformationPtr& arrangement : it->second) {
        for (const Info::AbsOccData& data : arrangement->GetAbsOccData()) {
          for (const auto& entry : data.overrides) {
            if ((entry.flags & Info::kJtOverride) != 0) kept.push_back(entry);
          }
        }
      }
    }
    Trace("PolycadOverrides: Getting ArrangementInfo for part %s, has %d of overrides\n", PART_ask_filename_of_part(part),
          static_cast<int>(kept.size()));
    // Done for each part in the list: one without an object or an answer gets an empty list, which
    // AppendMinimalLoadRecords reads as no overrides.
    PART_set_jt_override_info(part, std::move(kept));
  }
}

// The path cut at its transient assemblies: one sub-path up to each, or the whole path without any.
std::vector<OccurrencePath> SubPathsOf(const OccurrencePath& path) {
  std::vector<OccurrencePath> out;
  // Element 0 is the source occurrence itself, so the search for assemblies begins at 1. For {s,
  // a, b, t} with a and t transient the results are {s, a} and {s, a, b, t}.
  for (size_t k = 1; k < path.size(); ++k) {
    if (PART_ask_initially_transient(OCC_ask_part_of_part_occ(path[k]))) {
      out.emplace_back(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(k + 1));
    }
  }
  if (out.empty()) out.push_back(path);
  return out;
}

// The component's own name is tried first and the display name after it; a match with either is
// enough.
bool MatchesName(const UString& name, tag_t part_occ) {
  const tag_t component = OCC_ask_component_of_part_occ(part_occ);
  const char* own = component != NULL_TAG ? ASSY_ask_component_name(component) : nullptr;
  if (own != nullptr && name == UString(own)) return true;
  return name == UString(SmTextOf(OCC_ask_part_occ_display_name(part_occ)));
}

// The last occurrence of the path is the context; the m - 1 before it must match an entry's names
// one by one, deepest first. With m = 3 an entry needs exactly two names, and a match makes a
// record of two instances.
void AppendMinimalLoadRecords(const OccurrencePath& path, JtOverrideMap& overrides) {
  const size_t m = path.size();
  const tag_t context = PartOfPartOcc(path[m - 1]);
  if (context == NULL_TAG) return;
  const Assy::StructureDescription::Part* structure = PART_ask_structure_part(context);
  const DataManagement::JtOverrideInfo entries = structure != nullptr && QKMGR_do_assembly_arrangements_on_load()
                                                     ? structure->GetJtOverridesFromArrangementInfo()
                                                     : PART_ask_jt_override_info(context);
  if (entries.empty()) return;
  // The context is loaded in full before the occurrences are asked for their names and instances,
  // and only when it has entries at all.
  PART_ensure_this_part_fully_loaded(context);
  // A path of one occurrence is the context alone. From here on there is at least one instance, so
  // m_instances[0] below exists.
  if (m < 2) return;
  for (const auto& entry : entries) {
    if (entry.names.size() != m - 1) continue;
    bool match = true;
    for (size_t i = 0; match && i + 1 < m; ++i) match = MatchesName(entry.names[i], path[i]);
    if (!match) continue;
    JtOverrideData record;
    record.m_numInstances = static_cast<int32_t>(m - 1);
    record.m_instances = static_cast<tag_t*>(SM_alloc((m - 1) * sizeof(tag_t)));
    for (size_t i = 0; i + 1 < m; ++i) record.m_instances[i] = OCC_ask_instance_of_part_occ(path[i]);
    record.m_part = context;
    // Reached only after a match, so tickets of entries for other paths are not downloaded.
    record.m_file = DownloadTicket(entry.ticket);
    overrides[record.m_instances[0]].push_back(record);
  }
}

}  // namespace

void FindOverridesForMinimalLoad(const JtOccPartSet& occ_parts, JtOverrideMap& overrides) {
  const std::vector<OccurrencePath> paths = OccurrencePathsOf(PartOccsOfOccParts(occ_parts, true));
  std::set<tag_t> without_data;
  for (const OccurrencePath& path : paths) {
    for (tag_t part_occ : path) {
      const tag_t part = PartOfPartOcc(part_occ);
      if (part != NULL_TAG && !HasOverrideData(part)) without_data.insert(part);
    }
  }
  // The missing parts are fetched in one request and before any matching, because
  // AppendMinimalLoadRecords reads what the fetch stores on the parts.
  if (!without_data.empty()) FetchArrangementInformation(without_data);
  for (const OccurrencePath& path : paths) {
    for (const OccurrencePath& sub_path : SubPathsOf(path)) AppendMinimalLoadRecords(sub_path, overrides);
  }
}

}  // namespace Kora::Part::ForeignJt::Overrides

namespace Overrides = Kora::Part::ForeignJt::Overrides;

void PART_foreign_jt_find_overrides_for_occ_parts(const JtOccPartSet& occ_parts,
                                                  const std::shared_ptr<Kora::Part::IStructureSynchronizer>& sync,
                                                  JtOverrideMap& overrides) {
  // With the gate closed or without a synchroniser the map stays as it was, and no error is
  // reported.
  if (!Overrides::GateOpen() || sync == nullptr) return;
  Overrides::FindOverridesOfPaths(occ_parts, *sync, overrides);
}

void PART_foreign_jt_find_overrides_for_cset(tag_t cset,
                                             const std::shared_ptr<Kora::Part::IStructureSynchronizer>& sync,
                                             JtOverrideMap& overrides) {
  if (!Overrides::GateOpen() || sync == nullptr) return;
  // Several part occurrences can share one occurrence part, which is then searched once; null and
  // stub ones are left out.
  JtOccPartSet occ_parts;
  for (tag_t part_occ : CSET_flatten(cset)) {
    const tag_t occ_part = OCC_ask_occ_part_of_part_occ_tol(part_occ);
    if (occ_part != NULL_TAG && !Overrides::IsStub(occ_part)) occ_parts.insert(occ_part);
  }
  PART_foreign_jt_find_overrides_for_occ_parts(occ_parts, sync, overrides);
}
