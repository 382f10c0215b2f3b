// The relation set of one source: its source part, the relations it owns, the name and defining
// features of the source, and the relations data management reports for parts not loaded, each
// with whether the referencing feature is out of step with the source.
#include <kora/dm_feature_query.h>
#include <kora/error.h>
#include <kora/ip_links.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/sm.h>

#include <string>

#include "links_info_utils.h"
#include "links_query_utils.h"
#include "links_relation_records.h"

namespace Kora::Assy::Linkra {

namespace {

using OutOfSyncQuestion =
    DataManagement::Services::RelationsBrowser::IFeatureQueryService::FeatureOutOfSyncDataInRelationToSource;

constexpr const char* kSuppressedMark = " [Suppressed]";

std::string JoinedName(const InfoAttributeSet& record) {
  return std::string(record.GetAttributeValue("Parent_Part")) + "::" + record.GetAttributeValue("Name");
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  size_t pos = 0;
  while (true) {
    const size_t next = text.find(", ", pos);
    items.push_back(text.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
    if (next == std::string::npos) break;
    pos = next + 2;
  }
  return items;
}

// The target's side of the question. Time stamps are paired with the entities at the same place;
// a time stamp without an entity is left out, so a short entity list still asks about the pairs it has.
void FillTarget(OutOfSyncQuestion& question, const InfoPartEntityRelation& target) {
  question.position_independent = target.IsPositionIndependent();
  question.referenced_entities.clear();
  const std::vector<std::string> stamps = SplitList(target.GetAttributeValue("Referenced_Time_Stamps"));
  const std::vector<std::string> entities = SplitList(target.GetAttributeValue("Referenced_Entities"));
  for (size_t i = 0; i < stamps.size() && i < entities.size(); ++i) {
    question.referenced_entities.push_back({entities[i], stamps[i], std::string(), std::string()});
  }
  question.target_name = JoinedName(target);
}

bool FullyLoaded(tag_t part) { return part != NULL_TAG && PART_is_part_fully_loaded(part); }

}  // namespace

InfoRelationSet::~InfoRelationSet() { ClearRelations(); }

void InfoRelationSet::AddRelation(InfoRelation* relation) {
  if (relation == nullptr) return;
  m_relations.push_back(relation);
  const tag_t source = GetSourcePartTag();
  if (source != NULL_TAG && !PART_partially_loaded(source)) return;
  relation->SetQueriedSourcePartLoadStatus(source != NULL_TAG ? ASSY_LINKRA_PARTIALLY_LOADED : ASSY_LINKRA_NOT_LOADED);
}

InfoPartEntityRelation* InfoRelationSet::AddPartEntityRelation() {
  auto* relation = new InfoPartEntityRelation();
  AddRelation(relation);
  return relation;
}

void InfoRelationSet::ClearRelations() {
  for (InfoRelation* relation : m_relations) delete relation;
  m_relations.clear();
}

InfoRelation* InfoRelationSet::FindRelation(tag_t target) const {
  for (InfoRelation* relation : m_relations) {
    if (relation->GetRelationTag() == target) return relation;
  }
  return nullptr;
}

int InfoRelationSet::GetNumberOfRelations() const { return static_cast<int>(m_relations.size()); }

int InfoRelationSet::GetRelations(RelationVector::const_iterator* begin, RelationVector::const_iterator* end) const {
  if (begin != nullptr) *begin = m_relations.cbegin();
  if (end != nullptr) *end = m_relations.cend();
  return GetNumberOfRelations();
}

const char* InfoRelationSet::GetName() const { return GetAttributeValue("Name"); }

const char* InfoRelationSet::GetSourcePartSpec() {
  if (m_sourcePartSpec.empty()) {
    const char* cached = GetAttributeValue("LK_Part_Spec");
    if (*cached != '\0') SetSourcePartSpec(Text(cached).c_str());
  }
  return m_sourcePartSpec.c_str();
}

const char* InfoRelationSet::PeekSourcePartSpec() const {
  return m_sourcePartSpec.empty() ? GetAttributeValue("LK_Part_Spec") : m_sourcePartSpec.c_str();
}

void InfoRelationSet::SetSourcePartSpec(const char* spec) {
  if (spec == nullptr && MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "spec != NULL");
  m_sourcePartSpec = spec == nullptr ? "" : spec;
  SetLoadStatus(GetSourcePartTag());
}

tag_t InfoRelationSet::GetSourcePartTag() const {
  if (m_sourcePartTag != NULL_TAG && PART_is_part(m_sourcePartTag)) return m_sourcePartTag;
  return IP_ask_part_tag_of_broken_cached_part_spec(m_sourcePartSpec.c_str());
}

void InfoRelationSet::SetSourcePartTag(tag_t object) {
  const bool live = object != NULL_TAG && TAG_ask_pointer_of_tag(object) != nullptr;
  m_sourcePartTag = live ? PART_ask_part_of_object(object) : NULL_TAG;
  const char* file = live ? PART_ask_filename_of_tag(object) : nullptr;
  m_sourcePartSpec = file == nullptr ? "" : file;
  SetLoadStatus(m_sourcePartTag);
}

char* InfoRelationSet::GetSourcePartName() {
  const char* parent = GetAttributeValue("Parent_Part");
  if (*parent != '\0') {
    QueryString name(parent);
    if (QueryUtils::SourcePartSpecMayNeedConversion(this, nullptr)) QueryUtils::ConvertPartSpec(name);
    return SM_string_copy(name.c_str());
  }
  const char* spec = GetSourcePartSpec();
  char* name = nullptr;
  if (IP_ask_broken_cached_part_spec_valid_for_runtime_mode(spec)) {
    name = PART_name_for_display_quiet(2, spec);
  } else {
    name = SM_string_copy(IP_ask_broken_cached_part_spec_file_name(spec));
  }
  if (name != nullptr && *name != '\0') return name;
  SM_free(name);
  return SM_string_copy("");
}

char* InfoRelationSet::GetDefiningFeatures(bool keep_marks) const {
  const std::string text = GetAttributeValue("Defining_Feature");
  if (keep_marks) return SM_string_copy(text.c_str());
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t mark = text.find(kSuppressedMark, pos);
    if (mark == std::string::npos) {
      out.append(text, pos, std::string::npos);
      break;
    }
    out.append(text, pos, mark - pos);
    pos = mark + std::string(kSuppressedMark).size();
  }
  return SM_string_copy(out.c_str());
}

void InfoRelationSet::AddVaultaraReferences(const QKMGR__qj_queried_part_feature_output_s& references,
                                            const FeatureQueryContextPtr& context) {
  OutOfSyncQuestion question;
  question.source_name = JoinedName(*this);
  question.source_modified_date = GetAttributeValue("Modified_Date");
  question.source_part_spec = GetSourcePartSpec();
  if (const auto* entity_set = dynamic_cast<const InfoPartEntityRelationSet*>(this)) {
    question.source_handle = entity_set->GetSourceHandle();
  }
  for (int i = 0; i < references.count; ++i) {
    const char* target_spec = references.target_part_specs[i];
    const char* target_handle = references.target_handles[i];
    const QKMGR_efm_eng_feature_category_e category = references.categories[i];
    const char* handles[1] = {target_handle};
    QKMGR__qj_feature_query_input_s input;
    input.reserved = 0;
    input.part_spec = target_spec;
    input.category = category;
    input.count = 1;
    input.handles = handles;
    const tag_t target = InfoUtils::AskTagOfHandle(target_spec, target_handle);
    question.referenced_entities.clear();
    bool checksum = false;

    InfoPartEntityRelation* relation = nullptr;
    if (GetSourceTag() != NULL_TAG && !IsNewRelationNeeded(target)) {
      relation = dynamic_cast<InfoPartEntityRelation*>(FindRelation(target));
    } else {
      if (FullyLoaded(GetSourcePartTag()) && FullyLoaded(IP_ask_part_tag_of_broken_cached_part_spec(target_spec))) {
        continue;  // known in the session
      }
      relation = AddPartEntityRelation();
      if (relation == nullptr) continue;
      relation->AddTargetSpecsAndAttributes(context, target_spec, target_handle, category);
    }
    if (relation == nullptr) continue;
    FillTarget(question, *relation);
    bool out_of_sync = QueryUtils::IsQjFeatureOutOfSync(context, question, input, checksum);
    if (!relation->IsPositionIndependent() && !out_of_sync) {
      question.referenced_entities.clear();
      bool checksum2 = false;
      out_of_sync = QueryUtils::IsQjFeatureOutOfSync(context, question, input, checksum2);
      if (!checksum) checksum = checksum2;
    }
    relation->SetOutOfSync(out_of_sync);
    relation->SetChecksumUsedForQjOutOfDate(checksum);
  }
}

}  // namespace Kora::Assy::Linkra
