// The host geometry library: edge and face interface objects that answer the geometry of host
// edges and faces (of facet bodies and other non-solid entities, and of solid edges and faces
// when the interfaces are switched on for them), in the host's frame and model units.
#pragma once

#include <kora/tag.h>

#include <memory>

namespace Kora::Geometry {

// Kinds of interface curves and surfaces.
enum class ICurveType {
  Line = 0,
  Circle = 1,
  Ellipse = 2,
  BCurve = 3,
  Polyline = 4,
  Intersection = 5,
  SPCurve = 6,
  Foreign = 7,
  ConstantParameter = 8,
  Trimmed = 9,
  Other = 10
};
enum class ISurfaceType {
  Plane = 0,
  Cylinder,
  Cone,
  Sphere,
  Torus,
  BSurface,
  Blend,
  Offset,
  Swept,
  Swung,
  Foreign,
  Mesh,
  Other
};

// The geometry of an interface curve. Line: point and unit direction. Circle: centre, axis,
// reference direction (towards the curve's parameter-0 point) and radius. Ellipse: centre, axis,
// major direction, major and minor radius. Every kind: its start and end point and whether it closes.
struct ICurveData {
  ICurveType type = ICurveType::Other;
  double point[3] = {0, 0, 0};
  double axis[3] = {0, 0, 0};
  double reference[3] = {0, 0, 0};
  double radius = 0.0;
  double radius_2 = 0.0;
  double start[3] = {0, 0, 0};
  double end[3] = {0, 0, 0};
  bool closed = false;
};

// The geometry of an interface surface: a point and direction of its frame (a plane's normal, an
// axis), the first and second value (radius; a cone's half angle, a torus's minor radius) and
// whether the surface's parameterisation runs with its normal.
struct ISurfaceData {
  ISurfaceType type = ISurfaceType::Other;
  double point[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  double radius = 0.0;
  double radius_2 = 0.0;
  bool sense = true;
};

// What the face interface knows of a face: its surface, its box (low x, y, z then high) when it
// has one, and whether the face's normal runs with its surface's normal.
struct IFaceData {
  ISurfaceData surface;
  bool has_box = false;
  double box[6] = {0, 0, 0, 0, 0, 0};
  bool normal_with_surface = true;
};

class ICurve {
 public:
  explicit ICurve(const ICurveData& data) : data_(data) {}
  ICurveType GetType() const { return data_.type; }
  const ICurveData& GetData() const { return data_; }
  void GetEndPoints(double start[3], double end[3]) const;
  // False for a curve that is no circle (the outputs are then untouched).
  bool GetCircleData(double centre[3], double axis[3], double reference[3], double* radius) const;
  bool IsClosed() const { return data_.closed; }

 private:
  ICurveData data_;
};

class ISurface {
 public:
  explicit ISurface(const ISurfaceData& data) : data_(data) {}
  ISurfaceType GetType() const { return data_.type; }
  const ISurfaceData& GetData() const { return data_; }

 private:
  ISurfaceData data_;
};

// How an edge's curve is wanted. Curves always come in the host's frame and model units.
struct EdgeGeometryOptions {
  bool model_units = true;
};

// How an edge's kernel curve is wanted: a new kernel curve in the host's frame and kernel units,
// its interval running over the edge (from its start to its end point), deleted by the caller.
struct EdgeConstructGemkorCurveOptions {
  bool bounded_by_edge = true;
};

// How a face's kernel sheet body is wanted: a new sheet body of one face in the host's frame and
// kernel units, on the face's surface and covering the face, deleted by the caller.
struct FaceGemkorSheetBodyOptions {
  bool covering_face = true;
};

class IEdge {
 public:
  // A solid edge is given with its kernel edge; a registered edge with kernel edge 0.
  IEdge(tag_t tag, const ICurveData* curve, int kernel_edge = 0);
  tag_t GetTag() const { return tag_; }
  // The edge's curve; null when the edge has no geometry.
  std::unique_ptr<ICurve> GetCurve(const EdgeGeometryOptions& options) const;
  // A new kernel curve of the edge (a copy of a solid edge's curve, placed for an occurrence; a
  // line, circle or ellipse made from a registered edge's data); 0 when the edge has no curve or
  // its kind of curve cannot be made.
  int ConstructGemkorCurve(const EdgeConstructGemkorCurveOptions& options) const;

 private:
  tag_t tag_;
  bool has_curve_;
  ICurveData curve_;
  int kernel_edge_;
};

class IFace {
 public:
  // A solid face is given with its kernel face; a registered face with kernel face 0.
  IFace(tag_t tag, const IFaceData& data, int kernel_face = 0) : tag_(tag), data_(data), kernel_face_(kernel_face) {}
  tag_t GetTag() const { return tag_; }
  std::unique_ptr<ISurface> GetSurface() const { return std::make_unique<ISurface>(data_.surface); }
  // False (box untouched) for a face without box.
  bool GetBox(double box[6]) const;
  // True when the face's normal runs with its surface's normal.
  bool IsNormalWithSurface() const { return data_.normal_with_surface; }
  // A new kernel sheet body of the face: of a solid face its own sheet (placed for an
  // occurrence); of a registered plane, cylinder, cone, sphere or torus a sheet of that surface
  // over the part of its parameters that covers the face's box (the whole of a sphere or torus).
  // 0 when none can be made (a mesh or another kind of surface, a plane, cylinder or cone
  // without box).
  int GetGemkorSheetBody(const FaceGemkorSheetBodyOptions& options) const;
  // Whether the parameters of the sheet body's surface are those of a kernel face, so that they
  // may be brought into the face's periodic range: true for a solid face only.
  bool HasKernelFaceParameters() const { return kernel_face_ != 0; }

 private:
  tag_t tag_;
  IFaceData data_;
  int kernel_face_;
};

namespace OptionsFactory {
EdgeGeometryOptions GetEdgeGeometryOptions();
EdgeConstructGemkorCurveOptions GetEdgeConstructGemkorCurveOptions();
FaceGemkorSheetBodyOptions GetFaceGemkorSheetBodyOptions();
}  // namespace OptionsFactory

namespace InterfaceUtils {
// Kernel class codes: 3001 line to 3009 trimmed curve, 100007 polyline, 3000 others.
int ConvertICurveTypeToQwClass(ICurveType type);
// 4001 plane ... 4011 foreign, 100001 mesh, 0 others.
int ConvertISurfaceTypeToQwClass(ISurfaceType type);
// The factor that takes the entity's kernel lengths into its model lengths: its part's, or 1000
// (millimetres) for an entity of no part (a registered tag that names no object included).
double AskKernelToModel(tag_t entity);
}  // namespace InterfaceUtils

// Whether solid edges and faces are answered through their interfaces too (off at start).
bool UseInterfacesForSolidsInAutoTests();
void SetUseInterfacesForSolidsInAutoTests(bool on);

// How the library tells the geometry library about solid entities: the topology class of the host
// entity (5002 solid edge, 5004 solid face, 0 neither) and its kernel tag (0 when it has none;
// through the prototype for an occurrence). Registering null removes it; answers the former.
using SolidTopolFn = int (*)(tag_t entity, int* kernel_tag);
SolidTopolFn RegisterSolidTopolFn(SolidTopolFn fn);

namespace Factory {
// Host entities served by the interface that are not solid entities: registered with their
// geometry (model units, the entity's own frame), until removed. A curve may be null (an edge
// without geometry). A tag registered anew replaces its former registration.
void RegisterEdge(tag_t tag, const ICurveData* curve);
void RegisterFace(tag_t tag, const IFaceData& data);
void Remove(tag_t tag);

// Registered entities, and solid edges and faces (once the library has told how to know them):
// the library decides by the switch whether it asks the interface about a solid entity.
bool IsEdge(tag_t tag);
bool IsFace(tag_t tag);
// Null for a tag that IsEdge / IsFace refuses. A solid entity is answered from its kernel
// geometry: kernel lengths times the part's kernel-to-model factor, in the occurrence's frame.
std::unique_ptr<IEdge> GetEdge(tag_t tag);
std::unique_ptr<IFace> GetFace(tag_t tag);
}  // namespace Factory

}  // namespace Kora::Geometry
