// The data-management feature query service and session capabilities: features filed as published
// with their attributes, attribute names by category, and the links filed as synchronised with
// their sources, from which the out-of-step answers come.
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/error.h>
#include <kora/qkmgr.h>
#include <kora/sm.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
std::string Str(const char* text) { return text == nullptr ? std::string() : std::string(text); }
}  // namespace

bool QKMGR_is_hookup_full_name(const char* spec) {
  if (spec == nullptr) return false;
  const Kora::PDM::FileIdentifier id(spec);
  return id.IsManaged() && id.HasRevision();
}

namespace Kora::DataManagement::Services {

namespace RelationsBrowser {

int IFeatureQueryService::AskFeatureAttributeNames(const FeatureQueryContextPtr&, int category, int* count,
                                                   char*** names) {
  if (count != nullptr) *count = 0;
  if (names != nullptr) *names = nullptr;
  auto it = attribute_names_.find(category);
  if (it == attribute_names_.end() || it->second.empty()) return QKMGR_ERR_NO_ATTRIBUTE_NAMES;
  const auto& list = it->second;
  if (count != nullptr) *count = static_cast<int>(list.size());
  if (names != nullptr) {
    *names = static_cast<char**>(SM_alloc(sizeof(char*) * list.size()));
    for (size_t i = 0; i < list.size(); ++i) (*names)[i] = SM_string_copy(list[i].c_str());
  }
  return 0;
}

bool IFeatureQueryService::IsFeaturePublished(const FeatureQueryContextPtr&, int category, const char* part_spec,
                                              const char* handle) {
  if (!reachable_) {
    ERROR_raise(__FILE__, __LINE__, QKMGR_ERR_SERVER_UNREACHABLE, "Data management cannot be reached to ask for %s",
                Str(handle).c_str());
  }
  auto it = published_.find({Str(part_spec), Str(handle)});
  return it != published_.end() && it->second.category == category;
}

void IFeatureQueryService::AskPublishedFeatureAttributes(const FeatureQueryContextPtr&, const char* part_spec,
                                                         const char* handle, int category, AttributePairs& attributes) {
  attributes.clear();
  auto it = published_.find({Str(part_spec), Str(handle)});
  if (it != published_.end() && it->second.category == category) attributes = it->second.attributes;
}

bool IFeatureQueryService::IsFeatureOutOfSyncWithSource(const FeatureQueryContextPtr&,
                                                        const FeatureOutOfSyncDataInRelationToSource& data,
                                                        QKMGR__qj_feature_query_input_s& input, bool& checksum_used) {
  ++out_of_sync_queries_;
  last_question_ = data;
  checksum_used = data.referenced_entities.empty();
  if (input.count < 1 || input.handles == nullptr) return true;
  auto it = links_.find({Str(input.part_spec), Str(input.handles[0]), data.source_part_spec, data.source_handle});
  if (it == links_.end()) return true;
  const Link& link = it->second;
  if (checksum_used) return link.source_modified_date != data.source_modified_date;
  for (const ReferencedEntity& entity : data.referenced_entities) {
    auto filed = link.time_stamps.find(entity.entity);
    if (filed == link.time_stamps.end() || filed->second != entity.time_stamp) return true;
  }
  return false;
}

void IFeatureQueryService::PublishFeature(const char* part_spec, const char* handle, int category,
                                          const AttributePairs& attributes) {
  published_[{Str(part_spec), Str(handle)}] = Filed{category, attributes};
}

void IFeatureQueryService::SetAttributeNames(int category, const std::vector<std::string>& names) {
  attribute_names_[category] = names;
}

void IFeatureQueryService::FileLink(const char* target_part_spec, const char* target_handle,
                                    const char* source_part_spec, const char* source_handle,
                                    const char* source_modified_date,
                                    const std::map<std::string, std::string>& time_stamps, int category) {
  links_[{Str(target_part_spec), Str(target_handle), Str(source_part_spec), Str(source_handle)}] =
      Link{Str(source_modified_date), time_stamps, category};
}

namespace {
// Link keys: target spec, target handle, source spec, source handle.
constexpr size_t kTargetSpec = 0, kTargetHandle = 1, kSourceSpec = 2, kSourceHandle = 3;

char** NewTexts(const std::vector<std::string>& texts) {
  auto** array = static_cast<char**>(SM_alloc(sizeof(char*) * std::max<size_t>(texts.size(), 1)));
  for (size_t i = 0; i < texts.size(); ++i) array[i] = SM_string_copy(texts[i].c_str());
  return array;
}
}  // namespace

bool IFeatureQueryService::AskFeatureReferences(const FeatureQueryContextPtr&, const char* part_spec,
                                                const char* handle,
                                                QKMGR__qj_queried_part_feature_output_s** references, int* reserved) {
  if (reserved != nullptr) *reserved = 0;
  if (references == nullptr) return false;
  *references = nullptr;
  std::vector<std::string> specs, handles;
  std::vector<int> categories;
  for (const auto& [key, link] : links_) {
    if (key[kSourceSpec] != Str(part_spec) || key[kSourceHandle] != Str(handle)) continue;
    specs.push_back(key[kTargetSpec]);
    handles.push_back(key[kTargetHandle]);
    categories.push_back(link.category);
  }
  if (specs.empty()) return false;
  auto* record =
      static_cast<QKMGR__qj_queried_part_feature_output_s*>(SM_alloc(sizeof(QKMGR__qj_queried_part_feature_output_s)));
  record->count = static_cast<int>(specs.size());
  record->target_part_specs = NewTexts(specs);
  record->target_handles = NewTexts(handles);
  record->categories = static_cast<QKMGR_efm_eng_feature_category_e*>(
      SM_alloc(sizeof(QKMGR_efm_eng_feature_category_e) * categories.size()));
  for (size_t i = 0; i < categories.size(); ++i) {
    record->categories[i] = static_cast<QKMGR_efm_eng_feature_category_e>(categories[i]);
  }
  *references = record;
  return true;
}

bool IFeatureQueryService::AskFeatureReferencers(const FeatureQueryContextPtr&, const char* part_spec,
                                                 const char* handle,
                                                 QKMGR__qj_queried_feature_part_output_s** referencers, int* reserved) {
  if (reserved != nullptr) *reserved = 0;
  if (referencers == nullptr) return false;
  *referencers = nullptr;
  std::vector<std::string> specs, handles;
  for (const auto& entry : links_) {
    const auto& key = entry.first;
    if (key[kTargetSpec] != Str(part_spec) || key[kTargetHandle] != Str(handle)) continue;
    specs.push_back(key[kSourceSpec]);
    handles.push_back(key[kSourceHandle]);
  }
  if (specs.empty()) return false;
  auto* record =
      static_cast<QKMGR__qj_queried_feature_part_output_s*>(SM_alloc(sizeof(QKMGR__qj_queried_feature_part_output_s)));
  record->count = static_cast<int>(specs.size());
  record->source_part_specs = NewTexts(specs);
  record->source_handles = NewTexts(handles);
  *referencers = record;
  return true;
}

void IFeatureQueryService::AskPublishedFeatures(const FeatureQueryContextPtr&, const char* part_spec, int category,
                                                int* count, char*** handles) {
  if (count != nullptr) *count = 0;
  if (handles != nullptr) *handles = nullptr;
  std::vector<std::string> found;
  for (const auto& [key, filed] : published_) {
    if (key.first == Str(part_spec) && filed.category == category) found.push_back(key.second);
  }
  if (found.empty() || count == nullptr || handles == nullptr) return;
  *count = static_cast<int>(found.size());
  *handles = NewTexts(found);
}

void IFeatureQueryService::AskRelatedParts(const char* part_spec, bool parents, int* count, char*** names,
                                           bool** geometry_links, bool** expression_links) const {
  if (count != nullptr) *count = 0;
  if (names != nullptr) *names = nullptr;
  if (geometry_links != nullptr) *geometry_links = nullptr;
  if (expression_links != nullptr) *expression_links = nullptr;
  // part spec -> (geometry link, expression link)
  std::map<std::string, std::pair<bool, bool>> related;
  for (const auto& [key, link] : links_) {
    const std::string& own = parents ? key[kTargetSpec] : key[kSourceSpec];
    const std::string& other = parents ? key[kSourceSpec] : key[kTargetSpec];
    if (own != Str(part_spec) || other == own) continue;
    auto& flags = related[other];
    (link.category == QKMGR_EFM_INTERPART_EXPRESSION ? flags.second : flags.first) = true;
  }
  if (related.empty() || count == nullptr) return;
  *count = static_cast<int>(related.size());
  std::vector<std::string> specs;
  for (const auto& entry : related) specs.push_back(entry.first);
  if (names != nullptr) *names = NewTexts(specs);
  size_t i = 0;
  bool* geometry = static_cast<bool*>(SM_alloc(related.size()));
  bool* expression = static_cast<bool*>(SM_alloc(related.size()));
  for (const auto& entry : related) {
    geometry[i] = entry.second.first;
    expression[i] = entry.second.second;
    ++i;
  }
  if (geometry_links != nullptr)
    *geometry_links = geometry;
  else
    SM_free(geometry);
  if (expression_links != nullptr)
    *expression_links = expression;
  else
    SM_free(expression);
}

void IFeatureQueryService::AskParentRelatedParts(const FeatureQueryContextPtr&, const char* part_spec, bool*,
                                                 int* count, char*** names, bool** geometry_links,
                                                 bool** expression_links) {
  AskRelatedParts(part_spec, true, count, names, geometry_links, expression_links);
}

void IFeatureQueryService::AskChildRelatedParts(const FeatureQueryContextPtr&, const char* part_spec, bool*, int* count,
                                                char*** names, bool** geometry_links, bool** expression_links) {
  AskRelatedParts(part_spec, false, count, names, geometry_links, expression_links);
}

void IFeatureQueryService::Reset() {
  published_.clear();
  attribute_names_.clear();
  links_.clear();
  name_mode_ = false;
  reachable_ = true;
  out_of_sync_queries_ = 0;
  last_question_ = {};
}

}  // namespace RelationsBrowser

namespace Core {

bool ISessionService::SupportsCapability(const char* capability) const {
  return capability != nullptr &&
         std::find(capabilities_.begin(), capabilities_.end(), std::string(capability)) != capabilities_.end();
}

void ISessionService::SetCapability(const char* capability, bool supported) {
  if (capability == nullptr) return;
  auto it = std::find(capabilities_.begin(), capabilities_.end(), std::string(capability));
  if (supported && it == capabilities_.end()) capabilities_.emplace_back(capability);
  if (!supported && it != capabilities_.end()) capabilities_.erase(it);
}

void ISessionService::Reset() { capabilities_.clear(); }

}  // namespace Core

RelationsBrowser::IFeatureQueryService* ServiceFactory::GetFeatureQueryService() {
  static auto* service = new RelationsBrowser::IFeatureQueryService();
  return service;
}

Core::ISessionService* ServiceFactory::GetSessionService() {
  static auto* service = new Core::ISessionService();
  return service;
}

}  // namespace Kora::DataManagement::Services
