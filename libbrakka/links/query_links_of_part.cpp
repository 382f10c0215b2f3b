// The links a part holds as the referencing side (its linked features, linked PMI objects and
// inter-part expressions, and for a part not fully loaded the product-interface links data
// management records for it) and their counts.
#include <kora/annot.h>
#include <kora/annot_link_manager.h>
#include <kora/cm_modelling.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_outputs.h>
#include <kora/feature_parms.h>
#include <kora/feature_sets.h>
#include <kora/features.h>
#include <kora/foreign_file_types.h>
#include <kora/ip_links.h>
#include <kora/link_contexts.h>
#include <kora/mach.h>
#include <kora/occ_parts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_structure.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/tag_handles.h>

#include <set>
#include <vector>

#include "links_info_utils.h"
#include "links_query_relations.h"
#include "links_query_utils.h"
#include "links_relation_records.h"
#include "links_prodint.h"
#include "sm_text.h"

namespace Kora::Assy::Linkra {

namespace {

// The tag that stands for the linked feature: the feature set of a hidden member whose body no
// product interface publishes (so that the set's hidden members make one link), else the feature.
tag_t LinkTagOf(tag_t feature, const std::set<tag_t>& listed) {
  if (listed.count(feature) != 0) return feature;
  if (!FSET_frec_is_a_member(feature) || FSET_FrecIsMemberOfFeatureGroup(feature) ||
      !FSET_frec_is_a_hidden_member(feature)) {
    return feature;
  }
  const tag_t body = QueryUtils::GetBodyFromFeature(feature);
  if (GetProductInterfaceServices().GetProductInterfaceOfTag(body, false) != NULL_TAG) return feature;
  const tag_t set = FSET_frec_ask_group_of_member(feature);
  return set != NULL_TAG ? set : feature;
}

// The feature model's exclusion of a feature's parameters from the links of its part.
bool IsExcluded(tag_t feature) {
  return FREC_ask_parms_of_frec(feature) != nullptr && FREC_ask_link_facts(feature).parms_internal;
}

// Up-to-date bits that make an expression whose sources are not found a link all the same: an
// unknown state, and a cached source that is gone.
constexpr unsigned kExpressionStateUnknown = 0x8;

// Whether an inter-part expression takes part in the walk: it finds a source, or its state says
// that a source was there.
bool IsExaminedExpression(const EXP_generic& expression) {
  const tag_t tag = expression.askTag();
  if (!EXP_kf_is_rhs_interpart_exp(tag) && !EXP_kf_is_lhs_interpart_exp(tag)) return false;
  if (!EXP_kf_ask_interpart_parents(tag).empty()) return true;
  return (expression.GetUpToDateState() & (kExpressionStateUnknown | EXP_UP_TO_DATE_IPE_BROKEN)) != 0;
}

// Whether the name reads from another part: a foreign name, or a name whose expression's right-hand
// side is a reference object of the store that reports a loaded part.
bool NamesAnotherPart(const ESS_part* store, tag_t part, const UString& name) {
  if (store != nullptr && store->UsesInterpartReferences()) {
    const auto* named =
        dynamic_cast<const EXP_generic*>(TAG_ask_pointer_of_tag(EXP_generic_ask_exp_of_var(part, name.c_str())));
    if (named != nullptr) {
      tag_t source_part = EXP_kf_ask_source_part_of_cached_exp(store->AskInterpartReference(named->GetRHS()));
      if (OCC_is_occ_part(source_part)) source_part = OCC_ask_part_of_occ_part(source_part);
      if (source_part != NULL_TAG) return true;
    }
  }
  return EXP__is_foreign_name(name.c_str());
}

bool IsBrokenStatus(int status) { return status == IP_LINK_STATUS_BROKEN || status == IP_LINK_STATUS_NEWLY_BROKEN; }

}  // namespace

void QueryRelations::GetLinks(const Context& context, const char* part_spec, LinkVector& links, LinkFilter filter,
                              bool broken_only) {
  int geometry = 0, expression = 0, pmi = 0;
  walk_links(context, part_spec, filter, links, geometry, expression, pmi, broken_only, false, nullptr);
}

void QueryRelations::GetLinkCounts(const Context& context, const char* part_spec, LinkFilter filter, int& geometry,
                                   int& expression, int& pmi, int& broken) {
  LinkVector links;
  walk_links(context, part_spec, filter, links, geometry, expression, pmi, false, true, &broken);
  geometry -= broken;
}

void QueryRelations::GetLinkCounts(const Context& context, const char* part_spec, LinkFilter filter, int& geometry,
                                   int& expression, int& pmi) {
  LinkVector links;
  walk_links(context, part_spec, filter, links, geometry, expression, pmi, false, true, nullptr);
}

void QueryRelations::walk_links(const Context& context, const char* part_spec, LinkFilter filter, LinkVector& links,
                                int& geometry, int& expression, int& pmi, bool broken_only, bool counting,
                                int* broken) {
  geometry = expression = pmi = 0;
  links.clear();
  if (broken != nullptr) *broken = 0;
  if (part_spec == nullptr || *part_spec == '\0') return;

  char* mapped = nullptr;
  SmText name(PART_is_foreign_file_type(part_spec) && PART_map_foreign_name(part_spec, &mapped)
                  ? mapped
                  : SM_string_copy(part_spec));
  const tag_t part = PART_ask_part_of_filename_tol(name.text, false);
  ASSY_LINKRA_load_status_t load = ASSY_LINKRA_NOT_LOADED;
  if (part != NULL_TAG) load = PART_partially_loaded(part) ? ASSY_LINKRA_PARTIALLY_LOADED : ASSY_LINKRA_FULLY_LOADED;

  if (load == ASSY_LINKRA_FULLY_LOADED) {
    // Feature links.
    std::set<tag_t> listed;
    {
      auto walk = CM_feature_record_iteratorFactory::feature_record_iterator(PART_ask_cm_part_of_part(part));
      for (tag_t feature = walk->next(); feature != NULL_TAG; feature = walk->next()) {
        if (!InfoUtils::IsIP(TAG_ask_pointer_of_tag(feature))) continue;
        const tag_t link = LinkTagOf(feature, listed);
        if (listed.count(link) != 0 || IsExcluded(feature) || (filter != nullptr && filter(link))) continue;
        const int status = IP_ask_status_of_tag(link);
        if (broken_only && status != IP_LINK_STATUS_BROKEN) continue;
        ++geometry;
        listed.insert(link);
        if (broken != nullptr && IsBrokenStatus(status)) ++*broken;
        if (counting) continue;
        if (InfoPartEntityRelation* relation = InfoUtils::AllocateRelation(context, link)) {
          relation->SetReferencesAllProductInterfacesDirectly(references_product_interfaces_directly(link));
          links.push_back(relation);
        }
      }
    }

    // PMI links.
    if (const Annot::LinkManager* manager = ANNOT_ask_link_manager(ANNOT_ask_module_root())) {
      SmTags objects;
      objects.count = manager->AskInterpartPmiObjects(part, true, &objects.tags);
      pmi = objects.count;
      std::set<tag_t> shown;
      for (int i = 0; i < objects.count; ++i) {
        // Occurrences of PMI objects seen through an assembly are no links of their own.
        if (!OCC_is_occurrence(objects.tags[i])) shown.insert(objects.tags[i]);
      }
      if (!counting) {
        for (tag_t object : shown) {
          if (InfoPartEntityRelation* relation = InfoUtils::AllocateRelation(context, object)) links.push_back(relation);
        }
      }
    }

    // Inter-part expressions.
    if (!broken_only) walk_expression_links(context, part, links, expression, counting);
  }

  if (!counting && !broken_only && load != ASSY_LINKRA_FULLY_LOADED && RTENV_ask_qkmanager_active()) {
    int count = 0;
    char** handles = nullptr;
    InfoUtils::GetProductInterfaceLinksFromVaultara(context, name.text, &count, &handles);
    for (int i = 0; i < count; ++i) {
      if (handles[i] == nullptr) continue;
      if (InfoPartEntityRelation* relation = InfoUtils::AllocateRelation(context, name.text, handles[i])) {
        links.push_back(relation);
      }
      SM_free(handles[i]);
    }
    SM_free(handles);
  }
}

void QueryRelations::walk_expression_links(const Context& context, tag_t part, LinkVector& links, int& expression,
                                           bool counting) {
  int count = 0;
  SmTags visible;
  EXP_generic_ask_visible_exps(part, &count, &visible.tags);
  for (int i = 0; i < count; ++i) {
    const auto* generic = dynamic_cast<const EXP_generic*>(TAG_ask_pointer_of_tag(visible.tags[i]));
    if (generic == nullptr || !IsExaminedExpression(*generic)) continue;
    const tag_t own_part = PART_ask_part_of_object(generic->askTag());
    const ESS_part* store = EXP__ask_exp_part_of_part(own_part);
    // The names of the right-hand side first; the left-hand side only when none of them reads from
    // another part.
    bool is_link = false;
    for (const UString& name : EXP__ask_vars_of_exp_str_tol(store, generic->GetRHS())) {
      if ((is_link = NamesAnotherPart(store, own_part, name))) break;
    }
    if (!is_link) {
      const UString lhs = generic->GetLHS();
      is_link = !lhs.empty() && NamesAnotherPart(store, own_part, lhs);
    }
    if (!is_link) continue;
    ++expression;
    if (counting) continue;
    const tag_t tag = generic->askTag();
    if (InfoPartEntityRelation* relation = InfoUtils::AllocateRelation(context, tag)) {
      relation->SetReferencesAllProductInterfacesDirectly(references_product_interfaces_directly(tag));
      links.push_back(relation);
    }
  }
}

bool QueryRelations::references_product_interfaces_directly(tag_t link) {
  InfoPartEntityRelation* relation = nullptr;
  SetVector sets;
  GetOriginators(Context{}, QueryKey(link, nullptr, nullptr), &relation, sets);
  bool direct = false;
  if (relation != nullptr) SM_free(InfoUtils::GetParentPIObjectName(*relation, sets, &direct, false));
  for (InfoRelationSet* set : sets) delete set;
  delete relation;
  return direct;
}

}  // namespace Kora::Assy::Linkra
