// The data-management feature query service and session capabilities: features filed as published
// with their attributes, attribute names by category, and the links filed as synchronised with
// their sources, from which the out-of-step answers come.
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/qkmgr.h>
#include <kora/sm.h>

#include <algorithm>
#include <cstring>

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
                                    const std::map<std::string, std::string>& time_stamps) {
  links_[{Str(target_part_spec), Str(target_handle), Str(source_part_spec), Str(source_handle)}] =
      Link{Str(source_modified_date), time_stamps};
}

void IFeatureQueryService::Reset() {
  published_.clear();
  attribute_names_.clear();
  links_.clear();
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
