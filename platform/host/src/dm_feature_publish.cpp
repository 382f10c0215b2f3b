// Publishing of engineering features to data management: publishers per category, the
// integration's save that runs them, overall-save notifications, transforms, part facts, object
// versions and link facts of the integration.
#include <kora/callback.h>
#include <kora/checksum_stream.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_publish.h>
#include <kora/dm_published_features.h>
#include <kora/link_contexts.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_files.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>
#include <kora/xform.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Collects what registered callbacks report about the features of a managed part, passes each
// feature to the feature query service and keeps the result as the last published part. Callbacks
// are registered by category and kind; QKMGR_publish_part then walks the categories and, for each
// entity reported, asks for form data, relations and records. Between the start and end notices of
// an overall save, the relations found are also gathered as reference texts. Nearly all state sits
// in one process-wide model, which the part, version, transform and publication queries further
// down share where they need it.
const int PART_start_save_assy_reason = CALLBACK_add_reason("PART: start of assembly save");
const int PART_start_save_as_assy_reason = CALLBACK_add_reason("PART: start of assembly save as");
const int PART_start_save_all_reason = CALLBACK_add_reason("PART: start of save all");
const int PART_end_save_assy_reason = CALLBACK_add_reason("PART: end of assembly save");
const int PART_end_save_as_assy_reason = CALLBACK_add_reason("PART: end of assembly save as");
const int PART_end_save_all_reason = CALLBACK_add_reason("PART: end of save all");

namespace {

// The publishers are keyed by category and kind, so a category can have one callback of each kind.
// The maps keyed by tag do not keep their objects alive, which is why readers check the tag.
struct PublishModel {
  std::map<std::pair<int, int>, QKMGR_efm_publish_fn_t> publishers;
  QKMGR_published_part_s last;
  bool overall_save = false;
  int overall_saves = 0;
  std::vector<std::string> references;
  std::map<tag_t, bool> pilo;
  std::map<tag_t, std::vector<tag_t>> down_paths;
  bool query_failure = false;
  bool pub_val = false;
};

// A local static is built on first use, so code running during static initialisation elsewhere can
// already register publishers.
PublishModel& Model() {
  static PublishModel model;
  return model;
}

// Building a std::string from a null pointer is undefined, and callbacks may leave texts null.
std::string Str(const char* text) { return text != nullptr ? text : ""; }

bool IsLiveTag(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

// Frees an SM array of `count` SM texts.
void FreeTexts(int count, char** texts) {
  // The array may be null while the count is not zero, for example when a publisher sets its count
  // and then fails.
  if (texts == nullptr) return;
  for (int i = 0; i < count; ++i) SM_free(texts[i]);
  SM_free(texts);
}

void FreeRecord(QKMGR_relation_record_s* record) {
  if (record == nullptr) return;
  SM_free(record->handle);
  SM_free(record->display_name);
  SM_free(record->modified_date);
  SM_free(record);
}

// Takes over the record: its texts are copied and the SM memory is freed, so the pointer must not
// be used afterwards. Null gives a default record.
QKMGR_published_entity_s::Record TakeRecord(QKMGR_relation_record_s* record) {
  QKMGR_published_entity_s::Record taken;
  if (record == nullptr) return taken;
  taken.part = record->part;
  taken.category = record->category;
  taken.handle = Str(record->handle);
  taken.display_name = Str(record->display_name);
  taken.modified_date = Str(record->modified_date);
  FreeRecord(record);
  return taken;
}

// Callbacks are stored under one general function type and cast back here. Nothing checks that the
// type fits the kind, so each caller has to pair them correctly: calling through a wrong type is
// undefined. A missing publisher stays null through the cast.
template <typename Fn>
Fn Publisher(int category, int kind) {
  return reinterpret_cast<Fn>(QKMGR_efm_ask_feature_publish_cb(category, kind));
}

// Asks the query service for the attribute names of the category and lets the publisher fill a
// value and a presence flag for each. The publisher has to keep the order of the names, because
// values are matched by position.
void AskFormData(tag_t part, QKMGR_published_entity_s& entity) {
  auto form_data = Publisher<QKMGR_efm_form_data_cb_t>(entity.category, QKMGR_EFM_PUBLISH_FORM_DATA);
  if (form_data == nullptr) return;
  using namespace Kora::DataManagement::Services;
  int n = 0;
  char** names = nullptr;
  ServiceFactory::GetFeatureQueryService()->AskFeatureAttributeNames({}, entity.category, &n, &names);
  // These pointers refer into the names array, so the names can be freed only after the values
  // have been paired with them.
  std::vector<const char*> titles(names, names + n);
  bool* present = nullptr;
  char** values = nullptr;
  double transform[16] = {};
  // Only coordinate system interfaces get a transform buffer; publishers of other categories
  // receive null and must not write to it.
  const bool wants_transform = entity.category == QKMGR_EFM_CSYS_INTERFACE;
  const int result = form_data(part, entity.category, entity.handle.c_str(), entity.major_version.c_str(),
                               entity.minor_version.c_str(), n, titles.data(), &present, &values,
                               wants_transform ? transform : nullptr);
  if (result == 0) {
    for (int i = 0; i < n; ++i) {
      // A publisher may return no values or no flags at all. Each name is then still listed, with
      // empty text or as not present.
      entity.form_data.emplace_back(titles[static_cast<size_t>(i)], Str(values != nullptr ? values[i] : nullptr));
      entity.present.push_back(present != nullptr && present[i]);
    }
    if (wants_transform) {
      entity.has_transform = true;
      for (int i = 0; i < 16; ++i) entity.transform[i] = transform[i];
    }
  }
  // Reached on failure too, so whatever the publisher allocated before a nonzero result is
  // released.
  FreeTexts(values != nullptr ? n : 0, values);
  SM_free(present);
  FreeTexts(n, names);
}

// Copies the product relations of an entity and frees what the publisher allocated: each path,
// each handle, then the array. Context dependence and context part are written by the publisher
// straight into the entity.
void AskRelations(tag_t part, QKMGR_published_entity_s& entity) {
  auto relations = Publisher<QKMGR_efm_product_relations_cb_t>(entity.category, QKMGR_EFM_PUBLISH_PRODUCT_RELATIONS);
  if (relations == nullptr) return;
  int count = 0;
  QKMGR_product_relation_s* array = nullptr;
  if (relations(part, entity.category, entity.handle.c_str(), entity.major_version.c_str(),
                entity.minor_version.c_str(), &entity.context_dependent, &entity.context_part, &count, &array) != 0) {
    return;
  }
  for (int i = 0; i < count; ++i) {
    QKMGR_product_relation_s& relation = array[i];
    QKMGR_published_entity_s::Relation taken;
    taken.part = relation.part;
    taken.instance_path.assign(relation.instance_path, relation.instance_path + relation.instance_path_length);
    taken.handle = Str(relation.product_interface_handle);
    // Recorded only during an overall save. An entity with handle "A" related to handle "B" adds
    // the text "A -> B", which QKMGR_notify_overall_save_end hands out.
    if (Model().overall_save) Model().references.push_back(entity.handle + " -> " + taken.handle);
    entity.relations.push_back(std::move(taken));
    SM_free(relation.instance_path);
    SM_free(relation.product_interface_handle);
  }
  SM_free(array);
}

// Fetches the entity's own record and its related ones. TakeRecord frees each of them, so only the
// array of pointers is left to free at the end.
void AskRecords(tag_t part, QKMGR_published_entity_s& entity) {
  auto records = Publisher<QKMGR_efm_relation_records_cb_t>(entity.category, QKMGR_EFM_PUBLISH_RELATION_RECORDS);
  if (records == nullptr) return;
  QKMGR_relation_record_s* own = nullptr;
  int count = 0;
  QKMGR_relation_record_s** related = nullptr;
  if (records(part, entity.category, entity.handle.c_str(), &own, nullptr, &count, &related) != 0) return;
  entity.record = TakeRecord(own);
  for (int i = 0; i < count; ++i) entity.related_records.push_back(TakeRecord(related[i]));
  SM_free(related);
}

// Runs one category from start to end callback. Without an entities publisher the category is
// skipped entirely, and neither start nor end is called. Once start has been reached, end is
// called as well, even when the entities publisher reports a failure.
void PublishCategory(tag_t part, const char* spec, int category, QKMGR_published_part_s& published) {
  auto entities = Publisher<QKMGR_efm_entities_cb_t>(category, QKMGR_EFM_PUBLISH_ENTITIES);
  if (entities == nullptr) return;
  if (auto start = Publisher<QKMGR_efm_start_cb_t>(category, QKMGR_EFM_PUBLISH_START)) start();
  int count = 0;
  char **handles = nullptr, **dm_handles = nullptr, **majors = nullptr, **minors = nullptr, **ids = nullptr,
       **object_majors = nullptr, **object_minors = nullptr;
  int *types = nullptr, *known = nullptr;
  const int result = entities(part, category, &count, &handles, &dm_handles, &types, &majors, &minors, &ids,
                              &object_majors, &object_minors, &known);
  // Stored for failures too, so the caller can see which categories were tried and with what
  // result.
  published.results.emplace_back(category, result);
  // On success with a count above zero, the publisher must have supplied all of the arrays, since
  // they are indexed without a check. Single texts in them may be null and become empty.
  for (int i = 0; result == 0 && i < count; ++i) {
    QKMGR_published_entity_s entity;
    entity.category = category;
    entity.handle = Str(handles[i]);
    // Only the presence of this handle is kept, not its text.
    entity.has_data_management_handle = dm_handles[i] != nullptr;
    entity.instance_type = types[i];
    entity.major_version = Str(majors[i]);
    entity.minor_version = Str(minors[i]);
    entity.feature_id = Str(ids[i]);
    entity.object_major_version = Str(object_majors[i]);
    entity.object_minor_version = Str(object_minors[i]);
    entity.known_status = known[i];
    AskFormData(part, entity);
    AskRelations(part, entity);
    AskRecords(part, entity);
    using namespace Kora::DataManagement::Services;
    // Has to follow AskFormData, which fills the data passed here, and come before the move below,
    // which empties the entity.
    ServiceFactory::GetFeatureQueryService()->PublishFeature(spec, entity.handle.c_str(), category, entity.form_data);
    published.entities.push_back(std::move(entity));
  }
  for (char** texts : {handles, dm_handles, majors, minors, ids, object_majors, object_minors}) FreeTexts(count, texts);
  SM_free(types);
  SM_free(known);
  if (auto end = Publisher<QKMGR_efm_end_cb_t>(category, QKMGR_EFM_PUBLISH_END)) end(category);
}

Kora::OM::ClassRegistration PdmContextRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::Assy::Core::PdmInterPartLinkContext";
  r.class_id = &Kora::Assy::Core::PdmInterPartLinkContextClassId;
  r.class_number = 1;
  r.superclass = "Kora::XFORM_assy_context";
  r.schema_module = "Kora::Assy::Core";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<Kora::Assy::Core::PdmInterPartLinkContext>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<Kora::Assy::Core::PdmInterPartLinkContext>;
  return r;
}
Kora::OM::ClassRegistrant g_pdm_context(PdmContextRegistration());

}  // namespace

// Defined after the registrant that holds its address, which works because a constant zero is set
// before any registrant is constructed.
Kora::OM::ClassIdentifier Kora::Assy::Core::PdmInterPartLinkContextClassId = 0;

tag_t PDM_create_inter_part_link_context(tag_t part) {
  Kora::OM::Object* context = OM_create_object(Kora::Assy::Core::PdmInterPartLinkContextClassId);
  OM_set_owning_part(context, part);
  return context->askTag();
}

// A null callback removes the publisher of that kind, and a second registration replaces the
// first. If either array is null nothing changes; the result is 0 in every case.
int QKMGR_efm_register_feature_publish_cb(int category, int count, const int* kinds,
                                          const QKMGR_efm_publish_fn_t* callbacks) {
  for (int i = 0; i < count && kinds != nullptr && callbacks != nullptr; ++i) {
    if (callbacks[i] == nullptr) {
      Model().publishers.erase({category, kinds[i]});
    } else {
      Model().publishers[{category, kinds[i]}] = callbacks[i];
    }
  }
  return 0;
}

QKMGR_efm_publish_fn_t QKMGR_efm_ask_feature_publish_cb(int category, int kind) {
  // Searched with find because indexing would insert an empty entry for every kind that is merely
  // asked about.
  auto it = Model().publishers.find({category, kind});
  return it != Model().publishers.end() ? it->second : nullptr;
}

void QKMGR_efm_forget_feature_publishers() { Model().publishers.clear(); }

// Publishes only when the manager is active and the part's file name is a managed one. The return
// value tells just that; whether the publishers succeeded is found in the results per category.
// For other parts the answer is empty and still replaces the last published part.
bool QKMGR_publish_part(tag_t part, QKMGR_published_part_s* published) {
  QKMGR_published_part_s answer;
  const char* spec = PART_is_part(part) ? PART_ask_filename_of_part(part) : nullptr;
  const bool managed = RTENV_ask_qkmanager_active() && spec != nullptr && QKMGR_is_managed_file_name_string(spec);
  if (managed) {
    answer.part_spec = spec;
    for (int category : {QKMGR_EFM_GEOMETRY_INTERFACE, QKMGR_EFM_EXPRESSION_INTERFACE, QKMGR_EFM_CSYS_INTERFACE,
                         QKMGR_EFM_LINKRA_LINK, QKMGR_EFM_INTERPART_EXPRESSION}) {
      PublishCategory(part, spec, category, answer);
    }
  }
  // The copy has to be taken first, as the next line moves the answer away.
  Model().last = answer;
  if (published != nullptr) *published = std::move(answer);
  return managed;
}

// The reference is to shared state, so its content changes with the next publish or reset.
const QKMGR_published_part_s& QKMGR_ask_last_published_part() { return Model().last; }

// Clears the references of an earlier save, so each overall save gathers only its own.
void QKMGR_notify_overall_save_start() {
  Model().overall_save = true;
  Model().references.clear();
}

// Ends the gathering and hands the references out as an SM array of SM texts, which the caller
// releases through QKMGR_free_feature_reference_cache with the same count. Either pointer may be
// null. Without a cache pointer only the count is given, and the references stay until the next
// start or reset.
void QKMGR_notify_overall_save_end(int* count, char*** cache) {
  PublishModel& model = Model();
  model.overall_save = false;
  ++model.overall_saves;
  const int n = static_cast<int>(model.references.size());
  if (count != nullptr) *count = n;
  if (cache == nullptr) return;
  *cache = nullptr;
  if (n == 0) return;
  *cache = static_cast<char**>(SM_alloc(sizeof(char*) * static_cast<size_t>(n)));
  for (int i = 0; i < n; ++i) (*cache)[i] = SM_string_copy(model.references[static_cast<size_t>(i)].c_str());
  model.references.clear();
}

void QKMGR_free_feature_reference_cache(int count, char** cache) { FreeTexts(count, cache); }
bool QKMGR_is_overall_save_running() { return Model().overall_save; }
int QKMGR_ask_overall_save_count() { return Model().overall_saves; }

// Transposes the matrix and scales only the translation, which moves from elements 3, 7 and 11 to
// 12, 13 and 14. With scale 25.4, a legacy[3] of 10 becomes a converted[12] of 254. The two arrays
// must be distinct: in place, element 4 would be overwritten before it is read.
void QKMGR_convert_transform_legacy_to_lcxml(const double legacy[16], double scale, double converted[16]) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      double value = legacy[row * 4 + column];
      if (column == 3 && row < 3) value *= scale;
      converted[column * 4 + row] = value;
    }
  }
}

// True for an unmanaged part file whose extension is not exactly ".prt": "/a/b.step" is foreign,
// "/a/b.prt" is not. The comparison respects case.
bool QKMGR_is_part_tag_of_foreign_file(tag_t part) {
  if (!PART_is_part(part)) return false;
  const std::string spec = Str(PART_ask_filename_of_part(part));
  if (spec.empty() || QKMGR_is_managed_file_name_string(spec.c_str())) return false;
  const size_t slash = spec.find_last_of('/');
  const size_t dot = spec.find_last_of('.');
  // A dot before the last slash belongs to a directory, so "/a.b/part" counts as having no
  // extension and is not foreign.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return spec.substr(dot) != ".prt";
}

// A null or unmanaged name counts as a master. For a managed name the decoded part type decides,
// and an empty type means master.
bool QKMGR_is_part_master(const char* file_name) {
  if (file_name == nullptr || !QKMGR_is_managed_file_name_string(file_name)) return true;
  char number[QKMGR_MAX_PART_NUMBER + 1], revision[QKMGR_MAX_REVISION + 1], type[QKMGR_MAX_PART_TYPE + 1],
      name[QKMGR_MAX_PART_NAME + 1];
  QKMGR_decode_part_filename(file_name, number, revision, type, name);
  return type[0] == '\0' || std::string(type) == "master";
}

// A managed name is reduced to its part number, so number "1234" gives "@DB/1234" whatever the
// revision. An unmanaged name is copied unchanged, directories included. Null gives null; any
// other result is newly allocated SM memory that belongs to the caller.
char* PART_get_stripped_leaf(const char* file_name) {
  if (file_name == nullptr) return nullptr;
  if (!QKMGR_is_managed_file_name_string(file_name)) return SM_string_copy(file_name);
  char number[QKMGR_MAX_PART_NUMBER + 1], revision[QKMGR_MAX_REVISION + 1];
  QKMGR_decode_file_string_for_part_number_and_rev_name(file_name, number, revision);
  return SM_sprintf("@DB/%s", number);
}

bool PART_ask_transient_part_modified(tag_t part) { return PART_is_part(part) && PART_ask_transient_modification(part); }

// A part without a file name counts as native too, but only while the manager is active.
bool Kora::PART_part::IsNativePartInManagedSession() const {
  const char* spec = m_fileName;
  return RTENV_ask_qkmanager_active() && (spec == nullptr || !QKMGR_is_managed_file_name_string(spec));
}

// The tag is checked before its pointer is used, because a dead tag has none. An object of a
// versioned class counts only if it also belongs to a part.
bool OM_is_versioned_object(tag_t object) {
  if (!IsLiveTag(object)) return false;
  const Kora::OM::Object* pointer = TAG_ask_pointer_of_tag(object);
  if (!pointer->IsOfClass(Kora::OM::VersionedObjectClassId)) return false;
  const tag_t part = OM_ask_owning_part(pointer);
  return part != NULL_TAG && PART_is_part(part);
}

// The version is taken from the tag; -1 marks an object that is not versioned, so callers have to
// test for it before using the number.
int OM_ask_major_version(tag_t object) {
  return OM_is_versioned_object(object) ? static_cast<int>(TAG_ask_version_of_tag(object)) : -1;
}

int OM_ask_minor_version(tag_t object) { return OM_is_versioned_object(object) ? 0 : -1; }

// An entry whose feature no longer exists is dropped on the way, so this query can change the map.
// The setter stores only true and erases for false, which makes a missing entry mean false.
bool EXTRACT_is_extracted_pilo(tag_t feature) {
  auto it = Model().pilo.find(feature);
  if (it == Model().pilo.end()) return false;
  if (!IsLiveTag(feature)) {
    Model().pilo.erase(it);
    return false;
  }
  return it->second;
}

void EXTRACT_set_extracted_pilo(tag_t feature, bool pilo) {
  if (pilo) {
    Model().pilo[feature] = true;
  } else {
    Model().pilo.erase(feature);
  }
}

// Replaces the whole path of the context; an empty list removes it.
void XFORM_set_down_ipath_of_context(tag_t assy_context, const std::vector<tag_t>& components) {
  if (components.empty()) {
    Model().down_paths.erase(assy_context);
  } else {
    Model().down_paths[assy_context] = components;
  }
}

// The path is stored per assembly context, so transforms sharing a context give the same answer.
// Length zero and null are set first and remain for a dead transform or a context without a path.
// Otherwise the caller receives its own SM copy.
void XFORM_ask_down_ipath(tag_t xform, int* length, tag_t** components) {
  *length = 0;
  *components = nullptr;
  if (!IsLiveTag(xform)) return;
  auto it = Model().down_paths.find(XFORM_ask_assy_context_of_xform(xform));
  if (it == Model().down_paths.end() || it->second.empty()) return;
  *length = static_cast<int>(it->second.size());
  *components = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * it->second.size()));
  for (size_t i = 0; i < it->second.size(); ++i) (*components)[i] = it->second[i];
}

// Answers for several handles at once. It throws when the query failure is armed, returns an error
// code when the tag is no part or nothing is filed for it, and in those cases leaves the result
// null.
int QKMGR_QJ_are_features_published(const QKMGR__qj_feature_query_input_s& input, bool** published) {
  *published = nullptr;
  if (Model().query_failure) throw std::runtime_error("publication query failed");
  // The part tag travels in the reserved field of the input.
  const tag_t part = static_cast<tag_t>(input.reserved);
  if (!PART_is_part(part)) return PART_ERR_NOT_A_PART;
  const char* spec = PART_ask_filename_of_part(part);
  using namespace Kora::DataManagement::Services;
  RelationsBrowser::IFeatureQueryService* service = ServiceFactory::GetFeatureQueryService();
  bool any_filed = false;
  for (int category : {QKMGR_EFM_PRODUCT_INTERFACE, QKMGR_EFM_GEOMETRY_INTERFACE, QKMGR_EFM_EXPRESSION_INTERFACE,
                       QKMGR_EFM_CSYS_INTERFACE, QKMGR_EFM_LINKRA_LINK, QKMGR_EFM_INTERPART_EXPRESSION}) {
    int n = 0;
    char** handles = nullptr;
    service->AskPublishedFeatures({}, spec, category, &n, &handles);
    // Only the number of filed features matters here, so the handles are released at once.
    FreeTexts(n, handles);
    any_filed = any_filed || n > 0;
  }
  if (!any_filed) return QKMGR_ERR_NO_ATTRIBUTE_NAMES;
  *published = static_cast<bool*>(SM_calloc(static_cast<size_t>(input.count > 0 ? input.count : 1), sizeof(bool)));
  for (int i = 0; i < input.count; ++i) {
    // Starts as false, so a handle counts as unpublished unless the single query says otherwise.
    bool one = false;
    QKMGR_QJ_are_features_published(part, input.handles[i], &one);
    (*published)[i] = one;
  }
  return 0;
}

// Stays armed over any number of queries until it is switched off here or by
// QKMGR_reset_publishing.
void QKMGR_QJ_arm_publication_query_failure(bool armed) { Model().query_failure = armed; }

bool QKMGR_get_feature_pub_val_flag() { return Model().pub_val; }
void QKMGR_set_feature_pub_val_flag(bool on) { Model().pub_val = on; }

// Clears the session state but keeps the registered publishers; those are removed by
// QKMGR_efm_forget_feature_publishers. A new field of the model has to be reset here as well, or
// it carries over.
void QKMGR_reset_publishing() {
  PublishModel& model = Model();
  model.last = {};
  model.overall_save = false;
  model.overall_saves = 0;
  model.references.clear();
  model.pilo.clear();
  model.down_paths.clear();
  model.query_failure = false;
  model.pub_val = false;
}
