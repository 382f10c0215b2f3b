// Bodies swept from chained profile curves: prisms, revolutions and tubes along a path, on OCCT's
// sweep algorithms.
#include <gemkor/qw_sweep.h>

#include <BRepAdaptor_CompCurve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <Geom_Circle.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <cmath>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include "kernel_internal.h"

namespace gemkor {
namespace {

constexpr double kPi = 3.14159265358979323846;

gp_Vec Vec(const QW_VECTOR_s* v) { return gp_Vec(v->coord[0], v->coord[1], v->coord[2]); }

// The curves chained into one wire, each over its edge interval or its whole range.
TopoDS_Wire Chain(int n_curves, const int* curves) {
  if (n_curves < 1 || !curves) fail(QW_ERROR_bad_value);
  BRepBuilderAPI_MakeWire wire;
  for (int i = 0; i < n_curves; ++i) {
    const Record& r = need(curves[i]);
    if (r.kind != Kind::curve || !r.geom || r.geom->curve.IsNull()) fail(QW_ERROR_wrong_class, curves[i]);
    const Handle(Geom_Curve)& c = r.geom->curve;
    const bool interval = r.geom->last > r.geom->first;
    BRepBuilderAPI_MakeEdge edge =
        interval ? BRepBuilderAPI_MakeEdge(c, r.geom->first, r.geom->last) : BRepBuilderAPI_MakeEdge(c);
    if (!edge.IsDone()) fail(QW_ERROR_bad_value, curves[i]);
    wire.Add(edge.Edge());
    if (!wire.IsDone()) fail(QW_ERROR_bad_value, curves[i]);
  }
  return wire.Wire();
}

// A closed planar profile becomes a face (a solid sweep), an open one stays a wire (a sheet).
TopoDS_Shape Profile(const TopoDS_Wire& wire) {
  if (!wire.Closed()) return wire;
  BRepBuilderAPI_MakeFace face(wire, true);
  if (!face.IsDone()) fail(QW_ERROR_bad_value);
  return face.Face();
}

void NewBody(const TopoDS_Shape& shape, int* body) {
  if (shape.IsNull()) fail(QW_ERROR_internal);
  *body = make_body(shape, K().current_partition);
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

QW_ERROR_code_t QW_BODY_create_extruded(int n_curves, const int* curves, const QW_VECTOR_s* direction, double start,
                                        double end, int* body) {
  return call("QW_BODY_create_extruded", "CREXTR", [&] {
    must(body);
    must(direction);
    *body = 0;
    gp_Vec d = Vec(direction);
    if (d.Magnitude() <= 1e-12 || !std::isfinite(start) || !std::isfinite(end) || std::fabs(end - start) <= 1e-12) {
      fail(QW_ERROR_bad_value);
    }
    d.Normalize();
    TopoDS_Shape profile = Profile(Chain(n_curves, curves));
    gp_Trsf move;
    move.SetTranslation(d * start);
    profile = BRepBuilderAPI_Transform(profile, move, true).Shape();
    BRepPrimAPI_MakePrism prism(profile, d * (end - start));
    if (!prism.IsDone()) fail(QW_ERROR_internal);
    NewBody(prism.Shape(), body);
  });
}

QW_ERROR_code_t QW_BODY_create_revolved(int n_curves, const int* curves, const QW_VECTOR_s* axis_point,
                                        const QW_VECTOR_s* axis_direction, double start, double end, int* body) {
  return call("QW_BODY_create_revolved", "CRREVO", [&] {
    must(body);
    must(axis_point);
    must(axis_direction);
    *body = 0;
    const gp_Vec d = Vec(axis_direction);
    const double sweep = end - start;
    if (d.Magnitude() <= 1e-12 || !std::isfinite(sweep) || std::fabs(sweep) <= 1e-12 ||
        std::fabs(sweep) > 2 * kPi + 1e-12) {
      fail(QW_ERROR_bad_value);
    }
    const gp_Ax1 axis(gp_Pnt(axis_point->coord[0], axis_point->coord[1], axis_point->coord[2]), gp_Dir(d));
    TopoDS_Shape profile = Profile(Chain(n_curves, curves));
    gp_Trsf turn;
    turn.SetRotation(axis, start);
    profile = BRepBuilderAPI_Transform(profile, turn, true).Shape();
    BRepPrimAPI_MakeRevol revol(profile, axis, std::min(sweep, 2 * kPi));
    if (!revol.IsDone()) fail(QW_ERROR_internal);
    NewBody(revol.Shape(), body);
  });
}

QW_ERROR_code_t QW_BODY_create_tube(int n_curves, const int* curves, double outer_diameter, double inner_diameter,
                                    int* body) {
  return call("QW_BODY_create_tube", "CRTUBE", [&] {
    must(body);
    *body = 0;
    if (!(outer_diameter > 0.0) || !(inner_diameter >= 0.0) || !(inner_diameter < outer_diameter)) {
      fail(QW_ERROR_bad_value);
    }
    const TopoDS_Wire path = Chain(n_curves, curves);
    BRepAdaptor_CompCurve along(path);
    gp_Pnt p;
    gp_Vec t;
    along.D1(along.FirstParameter(), p, t);
    if (t.Magnitude() <= 1e-12) fail(QW_ERROR_bad_value);
    const gp_Ax2 frame(p, gp_Dir(t));
    auto circle = [&](double diameter) {
      return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(new Geom_Circle(frame, diameter / 2.0)).Edge()).Wire();
    };
    BRepBuilderAPI_MakeFace section(circle(outer_diameter), true);
    if (inner_diameter > 0.0) section.Add(TopoDS::Wire(circle(inner_diameter).Reversed()));
    if (!section.IsDone()) fail(QW_ERROR_internal);
    BRepOffsetAPI_MakePipe pipe(path, section.Face());
    if (!pipe.IsDone()) fail(QW_ERROR_internal);
    NewBody(pipe.Shape(), body);
  });
}
