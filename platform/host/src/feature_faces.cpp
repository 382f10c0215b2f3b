// The features behind faces: the feature of each face label, feature parameters, user-defined
// features, initial masters, the face references of a kernel face as an SM array, and the
// design-features library's interface. Session tables keyed by tag (tags are never handed out
// twice), whose entries of dead features or labels are ignored.
#include <kora/error.h>
#include <kora/feature_faces.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/library_callbacks.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

struct FeatureFacts {
  std::shared_ptr<Kora::QF_feature_parms_base> parms;
  bool udf = false;
  tag_t udf_of_component = NULL_TAG;
  tag_t initial_master = NULL_TAG;
};

struct State {
  std::map<tag_t, tag_t> feature_of_label;
  std::map<tag_t, FeatureFacts> features;
};
State& S() {
  static State state;
  return state;
}

constexpr int kFaceLabelKind = 2;

bool IsFaceLabel(tag_t label) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(label);
  if (object == nullptr) return false;
  const Kora::OM::ClassIdentifier cls = OM_lookup_class("Kora::FRECREF_label");
  if (cls == 0 || OM_ask_object_class(object) != cls) return false;
  return OM_ask_int(object, Kora::OM::LookupAttribute(cls, "kind")) == kFaceLabelKind;
}

void NeedFeature(tag_t feature) {
  if (!FREC_is_frec(feature)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is not a feature record", feature);
  }
}

// The facts of a live feature, or null.
const FeatureFacts* FactsOf(tag_t feature) {
  if (!FREC_is_frec(feature)) return nullptr;
  auto it = S().features.find(feature);
  return it == S().features.end() ? nullptr : &it->second;
}

tag_t LiveOrNull(tag_t feature) { return FREC_is_frec(feature) ? feature : NULL_TAG; }

}  // namespace

void FREF_set_feature_of_label(tag_t label, tag_t feature) {
  if (!IsFaceLabel(label)) {
    ERROR_raise(__FILE__, __LINE__, FRECREF_ERR_BAD_LABEL, "Tag %u is no face label", label);
  }
  NeedFeature(feature);
  S().feature_of_label[label] = feature;
}

tag_t FREF_ask_feature_of_label(tag_t label) {
  auto it = S().feature_of_label.find(label);
  if (it == S().feature_of_label.end() || !IsFaceLabel(label)) return NULL_TAG;
  return LiveOrNull(it->second);
}

void FREF_ask_frefs_of_face(int kernel_face, int* count, tag_t** frefs) {
  *count = 0;
  *frefs = nullptr;
  const std::vector<tag_t> refs = FREF_find_frefs_of_face(kernel_face);
  if (refs.empty()) return;
  *frefs = static_cast<tag_t*>(SM_alloc(refs.size() * sizeof(tag_t)));
  std::memcpy(*frefs, refs.data(), refs.size() * sizeof(tag_t));
  *count = static_cast<int>(refs.size());
}

std::shared_ptr<Kora::QF_feature_parms_base> FEAT_ask_parms(tag_t feature) {
  const FeatureFacts* facts = FactsOf(feature);
  return facts != nullptr ? facts->parms : nullptr;
}

void FEAT_set_parms(tag_t feature, std::shared_ptr<Kora::QF_feature_parms_base> parms) {
  NeedFeature(feature);
  S().features[feature].parms = std::move(parms);
}

void UDF_set_udf(tag_t feature) {
  NeedFeature(feature);
  if (UDF_is_component(feature)) {
    ERROR_raise(__FILE__, __LINE__, UDF_ERR_BAD_COMPONENT, "Feature %u is a component of a user-defined feature",
                feature);
  }
  S().features[feature].udf = true;
}

bool UDF_is_udf(tag_t feature) {
  const FeatureFacts* facts = FactsOf(feature);
  return facts != nullptr && facts->udf;
}

void UDF_add_component(tag_t udf, tag_t component) {
  if (!UDF_is_udf(udf)) {
    ERROR_raise(__FILE__, __LINE__, UDF_ERR_NOT_UDF, "Tag %u is no user-defined feature", udf);
  }
  NeedFeature(component);
  const tag_t current = UDF_is_component(component) ? S().features[component].udf_of_component : NULL_TAG;
  if (current == udf) return;
  if (UDF_is_udf(component) || current != NULL_TAG ||
      PART_ask_part_of_object(component) != PART_ask_part_of_object(udf)) {
    ERROR_raise(__FILE__, __LINE__, UDF_ERR_BAD_COMPONENT, "Feature %u cannot be a component of %u", component, udf);
  }
  S().features[component].udf_of_component = udf;
}

bool UDF_is_component(tag_t feature) {
  const FeatureFacts* facts = FactsOf(feature);
  return facts != nullptr && UDF_is_udf(facts->udf_of_component);
}

std::vector<tag_t> UDF_ask_components(tag_t udf) {
  std::vector<tag_t> components;
  if (!UDF_is_udf(udf)) return components;
  for (const auto& [feature, facts] : S().features) {
    if (facts.udf_of_component == udf && FREC_is_frec(feature)) components.push_back(feature);
  }
  std::sort(components.begin(), components.end());
  return components;
}

tag_t UDF_ask_master(tag_t feature) {
  if (!FREC_is_frec(feature)) return NULL_TAG;
  return UDF_is_component(feature) ? S().features[feature].udf_of_component : feature;
}

tag_t FEAT_ask_initial_master(tag_t feature) {
  if (!FREC_is_frec(feature)) return NULL_TAG;
  const FeatureFacts* facts = FactsOf(feature);
  if (facts != nullptr && FREC_is_frec(facts->initial_master)) return facts->initial_master;
  return feature;
}

void FEAT_set_initial_master(tag_t feature, tag_t master) {
  NeedFeature(feature);
  NeedFeature(master);
  S().features[feature].initial_master = master;
}

void FEATURE_FACES_reset() { S() = State{}; }

namespace {

bool IsUnparametrizedFeature(tag_t feature) {
  const tag_t master = FEAT_ask_initial_master(feature);
  return master != NULL_TAG && std::strcmp(FREC_ask_name(master), "BREP") == 0;
}

class DesignFeatures final : public Kora::ModlUtils::ILibUIDesignFeaturesInterface {
 public:
  const char* AskTypeName(tag_t feature) override { return FREC_is_frec(feature) ? FREC_ask_name(feature) : ""; }
  tag_t AskInitialMaster(tag_t feature) override { return FEAT_ask_initial_master(feature); }
  bool IsUnparametrized(tag_t feature) override { return IsUnparametrizedFeature(feature); }
  tag_t AskMaster(tag_t feature) override { return UDF_ask_master(feature); }
  void RemoveParameters(tag_t feature, int* status) override {
    *status = 0;
    if (!FREC_is_frec(feature)) {
      *status = FREC_ERR_NOT_FEATURE;
      return;
    }
    if (SUP_ask_suppress_flag(feature) != 0) {
      *status = FEAT_ERR_SUPPRESSED;
      return;
    }
    if (IsUnparametrizedFeature(feature)) return;
    const tag_t base = FREC_create_feature(PART_ask_part_of_object(feature), "BREP", FREC_ask_bodies(feature));
    FEAT_set_initial_master(feature, base);
    FEAT_set_parms(feature, nullptr);
  }
};

DesignFeatures g_design_features;
Kora::System::LibraryCallbackRegistrant g_design_features_registrant(
    Kora::ModlUtils::LIBUIDESIGNFEATURES_INTERFACE_NAME, &g_design_features);

}  // namespace
