// Interop features: feature records of a part that hold the solids of imported bodies, with the
// unique id of the datastore they came from and their source file as attributes of the feature;
// their builders, deleters, and the interface index through which the factory is found.
#include <facet/facet_topols.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <kora/attr.h>
#include <kora/change_part.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/features.h>
#include <kora/interop_features.h>
#include <kora/layer_manager.h>
#include <kora/occ_solids.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/tserr_report.h>
#include <kora/update_log.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace Kora::Interop {

namespace {

constexpr const char* kUniqueIdTitle = "QKII_INTEROP_UNIQUE_ID";
constexpr const char* kFileTitle = "QKII_INTEROP_FILE";

UString Text(tag_t feature, const char* title) {
  Attr::Attr value;
  if (feature == NULL_TAG || !FREC_is_frec(feature) ||
      !Attr::GetUserAttribute(feature, Attr::Desc(UString(title), Attr::String), &value)) {
    return {};
  }
  return value.GetString();
}

void SetText(tag_t feature, const char* title, const char* text) {
  Attr::SetUserAttribute(feature, Attr::Desc(UString(title), Attr::String),
                         Attr::Attr::MakeString(UString(text != nullptr ? text : "")));
}

bool IsInterop(tag_t feature) {
  Attr::Attr value;
  return Attr::GetUserAttribute(feature, Attr::Desc(UString(kUniqueIdTitle), Attr::String), &value);
}

// The user hears of a body the feature could not take, unless the caller handles it.
void ReportBodyLeftOut(int body, int code) {
  const std::string text = "The interop feature could not take body " + std::to_string(body) +
                           (code != 0 ? " (kernel error " + std::to_string(code) + ")" : std::string());
  TSERR_report_error(1, text.c_str(), 1, 0);
}

class CopyGuard {
 public:
  explicit CopyGuard(int copy) : copy_(copy) {}
  ~CopyGuard() {
    if (copy_ == 0) return;
    try {
      QW_LOGICAL_t alive = QW_LOGICAL_false;
      if (QW_ENTITY_is(copy_, &alive) == 0 && alive) QW_ENTITY_delete(1, &copy_);
    } catch (Error::Exception& error) {
      error.AddSourcePlace(__FILE__, __LINE__, 0);
      ERROR_lprintf("Interop feature: copy %d was not deleted: error %d\n", copy_, error.askCode());
      error.EndCatch(0);
    }
  }
  CopyGuard(const CopyGuard&) = delete;
  CopyGuard& operator=(const CopyGuard&) = delete;
  void Keep() { copy_ = 0; }

 private:
  int copy_;
};

class BuiltFeature final : public FeatureManager {
 public:
  std::vector<tag_t> AskSolids() const override { return solids; }
  tag_t AskFeature() const override { return feature; }
  std::vector<tag_t> solids;
  tag_t feature = NULL_TAG;
};

class FeatureBuilder final : public Builder {
 public:
  FeatureBuilder(tag_t part, int count, const int* bodies, const char* unique_id, const char* type_name,
                 const char* file_name)
      : part_(part),
        bodies_(bodies, bodies + count),
        unique_id_(unique_id != nullptr ? unique_id : ""),
        type_name_(type_name != nullptr ? type_name : "JT_BODY"),
        file_name_(file_name != nullptr ? file_name : "") {}

  bool Create() override { return Build(NULL_TAG); }
  void SetExistingFeature(tag_t feature) override { existing_ = feature; }
  bool CreateWithStatus(unsigned status) override { return Build((status & 2u) != 0 ? existing_ : NULL_TAG); }
  FeatureManager* GetFeatureManager() override { return built_.feature != NULL_TAG ? &built_ : nullptr; }

 private:
  bool Build(tag_t existing) {
    const CHANGE_PART_solid_creator_t creator = CHANGE_PART_ask_solid_creator();
    if (creator == nullptr) return false;
    std::vector<tag_t> solids;
    // The feature owns copies of the bodies it is given, in the part's kernel partition. A body
    // that is a solid's already is that solid: a copy would leave the part with two solids of it.
    for (int body : bodies_) {
      if (const tag_t solid = OCC_solid_occ_of_ptag_no_checking(body, NULL_TAG); solid != NULL_TAG) {
        solids.push_back(solid);
        continue;
      }
      int copy = 0;
      if (const int code = QW_ENTITY_copy(body, &copy); code != 0) {
        ReportBodyLeftOut(body, code);
        continue;
      }
      // A copy that does not become a solid goes again, however its making ends.
      CopyGuard guard(copy);
      // The feature's body stands for the facet body the given one stood for.
      if (const tag_t facet = FACET_ask_facet_topol_of_pk_body(body); facet != NULL_TAG) {
        FACET_set_facet_topol_for_pk_body(copy, facet);
      }
      if (const int code = QW_BODY_change_partition(copy, PART_ask_kernel_partition(part_)); code != 0) {
        ReportBodyLeftOut(body, code);
        continue;
      }
      const tag_t solid = creator(copy, part_);
      if (solid == NULL_TAG) {
        ReportBodyLeftOut(body, 0);
        continue;
      }
      guard.Keep();
      // New solids go on the work layer, as every entity the host makes does.
      ES_set_layer(solid, LAYER_ask_work_layer());
      solids.push_back(solid);
    }
    if (solids.empty()) return false;
    tag_t feature = existing != NULL_TAG && FREC_is_frec(existing) ? existing : NULL_TAG;
    if (feature != NULL_TAG) {
      // Built again: the feature keeps its tag and takes the new solids in place of its old ones.
      for (tag_t old : FREC_ask_bodies(feature)) {
        if (std::find(solids.begin(), solids.end(), old) == solids.end()) UPDATE_log_entity_to_delete(old);
      }
      FREC_set_bodies(feature, solids);
    } else {
      feature = FREC_create_feature(part_, type_name_.c_str(), solids);
    }
    SetText(feature, kUniqueIdTitle, unique_id_.c_str());
    SetText(feature, kFileTitle, file_name_.c_str());
    built_.solids = solids;
    built_.feature = feature;
    return true;
  }

  tag_t part_;
  std::vector<int> bodies_;
  std::string unique_id_, type_name_, file_name_;
  tag_t existing_ = NULL_TAG;
  BuiltFeature built_;
};

class FeatureDeleter final : public Deleter {
 public:
  explicit FeatureDeleter(tag_t feature) : feature_(feature) {}
  void Delete() override {
    if (!FREC_is_frec(feature_)) ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "No feature %u", feature_);
    // A solid that another interop feature of the part holds too (taken over by a later import)
    // stays with that feature.
    std::vector<tag_t> shared;
    for (const FeatureEntry& other : Part(PART_ask_part_of_object(feature_)).FindAllFeatures()) {
      if (other.feature == feature_) continue;
      const std::vector<tag_t> bodies = FREC_ask_bodies(other.feature);
      shared.insert(shared.end(), bodies.begin(), bodies.end());
    }
    std::vector<tag_t> objects;
    for (tag_t body : FREC_ask_bodies(feature_)) {
      if (std::find(shared.begin(), shared.end(), body) == shared.end()) objects.push_back(body);
    }
    objects.push_back(feature_);
    UPDATE_delete_objects_immediately(static_cast<int>(objects.size()), objects.data());
  }

 private:
  tag_t feature_;
};

std::unique_ptr<Builder> CreateBuilder(tag_t part, int count, const int* bodies, int, const char* unique_id,
                                       const char* type_name, const char* file_name, double) {
  return std::make_unique<FeatureBuilder>(part, count, bodies, unique_id, type_name, file_name);
}

std::unique_ptr<Deleter> CreateDeleter(tag_t feature) { return std::make_unique<FeatureDeleter>(feature); }

const FeatureFactory kFactory{CreateBuilder, CreateDeleter};
bool g_indexed = false;

}  // namespace

std::vector<FeatureEntry> Part::FindAllFeatures() const {
  std::vector<FeatureEntry> out;
  for (OM::Object* object : OM_ask_objects_of_class(FREC_featureClassId, true)) {
    const tag_t feature = object->askTag();
    if (PART_ask_part_of_object(feature) != part_ || !IsInterop(feature)) continue;
    out.push_back({AskUniqueId(feature), feature});
  }
  return out;
}

UString AskUniqueId(tag_t feature) { return Text(feature, kUniqueIdTitle); }
UString AskFileName(tag_t feature) { return Text(feature, kFileTitle); }

}  // namespace Kora::Interop

void OMNIDEX_init() { Kora::Interop::g_indexed = true; }

const void* OMNIDEX_ask_pvtbl(const char* name) {
  if (!Kora::Interop::g_indexed || name == nullptr || std::strcmp(name, INTEROP_FEATURE_FACTORY) != 0) return nullptr;
  return &Kora::Interop::kFactory;
}
