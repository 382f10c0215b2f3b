// Outline curves of bodies seen along a direction, by hidden-line removal of the placed bodies and
// a coverage test that keeps only the curves with the covered region on one side.
#include <gemkor/qw_outline.h>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <cmath>
#include <gp_Ax2.hxx>
#include <gp_Lin.hxx>
#include <vector>

#include "geom_records.h"
#include "kernel_internal.h"

namespace gemkor {

// Places the bodies, gathers them into one compound and projects it along the direction with
// hidden lines removed. Each visible sharp edge and silhouette that comes back is moved to model
// space and probed at its middle by two lines parallel to the direction, one on either side. The
// curve is kept when exactly one line meets the bodies, so edges inside the covered region drop
// out. Results are zeroed first, and the empty cases return with them in that state.
bool transf_as_trsf(const std::array<double, 16>& m, gp_Trsf& trsf);

namespace {

// Only one combination of choices is accepted; any other value is refused, not ignored. A NaN
// tolerance fails the comparison with zero, an infinite one the finite test.
bool options_ok(const QW_BODY_make_curves_outline_o_s& o) {
  return o.o_t_version == 5 && o.curve_kind == QW_outline_precise_c && o.tolerance > 0.0 &&
         std::isfinite(o.tolerance) && o.edges == QW_outline_edges_yes_c &&
         o.silhouettes == QW_outline_silhouettes_yes_c && o.merge == QW_outline_merge_yes_c &&
         o.plane == QW_outline_plane_origin_c;
}

TopoDS_Shape placed_shape(int body, int transf) {
  const TopoDS_Shape& shape = need_body(body).body_data->shape;
  if (transf == 0) return shape;
  gp_Trsf trsf;
  if (!transf_as_trsf(need(transf, Kind::transf).matrix, trsf)) fail(QW_ERROR_bad_value, transf);
  // The last argument copies the geometry, so the placed shape shares no curves or surfaces with
  // the body's stored shape.
  BRepBuilderAPI_Transform op(shape, trsf, true);
  if (!op.IsDone()) fail(QW_ERROR_internal, body);
  return op.Shape();
}

// Whether the line through the point along the direction meets the shape.
bool covered(IntCurvesFace_ShapeIntersector& hits, const gp_Pnt& p, const gp_Dir& direction) {
  // The line runs both ways without end, so it does not matter whether the point, which lies in
  // the plane through the origin, is in front of the bodies, behind them or inside.
  hits.Perform(gp_Lin(p, direction), -Precision::Infinite(), Precision::Infinite());
  return hits.IsDone() && hits.NbPnt() > 0;
}


}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_BODY_make_curves_outline(int n_bodies, const int* bodies, const int* transfs,
                                            const QW_VECTOR_s* direction,
                                            const QW_BODY_make_curves_outline_o_s* options,
                                            QW_BODY_outline_r_s* results) {
  return call("QW_BODY_make_curves_outline", "MKOUTL", [&] {
    must(direction);
    must(results);
    *results = QW_BODY_outline_r_s{};
    const QW_BODY_make_curves_outline_o_s defaults;
    const QW_BODY_make_curves_outline_o_s& o = options ? *options : defaults;
    if (!options_ok(o) || n_bodies < 0) fail(QW_ERROR_bad_option);
    if (n_bodies > 0) must(bodies);
    const gp_Vec v(direction->coord[0], direction->coord[1], direction->coord[2]);
    // Must come before the gp_Dir below, which raises an exception for a vector of zero length.
    if (v.Magnitude() < 1e-12) fail(QW_ERROR_bad_value);
    const gp_Dir dir(v);

    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    for (int i = 0; i < n_bodies; ++i) {
      builder.Add(all, placed_shape(bodies[i], transfs ? transfs[i] : 0));
    }
    if (n_bodies == 0) return;
    Bnd_Box box;
    BRepBndLib::Add(all, box);
    if (box.IsVoid()) return;
    const double size = std::sqrt(box.SquareExtent());

    Handle(HLRBRep_Algo) hlr = new HLRBRep_Algo();
    hlr->Add(all);
    const HLRAlgo_Projector projector(gp_Ax2(gp::Origin(), dir));
    hlr->Projector(projector);
    hlr->Update();
    // The order is fixed: the projector is set first, Update computes the projected edges and
    // outlines with it, and Hide then sorts out what is visible.
    hlr->Hide();
    HLRBRep_HLRToShape seen(hlr);
    // The projected curves lie in the projector's frame; back into model space, in the plane
    // through the origin normal to the direction.
    const gp_Trsf back = projector.Transformation().Inverted();

    IntCurvesFace_ShapeIntersector hits;
    hits.Load(all, std::max(o.tolerance, 1e-9));
    // The probe distance grows with the box diagonal but stays at ten tolerances or more. With
    // diagonal 100 and tolerance 1e-5 it is max(1e-3, 1e-4) = 1e-3.
    const double step = std::max(size * 1e-5, 10.0 * o.tolerance);

    std::vector<int> curves;
    std::vector<QW_INTERVAL_s> intervals;
    for (const TopoDS_Shape& group : {seen.VCompound(), seen.OutLineVCompound()}) {
      if (group.IsNull()) continue;
      for (TopExp_Explorer ex(group, TopAbs_EDGE); ex.More(); ex.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
        // Edges from the hidden-line result carry only curves on a surface; without this call the
        // 3D curve read below would be null and the edge skipped.
        BRepLib::BuildCurve3d(edge);
        double first = 0.0, last = 0.0;
        TopLoc_Location location;
        Handle(Geom_Curve) c = BRep_Tool::Curve(edge, location, first, last);
        if (c.IsNull() || !(last - first > Precision::PConfusion())) continue;
        // Transformed returns a copy, so moving it in place on the next line leaves the edge's own
        // curve alone.
        c = Handle(Geom_Curve)::DownCast(c->Transformed(location.Transformation()));
        c->Transform(back);
        gp_Pnt mid;
        gp_Vec tangent;
        c->D1(0.5 * (first + last), mid, tangent);
        if (tangent.Magnitude() < 1e-12) continue;
        // Normal to both the view and the curve: direction (0,0,1) and tangent (1,0,0) give
        // (0,1,0).
        gp_Vec side = gp_Vec(dir).Crossed(tangent);
        if (side.Magnitude() < 1e-12) continue;
        side.Normalize();
        // An outline curve has the covered region on one side only.
        const bool left = covered(hits, mid.Translated(side * step), dir);
        const bool right = covered(hits, mid.Translated(side * -step), dir);
        // Both covered means an edge within the region, such as one where two faces in view meet;
        // neither covered means nothing lies beside the curve.
        if (left == right) continue;
        Handle(Geom_Curve) own = c;
        if (Handle(Geom_TrimmedCurve) t = Handle(Geom_TrimmedCurve)::DownCast(c); !t.IsNull()) own = t->BasisCurve();
        // Curve and interval are pushed together, so entry i of one array belongs to entry i of
        // the other. The interval carries the limits that dropping the trimmed curve takes away.
        curves.push_back(new_curve(own, first, last));
        intervals.push_back(QW_INTERVAL_s{{first, last}});
      }
    }
    results->n_curves = static_cast<int>(curves.size());
    if (!curves.empty()) {
      results->curves = kernel_array(curves);
      results->intervals = kernel_array(intervals);
    }
  });
}

}  // extern "C"
