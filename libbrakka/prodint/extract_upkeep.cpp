// The internal extract feature of a product interface in the model: whether it is suppressed or
// lost what it copies, whether threads hung on it left their arcs on a user layer, its place after
// the feature that makes its source, and which features are internal extracts.
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_groups.h>
#include <kora/feature_lists.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/layer_manager.h>
#include <kora/link_contexts.h>
#include <kora/rdebug.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/thd_symbolic.h>
#include <kora/update_log.h>
#include <links_info_utils.h>
#include <prod_int.h>
#include <prod_int_listings.h>
#include <prod_int_objects.h>
#include <prod_int_upkeep.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "prodint/prod_int_function_helpers.h"
#include "prodint/prod_int_kinds_internal.h"

namespace {

using Kora::ProdInt::InterfaceObject;
using Kora::ProdInt::Internal::FeatureOf;
using Kora::ProdInt::Internal::InterfaceOf;
using Kora::ProdInt::Internal::MembersOf;

constexpr int kFaceSubtype = 2;
constexpr int kEdgeSubtype = 3;

bool IsInternalExtract(const Kora::FEATURE_RECORD* feature) {
  return feature != nullptr && feature->GetProdIntObjectTag() != NULL_TAG;
}

// Whether one of the thread's arcs lies on a user layer: arcs of a hidden copy's threads belong on
// the host's own layers.
bool HasArcOnUserLayer(tag_t thread) {
  int count = 0;
  tag_t* arcs = nullptr;
  THD_ask_thread_arcs(thread, &count, &arcs);
  const std::unique_ptr<tag_t, decltype(&SM_free)> owned(arcs, &SM_free);
  for (int i = 0; i < count; ++i) {
    if (Kora::Display::LayerManager::AskLayer(arcs[i]) <= LAYER_MAX) return true;
  }
  return false;
}

}  // namespace

bool PROD_INT_IsInternalExtractSuppressedOrConsumed(tag_t interface_object) {
  const InterfaceObject* object = InterfaceOf(interface_object);
  if (object == nullptr || object->IsExpressionType()) return false;
  const tag_t extract = object->GetExtractFeatureTag();
  if (FeatureOf(extract) == nullptr) return false;
  if (SUP_ask_suppress_flag(extract) != 0) return true;
  const Kora::OM::Object* parms = FREC_ask_parms_of_frec(extract);
  if (parms == nullptr) return false;
  using Kora::Assy::Linkra::InfoUtils;
  InfoUtils::CheckType check = InfoUtils::CHECK_OBJECT;
  // Only an extracted body and an extracted-curves copy can lose what they copy while the feature
  // itself stays; other copies are judged by their suppression alone.
  if (parms->IsOfClass(Kora::EXTRBDY_feature_parmsClassId)) {
    check = InfoUtils::CHECK_BODIES;
  } else if (parms->IsOfClass(Kora::ModlCurve::ExtractCurvesParmsClassId)) {
    check = InfoUtils::CHECK_CURVES;
  } else {
    return false;
  }
  PROD_INT_status_t status = PROD_INT_ACTIVE;
  InfoUtils::DetermineIfSuppressedOrConsumed(extract, check, &status, nullptr);
  return status != PROD_INT_ACTIVE;
}

bool PROD_INT_IsThreadsOnIncorrectLayer(Kora::FEATURE_RECORD* extract, bool repair) {
  if (extract == nullptr) return false;
  const tag_t tag = extract->askTag();
  bool found = false;
  for (tag_t feature : FREC_ask_feature_list(tag, 0)) {
    if (feature == tag || !THD_is_symb_thd_frec(feature) || !HasArcOnUserLayer(feature)) continue;
    if (!repair) return true;
    found = true;
    FREC_repair(feature, false);
  }
  return found;
}

void PROD_INT_GetPIInternalExtractFeaturesToSuspendDelay(const Kora::ModlUtils::FeatureRecordSet& features,
                                                         std::unordered_set<Kora::FEATURE_RECORD*>& extracts) {
  for (tag_t feature : features) {
    if (Kora::FEATURE_RECORD* record = FeatureOf(feature); IsInternalExtract(record)) extracts.insert(record);
  }
}

void PROD_INT_AskChildInternalExtractFeatureOfFeature(Kora::FEATURE_RECORD* feature, int* count,
                                                      Kora::FEATURE_RECORD*** children) {
  *count = 0;
  *children = nullptr;
  if (feature == nullptr) return;
  int n = 0;
  tag_t* all = nullptr;
  PARTNAV_ask_children_features_of_feature(feature->askTag(), &n, &all);
  const std::unique_ptr<tag_t, decltype(&SM_free)> owned(all, &SM_free);
  if (n == 0) return;
  auto* found = static_cast<Kora::FEATURE_RECORD**>(SM_alloc(sizeof(Kora::FEATURE_RECORD*) * static_cast<size_t>(n)));
  for (int i = 0; i < n; ++i) {
    if (Kora::FEATURE_RECORD* child = FeatureOf(all[i]); IsInternalExtract(child)) found[(*count)++] = child;
  }
  if (*count == 0) {
    SM_free(found);
    return;
  }
  *children = static_cast<Kora::FEATURE_RECORD**>(SM_realloc(found, sizeof(Kora::FEATURE_RECORD*) * *count));
}

void PROD_INT_ReorderInternalExtractOfPI(tag_t object, Kora::FEATURE_RECORD* extract, bool body_mode) {
  if (object == NULL_TAG || extract == nullptr) return;
  const tag_t latest = EXTRACT_UTILS_GetLatestFrecAndBrefsOfEntity(object, body_mode);
  if (latest == NULL_TAG || FREC_sort_frecs(latest, extract->askTag()) != 1) return;
  FREC_insert_feature_no_checking(extract->askTag(), latest, 2);
}

void PROD_INT_ReplaceSwitchedEid(tag_t old_object, tag_t new_object) {
  InterfaceObject* object = InterfaceOf(PROD_INT_get_product_interface_of_tag(old_object, false, nullptr, nullptr));
  if (object == nullptr || object->GetExtractFeatureTag() == NULL_TAG || object->GetQvTag() != old_object) return;
  object->SetQvTag(new_object);
}

namespace {

// The coordinate system of a coordinate-system feature and its six components.
std::vector<tag_t> GetAllCSYSComponents(tag_t feature) {
  tag_t components[7] = {};
  DATUM_CSYS__ask_feature_components(feature, components);
  return std::vector<tag_t>(components, components + 7);
}

// What a linked feature outputs, by the class of its parameters; a body copy outputs what every
// body, face and edge interface may stand on, so it lists nothing and answers true.
bool OutputsOfLinkedFeature(tag_t linked, const Kora::OM::Object* parms, std::vector<tag_t>& outputs) {
  if (parms->IsOfClass(Kora::COPY_BODY_feature_parmsClassId)) return true;
  if (parms->IsOfClass(Kora::ModlCurve::ExtractCurvesParmsClassId)) {
    outputs.push_back(linked);
    int count = 0;
    tag_t* curves = nullptr;
    FREC_collect_all_dcurve(linked, &count, &curves);
    outputs.insert(outputs.end(), curves, curves + count);
    SM_free(curves);
  } else if (parms->IsOfClass(Kora::SKETCH_PARMSClassId)) {
    const std::vector<tag_t> curves = static_cast<const Kora::SKETCH_PARMS*>(parms)->AskCurves();
    outputs.insert(outputs.end(), curves.begin(), curves.end());
  } else if (parms->IsOfClass(Kora::DATUM_CSYS_PARMSClassId)) {
    const std::vector<tag_t> components = GetAllCSYSComponents(linked);
    outputs.insert(outputs.end(), components.begin(), components.end());
  } else if (parms->IsOfClass(Kora::EXTRACT_point_parmsClassId)) {
    outputs.push_back(linked);
  }
  if (const tag_t body = FREC_ask_body_eid_p(linked); body != NULL_TAG) outputs.push_back(body);
  return false;
}

bool IsFaceOrEdgeSubtype(tag_t object) {
  if (!RM_is_entity(object)) return false;
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(object, &type, &subtype);
  return subtype == kFaceSubtype || subtype == kEdgeSubtype;
}

}  // namespace

void PROD_INT_SetParentOutDateStatusForLinkedFrec(Kora::FEATURE_RECORD* linked, int state) {
  if (linked == nullptr) return;
  const tag_t tag = linked->askTag();
  const std::vector<tag_t> members = MembersOf(PROD_INT_get_product_interface_set_of_part(OM_ask_owning_part(linked)));
  const Kora::OM::Object* parms = FREC_ask_parms_of_frec(tag);
  if (members.empty() || parms == nullptr) return;
  std::vector<tag_t> outputs;
  const bool body_copy = OutputsOfLinkedFeature(tag, parms, outputs);
  std::vector<tag_t> selected;
  for (tag_t member : members) {
    const InterfaceObject* object = InterfaceOf(member);
    if (object == nullptr || UPDATE_is_object_logged(member)) continue;
    const tag_t published = object->GetQvTag();
    if (published == NULL_TAG || !RM_is_entity(published)) continue;
    if ((state == 1 || state == 2) && object->GetIsParentOutOfDate() == state) continue;
    const PROD_INT_object_type_t kind = object->GetQvObjectType();
    const bool chosen = body_copy ? Kora::ProdInt::IsBodyKind(kind) || IsFaceOrEdgeSubtype(published)
                                  : std::find(outputs.begin(), outputs.end(), published) != outputs.end();
    if (chosen) selected.push_back(member);
  }
  std::sort(selected.begin(), selected.end());
  // Deriving the status again derives the parent-out-of-date state with it (within the running
  // update when there is one).
  for (tag_t member : selected) UPDATE_log_entity_to_be_updated(member);
  if (RDEBUG_ask_flag("PROD_INT_DELAY", 1) != 0) {
    ERROR_lprintf("PROD_INT_DELAY: Product Interfaces parent OOD status reset caused by linked Frec %d is:\n",
                  static_cast<int>(tag));
    for (tag_t member : selected) PROD_INT_dump_info_of_product_interface(member);
  }
}
