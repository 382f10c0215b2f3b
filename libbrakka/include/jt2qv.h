// The seam to the external JT reader module: its interface table and import options, the loading
// of the module, the two import calls, and the importer object the module calls back while it
// reads a JT file (its virtual interface is the module's view of it, in a fixed slot order).
#pragma once

#include <brakka_export.h>
#include <kora/attr.h>
#include <kora/mtx4.h>
#include <kora/om.h>
#include <kora/qf_load_status.h>
#include <kora/tag.h>
#include <kora/timer.h>
#include <kora/units_length.h>
#include <kora/ustring.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Kora::Jt2qv {
class Importer;

struct UStringHash {
  size_t operator()(const UString& s) const { return std::hash<std::string>{}(s.utf8_str()); }
};
using RefsetNameSet = std::unordered_set<UString, UStringHash>;
}  // namespace Kora::Jt2qv

// Bits of JT2QV_import_options::flags.
constexpr uint32_t JT2QV_OPTION_TRACE = 0x1;
constexpr uint32_t JT2QV_OPTION_PRECISE = 0x2;
constexpr uint32_t JT2QV_OPTION_SHEETS = 0x4;
constexpr uint32_t JT2QV_OPTION_FACETS = 0x8;
constexpr uint32_t JT2QV_OPTION_TOP_LEVEL_ONLY = 0x10;
constexpr uint32_t JT2QV_OPTION_STANDARD = 0x20;
constexpr uint32_t JT2QV_OPTION_WIREFRAME = 0x40;
constexpr uint32_t JT2QV_OPTION_INTEROP_FEATURES = 0x100;

// What the module reads; built for each import by the caller.
struct JT2QV_import_options {
  uint32_t flags = 0;
  int32_t default_length_unit = UNITS_length_metre;  // for files that give no units
  uint32_t sheet_options = 0;
  uint8_t trailing = 1;
};

// Kinds of B-rep the module hands in: kernel transmit data, or B-rep it converts itself.
enum JT2QV_brep_type_t : int { JT2QV_qy_brep = 0, JT2QV_jt_brep = 1 };

// Display attributes, name, reference sets and JT attributes of a wireframe element.
struct JT2QV_wf_attrib_data_t {
  int line_style = -1;  // JT line style 0 to 6; others leave the font alone
  int line_width = -1;  // host line width; -1 leaves the width alone
  bool visible = true;
  Kora::UString name;                  // the user name when not empty
  int layer = 0;                       // 1 to 256; others take the wireframe layer of the customer defaults
  int colour = -1;                     // palette colour; -1: the nearest to `rgb`
  double rgb[3] = {-1.0, -1.0, -1.0};  // a component of exactly -1 sets no colour
  unsigned element_id = 0;             // the JT element id, kept when not 0
  Kora::Jt2qv::RefsetNameSet refsets;
  Kora::Attr::DescVector descs;
  Kora::Attr::AttrVector values;
};

// The opaque product-structure node of the module's B-rep batches.
struct VisPartNode;

// The table the module's entry point "JT2QV_init_module" answers for interface version 2000.
struct JT2QV_module_interface {
  int (*import)(void* partition, const char* jt_file, const JT2QV_import_options* options,
                Kora::Jt2qv::Importer* importer);
  int (*import_into_part)(tag_t part, const char* jt_file, void* partition, bool record_details);
};

constexpr int JT2QV_INTERFACE_VERSION = 2000;

// Loads the module once per process (true when its table is present after the call). A failing
// first load raises the loader's error after logging it; every later call answers false.
BRAKKA_EXTERN_C bool JT2QV_load_module();
// Runs the module's import on the partition with the importer, under an undo mark that is undone
// when the module raises (the error is passed on). JT2QV_ERR_MODULE_NOT_LOADED when the module
// cannot be loaded: nothing was read.
BRAKKA_EXTERN_C int JT2QV_import_jt_data(void* partition, const char* jt_file, const JT2QV_import_options* options,
                                         Kora::Jt2qv::Importer* importer);
// The module's import into a part; JT2QV_ERR_MODULE_NOT_LOADED when the module cannot be loaded.
BRAKKA_EXTERN_C int JT2QV_import_jt_file_into_part(tag_t part, const char* jt_file, void* partition,
                                                   bool record_details);

// The module could not be loaded, so the import read nothing.
constexpr int JT2QV_ERR_MODULE_NOT_LOADED = 641116;
// A JT matrix that was no rigid motion was replaced by the identity.
constexpr int JT2QV_WARN_BAD_MATRIX = 641236;
// QKII_JT2QV_MODULE names a path, not a bare module name.
constexpr int JT2QV_ERR_BAD_MODULE_NAME = 641115;

namespace Kora::Jt2qv {

struct ColorRGBA {
  double red = 0.0, green = 0.0, blue = 0.0, alpha = 1.0;
};

// The callback object of one JT import into one part. It has no base class: its virtual
// operations are the module's interface, and the module relies on their order.
class BRAKKA_EXPORT Importer {
 public:
  enum UnitsStatus : int { UnitsFromFile = 0, UnitsDefaulted = 1, UnitsAssumed = 2 };

  Importer();
  Importer(const Importer&) = delete;
  Importer& operator=(const Importer&) = delete;

  virtual ~Importer();
  virtual void Initialize(tag_t part, const UString& jt_file, QF_PART_load_status_s* load_status,
                          bool status_driven_features, bool lock_updates, bool redraw, int layer);
  virtual void SetDefaultMaterial(double red, double green, double blue, double alpha);
  virtual int StartFacetBody(const double* bbox, int first, int second);
  virtual int EndFacetBody(bool first, bool has_precise, const RefsetNameSet& refsets, const Attr::DescVector& descs,
                           const Attr::AttrVector& values);
  virtual int SetFaceMaterial(const ColorRGBA& ambient, const ColorRGBA& diffuse, const ColorRGBA& colour,
                              const ColorRGBA& emission);
  virtual int ProcessFacet(int vertex_count, const double* vertices, const double* normals, const int* hints,
                           const double transform[16]);
  virtual int AskProcessLod(int level, int unused);
  virtual int StartTimer();
  virtual int ReadTimer(const char* label, int discard);
  virtual void PreProcessBreps(const char* first, const char* second, JT2QV_brep_type_t type, int body_count,
                               const int* bodies);
  virtual void PostProcessBreps(JT2QV_brep_type_t type);
  virtual int StartBrep(bool create_partition);
  virtual int ProcessBreps(const char* datastore, int unused, int body_count, const int* bodies, bool have_solids,
                           const double transform[16], VisPartNode* node, bool disjoined, bool as_interop_feature,
                           JT2QV_brep_type_t type, const RefsetNameSet& refsets, bool request_check,
                           const Attr::DescVector& descs, const Attr::AttrVector& values);
  virtual int EndBrep(bool success);
  virtual int ProcessPolyline(const std::vector<Math::Point3>& points, const double transform[16],
                              const JT2QV_wf_attrib_data_t* attributes);
  virtual int ProcessPoints(const std::vector<Math::Point3>& points, const std::vector<ColorRGBA>& colours,
                            const double transform[16], const RefsetNameSet& refsets, const Attr::DescVector& descs,
                            const Attr::AttrVector& values, unsigned element_id);
  virtual int ProcessWireframe(int degree, int pole_count, const double* poles, const double* knots,
                               const double transform[16], const JT2QV_wf_attrib_data_t* attributes,
                               const char* reference_name, int reference_id);
  virtual int SetCurrentMaterial(const ColorRGBA& ambient, const ColorRGBA& diffuse, const ColorRGBA& colour,
                                 const ColorRGBA& emission);
  virtual void AddPartAttributes(const Attr::DescVector& descs, const Attr::AttrVector& values);
  virtual void SetCurrentUnits(UNITS_length_e unit, UnitsStatus status);
  virtual void PostImport(int status);
  virtual void SetHasInvalidBodies(bool value);
  virtual void SetHasBrepData(bool value);
  virtual void RedrawObjects();
  virtual void Cleanup();
  virtual bool HasBrepData() const;
  // The tracking names of the facet body being read: its JT node name and, for an override body, the
  // node name of the body it replaces (null or empty: none). Overrides match bodies by them.
  virtual int SetFacetBodyNames(const char* node_name, const char* geometry_override);

  tag_t GetPartTag() const { return m_part; }
  tag_t GetPartToCreateObjectsIn() const { return m_preferredPart != NULL_TAG ? m_preferredPart : m_part; }
  void SetPreferredPartToCreateObjectsIn(tag_t part) { m_preferredPart = part; }
  // Every facet body and solid the import made (owned by the importer; null before Initialize,
  // and once the set was deleted with the part it was made in).
  OM::Set* AskNewBodies() const { return SetOf(m_newBodies); }
  bool HasInvalidBodies() const { return m_hasInvalidBodies; }
  bool ShouldRequestBodyCheck() const { return m_requestBodyCheck; }
  void AddWarning(int code);
  // Applies the kernel transform to the kernel body; a kernel failure r becomes warning 820000 + r.
  void TransformBody(int kernel_body, int kernel_transform);
  // The kernel transform of a JT matrix (0 and false for the identity). A matrix that is no rigid
  // motion is replaced by the identity, and the load status is told (JT2QV_WARN_BAD_MATRIX): the
  // body then stands where the file did not put it.
  bool CreateTransform(const double matrix[16], int* kernel_transform);
  // The default face colour, or the palette colour nearest to the default material when there is
  // none yet.
  int DetermineDefaultFaceColor() const;

  // The host solids of kernel bodies that had solids before the module handed them in: never new.
  OM::Set* AskBodiesAlreadyPresent() const { return SetOf(m_bodiesAlreadyPresent); }

  // The JT density onto the kernel bodies: those without a density of their own, every body with
  // `type` JT2QV_jt_brep (B-rep the module converted has no density worth keeping).
  void ApplyJtDensityToBodies(int count, const int* bodies, JT2QV_brep_type_t type);
  // A kernel body's own density wins over a JT density it disagrees with; a body without one
  // leaves the JT density alone.
  void CompareJtAndBodyDensities(int kernel_body);
  // Makes a physical material of the JT material name and density and links the solid to it
  // (a batch of several solids gets none).
  void AssignMaterialToBodies(int count, const tag_t* solids) const;

  // A batch of the module's kernel bodies as solids of the part: copied (unless they have solids
  // already), transformed, given density, colours and material, grouped in a feature set when
  // there are several, put in reference sets and marked JT-derived.
  int ProcessBrepsForSimpleFeature(const char* datastore, int unused, int body_count, const int* bodies,
                                   bool have_solids, const double transform[16], VisPartNode* node, bool disjoined,
                                   JT2QV_brep_type_t type, const RefsetNameSet& refsets, bool request_check,
                                   const Attr::DescVector& descs, const Attr::AttrVector& values);
  // The same batch as one interop feature of the part, reusing the part's interop feature of the
  // batch's datastore when there is one.
  int ProcessBrepsForInteropFeature(const char* datastore, int unused, int body_count, const int* bodies,
                                    bool have_solids, const double transform[16], VisPartNode* node, bool disjoined,
                                    JT2QV_brep_type_t type, const RefsetNameSet& refsets, bool request_check,
                                    const Attr::DescVector& descs, const Attr::AttrVector& values);
  // Deletes the part's interop features that no batch of this import reused.
  void DeleteUnusedInteropFeatures();
  // The simplest curve through the polyline's points (placed by the transform, in the part's
  // unit): a line, an arc or full circle, else a B-curve through them; 0 when the points meet in
  // one. `analytic` says whether it is a line or an arc, `planar` whether the points lie in a plane.
  tag_t CreateCurveFromPoints(const std::vector<Math::Point3>& points, const double transform[16], bool* analytic,
                              bool* planar);
  // Whether the points lie on one circle (within 0.001), with its normal, centre and radius.
  static bool IsCircularArc(int count, const Math::Point3* points, bool* is_planar, bool* is_closed, double normal[3],
                            double centre[3], double* radius);
  // Puts the solids (those not present before the import) in the named reference sets, or in the
  // model reference set when no names are given and the file has no reference sets of its own.
  void AddSolidsToRefsets(const RefsetNameSet& refsets, int count, const tag_t* solids);

  // What the import learnt of the JT file's part attributes and units.
  UNITS_length_e AskLengthUnit() const { return m_lengthUnit; }
  const UString& AskJtMaterialName() const { return m_jtMaterialName; }
  const UString& AskJtMassUnits() const { return m_jtMassUnits; }
  bool HasJtDensity() const { return m_hasJtDensity; }
  double AskJtDensity() const { return m_jtDensity; }
  const ColorRGBA& AskDefaultMaterial() const { return m_defaultMaterial; }
  int AskCurrentColour() const { return m_currentColour; }
  tag_t AskCurrentFacetBody() const { return m_currentFacetBody; }
  bool IsFacetBodyOpen() const { return m_facetBodyOpen; }
  int AskLastFacet() const { return m_lastFacet; }
  OM::Set* AskColouredBodies() const { return SetOf(m_colouredBodies); }
  OM::Set* AskNewWireframe() const { return SetOf(m_newWireframe); }
  // Kernel bodies the module handed in (deleted by Cleanup).
  const std::set<int>& AskKernelBodiesSeen() const { return m_kernelBodiesSeen; }
  void NoteKernelBodySeen(int kernel_body) { m_kernelBodiesSeen.insert(kernel_body); }
  bool IsTimerRunning() const { return m_timer != nullptr; }

 private:
  // The sets are host objects named by tag: a set deleted behind the importer (with its part) is
  // then simply gone.
  static OM::Set* SetOf(tag_t set);

  int m_brepUndoMark = 0;
  tag_t m_part = NULL_TAG;
  tag_t m_preferredPart = NULL_TAG;
  UString m_jtFileName;
  QF_PART_load_status_s* m_loadStatus = nullptr;
  int m_layer = 0;
  ColorRGBA m_defaultMaterial{0.8, 0.8, 0.8, 1.0};
  tag_t m_currentFacetBody = NULL_TAG;
  bool m_facetBodyOpen = false;
  int m_lastFacet = -1;
  SYS_TIMER_t m_timer = nullptr;
  tag_t m_newBodies = NULL_TAG;
  tag_t m_colouredBodies = NULL_TAG;
  tag_t m_bodiesAlreadyPresent = NULL_TAG;
  int m_defaultFaceColour = -1;
  tag_t m_newWireframe = NULL_TAG;
  int m_currentColour = -1;
  bool m_statusDrivenFeatures = false;
  bool m_featureMapBuilt = false;
  std::unique_ptr<std::unordered_map<std::string, tag_t>> m_uniqueIdInteropFeatureMap;
  std::set<int> m_kernelBodiesSeen;
  UNITS_length_e m_lengthUnit = UNITS_length_none;
  UString m_jtMaterialName;
  UString m_jtMassUnits;
  double m_jtDensity = 1e-9;
  bool m_hasJtDensity = false;
  bool m_lockUpdates = false;
  bool m_redraw = false;
  bool m_requestBodyCheck = false;
  bool m_hasInvalidBodies = false;
  bool m_hasBrepData = false;
};

}  // namespace Kora::Jt2qv
