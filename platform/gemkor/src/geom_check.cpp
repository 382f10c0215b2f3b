// Checks of standalone geometry, intervals of standalone curves, and the intersections of a
// curve over an interval with a surface, on OCCT's Geom_* classes.
#include <gemkor/qw_geom_check.h>

#include <GeomAPI_IntCS.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <cmath>
#include <vector>

#include "kernel_internal.h"

namespace gemkor {
namespace {

// Two kinds of entry point run through call(): those that only ask pass these flags, while
// QW_CURVE_set_interval, which changes a record, does not. Each resolves its tags with need(),
// works on OCCT handles and reports a refusal through fail(). Where trims matter they are peeled
// off first, so tests see the full underlying curve or surface and not an earlier cut. The askers
// write their answers at the end, after the last check has passed.
const unsigned kAsk = kNeedsSession | kNoJournal;

void finite_value(double v) {
  if (!std::isfinite(v)) fail(QW_ERROR_bad_value);
}

void put(QW_VECTOR_s& out, const gp_XYZ& v) {
  out.coord[0] = v.X();
  out.coord[1] = v.Y();
  out.coord[2] = v.Z();
}

// Trims can be nested, so the loop runs until something other than a trimmed curve is left. The
// handle must not be null, since it is dereferenced at once.
Handle(Geom_Curve) basis_curve(Handle(Geom_Curve) c) {
  while (c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
  return c;
}

Handle(Geom_Surface) basis_surface(Handle(Geom_Surface) s) {
  while (s->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
    s = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)->BasisSurface();
  }
  return s;
}

const GeomData& curve_of(int tag) { return *need(tag, Kind::curve).geom; }
const GeomData& surface_of(int tag) { return *need(tag, Kind::surf).geom; }

template <class T>
T* kernel_copy(const std::vector<T>& values) {
  return kernel_array(values);
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_CURVE_set_interval(int curve, const QW_INTERVAL_s* interval) {
  return call("QW_CURVE_set_interval", "SECUIN", [&] {
    must(interval);
    Record& r = need(curve, Kind::curve);
    // Only standalone curves may have their interval changed; a curve with an owner is refused.
    if (r.owner != 0) fail(QW_ERROR_wrong_class, curve);
    const double t0 = interval->value[0], t1 = interval->value[1];
    finite_value(t0);
    finite_value(t1);
    // Written as a negated comparison, so an empty or a backwards interval is refused by one test.
    if (!(t1 > t0)) fail(QW_ERROR_bad_value);
    // The limits come from the basis curve, so an interval may also grow past an earlier trim.
    const Handle(Geom_Curve) c = basis_curve(r.geom->curve);
    // A periodic curve has no ends to overrun, so no range test applies to it.
    if (!c->IsPeriodic()) {
      // The slack grows with the interval but never falls below 1e-9: a length of 0.5 gives 1e-9,
      // a length of 1000 gives 1e-6. An infinite end of the curve sets no limit on its side.
      const double tol = 1e-9 * std::max(1.0, std::fabs(t1 - t0));
      if ((!Precision::IsInfinite(c->FirstParameter()) && t0 < c->FirstParameter() - tol) ||
          (!Precision::IsInfinite(c->LastParameter()) && t1 > c->LastParameter() + tol)) {
        fail(QW_ERROR_bad_value);
      }
    }
    // The data is copied, changed and then swapped in, because the GeomData is held by shared
    // pointer and any other holder must go on seeing the old interval.
    auto g = std::make_shared<GeomData>(*r.geom);
    g->first = t0;
    g->last = t1;
    r.geom = g;
  });
}

QW_ERROR_code_t QW_GEOM_check(int geom, const QW_GEOM_check_o_s* options, int* n_faults, QW_check_fault_s** faults) {
  // Cleared before call(), so the caller reads zero faults and a null array on every refusal,
  // including those made inside call().
  if (n_faults) *n_faults = 0;
  if (faults) *faults = nullptr;
  return call(
      "QW_GEOM_check", "CHGEOM",
      [&] {
        must(n_faults);
        must(faults);
        if (options && options->o_t_version != 3) fail(QW_ERROR_bad_option);
        const Record& r = need(geom);
        std::vector<QW_check_fault_s> found;
        auto add = [&](int state, const gp_Pnt& p) {
          // Value-initialised, so fields not set here are zero.
          QW_check_fault_s f{};
          f.state = state;
          f.entity_1 = geom;
          put(f.point, p.XYZ());
          found.push_back(f);
        };
        if (r.kind == Kind::curve) {
          Handle(Geom_Curve) c = basis_curve(r.geom->curve);
          if (Handle(Geom_BSplineCurve) bs = Handle(Geom_BSplineCurve)::DownCast(c); !bs.IsNull()) {
            for (int i = 1; i <= bs->NbPoles(); ++i) {
              // A weight must be strictly positive; the negated test also catches NaN. A pole has
              // no point on the curve to show, so the fault carries the origin, and each bad pole
              // adds its own fault.
              if (!(bs->Weight(i) > 0.0)) add(QW_GEOM_fault_bad_geom_c, gp_Pnt());
            }
          }
        } else if (r.kind == Kind::surf) {
          Handle(Geom_Surface) s = basis_surface(r.geom->surface);
          double u0, u1, v0, v1;
          s->Bounds(u0, u1, v0, v1);
          // If either end is infinite, both are replaced by -1 and 1, so that the sampling below
          // has finite steps. A plane is thus sampled over the square from -1 to 1.
          if (Precision::IsInfinite(u0) || Precision::IsInfinite(u1)) u0 = -1, u1 = 1;
          if (Precision::IsInfinite(v0) || Precision::IsInfinite(v1)) v0 = -1, v1 = 1;
          // Undefined normals strictly inside the box: a collapsed interior.
          constexpr int kSamples = 8;
          bool degenerate = false;
          // Samples sit at i/8 and j/8 of the box for 1 to 7, at most 49 points. With u from 0 to
          // 1 they run from 0.125 to 0.875. The borders are left out, so the poles of a sphere, at
          // the ends of its v range, are not reported.
          for (int i = 1; i < kSamples && !degenerate; ++i) {
            for (int j = 1; j < kSamples && !degenerate; ++j) {
              const double u = u0 + (u1 - u0) * i / kSamples, v = v0 + (v1 - v0) * j / kSamples;
              gp_Pnt p;
              gp_Vec du, dv;
              s->D1(u, v, p, du, dv);
              const double scale = du.Magnitude() * dv.Magnitude();
              // The cross product is compared with the product of the two lengths, which makes
              // this a test on the sine of the angle between the derivatives, whatever the size of
              // the surface.
              if (!(du.Crossed(dv).Magnitude() > 1e-10 * scale) || scale == 0.0) {
                add(QW_GEOM_fault_degenerate_c, p);
                // One fault of this kind is enough: the flag ends both loops.
                degenerate = true;
              }
            }
          }
          // Normals that jump across interior knot lines.
          if (Handle(Geom_BSplineSurface) bs = Handle(Geom_BSplineSurface)::DownCast(s); !bs.IsNull()) {
            for (int i = 1; i <= bs->NbUPoles(); ++i) {
              for (int j = 1; j <= bs->NbVPoles(); ++j) {
                if (!(bs->Weight(i, j) > 0.0)) add(QW_GEOM_fault_bad_geom_c, gp_Pnt());
              }
            }
            auto normal_at = [&](double u, double v, gp_Dir& n) {
              // Asks for first derivatives only, which a normal needs; where they give no normal
              // the caller skips the comparison.
              GeomLProp_SLProps props(bs, u, v, 1, 1e-12);
              if (!props.IsNormalDefined()) return false;
              n = props.Normal();
              return true;
            };
            auto kinks = [&](bool in_u) {
              const int nk = in_u ? bs->NbUKnots() : bs->NbVKnots();
              // Starts at 2 and stops before the last knot, because the end knots have no surface
              // on both sides.
              for (int k = 2; k < nk; ++k) {
                const int mult = in_u ? bs->UMultiplicity(k) : bs->VMultiplicity(k);
                const int degree = in_u ? bs->UDegree() : bs->VDegree();
                // Across a knot the surface keeps degree minus multiplicity continuous
                // derivatives. A cubic with multiplicity 3 may have a crease, with multiplicity 2
                // it cannot lose its first derivative, so it is passed over.
                if (mult < degree) continue;
                const double t = in_u ? bs->UKnot(k) : bs->VKnot(k);
                // The step to each side is a fraction of the parameter range: a range of 10 gives
                // 1e-6. Each knot line is probed at one place, the middle of the other direction.
                const double eps = 1e-7 * (in_u ? (u1 - u0) : (v1 - v0));
                const double mid = in_u ? 0.5 * (v0 + v1) : 0.5 * (u0 + u1);
                gp_Dir before, after;
                const bool ok = in_u ? normal_at(t - eps, mid, before) && normal_at(t + eps, mid, after)
                                     : normal_at(mid, t - eps, before) && normal_at(mid, t + eps, after);
                // The angle is in radians. The fault point is taken on the knot line itself.
                if (ok && before.Angle(after) > 1e-4)
                  add(QW_GEOM_fault_kink_c, in_u ? bs->Value(t, mid) : bs->Value(mid, t));
              }
            };
            kinks(true);
            kinks(false);
          }
        } else {
          fail(QW_ERROR_wrong_class, geom);
        }
        *n_faults = static_cast<int>(found.size());
        *faults = kernel_copy(found);
      },
      kAsk);
}

QW_ERROR_code_t QW_SURF_intersect_curve(int surf, int curve, const QW_INTERVAL_s* interval, int* n_intersections,
                                        QW_VECTOR_s** points, double** curve_params, double** surf_params) {
  // Cleared ahead of call(), as in QW_GEOM_check. Only the count is required; each of the three
  // arrays may be declined with null.
  if (n_intersections) *n_intersections = 0;
  if (points) *points = nullptr;
  if (curve_params) *curve_params = nullptr;
  if (surf_params) *surf_params = nullptr;
  return call(
      "QW_SURF_intersect_curve", "INCUSU",
      [&] {
        must(interval);
        must(n_intersections);
        const GeomData& s = surface_of(surf);
        const GeomData& c = curve_of(curve);
        const double t0 = interval->value[0], t1 = interval->value[1];
        finite_value(t0);
        finite_value(t1);
        if (!(t1 > t0)) fail(QW_ERROR_bad_value);
        // Trims the basis curve afresh, so the caller's interval counts and not the one stored
        // with the curve.
        Handle(Geom_Curve) bounded = new Geom_TrimmedCurve(basis_curve(c.curve), t0, t1);
        GeomAPI_IntCS inter(bounded, s.surface);
        if (!inter.IsDone()) fail(QW_ERROR_internal);
        std::vector<QW_VECTOR_s> p;
        std::vector<double> tc, uv;
        for (int i = 1; i <= inter.NbPoints(); ++i) {
          double u, v, w;
          // OCCT gives the two surface parameters first and the curve parameter last.
          inter.Parameters(i, u, v, w);
          QW_VECTOR_s q{};
          put(q, inter.Point(i).XYZ());
          p.push_back(q);
          tc.push_back(w);
          // Two values go in per point, so surf_params is twice as long as curve_params: the pair
          // for point i, counted from 0, sits at 2i and 2i + 1.
          uv.insert(uv.end(), {u, v});
        }
        *n_intersections = static_cast<int>(p.size());
        if (points) *points = kernel_copy(p);
        if (curve_params) *curve_params = kernel_copy(tc);
        if (surf_params) *surf_params = kernel_copy(uv);
      },
      kAsk);
}

QW_ERROR_code_t QW_SESSION__ask_n_standalone_surfaces(int* n_surfaces) {
  return call(
      "QW_SESSION__ask_n_standalone_surfaces", "",
      [&] {
        must(n_surfaces);
        int n = 0;
        // Scans every record of the kernel, with no filter on partition; surfaces that have an
        // owner are not counted.
        for (const auto& [tag, r] : K().records) {
          if (r.kind == Kind::surf && r.owner == 0) ++n;
        }
        *n_surfaces = n;
      },
      kAsk);
}

}  // extern "C"
