// Publishing of engineering features to data management: the publishers registered per feature
// category, the integration's save that asks them for entity records, form data, product
// relations and relation records and files what they give with the feature query service
// (kora/dm_feature_query.h), the overall-save notifications with their feature reference cache,
// the transform conversion of the integration, the part facts it asks (foreign files, master
// parts, native parts in a managed session) and the versions of objects it records.
#pragma once

#include <kora/dm_feature_query.h>
#include <kora/link_contexts.h>
#include <kora/tag.h>

#include <string>
#include <vector>

// Kinds of publisher callbacks.
enum QKMGR_efm_feature_publish_cb_e : int {
  QKMGR_EFM_PUBLISH_START = 0,             // () -> int
  QKMGR_EFM_PUBLISH_ENTITIES = 1,          // QKMGR_efm_entities_cb_t
  QKMGR_EFM_PUBLISH_FORM_DATA = 4,         // QKMGR_efm_form_data_cb_t
  QKMGR_EFM_PUBLISH_PRODUCT_RELATIONS = 6,  // QKMGR_efm_product_relations_cb_t
  QKMGR_EFM_PUBLISH_END = 7,               // (category) -> int
  QKMGR_EFM_PUBLISH_RELATION_RECORDS = 9   // QKMGR_efm_relation_records_cb_t
};

// A product relation a publisher gives for a link or an inter-part expression: the part it is seen
// in, the instance path from that part down to the source (null when empty) and the unversioned
// handle of the product interface it uses. Allocated by the publisher with SM_alloc, texts and
// arrays included; freed by the integration.
struct QKMGR_product_relation_s {
  tag_t part = NULL_TAG;
  int instance_path_length = 0;
  tag_t* instance_path = nullptr;
  char* product_interface_handle = nullptr;
};

// A relation record: an entity and its display data. Allocated by the publisher with SM_alloc
// (texts included); freed by the integration.
struct QKMGR_relation_record_s {
  tag_t part = NULL_TAG;
  int category = 0;
  char* handle = nullptr;
  char* display_name = nullptr;
  char* modified_date = nullptr;
  void* reserved1 = nullptr;
  void* reserved2 = nullptr;
};

using QKMGR_efm_publish_fn_t = void (*)();
using QKMGR_efm_start_cb_t = int (*)();
using QKMGR_efm_end_cb_t = int (*)(int category);
// (part, category, out count, out handles, out data-management handles, out feature instance
// types, out major version texts, out minor version texts, out feature ids, out object major
// versions, out object minor versions, out known statuses). Arrays and texts are SM blocks.
using QKMGR_efm_entities_cb_t = int (*)(tag_t part, int category, int* count, char*** handles, char*** dm_handles,
                                         int** instance_types, char*** major_versions, char*** minor_versions,
                                         char*** feature_ids, char*** object_major_versions,
                                         char*** object_minor_versions, int** known_statuses);
// (part, category, handle, major version, minor version, count, titles, out presence flags, out
// values, out transform of 16 doubles or null). The publisher allocates the flags and the values
// (SM arrays of `count`, the values SM texts or null); the integration frees them.
using QKMGR_efm_form_data_cb_t = int (*)(tag_t part, int category, const char* handle, const char* major_version,
                                          const char* minor_version, int count, const char* const* titles,
                                          bool** present, char*** values, double* transform);
// (part, category, handle, major version, minor version, out context dependent, out context part,
// out count, out relations).
using QKMGR_efm_product_relations_cb_t = int (*)(tag_t part, int category, const char* handle,
                                                  const char* major_version, const char* minor_version,
                                                  bool* context_dependent, tag_t* context_part, int* count,
                                                  QKMGR_product_relation_s** relations);
// (part, category, handle, out record, unused, out count, out records of the related interfaces).
using QKMGR_efm_relation_records_cb_t = int (*)(tag_t part, int category, const char* handle,
                                                 QKMGR_relation_record_s** record, void* unused, int* count,
                                                 QKMGR_relation_record_s*** records);

// Registers the publisher of a category: `count` callbacks of the kinds given (a null callback
// registers nothing for its kind). A later registration of a kind replaces the earlier one. 0.
int QKMGR_efm_register_feature_publish_cb(int category, int count, const int* kinds,
                                          const QKMGR_efm_publish_fn_t* callbacks);
// The registered callback, null when none.
QKMGR_efm_publish_fn_t QKMGR_efm_ask_feature_publish_cb(int category, int kind);
// Forgets every publisher (tests).
void QKMGR_efm_forget_feature_publishers();

// ---- What a save filed ----------------------------------------------------------------------
struct QKMGR_published_entity_s {
  int category = 0;
  std::string handle;
  int instance_type = 0;
  std::string major_version, minor_version, feature_id, object_major_version, object_minor_version;
  int known_status = 0;
  bool has_data_management_handle = false;
  // Form data: title and value ("" with present false when the publisher gave none).
  std::vector<std::pair<std::string, std::string>> form_data;
  std::vector<bool> present;
  bool has_transform = false;
  double transform[16] = {};
  // Product relations (categories 7 and 8).
  bool context_dependent = false;
  tag_t context_part = NULL_TAG;
  struct Relation {
    tag_t part = NULL_TAG;
    std::vector<tag_t> instance_path;
    std::string handle;
  };
  std::vector<Relation> relations;
  // The relation record of the entity and of each related interface (empty handle: none given).
  struct Record {
    tag_t part = NULL_TAG;
    int category = 0;
    std::string handle, display_name, modified_date;
  };
  Record record;
  std::vector<Record> related_records;
};
struct QKMGR_published_part_s {
  std::string part_spec;
  // Result of the entities callback per category asked (categories without a publisher are left out).
  std::vector<std::pair<int, int>> results;
  std::vector<QKMGR_published_entity_s> entities;
};

// The integration's publishing of a saved part: for each category 3, 4, 5, 7 and 8 that has a
// publisher, start; the entities to publish; per entity its form data (the titles are the
// category's attribute names of the feature query service), its product relations and its
// relation records; end. Each entity is filed as published in its category with its form data.
// Nothing happens (and false is answered) unless data management is active and the part has a
// managed file name.
bool QKMGR_publish_part(tag_t part, QKMGR_published_part_s* published);
// The last publishing (tests).
const QKMGR_published_part_s& QKMGR_ask_last_published_part();

// Saving under data management (QKMGR_save_part) is with the part files (kora/dm_part_save.h).

// Notification reasons of saves (call data: the saved part's tag_t*, or null for a save-all).
extern const int PART_start_save_assy_reason;
extern const int PART_start_save_as_assy_reason;
extern const int PART_start_save_all_reason;
extern const int PART_end_save_assy_reason;
extern const int PART_end_save_as_assy_reason;
extern const int PART_end_save_all_reason;

// ---- The overall save -------------------------------------------------------------------------
// The integration's bracket around a save: from the start to the end, the feature references the
// publishers report (product relations) are cached; the end hands the cache over (count and an SM
// array of SM texts "part handle -> interface handle"), freed with QKMGR_free_feature_reference_cache.
void QKMGR_notify_overall_save_start();
void QKMGR_notify_overall_save_end(int* count, char*** cache);
void QKMGR_free_feature_reference_cache(int count, char** cache);
bool QKMGR_is_overall_save_running();
// How many overall saves ended (tests).
int QKMGR_ask_overall_save_count();

// ---- Transforms --------------------------------------------------------------------------------
// Converts a legacy transform (16 values by rows, rotation in the upper-left block, translation in
// the last column in model units) to the integration's form: 16 values by columns with the
// translation in metres (the translation multiplied by `scale`, the metres per model unit).
void QKMGR_convert_transform_legacy_to_lcxml(const double legacy[16], double scale, double converted[16]);

// ---- Part facts -------------------------------------------------------------------------------
// A part whose file is no native part file (its name ends in another extension than ".prt").
bool QKMGR_is_part_tag_of_foreign_file(tag_t part);
// A managed spec is a master unless its part type names another kind of dataset; any other text
// (a native file name) is a master.
bool QKMGR_is_part_master(const char* file_name);
// The name the objects of a part file are filed under in handles: a managed spec without its
// revision and what follows it ("@DB/<number>"), any other file name as it is. A new SM text; null
// for null.
char* PART_get_stripped_leaf(const char* file_name);
// The transient-modified state of a part: a transient modification is in progress
// (PART_ask_transient_modification, kora/part_state.h).
bool PART_ask_transient_part_modified(tag_t part);

// ---- Versions of objects ----------------------------------------------------------------------
// A versioned object is a live object of a part whose changes the update follows
// (Kora::OM::VersionedObject: record-manager entities and expressions). Its major version is its
// object version (TAG_ask_version_of_tag), its minor version 0; -1 for both otherwise.
bool OM_is_versioned_object(tag_t object);
int OM_ask_major_version(tag_t object);
int OM_ask_minor_version(tag_t object);

// ---- Links ------------------------------------------------------------------------------------
namespace Kora::Assy::Core {
// The assembly context of a link made in an assembly that data management keeps (not a loaded
// assembly of the session): "Kora::Assy::Core::PdmInterPartLinkContext".
class PdmInterPartLinkContext : public XFORM_assy_context {
 public:
  PdmInterPartLinkContext(OM::ClassIdentifier class_id, void* argument) : XFORM_assy_context(class_id, argument) {}
};
extern OM::ClassIdentifier PdmInterPartLinkContextClassId;
}  // namespace Kora::Assy::Core
// A new such context in the part.
tag_t PDM_create_inter_part_link_context(tag_t part);

// Whether the link was made as an extracted position-independent link (a session fact of the
// live feature; false for anything else).
bool EXTRACT_is_extracted_pilo(tag_t feature);
void EXTRACT_set_extracted_pilo(tag_t feature, bool pilo);
// The downward instance path of a transform: the components from the lowest common ancestor of
// its assembly context down to the part it places (recorded on the assembly context, a session
// fact). A new SM array (null for none) and its length.
void XFORM_set_down_ipath_of_context(tag_t assy_context, const std::vector<tag_t>& components);
void XFORM_ask_down_ipath(tag_t xform, int* length, tag_t** components);

// ---- Published state of features (batch form of QKMGR_QJ_are_features_published) -----------
// One flag per handle of the query input (`reserved` carries the part's tag, `part_spec` is null
// and the category QKMGR_EFM_PRODUCT_INTERFACE): 0 with an SM array of flags; QKMGR_ERR_NO_ATTRIBUTE_NAMES
// (941002) when data management files nothing of the part at all (no flags); PART_ERR_NOT_A_PART
// for no loaded part. Raises std::runtime_error while a failure is armed (tests).
int QKMGR_QJ_are_features_published(const QKMGR__qj_feature_query_input_s& input, bool** published);
void QKMGR_QJ_arm_publication_query_failure(bool armed);

// The integration's publish-value flag: whether it reports the values it publishes (off by default).
bool QKMGR_get_feature_pub_val_flag();
void QKMGR_set_feature_pub_val_flag(bool on);

// Resets the session facts above (tests).
void QKMGR_reset_publishing();
