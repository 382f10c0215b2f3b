// The originators of a link: the sources it takes data from, found in the session, in data
// management, in its cached source information or as source parts; and their merge over the links
// of several parts.
#include <kora/annot.h>
#include <kora/cfi.h>
#include <kora/cm_modelling.h>
#include <kora/delete_stubs.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_foreign_parts.h>
#include <kora/exp_interpart.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/feature_sets.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/link_contexts.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_files.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "links_common.h"
#include "links_info_utils.h"
#include "links_prodint.h"
#include "links_query_relations.h"
#include "links_relation_records.h"
#include "sm_text.h"

namespace Kora::Assy::Linkra {

namespace {

// Finds the sources of a link and returns them as relation sets that the caller must delete. The
// query runs in a fixed order: sources in the session, then data management when the link's part
// is not fully loaded, then cached information when the session left a gap, and last the source
// parts. Later steps look at the sets gathered so far to avoid repeating a source, so the order
// matters. The query over several parts runs the single query for each link and merges sets that
// name the same source.
constexpr const char* kUnit = "Assy_Linkra_QueryRelations";
constexpr int kFeatureType = 205;
constexpr int kSolidType = 70;

const ProductInterfaceServices& ProdInt() { return GetProductInterfaceServices(); }

// A working object set of tags, deleted when the scope ends.
struct WorkingSet {
  OM::Set* set = OM_create_tag_set();
  WorkingSet() = default;
  // Copying is ruled out because two copies would delete the same object set.
  WorkingSet(const WorkingSet&) = delete;
  WorkingSet& operator=(const WorkingSet&) = delete;
  ~WorkingSet() { OM_delete_object(set); }
};

// The tests run from left to right, so the entity type is asked only for a tag known to be an
// entity.
bool IsFeatureEntity(tag_t tag) { return tag != NULL_TAG && RM_is_entity(tag) && RM_ask_entity_type(tag) == kFeatureType; }

template <class T>
bool ParmsAre(const OM::Object* parms) {
  // A dynamic cast of a null pointer gives null, so missing parameters match no type.
  return dynamic_cast<const T*>(parms) != nullptr;
}

// The feature context of a mirror-body or extract-body link whose parameters were made in the
// context of a feature: the link itself; else 0.
tag_t FeatureContextOf(tag_t link) {
  if (!IsFeatureEntity(link)) return NULL_TAG;
  const OM::Object* parms = FREC_ask_parms_of_frec(link);
  // Promotion parameters can also pass the extract-body cast, so they are excluded by a test of
  // their own.
  const bool kind = ParmsAre<MODL_mirror_body_parms>(parms) ||
                    (ParmsAre<EXTRBDY_feature_parms>(parms) && !ParmsAre<PROM_feature_parms>(parms));
  return kind && FREC_ask_link_facts(link).parms_feature_context ? link : NULL_TAG;
}

// The linked feature that made the source, when its part is fully loaded: the source's own
// feature, else that of the first of its direct containers; the source itself otherwise.
tag_t NearestLinkedFeature(tag_t source) {
  // The lookups below are made only in a fully loaded part. For any other part the source stands
  // for itself.
  const tag_t part = PART_ask_part_of_object(source);
  if (part == NULL_TAG || !PART_is_part_fully_loaded(part)) return source;
  const auto linked = [](tag_t entity) {
    const tag_t feature = MODL_ask_feature_of_rm_entity(entity);
    return feature != NULL_TAG && InfoUtils::IsIP(TAG_ask_pointer_of_tag(feature)) ? feature : NULL_TAG;
  };
  if (const tag_t feature = linked(source); feature != NULL_TAG) return feature;
  SmTags containers;
  containers.count = ProdInt().AskDirectContainersOfObject(source, &containers.tags);
  // The containers are tried in the order they are returned and the first one with a linked
  // feature decides.
  for (int i = 0; i < containers.count; ++i) {
    if (const tag_t feature = linked(containers.tags[i]); feature != NULL_TAG) return feature;
  }
  return source;
}

// Whether the object has a feature of its own (a feature is its own).
bool HasOwnFeature(tag_t object) { return FREC_is_frec(object) || MODL_ask_feature_of_rm_entity(object) != NULL_TAG; }

// Whether the part's delete-stub feature records the object as deleted.
bool IsRecordedDeleted(tag_t part, tag_t object) {
  const tag_t stub = DELETE_CM_ask_delete_stub_frec(PART_ask_cm_part_of_part(part));
  // A part without a delete stub has no recorded deletions, and the test stops before reading stub
  // parameters.
  return stub != NULL_TAG && CM_STUB_PARMS(stub).HoldsObject(object);
}

// Whether an extract-curves link reports the edges it takes rather than the features that made them.
bool DropsParentFeatures(tag_t link) {
  if (!IsFeatureEntity(link) || !ParmsAre<ModlCurve::ExtractCurvesParms>(FREC_ask_parms_of_frec(link))) return false;
  const FREC_link_facts_s facts = FREC_ask_link_facts(link);
  return facts.parms_curves_keep_edges && facts.parms_curves_drop_features;
}

// Null and empty text count as equal: null against "" gives true, null against "A" gives false.
bool SameText(const char* a, const char* b) { return std::strcmp(a == nullptr ? "" : a, b == nullptr ? "" : b) == 0; }

// The tag by which a set is matched against a data-management entry: its source, or for a product
// interface set the interface that publishes that source.
tag_t MatchTagOf(InfoPartEntityRelationSet& set) {
  tag_t tag = set.GetSourceTag();
  // A product-interface set whose source is already an interface keeps that tag, as does a set of
  // the other kind.
  if (set.IsPIO() && !InfoUtils::IsProductInterfaceTag(tag)) {
    tag = GetProductInterfaceServices().GetProductInterfaceOfTag(tag, true);
  }
  return tag;
}

}  // namespace

// ---- Sources of an object and their pruning

void QueryRelations::CollectSources(const OM::Object* object, OM::Set& sources) {
  // The output is emptied on entry, so a result from an earlier call does not survive.
  sources.Clear();
  if (object == nullptr) return;
  const tag_t tag = object->askTag();
  if (dynamic_cast<const FEATURE_RECORD*>(object) != nullptr && FSET_frec_is_a_group(tag) &&
      !FSET_IsPartModuleFeature(tag)) {
    SmTags members;
    members.tags = FSET_ask_group_members(tag);
    // Each recursive call clears the set it is given. The members therefore fill a separate set,
    // whose content is added to the result before the next member; passing the result itself would
    // lose the sources of earlier members.
    WorkingSet member_sources;
    // The member list ends at a null tag and may itself be null.
    for (tag_t* member = members.tags; member != nullptr && *member != NULL_TAG; ++member) {
      CollectSources(TAG_ask_pointer_of_tag(*member), *member_sources.set);
      for (tag_t source : member_sources.set->Members()) sources.Insert(source);
    }
    return;
  }
  // An object that supports linking but has no PMI source is not finished here; it goes on to the
  // tests below.
  if (dynamic_cast<const OM::TaggedObject*>(object) != nullptr && Annot::Link::DoesObjectSupportLinking(tag)) {
    if (const tag_t source = InfoUtils::AskPMILinkSource(tag); source != NULL_TAG) {
      sources.Insert(source);
      return;
    }
  }
  if (OM_is_stub(object)) return;
  if (RM_is_entity(tag)) {
    std::set<tag_t> linked;
    ProdInt().GetLinkedSource(tag, linked);
    for (tag_t source : linked) {
      // The source is replaced by the linked feature that made it, where one is found, so the sets
      // name features rather than their geometry.
      if (source != NULL_TAG) sources.Insert(NearestLinkedFeature(source));
    }
    // An entity is finished here even when it has no linked source.
    return;
  }
  if (dynamic_cast<const EXP_generic*>(object) != nullptr) {
    std::set<tag_t> found;
    ProdInt().GetInterPartExpSources(tag, found);
    for (tag_t source : found) sources.Insert(source);
  }
}

void QueryRelations::PruneSources(tag_t link, OM::Set& sources) {
  {
    // Only entities that carry product interfaces stay; the set keeps its order.
    std::set<tag_t> kept;
    for (tag_t member : sources.Members()) kept.insert(member);
    // The reduction works on a std::set, which orders by tag value. Its outcome is therefore
    // applied back to the original set by removal instead of replacing it.
    ProdInt().ReduceLinkedSourcesSet(&kept);
    for (tag_t member : sources.Members()) {
      if (kept.count(member) == 0) sources.Remove(member);
    }
  }
  // A single remaining source is kept as it is. The rules below, including those for solids and
  // deleted objects, apply only when at least two compete.
  if (sources.Count() < 2) return;

  std::set<tag_t> parent_features;
  if (DropsParentFeatures(link)) {
    // The parents of all members are gathered before any member is removed, so the result does not
    // depend on whether an edge or its feature comes first.
    for (tag_t member : sources.Members()) {
      if (FREC_is_frec(member) || !PART_is_cmod_data_loaded(PART_ask_part_of_object(member)) ||
          !TAG_ask_tag_loaded(member) || !RM_is_entity(member)) {
        continue;
      }
      tag_t parents[2] = {NULL_TAG, NULL_TAG};
      MODL_ask_parent_frec(member, parents);
      for (tag_t parent : parents) {
        if (parent != NULL_TAG) parent_features.insert(parent);
      }
    }
  }

  SmTags listed;
  // The loop runs over a flat copy of the tags, so members can be removed from the set meanwhile.
  // A container removed for an earlier member still gets its own turn if it is in the copy.
  OM_flatten_tag_set(&sources, &listed.count, &listed.tags);
  for (int i = 0; i < listed.count; ++i) {
    const tag_t member = listed.tags[i];
    if (parent_features.count(member) != 0) {
      sources.Remove(member);
      continue;
    }
    const tag_t part = PART_ask_part_of_object(member);
    // Members of a partially loaded part, or without a part, lose their solids here and skip the
    // checks below, which query the part's model.
    if (part == NULL_TAG || PART_partially_loaded(part)) {
      if (RM_is_entity(member) && RM_ask_entity_type(member) == kSolidType) sources.Remove(member);
      continue;
    }
    if (IsRecordedDeleted(part, member)) {
      sources.Remove(member);
      continue;
    }
    // A member with a feature of its own does not displace its containers.
    if (HasOwnFeature(member)) continue;
    SmTags containers;
    containers.count = ProdInt().AskDirectContainersOfObject(member, &containers.tags);
    if (containers.count == 0) continue;
    // A body published through the member's own interface is not the member's container here.
    const tag_t own_interface = GetProductInterfaceServices().GetProductInterfaceOfTag(member, false);
    const tag_t published = own_interface == NULL_TAG ? NULL_TAG : ProdInt().AskQvTag(own_interface);
    for (int c = 0; c < containers.count; ++c) {
      const tag_t container = containers.tags[c];
      // The more specific object wins: if member 12 lies in container 30 and both are sources, 30
      // is removed and 12 stays.
      if (container != published && sources.Contains(container)) sources.Remove(container);
    }
  }
}

// ---- Display name of a part spec

char* QueryRelations::GetPartSpecDisplayName(const char* part_spec) {
  // Even an empty spec gives an allocated string, so the caller can free every result in the same
  // way.
  if (IsEmpty(part_spec)) return SM_string_copy("");
  if (!QKMGR_is_managed_file_name_string(part_spec)) {
    SmText leaf(CFI_ask_os_leaf(part_spec));
    const size_t length = leaf.text == nullptr ? 0 : std::strlen(leaf.text);
    // The last four characters are cut as the extension: the leaf "gear.prt" has eight and gives
    // "gear". A leaf of four or fewer goes on to the other ways of naming the part.
    if (length > 4) return SM_string_copy(std::string(leaf.text, length - 4).c_str());
  }
  if (RTENV_ask_qkmanager_active()) {
    char number[QKMGR_MAX_PART_NUMBER + 1] = {};
    // Zero means that the spec was decoded. An empty part number is still rejected, so the display
    // name is tried next.
    if (QKMGR_decode_file_string_for_part_number_and_rev_name(part_spec, number, nullptr) == 0 && number[0] != '\0') {
      return SM_string_copy(number);
    }
  }
  SmText display(PART_name_for_display(2, part_spec));
  if (!IsEmpty(display.text)) return SM_string_copy(display.text);
  // Nothing names the part: its spec itself does, so that two parts whose names cannot be derived
  // never pass for one.
  return SM_string_copy(part_spec);
}

// ---- The originator query

void QueryRelations::GetOriginators(const Context& context, const QueryKey& key, InfoPartEntityRelation** relation,
                                    SetVector& sets) {
  // Clearing drops the pointers without deleting the sets, so the caller must not pass in sets it
  // still has to free.
  sets.clear();
  if (relation == nullptr) return;
  const tag_t tag = ResolveKey(key);
  *relation = tag != NULL_TAG ? InfoUtils::AllocateRelation(context, tag)
                              : InfoUtils::AllocateRelation(context, key.part_spec, key.entity_spec);
  // The caller's pointer is set before the query runs, so a caller that catches an exception can
  // still delete the relation.
  GetOriginators(context, *relation, sets);
}

void QueryRelations::GetOriginators(const Context& context, InfoPartEntityRelation* relation, SetVector& sets) {
  sets.clear();
  if (relation == nullptr) return;
  // The result says whether the session left something open that the cached source information has
  // to fill.
  const bool cached_needed = add_in_session_originators(context, relation, sets);
  if (relation->GetLoadStatus() != ASSY_LINKRA_FULLY_LOADED) {
    add_vaultara_originators(context, relation->GetPartSpec(), relation->GetPartEntitySpec(), sets);
  }
  if (cached_needed) GetCachedOriginators(relation, sets);
  // This test must come before the part-level step, which adds an empty set when there is none and
  // would hide that no source was found.
  if (sets.empty()) RemoveDelayedMark(relation);
  // The cached attributes go to the sets found so far; sets added by the part-level step do not
  // receive them.
  for (InfoRelationSet* set : sets) AddCachedAttributes(set, relation);
  add_part_level_originators(context, relation, sets);

  // The first source part that is not fully available decides the status. With a partially loaded
  // part ahead of an absent one, the relation reports partially loaded. If all are fully loaded,
  // the status is left as it was.
  for (InfoRelationSet* set : sets) {
    const tag_t part = set->GetSourcePartTag();
    if (part == NULL_TAG) {
      relation->SetQueriedSourcePartLoadStatus(ASSY_LINKRA_NOT_LOADED);
      break;
    }
    if (PART_partially_loaded(part)) {
      relation->SetQueriedSourcePartLoadStatus(ASSY_LINKRA_PARTIALLY_LOADED);
      break;
    }
  }
}

bool QueryRelations::add_in_session_originators(const Context& context, InfoPartEntityRelation* relation,
                                                SetVector& sets) {
  const ASSY_LINKRA_load_status_t load = relation->GetLoadStatus();
  // A link that is not fully loaded gets no sets here. Cached information is requested for a
  // partially loaded one, but not for one that is not loaded at all.
  if (load != ASSY_LINKRA_FULLY_LOADED) return load == ASSY_LINKRA_PARTIALLY_LOADED;
  const tag_t link = relation->GetRelationTag();
  if (link == NULL_TAG) {
    if (MACH__checking_level > 0) ERROR_assertion_failed(kUnit, __LINE__, "link_tag != NULL_TAG");
    return true;
  }
  const OM::Object* object = TAG_ask_pointer_of_tag(link);
  if (object == nullptr) {
    if (MACH__checking_level > 0) ERROR_assertion_failed(kUnit, __LINE__, "obj != NULL");
    return true;
  }

  WorkingSet sources;
  CollectSources(object, *sources.set);
  PruneSources(link, *sources.set);
  SmTags listed;
  OM_flatten_tag_set(sources.set, &listed.count, &listed.tags);
  // Counted after pruning, so a link whose sources were all pruned away also turns to the cached
  // information.
  bool cached_needed = listed.count == 0;
  for (int i = 0; i < listed.count; ++i) {
    const tag_t source = listed.tags[i];
    const OM::Object* source_object = TAG_ask_pointer_of_tag(source);
    // A source that cannot be read now gets no set but asks for the cached information. One
    // readable and one unloaded source thus give one set and a true result.
    if (PART_ask_part_of_object(source) == NULL_TAG || source_object == nullptr || OM_is_stub(source_object) ||
        !TAG_ask_tag_loaded(source)) {
      cached_needed = true;
      continue;
    }
    auto* set = new InfoPartEntityRelationSet();
    // The feature context is set just for the reading of the source attributes and is taken off
    // again afterwards, so the finished set does not carry it.
    set->SetFrecTag(FeatureContextOf(link));
    set->SetInSessionSourceAttributes(context, source, true, false);
    sets.push_back(set);
    set->SetFrecTag(NULL_TAG);
  }
  return cached_needed;
}

void QueryRelations::add_vaultara_originators(const Context& context, const char* part_spec, const char* entity_spec,
                                              SetVector& sets) {
  if (!RTENV_ask_qkmanager_active()) return;
  QKMGR__qj_queried_feature_part_output_s* referencers = nullptr;
  if (!InfoUtils::GetVaultaraReferencers(context, part_spec, entity_spec, &referencers)) return;
  if (referencers != nullptr) {
    for (int i = 0; i < referencers->count; ++i) {
      // Either array may be absent. The missing value is then null, which the comparison below
      // treats like empty text.
      const char* spec = referencers->source_part_specs == nullptr ? nullptr : referencers->source_part_specs[i];
      const char* handle = referencers->source_handles == nullptr ? nullptr : referencers->source_handles[i];
      const tag_t tag = InfoUtils::AskTagOfHandle(spec, handle);
      bool present = false;
      // The search also covers sets added by earlier turns of the outer loop, not just those found
      // in the session.
      for (InfoRelationSet* set : sets) {
        // The class test protects the static cast that follows.
        if (!set->IsA(InfoPartEntityRelationSet::GetClassName())) continue;
        auto* entity_set = static_cast<InfoPartEntityRelationSet*>(set);
        // Sources that are not loaded all have tag 0: they are told apart by spec and handle.
        present = tag != NULL_TAG ? MatchTagOf(*entity_set) == tag
                                  : MatchTagOf(*entity_set) == NULL_TAG &&
                                        SameText(entity_set->GetSourcePartSpec(), spec) &&
                                        SameText(entity_set->GetSourceHandle(), handle);
        if (present) break;
      }
      if (present) continue;
      auto* set = new InfoPartEntityRelationSet();
      set->SetSourceAttributes(context, spec, handle);
      sets.push_back(set);
    }
  }
  InfoUtils::FreeVaultaraReferencers(&referencers);
}

void QueryRelations::RemoveDelayedMark(InfoRelation* relation) {
  if (relation == nullptr || !relation->IsDelayed()) return;
  static constexpr std::string_view kMark = ", Delayed";
  std::string status = relation->GetAttributeValue("Status");
  const size_t at = status.find(kMark);
  if (at == std::string::npos) return;
  // Just the mark is cut out: "Broken, Delayed" becomes "Broken", and any text after the mark is
  // kept.
  status.erase(at, kMark.size());
  relation->ReplaceAttributeValue("Status", status.c_str());
}

namespace {

// The source part of an over-riding inter-part expression whose left-hand side is a foreign name:
// through the reference object of the name where the store works with them, else from the name.
tag_t SourcePartOfForeignName(const ESS_part* store, const UString& lhs) {
  if (store == nullptr) return NULL_TAG;
  if (store->UsesInterpartReferences()) {
    return EXP_ask_part_of_name(store, store->AskInterpartReferencePartName(lhs));
  }
  UString part_name, exp_name;
  // A name that cannot be split into part and expression has no source part.
  if (!EXP__dissect_foreign_exp(lhs.c_str(), &part_name, &exp_name)) return NULL_TAG;
  return EXP_ask_part_of_name(store, part_name.c_str());
}

}  // namespace

void QueryRelations::add_part_level_originators(const Context& context, InfoPartEntityRelation* relation,
                                                SetVector& sets) {
  const bool known = relation != nullptr && relation->GetLoadStatus() != ASSY_LINKRA_NOT_LOADED;
  // An over-riding expression writes to another part, so the part is taken from the name on its
  // left-hand side and not from collected sources.
  if (known && relation->IsOverridingExpression() && relation->GetRelationTag() != NULL_TAG) {
    const tag_t tag = relation->GetRelationTag();
    const auto* expression = dynamic_cast<const EXP_generic*>(TAG_ask_pointer_of_tag(tag));
    if (expression == nullptr && MACH__checking_level > 0) {
      ERROR_assertion_failed(kUnit, __LINE__, "inter_part_exp != NULL");
    }
    const UString lhs = expression == nullptr ? UString() : expression->GetLHS();
    const tag_t source_part =
        EXP__is_foreign_name(lhs.c_str()) ? SourcePartOfForeignName(EXP__ask_exp_part_of_exp(tag), lhs) : NULL_TAG;
    if (source_part != NULL_TAG) {
      if (const ESS_part* source_store = EXP__ask_exp_part_of_part(source_part)) {
        const tag_t reference = source_store->UsesInterpartReferences() ? source_store->AskInterpartReference(lhs)
                                                                        : NULL_TAG;
        // When the source part has an expression store but no reference object for the name,
        // nothing is added here, and the fallback at the end applies if there are no sets at all.
        if (reference != NULL_TAG) {
          auto* set = new InfoPartEntityRelationSet();
          set->SetInSessionSourceAttributes(context, reference, true, false);
          sets.push_back(set);
        }
      } else {
        // Without an expression store in the source part there is no entity to name, so the part
        // alone is recorded.
        auto* set = new InfoPartRelationSet();
        set->SetSourcePartTag(source_part);
        sets.push_back(set);
      }
    }
  } else if (known && relation->GetRelationTag() != NULL_TAG) {
    const OM::Object* object = TAG_ask_pointer_of_tag(relation->GetRelationTag());
    if (object == nullptr && MACH__checking_level > 0) ERROR_assertion_failed(kUnit, __LINE__, "obj != NULL");
    WorkingSet sources;
    CollectSources(object, *sources.set);
    // The sources are collected again without pruning and their number is compared with the sets.
    // Three sources against two sets start the search for unnamed parts; three against three do
    // not.
    if (sources.set->Count() > static_cast<int>(sets.size())) {
      for (tag_t source : sources.set->Members()) {
        if (source == NULL_TAG) continue;
        SmText spec(InfoUtils::GetFullyQualifiedPartSpec(relation->GetPartTag(), source));
        SmText name(GetPartSpecDisplayName(spec.text));
        bool known = false;
        for (InfoRelationSet* set : sets) {
          SmText other(GetPartSpecDisplayName(set->GetSourcePartSpec()));
          // Parts are compared by display name, so two specs that lead to the same name count as
          // one part.
          if (std::strcmp(other.get(), name.get()) == 0) {
            known = true;
            break;
          }
        }
        if (known) continue;
        auto* set = new InfoPartRelationSet();
        set->SetSourcePartSpec(spec.get());
        // The new set takes part in the comparison for the next source, so several sources from
        // one part need not add it again.
        sets.push_back(set);
      }
    }
  }
  // An empty part set stands in when no source is known, so a query with a relation yields at
  // least one set.
  if (sets.empty()) sets.push_back(new InfoPartRelationSet());
}

// ---- The originators of every link of several parts

void QueryRelations::GetOriginators(const Context& context, int count, const char** part_specs, SetVector& sets) {
  sets.clear();
  if (count <= 0 || part_specs == nullptr) return;
  // The sets are carried from part to part, so a source used by links of several parts is merged
  // across them.
  for (int p = 0; p < count; ++p) merge_originators_of_part(context, part_specs[p], sets);
}

void QueryRelations::merge_originators_of_part(const Context& context, const char* part_spec, SetVector& sets) {
  LinkVector links;
  GetLinks(context, part_spec, links, nullptr, false);
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    auto* entity_link = static_cast<InfoPartEntityRelation*>(*link);
    const tag_t tag = entity_link->GetRelationTag();
    // A link with a tag is found by that tag alone. One without is identified by the part spec and
    // its entity spec.
    const QueryKey key = tag != NULL_TAG ? QueryKey(tag, nullptr, nullptr)
                                         : QueryKey(NULL_TAG, part_spec, entity_link->GetPartEntitySpec());
    InfoPartEntityRelation* relation = nullptr;
    SetVector found;
    GetOriginators(context, key, &relation, found);
    for (auto own = found.rbegin(); own != found.rend(); ++own) {
      // The search includes sets taken over from earlier links, which is how links with a common
      // source end up in one set.
      InfoRelationSet* target = find_matching_set(**own, sets);
      if (target == nullptr) {
        sets.push_back(*own);
        // Ownership of the set moves to the result. Its slot is nulled next so that the cleanup
        // below, where deleting null does nothing, does not free it.
        target = *own;
        *own = nullptr;
      }
      // Each set gets a copy of its own, because one link can have several sources and the
      // original is deleted at the end of the turn.
      if (relation != nullptr) target->AddRelation(new InfoPartEntityRelation(*relation));
    }
    for (InfoRelationSet* set : found) delete set;
    delete relation;
  }
  // The links were allocated by GetLinks for this call, and the merged sets hold copies, so they
  // can be freed here.
  for (InfoRelation* link : links) delete link;
}

InfoRelationSet* QueryRelations::find_matching_set(InfoRelationSet& own, const SetVector& sets) {
  const bool part_set = own.IsA(InfoPartRelationSet::GetClassName());
  for (InfoRelationSet* set : sets) {
    // Part sets and entity sets are kept apart even when they name the same part.
    if (!set->IsA(own.GetClass())) continue;
    const char* spec = set->GetSourcePartSpec();
    const char* own_spec = own.GetSourcePartSpec();
    // If either spec is missing, the part names are compared instead, so an empty spec does not by
    // itself prevent a match.
    if (IsEmpty(spec) || IsEmpty(own_spec)) {
      SmText name(set->GetSourcePartName());
      SmText own_name(own.GetSourcePartName());
      if (std::strcmp(name.get(), own_name.get()) != 0) continue;
    } else if (std::strcmp(spec, own_spec) != 0) {
      continue;
    }
    // The handle is read only for sets that are not part sets, which makes the casts valid. Equal
    // specs with handles "H1" and "H2" remain two sources.
    if (!part_set && !SameText(static_cast<InfoPartEntityRelationSet*>(set)->GetSourceHandle(),
                               static_cast<InfoPartEntityRelationSet&>(own).GetSourceHandle())) {
      continue;
    }
    return set;
  }
  return nullptr;
}

}  // namespace Kora::Assy::Linkra
