// Publishing product interfaces, links and inter-part expressions to data management: the
// publishers of each feature category, the entity records, the form data with the transform of a
// coordinate system, the look-up of an entity from its handle and the save notifications.
#include <kora/callback.h>
#include <kora/cm_modelling.h>
#include <kora/dm_feature_publish.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/extract_features.h>
#include <kora/feature_duals.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_contexts.h>
#include <kora/linked_features.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>
#include <kora/xform.h>
#include <measure_csys.h>
#include <prod_int.h>
#include <prod_int_objects.h>
#include <prod_int_publishing.h>
#include <prod_int_usage.h>

#include <set>
#include <string>
#include <vector>

#include "prodint/publishing_internal.h"

namespace Pub = Kora::ProdInt::Publishing;
using Kora::ProdInt::AskInterfaceObject;
using Kora::ProdInt::InterfaceObject;

namespace {

constexpr const char* kPublishingDebug = "PROD_INT_publishing_debug";
constexpr const char* kFeatureDebug = "QKMGR_feature_debug";

bool g_registered = false;
// The conditions met while the entities of a category are selected, from start to end of publishing.
uint32_t PROD_INT_publish_conditions = 0;
int g_test_publishing = -1;  // not read yet

const int kTokens = [] {
  RDEBUG_register_token(kPublishingDebug);
  RDEBUG_register_token(kFeatureDebug);
  return 0;
}();

// The texts of the condition bits, in bit order.
constexpr const char* kConditionTexts[] = {
    "   source of product relation not loaded\n",
    "   context of product relation not loaded\n",
    "   source of product relation not published\n",
    "   source of product relation not found\n",
    "   context of product relation not found\n",
    "   context configuration of product relation not found\n",
    "   context of product relation is transient\n",
    "   source of product relation not fully loaded\n",
};

// ---- Entity records ------------------------------------------------------------------------------

void FillHandleAndVersions(tag_t entity, PROD_INT_interface_data_t& record) {
  record.handle = Pub::HandleOf(entity);
  tag_t versioned = entity;
  if (const InterfaceObject* object = AskInterfaceObject(entity)) versioned = object->GetQvTag();
  if (OM_is_versioned_object(versioned)) {
    record.major_version = OM_ask_major_version(versioned);
    record.minor_version = OM_ask_minor_version(versioned);
  } else if (Pub::PublishingDebug()) {
    ERROR_lprintf("Error: Non-versioned object cannot be published! Tag = %d\n", static_cast<int>(versioned));
  }
}

bool TakesInterface(int category, tag_t interface_object) {
  const InterfaceObject* object = AskInterfaceObject(interface_object);
  if (object == nullptr || !Pub::IsPublishable(interface_object)) return false;
  const bool csys = PROD_INT_IsGivenProductInterfaceOfCsysType(interface_object);
  switch (category) {
    case PROD_INT_CATEGORY_GEOMETRY:
      return object->IsGeometricType() && !csys;
    case PROD_INT_CATEGORY_EXPRESSION:
      return object->IsExpressionType();
    default:
      return object->IsGeometricType() && csys;
  }
}

void InterfaceRecords(tag_t part, int category, std::vector<PROD_INT_interface_data_t>& records) {
  int count = 0;
  tag_t* tags = nullptr;
  PROD_INT_ask_product_interface_tags(part, 8, 0, &count, &tags);
  for (int i = 0; i < count; ++i) {
    if (!TakesInterface(category, tags[i])) continue;
    const InterfaceObject* object = AskInterfaceObject(tags[i]);
    PROD_INT_interface_data_t record;
    FillHandleAndVersions(tags[i], record);
    if (object->IsExpressionType()) {
      record.feature_instance_type = PROD_INT_INSTANCE_EXPRESSION;
    } else if (PROD_INT_IsGivenProductInterfaceOfCsysType(tags[i])) {
      record.feature_instance_type = PROD_INT_INSTANCE_CSYS;
    } else {
      record.feature_instance_type = PROD_INT_INSTANCE_GEOMETRY;
    }
    record.name = SM_string_copy(object->GetName());
    if (object->GetIsModifiedStatus() == 1) record.known_status = PROD_INT_KNOWN_STATUS_MODIFIED;
    records.push_back(record);
  }
  SM_free(tags);
}

// Whether a link is published, with whether a source or context was missing.
// A link made in an assembly that data management keeps records its own relations there.
bool IsMadeInDataManagementContext(tag_t link) {
  const tag_t xform = IP_ask_xform(link);
  const tag_t context = xform != NULL_TAG ? XFORM_ask_assy_context_of_xform(xform) : NULL_TAG;
  const Kora::OM::Object* object = context != NULL_TAG ? TAG_ask_pointer_of_tag(context) : nullptr;
  return object != nullptr && object->IsOfClass(Kora::Assy::Core::PdmInterPartLinkContextClassId);
}

bool IsLinkPublished(tag_t link, tag_t part, bool* incomplete) {
  if (IsMadeInDataManagementContext(link) || FREC_ask_parms_of_frec(link) == nullptr) return false;
  // A copy made non-associative no longer takes anything from its sources.
  if (IP_parms_is_non_associative(link)) return false;
  std::set<tag_t> sources;
  PROD_INT_get_linked_source(link, sources);
  if (sources.empty()) return false;
  bool published = false;
  for (tag_t source : sources) {
    if (source == NULL_TAG) continue;
    if (Pub::IsStub(source)) {
      *incomplete = true;
      Pub::AddCondition(PROD_INT_SOURCE_NOT_LOADED);
      published = true;
      break;
    }
    const tag_t source_part = Pub::PartOf(source);
    if (source_part == NULL_TAG) {
      *incomplete = true;
      Pub::AddCondition(PROD_INT_SOURCE_NOT_FOUND);
      published = true;
      break;
    }
    if (source_part == part) continue;
    if (PART_partially_loaded(source_part)) {
      *incomplete = true;
      Pub::AddCondition(PROD_INT_SOURCE_NOT_FULLY_LOADED);
      published = true;
      break;
    }
    const tag_t interface_object = Pub::InterfaceOf(source, true);
    if (interface_object == NULL_TAG) continue;
    if (Pub::IsPublishable(interface_object)) {
      published = true;
      break;
    }
    Pub::AddCondition(PROD_INT_SOURCE_NOT_PUBLISHED);
  }
  if (!published) return false;
  const tag_t xform = IP_ask_xform(link);
  if (EXTRACT_is_extracted_pilo(link) || xform == NULL_TAG) return true;
  if (Pub::IsStub(IP_ask_configuration(link))) {
    *incomplete = true;
    Pub::AddCondition(PROD_INT_CONTEXT_CONFIGURATION_NOT_FOUND);
    return true;
  }
  const tag_t context_part = Pub::ContextPartOfXform(xform);
  if (context_part == NULL_TAG) {
    *incomplete = true;
    Pub::AddCondition(PROD_INT_CONTEXT_NOT_FOUND);
  } else if (Pub::IsStub(context_part)) {
    *incomplete = true;
    Pub::AddCondition(PROD_INT_CONTEXT_NOT_LOADED);
  } else if (PART_ask_transient_part_modified(context_part)) {
    *incomplete = true;
    Pub::AddCondition(PROD_INT_CONTEXT_TRANSIENT);
  }
  return true;
}

void LinkRecords(tag_t part, std::vector<PROD_INT_interface_data_t>& records) {
  for (tag_t feature : CM_ask_feature_records(PART_ask_cm_part_of_part(part))) {
    if (FREC_ask_parms_of_frec(feature) == nullptr || !FREC_ask_link_facts(feature).parms_linked) continue;
    const int status = IP_ask_status_of_tag(feature);
    if (status == IP_LINK_STATUS_BROKEN || status == IP_LINK_STATUS_NEWLY_BROKEN) continue;
    bool incomplete = false;
    if (!IsLinkPublished(feature, part, &incomplete)) continue;
    PROD_INT_interface_data_t record;
    FillHandleAndVersions(feature, record);
    record.feature_instance_type = PROD_INT_INSTANCE_LINK;
    char* name = Kora::ProdInt::Publishing::DisplayedName(feature);
    record.name = name != nullptr ? name : SM_string_copy("");
    if (incomplete) record.known_status = PROD_INT_KNOWN_STATUS_INCOMPLETE;
    records.push_back(record);
  }
}

bool IsExpressionPublished(tag_t expression, bool* incomplete) {
  Kora::OM::Set* sources = OM_create_tag_set();
  bool published = false;
  unsigned int mask = 0;
  PROD_INT_get_inter_part_exp_sources(expression, sources, incomplete, &published, &mask);
  Pub::AddCondition(mask & PROD_INT_SOURCE_NOT_LOADED);
  for (int i = 0; !published && i < sources->Count(); ++i) {
    const tag_t source = sources->Member(i);
    const bool stub = Pub::IsStub(source);
    if (stub) {
      *incomplete = true;
      Pub::AddCondition(PROD_INT_SOURCE_NOT_LOADED);
      published = true;
    }
    const tag_t interface_object = Pub::InterfaceOf(source, true);
    if (interface_object == NULL_TAG) continue;
    if (Pub::IsPublishable(interface_object)) {
      published = true;
    } else {
      Pub::AddCondition(PROD_INT_SOURCE_NOT_PUBLISHED);
    }
  }
  OM_delete_object(sources);
  return published;
}

void ExpressionRecords(tag_t part, std::vector<PROD_INT_interface_data_t>& records) {
  int count = 0;
  tag_t* expressions = nullptr;
  EXP_generic_ask_visible_exps(part, &count, &expressions);
  for (int i = 0; i < count; ++i) {
    const tag_t expression = expressions[i];
    if (!EXP_kf_is_rhs_interpart_exp(expression)) continue;
    bool incomplete = false;
    if (!IsExpressionPublished(expression, &incomplete)) continue;
    PROD_INT_interface_data_t record;
    FillHandleAndVersions(expression, record);
    record.feature_instance_type = PROD_INT_INSTANCE_IPE;
    const auto* object = dynamic_cast<const Kora::EXP_generic*>(TAG_ask_pointer_of_tag(expression));
    record.name = SM_string_copy(object != nullptr ? object->GetLHS().utf8_str() : "");
    if (incomplete) record.known_status = PROD_INT_KNOWN_STATUS_INCOMPLETE;
    records.push_back(record);
  }
  SM_free(expressions);
}

char** NewTexts(int count) { return static_cast<char**>(SM_calloc(static_cast<size_t>(count), sizeof(char*))); }
int* NewInts(int count) { return static_cast<int*>(SM_calloc(static_cast<size_t>(count), sizeof(int))); }

// The product relations of each entity, asked and dropped: a check of the relations while testing.
void RunTestRelations(tag_t part, int category, int count, char** handles, char** majors, char** minors) {
  for (int i = 0; i < count; ++i) {
    bool dependent = false;
    tag_t context = NULL_TAG;
    int n = 0;
    PROD_INT_product_relation_t* relations = nullptr;
    if (category == PROD_INT_CATEGORY_LINK) {
      PROD_INT_ask_linked_feature_relations(part, category, handles[i], majors[i], minors[i], &dependent, &context, &n,
                                            &relations);
    } else {
      PROD_INT_ask_expression_relations(part, category, handles[i], majors[i], minors[i], &dependent, &context, &n,
                                        &relations);
    }
    PROD_INT_free_product_relations(n, relations);
  }
}

// ---- Form data -----------------------------------------------------------------------------------

enum class FormKind { Interface, Link, Expression };

bool ServesCategory(FormKind kind, int category) {
  switch (kind) {
    case FormKind::Interface:
      return category >= PROD_INT_CATEGORY_GEOMETRY && category <= PROD_INT_CATEGORY_CSYS;
    case FormKind::Link:
      return category == PROD_INT_CATEGORY_LINK;
    default:
      return category == PROD_INT_CATEGORY_IPE;
  }
}

bool IsOfKind(FormKind kind, tag_t entity) {
  switch (kind) {
    case FormKind::Interface:
      return AskInterfaceObject(entity) != nullptr;
    case FormKind::Link:
      return FREC_is_frec(entity);
    default:
      return EXP_is_expression(entity);
  }
}

void LogFormData(FormKind kind, tag_t entity, int count, const char* const* titles, char** values,
                 const double* transform) {
  static constexpr const char* kHeads[] = {"Form data to be published for product interface object %d:\n",
                                           "Form data to be published for linked feature %d:\n",
                                           "Form data to be published for inter-part expression %d:\n"};
  ERROR_lprintf(kHeads[static_cast<int>(kind)], static_cast<int>(entity));
  for (int i = 0; i < count; ++i) {
    if (values[i] != nullptr) {
      ERROR_lprintf("   %s : %s\n", titles[i], values[i]);
    } else {
      ERROR_lprintf("   %s :\n", titles[i]);
    }
  }
  ERROR_lprintf("\n");
  if (transform == nullptr) return;
  ERROR_lprintf("   transform : %lf %lf %lf %lf\n", transform[0], transform[1], transform[2], transform[3]);
  for (int row = 1; row < 4; ++row) {
    ERROR_lprintf("               %lf %lf %lf %lf\n", transform[row * 4], transform[row * 4 + 1],
                  transform[row * 4 + 2], transform[row * 4 + 3]);
  }
  ERROR_lprintf("\n");
}

int FormData(FormKind kind, tag_t part, int category, const char* handle, int count, const char* const* titles,
             bool** present, char*** values, double* transform) {
  *present = nullptr;
  *values = nullptr;
  if (!ServesCategory(kind, category)) return -1;
  const tag_t entity = PROD_INT_ask_tag_of_handle(part, handle);
  if (entity == NULL_TAG || !IsOfKind(kind, entity)) return -1;
  const size_t slots = static_cast<size_t>(count > 0 ? count : 0);
  bool* flags = static_cast<bool*>(SM_calloc(slots > 0 ? slots : 1, sizeof(bool)));
  for (size_t i = 0; i < slots; ++i) flags[i] = true;
  char** texts = NewTexts(count > 0 ? count : 1);
  const double* logged_transform = nullptr;
  if (kind == FormKind::Interface) {
    const InterfaceObject* object = AskInterfaceObject(entity);
    const tag_t published = object->GetQvTag();
    const bool loaded = published != NULL_TAG && TAG_ask_pointer_of_tag(published) != nullptr && !Pub::IsStub(published);
    PROD_INT_ask_prod_int_attribute_values(object, count, titles, loaded ? flags : nullptr, texts);
    if (transform != nullptr && PROD_INT_IsGivenProductInterfaceOfCsysType(entity)) {
      for (int i = 0; i < 16; ++i) transform[i] = i % 5 == 0 ? 1.0 : 0.0;
      // A transform in units of unknown length would place the coordinate system wrongly (a
      // negative scale mirrors it): the entity is refused rather than published that way.
      if (PROD_INT_ask_csys_transform(part, published, transform) != 0) {
        Pub::FreeTexts(count, texts);
        SM_free(flags);
        return -1;
      }
      logged_transform = transform;
    }
  } else if (kind == FormKind::Link) {
    PROD_INT_ask_linked_feature_attributes(entity, count, titles, flags, texts, true, nullptr);
  } else {
    PROD_INT_fill_expression_attribute_values(entity, count, titles, flags, texts, true);
  }
  if (Pub::PublishingDebug()) LogFormData(kind, entity, count, titles, texts, logged_transform);
  *present = flags;
  *values = texts;
  return 0;
}

void OnSaveStart(int, const void*, void*) {
  if (RTENV_ask_qkmanager_active()) QKMGR_notify_overall_save_start();
}

void OnSaveEnd(int, const void*, void*) {
  if (!RTENV_ask_qkmanager_active()) return;
  int count = 0;
  char** cache = nullptr;
  QKMGR_notify_overall_save_end(&count, &cache);
  QKMGR_free_feature_reference_cache(count, cache);
}

}  // namespace

namespace Kora::ProdInt::Publishing {

bool PublishingDebug() { return RDEBUG_ask_flag(kPublishingDebug, 1) != 0; }
bool FeatureDebug() { return RDEBUG_ask_flag(kFeatureDebug, 1) != 0; }
void AddCondition(uint32_t flag) { PROD_INT_publish_conditions |= flag; }

}  // namespace Kora::ProdInt::Publishing

void PROD_INT_on_save_start(int reason, const void* data, void* client) { OnSaveStart(reason, data, client); }
void PROD_INT_on_save_end(int reason, const void* data, void* client) { OnSaveEnd(reason, data, client); }

void PROD_INT_register_publishing_callbacks() {
  if (g_registered) return;
  g_registered = true;
  (void)kTokens;
  using Fn = QKMGR_efm_publish_fn_t;
  const int kinds[] = {QKMGR_EFM_PUBLISH_START,          QKMGR_EFM_PUBLISH_ENTITIES,
                       QKMGR_EFM_PUBLISH_FORM_DATA,      QKMGR_EFM_PUBLISH_PRODUCT_RELATIONS,
                       QKMGR_EFM_PUBLISH_END,            QKMGR_EFM_PUBLISH_RELATION_RECORDS};
  auto table = [](Fn form_data, Fn relations) {
    return std::vector<Fn>{reinterpret_cast<Fn>(&PROD_INT_start_publishing),
                           reinterpret_cast<Fn>(&PROD_INT_ask_entities_to_publish),
                           form_data,
                           relations,
                           reinterpret_cast<Fn>(&PROD_INT_end_publishing),
                           reinterpret_cast<Fn>(&PROD_INT_ask_relation_records)};
  };
  const std::vector<Fn> interfaces = table(reinterpret_cast<Fn>(&PROD_INT_ask_interface_form_data), nullptr);
  for (int category : {PROD_INT_CATEGORY_GEOMETRY, PROD_INT_CATEGORY_EXPRESSION, PROD_INT_CATEGORY_CSYS}) {
    QKMGR_efm_register_feature_publish_cb(category, 6, kinds, interfaces.data());
  }
  const std::vector<Fn> links = table(reinterpret_cast<Fn>(&PROD_INT_ask_linked_feature_form_data),
                                      reinterpret_cast<Fn>(&PROD_INT_ask_linked_feature_relations));
  QKMGR_efm_register_feature_publish_cb(PROD_INT_CATEGORY_LINK, 6, kinds, links.data());
  const std::vector<Fn> expressions = table(reinterpret_cast<Fn>(&PROD_INT_ask_expression_form_data),
                                            reinterpret_cast<Fn>(&PROD_INT_ask_expression_relations));
  QKMGR_efm_register_feature_publish_cb(PROD_INT_CATEGORY_IPE, 6, kinds, expressions.data());
  for (int reason : {PART_start_save_assy_reason, PART_start_save_as_assy_reason, PART_start_save_all_reason}) {
    CALLBACK_add_function(reason, &PROD_INT_on_save_start, nullptr);
  }
  for (int reason : {PART_end_save_assy_reason, PART_end_save_as_assy_reason, PART_end_save_all_reason}) {
    CALLBACK_add_function(reason, &PROD_INT_on_save_end, nullptr);
  }
}

int PROD_INT_start_publishing() {
  PROD_INT_publish_conditions = 0;
  return 0;
}

int PROD_INT_end_publishing(int category) {
  if (Pub::PublishingDebug() && PROD_INT_publish_conditions != 0) {
    ERROR_lprintf("Error/warning condition occurred during publishing category %d:\n", category);
    for (int bit = 0; bit < 8; ++bit) {
      if ((PROD_INT_publish_conditions & (1u << bit)) != 0) ERROR_lprintf("%s", kConditionTexts[bit]);
    }
  }
  PROD_INT_publish_conditions = 0;
  return 0;
}

uint32_t PROD_INT_ask_publish_conditions() { return PROD_INT_publish_conditions; }

int PROD_INT_ask_entities_to_publish(tag_t part, int category, int* count, char*** handles, char*** dm_handles,
                                     int** instance_types, char*** major_versions, char*** minor_versions,
                                     char*** feature_ids, char*** object_major_versions,
                                     char*** object_minor_versions, int** known_statuses) {
  *count = 0;
  for (char*** texts : {handles, dm_handles, major_versions, minor_versions, feature_ids, object_major_versions,
                        object_minor_versions}) {
    *texts = nullptr;
  }
  *instance_types = nullptr;
  *known_statuses = nullptr;
  if (PART_ask_transient_part_modified(part)) return 0;
  std::vector<PROD_INT_interface_data_t> records;
  const std::string name = Pub::FeatureDebug() ? Pub::PartName(part) : std::string();
  if (category >= PROD_INT_CATEGORY_GEOMETRY && category <= PROD_INT_CATEGORY_CSYS) {
    InterfaceRecords(part, category, records);
    if (Pub::FeatureDebug()) {
      ERROR_lprintf("PROD_INT_publishing_debug: Number of product interface objects in Part %s : %d\n", name.c_str(),
                    static_cast<int>(records.size()));
    }
  } else if (category == PROD_INT_CATEGORY_LINK) {
    LinkRecords(part, records);
    if (Pub::FeatureDebug()) {
      ERROR_lprintf("PROD_INT_publishing_debug: Number of Links to publish in Part %s : %d\n", name.c_str(),
                    static_cast<int>(records.size()));
    }
  } else if (category == PROD_INT_CATEGORY_IPE) {
    ExpressionRecords(part, records);
    if (Pub::FeatureDebug()) {
      ERROR_lprintf("PROD_INT_publishing_debug: Number of Interpart Expressions to publish in Part %s : %d\n",
                    name.c_str(), static_cast<int>(records.size()));
    }
  } else {
    return -1;
  }
  const int n = static_cast<int>(records.size());
  *count = n;
  if (n > 0) {
    *handles = NewTexts(n);
    *dm_handles = NewTexts(n);
    *instance_types = NewInts(n);
    *major_versions = NewTexts(n);
    *minor_versions = NewTexts(n);
    *feature_ids = NewTexts(n);
    *object_major_versions = NewTexts(n);
    *object_minor_versions = NewTexts(n);
    *known_statuses = NewInts(n);
    for (int i = 0; i < n; ++i) {
      PROD_INT_interface_data_t& record = records[static_cast<size_t>(i)];
      (*handles)[i] = SM_string_copy(record.handle != nullptr ? record.handle : "");
      (*instance_types)[i] = record.feature_instance_type;
      (*major_versions)[i] = SM_sprintf("%d", record.major_version);
      (*minor_versions)[i] = SM_sprintf("%d", record.minor_version);
      (*feature_ids)[i] = SM_string_copy(record.name != nullptr ? record.name : "");
      (*object_major_versions)[i] = SM_string_copy("0");
      (*object_minor_versions)[i] = SM_string_copy("0");
      (*known_statuses)[i] = record.known_status;
    }
  }
  for (PROD_INT_interface_data_t& record : records) {
    SM_free(record.handle);
    SM_free(record.name);
  }
  if (!Pub::PublishingDebug()) return 0;
  ERROR_lprintf("Entities to be published for category %d:\n", category);
  for (int i = 0; i < n; ++i) {
    ERROR_lprintf("   QV_handle             : %s\n", (*handles)[i]);
    ERROR_lprintf("   QJ_handle             : %s\n", "");
    ERROR_lprintf("   feature_instance_type : %d\n", (*instance_types)[i]);
    ERROR_lprintf("   major_versions        : %s\n", (*major_versions)[i]);
    ERROR_lprintf("   minor_versions        : %s\n", (*minor_versions)[i]);
    ERROR_lprintf("   feature_id            : %s\n", (*feature_ids)[i]);
    ERROR_lprintf("   object_maj_ver        : %s\n", (*object_major_versions)[i]);
    ERROR_lprintf("   object_min_ver        : %s\n", (*object_minor_versions)[i]);
    ERROR_lprintf("   known_status          : %d\n", (*known_statuses)[i]);
    ERROR_lprintf("\n");
  }
  if (PROD_INT_is_test_publishing() && (category == PROD_INT_CATEGORY_LINK || category == PROD_INT_CATEGORY_IPE)) {
    RunTestRelations(part, category, n, *handles, *major_versions, *minor_versions);
  }
  return 0;
}

int PROD_INT_ask_interface_form_data(tag_t part, int category, const char* handle, const char*, const char*,
                                     int count, const char* const* titles, bool** present, char*** values,
                                     double* transform) {
  return FormData(FormKind::Interface, part, category, handle, count, titles, present, values, transform);
}

int PROD_INT_ask_linked_feature_form_data(tag_t part, int category, const char* handle, const char*, const char*,
                                          int count, const char* const* titles, bool** present, char*** values,
                                          double*) {
  return FormData(FormKind::Link, part, category, handle, count, titles, present, values, nullptr);
}

int PROD_INT_ask_expression_form_data(tag_t part, int category, const char* handle, const char*, const char*,
                                      int count, const char* const* titles, bool** present, char*** values,
                                      double*) {
  return FormData(FormKind::Expression, part, category, handle, count, titles, present, values, nullptr);
}

int PROD_INT_ask_csys_transform(tag_t part, tag_t csys, double transform[16]) {
  double scale = 0.0;
  switch (PART_ask_units(part)) {
    case PART_UNITS_MM:
      scale = 0.001;
      break;
    case PART_UNITS_INCH:
      scale = 0.0254;
      break;
    default:
      ERROR_lprintf("PROD_INT_publishing_debug: units %d of part %s have no length in metres; coordinate system %d "
                    "not published\n",
                    PART_ask_units(part), Pub::PartName(part).c_str(), static_cast<int>(csys));
      return PROD_INT_ERR_UNKNOWN_UNITS;
  }
  double matrix[9], origin[3];
  v6062(&csys, matrix, origin);
  double legacy[16] = {};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) legacy[row * 4 + column] = matrix[column * 3 + row];
    legacy[row * 4 + 3] = origin[row];
  }
  legacy[15] = 1.0;
  QKMGR_convert_transform_legacy_to_lcxml(legacy, scale, transform);
  return 0;
}

tag_t PROD_INT_ask_tag_of_handle(tag_t part, const char* handle) {
  unsigned char version = 0;
  char* file_name = nullptr;
  uint32_t number = 0, check = 0;
  tag_t found = NULL_TAG;
  if (PART_is_part(part) && TAG_decompose_handle(handle, &version, &file_name, &number, &check)) {
    const std::string decomposed = file_name != nullptr ? file_name : "";
    const size_t blank = decomposed.find_last_of(' ');
    const std::string tail = blank == std::string::npos ? std::string() : decomposed.substr(blank);
    char* leaf = PART_get_stripped_leaf(PART_ask_filename_of_part(part));
    const std::string name = std::string(leaf != nullptr ? leaf : "") + tail;
    SM_free(leaf);
    const tag_t file_id = TAG_ask_file_id_of_filename_tol(name.c_str(), version);
    if (file_id != NULL_TAG) found = TAG_ask_tag_of_handle_info_tol(file_id, number, check);
  }
  SM_free(file_name);
  if (found == NULL_TAG && Pub::PublishingDebug()) {
    ERROR_lprintf("PROD_INT_publishing_debug: failed to find tag from handle %s.\n", handle != nullptr ? handle : "");
  }
  return found;
}

bool PROD_INT_is_test_publishing() {
  if (g_test_publishing < 0) {
    g_test_publishing = Kora::System::EnvironmentVariable("QKII_PROD_INT_TEST_PUBLISHING").IsSet() ? 1 : 0;
    if (g_test_publishing == 1) ERROR_lprintf("Product Interface is enabled.\n");
  }
  return g_test_publishing == 1;
}

void PROD_INT_reset_test_publishing() { g_test_publishing = -1; }
