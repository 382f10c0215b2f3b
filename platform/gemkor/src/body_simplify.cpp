// Geometry simplification of bodies on OCCT's shape modifier: planar faces get plane surfaces and
// their edges new curves in the plane's parameters.
#include <gemkor/qw_simplify.h>

#include <BRepLib.hxx>
#include <BRepTools_Modification.hxx>
#include <BRepTools_Modifier.hxx>
#include <BRep_Tool.hxx>
#include <GeomLProp_SLProps.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Plane.hxx>
#include <NCollection_DataMap.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include "kernel_internal.h"

using namespace gemkor;

namespace {

// Finds the faces whose surface is flat within this tolerance without being a plane, and rebuilds
// the body with planes under them. PlanarFaces collects the planes once, on construction;
// BRepTools_Modifier then calls its New... methods back for each face, edge and vertex, and a
// false answer keeps the geometry as it is. The entry point either reports the count alone or
// swaps the rebuilt shape into the body.
constexpr double kPlanarTolerance = 1e-7;

// The plane a face's surface lies in, with the normal of the surface at the face's middle; null
// for a face that is a plane already or lies in none.
Handle(Geom_Plane) PlaneOf(const TopoDS_Face& face) {
  TopLoc_Location location;
  // This form of the call leaves the location out of the surface, so everything found here, the
  // plane included, is in the surface's own frame.
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
  if (surface.IsNull() || surface->IsKind(STANDARD_TYPE(Geom_Plane))) return nullptr;
  const GeomLib_IsPlanarSurface planar(surface, kPlanarTolerance);
  if (!planar.IsPlanar()) return nullptr;
  gp_Pln plane = planar.Plan();
  double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
  surface->Bounds(u1, u2, v1, v2);
  // The middle comes from the bounds of the whole surface, not from the face's trimmed area:
  // bounds 0 to 4 give 2. A direction unbounded at either end uses 0, since no midpoint exists.
  const double u = Precision::IsInfinite(u1) || Precision::IsInfinite(u2) ? 0.0 : (u1 + u2) / 2;
  const double v = Precision::IsInfinite(v1) || Precision::IsInfinite(v2) ? 0.0 : (v1 + v2) / 2;
  GeomLProp_SLProps props(surface, u, v, 1, Precision::Confusion());
  if (props.IsNormalDefined() && props.Normal().Dot(plane.Axis().Direction()) < 0) {
    gp_Ax3 axes = plane.Position();
    axes.ZReverse();
    plane.SetPosition(axes);
  }
  return new Geom_Plane(plane);
}

class PlanarFaces : public BRepTools_Modification {
 public:
  explicit PlanarFaces(const TopoDS_Shape& shape) {
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
      const TopoDS_Face& face = TopoDS::Face(it.Current());
      // The map's hasher ignores orientation, so a face shared by two shells is bound and counted
      // once, while the same face at another location is a separate entry.
      if (planes_.IsBound(face)) continue;
      if (const Handle(Geom_Plane) plane = PlaneOf(face); !plane.IsNull()) planes_.Bind(face, plane);
    }
  }
  int Count() const { return planes_.Extent(); }

  Standard_Boolean NewSurface(const TopoDS_Face& face, Handle(Geom_Surface) & surface, TopLoc_Location& location,
                              Standard_Real& tolerance, Standard_Boolean& reverse_wires,
                              Standard_Boolean& reverse_face) override {
    const Handle(Geom_Plane)* plane = planes_.Seek(face);
    if (plane == nullptr) return Standard_False;
    TopLoc_Location own;
    BRep_Tool::Surface(face, own);
    // The plane was found in the surface's own frame: the face's location stays.
    surface = *plane;
    location = own;
    tolerance = BRep_Tool::Tolerance(face);
    reverse_wires = Standard_False;
    reverse_face = Standard_False;
    return Standard_True;
  }
  // 3D curves, and the points below, stay as they are; only surfaces and the curves in their
  // parameters change.
  Standard_Boolean NewCurve(const TopoDS_Edge&, Handle(Geom_Curve) &, TopLoc_Location&, Standard_Real&) override {
    return Standard_False;
  }
  Standard_Boolean NewPoint(const TopoDS_Vertex&, gp_Pnt&, Standard_Real&) override { return Standard_False; }
  Standard_Boolean NewCurve2d(const TopoDS_Edge& edge, const TopoDS_Face& face, const TopoDS_Edge&, const TopoDS_Face&,
                              Handle(Geom2d_Curve) & curve, Standard_Real& tolerance) override {
    // Asked per edge and face: an edge between a replaced face and, say, a cylinder gets a new
    // curve on the former and keeps its old one on the latter.
    const Handle(Geom_Plane)* plane = planes_.Seek(face);
    if (plane == nullptr) return Standard_False;
    // The edge's curve in the face's frame, put into the plane's parameters.
    TopLoc_Location surface_location;
    BRep_Tool::Surface(face, surface_location);
    double first = 0, last = 0;
    Handle(Geom_Curve) c3d = BRep_Tool::Curve(edge, first, last);
    if (c3d.IsNull()) return Standard_False;
    if (!surface_location.IsIdentity()) {
      // The 3D curve comes with the edge's location applied, whereas the plane lacks the face's.
      // For a face moved by (0,0,5), a curve at z = 5 goes back to z = 0, where the plane lies.
      c3d = Handle(Geom_Curve)::DownCast(c3d->Transformed(surface_location.Transformation().Inverted()));
    }
    curve = GeomProjLib::Curve2d(c3d, first, last, *plane);
    tolerance = BRep_Tool::Tolerance(edge);
    return !curve.IsNull();
  }
  Standard_Boolean NewParameter(const TopoDS_Vertex&, const TopoDS_Edge&, Standard_Real&, Standard_Real&) override {
    return Standard_False;
  }
  // Read from the original edge and faces, so the recorded smoothness across an edge carries over.
  GeomAbs_Shape Continuity(const TopoDS_Edge& edge, const TopoDS_Face& f1, const TopoDS_Face& f2, const TopoDS_Edge&,
                           const TopoDS_Face&, const TopoDS_Face&) override {
    return BRep_Tool::Continuity(edge, f1, f2);
  }

 private:
  NCollection_DataMap<TopoDS_Shape, Handle(Geom_Plane), TopTools_ShapeMapHasher> planes_;
};

}  // namespace

QW_ERROR_code_t QW_BODY_simplify_geom(int body, QW_LOGICAL_t update, int* n_simplified) {
  return call("QW_BODY_simplify_geom", "SIMPGE", [&] {
    if (!n_simplified) fail(QW_ERROR_bad_value);
    *n_simplified = 0;
    const Record& b = need_body(body);
    // Held by value, so the old shape lives on while the body's shape is being replaced; the
    // modifier is still asked for the images of its parts.
    const TopoDS_Shape shape = b.body_data->shape;
    Handle(PlanarFaces) modification = new PlanarFaces(shape);
    // With nothing to replace, the body is left untouched even when an update is asked for.
    if (modification->Count() == 0) return;
    if (!update) {
      *n_simplified = modification->Count();
      return;
    }
    BRepTools_Modifier modifier(shape, modification);
    if (!modifier.IsDone()) fail(QW_ERROR_internal, body);
    TopoDS_Shape result = modifier.ModifiedShape(shape);
    // Brings the new plane curves and the 3D curves into step at equal parameters, before the
    // shape goes into the body.
    BRepLib::SameParameter(result, Precision::Confusion());
    // The callback gives the one image of each old part, taken from the modifier. The count is
    // written after this step, so a failure before then leaves it at 0.
    replace_body_shape(body, result, {body}, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
      images.push_back(modifier.ModifiedShape(s));
    });
    *n_simplified = modification->Count();
  });
}
