// Offset, swept and swung surface descriptions of the older interface, minimum radii of
// curvature over a parameter box, and sheet bodies on swept, swung and offset surfaces.
#include <gemkor/qw_query_surf.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <algorithm>
#include <cmath>
#include <gp_Ax1.hxx>
#include <gp_Lin.hxx>

#include "kernel_internal.h"

namespace gemkor {
namespace {

// Answers questions about existing surfaces and builds sheet bodies from points or from a face.
// Every entry point puts its work in a lambda run by call, directly or by way of legacy, so a
// refusal raised with fail inside the lambda comes out as an error code. The KI_ functions fetch
// their surface through surface_of_class, which checks the recorded class and takes off trims
// before the cast to the library type. The sheet makers end in new_sheet, which puts the body in
// the current partition. Result tags are zeroed before the work starts, so a later refusal leaves
// 0.
const unsigned kKiAsk = kNeedsSession | kLegacy | kNoJournal;
const unsigned kAsk = kNeedsSession | kNoJournal;

// A null out is skipped, which makes the direction, point and axis outputs of the callers
// optional.
void put3(double* out, const gp_XYZ& v) {
  if (!out) return;
  out[0] = v.X();
  out[1] = v.Y();
  out[2] = v.Z();
}

// The code goes back through ifail rather than as a return value; with a null ifail it is dropped.
template <class F>
void legacy(const char* function, const char* routine, int* ifail, F&& body) {
  const int code = call(function, routine, std::forward<F>(body), kKiAsk);
  if (ifail) *ifail = code;
}

// Loops because one trim may sit on another. A null handle skips the loop and comes back null.
Handle(Geom_Surface) basis_of(const Handle(Geom_Surface) & surface) {
  Handle(Geom_Surface) s = surface;
  while (!s.IsNull() && s->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
    s = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)->BasisSurface();
  }
  return s;
}

// The recorded class is tested before the trims come off. Callers still test their DownCast for
// null, because the recorded class and the library type are two separate facts.
Handle(Geom_Surface) surface_of_class(int surf, int cls) {
  const Record& r = need(surf, Kind::surf);
  if (r.cls != cls) fail(QW_ERROR_wrong_class, surf);
  return basis_of(r.geom->surface);
}

Handle(Geom_Curve) basis_of(const Handle(Geom_Curve) & curve) {
  Handle(Geom_Curve) c = curve;
  while (!c.IsNull() && c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) {
    c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
  }
  return c;
}

// The second test accepts a curve whose end points meet within 1e-9 even if the library does not
// report it as closed.
bool profile_closed(const Handle(Geom_Curve) & c) {
  return c->IsClosed() || c->Value(c->FirstParameter()).Distance(c->Value(c->LastParameter())) < 1e-9;
}

Handle(Geom_Curve) interpolate(int n_points, const QW_VECTOR_s* points) {
  if (n_points < 3 || !points) fail(QW_ERROR_bad_value);
  // The library array counts from 1, hence the i + 1 below.
  Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, n_points);
  for (int i = 0; i < n_points; ++i) {
    pts->SetValue(i + 1, gp_Pnt(points[i].coord[0], points[i].coord[1], points[i].coord[2]));
  }
  // The false asks for a non-periodic curve, so a last point equal to the first closes the curve
  // without making it periodic.
  GeomAPI_Interpolate interp(pts, false, 1e-9);
  interp.Perform();
  if (!interp.IsDone()) fail(QW_ERROR_bad_value);
  return Handle(Geom_Curve)(interp.Curve());
}

gp_Vec vec_of(const QW_VECTOR_s* v) { return gp_Vec(v->coord[0], v->coord[1], v->coord[2]); }

// The size check comes first, so a shape it refuses never becomes a body.
void new_sheet(const TopoDS_Shape& shape, int* body) {
  check_size_box(shape);
  *body = make_body(shape, K().current_partition);
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

// Gives the basis surface a record of its own: each successful call adds a new tag, even when the
// same offset surface is asked twice.
void KI_ouofsu(const int* surf, int* base, double* offset, int* ifail) {
  legacy("KI_ouofsu", "OUOFSU", ifail, [&] {
    must(surf);
    must(base);
    *base = 0;
    Handle(Geom_OffsetSurface) o = Handle(Geom_OffsetSurface)::DownCast(surface_of_class(*surf, QW_CLASS_offset));
    if (o.IsNull()) fail(QW_ERROR_wrong_class, *surf);
    auto g = std::make_shared<GeomData>();
    g->surface = o->BasisSurface();
    // An offset surface has the same u and v as its basis, so the box (u low, u high, v low, v
    // high) carries over unchanged.
    std::copy(need(*surf).geom->uvbox, need(*surf).geom->uvbox + 4, g->uvbox);
    Record r;
    r.kind = Kind::surf;
    r.cls = classify_surface(g->surface);
    r.geom = g;
    r.partition = K().current_partition;
    const int tag = new_tag();
    add_record(tag, std::move(r));
    touch(K().current_partition);
    *base = tag;
    if (offset) *offset = o->Offset();
  });
}

void KI_ouexsu(const int* surf, int* profile_type, double* direction, int* closed, int* ifail) {
  legacy("KI_ouexsu", "OUEXSU", ifail, [&] {
    must(surf);
    Handle(Geom_SurfaceOfLinearExtrusion) s =
        Handle(Geom_SurfaceOfLinearExtrusion)::DownCast(surface_of_class(*surf, QW_CLASS_swept));
    if (s.IsNull()) fail(QW_ERROR_wrong_class, *surf);
    // Type and closure are read after the trims are off, so they describe the underlying curve and
    // not a trimmed span of it.
    Handle(Geom_Curve) profile = basis_of(s->BasisCurve());
    if (profile_type) *profile_type = classify_curve(profile);
    // This is a unit vector; the surface itself holds no sweep length.
    put3(direction, s->Direction().XYZ());
    if (closed) *closed = profile_closed(profile) ? 1 : 0;
  });
}

void KI_ourvsu(const int* surf, int* profile_type, double* point, double* axis, int* closed, int* on_axis, int* ifail) {
  legacy("KI_ourvsu", "OURVSU", ifail, [&] {
    must(surf);
    Handle(Geom_SurfaceOfRevolution) s =
        Handle(Geom_SurfaceOfRevolution)::DownCast(surface_of_class(*surf, QW_CLASS_spun));
    if (s.IsNull()) fail(QW_ERROR_wrong_class, *surf);
    Handle(Geom_Curve) profile = basis_of(s->BasisCurve());
    const gp_Ax1 ax = s->Axis();
    if (profile_type) *profile_type = classify_curve(profile);
    put3(point, ax.Location().XYZ());
    put3(axis, ax.Direction().XYZ());
    if (closed) *closed = profile_closed(profile) ? 1 : 0;
    // Needs room for two flags: the start and the end of the profile, each 1 when that point lies
    // within 1e-9 of the axis line.
    if (on_axis) {
      const gp_Lin line(ax);
      on_axis[0] = line.Distance(profile->Value(profile->FirstParameter())) < 1e-9 ? 1 : 0;
      on_axis[1] = line.Distance(profile->Value(profile->LastParameter())) < 1e-9 ? 1 : 0;
    }
  });
}

// Samples the box on a 25 by 25 grid, so the radii are the smallest met at grid points and not a
// refined minimum. A torus of radii 10 and 2 over its full box gives 2 and 8, the second from the
// inner equator, where the weaker curvature peaks at 1/8.
QW_ERROR_code_t QW_SURF_find_min_radii(int surf, const double uvbox[4], int* n_radii, double radii[2],
                                       QW_VECTOR_s positions[2], double params[4]) {
  return call(
      "QW_SURF_find_min_radii", "FIMIRA",
      [&] {
        must(uvbox);
        must(n_radii);
        must(radii);
        must(positions);
        must(params);
        *n_radii = 0;
        // Written as negated comparisons so that NaN is refused too. A box of zero width passes
        // and samples one value repeatedly.
        if (!(uvbox[1] >= uvbox[0]) || !(uvbox[3] >= uvbox[2])) fail(QW_ERROR_bad_value);
        Handle(Geom_Surface) s = basis_of(need(surf, Kind::surf).geom->surface);
        // The curvatures of the two principal directions, largest magnitude over a grid of the box.
        struct Best {
          double k = 0.0;
          double u = 0.0, v = 0.0;
        } best[2];
        // Curvature needs second derivatives, hence order 2.
        GeomLProp_SLProps props(s, 2, 1e-9);
        const int n = 24;
        for (int i = 0; i <= n; ++i) {
          for (int j = 0; j <= n; ++j) {
            const double u = uvbox[0] + (uvbox[1] - uvbox[0]) * i / n;
            const double v = uvbox[2] + (uvbox[3] - uvbox[2]) * j / n;
            props.SetParameters(u, v);
            if (!props.IsCurvatureDefined()) continue;
            double k1 = std::fabs(props.MaxCurvature()), k2 = std::fabs(props.MinCurvature());
            // Sorting by size at each point keeps best[0] for the stronger bending and best[1] for
            // the weaker, whichever principal direction has it.
            if (k1 < k2) std::swap(k1, k2);
            const double ks[2] = {k1, k2};
            for (int d = 0; d < 2; ++d) {
              // The small margin keeps the first grid point when later ones differ only by
              // rounding, as on a cylinder, where the curvature is the same everywhere.
              if (ks[d] > best[d].k * (1 + 1e-12)) best[d] = {ks[d], u, v};
            }
          }
        }
        for (int d = 0; d < 2; ++d) {
          // A flat direction has no finite radius and is left out: a plane gives no radii, a
          // cylinder of radius 5 just one, 1 / 0.2 = 5.
          if (best[d].k <= 1e-12) continue;
          const int m = *n_radii;
          radii[m] = 1.0 / best[d].k;
          const gp_Pnt p = s->Value(best[d].u, best[d].v);
          positions[m] = QW_VECTOR_s{{p.X(), p.Y(), p.Z()}};
          params[2 * m] = best[d].u;
          params[2 * m + 1] = best[d].v;
          ++*n_radii;
        }
      },
      kAsk);
}

QW_ERROR_code_t QW_BODY_create_sheet_swept(int n_points, const QW_VECTOR_s* points, const QW_VECTOR_s* sweep,
                                           int* body) {
  return call("QW_BODY_create_sheet_swept", "CRSWSH", [&] {
    must(body);
    must(sweep);
    *body = 0;
    const gp_Vec v = vec_of(sweep);
    // The vector gives both direction and length of the sweep: (0, 0, 10) makes a sheet 10 high,
    // while a zero vector would span no surface.
    if (v.Magnitude() <= 1e-12) fail(QW_ERROR_bad_value);
    const TopoDS_Edge profile = BRepBuilderAPI_MakeEdge(interpolate(n_points, points)).Edge();
    new_sheet(BRepPrimAPI_MakePrism(profile, v).Shape(), body);
  });
}

QW_ERROR_code_t QW_BODY_create_sheet_swung(int n_points, const QW_VECTOR_s* points, const QW_VECTOR_s* axis_point,
                                           const QW_VECTOR_s* axis_direction, double angle, int* body) {
  return call("QW_BODY_create_sheet_swung", "CRSUSH", [&] {
    must(body);
    must(axis_point);
    must(axis_direction);
    *body = 0;
    const gp_Vec d = vec_of(axis_direction);
    // The length test must precede gp_Dir, which cannot normalise a zero vector. The angle is in
    // radians, above 0 and up to a full turn; the negated test also refuses NaN.
    if (d.Magnitude() <= 1e-12 || !(angle > 0.0) || angle > 2 * M_PI) fail(QW_ERROR_bad_value);
    const gp_Ax1 axis(gp_Pnt(axis_point->coord[0], axis_point->coord[1], axis_point->coord[2]), gp_Dir(d));
    const TopoDS_Edge profile = BRepBuilderAPI_MakeEdge(interpolate(n_points, points)).Edge();
    new_sheet(BRepPrimAPI_MakeRevol(profile, axis, angle).Shape(), body);
  });
}

QW_ERROR_code_t QW_BODY_create_sheet_offset(int face, double distance, int* body) {
  return call("QW_BODY_create_sheet_offset", "CROFSH", [&] {
    must(body);
    *body = 0;
    if (!std::isfinite(distance) || distance == 0.0) fail(QW_ERROR_bad_value);
    need_topol(face, Kind::face);
    const int surf = attached_geometry(face);
    const GeomData& g = *need(surf, Kind::surf).geom;
    // A positive distance moves along the surface's own normal, D1U x D1V. The true skips the
    // library's continuity check on the basis, which would otherwise refuse a surface that is only
    // C0.
    Handle(Geom_OffsetSurface) offset = new Geom_OffsetSurface(basis_of(g.surface), distance, true);
    // The new face is bounded by the parameter box of the source surface; no edge loop of the
    // source face is passed on.
    BRepBuilderAPI_MakeFace make(offset, g.uvbox[0], g.uvbox[1], g.uvbox[2], g.uvbox[3], 1e-7);
    if (!make.IsDone()) fail(QW_ERROR_bad_value, face);
    new_sheet(make.Face(), body);
  });
}

}  // extern "C"
