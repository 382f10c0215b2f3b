// The older interface's evaluation of a surface with partial derivatives and normal.
#include <gemkor/ki_surface_eval.h>
#include <gemkor/qw_types.h>

#include <GeomLProp_SLProps.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <cmath>

#include "kernel_internal.h"

namespace gemkor {
namespace {

// Evaluates a surface at one parameter pair and hands back the point, its partial derivatives and,
// on request, the unit normal. enpops checks its arguments, strips rectangular trims with
// untrimmed and tests both parameters against the bounds of the surface beneath through beyond.
// put then stores vectors as three doubles in the caller's arrays. No entity is created, and
// results is filled before the normal is attempted.
Handle(Geom_Surface) untrimmed(Handle(Geom_Surface) s) {
  while (!s.IsNull() && s->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
    s = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)->BasisSurface();
  }
  return s;
}

// The slack grows with the size of the bounds: for 0 to 1 it is 2e-9, so 1.000000001 passes and
// 1.00000001 does not.
bool beyond(double t, double lo, double hi, bool periodic) {
  if (periodic) return false;
  const double tol = 1e-9 * (1.0 + std::fabs(lo) + std::fabs(hi));
  return (!Precision::IsInfinite(lo) && t < lo - tol) || (!Precision::IsInfinite(hi) && t > hi + tol);
}

void put(double* out, const gp_XYZ& v) {
  out[0] = v.X();
  out[1] = v.Y();
  out[2] = v.Z();
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

void enpops(const int* surf, const double* u, const double* v, const int* nu, const int* nv, const int* want_normal,
            double* results, double* normal, int* ifail) {
  legacy("enpops", "ENPOPS", ifail, kNeedsSession | kLegacy | kNoJournal, [&] {
    must(surf);
    must(u);
    must(v);
    must(nu);
    must(nv);
    must(results);
    if (*nu < 0 || *nu > 2 || *nv < 0 || *nv > 2 || !std::isfinite(*u) || !std::isfinite(*v)) {
      fail(QW_ERROR_bad_value);
    }
    const Record& r = need(*surf, Kind::surf);
    if ((r.cls == QW_CLASS_blendsf || r.cls == QW_CLASS_offset) && (*nu > 1 || *nv > 1)) {
      fail(QW_ERROR_unsupported, *surf);
    }
    Handle(Geom_Surface) s = untrimmed(r.geom->surface);
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    s->Bounds(u0, u1, v0, v1);
    if (beyond(*u, u0, u1, s->IsUPeriodic()) || beyond(*v, v0, v1, s->IsVPeriodic())) {
      fail(KI_ERROR_outside_surface, *surf);
    }
    const int row = *nu + 1;
    for (int j = 0; j <= *nv; ++j) {
      for (int i = 0; i <= *nu; ++i) {
        // The u order runs fastest: with nu = nv = 1 the point sits at 0, the u derivative at 3,
        // the v derivative at 6 and the mixed one at 9.
        double* out = results + 3 * (j * row + i);
        // DN does not take order zero in both directions, so the point itself comes from Value.
        if (i == 0 && j == 0) {
          put(out, s->Value(*u, *v).XYZ());
        } else {
          put(out, s->DN(*u, *v, i, j).XYZ());
        }
      }
    }
    if (want_normal && *want_normal) {
      must(normal);
      GeomLProp_SLProps props(s, *u, *v, 1, 1e-10);
      if (!props.IsNormalDefined()) fail(QW_ERROR_bad_value, *surf);
      put(normal, props.Normal().XYZ());
    }
  });
}
