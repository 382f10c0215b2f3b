// Parametric curves and swept or spun B-surfaces of the older interface (crcupc, crsips, crseps),
// made exact from OCCT's surfaces of revolution and extrusion as standalone entities.
#include <gemkor/ki_swept_surfaces.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <cmath>
#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include "geom_records.h"
#include "kernel_internal.h"

using namespace gemkor;

namespace {

// Cuts a piece of a curve between two points, spins a B-spline curve about an axis or extrudes it
// along a vector, with B-spline geometry as the result each time. The spin and the extrusion build
// an unbounded or full OCCT surface, trim it to the wanted patch and convert it with exact.
// bcurve_of and finite_xyz check the input beforehand, and OCCT exceptions during construction
// become a bad value.
constexpr unsigned kFlags = kNeedsSession | kLegacy;
// Serves both as the largest distance at which a point counts as lying on the curve and as the gap
// below which start and end count as the same point.
constexpr double kOnCurve = 1e-7;  // metres

gp_XYZ finite_xyz(const double* v) {
  must(v);
  if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) fail(QW_ERROR_bad_value);
  return gp_XYZ(v[0], v[1], v[2]);
}

// Accepts B-spline curves alone: a line, a circle or a trimmed curve gives a null cast and the
// wrong class error, even where it could be converted. KI_crcupc can make the B-spline needed
// here.
Handle(Geom_BSplineCurve) bcurve_of(const int* curve) {
  must(curve);
  const Record& r = need(*curve, Kind::curve);
  if (!r.geom) fail(QW_ERROR_wrong_class, *curve);
  Handle(Geom_BSplineCurve) b;
  if (!r.geom->curve.IsNull()) b = Handle(Geom_BSplineCurve)::DownCast(r.geom->curve);
  if (b.IsNull()) fail(QW_ERROR_wrong_class, *curve);
  return b;
}


// The parameter of a point on the curve; fails for a point farther than kOnCurve from it.
double parameter_of(const Handle(Geom_Curve) & curve, const gp_Pnt& p) {
  GeomAPI_ProjectPointOnCurve projection(p, curve);
  // The count is tested first because LowerDistance throws when there is no projection.
  if (projection.NbPoints() == 0 || projection.LowerDistance() > kOnCurve) fail(QW_ERROR_bad_value);
  return projection.LowerDistanceParameter();
}

Handle(Geom_BSplineSurface) exact(const Handle(Geom_Surface) & s) {
  Handle(Geom_BSplineSurface) b = GeomConvert::SurfaceToBSplineSurface(s);
  if (b.IsNull()) fail(QW_ERROR_bad_value);
  return b;
}

}  // namespace

extern "C" {

void KI_crcupc(const int* curve, const double start[3], const double end[3], int* bcurve, int* ifail) {
  int made = 0;
  legacy("KI_crcupc", "CRCUPC", ifail, kFlags, [&] {
    must(curve);
    const Record& r = need(*curve, Kind::curve);
    if (!r.geom || r.geom->curve.IsNull()) fail(QW_ERROR_wrong_class, *curve);
    const Handle(Geom_Curve)& c = r.geom->curve;
    const gp_Pnt a(finite_xyz(start)), b(finite_xyz(end));
    double t0 = parameter_of(c, a);
    double t1 = parameter_of(c, b);
    // On a closed periodic curve the end may lie past the seam. With period 6.283, t0 = 5 and t1 =
    // 1, the end moves to 7.283 and the piece runs forward through the seam.
    if (c->IsPeriodic()) {
      const double period = c->Period();
      while (t1 <= t0 + 1e-12) t1 += period;
      // Coinciding points mean one full turn. Setting t1 outright matters when rounding puts it a
      // hair above t0, where the loop would have left a sliver.
      if (a.Distance(b) <= kOnCurve) t1 = t0 + period;
    }
    // On a curve that is not periodic this refuses equal points and an end that lies before the
    // start, since the piece is not reversed.
    if (!(t1 > t0 + 1e-12)) fail(QW_ERROR_bad_value);
    try {
      Handle(Geom_TrimmedCurve) piece = new Geom_TrimmedCurve(c, t0, t1);
      Handle(Geom_BSplineCurve) bc = GeomConvert::CurveToBSplineCurve(piece);
      if (bc.IsNull()) fail(QW_ERROR_bad_value);
      // The range recorded is the one the converted curve reports, which need not equal t0 and t1.
      made = new_curve(bc, bc->FirstParameter(), bc->LastParameter());
    } catch (const Standard_Failure&) {
      fail(QW_ERROR_bad_value);
    }
  });
  if (bcurve) *bcurve = made;
}

void KI_crsips(const int* curve, const double point[3], const double axis[3], const double* angle, int* surf,
               int* ifail) {
  int made = 0;
  legacy("KI_crsips", "CRSIPS", ifail, kFlags, [&] {
    Handle(Geom_BSplineCurve) profile = bcurve_of(curve);
    const gp_XYZ p = finite_xyz(point), d = finite_xyz(axis);
    must(angle);
    const double a = *angle;
    // The angle may have either sign and reach one full turn, with 1e-9 of slack for a rounded 2
    // pi. An angle near zero would give a surface without width.
    if (!(d.Modulus() > 1e-12) || !std::isfinite(a) || std::fabs(a) < 1e-12 || std::fabs(a) > 2 * M_PI + 1e-9) {
      fail(QW_ERROR_bad_value);
    }
    try {
      // A negative angle turns the other way: about the reversed axis by its size.
      const gp_Dir direction = a > 0 ? gp_Dir(d) : gp_Dir(d.Reversed());
      Handle(Geom_SurfaceOfRevolution) spun = new Geom_SurfaceOfRevolution(profile, gp_Ax1(gp_Pnt(p), direction));
      const double u0 = profile->FirstParameter(), u1 = profile->LastParameter();
      Handle(Geom_RectangularTrimmedSurface) piece =
          new Geom_RectangularTrimmedSurface(spun, 0.0, std::fabs(a), u0, u1);
      // The revolution runs its angle in u; the result keeps the curve's direction in u.
      Handle(Geom_BSplineSurface) b = exact(piece);
      // Exchanging the parameters also reverses the side to which the surface normal points, so
      // dropping this step would change orientation as well as layout.
      b->ExchangeUV();
      made = new_surface(b);
    } catch (const Standard_Failure&) {
      fail(QW_ERROR_bad_value);
    }
  });
  if (surf) *surf = made;
}

void KI_crseps(const int* curve, const double vector[3], int* surf, int* ifail) {
  int made = 0;
  legacy("KI_crseps", "CRSEPS", ifail, kFlags, [&] {
    Handle(Geom_BSplineCurve) profile = bcurve_of(curve);
    const gp_XYZ v = finite_xyz(vector);
    const double length = v.Modulus();
    if (!(length > 1e-12)) fail(QW_ERROR_bad_value);
    try {
      // gp_Dir scales the vector to unit length, so v measures distance: for (0, 0, 5) the patch
      // runs from v = 0 to v = 5. The curve already runs in u here, so no exchange is needed as in
      // the spin.
      Handle(Geom_SurfaceOfLinearExtrusion) swept = new Geom_SurfaceOfLinearExtrusion(profile, gp_Dir(v));
      Handle(Geom_RectangularTrimmedSurface) piece =
          new Geom_RectangularTrimmedSurface(swept, profile->FirstParameter(), profile->LastParameter(), 0.0, length);
      Handle(Geom_BSplineSurface) b = exact(piece);
      made = new_surface(b);
    } catch (const Standard_Failure&) {
      fail(QW_ERROR_bad_value);
    }
  });
  if (surf) *surf = made;
}

void crcupc(const int* curve, const double start[3], const double end[3], int* bcurve, int* ifail) {
  KI_crcupc(curve, start, end, bcurve, ifail);
}
void crsips(const int* curve, const double point[3], const double axis[3], const double* angle, int* surf, int* ifail) {
  KI_crsips(curve, point, axis, angle, surf, ifail);
}
void crseps(const int* curve, const double vector[3], int* surf, int* ifail) { KI_crseps(curve, vector, surf, ifail); }

}  // extern "C"
