// Part-level originators: for each given part, the parts it takes data from through linked
// features, inter-part expressions and PMI links, one part relation set per source part recording
// the referencing parts and the kinds of link they use.
#include <kora/cm_modelling.h>
#include <kora/dm_effectivity.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/exp_part_names.h>
#include <kora/feature_outputs.h>
#include <kora/ip_links.h>
#include <kora/link_sources.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/rm_records.h>
#include <kora/sketches.h>
#include <kora/tag_handles.h>

#include <exception>
#include <vector>

#include "links_common.h"
#include "links_info_utils.h"
#include "links_query_utils.h"
#include "links_relation_records.h"
#include "query_part_links.h"

namespace Kora::Assy::Linkra {

namespace {

using PartLinks::FindOrAddPartRelationSet;
using PartLinks::OwnedText;

// Host entity types of the PMI objects that may be linked, in the order they are walked.
constexpr int kPmiEntityTypes[] = {25, 26, 151, 158};

bool IsBrokenStatus(int status) { return status == IP_LINK_STATUS_BROKEN || status == IP_LINK_STATUS_NEWLY_BROKEN; }

// The referencing part takes data of the given kind from the part of the name.
InfoPartRelationSet* Record(const UString& source_name, const char* referencing_spec, QueryRelations::SetVector& sets) {
  InfoPartRelationSet* set = FindOrAddPartRelationSet(source_name, sets, false);
  set->AddInSessionReference(referencing_spec);
  return set;
}

void GeometryLinks(tag_t part, const char* spec, QueryRelations::SetVector& sets, bool include_broken) {
  const CM_part_s modelling_part{part};
  auto walk = CM_feature_record_iteratorFactory::feature_record_iterator(&modelling_part);
  for (tag_t feature = walk->next(); feature != NULL_TAG; feature = walk->next()) {
    if (!InfoUtils::IsIP(TAG_ask_pointer_of_tag(feature))) continue;
    std::vector<tag_t> sources;
    if (FREC_ask_parms_of_frec(feature) != nullptr) sources = IP_ask_link_sources(feature, true);
    if (!sources.empty()) {
      for (tag_t source : sources) {
        const OwnedText source_spec(InfoUtils::GetFullyQualifiedPartSpec(part, source));
        if (!source_spec.Given()) continue;
        Record(source_spec.get(), spec, sets)->SetHasLinkraGeometryLinks(spec, true);
      }
      continue;
    }
    if (IsBrokenStatus(IP_ask_status_of_tag(feature)) && !include_broken) continue;
    PartLinks::CachedLinkTexts cached;
    PartLinks::ReadCachedLinkTexts(feature, true, cached);
    for (size_t i = 0; i < cached.part_specs.size(); ++i) {
      if (cached.part_specs[i].empty()) continue;
      InfoPartRelationSet* set = Record(cached.part_specs[i], spec, sets);
      set->SetHasLinkraGeometryLinks(spec, true);
      set->AddAttribute("Parent_Part", cached.parent_parts[i].c_str());
    }
  }
}

// The name data management gives the part of the name while it is not loaded; "" outside managed
// mode and when it cannot tell.
UString NameOfUnloadedPart(tag_t part, const UString& part_name) {
  if (part == NULL_TAG || part_name.empty() || !RTENV_ask_qkmanager_active()) return UString();
  try {
    return Kora::ExpKf::AskNameOfUnloadedPart(part, part_name);
  } catch (const std::exception& error) {
    ReportStamped(error, PartLinks::kQueryUnit, __LINE__);
  }
  return UString();
}

// The name under which the referencing part would load an unresolved source part; the unquoted
// part name when it gives none.
UString NameForLoading(tag_t part, const UString& part_name) {
  const UString unquoted = EXP__strip_quotes_from_name(part_name.c_str());
  UString name;
  try {
    name = Kora::ExpKf::AskNameForLoading(part, unquoted);
  } catch (const std::exception& error) {
    ReportStamped(error, PartLinks::kQueryUnit, __LINE__);
    name = NameOfUnloadedPart(part, unquoted);
  }
  return name.empty() ? unquoted : name;
}

void ExpressionLinks(tag_t part, const char* spec, QueryRelations::SetVector& sets) {
  int count = 0;
  tag_t* expressions = nullptr;
  EXP_generic_ask_visible_exps(part, &count, &expressions);
  for (int i = 0; i < count; ++i) {
    const tag_t expression = expressions[i];
    PartLinks::VisitForeignNames(expression, [&](const UString& part_name, tag_t source) {
      if (source != NULL_TAG) {
        if (source == part) return;  // a foreign name of its own part
        const char* source_spec = PART_ask_filename_of_tag(source);
        if (source_spec == nullptr || *source_spec == '\0') return;
        Record(source_spec, spec, sets)->SetHasExpressionLinks(spec, true);
        return;
      }
      const UString name = NameForLoading(part, part_name);
      if (name.empty()) return;
      Record(name, spec, sets)->SetHasExpressionLinks(spec, true);
    });
  }
  SM_free(expressions);
}

void PmiLinks(tag_t part, const char* spec, QueryRelations::SetVector& sets) {
  for (int type : kPmiEntityTypes) {
    for (tag_t entity = ES_cycle_entities_by_type(part, type, NULL_TAG); entity != NULL_TAG;
         entity = ES_cycle_entities_by_type(part, type, entity)) {
      if (!InfoUtils::IsPMILinked(entity)) continue;
      const tag_t source = InfoUtils::AskPMILinkSource(entity);
      if (source == NULL_TAG || TAG_ask_pointer_of_tag(source) == nullptr) continue;
      const tag_t source_part = PART_ask_part_of_object(source);
      if (source_part == NULL_TAG) continue;
      const char* source_spec = PART_ask_filename_of_tag(source_part);
      if (source_spec == nullptr || *source_spec == '\0') continue;
      Record(source_spec, spec, sets)->SetHasPMILinks(spec, true);
    }
  }
}

}  // namespace

void QueryRelations::GetPartOriginators(const Context& context, int count, const char** part_specs, SetVector& sets,
                                        bool include_broken) {
  sets.clear();
  if (part_specs == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const char* spec = part_specs[i];
    if (spec == nullptr || *spec == '\0') continue;
    const tag_t part = PART_ask_part_of_filename_tol(spec, false);
    if (part != NULL_TAG) {
      GeometryLinks(part, spec, sets, include_broken);
      if (!PART_partially_loaded(part)) {
        ExpressionLinks(part, spec, sets);
        PmiLinks(part, spec, sets);
      }
    }
    if (!RTENV_ask_qkmanager_active()) continue;
    const bool name_mode =
        context && Kora::DataManagement::Services::ServiceFactory::GetFeatureQueryService()->AskNameMode(context);
    PartLinks::AddVaultaraRelatedParts(
        context, spec, ASSY_LINKRAQUERYUTILS_SOURCE_PARTS,
        [&](const UString& name) { return FindOrAddPartRelationSet(name, sets, name_mode); }, spec);
  }
}

}  // namespace Kora::Assy::Linkra
