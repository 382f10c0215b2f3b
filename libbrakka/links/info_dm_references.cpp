// What data management keeps about links between parts that are not loaded: the references and
// referencers of a feature, the features a part publishes, full specs of leaf specs and of the part
// of an object, and the source part spec of inter-part expression relations.
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/link_sources.h>
#include <kora/mach.h>
#include <kora/occ_parts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_files.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/tag_handles.h>

#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "links_common.h"
#include "links_info_utils.h"
#include "links_prodint.h"
#include "links_relation_records.h"

namespace Kora::Assy::Linkra {

namespace {

using DataManagement::Services::ServiceFactory;

bool EndsWith(const char* text, std::string_view tail) {
  const std::string_view view(text);
  return view.size() >= tail.size() && view.substr(view.size() - tail.size()) == tail;
}

void FreeTexts(char** texts, int count) {
  if (texts == nullptr) return;
  for (int i = 0; i < count; ++i) SM_free(texts[i]);
}

bool IsOfClass(tag_t tag, OM::ClassIdentifier class_id) {
  const OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && OM_is_subclass(OM_ask_object_class(object), class_id);
}

// The part an object lies in; 0 for an object outside any part (a stub of an unloaded source).
tag_t PartOfObject(tag_t object) {
  const OM::Object* pointer = TAG_ask_pointer_of_tag(object);
  return pointer == nullptr ? NULL_TAG : OM_ask_owning_part(pointer);
}

}  // namespace

bool InfoUtils::GetVaultaraReferences(const FeatureQueryContextPtr& context, tag_t part, tag_t object,
                                      QKMGR__qj_queried_part_feature_output_s** references) {
  if (references != nullptr) *references = nullptr;
  if (part == NULL_TAG || object == NULL_TAG || references == nullptr) return false;
  char* stripped = TAG_ask_stripped_handle_of_tag(object);
  char* handle = QKMGR__unversioned_handle(stripped);
  SM_free(stripped);
  const char* file_name = PART_ask_filename_of_tag(part);
  const bool found = GetVaultaraReferences(context, file_name, handle, references);
  SM_free(handle);
  return found;
}

bool InfoUtils::GetVaultaraReferences(const FeatureQueryContextPtr& context, const char* part_spec, const char* handle,
                                      QKMGR__qj_queried_part_feature_output_s** references) {
  if (!RTENV_ask_qkmanager_active()) return false;
  int reserved = 0;
  return ServiceFactory::GetFeatureQueryService()->AskFeatureReferences(context, part_spec, handle, references,
                                                                        &reserved);
}

bool InfoUtils::GetVaultaraReferencers(const FeatureQueryContextPtr& context, const char* part_spec, const char* handle,
                                       QKMGR__qj_queried_feature_part_output_s** referencers) {
  if (!RTENV_ask_qkmanager_active()) return false;
  int reserved = 0;
  return ServiceFactory::GetFeatureQueryService()->AskFeatureReferencers(context, part_spec, handle, referencers,
                                                                         &reserved);
}

void InfoUtils::FreeVaultaraReferences(QKMGR__qj_queried_part_feature_output_s** references) {
  if (references == nullptr || *references == nullptr) return;
  QKMGR__qj_queried_part_feature_output_s* record = *references;
  FreeTexts(record->target_part_specs, record->count);
  FreeTexts(record->target_handles, record->count);
  SM_free(record->categories);
  SM_free(record->target_handles);
  SM_free(record->target_part_specs);
  SM_free(record);
  *references = nullptr;
}

void InfoUtils::FreeVaultaraReferencers(QKMGR__qj_queried_feature_part_output_s** referencers) {
  if (referencers == nullptr || *referencers == nullptr) return;
  QKMGR__qj_queried_feature_part_output_s* record = *referencers;
  FreeTexts(record->source_part_specs, record->count);
  FreeTexts(record->source_handles, record->count);
  SM_free(record->source_part_specs);
  SM_free(record->source_handles);
  SM_free(record);
  *referencers = nullptr;
}

void InfoUtils::GetPublishedFeaturesFromVaultara(const FeatureQueryContextPtr& context, const char* part_spec,
                                                 QKMGR_efm_eng_feature_category_e category, int* count, char*** names) {
  if (count != nullptr) *count = 0;
  if (names != nullptr) *names = nullptr;
  if (IsEmpty(part_spec) || count == nullptr || names == nullptr || !RTENV_ask_qkmanager_active()) return;
  ServiceFactory::GetFeatureQueryService()->AskPublishedFeatures(context, part_spec, category, count, names);
}

void InfoUtils::GetProductInterfacesFromVaultara(const FeatureQueryContextPtr& context, const char* part_spec,
                                                 int* count, char*** names) {
  GetPublishedFeaturesFromVaultara(context, part_spec, QKMGR_EFM_PRODUCT_INTERFACE, count, names);
}

void InfoUtils::GetProductInterfaceLinksFromVaultara(const FeatureQueryContextPtr& context, const char* part_spec,
                                                     int* count, char*** names) {
  GetPublishedFeaturesFromVaultara(context, part_spec, QKMGR_EFM_PRODUCT_RELATION, count, names);
}

const char* InfoUtils::GetFileSpecFromLeafSpec(const char* leaf) {
  if (leaf == nullptr || !RTENV_ask_qkmanager_active()) return leaf;
  int spec_type = QKMGR_SPEC_TYPE_UNKNOWN;
  const char* full = QKMGR_get_full_file_spec(leaf, &spec_type);
  return spec_type == QKMGR_SPEC_TYPE_LEAF ? full : leaf;
}

char* InfoUtils::GetFullyQualifiedPartSpec(tag_t part, tag_t object) {
  if (part == NULL_TAG || object == NULL_TAG) return nullptr;
  char* result = nullptr;
  try {
    if (RTENV_ask_qkmanager_active() && TAG_ask_pointer_of_tag(object) != nullptr) {
      const tag_t own_part = PartOfObject(object);
      const char* name = own_part != NULL_TAG ? PART_ask_filename_of_part(own_part)
                                              : TAG_ask_user_string_of_file_id(TAG_ask_file_id_of_tag(object));
      if (QKMGR_is_hookup_full_name(name)) result = SM_string_copy(name);
    }
    if (!IsEmpty(result)) return result;
    SM_free(result);
    result = nullptr;

    tag_t referenced = object;
    const OM::Object* pointer = TAG_ask_pointer_of_tag(object);
    // A part stands for its own occurrence part in this host.
    const bool occurrence_part = IsOfClass(object, PART_partClassId);
    if (!occurrence_part && !(pointer != nullptr && OM_is_stub(pointer))) {
      const tag_t own_part = PartOfObject(object);
      if (own_part != NULL_TAG) referenced = PART_ask_occ_part_of_part(own_part);
    }
    Kora::Part::LoadStatus load_status;
    result = PART_ask_referenced_filename(part, referenced, &load_status);
    if (result != nullptr && EndsWith(result, ".jt")) {
      char* toggled = QKMGR_toggle_JT_filename(result, false);
      SM_free(result);
      result = toggled;
    }
  } catch (const std::exception& error) {
    ReportStamped(error, "Assy_Linkra_InfoUtils", __LINE__);
  }
  return result;
}

bool InfoUtils::is_unbroken_expression_relation(const InfoPartEntityRelation* relation) {
  if (relation == nullptr || !relation->IsExpression()) return false;
  char* status = relation->GetRelationStatus(false);
  const bool broken = status != nullptr && std::strstr(status, "Broken") != nullptr;
  SM_free(status);
  return !broken;
}

void InfoUtils::FixUpIPESourcePartName(const InfoPartEntityRelation* relation, RelationSetVector& sets) {
  if (!RTENV_ask_qkmanager_active() || relation == nullptr) return;
  if (relation->GetLoadStatus() == ASSY_LINKRA_NOT_LOADED || relation->IsOverridingExpression()) return;
  if (!is_unbroken_expression_relation(relation)) return;
  const ASSY_LINKRA_load_status_t queried = relation->AskQueriedSourcePartsLoadStatus();
  if (queried != ASSY_LINKRA_NOT_LOADED && queried != ASSY_LINKRA_MINIMALLY_LOADED) return;
  const tag_t expression = relation->GetRelationTag();
  if (expression == NULL_TAG || !IsOfClass(expression, EXP_genericClassId)) return;
  std::set<tag_t> source_expressions;
  GetProductInterfaceServices().GetInterPartExpSources(expression, source_expressions);
  struct Source {
    tag_t tag;
    std::string handle;
    std::string spec;
    bool spec_known;
  };
  std::vector<Source> sources;
  std::set<std::string> specs;
  for (tag_t source : source_expressions) {
    if (source == NULL_TAG) continue;
    char* spec = GetFullyQualifiedPartSpec(relation->GetPartTag(), source);
    char* handle = GetObjectHandle(source);
    // A source whose spec cannot be told is still kept, so that the set naming it is known and keeps
    // the spec it has.
    sources.push_back({source, handle != nullptr ? handle : "", spec != nullptr ? spec : "", spec != nullptr});
    if (spec != nullptr) specs.insert(spec);
    SM_free(handle);
    SM_free(spec);
  }
  // The sets stand for different sources when the sources lie in different parts: a set takes the
  // spec of the source it names, never that of another source.
  const auto names = [](const InfoRelationSet& set, const Source& source) {
    if (set.GetSourceTag() == source.tag) return true;
    if (!set.IsA(InfoPartEntityRelationSet::GetClassName()) || source.handle.empty()) return false;
    return source.handle == static_cast<const InfoPartEntityRelationSet&>(set).GetSourceHandle();
  };
  for (InfoRelationSet* set : sets) {
    if (set == nullptr) continue;
    const std::string* spec = specs.size() == 1 ? &*specs.begin() : nullptr;
    for (const Source& source : sources) {
      if (names(*set, source)) {
        spec = source.spec_known ? &source.spec : nullptr;
        break;
      }
    }
    if (spec != nullptr) set->SetSourcePartSpec(spec->c_str());
  }
}

}  // namespace Kora::Assy::Linkra
