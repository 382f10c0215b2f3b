// The parts around a part in the relations browser: parents and children, the parts and the
// occurrences of the assembly in context, known link counts, the parts data management relates,
// the product interfaces of a part and its preview image.
#include <kora/assy.h>
#include <kora/assy_linkra_qv.h>
#include <kora/context.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/occ_tree_walk.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_previews.h>
#include <kora/qkmgr_files.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/tag_handles.h>

#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <string>

#include "links_common.h"
#include "links_graph.h"
#include "links_info_utils.h"
#include "links_prodint.h"
#include "links_query_relations.h"
#include "links_query_utils.h"
#include "sm_text.h"

namespace Kora::Assy::Linkra {

namespace {

using FeatureQueryContextPtr =
    Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>;
using DataManagement::Services::ServiceFactory;

constexpr const char* kRelatedFeaturesCapability = "Internal-Cad-2013-05-DataManagement.queryPartRelatedFeatures";

// Mode is read afresh on each call and not remembered, so the functions below can give different
// answers for the same part once the session's mode changes.
bool IsManaged() { return RTENV_ask_qkmanager_active(); }

// The root part occurrence of the part in context; 0 when there is none. This host makes the
// occurrence tree of any part on demand, so the occurrence of a piece part's own tree does not
// count: only a part with components has an assembly to walk.
tag_t RootOccurrence(tag_t root_part) {
  const tag_t occ_part = PART_ask_occ_part_of_part(root_part);
  return occ_part == NULL_TAG ? NULL_TAG : ASSY_ask_root_occurrence(root_part);
}

// The loaded part an occurrence shows; 0 when it is not loaded.
tag_t LoadedPartOf(tag_t part_occ) {
  return OCC_is_part_of_part_occ_loaded(part_occ) ? OCC_ask_part_of_part_occ(part_occ) : NULL_TAG;
}

// The fully qualified spec of the occurrence's prototype under the root part (empty when none).
// An occurrence whose part is not loaded has no prototype to ask: its spec is the file its
// component names.
std::string SpecOf(tag_t root_part, tag_t part_occ) {
  const tag_t prototype = OCC_ask_prototype_of_occ(part_occ);
  if (prototype == NULL_TAG) {
    const tag_t component = OCC_ask_component_of_part_occ(part_occ);
    return component != NULL_TAG ? ASSY_ask_component_child_file(component) : std::string();
  }
  // The text is copied into a std::string before spec goes out of scope, so the caller's result
  // does not depend on the text that was handed back here. A null text becomes an empty string,
  // which AddOccurrenceOfPart treats as no match.
  SmText spec{InfoUtils::GetFullyQualifiedPartSpec(root_part, prototype)};
  return spec.text == nullptr ? std::string() : std::string(spec.text);
}

// State handed through the tree walk's void pointer. The candidate list belongs to
// GetPartsInContextAssembly and must outlive the walk; root_part is carried along because SpecOf
// needs it to name a prototype.
struct ContextWalk {
  tag_t root_part = NULL_TAG;
  PartIDList* candidates = nullptr;
};

// Adds one entry per distinct part, not per occurrence. Loaded parts are compared by tag, and
// unloaded ones by spec against entries that have no tag either. Three occurrences of loaded part
// A and two of an unloaded file b therefore give two entries. The search runs through the whole
// list for each occurrence, so its cost grows with the number of distinct parts.
bool AddContextCandidate(tag_t part_occ, void* data) {
  auto* walk = static_cast<ContextWalk*>(data);
  const tag_t part = LoadedPartOf(part_occ);
  const std::string spec = SpecOf(walk->root_part, part_occ);
  for (const PartID& candidate : *walk->candidates) {
    if (part != NULL_TAG ? candidate.tag == part
                         : candidate.tag == NULL_TAG && candidate.spec != nullptr && spec == candidate.spec) {
      // A repeat returns the same value as a new entry, and the occurrence recorded first stays
      // the one stored for the part.
      return true;
    }
  }
  walk->candidates->emplace_back(part, spec.c_str(), part_occ);
  return true;
}

// What to look for and where to put it. A part tag takes precedence: file_spec is read only when
// part is NULL_TAG. The found set belongs to the caller of the walk.
struct OccurrenceWalk {
  tag_t root_part = NULL_TAG;
  tag_t part = NULL_TAG;
  const char* file_spec = nullptr;
  QueryTagSet* found = nullptr;
};

bool AddOccurrenceOfPart(tag_t part_occ, void* data) {
  auto* walk = static_cast<OccurrenceWalk*>(data);
  bool match = false;
  // With a tag to look for, no spec is built, which spares the text calls for each occurrence. An
  // unloaded occurrence gives NULL_TAG from LoadedPartOf and so cannot equal the wanted part.
  if (walk->part != NULL_TAG) {
    match = LoadedPartOf(part_occ) == walk->part;
  } else if (!IsEmpty(walk->file_spec)) {
    const std::string spec = SpecOf(walk->root_part, part_occ);
    // An occurrence without a spec is refused before the comparison. Matching by text is exact, so
    // a difference in case or in the form of the path means no match.
    match = !spec.empty() && spec == walk->file_spec;
  }
  if (match) walk->found->insert(part_occ);
  return true;
}

// Frees the texts first and the array last, since the array is needed to reach them. The count
// must be the one that came with the array; a null array is accepted with any count.
void FreeTexts(char** texts, int count) {
  if (texts == nullptr) return;
  for (int i = 0; i < count; ++i) SM_free(texts[i]);
  SM_free(texts);
}

}  // namespace

// Appends to both lists without clearing them, so a caller can collect the parents of several
// parts. A relation is added together with its part, so the lists grow in step: of three relations
// where the second has no parent, two relations and two parts are added.
void QueryUtils::GetParentParts(const FeatureQueryContextPtr&, QvPart* part, PartIDList& parts,
                                QvPartRelationList& relations) {
  if (part == nullptr) return;
  int count = 0;
  QvPartRelation** array = nullptr;
  part->GetParentPartRelations(&count, &array);
  for (int i = 0; i < count; ++i) {
    QvPartRelation* relation = array[i];
    // The slot is emptied once the pointer is taken: the relation is then either passed on to the
    // relations list or deleted here. The SM_free after the loop releases just the array.
    array[i] = nullptr;
    if (relation == nullptr) continue;
    const QvPart* parent = relation->GetParentPart();
    if (parent == nullptr) {
      // A relation without a parent reaches no list, so nobody else would release it.
      delete relation;
      continue;
    }
    const char* spec = parent->GetQvId().GetSpec();
    tag_t tag = parent->GetQvId().GetTag();
    // In managed mode a spec that is not a full hookup name is looked up as a file name, and the
    // answer replaces the tag of the record even if that was set. The entry can thus end up with
    // NULL_TAG and be known by its spec alone.
    if (IsManaged() && !QKMGR_is_hookup_full_name(spec)) tag = PART_ask_part_of_filename_tol(spec, false);
    relations.push_back(relation);
    parts.emplace_back(tag, spec, parent->GetPartOccTag());
  }
  SM_free(array);
}

// Appends like GetParentParts, but a relation without a child stays in the relations list and adds
// no part. Three relations with the second childless give three relations and two parts, so an
// index into one list must not be used for the other. The child's tag is taken as recorded, with
// no lookup by file name.
void QueryUtils::GetChildParts(const FeatureQueryContextPtr&, QvPart* part, PartIDList& parts,
                               QvPartRelationList& relations) {
  if (part == nullptr) return;
  int count = 0;
  QvPartRelation** array = nullptr;
  part->GetChildPartRelations(&count, &array);
  for (int i = 0; i < count; ++i) {
    QvPartRelation* relation = array[i];
    array[i] = nullptr;
    if (relation == nullptr) continue;
    relations.push_back(relation);
    if (const QvPart* child = relation->GetChildPart(); child != nullptr) {
      parts.emplace_back(child->GetQvId().GetTag(), child->GetQvId().GetSpec(), child->GetPartOccTag());
    }
  }
  SM_free(array);
}

// Works in two steps: the walk first gathers the distinct parts of the whole tree, then the
// optional filter asks for the links of each. The output is cleared before the first check, so no
// root part in context means an empty list.
void QueryUtils::GetPartsInContextAssembly(const FeatureQueryContextPtr& context, PartIDList& parts,
                                           bool only_parts_with_links) {
  parts.clear();
  const tag_t root_part = CONTEXT_ask_root_part();
  if (root_part == NULL_TAG) return;

  PartIDList candidates;
  const tag_t root_occ = RootOccurrence(root_part);
  if (root_occ == NULL_TAG) {
    // A root part without components still counts as one part of its context. It is entered with
    // NULL_TAG as its occurrence, since there is no tree to take one from.
    candidates.emplace_back(root_part, PART_ask_filename_of_part(root_part), NULL_TAG);
  } else {
    ContextWalk walk{root_part, &candidates};
    OCC_apply_to_part_occ_tree(root_occ, 0, AddContextCandidate, &walk);
  }

  for (PartID& candidate : candidates) {
    // The filter must stay off in the call made from GetUniqueRelatedPartNamesForPartFromVaultara.
    // GetKnownLinkCounts can reach that method, which comes back here for the parts in context;
    // with the filter on there too, the three would call one another without end.
    if (only_parts_with_links) {
      bool geometry = false;
      bool expressions = false;
      bool pmi = false;
      int geometry_count = -1;
      int expression_count = -1;
      int pmi_count = -1;
      GetKnownLinkCounts(context, candidate.tag, candidate.spec, &geometry, &geometry_count, &expressions,
                         &expression_count, &pmi, &pmi_count);
      // The flags decide, not the counts: a part that data management answers for can have links
      // with a count of -1, so a test for a count above 0 would drop it.
      if (!geometry && !expressions && !pmi) continue;
    }
    parts.push_back(std::move(candidate));
  }
}

// Finds occurrences by tag when ValidatePartTag yields one, otherwise by the file spec taken from
// the leaf spec. An empty part_spec gives an empty result even if a tag is passed.
void QueryUtils::GetPartOccsOfPart(const char* part_spec, tag_t part, QueryTagSet& occurrences) {
  occurrences.clear();
  if (IsEmpty(part_spec)) return;
  const char* file_spec = InfoUtils::GetFileSpecFromLeafSpec(part_spec);
  const tag_t validated = ValidatePartTag(part_spec, part);
  const tag_t root_part = CONTEXT_ask_root_part();
  if (root_part == NULL_TAG) return;
  const tag_t root_occ = RootOccurrence(root_part);
  if (root_occ == NULL_TAG) return;
  QueryTagSet found;
  OccurrenceWalk walk{root_part, validated, file_spec, &found};
  OCC_apply_to_part_occ_tree(root_occ, 0, AddOccurrenceOfPart, &walk);
  // The walk fills a set of its own, and the result is moved over at the end. With nothing found,
  // the output stays as cleared at the start.
  if (!found.empty()) occurrences = std::move(found);
}

// A part that is not partially loaded gets the numbers of GetLinkCounts, so 3 geometry links and
// no others give true/3, false/0 and false/0. Otherwise, in managed mode with a full hookup name,
// a kind that is found gives true/-1 and one that is not gives false/0. In the remaining cases
// each kind gives false/-1. Any output pointer may be null.
void QueryUtils::GetKnownLinkCounts(const FeatureQueryContextPtr& context, tag_t part, const char* part_spec,
                                    bool* has_geometry_links, int* geometry_count, bool* has_expression_links,
                                    int* expression_count, bool* has_pmi_links, int* pmi_count) {
  bool geometry = false;
  bool expressions = false;
  bool pmi = false;
  int geometry_links = -1;
  int expression_links = -1;
  int pmi_links = -1;

  if (part != NULL_TAG && !PART_partially_loaded(part)) {
    QueryRelations::GetLinkCounts(context, part_spec, GetQueryCullCB(), geometry_links, expression_links, pmi_links);
    geometry = geometry_links > 0;
    expressions = expression_links > 0;
    pmi = pmi_links > 0;
  } else if (IsManaged() && QKMGR_is_hookup_full_name(part_spec)) {
    // Data management is asked about geometry and expressions, so these start at 0, meaning none.
    // PMI is not part of its answer and keeps -1, meaning not known.
    geometry_links = 0;
    expression_links = 0;
    QueryStringList names;
    QueryBoolList geometry_flags;
    QueryBoolList expression_flags;
    GetUniqueRelatedPartNamesForPartFromVaultara(context, part_spec, ASSY_LINKRAQUERYUTILS_SOURCE_PARTS, names,
                                                 geometry_flags, expression_flags);
    for (size_t i = 0; i < names.size(); ++i) {
      if (geometry_flags[i]) {
        geometry = true;
        // The answer tells that a link exists but not how many there are, so the count goes back
        // from 0 to -1 while the flag turns true.
        geometry_links = -1;
      }
      if (expression_flags[i]) {
        expressions = true;
        expression_links = -1;
      }
    }
  }

  if (has_geometry_links != nullptr) *has_geometry_links = geometry;
  if (geometry_count != nullptr) *geometry_count = geometry_links;
  if (has_expression_links != nullptr) *has_expression_links = expressions;
  if (expression_count != nullptr) *expression_count = expression_links;
  if (has_pmi_links != nullptr) *has_pmi_links = pmi;
  if (pmi_count != nullptr) *pmi_count = pmi_links;
}

// The three output lists are filled in step, so index i describes one related part in all of them.
// They are cleared first, which makes every early return an empty answer: unmanaged session, empty
// spec, or a spec that is not a full hookup name.
void QueryUtils::GetUniqueRelatedPartNamesForPartFromVaultara(
    const FeatureQueryContextPtr& context, const char* part_spec, ASSY_LINKRAQUERYUTILS_relation_type_t relation_type,
    QueryStringList& part_names, QueryBoolList& geometry_flags, QueryBoolList& expression_flags) {
  part_names.clear();
  geometry_flags.clear();
  expression_flags.clear();
  if (!IsManaged() || IsEmpty(part_spec) || !QKMGR_is_hookup_full_name(part_spec)) return;

  auto* service = ServiceFactory::GetFeatureQueryService();
  // Part number -> the revisions of it among the parts of the assembly in context.
  std::map<std::string, std::set<std::string>> context_numbers;
  // In name mode the map stays empty, and the filter at the end then lets each name through. A
  // null context counts as not being in name mode, and the test order keeps AskNameMode from being
  // called with it.
  if (!(context != nullptr && service->AskNameMode(context))) {
    PartIDList context_parts;
    GetPartsInContextAssembly(context, context_parts, false);
    for (const PartID& part : context_parts) {
      if (IsEmpty(part.spec)) continue;
      QueryString number;
      QueryString revision;
      GetVaultaraPartNumberAndRevision(part.spec, number, revision);
      context_numbers[std::string(number.c_str())].insert(std::string(revision.c_str()));
    }
  }

  if (!ServiceFactory::GetSessionService()->SupportsCapability(kRelatedFeaturesCapability)) {
    // Without the capability, the part's file must be reported as existing (status 0) before its
    // relations are asked for. Starting at -1 makes a check that leaves the status alone count as
    // not existing.
    int status = -1;
    QKMGR_check_file_existence(part_spec, &status);
    if (status != 0) return;
  }

  int count = 0;
  char** names = nullptr;
  bool* geometry = nullptr;
  bool* expressions = nullptr;
  bool reserved = false;
  // Referencing parts are asked for as children and source parts as parents. Any other relation
  // type asks nothing, so count stays 0 and the lists stay empty.
  if (relation_type == ASSY_LINKRAQUERYUTILS_REFERENCING_PARTS) {
    service->AskChildRelatedParts(context, part_spec, &reserved, &count, &names, &geometry, &expressions);
  } else if (relation_type == ASSY_LINKRAQUERYUTILS_SOURCE_PARTS) {
    service->AskParentRelatedParts(context, part_spec, &reserved, &count, &names, &geometry, &expressions);
  }

  for (int i = 0; i < count; ++i) {
    if (names == nullptr || names[i] == nullptr) continue;
    QueryString number;
    QueryString revision;
    GetVaultaraPartNumberAndRevision(names[i], number, revision);
    const auto known = context_numbers.find(std::string(number.c_str()));
    // A name is kept if its part number is not in the context assembly, or if that very revision
    // is. With 100/A in context, 100/A and 200/A are kept while 100/B is dropped, because the
    // context holds that number in another revision.
    if (known == context_numbers.end() || known->second.count(std::string(revision.c_str())) != 0) {
      part_names.emplace_back(names[i]);
      // A missing flag array counts as false, but a value is still pushed, so the flag lists keep
      // the length of part_names.
      geometry_flags.push_back(geometry != nullptr && geometry[i]);
      expression_flags.push_back(expressions != nullptr && expressions[i]);
    }
  }
  FreeTexts(names, count);
  SM_free(geometry);
  SM_free(expressions);
}

// A part loaded to any degree is answered from the session. An unloaded one is unknown unless the
// session is managed and the part has a full hookup name; then the context is asked first, and
// data management when the context has no answer.
ASSY_LINKRA_prod_ints_exist QueryUtils::DoesPartHaveProductInterfaces(const FeatureQueryContextPtr& context,
                                                                      const QvPart& part) {
  const tag_t tag = part.GetQvId().GetTag();
  bool managed_part = false;
  // A tag that is not a part leaves managed_part false. The spec is tried later only for NULL_TAG,
  // so an unloaded record with such a tag ends as unknown.
  if (tag != NULL_TAG && PART_is_part(tag)) managed_part = QKMGR_is_hookup_full_name(PART_ask_filename_of_part(tag));

  if (part.GetLoadStatus() != ASSY_LINKRAPART_NOT_LOADED) {
    int count = 0;
    tag_t* interfaces = nullptr;
    GetProductInterfaceServices().AskProductInterfaceTags(tag, 8, 0, &count, &interfaces);
    SM_free(interfaces);
    return count > 0 ? ASSY_LINKRA_PROD_INTS_EXIST : ASSY_LINKRA_PROD_INTS_NONE;
  }

  // A part that is not loaded is known by its spec.
  if (tag == NULL_TAG) managed_part = QKMGR_is_hookup_full_name(part.GetQvId().GetSpec());
  if (!IsManaged() || !managed_part) return ASSY_LINKRA_PROD_INTS_UNKNOWN;
  if (context != nullptr) {
    const int answer = context->QueryProductInterfaces(1, part.GetQvId().GetPublishedHandle());
    // The context answers 1 for none and another non-zero value for some; 0 settles nothing and
    // falls through to the data management query.
    if (answer == 1) return ASSY_LINKRA_PROD_INTS_NONE;
    if (answer != 0) return ASSY_LINKRA_PROD_INTS_EXIST;
  }
  // Data management knows the part by its published handle, as for the context's question above
  // and for the interface nodes of the part (GetProductInterfacesOfPart).
  int count = 0;
  char** handles = nullptr;
  InfoUtils::GetProductInterfacesFromVaultara(context, part.GetQvId().GetPublishedHandle(), &count, &handles);
  FreeTexts(handles, count);
  return count > 0 ? ASSY_LINKRA_PROD_INTS_EXIST : ASSY_LINKRA_PROD_INTS_NONE;
}

// A fully loaded part is read from the session. In managed mode any other part is answered from
// data management by handle, and sources is left untouched. Unmanaged, a partially or minimally
// loaded part is still read from the session, and any other gives an empty list. The interfaces
// list is cleared first; sources is appended to.
void QueryUtils::GetProductInterfacesOfPart(const FeatureQueryContextPtr& context, const QvPart& part,
                                            QvProductInterfaceList& interfaces, QvTerminusObjectList* sources) {
  interfaces.clear();
  const ASSY_LINKRAPART_load_status_t status = part.GetLoadStatus();
  if (status != ASSY_LINKRAPART_FULLY_LOADED) {
    if (IsManaged()) {
      const char* part_handle = part.GetQvId().GetPublishedHandle();
      int count = 0;
      char** handles = nullptr;
      InfoUtils::GetProductInterfacesFromVaultara(context, part_handle, &count, &handles);
      for (int i = 0; i < count; ++i) {
        if (handles[i] != nullptr) {
          interfaces.push_back(QueryFactory::AllocateProductInterface(context, part_handle, handles[i]));
        }
      }
      FreeTexts(handles, count);
      return;
    }
    if (status != ASSY_LINKRAPART_PARTIALLY_LOADED && status != ASSY_LINKRAPART_MINIMALLY_LOADED) return;
  }

  const tag_t tag = part.GetQvId().GetTag();
  const ProductInterfaceServices& services = GetProductInterfaceServices();
  // This has to come before the question below, so that the tags listed are those present after
  // the clean-up.
  services.CleanUpProductInterfaceSet(tag);
  int count = 0;
  tag_t* tags = nullptr;
  services.AskProductInterfaceTags(tag, 8, 0, &count, &tags);
  for (int i = 0; i < count; ++i) {
    interfaces.push_back(QueryFactory::AllocateProductInterface(context, tags[i]));
  }
  SM_free(tags);
  if (sources == nullptr) return;
  for (const QvProductInterface* node : interfaces) {
    const QvTerminusObject* published = node == nullptr ? nullptr : node->GetQvObj();
    const QvId* id = published == nullptr ? nullptr : published->GetQvId();
    const tag_t object = id == nullptr ? NULL_TAG : id->GetTag();
    const OM::Object* pointer = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
    // A source node is made just for an interface whose object is really in memory. A stub has a
    // pointer too, so the pointer test alone would let unloaded objects through.
    if (pointer != nullptr && !OM_is_stub(pointer)) {
      sources->push_back(QueryFactory::AllocateSourceTerminus(context, object, true));
    }
  }
}

// The outputs are reset first, so a null tag, a missing interface or an exception all leave a 0 by
// 0 size and an empty image.
void QueryUtils::GetPartPreviewImage(tag_t part, int& width, int& height, QueryIntList& image) {
  width = 0;
  height = 0;
  image.clear();
  if (part == NULL_TAG) return;
  int count = 0;
  int* data = nullptr;
  try {
    auto* base_part =
        static_cast<BasePart_Interface*>(JAM::ClassInitializer::GetUnjournalledInterface("QVOpen.BasePart"));
    if (base_part == nullptr) return;
    base_part->GetPartPreviewImage(dynamic_cast<PART_part*>(TAG_ask_pointer_of_tag(part)), &width, &height, &count,
                                   &data);
  } catch (const std::exception& error) {
    ReportStamped(error, "Assy_Linkra_QueryUtils", 654);
    width = 0;
    height = 0;
    // The call may have set some outputs before it raised. With the count back at 0 nothing is
    // copied, yet the data pointer is kept so that the SM_free below still releases what was
    // allocated.
    count = 0;
  }
  for (int i = 0; i < count && data != nullptr; ++i) image.push_back(data[i]);
  SM_free(data);
}

}  // namespace Kora::Assy::Linkra
