// The features around a feature: its feature list, its parents with the references of its face and
// edge inputs, the order of two features, the release it was made in, the owners of a body
// reference, and the repair of its parameters.
#include <kora/bref.h>
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_groups.h>
#include <kora/feature_history.h>
#include <kora/feature_lists.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/om.h>
#include <kora/optional_attributes.h>
#include <kora/rm.h>
#include <kora/selection_intent.h>
#include <kora/sketches.h>
#include <kora/sm.h>

#include <algorithm>
#include <set>

namespace {

// Filed with the feature as an optional attribute, so undo and files keep it.
constexpr const char* kReleaseAttribute = "FREC_creation_release";
constexpr int kSolidType = 70;
constexpr int kFaceSubtype = 2;
constexpr int kEdgeSubtype = 3;

bool IsLiveFeature(tag_t feature) { return feature != NULL_TAG && FREC_is_frec(feature); }


void AppendOnce(std::vector<tag_t>& out, tag_t tag) {
  if (tag != NULL_TAG && std::find(out.begin(), out.end(), tag) == out.end()) out.push_back(tag);
}

// The references the face or edge entity is known by; none for other objects.
std::vector<tag_t> ReferencesOf(tag_t entity) {
  int type = 0, subtype = 0;
  if (!RM_is_entity(entity)) return {};
  RM_ask_entity_type_and_subtype(entity, &type, &subtype);
  if (type != kSolidType) return {};
  const int kernel = BREF_ask_kernel_tag_of_solid(entity);
  if (kernel == 0) return {};
  if (subtype == kFaceSubtype) return FREF_find_frefs_of_face(kernel);
  if (subtype == kEdgeSubtype) return EREF_find_erefs_of_edge(kernel);
  return {};
}

// What the feature takes as inputs: an extract's source and what its collectors collect.
std::vector<tag_t> InputsOf(tag_t feature) {
  std::vector<tag_t> inputs;
  AppendOnce(inputs, EXTRACT_ask_source(feature));
  if (const auto* parms = static_cast<const Kora::FREC_parms*>(FREC_ask_parms_of_frec(feature))) {
    for (int i = 0; i < parms->selection.Length(); ++i) {
      for (tag_t object : SC_ask_collected_objects(parms->selection.Get(i))) AppendOnce(inputs, object);
    }
  }
  return inputs;
}

}  // namespace

std::vector<tag_t> FREC_ask_feature_list(tag_t feature, int option) {
  if (!IsLiveFeature(feature)) return {};
  std::vector<tag_t> list{feature};
  if (option == 0) {
    for (tag_t child : PARTNAV_children_features(feature)) AppendOnce(list, child);
    return list;
  }
  for (size_t next = 0; next < list.size(); ++next) {
    for (tag_t child : PARTNAV_children_features(list[next])) AppendOnce(list, child);
  }
  return list;
}

std::vector<tag_t> FREC_ask_parents(tag_t feature, int option) {
  if (!IsLiveFeature(feature)) return {};
  std::vector<tag_t> parents;
  for (tag_t parent : PARTNAV_askFeatureParents(feature)) AppendOnce(parents, parent);
  if (option == 1) {
    for (tag_t input : InputsOf(feature)) {
      for (tag_t reference : ReferencesOf(input)) AppendOnce(parents, reference);
    }
  }
  return parents;
}

int FREC_sort_frecs(tag_t a, tag_t b) {
  if (a == b || !IsLiveFeature(a) || !IsLiveFeature(b)) return 0;
  const double key_a = FREC_ask_order_key(a);
  const double key_b = FREC_ask_order_key(b);
  if (key_a != key_b) return key_a < key_b ? -1 : 1;
  return a < b ? -1 : 1;
}

bool FREC_compare_frecs(tag_t a, tag_t b) { return FREC_sort_frecs(a, b) < 0; }

int FREC_ask_creation_release(tag_t feature) {
  if (!IsLiveFeature(feature)) return 0;
  int release = 0;
  return OM_ask_optional_int_attribute(feature, kReleaseAttribute, &release) ? release : FREC_RELEASE_CURRENT;
}

void FREC_set_creation_release(tag_t feature, int release) {
  if (!IsLiveFeature(feature)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is no feature record", feature);
  }
  OM_set_optional_int_attribute(feature, kReleaseAttribute, release);
}

bool FREC_IsQV1202OrLaterFeature(tag_t feature) { return FREC_ask_creation_release(feature) >= FREC_RELEASE_QV1202; }

std::vector<tag_t> BREF_ask_owning_frecs(tag_t bref) {
  const tag_t root = bref != NULL_TAG ? BREF_ask_root_feature(bref) : NULL_TAG;
  if (!IsLiveFeature(root)) return {};
  std::vector<tag_t> owners{root};
  for (tag_t modifier : FREC_ask_modifying_frecs(root)) AppendOnce(owners, modifier);
  return owners;
}

void FREC_repair(tag_t feature, bool update) {
  if (!IsLiveFeature(feature)) return;
  if (auto* parms = static_cast<Kora::FREC_parms*>(FREC_ask_parms_of_frec(feature))) parms->Repair(update);
}

std::vector<tag_t> SHD_ask_rm_outputs(tag_t feature) {
  std::vector<tag_t> outputs;
  if (!IsLiveFeature(feature)) return outputs;
  for (tag_t object : FREC_ask_bodies(feature)) {
    if (RM_is_entity(object)) AppendOnce(outputs, object);
  }
  AppendOnce(outputs, EXTRACT_ask_output(feature));
  return outputs;
}
