// References of objects and parts: the objects and parts that take data from a given object or
// part, found in the loaded parts, in data management and, for missing attributes, in the cached
// source information of the links.
#include <kora/cm_modelling.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_outputs.h>
#include <kora/ip_links.h>
#include <kora/link_sources.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/sketches.h>
#include <kora/tag.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "links_common.h"
#include "links_info_utils.h"
#include "links_prodint.h"
#include "links_query_utils.h"
#include "links_relation_records.h"
#include "query_part_links.h"

namespace Kora::Assy::Linkra {

namespace {

using PartLinks::OwnedText;

bool IsBrokenStatus(int status) { return status == IP_LINK_STATUS_BROKEN || status == IP_LINK_STATUS_NEWLY_BROKEN; }

// The loaded test comes first, so that PART_partially_loaded is not asked about a tag that names
// no loaded part.
bool IsFullyLoadedPart(tag_t part) { return PartLinks::IsLoadedPart(part) && !PART_partially_loaded(part); }

bool IsExpression(tag_t tag) {
  const Kora::OM::Object* object = tag == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(tag);
  return object != nullptr && object->IsOfClass(Kora::EXP_genericClassId);
}

// The loaded part of a live object; 0 for a stub (its part is not loaded) and a dead tag.
tag_t PartOfLiveObject(tag_t object) {
  const Kora::OM::Object* pointer = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  // A stub has a pointer although its object is not in memory, so it needs a test of its own
  // beside the null test.
  if (pointer == nullptr || OM_is_stub(pointer)) return NULL_TAG;
  return PART_ask_part_of_object(object);
}

// Lets unique_ptr release a tag set through OM_delete_object, the counterpart of
// OM_create_tag_set, instead of a plain delete.
struct TagSetDeleter {
  void operator()(Kora::OM::Set* set) const { OM_delete_object(set); }
};
using OwnedTagSet = std::unique_ptr<Kora::OM::Set, TagSetDeleter>;

// What one candidate part takes from others: the source parts with the kinds of link, and, when
// gathered, each referencing object with the source part it was recorded for.
struct CandidateReferences {
  // Two groups of parallel vectors. source_parts, geometry and expression share one index per
  // source part; referencers and referenced_parts share another per recorded object. The second
  // group stays empty unless gather_objects is set before the walk.
  std::vector<tag_t> source_parts;
  std::vector<bool> geometry;
  std::vector<bool> expression;
  bool gather_objects = false;
  std::vector<tag_t> referencers;
  std::vector<tag_t> referenced_parts;

  // Notes that referencer takes data from source_part. A feature and then an expression that both
  // use part P leave one entry for P with both kind flags true. A null tag on either side is
  // ignored, so callers need not test for it.
  void Record(tag_t source_part, tag_t referencer, std::set<tag_t>& guard) {
    if (source_part == NULL_TAG || referencer == NULL_TAG) return;
    const bool by_expression = IsExpression(referencer);
    const auto found = std::find(source_parts.rbegin(), source_parts.rend(), source_part);
    if (found != source_parts.rend()) {
      // Converts the reverse iterator to a forward index. With three entries and the match in the
      // last one, rend minus found is 3, so the index is 2.
      const size_t index = static_cast<size_t>(source_parts.rend() - found) - 1;
      if (by_expression) {
        expression[index] = true;
      } else {
        geometry[index] = true;
      }
    } else {
      source_parts.push_back(source_part);
      geometry.push_back(!by_expression);
      expression.push_back(by_expression);
    }
    // The kind flags are already updated here, so an object that the guard holds back below still
    // counts towards the links of its source part.
    if (!gather_objects) return;
    // A linked feature is listed once per candidate, an expression once per source part.
    if (!guard.insert(by_expression ? source_part : referencer).second) return;
    referencers.push_back(referencer);
    referenced_parts.push_back(source_part);
  }

  // Falls back on the part specs cached with a link when the source itself cannot be reached. A
  // spec that yields no part tag is dropped by Record.
  void RecordCached(tag_t referencer, std::set<tag_t>& guard) {
    PartLinks::CachedLinkTexts cached;
    PartLinks::ReadCachedLinkTexts(referencer, false, cached);
    for (const std::string& spec : cached.part_specs) {
      Record(IP_ask_part_tag_of_broken_cached_part_spec(spec.c_str()), referencer, guard);
    }
  }
};

// Collects what the candidate takes from others in two passes: its linked features, then its
// visible expressions. A partially loaded candidate gives nothing. With skip_broken, a broken
// feature is left out only if it has no link sources; one that still has some is handled like the
// rest.
void ComputeReferences(tag_t candidate, bool skip_broken, CandidateReferences& references) {
  if (PART_partially_loaded(candidate)) return;
  std::set<tag_t> feature_guard;
  const CM_part_s modelling_part{candidate};
  auto walk = CM_feature_record_iteratorFactory::feature_record_iterator(&modelling_part);
  for (tag_t feature = walk->next(); feature != NULL_TAG; feature = walk->next()) {
    if (!InfoUtils::IsIP(TAG_ask_pointer_of_tag(feature))) continue;
    std::vector<tag_t> sources;
    // A feature without parameters is not asked for sources. Its list stays empty, and it goes the
    // same way as one whose sources are gone: to the cached texts.
    if (FREC_ask_parms_of_frec(feature) != nullptr) sources = IP_ask_link_sources(feature, true);
    if (sources.empty()) {
      if (skip_broken && IsBrokenStatus(IP_ask_status_of_tag(feature))) continue;
      references.RecordCached(feature, feature_guard);
      continue;
    }
    for (tag_t member : sources) {
      const tag_t member_part = PartOfLiveObject(member);
      if (member_part != NULL_TAG) {
        references.Record(member_part, feature, feature_guard);
      } else {
        // The part of a stub or dead source cannot be asked, so the cached texts of the whole
        // feature are read. Several such sources repeat this without harm, because Record finds
        // the existing entries and the guard stops second listings.
        references.RecordCached(feature, feature_guard);
      }
    }
  }

  int count = 0;
  tag_t* expressions = nullptr;
  EXP_generic_ask_visible_exps(candidate, &count, &expressions);
  std::set<tag_t> expression_guard;
  for (int i = 0; i < count; ++i) {
    const tag_t expression = expressions[i];
    // For expressions the guard holds source parts, so it has to start empty for each one. If E1
    // and E2 both use part P, a guard kept from E1 would leave E2 out. Without gathering, the
    // guard is not consulted at all.
    if (references.gather_objects) expression_guard.clear();
    PartLinks::VisitForeignNames(expression, [&](const UString&, tag_t source) {
      if (source == NULL_TAG) {
        references.RecordCached(expression, expression_guard);
      } else if (source != candidate) {
        // A name that resolves to the candidate itself is no reference to another part and is left
        // out.
        references.Record(source, expression, expression_guard);
      }
    });
  }
  SM_free(expressions);
}

struct ReferencingPart {
  tag_t part = NULL_TAG;
  bool geometry = false;
  bool expression = false;
};

// The parts among the candidates that take data from the source part, and (into `objects`, when
// given) their objects that do.
void ReferenceWalk(const std::set<tag_t>& candidates, tag_t source_part, bool skip_broken, Kora::OM::Set* objects,
                   std::vector<ReferencingPart>* referencing) {
  // Each candidate is computed from scratch and then searched for the one source part, so the cost
  // follows the number of candidates and their features, not the number of hits. Passing null for
  // objects also turns off the gathering in ComputeReferences.
  for (tag_t candidate : candidates) {
    CandidateReferences references;
    references.gather_objects = objects != nullptr;
    ComputeReferences(candidate, skip_broken, references);
    const auto found = std::find(references.source_parts.begin(), references.source_parts.end(), source_part);
    if (found != references.source_parts.end() && referencing != nullptr) {
      const size_t index = static_cast<size_t>(found - references.source_parts.begin());
      referencing->push_back({candidate, references.geometry[index], references.expression[index]});
    }
    if (objects == nullptr) continue;
    // Counts down with an unsigned index: the test happens before the decrement, so three entries
    // are visited as 2, 1, 0 and an empty list is not entered.
    for (size_t i = references.referencers.size(); i-- > 0;) {
      if (references.referencers[i] != NULL_TAG && references.referenced_parts[i] == source_part) {
        objects->Insert(references.referencers[i]);
      }
    }
  }
}

std::set<tag_t> FullyLoadedParts() {
  std::set<tag_t> parts;
  GetProductInterfaceServices().CollectFullyLoadedParts(parts);
  return parts;
}

// Data management's references of one handle of the part, added to the set.
void AddVaultaraReferencesOf(const QueryRelations::Context& context, InfoRelationSet& set, const char* handle) {
  QKMGR__qj_queried_part_feature_output_s* record = nullptr;
  if (InfoUtils::GetVaultaraReferences(context, set.GetSourcePartSpec(), handle, &record) && record != nullptr) {
    set.AddVaultaraReferences(*record, context);
  }
  // Stands outside the condition so that the record is released as well when the query fails or
  // brings nothing.
  InfoUtils::FreeVaultaraReferences(&record);
}

// One object set serves every set: the objects that take data from its source in the loaded parts.
void AddInSessionReferencers(const QueryRelations::Context& context, QueryRelations::SetVector& sets) {
  OwnedTagSet objects(OM_create_tag_set());
  for (InfoRelationSet* set : sets) {
    if (set == nullptr) continue;
    if (InfoUtils::AskWhereReferencedInSession(set->GetSourceTag(), objects.get(), true, true, true, false, false,
                                                true)) {
      set->AddInSessionReferences(context, objects.get());
      // The object set is reused, so it is emptied before the next round; otherwise the
      // referencers of one source would also be added to the next set.
      objects->Clear();
    }
  }
}

// In managed mode, what data management files as linked to each published product-interface set.
void AddVaultaraReferences(const QueryRelations::Context& context, QueryRelations::SetVector& sets) {
  if (!RTENV_ask_qkmanager_active()) return;
  for (InfoRelationSet* set : sets) {
    // Sets that are not published are passed over, so the published mark has to be made before
    // this runs, as GetReferences does for its key.
    if (set == nullptr || !set->IsPublished() || !set->IsPIO()) continue;
    const OwnedText handle(set->GetPIOHandle());
    AddVaultaraReferencesOf(context, *set, handle.get());
  }
}

}  // namespace

// A non-null out receives a new set that the caller must delete, empty if nothing is found.
// In-session references come first, then those from data management, and cached attributes last,
// once the relations are there to be completed.
void QueryRelations::GetReferences(const Context& context, const QueryKey& key, InfoPartEntityRelationSet** out) {
  if (out == nullptr) return;
  auto* set = new InfoPartEntityRelationSet();
  *out = set;
  // Without a tag, both the part and the entity text are needed. A key with just one of them
  // leaves the set empty.
  if (key.tag == NULL_TAG && (IsEmpty(key.part_spec) || IsEmpty(key.entity_spec))) return;
  const tag_t tag = ResolveKey(key);

  std::string part_spec = key.part_spec == nullptr ? "" : key.part_spec;
  std::string handle = key.entity_spec == nullptr ? "" : key.entity_spec;
  bool known_to_data_management = false;
  if (tag != NULL_TAG) {
    set->SetSourceTag(tag);
    set->SetSourcePartTag(tag);
    // For a resolved source, the texts of the key are replaced by those of the set. They are read
    // back after the tags are set, because the set takes them from its source.
    part_spec = set->GetSourcePartSpec();
    handle = set->GetSourceHandle();
    if (context) known_to_data_management = !context->LookupPartFileName(part_spec.c_str()).empty();
  }
  // A tag that names nothing loaded, without texts to work from, leaves nothing to find.
  if (tag == NULL_TAG && (part_spec.empty() || handle.empty())) return;
  // A source that is not loaded can be found only through data management, and a loaded one counts
  // as published when the context knows its part file. Without this mark AddVaultaraReferences
  // would skip the set.
  if (tag == NULL_TAG || known_to_data_management) set->MarkAsPublished(true);
  set->SetSourceAttributes(context, part_spec.c_str(), handle.c_str());

  // A list of one lets the single query share the helpers of the query for many objects. The
  // vector does not own the set, which stays with the caller when the vector goes away.
  SetVector sets{set};
  if (tag != NULL_TAG) AddInSessionReferencers(context, sets);
  AddVaultaraReferences(context, sets);

  // Delay is a state of a link between two loaded parts; any other reference shows none.
  const bool source_loaded = IsFullyLoadedPart(set->GetSourcePartTag());
  RelationVector::const_iterator it;
  RelationVector::const_iterator end;
  set->GetRelations(&it, &end);
  for (; it != end; ++it) {
    // The mark stays when both ends are fully loaded. With a partially loaded source it is removed
    // from all relations, whatever the state of the other part.
    if (source_loaded && IsFullyLoadedPart((*it)->GetPartTag())) continue;
    RemoveDelayedMark(*it);
  }
  AddCachedAttributes(set, nullptr);
}

// Makes one new set per non-null member, in the order Members gives them, and the caller takes
// them over. A null objects pointer leaves the list empty.
void QueryRelations::GetReferences(const Context& context, Kora::OM::Set* objects, SetVector& sets) {
  sets.clear();
  if (objects == nullptr) return;
  for (tag_t member : objects->Members()) {
    if (member == NULL_TAG) continue;
    auto* set = new InfoPartEntityRelationSet();
    set->SetFrecTag(NULL_TAG);
    set->SetInSessionSourceAttributes(context, member, true, false);
    sets.push_back(set);
  }
  if (sets.empty()) return;
  AddInSessionReferencers(context, sets);
  AddVaultaraReferences(context, sets);
  for (InfoRelationSet* set : sets) AddCachedAttributes(set, nullptr);
}

// Finds the single objects that take data from anything in the part. An empty spec gives null,
// while a part without references gives an empty set. The set is handed out before the search, so
// it is with the caller even if a later step raises.
void QueryRelations::GetReferences(const Context& context, const char* part_spec, InfoPartRelationSet** out) {
  if (out == nullptr) return;
  *out = nullptr;
  if (IsEmpty(part_spec)) return;
  auto* set = new InfoPartRelationSet();
  set->SetSourcePartSpec(part_spec);
  *out = set;

  const tag_t source_part = set->GetSourcePartTag();
  if (source_part != NULL_TAG) {
    OwnedTagSet objects(OM_create_tag_set());
    // Broken links without live sources are kept here and matched by their cached part specs;
    // GetPartReferences passes true and leaves such features out.
    ReferenceWalk(FullyLoadedParts(), source_part, false, objects.get(), nullptr);
    set->AddInSessionReferences(context, objects.get());
  }

  int count = 0;
  char** handles = nullptr;
  InfoUtils::GetProductInterfacesFromVaultara(context, part_spec, &count, &handles);
  for (int i = 0; i < count; ++i) {
    // Data management files references by interface handle, so the part's references are put
    // together one handle at a time. An empty handle is not asked about, but its text is freed all
    // the same.
    if (!IsEmpty(handles[i])) AddVaultaraReferencesOf(context, *set, handles[i]);
    SM_free(handles[i]);
  }
  SM_free(handles);
}

// Answers at the level of parts: which parts take data from this one, and whether by geometry
// links, expressions or both. It walks the same candidates as the query by part spec above, but
// gathers no objects. The caller owns the set, which is null for an empty spec.
void QueryRelations::GetPartReferences(const Context& context, const char* part_spec, InfoPartRelationSet** out) {
  if (out == nullptr) return;
  *out = nullptr;
  if (IsEmpty(part_spec)) return;
  auto* set = new InfoPartRelationSet();
  set->SetSourcePartSpec(part_spec);
  *out = set;

  const tag_t source_part = set->GetSourcePartTag();
  if (source_part != NULL_TAG) {
    std::vector<ReferencingPart> referencing;
    ReferenceWalk(FullyLoadedParts(), source_part, true, nullptr, &referencing);
    for (const ReferencingPart& found : referencing) {
      const OwnedText spec(InfoUtils::GetFullyQualifiedPartSpec(source_part, found.part));
      // Without a spec the part cannot be entered, as the set keeps its references and their kind
      // flags by that text.
      if (!spec.Given()) continue;
      // The reference is entered before its flags, which are then set under the same spec.
      set->AddInSessionReference(spec.get());
      set->SetHasExpressionLinks(spec.get(), found.expression);
      set->SetHasLinkraGeometryLinks(spec.get(), found.geometry);
    }
  }
  // The callback returns this same set whatever name it is given, so all related parts that data
  // management reports are added to one result.
  PartLinks::AddVaultaraRelatedParts(
      context, part_spec, ASSY_LINKRAQUERYUTILS_REFERENCING_PARTS, [set](const UString&) { return set; }, nullptr);
}

}  // namespace Kora::Assy::Linkra
