// Facetted copies of bodies: the body's surface as planar triangles of its mesh, sewn into a
// body of the same partition, for queries that measure exact and facetted bodies alike.
#include <gemkor/qw_query_body.h>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <cmath>

#include "kernel_internal.h"

namespace gemkor {

namespace {

// The triangles of every face of the meshed shape, each a planar face turned as its face is.
TopoDS_Shape Triangles(const TopoDS_Shape& meshed, double sewing) {
  // Each triangle arrives as a face with edges of its own; sewing joins edges lying within this
  // tolerance.
  BRepBuilderAPI_Sewing sew(sewing);
  int added = 0;
  for (TopExp_Explorer e(meshed, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face& face = TopoDS::Face(e.Current());
    TopLoc_Location location;
    const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
    if (mesh.IsNull()) continue;
    const bool reversed = face.Orientation() == TopAbs_REVERSED;
    for (int i = 1; i <= mesh->NbTriangles(); ++i) {
      int a = 0, b = 0, c = 0;
      mesh->Triangle(i).Get(a, b, c);
      // Mesh triangles wind with the surface, not the face, so on a reversed face corners 1-2-3
      // become 1-3-2.
      if (reversed) std::swap(b, c);
      // Nodes are stored in the face's local frame; without the location, moved faces would land
      // in the wrong place.
      const gp_Pnt p[3] = {mesh->Node(a).Transformed(location.Transformation()),
                           mesh->Node(b).Transformed(location.Transformation()),
                           mesh->Node(c).Transformed(location.Transformation())};
      // A side shorter than the sewing tolerance could collapse when edges are merged, so slivers
      // are dropped first.
      if (p[0].Distance(p[1]) < sewing || p[1].Distance(p[2]) < sewing || p[0].Distance(p[2]) < sewing) continue;
      BRepBuilderAPI_MakePolygon polygon(p[0], p[1], p[2], true);
      if (!polygon.IsDone()) continue;
      BRepBuilderAPI_MakeFace triangle(polygon.Wire(), true);
      if (!triangle.IsDone()) continue;
      sew.Add(triangle.Face());
      ++added;
    }
  }
  if (added == 0) fail(QW_ERROR_bad_value);
  sew.Perform();
  TopoDS_Shape sewn = sew.SewedShape();
  // Only a single closed shell becomes a solid; an open or multi-part result is returned as sewn.
  if (sewn.ShapeType() == TopAbs_SHELL && BRep_Tool::IsClosed(sewn)) {
    BRepBuilderAPI_MakeSolid solid(TopoDS::Shell(sewn));
    if (solid.IsDone()) return solid.Solid();
  }
  return sewn;
}

}  // namespace

}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_BODY_make_facetted_copy(int body, double chord_tolerance, double angle_tolerance, int* copy) {
  return call("QW_BODY_make_facetted_copy", "BYFACO", [&] {
    must(copy);
    *copy = 0;
    // The negated comparisons also turn away NaN, and isfinite turns away infinity.
    if (!(chord_tolerance > 0.0) || !(angle_tolerance > 0.0) || !std::isfinite(chord_tolerance) ||
        !std::isfinite(angle_tolerance)) {
      fail(QW_ERROR_bad_value);
    }
    Record& r = need_body(body);
    const TopolRef t = need_any_topol(body);
    // Meshing stores triangles on the faces it is given, so it runs on a geometry copy and leaves
    // the body's own faces alone. The sewing tolerance below is capped at 1e-6: a chord tolerance
    // of 1e-3 gives 1e-6, and 1e-5 gives 1e-7.
    BRepBuilderAPI_Copy exact(shape_of(t), true);
    BRepMesh_IncrementalMesh mesh(exact.Shape(), chord_tolerance, false, angle_tolerance, false);
    if (!mesh.IsDone()) fail(QW_ERROR_internal, body);
    *copy = make_body(Triangles(exact.Shape(), std::min(1e-6, 0.01 * chord_tolerance)), r.partition);
  });
}

}  // extern "C"
