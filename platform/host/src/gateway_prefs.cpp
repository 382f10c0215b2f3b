// The gateway preference table and its session objects.
#include <kora/gateway_prefs.h>

#include <cstring>

namespace Kora {
namespace {

constexpr GatewayHealingOptions kHealingAtLoad{1, 0, 1, 1, 0, 0, 0, {0x5A, 0x00, 0xA5, 0x01}, 0.0254, 0.001, 0.01, 0.5};

class ImportPreferences final : public GatewayImportPreferences {
 public:
  bool AskLoadConstructionGeometry() const override { return construction_; }
  bool AskLoadPmi() const override { return pmi_; }
  bool AskHealGeometryOnImport() const override { return heal_; }
  void SetHealGeometryOnImport(bool heal) override { heal_ = heal; }
  void AskFidelityCheckOptions(bool* perform, bool* retain) const override {
    if (perform != nullptr) *perform = perform_;
    if (retain != nullptr) *retain = retain_;
  }
  void SetFidelityCheckOptions(bool perform, bool retain) override {
    perform_ = perform;
    retain_ = retain;
  }
  void SetLoadOptions(bool construction_geometry, bool pmi, bool further) override {
    construction_ = construction_geometry;
    pmi_ = pmi;
    further_ = further;
  }
  bool AskAutomaticallyCheckItemRevisions() const override { return check_revisions_; }
  void SetAutomaticallyCheckItemRevisions(bool check) override { check_revisions_ = check; }
  void AskHealingOptions(int, GatewayHealingOptions* options) const override {
    if (options != nullptr) std::memcpy(options, &healing_, sizeof healing_);
  }
  void SetHealingOptions(const GatewayHealingOptions* options) override {
    if (options != nullptr) std::memcpy(&healing_, options, sizeof healing_);
  }
  bool AskFurtherLoadOption() const override { return further_; }

 private:
  bool construction_ = false;
  bool pmi_ = true;
  bool heal_ = false;
  bool perform_ = false;
  bool retain_ = false;
  bool check_revisions_ = true;
  bool further_ = true;
  GatewayHealingOptions healing_ = kHealingAtLoad;
};

class TarnelPreferences final : public TarnelImportPreferences {
 public:
  bool AskOnlyImportDesignParts() const override { return only_design_parts_; }
  void SetOnlyImportDesignParts(bool only) override { only_design_parts_ = only; }
  bool AskLoadPmi() const override { return pmi_; }
  void SetLoadPmi(bool load) override { pmi_ = load; }
  bool AskLoadConstructionGeometry() const override { return construction_; }
  void SetLoadConstructionGeometry(bool load) override { construction_ = load; }
  bool AskLoadAssemblyFeatures() const override { return assembly_features_; }
  void SetLoadAssemblyFeatures(bool load) override { assembly_features_ = load; }

 private:
  bool only_design_parts_ = false;
  bool pmi_ = true;
  bool construction_ = false;
  bool assembly_features_ = true;
};

class ExportPreferences final : public GatewayExportPreferences {};

class LoadPreferences final : public GatewayLoadPreferences {
 public:
  void AskWireframeGeometryLayerAndColor(int* layer, int* color) const override {
    if (layer != nullptr) *layer = wireframe_layer_;
    if (color != nullptr) *color = wireframe_color_;
  }
  void SetWireframeGeometryLayerAndColor(int layer, int color) override {
    wireframe_layer_ = layer;
    wireframe_color_ = color;
  }
  void AskReferenceGeometryLayerAndColor(int* layer, int* color) const override {
    if (layer != nullptr) *layer = reference_layer_;
    if (color != nullptr) *color = reference_color_;
  }
  void SetReferenceGeometryLayerAndColor(int layer, int color) override {
    reference_layer_ = layer;
    reference_color_ = color;
  }
  bool AskIgnoreUpdateOfIdenticalVersions() const override { return ignore_identical_; }
  bool AskSaveComponentPartFilesDuringLoad() const override { return save_components_; }
  void SetUpdateOptions(bool ignore_identical_versions, bool save_component_part_files) override {
    ignore_identical_ = ignore_identical_versions;
    save_components_ = save_component_part_files;
  }

 private:
  int wireframe_layer_ = 1;
  int wireframe_color_ = 87;
  int reference_layer_ = 61;
  int reference_color_ = 87;
  bool ignore_identical_ = true;
  bool save_components_ = false;
};

ImportPreferences& Import() {
  static ImportPreferences object;
  return object;
}
TarnelPreferences& Tarnel() {
  static TarnelPreferences object;
  return object;
}
ExportPreferences& Export() {
  static ExportPreferences object;
  return object;
}
LoadPreferences& Load() {
  static LoadPreferences object;
  return object;
}

const QVG_PREF_vtbl_s kTable{[]() -> GatewayImportPreferences* { return &Import(); },
                             []() -> TarnelImportPreferences* { return &Tarnel(); },
                             []() -> GatewayExportPreferences* { return &Export(); },
                             []() -> GatewayLoadPreferences* { return &Load(); }};
bool g_initialised = false;

}  // namespace
}  // namespace Kora

void QVG_PREF_init() { Kora::g_initialised = true; }
const QVG_PREF_vtbl_s* QVG_PREF_ask_pvtbl() { return Kora::g_initialised ? &Kora::kTable : nullptr; }
void QVG_PREF__reset() {
  Kora::Import() = Kora::ImportPreferences{};
  Kora::Tarnel() = Kora::TarnelPreferences{};
  Kora::Load() = Kora::LoadPreferences{};
}
