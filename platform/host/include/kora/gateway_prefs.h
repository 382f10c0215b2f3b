// The system library's gateway preference table: the session's data-exchange preference objects
// (import, Tarnel import, export, load), each used through its virtual operations. The values live
// in the objects for the session (their values at load in brackets).
#pragma once

#include <cstdint>

namespace Kora {

// The healing options, exchanged whole with the host (64 bytes, little-endian).
struct GatewayHealingOptions {
  int32_t remove_small_edges;             // (1)
  int32_t use_repair_tolerance;           // (0)
  int32_t remove_self_intersections;      // (1)
  int32_t remove_discontinuity;           // (1)
  int32_t suppress_surface_modification;  // (0)
  int32_t preserve_nominal_geometry;      // (0)
  int32_t attach_fidelity_check_data;     // (0)
  unsigned char reserved[4];              // the host's own; whoever changes a field hands them back unchanged
  double tolerance;                       // (0.0254)
  double repair_tolerance;                // (0.001)
  double minimum_small_edge_length;       // (0.01)
  double angular_tolerance;               // (0.5)
};
static_assert(sizeof(GatewayHealingOptions) == 64, "the healing record is 64 bytes");

class GatewayImportPreferences {
 public:
  virtual ~GatewayImportPreferences() = default;
  virtual bool AskLoadConstructionGeometry() const = 0;  // (false)
  virtual bool AskLoadPmi() const = 0;                   // (true)
  virtual bool AskHealGeometryOnImport() const = 0;      // (false)
  virtual void SetHealGeometryOnImport(bool heal) = 0;
  virtual void AskFidelityCheckOptions(bool* perform, bool* retain) const = 0;  // (false, false)
  virtual void SetFidelityCheckOptions(bool perform, bool retain) = 0;
  virtual void SetLoadOptions(bool construction_geometry, bool pmi, bool further) = 0;
  virtual bool AskAutomaticallyCheckItemRevisions() const = 0;  // (true)
  virtual void SetAutomaticallyCheckItemRevisions(bool check) = 0;
  // `kind` 0 is the session's record.
  virtual void AskHealingOptions(int kind, GatewayHealingOptions* options) const = 0;
  virtual void SetHealingOptions(const GatewayHealingOptions* options) = 0;
  virtual bool AskFurtherLoadOption() const = 0;  // loading of annotations of imported PMI (true)
};

class TarnelImportPreferences {
 public:
  virtual ~TarnelImportPreferences() = default;
  virtual bool AskOnlyImportDesignParts() const = 0;  // (false)
  virtual void SetOnlyImportDesignParts(bool only) = 0;
  virtual bool AskLoadPmi() const = 0;  // (true)
  virtual void SetLoadPmi(bool load) = 0;
  virtual bool AskLoadConstructionGeometry() const = 0;  // (false)
  virtual void SetLoadConstructionGeometry(bool load) = 0;
  virtual bool AskLoadAssemblyFeatures() const = 0;  // (true)
  virtual void SetLoadAssemblyFeatures(bool load) = 0;
};

class GatewayExportPreferences {
 public:
  virtual ~GatewayExportPreferences() = default;
};

class GatewayLoadPreferences {
 public:
  virtual ~GatewayLoadPreferences() = default;
  virtual void AskWireframeGeometryLayerAndColor(int* layer, int* color) const = 0;  // (1, 87)
  virtual void SetWireframeGeometryLayerAndColor(int layer, int color) = 0;
  virtual void AskReferenceGeometryLayerAndColor(int* layer, int* color) const = 0;  // (61, 87)
  virtual void SetReferenceGeometryLayerAndColor(int layer, int color) = 0;
  virtual bool AskIgnoreUpdateOfIdenticalVersions() const = 0;   // (true)
  virtual bool AskSaveComponentPartFilesDuringLoad() const = 0;  // (false)
  virtual void SetUpdateOptions(bool ignore_identical_versions, bool save_component_part_files) = 0;
};

}  // namespace Kora

struct QVG_PREF_vtbl_s {
  Kora::GatewayImportPreferences* (*import_preferences)();
  Kora::TarnelImportPreferences* (*tarnel_preferences)();
  Kora::GatewayExportPreferences* (*export_preferences)();
  Kora::GatewayLoadPreferences* (*load_preferences)();
};

// Prepares the table (once; later calls do nothing).
void QVG_PREF_init();
// The table; null before QVG_PREF_init.
const QVG_PREF_vtbl_s* QVG_PREF_ask_pvtbl();
// Every object's values back to those at load (tests).
void QVG_PREF__reset();
