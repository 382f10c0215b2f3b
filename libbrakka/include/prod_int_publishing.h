// Publishing product interfaces, links and inter-part expressions to data management: the
// publishers of the feature categories, the entity records and form data they give, the product
// relations and relation records of links and expressions, the published state of interface
// objects, and the checksums data management compares to find links that are out of date.
// Arrays and texts handed out are SM blocks the caller frees unless said otherwise.
#pragma once

#include <brakka_export.h>
#include <prod_int_messages.h>
#include <kora/dm_feature_publish.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kora::DataManagement::Model::RelationsBrowser {
class IFeatureQueryContext;
}

// Feature categories of publishing.
constexpr int PROD_INT_CATEGORY_GEOMETRY = 3;    // geometric interfaces not publishing a coordinate system
constexpr int PROD_INT_CATEGORY_EXPRESSION = 4;  // expression interfaces
constexpr int PROD_INT_CATEGORY_CSYS = 5;        // geometric interfaces publishing a coordinate system
constexpr int PROD_INT_CATEGORY_ANY = 6;         // any interface (checksum requests)
constexpr int PROD_INT_CATEGORY_LINK = 7;        // links (linked features)
constexpr int PROD_INT_CATEGORY_IPE = 8;         // inter-part expressions

// Feature instance types of the entity records.
constexpr int PROD_INT_INSTANCE_GEOMETRY = 2;
constexpr int PROD_INT_INSTANCE_EXPRESSION = 3;
constexpr int PROD_INT_INSTANCE_CSYS = 4;
constexpr int PROD_INT_INSTANCE_LINK = 5;
constexpr int PROD_INT_INSTANCE_IPE = 6;

// Known statuses of the entity records.
constexpr int PROD_INT_KNOWN_STATUS_MODIFIED = 1;
constexpr int PROD_INT_KNOWN_STATUS_INCOMPLETE = 2;
constexpr int PROD_INT_KNOWN_STATUS_DEFAULT = 5;

// Conditions met while entities are selected (PROD_INT_ask_publish_conditions).
constexpr uint32_t PROD_INT_SOURCE_NOT_LOADED = 0x1;
constexpr uint32_t PROD_INT_CONTEXT_NOT_LOADED = 0x2;
constexpr uint32_t PROD_INT_SOURCE_NOT_PUBLISHED = 0x4;
constexpr uint32_t PROD_INT_SOURCE_NOT_FOUND = 0x8;
constexpr uint32_t PROD_INT_CONTEXT_NOT_FOUND = 0x10;
constexpr uint32_t PROD_INT_CONTEXT_CONFIGURATION_NOT_FOUND = 0x20;
constexpr uint32_t PROD_INT_CONTEXT_TRANSIENT = 0x40;
constexpr uint32_t PROD_INT_SOURCE_NOT_FULLY_LOADED = 0x80;

// PROD_INT_ERR_UNKNOWN_UNITS (<prod_int_messages.h>): a coordinate-system transform in units without
// a known length in metres is refused.

// One entity to publish.
struct PROD_INT_interface_data_t {
  char* handle = nullptr;  // unversioned data-management handle
  char* name = nullptr;    // feature id text
  int major_version = -1;
  int minor_version = -1;
  int known_status = PROD_INT_KNOWN_STATUS_DEFAULT;
  int feature_instance_type = PROD_INT_INSTANCE_GEOMETRY;
};

// A product relation: the part the source is seen in, the instance path down to it (null when
// empty) and the interface's unversioned handle.
using PROD_INT_product_relation_t = QKMGR_product_relation_s;
// A relation record (persistent SM memory).
using PROD_INT_relation_record_t = QKMGR_relation_record_s;

// ---- Registration and the publishers ------------------------------------------------------------
// Registers the publishers of categories 3 to 5, 7 and 8 and the save callbacks, once per process.
BRAKKA_EXPORT void PROD_INT_register_publishing_callbacks();
// The save callbacks: the overall-save notifications of data management while it is active.
BRAKKA_EXPORT void PROD_INT_on_save_start(int reason, const void* call_data, void* client_data);
BRAKKA_EXPORT void PROD_INT_on_save_end(int reason, const void* call_data, void* client_data);
BRAKKA_EXPORT int PROD_INT_start_publishing();
BRAKKA_EXPORT int PROD_INT_end_publishing(int category);
BRAKKA_EXPORT uint32_t PROD_INT_ask_publish_conditions();
BRAKKA_EXPORT int PROD_INT_ask_entities_to_publish(tag_t part, int category, int* count, char*** handles,
                                                   char*** dm_handles, int** instance_types, char*** major_versions,
                                                   char*** minor_versions, char*** feature_ids,
                                                   char*** object_major_versions, char*** object_minor_versions,
                                                   int** known_statuses);
// Form data: flags (all true) and value slots allocated for `count` titles; a coordinate-system
// interface also fills the 16 values of `transform` when it is not null.
BRAKKA_EXPORT int PROD_INT_ask_interface_form_data(tag_t part, int category, const char* handle,
                                                   const char* major_version, const char* minor_version, int count,
                                                   const char* const* titles, bool** present, char*** values,
                                                   double* transform);
BRAKKA_EXPORT int PROD_INT_ask_linked_feature_form_data(tag_t part, int category, const char* handle,
                                                        const char* major_version, const char* minor_version,
                                                        int count, const char* const* titles, bool** present,
                                                        char*** values, double* transform);
BRAKKA_EXPORT int PROD_INT_ask_expression_form_data(tag_t part, int category, const char* handle,
                                                    const char* major_version, const char* minor_version, int count,
                                                    const char* const* titles, bool** present, char*** values,
                                                    double* transform);
// The integration's transform of a coordinate system published by an interface (or the coordinate
// system itself) in the units of the part: 0, or PROD_INT_ERR_UNKNOWN_UNITS (logged, output left
// as it was) for a part whose units have no length in metres.
BRAKKA_EXPORT int PROD_INT_ask_csys_transform(tag_t part, tag_t csys, double transform[16]);
// The object of a handle within the part; 0 when it is not found.
BRAKKA_EXPORT tag_t PROD_INT_ask_tag_of_handle(tag_t part, const char* handle);
// Whether test publishing is on (QKII_PROD_INT_TEST_PUBLISHING, read once per process).
BRAKKA_EXPORT bool PROD_INT_is_test_publishing();
// Reads the variable again (tests).
BRAKKA_EXPORT void PROD_INT_reset_test_publishing();

// ---- Product relations, relation records, published state --------------------------------------
BRAKKA_EXPORT int PROD_INT_ask_linked_feature_relations(tag_t part, int category, const char* handle,
                                                        const char* major_version, const char* minor_version,
                                                        bool* context_dependent, tag_t* context_part, int* count,
                                                        PROD_INT_product_relation_t** relations);
BRAKKA_EXPORT int PROD_INT_ask_expression_relations(tag_t part, int category, const char* handle,
                                                    const char* major_version, const char* minor_version,
                                                    bool* context_dependent, tag_t* context_part, int* count,
                                                    PROD_INT_product_relation_t** relations);
// The same with the interface tags of the relations in a parallel SM array (null: not asked).
BRAKKA_EXPORT int PROD_INT_ask_linked_feature_product_relations(tag_t part, int category, const char* handle,
                                                                bool* context_dependent, tag_t* context_part,
                                                                int* count, PROD_INT_product_relation_t** relations,
                                                                tag_t** interfaces);
BRAKKA_EXPORT int PROD_INT_ask_expression_product_relations(tag_t part, int category, const char* handle,
                                                            bool* context_dependent, tag_t* context_part, int* count,
                                                            PROD_INT_product_relation_t** relations,
                                                            tag_t** interfaces);
// Frees relations as the callbacks give them.
BRAKKA_EXPORT void PROD_INT_free_product_relations(int count, PROD_INT_product_relation_t* relations);
BRAKKA_EXPORT int PROD_INT_ask_relation_records(tag_t part, int category, const char* handle,
                                                PROD_INT_relation_record_t** record, void* unused, int* count,
                                                PROD_INT_relation_record_t*** records);
BRAKKA_EXPORT void PROD_INT_free_relation_record(PROD_INT_relation_record_t* record);
BRAKKA_EXPORT void PROD_INT_refresh_is_published(tag_t part);
BRAKKA_EXPORT void PROD_INT_clear_not_published(tag_t part);
BRAKKA_EXPORT void PROD_INT_adjust_name_for_pio(
    tag_t part, int category, const char* handle, int count, const char* const* titles, char** values,
    const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context);

// ---- Checksums ----------------------------------------------------------------------------------
using PROD_INT_checksum_map_t = std::map<std::string, std::string>;
BRAKKA_EXPORT int PROD_INT_ask_source_checksums(tag_t tag, int category, PROD_INT_checksum_map_t& checksums,
                                                std::vector<std::string>& source_part_specs);
BRAKKA_EXPORT int PROD_INT_ask_source_checksums(tag_t part, int category, const char* handle,
                                                PROD_INT_checksum_map_t& checksums);
BRAKKA_EXPORT int PROD_INT_get_expression_checksums(tag_t part, PROD_INT_checksum_map_t& checksums);
BRAKKA_EXPORT void PROD_INT_ask_part_checksums(tag_t part, bool with_expressions, int* count, char*** checksums);
BRAKKA_EXPORT void PROD_INT_add_expression_checksum(tag_t tag, const char* value, const char* unit,
                                                    PROD_INT_checksum_map_t& checksums);
BRAKKA_EXPORT int PROD_INT_ask_expression_source_checksums(tag_t tag, PROD_INT_checksum_map_t& checksums,
                                                           std::vector<std::string>& source_part_specs);
BRAKKA_EXPORT void GetSourceChecksumForLinkraLink(tag_t link, PROD_INT_checksum_map_t& checksums,
                                                  std::vector<std::string>& source_part_specs);
