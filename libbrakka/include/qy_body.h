// A kernel body taken into a part comparison (Kora::QY::Body) with the records that sampling and
// fidelity checks fill, its physical properties, face normals, bounding-box maps, and the
// geometry checksums and sub-file identifiers that recognise its faces and edges again.
#pragma once

#include <brakka_export.h>
#include <gemkor/qw_face_interior.h>
#include <gemkor/qw_types.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kora {

// One sampled face or edge of a body.
struct BRAKKA_EXPORT SampleData {
  int faceTag = 0;                  // face sampled; for an edge, the adjacent face chosen for it (0 if none)
  int edgeTag = 0;                  // edge sampled; 0 for a face
  int entityClass = 0;              // kernel class of the sampled entity: face or edge
  int geometryClass = 0;            // kernel class of the face's surface (faces); 0 otherwise
  std::vector<QW_VECTOR_s> points;  // kernel units
  QW_UV_s uv{};                     // interior parameters of a face of a sheet body
  QW_VECTOR_s normal{};             // surface normal at `uv`
  unsigned int bodyEntity = 0;      // host tag of the owning body
  unsigned int entity = 0;          // host tag of the face or edge
  bool normalValid = false;         // `uv` and `normal` hold the reference normal of a sheet face
  bool skipped = false;             // excluded entity; discarded by the sampling
  bool useChecksum = false;         // `checksum` stands for the points
  int mappedFace = 0;               // face to sample instead of faceTag in checksum mode
  int mappedEdge = 0;               // edge to sample instead of edgeTag in checksum mode
  std::string checksum;
  std::set<int> entitySet;
};

// One sample whose points failed a fidelity check.
struct BRAKKA_EXPORT FidelityFailure {
  int failedFace = 0;
  std::vector<QW_VECTOR_s> failedPoints;
  std::vector<double> deviations;  // kernel units, one per failed point
};

// The outcome of one body fidelity check.
struct BRAKKA_EXPORT BodyFidelity {
  double sourceVolume = 0.0;
  double sourceArea = 0.0;
  double targetVolume = 0.0;
  double targetArea = 0.0;
  double volumeError = 0.0;  // percent
  double areaError = 0.0;    // percent
  int spare = 0;
  int targetFaceCount = 0;
  std::vector<FidelityFailure> failures;
};

// What the geometry examination of a sampling found and left out.
struct BRAKKA_EXPORT ExamineGeometryReport {
  int tolerantEdgeCount = 0;
  int tinyEdgeCount = 0;
  int structureFaultCount = 0;
  int faceFaceFaultCount = 0;
  int selfIntersectionCount = 0;
  int spare1 = 0;
  int spare2 = 0;
  double maxEdgePrecision = 0.0;
  std::set<unsigned int> faultEntities;  // host tags excluded from sampling
  std::set<int> badEdges;                // kernel edges excluded from sampling
};

namespace QY {

// Which faces a sampling is restricted to.
enum FeatureTypesForFidelityChecking {
  AllFeatures = 0,
  FillCornerFeatures = 1,
  LawExtensionFeatures = 2,
  BlendFeatures = 3,
  FaceBlendFeatures = 4
};

class BRAKKA_EXPORT Body {
 public:
  // Kernel entity tag to six doubles xmin, xmax, ymin, ymax, zmin, zmax (kernel units, enlarged).
  using BoxMap = std::map<int, std::vector<double>>;

  Body() = default;
  Body(const Body&) = default;
  Body& operator=(const Body&) = default;
  virtual ~Body() = default;

  // Stores the bodies; unless `skipProperties`, computes volume and area of the kernel body.
  void SetBody(int kernelBody, unsigned int bodyEntity, bool skipProperties);
  // Comparison tolerance in model units (its absolute value is kept).
  void SetTolerance(double tolerance);
  // Model units (the first scale factor of qxsfac converts).
  double Volume() const;
  double SurfaceArea() const;
  double SurfaceAreaError() const { return surfaceAreaError; }
  // The largest deviation found by a fidelity check times 1000; `point` (may be null) receives
  // where it lies, in model units.
  double MaxDeviation(double* point) const;
  bool IsSheetBody() const { return IsSheetBody(kernelBody); }
  static bool IsSheetBody(int kernelBody);
  void UpdatePhysicalProperties();
  // Volume and area of a solid body (area only of a sheet body) in kernel units; outputs are
  // left untouched by other body types and by failed evaluations. Never raises.
  static void ComputePhysicalProperties(int body, double& volume, double& volumeBound, double& area, double& areaBound,
                                        bool highAccuracy);
  // The surface normal at `uv` (the face's sense not applied); the kernel's result code.
  static int GetFaceNormal(int face, QW_UV_s& uv, QW_VECTOR_s& normal);
  // A parameter pair inside the face and the surface normal there.
  static void ComputeFaceNormal(int face, QW_UV_s& uv, QW_VECTOR_s& normal);
  // Fills `boxes` with the boxes of the body's faces, each enlarged by `margin`.
  static void CreateFaceBoundingBoxList(int body, BoxMap& boxes, double margin);
  // Refills this body's face (edge) boxes and merges them into `into` (existing keys kept);
  // true when the body has any.
  bool CreateFaceBoundingBoxList(BoxMap& into, double margin);
  bool CreateEdgeBoundingBoxList(BoxMap& into, double margin);
  BoxMap& GetFaceBoundingBoxMap() { return faceBoxes; }

  // Appends one record per edge, then per face, of the body that is to be compared (kernel order),
  // each with sample points or, in checksum mode, the entity's geometry checksum. Faulty entities
  // (with `examineGeometry`), faces outside the feature type or of fill-corner features, tolerant
  // edges with too large a precision (with `checkEdgePrecision`), tiny edges (with
  // `checkTinyEdges`) and edges touching only excluded faces are left out; `report` (may be null)
  // receives the counters and what was left out. Precision resets of tolerant edges made for the
  // sampling are taken back before it returns.
  void CreateSampleData(int verbosity, bool useKnots, int density, bool examineGeometry, bool checkTinyEdges,
                        bool checkEdgePrecision, bool excludeFillCorners, bool checksumMode,
                        FeatureTypesForFidelityChecking featureType, std::vector<SampleData>& samples,
                        ExamineGeometryReport* report);

  // Closest places to a point (kernel units throughout; a place "within" a tolerance is nearer
  // than tolerance + 1e-10). The member queries search the candidates whose boxes in the face
  // (edge) box map lie near the point.
  // The candidates of the class (QW_CLASS_edge or QW_CLASS_face) whose boxes lie within 1e-6 of
  // the point, appended; answers the list's size. `tolerance` is not used.
  int GetClosestPointEntity(int entityClass, const QW_VECTOR_s& point, double tolerance, std::vector<int>& entities);
  // The nearest place of the entity; true when within tolerance, after reducing the distance by the
  // precision of a tolerant edge at the place. False, outputs untouched, when nothing was found.
  static bool GetClosestPointTo(int entity, const QW_VECTOR_s& point, double tolerance, double& distance,
                                QW_VECTOR_s& closest);
  // The nearest place of the body and the face it lies on (of an edge or vertex: its first face).
  static bool GetClosestPointToBody(const QW_VECTOR_s& point, int body, double tolerance, double& distance,
                                    QW_VECTOR_s& closest, unsigned int& face);
  // The nearest candidate face (edge) in two passes with shrinking search boxes, falling back to
  // the stored kernel body.
  bool GetClosestPointToFace(const QW_VECTOR_s& point, double tolerance, double& distance, QW_VECTOR_s& closest,
                             unsigned int& face);
  bool GetClosestPointToEdge(const QW_VECTOR_s& point, double tolerance, double& distance, QW_VECTOR_s& closest,
                             unsigned int& edge);
  // The first candidate face (edge) found within tolerance in one pass; 0 when none.
  unsigned int GetClosestPointToFace(const QW_VECTOR_s& point, double tolerance);
  unsigned int GetClosestPointToEdge(const QW_VECTOR_s& point, double tolerance);
  // One range over every face whose box holds the point, falling back to the body.
  static bool GetClosestPointToFaceFaster(const QW_VECTOR_s& point, int body, BoxMap& faceBoxes, double tolerance,
                                          double& distance, QW_VECTOR_s& closest, unsigned int& face);
  // Samples this body and measures every sample point against the target body: volume and area
  // errors and the largest deviation are kept in this body. False for target 0. The name, the
  // number and the record are not used.
  bool Compare(int targetBody, int density, const char* name, double unused, BodyFidelity* fidelity);

  // Sample points of the record's face (edge), or of its mapped face (edge) in checksum mode.
  // `tolerance` is in model units; edges take neither `density` nor the report.
  static void CreateSampleDataForSingleFace(bool useKnots, int density, double tolerance, SampleData& record,
                                            ExamineGeometryReport* report, int verbosity);
  static void CreateSampleDataForSingleEdge(bool useKnots, int density, double tolerance, SampleData& record,
                                            ExamineGeometryReport* report, int verbosity);

  // Kernel tag to sub-file identifier (and back) of the body's faces, then edges; entities the
  // host tag table does not know are left out. The maps are not cleared first.
  static void QwTagSubFileId(int kernelBody, std::map<int, int>& map);
  static void SubFileIdQwTag(int kernelBody, std::map<int, int>& map);

  int KernelBody() const { return kernelBody; }
  unsigned int BodyEntity() const { return bodyEntity; }
  double Tolerance() const { return tolerance; }
  std::vector<SampleData>& Samples() { return samples; }
  BoxMap& GetEdgeBoundingBoxMap() { return edgeBoxes; }

 protected:
  double tolerance = 0.01;
  double volume = 0.0;
  double surfaceArea = 0.0;
  double volumeError = 0.0;
  double surfaceAreaError = 0.0;
  double maxDeviation = 0.0;
  double maxDeviationPoint[3] = {0.0, 0.0, 0.0};
  std::vector<SampleData> samples;
  BoxMap faceBoxes;
  BoxMap edgeBoxes;
  int kernelBody = 0;
  unsigned int bodyEntity = 0;

 private:
  void CreateEdgeBoundingBoxList(int body, double margin);
  // Appends the keys whose boxes overlap the query box (xmin, xmax, ymin, ymax, zmin, zmax).
  void GetClosestEntities(BoxMap& boxes, const double box[6], std::vector<int>& entities);
  // Appends the keys whose boxes hold the point.
  static void GetClosestEntitiesToPoint(BoxMap& boxes, const QW_VECTOR_s& point, std::vector<int>& entities);
  bool ClosestInBoxes(BoxMap& boxes, bool reduce, const QW_VECTOR_s& point, double tolerance, double& distance,
                      QW_VECTOR_s& closest, unsigned int& entity, int fallbackBody);
  bool CheckBodyFidelity(int targetBody, BodyFidelity& record);
  // The edge records of the sampling (`tolerance` in kernel units); `resets` receives the edges
  // whose precision was reset, with their former tolerance.
  void SampleEdgesOfBody(double tolerance, int verbosity, bool useKnots, bool checkTinyEdges, bool checkEdgePrecision,
                         bool checksumMode, bool restricted, std::set<unsigned int>& excluded, std::set<int>& badEdges,
                         std::vector<std::pair<int, double>>& resets, std::vector<SampleData>& samples,
                         ExamineGeometryReport* report) const;
  // Puts the faces that no feature of the type made into `excluded`; true when the current part
  // has no feature of the type.
  bool RestrictToFeatureType(FeatureTypesForFidelityChecking featureType, const std::vector<int>& faces,
                             std::set<unsigned int>& excluded) const;
  void ExcludeFillCornerFaces(const std::vector<int>& faces, std::set<unsigned int>& excluded) const;
};

}  // namespace QY

// The geometry checksum text of a kernel face or edge, from the checksum string that the state
// tracker keeps on it; equal texts for equal stored checksums, and one text for every entity
// without the attribute.
BRAKKA_EXPORT std::string QX_TOPOL_read_geometry_checksum(int entity);

}  // namespace Kora
