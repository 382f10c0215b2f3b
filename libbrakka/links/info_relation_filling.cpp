// Creating part-entity relations and filling them from the session, from data management or from
// the link attributes cached in a partly loaded part; the thin layer over the data-management
// feature query service that the records use; the product-interface handle of a relation set.
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/mach.h>
#include <kora/part_load.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <memory>
#include <string>

#include "links_common.h"
#include "links_info_utils.h"
#include "links_prodint.h"
#include "links_relation_records.h"

namespace Kora::Assy::Linkra {

namespace {

using DataManagement::Services::ServiceFactory;

}  // namespace

// A relation being filled is the caller's only once filled: a failure while filling deletes it.
InfoPartEntityRelation* InfoUtils::AllocateRelation(const FeatureQueryContextPtr& context, tag_t target) {
  if (target == NULL_TAG) return nullptr;
  std::unique_ptr<InfoPartEntityRelation> relation(new InfoPartEntityRelation());
  relation->SetPartTag(target);
  relation->SetPartEntityTag(target);
  fill_new_relation(context, relation.get());
  return relation.release();
}

InfoPartEntityRelation* InfoUtils::AllocateRelation(const FeatureQueryContextPtr& context, const char* part_spec,
                                                    const char* handle) {
  if (IsEmpty(part_spec) || IsEmpty(handle)) return nullptr;
  std::unique_ptr<InfoPartEntityRelation> relation(new InfoPartEntityRelation());
  relation->SetPartSpec(part_spec);
  relation->SetPartEntitySpec(handle);
  fill_new_relation(context, relation.get());
  return relation.release();
}

void InfoUtils::fill_new_relation(const FeatureQueryContextPtr& context, InfoPartEntityRelation* relation) {
  if (relation == nullptr) return;
  const ASSY_LINKRA_load_status_t status = relation->GetLoadStatus();
  const tag_t tag = relation->GetRelationTag();
  if (status == ASSY_LINKRA_FULLY_LOADED) {
    relation->AddTargetReferenceAndAttributes(context, tag);
    return;
  }
  if (tag != NULL_TAG && RM_is_entity(tag)) {
    // A feature record is its own feature.
    const tag_t feature = FREC_is_frec(tag) ? tag : MODL_ask_feature_of_rm_entity(tag);
    if (!IsIP(feature == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(feature))) {
      relation->AddTargetReferenceAndAttributes(context, tag);
      return;
    }
  }
  if (IsFeaturePublishedToQj(context, QKMGR_EFM_PRODUCT_RELATION, relation->GetPartSpec(),
                             relation->GetPartEntitySpec())) {
    AddVaultaraAttributesToSet(context, relation->GetPartSpec(), relation->GetPartEntitySpec(),
                               QKMGR_EFM_PRODUCT_RELATION, relation);
    const std::string description = relation->GetAttributeValue("Description");
    if (description.find("LINKRA Link") != std::string::npos) {
      relation->SetRelationType("Linkra Link");
    } else if (description.find("Expression") != std::string::npos) {
      relation->SetRelationType("Inter-Part Expression");
    } else {
      relation->SetRelationType("Unknown");
    }
    return;
  }
  if (tag == NULL_TAG || status != ASSY_LINKRA_PARTIALLY_LOADED) return;
  IP_cached_attribute_s* cached = nullptr;
  const int count = IP_ask_cached_attributes(tag, &cached);
  if (cached == nullptr) {
    relation->AddTargetReferenceAndAttributes(context, tag);
    return;
  }
  // A title or value the cache lacks is added as an empty text.
  for (int i = 0; i < count; ++i) {
    relation->AddAttribute(cached[i].title == nullptr ? "" : cached[i].title,
                           cached[i].value == nullptr ? "" : cached[i].value);
  }
  IP_free_cached_attributes(count, cached);
  relation->AddTargetReference(tag);
  if (!relation->IsBroken()) {
    const tag_t part = relation->GetPartTag();
    if (part == NULL_TAG || DUC_are_geometry_and_expressions_delayed(false, part)) relation->SetOutOfSync(true);
  }
}

bool InfoUtils::AddVaultaraAttributesToSet(const FeatureQueryContextPtr& context, const char* part_spec,
                                           const char* handle, QKMGR_efm_eng_feature_category_e category,
                                           InfoAttributeSet* set) {
  if (set == nullptr || !RTENV_ask_qkmanager_active() || !QKMGR_is_hookup_full_name(part_spec)) return false;
  DataManagement::Services::RelationsBrowser::IFeatureQueryService::AttributePairs pairs;
  ServiceFactory::GetFeatureQueryService()->AskPublishedFeatureAttributes(context, part_spec, handle, category, pairs);
  if (pairs.empty()) return false;
  const int count = static_cast<int>(pairs.size());
  auto** names = static_cast<char**>(SM_alloc(sizeof(char*) * pairs.size()));
  auto** values = static_cast<char**>(SM_alloc(sizeof(char*) * pairs.size()));
  for (int i = 0; i < count; ++i) {
    names[i] = SM_string_copy(pairs[i].first.c_str());
    values[i] = SM_string_copy(pairs[i].second.c_str());
  }
  set->AddAttributes(count, names, values);
  for (int i = 0; i < count; ++i) {
    SM_free(names[i]);
    SM_free(values[i]);
  }
  SM_free(names);
  SM_free(values);
  return true;
}

bool InfoUtils::IsFeaturePublishedToQj(const FeatureQueryContextPtr& context, QKMGR_efm_eng_feature_category_e category,
                                       const char* part_spec, const char* handle) {
  if (MACH__checking_level != 0 &&
      !(part_spec != nullptr && handle != nullptr &&
        (category == QKMGR_EFM_PRODUCT_INTERFACE || category == QKMGR_EFM_PRODUCT_RELATION))) {
    ERROR_assertion_failed(__FILE__, __LINE__,
                           "part_spec != NULL && handle != NULL && (category == 2 || category == 6)");
  }
  if (!RTENV_ask_qkmanager_active()) return false;
  const tag_t part = IP_ask_part_tag_of_broken_cached_part_spec(part_spec);
  if (part == NULL_TAG) return true;
  if (category == QKMGR_EFM_PRODUCT_RELATION && PART_partially_loaded(part)) return true;
  return ServiceFactory::GetFeatureQueryService()->IsFeaturePublished(context, category, part_spec, handle);
}

int InfoUtils::AskQjFeatureAttributeNames(const FeatureQueryContextPtr& context,
                                          QKMGR_efm_eng_feature_category_e category, int* count, char*** names) {
  if (!RTENV_ask_qkmanager_active()) return QKMGR_ERR_NO_ATTRIBUTE_NAMES;
  return ServiceFactory::GetFeatureQueryService()->AskFeatureAttributeNames(context, category, count, names);
}

char* InfoUtils::GetPIOHandle(const InfoPartEntityRelationSet& set) {
  if (!set.IsPIO() || IsEmpty(set.GetSourceHandle())) return nullptr;
  const tag_t source = set.GetSourceTag();
  if (source != NULL_TAG) {
    const tag_t interface_object = GetProductInterfaceServices().GetProductInterfaceOfTag(source, true);
    if (interface_object != NULL_TAG && interface_object != source) return GetObjectHandle(interface_object);
  }
  // A copy, so that every answer is the caller's to free whichever way it was found.
  return SM_string_copy(set.GetSourceHandle());
}

}  // namespace Kora::Assy::Linkra
