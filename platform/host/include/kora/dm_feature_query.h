// The data-management feature query service of the relations browser: features published to data
// management (product interfaces and the links to them) with their attributes, the attribute names
// of each feature category, whether a linked feature is out of step with its source, and the
// capabilities of the data-management session.
#pragma once

#include <kora/dm_relations.h>
#include <kora/sm.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Feature categories of data management.
enum QKMGR_efm_eng_feature_category_e : int {
  QKMGR_EFM_CATEGORY_NONE = 0,
  QKMGR_EFM_PRODUCT_INTERFACE = 2,
  QKMGR_EFM_GEOMETRY_INTERFACE = 3,
  QKMGR_EFM_EXPRESSION_INTERFACE = 4,
  QKMGR_EFM_CSYS_INTERFACE = 5,
  QKMGR_EFM_PRODUCT_RELATION = 6,
  QKMGR_EFM_LINKRA_LINK = 7,
  QKMGR_EFM_INTERPART_EXPRESSION = 8,
  QKMGR_EFM_MATING_CONSTRAINT = 9,
  QKMGR_EFM_PMI = 11
};

// The features that reference a feature: three parallel arrays of `count` entries (SM blocks; the
// texts SM texts), freed by their receiver.
struct QKMGR__qj_queried_part_feature_output_s {
  int count = 0;
  char** target_part_specs = nullptr;
  char** target_handles = nullptr;
  QKMGR_efm_eng_feature_category_e* categories = nullptr;
};

// The features a linked feature takes data from: two parallel arrays of `count` entries (SM blocks
// of SM texts), freed by their receiver.
struct QKMGR__qj_queried_feature_part_output_s {
  int count = 0;
  char** source_part_specs = nullptr;
  char** source_handles = nullptr;
};

// One feature query: the features `handles[0..count)` of the part. The texts are not owned.
struct QKMGR__qj_feature_query_input_s {
  int reserved = 0;
  const char* part_spec = nullptr;
  QKMGR_efm_eng_feature_category_e category = QKMGR_EFM_CATEGORY_NONE;
  int count = 0;
  const char* const* handles = nullptr;
};

// A managed spec with a revision ("@DB/<number>/<revision>..."), the name data management files a
// part under.
bool QKMGR_is_hookup_full_name(const char* spec);

constexpr int QKMGR_ERR_NO_ATTRIBUTE_NAMES = 941002;  // data management keeps no attribute names
constexpr int QKMGR_ERR_SERVER_UNREACHABLE = 941009;  // the publication of features cannot be asked

namespace Kora::DataManagement::Services {

namespace RelationsBrowser {

using FeatureQueryContextPtr = Memory::SharedPtr<Model::RelationsBrowser::IFeatureQueryContext>;

class IFeatureQueryService {
 public:
  // A referenced entity of a link as data management files it.
  struct ReferencedEntity {
    std::string entity;
    std::string time_stamp;
    std::string part_spec;
    std::string handle;
  };
  // The question whether a linked feature is out of step with one source.
  struct FeatureOutOfSyncDataInRelationToSource {
    bool position_independent = false;
    std::vector<ReferencedEntity> referenced_entities;
    std::string source_name;
    std::string source_modified_date;
    std::string source_part_spec;
    std::string source_handle;
    std::string target_name;
  };
  using AttributePairs = std::vector<std::pair<std::string, std::string>>;

  // ---- Queries (the context is passed through; the stand-in does not read it)
  // Status 0 with the attribute names of the category (an SM array of SM texts the caller frees), or
  // QKMGR_ERR_NO_ATTRIBUTE_NAMES with none.
  int AskFeatureAttributeNames(const FeatureQueryContextPtr& context, int category, int* count, char*** names);
  // Whether the feature of the part spec and handle is published in the category; raises
  // QKMGR_ERR_SERVER_UNREACHABLE while data management cannot be reached.
  bool IsFeaturePublished(const FeatureQueryContextPtr& context, int category, const char* part_spec,
                          const char* handle);
  // The attributes filed for the published feature (empty when it is not published in the category).
  void AskPublishedFeatureAttributes(const FeatureQueryContextPtr& context, const char* part_spec, const char* handle,
                                     int category, AttributePairs& attributes);
  // Whether the feature of the query input is out of step with the source. With referenced entities
  // the time stamps filed with the link decide (one that differs, or an entity not filed, is out of
  // step) and `checksum_used` is false; without, the source's filed modified date decides by the
  // source checksum and `checksum_used` is true. A link never filed is out of step.
  bool IsFeatureOutOfSyncWithSource(const FeatureQueryContextPtr& context,
                                    const FeatureOutOfSyncDataInRelationToSource& data,
                                    QKMGR__qj_feature_query_input_s& input, bool& checksum_used);

  // The features filed as linked to the feature of the part spec and handle (the targets of the
  // links whose source it is), each with the category its link was filed in: true with a new record
  // when there is one, else false with null. `reserved` (may be null) is set to 0.
  bool AskFeatureReferences(const FeatureQueryContextPtr& context, const char* part_spec, const char* handle,
                            QKMGR__qj_queried_part_feature_output_s** references, int* reserved);
  // The sources filed for the linked feature of the part spec and handle: true with a new record
  // when there is one, else false with null.
  bool AskFeatureReferencers(const FeatureQueryContextPtr& context, const char* part_spec, const char* handle,
                             QKMGR__qj_queried_feature_part_output_s** referencers, int* reserved);
  // The handles of the features of the part spec published in the category, in handle order (an SM
  // array of SM texts; 0 and null when none).
  void AskPublishedFeatures(const FeatureQueryContextPtr& context, const char* part_spec, int category, int* count,
                            char*** handles);
  // Whether part names are compared by their part numbers alone (the integration's name mode).
  bool AskNameMode(const FeatureQueryContextPtr& /*context*/) const { return name_mode_; }
  void SetNameMode(bool by_number) { name_mode_ = by_number; }
  // The parts related to the part spec through filed links, each once in spec order: its sources'
  // parts (parents) or the parts linking to it (children), with per part whether a geometry link
  // and whether an inter-part expression link (category QKMGR_EFM_INTERPART_EXPRESSION) joins them.
  // The arrays are SM blocks (the names SM texts) freed by the receiver; `reserved` (may be null)
  // is left as it is.
  void AskParentRelatedParts(const FeatureQueryContextPtr& context, const char* part_spec, bool* reserved, int* count,
                             char*** names, bool** geometry_links, bool** expression_links);
  void AskChildRelatedParts(const FeatureQueryContextPtr& context, const char* part_spec, bool* reserved, int* count,
                            char*** names, bool** geometry_links, bool** expression_links);

  // ---- The filed facts
  void PublishFeature(const char* part_spec, const char* handle, int category, const AttributePairs& attributes);
  void SetAttributeNames(int category, const std::vector<std::string>& names);
  // Files a link of the target feature to its source as synchronised: the source's modified date and
  // the time stamps of its referenced entities at that time.
  void FileLink(const char* target_part_spec, const char* target_handle, const char* source_part_spec,
                const char* source_handle, const char* source_modified_date,
                const std::map<std::string, std::string>& time_stamps, int category = QKMGR_EFM_PRODUCT_RELATION);
  // Whether data management can be reached for publication questions (true at start and after a
  // Reset).
  void SetReachable(bool reachable) { reachable_ = reachable; }
  // Forgets everything filed and the counts.
  void Reset();
  // Out-of-step questions asked since the last Reset, and the last one (tests read them).
  int GetOutOfSyncQueryCount() const { return out_of_sync_queries_; }
  const FeatureOutOfSyncDataInRelationToSource& GetLastOutOfSyncQuestion() const { return last_question_; }

 private:
  struct Filed {
    int category = 0;
    AttributePairs attributes;
  };
  struct Link {
    std::string source_modified_date;
    std::map<std::string, std::string> time_stamps;
    int category = QKMGR_EFM_PRODUCT_RELATION;
  };
  void AskRelatedParts(const char* part_spec, bool parents, int* count, char*** names, bool** geometry_links,
                       bool** expression_links) const;
  std::map<std::pair<std::string, std::string>, Filed> published_;
  bool reachable_ = true;
  std::map<int, std::vector<std::string>> attribute_names_;
  // (target spec, target handle, source spec, source handle) -> filed link
  std::map<std::vector<std::string>, Link> links_;
  bool name_mode_ = false;
  int out_of_sync_queries_ = 0;
  FeatureOutOfSyncDataInRelationToSource last_question_;
};

}  // namespace RelationsBrowser

namespace Core {
// The data-management session: which optional capabilities the integration supports.
class ISessionService {
 public:
  bool SupportsCapability(const char* capability) const;
  // Adds (or with false removes) a capability.
  void SetCapability(const char* capability, bool supported);
  void Reset();

 private:
  std::vector<std::string> capabilities_;
};
}  // namespace Core

}  // namespace Kora::DataManagement::Services
