// The fit of a B-curve to a curve on a surface: samples of the curve taken onto the surface, a
// cubic interpolation through them (OCCT), and the test of the result between the samples.
#include <kora/bc_curve_on_surface.h>

#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include <cmath>
#include <memory>

namespace {

constexpr int kFirstSamples = 16;
constexpr int kMostSamples = 1024;

double Distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The evaluator of the fitted B-spline: polynomial poles (w 1) and the flat knot sequence.
QF_CURVE_struct_s* EvaluatorOf(const Handle(Geom_BSplineCurve) & fit) {
  auto out = std::make_unique<QF_CURVE_struct_s>();
  out->curve_type = EVC_CURVE_BCURVE;
  out->num_poles = fit->NbPoles();
  out->order = fit->Degree() + 1;
  const TColStd_Array1OfReal& knots = fit->KnotSequence();
  for (int i = knots.Lower(); i <= knots.Upper(); ++i) out->knots.push_back(knots(i));
  for (int i = 1; i <= fit->NbPoles(); ++i) {
    const gp_Pnt p = fit->Pole(i);
    out->poles.insert(out->poles.end(), {p.X(), p.Y(), p.Z(), 1.0});
  }
  out->is_periodic = 0;
  out->is_polynomial = 1;
  out->limits[0] = fit->FirstParameter();
  out->limits[1] = fit->LastParameter();
  return EVC_adopt(std::move(out));
}

// Fits through n + 1 samples. 0 and the fit when it keeps within the tolerance between the samples,
// 1 when it does not (or the surface cannot be reached), 2 when a sample is off the surface.
int FitWith(const SURF* surface, const QF_CURVE_struct_s* curve, double tolerance, int n,
            Handle(Geom_BSplineCurve) * fit) {
  const double t0 = curve->limits[0], t1 = curve->limits[1];
  Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, n + 1);
  Handle(TColStd_HArray1OfReal) parameters = new TColStd_HArray1OfReal(1, n + 1);
  for (int i = 0; i <= n; ++i) {
    const double t = t0 + (t1 - t0) * i / n;
    double p[3], uv[2], q[3];
    EVC_evaluate(curve, t, p);
    if (!EVS_find_closest(surface, p, uv, q)) return 1;
    if (Distance(p, q) > tolerance) return 2;
    points->SetValue(i + 1, gp_Pnt(q[0], q[1], q[2]));
    parameters->SetValue(i + 1, t);
  }
  try {
    GeomAPI_Interpolate interpolate(points, parameters, Standard_False, 1e-12);
    interpolate.Perform();
    if (!interpolate.IsDone()) return 1;
    *fit = interpolate.Curve();
  } catch (const Standard_Failure&) {
    return 1;
  }
  // Between the samples the fit must keep to the surface and to the curve.
  for (int i = 0; i < n; ++i) {
    const double t = t0 + (t1 - t0) * (i + 0.5) / n;
    const gp_Pnt f = (*fit)->Value(t);
    const double fp[3] = {f.X(), f.Y(), f.Z()};
    double p[3], uv[2], q[3];
    EVC_evaluate(curve, t, p);
    if (!EVS_find_closest(surface, fp, uv, q)) return 1;
    if (Distance(fp, q) > tolerance || Distance(fp, p) > 2.0 * tolerance) return 1;
  }
  return 0;
}

}  // namespace

void bc_from_curve_on_surface(const SURF* surface, const QF_CURVE_struct_s* curve, const double* tolerance,
                              QF_CURVE_struct_s** fitted, int* status) {
  *fitted = nullptr;
  *status = -1;
  if (surface == nullptr || curve == nullptr || tolerance == nullptr || !(*tolerance > 0.0) ||
      !(curve->limits[1] > curve->limits[0])) {
    return;
  }
  for (int n = kFirstSamples; n <= kMostSamples; n *= 2) {
    Handle(Geom_BSplineCurve) fit;
    *status = FitWith(surface, curve, *tolerance, n, &fit);
    if (*status == 0) {
      *fitted = EvaluatorOf(fit);
      return;
    }
    if (*status == 2) return;
  }
  *status = 1;
}
