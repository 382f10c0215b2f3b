// Query utilities between relation sets and data management: whether a set's source part spec
// may need converting, and whether a linked feature is out of step with its source.
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/ip_links.h>

#include "links_query_utils.h"
#include "links_relation_records.h"

namespace Kora::Assy::Linkra {

bool QueryUtils::SourcePartSpecMayNeedConversion(InfoRelationSet* set, bool* spec_is_valid) {
  if (spec_is_valid != nullptr) *spec_is_valid = false;
  if (set == nullptr) return false;
  const char* spec = set->GetSourcePartSpec();
  const bool valid = spec != nullptr && (set->GetSourcePartTag() != NULL_TAG ||
                                         IP_ask_broken_cached_part_spec_valid_for_runtime_mode(spec));
  if (spec_is_valid != nullptr) *spec_is_valid = valid;
  return set->IsA(InfoPartEntityRelationSet::GetClassName()) && !valid;
}

bool QueryUtils::IsQjFeatureOutOfSync(
    const FeatureQueryContextPtr& context,
    const DataManagement::Services::RelationsBrowser::IFeatureQueryService::FeatureOutOfSyncDataInRelationToSource&
        data,
    QKMGR__qj_feature_query_input_s& input, bool& checksum_used) {
  return DataManagement::Services::ServiceFactory::GetFeatureQueryService()->IsFeatureOutOfSyncWithSource(
      context, data, input, checksum_used);
}

}  // namespace Kora::Assy::Linkra
