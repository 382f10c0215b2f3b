// The older interface's solid torus and the intersection of two curves in a plane, computed in
// the plane's parameters.
#include <gemkor/ki_torus.h>

#include <BRepPrimAPI_MakeTorus.hxx>
#include <ElSLib.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAPI.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <algorithm>
#include <cmath>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>

#include "kernel_internal.h"

using namespace gemkor;

namespace {

// Makes a solid torus as a new body and finds where two curves cross in a plane. KI_crtoso checks
// its numbers and passes OCCT's torus to make_body. KI_incucu bounds both curves, intersects them
// in the plane's parameters, maps the crossings back to space and returns them as a list of
// coordinates ordered along the first curve. Output values are held in locals and written after
// the legacy call.
bool finite3(const double* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// A bounded copy of the curve: one without ends over [-limit, limit].
Handle(Geom_Curve) bounded(const Handle(Geom_Curve) & c, double limit) {
  const double first = c->FirstParameter(), last = c->LastParameter();
  // A curve with two finite ends is used as it is, so the limit does not shorten it.
  if (!Precision::IsInfinite(first) && !Precision::IsInfinite(last)) return c;
  const double lo = Precision::IsInfinite(first) ? -limit : first;
  const double hi = Precision::IsInfinite(last) ? limit : last;
  // A half-infinite curve can start beyond the limit: from 10 with a limit of 5 the range would
  // run backwards.
  if (!(hi > lo)) fail(QW_ERROR_bad_value);
  return new Geom_TrimmedCurve(c, lo, hi);
}

}  // namespace

void KI_crtoso(const double centre[3], const double axis[3], const double* major_radius, const double* minor_radius,
               int* body, int* ifail) {
  int made = 0;
  legacy("KI_crtoso", "CRTOSO", ifail, kNeedsSession | kLegacy, [&] {
    must(centre);
    must(axis);
    must(major_radius);
    must(minor_radius);
    const double big = *major_radius, small = *minor_radius;
    if (!finite3(centre) || !finite3(axis) || !std::isfinite(big) || !std::isfinite(small) || !(big > 0.0) ||
        !(small > 0.0)) {
      fail(QW_ERROR_bad_value);
    }
    const gp_Vec a(axis[0], axis[1], axis[2]);
    if (a.Magnitude() < 1e-12) fail(QW_ERROR_bad_value);
    // Equal radii are refused too, because the tube would then touch itself at the centre.
    if (small >= big) fail(KI_ERROR_torus_self_intersects);
    const gp_Ax2 frame(gp_Pnt(centre[0], centre[1], centre[2]), gp_Dir(a));
    const TopoDS_Shape torus = BRepPrimAPI_MakeTorus(frame, big, small).Shape();
    // The size check precedes make_body, so an oversized torus leaves no body behind.
    check_size_box(torus);
    made = make_body(torus, K().current_partition);
  });
  if (body) *body = made;
}

void crtoso(const double centre[3], const double axis[3], const double* major_radius, const double* minor_radius,
            int* body, int* ifail) {
  KI_crtoso(centre, axis, major_radius, minor_radius, body, ifail);
}

void KI_incucu(const int* curve_1, const int* curve_2, const int* plane, const double* limit, int* n_points,
               int* points, int* ifail) {
  int list = 0, count = 0;
  legacy("KI_incucu", "INCUCU", ifail, kNeedsSession | kLegacy | kNoJournal, [&] {
    must(curve_1);
    must(curve_2);
    must(plane);
    must(limit);
    Handle(Geom_Plane) p = Handle(Geom_Plane)::DownCast(need(*plane, Kind::surf).geom->surface);
    if (p.IsNull()) fail(QW_ERROR_wrong_class, *plane);
    // The sign of the limit is ignored; zero and values that are not finite are refused.
    const double reach = std::fabs(*limit);
    if (!std::isfinite(reach) || !(reach > 0.0)) fail(QW_ERROR_bad_value);
    const Handle(Geom_Curve) c1 = bounded(need(*curve_1, Kind::curve).geom->curve, reach);
    const Handle(Geom_Curve) c2 = bounded(need(*curve_2, Kind::curve).geom->curve, reach);
    const gp_Pln pln = p->Pln();
    // Both curves are expressed in the plane's two parameters and are expected to lie in it. OCCT
    // reports isolated crossings as points; stretches where the curves overlap count as segments,
    // which are not read here.
    Geom2dAPI_InterCurveCurve meet(GeomAPI::To2d(c1, pln), GeomAPI::To2d(c2, pln), 1e-9);
    // In order along the first curve.
    std::vector<std::pair<double, gp_Pnt>> found;
    for (int i = 1; i <= meet.NbPoints(); ++i) {
      const gp_Pnt at = ElSLib::Value(meet.Point(i).X(), meet.Point(i).Y(), pln);
      GeomAPI_ProjectPointOnCurve on(at, c1);
      // The parameter on the first curve is the sort key. A crossing that has no projection onto
      // it gets 0.0 and is still returned.
      found.emplace_back(on.NbPoints() > 0 ? on.LowerDistanceParameter() : 0.0, at);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<double> xyz;
    // Coordinates are laid end to end, so point k starts at 3 * k and two crossings give six
    // reals.
    for (const auto& f : found) xyz.insert(xyz.end(), {f.second.X(), f.second.Y(), f.second.Z()});
    // Finding no crossing is a success: the count is 0 and a list is still created, an empty one.
    count = static_cast<int>(found.size());
    list = new_list(QW_CLASS_real_list, {}, std::move(xyz));
  });
  if (n_points) *n_points = count;
  if (points) *points = list;
}

void incucu(const int* curve_1, const int* curve_2, const int* plane, const double* limit, int* n_points, int* points,
            int* ifail) {
  KI_incucu(curve_1, curve_2, plane, limit, n_points, points, ifail);
}
