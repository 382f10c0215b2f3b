// Standalone curves made by the older interface and by polyline creation, rotation transforms of
// the older interface, and intervals between positions on a curve; computed with OCCT curves.
#include <gemkor/ki.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_query_ki.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <cmath>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Lin.hxx>
#include <vector>

#include "geom_records.h"
#include "kernel_internal.h"

namespace gemkor {
namespace {

// Turns raw arrays of points, knots and radii into OCCT curves and stores them with new_curve,
// whose tag goes back to the caller. The makers clear the output tag first, then check pointers,
// then numbers, and build the curve last, so a rejected input leaves the tag at 0. Functions of
// the older interface pass their code out through ifail, either through the local legacy wrapper
// or by forwarding to another entry point. Splines reach OCCT as distinct knots with
// multiplicities, which each maker derives from its own input layout. The two queries at the end
// change no records.
const unsigned kKiMake = kNeedsSession | kLegacy;

gp_XYZ xyz(const double* p) { return gp_XYZ(p[0], p[1], p[2]); }

// Reads n values from the pointer, so the pointer and the counts behind n must have been checked
// before the call.
void finite(const double* values, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (!std::isfinite(values[i])) fail(QW_ERROR_bad_value);
  }
}

// gp_Dir normalises its input and raises an exception on a null vector, so a length of 1e-12 or
// less is refused here with an ordinary error code. A NaN component fails the same test. For
// example, (0, 0, 5) becomes (0, 0, 1).
gp_Dir unit(const double* v) {
  gp_XYZ d = xyz(v);
  if (!(d.Modulus() > 1e-12)) fail(QW_ERROR_bad_value);
  return gp_Dir(d);
}

// Flat knots to distinct knots with multiplicities.
void collapse(const std::vector<double>& flat, std::vector<double>& knots, std::vector<int>& mults) {
  // Flat knots 0 0 0 1 2 2 2 give knots 0 1 2 with multiplicities 3 1 3. Values count as equal
  // within 1e-12, scaled up by the knot's size once it exceeds 1.
  for (double k : flat) {
    if (!knots.empty() && std::fabs(k - knots.back()) <= 1e-12 * std::max(1.0, std::fabs(k))) {
      ++mults.back();
    } else {
      // The equality test comes first, so a tiny step backwards is folded into the previous knot
      // and a larger one is an error.
      if (!knots.empty() && k < knots.back()) fail(QW_ERROR_bad_value);
      knots.push_back(k);
      mults.push_back(1);
    }
  }
}

template <class F>
void legacy(const char* function, const char* routine, int* ifail, F&& body) {
  // The code from call is the one result of the body; a null ifail just drops it.
  int code = call(function, routine, std::forward<F>(body), kKiMake);
  if (ifail) *ifail = code;
}

// Trimming keeps the parameters of the underlying curve, so values found on the result also hold
// for the trimmed curve, though they may lie outside its range.
Handle(Geom_Curve) basis(Handle(Geom_Curve) c) {
  while (c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
  return c;
}

// Takes the nearest projection and does not look at its distance, so a position off the curve gets
// the parameter of its closest point.
double parameter_of(const Handle(Geom_Curve) & c, const QW_VECTOR_s& v) {
  GeomAPI_ProjectPointOnCurve proj(gp_Pnt(v.coord[0], v.coord[1], v.coord[2]), c);
  if (proj.NbPoints() == 0) fail(QW_ERROR_internal);
  return proj.LowerDistanceParameter();
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

void KI_crbspc(const int* dimension, const int* order, const int* n_poles, const double* poles, const double* knots,
               const int* n_props, const int* props, int* curve, int* ifail) {
  if (curve) *curve = 0;
  legacy("KI_crbspc", "CRBSPC", ifail, [&] {
    must(dimension);
    must(order);
    must(n_poles);
    must(poles);
    must(knots);
    must(curve);
    const int dim = *dimension;
    const int k = *order;
    const int n = *n_poles;
    // The order is the degree plus one, so 2 is the lowest order and gives straight pieces.
    if ((dim != 3 && dim != 4) || k < 2 || n < 2) fail(QW_ERROR_bad_value);
    bool periodic = false;
    const int np = n_props ? *n_props : 0;
    for (int i = 0; i < np; ++i) {
      if (!props || props[i] != KI_BCURVE_periodic_c) fail(QW_ERROR_bad_value);
      periodic = true;
    }
    if (!periodic && n < k) fail(QW_ERROR_bad_value);
    finite(poles, static_cast<size_t>(n) * dim);
    // An open curve of order 4 with 5 poles reads 5 + 4 = 9 knots; a periodic one with 5 poles
    // reads 6, which span one period. The caller's array must be that long.
    const int n_knots = periodic ? n + 1 : n + k;
    finite(knots, static_cast<size_t>(n_knots));
    TColgp_Array1OfPnt points(1, n);
    TColStd_Array1OfReal weights(1, n);
    for (int i = 0; i < n; ++i) {
      const double* p = poles + static_cast<size_t>(i) * dim;
      points.SetValue(i + 1, gp_Pnt(p[0], p[1], p[2]));
      // With four values per pole the last is the weight, and the first three are used as they
      // stand, without dividing by it.
      double w = dim == 4 ? p[3] : 1.0;
      if (!(w > 0.0)) fail(QW_ERROR_bad_value);
      weights.SetValue(i + 1, w);
    }
    std::vector<double> distinct;
    std::vector<int> mults;
    collapse(std::vector<double>(knots, knots + n_knots), distinct, mults);
    if (distinct.size() < 2) fail(QW_ERROR_bad_value);
    if (periodic) {
      // One period: the end multiplicities must agree.
      mults.back() = mults.front();
      // OCCT wants the multiplicities of a periodic curve, leaving out the last, to add up to the
      // pole count. With 4 poles, knots 0 0 1 2 3 give 2 + 1 + 1 = 4 and pass; 0 1 2 3 3 give 1 +
      // 1 + 1 = 3 and fail, so a repeat at the seam belongs at the start.
      int sum = 0;
      for (size_t i = 0; i + 1 < mults.size(); ++i) sum += mults[i];
      if (sum != n) fail(QW_ERROR_bad_value);
    }
    // An inner knot may repeat up to the degree, k - 1; one more would let the curve break apart
    // there.
    for (size_t i = 1; i + 1 < mults.size(); ++i) {
      if (mults[i] > k - 1) fail(QW_ERROR_bad_value);
    }
    TColStd_Array1OfReal kv(1, static_cast<int>(distinct.size()));
    TColStd_Array1OfInteger km(1, static_cast<int>(mults.size()));
    for (size_t i = 0; i < distinct.size(); ++i) {
      kv.SetValue(static_cast<int>(i) + 1, distinct[i]);
      km.SetValue(static_cast<int>(i) + 1, mults[i]);
    }
    Handle(Geom_BSplineCurve) c;
    // The constructor makes its own checks and raises Standard_Failure, which becomes a bad value
    // for the caller.
    try {
      c = new Geom_BSplineCurve(points, weights, kv, km, k - 1, periodic);
    } catch (const Standard_Failure&) {
      fail(QW_ERROR_bad_value);
    }
    *curve = new_curve(c);
  });
}

// The direction is normalised, so its length is lost: parameter 0 is the given point and the
// parameter measures distance along the line.
void crlicu(const double* point, const double* direction, int* curve, int* ifail) {
  if (curve) *curve = 0;
  legacy("KI_crlicu", "CRLICU", ifail, [&] {
    must(point);
    must(direction);
    must(curve);
    finite(point, 3);
    finite(direction, 3);
    *curve = new_curve(new Geom_Line(gp_Lin(gp_Pnt(xyz(point)), unit(direction))));
  });
}

void crcicu(const double* centre, const double* normal, const double* radius, int* curve, int* ifail) {
  if (curve) *curve = 0;
  legacy("KI_crcicu", "CRCICU", ifail, [&] {
    must(centre);
    must(normal);
    must(radius);
    must(curve);
    finite(centre, 3);
    finite(normal, 3);
    if (!std::isfinite(*radius) || !(*radius > 0.0)) fail(QW_ERROR_bad_value);
    // The reference direction is the kernel's own choice for the axis.
    gp_Ax2 frame(gp_Pnt(xyz(centre)), unit(normal));
    Handle(Geom_Circle) c = new Geom_Circle(gp_Circ(frame, *radius));
    *curve = new_curve(c, 0.0, 2.0 * M_PI);
  });
}

void crelcu(const double* centre, const double* normal, const double* major_radius, const double* major_direction,
            const double* minor_radius, int* curve, int* ifail) {
  if (curve) *curve = 0;
  legacy("KI_crelcu", "CRELCU", ifail, [&] {
    must(centre);
    must(normal);
    must(major_radius);
    must(major_direction);
    must(minor_radius);
    must(curve);
    finite(centre, 3);
    gp_Dir n = unit(normal);
    gp_XYZ x = xyz(major_direction);
    // Removes the part of the major direction along the normal, so it need only be roughly in the
    // plane. With normal (0, 0, 1), direction (3, 0, 4) becomes (3, 0, 0). A direction parallel to
    // the normal leaves nothing and is refused below.
    x -= n.XYZ() * x.Dot(n.XYZ());
    if (!(x.Modulus() > 1e-12)) fail(QW_ERROR_bad_value);
    // Equal radii are accepted. As the major radius must be finite and at least the minor one, the
    // minor radius is bounded too.
    if (!(*minor_radius > 0.0) || *major_radius < *minor_radius || !std::isfinite(*major_radius)) {
      fail(QW_ERROR_bad_value);
    }
    gp_Ax2 frame(gp_Pnt(xyz(centre)), n, gp_Dir(x));
    *curve = new_curve(new Geom_Ellipse(gp_Elips(frame, *major_radius, *minor_radius)), 0.0, 2.0 * M_PI);
  });
}

void crpwpc(const int* dimension, const int* order, const int* n_segments, const double* data, const int* basis_token,
            int* curve, int* ifail) {
  if (curve) *curve = 0;
  legacy("KI_crpwpc", "CRPWPC", ifail, [&] {
    must(dimension);
    must(order);
    must(n_segments);
    must(data);
    must(basis_token);
    must(curve);
    const int dim = *dimension;
    const int k = *order;
    const int segments = *n_segments;
    if ((dim != 3 && dim != 4) || k < 2 || segments < 1 || *basis_token != KI_PWPC_bezier_c) fail(QW_ERROR_bad_value);
    // Each segment lists all its k control points; its first repeats the previous segment's last.
    const int n = segments * (k - 1) + 1;
    // Shared joints are stored once: two segments of order 4 list 8 points but give 2 * 3 + 1 = 7
    // poles.
    TColgp_Array1OfPnt points(1, n);
    TColStd_Array1OfReal weights(1, n);
    for (int s = 0; s < segments; ++s) {
      for (int j = 0; j < k; ++j) {
        const double* p = data + (static_cast<size_t>(s) * k + j) * dim;
        finite(p, static_cast<size_t>(dim));
        // The first point of a segment lands on the last pole of the one before: with k = 4,
        // segment 1 point 0 gives 1 * 3 + 0 + 1 = 4, as does segment 0 point 3.
        const int index = s * (k - 1) + j + 1;
        if (s > 0 && j == 0) {
          // The repeated point is only compared, by position within 1e-9; the pole and weight set
          // by the earlier segment stand.
          if (!points(index).IsEqual(gp_Pnt(xyz(p)), 1e-9)) fail(QW_ERROR_bad_value);
          continue;
        }
        double w = dim == 4 ? p[3] : 1.0;
        if (!(w > 0.0)) fail(QW_ERROR_bad_value);
        points.SetValue(index, gp_Pnt(xyz(p)));
        weights.SetValue(index, w);
      }
    }
    TColStd_Array1OfReal kv(1, segments + 1);
    TColStd_Array1OfInteger km(1, segments + 1);
    for (int i = 0; i <= segments; ++i) {
      kv.SetValue(i + 1, static_cast<double>(i));
      // Inner knots repeated k - 1 times keep each segment a separate Bezier piece joined by
      // position. For two segments of order 4 the sum is 4 + 3 + 4 = 11, the 7 poles plus the
      // order. Segment s covers parameters s to s + 1.
      km.SetValue(i + 1, (i == 0 || i == segments) ? k : k - 1);
    }
    Handle(Geom_BSplineCurve) c;
    try {
      c = new Geom_BSplineCurve(points, weights, kv, km, k - 1);
    } catch (const Standard_Failure&) {
      fail(QW_ERROR_bad_value);
    }
    *curve = new_curve(c);
  });
}

void crerot(const double* point, const double* axis, const double* angle, int* transf, int* ifail) {
  if (transf) *transf = 0;
  if (!point || !axis || !angle || !transf) {
    if (ifail) *ifail = QW_ERROR_bad_value;
    return;
  }
  QW_VECTOR_s p{{point[0], point[1], point[2]}};
  QW_VECTOR_s a{{axis[0], axis[1], axis[2]}};
  // The error handler is switched off around the call so that a failure is reported through ifail
  // alone, and it is switched on again only if it was on before.
  bool enabled = KI_is_qw_error_handler_enabled();
  KI_disable_qw_error_handler();
  int code = QW_TRANSF_create_rotation(&p, &a, *angle, transf);
  if (enabled) KI_enable_qw_error_handler();
  if (ifail) *ifail = code;
}

void enpopc(const int* curve, const double* t, const int* n_derivs, double* results, int* ifail) {
  KI_enpopc(curve, t, n_derivs, results, ifail);
}

void apptra(const int* entity, const int* transf, int* ifail) { KI_apptra(entity, transf, ifail); }

void enpapc(const int* curve, const double* point, double* t, int* ifail) { KI_enpapc(curve, point, t, ifail); }

void crbyge(const int* n_curves, const int* curves, const int* bounds, const int* token, int* body, int* ifail) {
  if (body) *body = 0;
  if (!n_curves || !curves || !bounds || !token || !body) {
    if (ifail) *ifail = QW_ERROR_bad_value;
    return;
  }
  if (*token != KI_CRBYGE_wire_c || *n_curves != 1) {
    // Only wire bodies of one curve are made by this kernel.
    if (ifail) *ifail = QW_ERROR_unsupported;
    return;
  }
  const int one = 1;
  const int option = KI_CRBYGE_first_range_c;
  int code = 0;
  KI_crbyge(curves, &one, &option, bounds, body, &code);
  if (ifail) *ifail = code;
}

QW_ERROR_code_t QW_PLINE_create(int n_positions, const QW_VECTOR_s* positions, QW_LOGICAL_t closed, int* curve) {
  if (curve) *curve = 0;
  return call("QW_PLINE_create", "CRPLIN", [&] {
    must(positions);
    must(curve);
    const bool is_closed = closed != QW_LOGICAL_false;
    if (n_positions < (is_closed ? 3 : 2)) fail(QW_ERROR_bad_value);
    std::vector<gp_Pnt> pts;
    for (int i = 0; i < n_positions; ++i) {
      finite(positions[i].coord, 3);
      pts.emplace_back(positions[i].coord[0], positions[i].coord[1], positions[i].coord[2]);
    }
    // The caller gives each corner once. Repeating the first position at the end as well would
    // make two equal neighbours, which the distance test below refuses.
    if (is_closed) pts.push_back(pts.front());
    const int n = static_cast<int>(pts.size());
    TColgp_Array1OfPnt points(1, n);
    TColStd_Array1OfReal kv(1, n);
    TColStd_Array1OfInteger km(1, n);
    for (int i = 0; i < n; ++i) {
      if (i > 0 && pts[i].Distance(pts[i - 1]) <= 1e-12) fail(QW_ERROR_bad_value);
      points.SetValue(i + 1, pts[i]);
      kv.SetValue(i + 1, static_cast<double>(i));
      // Degree 1 needs double end knots. Four corners of a closed polyline give 5 poles, knots 0
      // to 4 and multiplicities 2 1 1 1 2, so corner i sits at parameter i.
      km.SetValue(i + 1, (i == 0 || i == n - 1) ? 2 : 1);
    }
    *curve = new_curve(new Geom_BSplineCurve(points, kv, km, 1), 0.0, static_cast<double>(n - 1));
  });
}

QW_ERROR_code_t QW_CURVE_find_vector_interval(int curve, const QW_VECTOR_s* start, const QW_VECTOR_s* end,
                                              QW_INTERVAL_s* interval) {
  return call(
      "QW_CURVE_find_vector_interval", "ENPAPC",
      [&] {
        must(start);
        must(end);
        must(interval);
        const Handle(Geom_Curve) c = basis(need(curve, Kind::curve).geom->curve);
        double t0 = parameter_of(c, *start);
        double t1 = parameter_of(c, *end);
        // On a periodic curve the end is moved forward until it lies after the start. On a circle,
        // 3π/2 to π/2 becomes 3π/2 to 5π/2, and equal positions give a full turn. On other curves
        // the two values keep the order they were found in.
        if (c->IsPeriodic()) {
          const double period = c->Period();
          while (t1 <= t0 + 1e-12) t1 += period;
        }
        interval->value[0] = t0;
        interval->value[1] = t1;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_SESSION__ask_n_standalone_curves(int* n_curves) {
  return call(
      "QW_SESSION__ask_n_standalone_curves", "",
      [&] {
        must(n_curves);
        int n = 0;
        // Looks through every record of the session; a curve with owner 0 belongs to no topology.
        for (const auto& [tag, r] : K().records) {
          if (r.kind == Kind::curve && r.owner == 0) ++n;
        }
        *n_curves = n;
      },
      kNeedsSession | kNoJournal);
}

}  // extern "C"
