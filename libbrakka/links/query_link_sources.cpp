// The sources of a link target of the relations-browser graph, and, for a target in a managed part,
// whether data management still finds it in step with them.
#include <kora/dm_feature_query.h>
#include <kora/error.h>
#include <kora/mach.h>

#include <exception>
#include <string>

#include "links_common.h"
#include "links_graph.h"
#include "links_query_relations.h"
#include "links_query_utils.h"
#include "links_relation_records.h"

namespace Kora::Assy::Linkra {

namespace {

constexpr const char* kUnit = "Assy_Linkra_QueryUtils";

using OutOfSyncData =
    DataManagement::Services::RelationsBrowser::IFeatureQueryService::FeatureOutOfSyncDataInRelationToSource;
using ReferencedEntity = DataManagement::Services::RelationsBrowser::IFeatureQueryService::ReferencedEntity;

// "Parent_Part::Name" of a record.
std::string QualifiedName(const InfoAttributeSet& record) {
  std::string name = record.GetAttributeValue("Parent_Part");
  name += "::";
  name += record.GetAttributeValue("Name");
  return name;
}

// The next entry of a ", "-separated list from `position`, which moves past the separator (or to
// the end).
std::string NextEntry(const std::string& list, size_t& position) {
  const size_t separator = list.find(", ", position);
  const size_t end = separator == std::string::npos ? list.size() : separator;
  std::string entry = list.substr(position, end - position);
  position = separator == std::string::npos ? list.size() : separator + 2;
  return entry;
}

// One record per time stamp that has an entity beside it: the two lists are read in step and a
// longer list's surplus entries are left out, so a short entity list costs none of the sources.
void FillReferencedEntities(const InfoAttributeSet& relation, OutOfSyncData& data) {
  const std::string stamps = relation.GetAttributeValue("Referenced_Time_Stamps");
  const std::string entities = relation.GetAttributeValue("Referenced_Entities");
  size_t stamp_at = 0;
  size_t entity_at = 0;
  while (stamp_at < stamps.size() && entity_at < entities.size()) {
    ReferencedEntity record;
    record.time_stamp = NextEntry(stamps, stamp_at);
    record.entity = NextEntry(entities, entity_at);
    data.referenced_entities.push_back(std::move(record));
  }
}

bool AnyProductInterfaceSource(const QueryUtils::SourceSetList& sources) {
  for (const InfoRelationSet* set : sources) {
    if (set != nullptr && set->IsPIO()) return true;
  }
  return false;
}

bool IsDataManagedLink(QvTerminusObject& target, const char* part_spec, const QueryUtils::SourceSetList& sources) {
  if (target.GetDerivedClassType() == ASSY_LINKRA_BROKEN_GEOM_TARGET) return false;
  if (!RTENV_ask_qkmanager_active() || !QKMGR_is_hookup_full_name(part_spec)) return false;
  const ASSY_LINKRA_terminus_types_t type = target.GetType();
  if (type != ASSY_LINKRA_TYPE_POSITION_INDEPENDENT && type != ASSY_LINKRA_TYPE_POSITION_DEPENDENT &&
      type != ASSY_LINKRA_TYPE_EXPRESSION) {
    return false;
  }
  return AnyProductInterfaceSource(sources);
}

// Asks data management, source by source, whether the target is in step, and records the answers
// on the target keyed by each source's part spec and handle, then the summary. The target is in
// step only when no source finds it out of step.
void CheckDataManagement(const QueryUtils::FeatureQueryContext& context, QvTerminusObject& target,
                         const char* part_spec, const char* target_spec, const InfoPartEntityRelation& relation,
                         const QueryUtils::SourceSetList& sources) {
  const ASSY_LINKRA_terminus_types_t type = target.GetType();
  const char* handles[1] = {target_spec};
  QKMGR__qj_feature_query_input_s input;
  input.reserved = 0;
  input.part_spec = part_spec;
  input.category = type == ASSY_LINKRA_TYPE_EXPRESSION ? QKMGR_EFM_INTERPART_EXPRESSION : QKMGR_EFM_LINKRA_LINK;
  input.count = 1;
  input.handles = handles;

  OutOfSyncData data;
  data.position_independent = relation.IsPositionIndependent();
  data.target_name = QualifiedName(relation);
  FillReferencedEntities(relation, data);

  bool all_checksum_used = false;
  bool first = true;
  bool last_out_of_sync = false;
  bool any_out_of_sync = false;
  for (InfoRelationSet* set : sources) {
    if (set == nullptr) continue;
    data.source_name = QualifiedName(*set);
    data.source_modified_date = set->GetAttributeValue("Modified_Date");
    data.source_part_spec = set->GetSourcePartSpec();
    // A part-level source has no handle of its own; the handle of an entity source before it does
    // not key it.
    data.source_handle = set->IsA(InfoPartEntityRelationSet::GetClassName())
                             ? static_cast<InfoPartEntityRelationSet*>(set)->GetSourceHandle()
                             : "";
    bool out_of_sync = false;
    bool checksum_used = false;
    if (set->IsPIO()) out_of_sync = QueryUtils::IsQjFeatureOutOfSync(context, data, input, checksum_used);
    all_checksum_used = first ? checksum_used : all_checksum_used && checksum_used;
    first = false;
    target.SetChecksumUsedForQjOutOfDate(all_checksum_used, data.source_part_spec.c_str(), data.source_handle.c_str());
    target.SetIsQjOutOfDate(out_of_sync, data.source_part_spec.c_str(), data.source_handle.c_str());
    last_out_of_sync = out_of_sync;
    any_out_of_sync = any_out_of_sync || out_of_sync;
  }
  if (type == ASSY_LINKRA_TYPE_POSITION_DEPENDENT && !last_out_of_sync) {
    // The placement of a position-dependent link is asked once more without the entities.
    data.referenced_entities.clear();
    bool checksum_used = false;
    last_out_of_sync = QueryUtils::IsQjFeatureOutOfSync(context, data, input, checksum_used);
    if (!checksum_used) all_checksum_used = false;
    any_out_of_sync = any_out_of_sync || last_out_of_sync;
  }
  target.SetIsInSyncWithQJ(!any_out_of_sync);
  target.SetChecksumUsedForQjOutOfDate(all_checksum_used, "", "");
  if (!target.IsInSyncWithQJ()) target.SetIsQjOutOfDate(true, "", "");
}

}  // namespace

bool QueryUtils::GetSources(const FeatureQueryContext& context, QvTerminusObject& target, SourceSetList& sources) {
  sources.clear();
  InfoPartEntityRelation* relation = nullptr;
  try {
    const QvId* id = target.GetQvId();
    const QvPart* part = target.GetOwningPart();
    const char* part_spec = part != nullptr ? part->GetQvId().GetSpec() : "";
    const char* target_spec = id != nullptr ? id->GetSpec() : "";
    const QueryKey key(id != nullptr ? id->GetTag() : NULL_TAG, part_spec, target_spec);
    QueryRelations::GetOriginators(context, key, &relation, sources);
    if (relation != nullptr && IsDataManagedLink(target, part_spec, sources)) {
      CheckDataManagement(context, target, part_spec, target_spec, *relation, sources);
    }
  } catch (const std::exception& error) {
    ReportStamped(error, kUnit, 1002);
    // The callers skip cleared slots.
    for (InfoRelationSet*& set : sources) {
      delete set;
      set = nullptr;
    }
  }
  delete relation;
  return !sources.empty();
}

}  // namespace Kora::Assy::Linkra
