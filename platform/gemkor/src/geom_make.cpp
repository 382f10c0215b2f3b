// Standalone geometry made and read by standard form, curves embedded in surfaces, and the
// conversions of geometry into B-curves, B-surfaces, reversed curves and parameter-space curves.
#include <gemkor/qw_geom_make.h>

#include <Adaptor3d_CurveOnSurface.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomConvert_ApproxSurface.hxx>
#include <GeomLib.hxx>
#include <GeomProjLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <cmath>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>

#include "body_graph.h"
#include "geom_records.h"

namespace gemkor {
namespace {

// Creators check the caller's standard form, build an OCCT object and enter it as a new record
// through new_curve or new_surface; askers go the other way and hand out arrays made by
// kernel_array. These flags go to the entry points that only read. Asks that must answer with a
// tag, such as QW_OFFSET_ask and QW_SPCURVE_ask, enter new geometry and so do not pass them. OCCT
// exceptions from the riskier constructions are turned into error codes where they arise.
const unsigned kAsk = kNeedsSession | kNoJournal;

// Every vector from a caller passes through here, directly or by way of unit() and position(), so
// NaN and infinity are stopped before OCCT sees them.
gp_XYZ xyz(const QW_VECTOR_s& v) {
  for (double c : v.coord) {
    if (!std::isfinite(c)) fail(QW_ERROR_bad_value);
  }
  return gp_XYZ(v.coord[0], v.coord[1], v.coord[2]);
}

gp_Dir unit(const QW_VECTOR_s& v) {
  gp_XYZ d = xyz(v);
  // gp_Dir divides by the length and throws on a zero vector, so too short a vector is refused
  // first. Any other length is accepted and normalised.
  if (!(d.Modulus() > 1e-12)) fail(QW_ERROR_bad_value);
  return gp_Dir(d);
}

gp_Pnt position(const QW_VECTOR_s& v) {
  gp_XYZ p = xyz(v);
  for (int i = 1; i <= 3; ++i) {
    // The limit applies to each coordinate by itself and is inclusive: 500.0 passes, 500.1 does
    // not. Coord() counts from 1.
    if (std::fabs(p.Coord(i)) > 500.0) fail(QW_ERROR_size_box);
  }
  return gp_Pnt(p);
}

gp_Ax2 frame(const QW_AXIS2_sf_s& a) {
  gp_Dir z = unit(a.axis);
  gp_Dir x = unit(a.ref_direction);
  // Opposite directions count as parallel too. The two need not be perpendicular: gp_Ax2 keeps z
  // and turns x into the plane normal to it, which is impossible only when they are parallel.
  if (z.IsParallel(x, 1e-9)) fail(QW_ERROR_bad_value);
  return gp_Ax2(position(a.location), z, x);
}

void positive(double value) {
  // NaN, infinity, zero and negative values are all refused.
  if (!std::isfinite(value) || !(value > 0.0)) fail(QW_ERROR_bad_value);
}

Handle(Geom_Curve) basis(Handle(Geom_Curve) c) {
  // Peels nested trims and lets a null handle through, so callers can downcast the result and test
  // for null once.
  while (!c.IsNull() && c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve)))
    c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
  return c;
}

Handle(Geom_Surface) basis(Handle(Geom_Surface) s) {
  while (!s.IsNull() && s->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
    s = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)->BasisSurface();
  }
  return s;
}

// The reference points into data held by the record, so it is good only while that data lives.
const GeomData& geom(int tag, Kind kind) { return *need(tag, kind).geom; }

// Distinct knots and multiplicities to OCCT arrays, checking the counts.
void knots_of(int n, const int* mults, const double* knots, TColStd_Array1OfReal& k, TColStd_Array1OfInteger& m) {
  // At least two distinct knots are needed to bound one span.
  if (n < 2 || !mults || !knots) fail(QW_ERROR_bad_value);
  // The old contents are not kept; OCCT arrays count from 1 here, the caller's from 0.
  k.Resize(1, n, false);
  m.Resize(1, n, false);
  for (int i = 0; i < n; ++i) {
    // Knots must rise strictly, with repeats given as multiplicities: 0,0,0,0,1,1,1,1 comes as
    // knots 0,1 with multiplicities 4,4. Whether the multiplicities suit the degree is left to the
    // OCCT constructors.
    if (!std::isfinite(knots[i]) || mults[i] < 1 || (i > 0 && !(knots[i] > knots[i - 1]))) fail(QW_ERROR_bad_value);
    k(i + 1) = knots[i];
    m(i + 1) = mults[i];
  }
}

// Builds both space and parameter-space curves. A 2-D curve is kept as a space curve in the plane
// z = 0 and told apart by the dimension 2 stored in its record.
int make_bcurve(const QW_BCURVE_sf_s* sf, bool two_d) {
  must(sf);
  // The vertex dimension says whether weights come with the vertices; the rational flag of the
  // form may disagree with it (unit weights flagged rational, weights not flagged).
  const int dim = sf->vertex_dim;
  const int cartesian = two_d ? 2 : 3;
  if ((dim != cartesian && dim != cartesian + 1) || sf->degree < 1 || sf->n_vertices < 2 || !sf->vertex) {
    fail(QW_ERROR_bad_value);
  }
  const bool weighted = dim == cartesian + 1;
  TColgp_Array1OfPnt poles(1, sf->n_vertices);
  TColStd_Array1OfReal weights(1, sf->n_vertices);
  bool rational = false;
  for (int i = 0; i < sf->n_vertices; ++i) {
    // Widened to size_t before multiplying, so a large form does not overflow int.
    const double* v = sf->vertex + static_cast<size_t>(i) * dim;
    double w = weighted ? v[dim - 1] : 1.0;
    if (!std::isfinite(w) || !(w > 0.0)) fail(QW_ERROR_bad_value);
    // Weighted vertices arrive multiplied by their weight, whereas OCCT wants plain poles: (2, 4,
    // 6) with weight 2 becomes the pole (1, 2, 3). QW_BCURVE_ask multiplies back.
    double x = v[0] / w, y = v[1] / w, z = two_d ? 0.0 : v[2] / w;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) fail(QW_ERROR_bad_value);
    poles(i + 1) = gp_Pnt(x, y, z);
    weights(i + 1) = w;
    // Unit weights throughout leave the curve polynomial, even when the form carried weights.
    rational = rational || w != 1.0;
  }
  TColStd_Array1OfReal knots;
  TColStd_Array1OfInteger mults;
  knots_of(sf->n_knots, sf->knot_mult, sf->knot, knots, mults);
  int total = 0;
  for (int i = mults.Lower(); i <= mults.Upper(); ++i) total += mults(i);
  // A periodic curve may come in its open form (n_vertices + degree + 1 knots, closed): it is made
  // open and then periodic.
  const bool periodic = sf->is_periodic != QW_LOGICAL_false;
  // The knot total tells the forms apart. A closed cubic of four spans with simple knots has 4
  // vertices and 5 knots in periodic form, and 5 is not 4 + 3 + 1. Its open form has 7 vertices
  // and 11 knots, and 11 = 7 + 3 + 1.
  const bool open_form = periodic && total == sf->n_vertices + sf->degree + 1;
  try {
    Handle(Geom_BSplineCurve) c =
        rational ? new Geom_BSplineCurve(poles, weights, knots, mults, sf->degree, periodic && !open_form)
                 : new Geom_BSplineCurve(poles, knots, mults, sf->degree, periodic && !open_form);
    // SetPeriodic needs coincident ends. An open form that does not close, or that OCCT declines
    // to convert, is kept as a non-periodic curve instead of being refused.
    if (open_form && c->IsClosed()) {
      try {
        c->SetPeriodic();
      } catch (const Standard_Failure&) {
      }
    }
    return new_curve(c, c->FirstParameter(), c->LastParameter(), two_d ? 2 : 3);
  } catch (const Standard_Failure&) {
    // The OCCT constructor throws when pole count, knots, multiplicities and degree do not fit
    // together, so this is where such a mismatch is answered.
    fail(QW_ERROR_bad_value);
  }
}

// The open form of a periodic B-curve (n_vertices + degree + 1 knots), the curve itself otherwise.
Handle(Geom_BSplineCurve) open_form_of(const Handle(Geom_BSplineCurve) & c) {
  // The caller gets the same object here, not a copy, and must not modify it.
  if (!c->IsPeriodic()) return c;
  // SetNotPeriodic changes the object in place, so it works on a copy and the curve held by the
  // record stays periodic.
  Handle(Geom_BSplineCurve) open = Handle(Geom_BSplineCurve)::DownCast(c->Copy());
  open->SetNotPeriodic();
  return open;
}

// The open form of a surface periodic in either direction, the surface itself otherwise.
Handle(Geom_BSplineSurface) open_form_of(const Handle(Geom_BSplineSurface) & s) {
  if (!s->IsUPeriodic() && !s->IsVPeriodic()) return s;
  // Copied for the same reason as the curve. Each direction is opened only if periodic, since the
  // other may already be open.
  Handle(Geom_BSplineSurface) open = Handle(Geom_BSplineSurface)::DownCast(s->Copy());
  if (open->IsUPeriodic()) open->SetUNotPeriodic();
  if (open->IsVPeriodic()) open->SetVNotPeriodic();
  return open;
}

Handle(Geom_BSplineCurve) as_bspline(int tag) {
  const Record& r = need(tag, Kind::curve);
  Handle(Geom_BSplineCurve) c = Handle(Geom_BSplineCurve)::DownCast(basis(r.geom->curve));
  // An embedded curve is refused by class, because its space curve can itself be a B-spline and
  // would pass the cast. The handle returned is the record's own object, to be copied before any
  // change.
  if (c.IsNull() || r.cls == QW_CLASS_spcurve) fail(QW_ERROR_wrong_class, tag);
  return c;
}

void answer_knots(const TColStd_Array1OfReal& k, const TColStd_Array1OfInteger& m, int& n, int*& mults,
                  double*& knots) {
  std::vector<int> mm;
  std::vector<double> kk;
  for (int i = k.Lower(); i <= k.Upper(); ++i) {
    kk.push_back(k(i));
    mm.push_back(m(i));
  }
  n = static_cast<int>(kk.size());
  mults = kernel_array(mm);
  knots = kernel_array(kk);
}

// The trimmed form of the surface over the box, infinite directions of the box left alone.
Handle(Geom_Surface) trimmed(const Handle(Geom_Surface) & s, const double box[4]) {
  for (int i = 0; i < 4; ++i) {
    // All four bounds must be finite numbers; an infinite one is refused.
    if (!std::isfinite(box[i])) fail(QW_ERROR_bad_value);
  }
  // The box is ordered u low, u high, v low, v high, and must have positive extent both ways.
  if (!(box[1] > box[0]) || !(box[3] > box[2])) fail(QW_ERROR_bad_value);
  return new Geom_RectangularTrimmedSurface(s, box[0], box[1], box[2], box[3]);
}

// A 2-D B-curve of a B-curve in the plane z = 0.
Handle(Geom2d_BSplineCurve) flat(const Handle(Geom_BSplineCurve) & c) {
  TColgp_Array1OfPnt2d poles(1, c->NbPoles());
  // Keeps x and y and drops z unread, so the input has to lie in the plane z = 0 already.
  for (int i = 1; i <= c->NbPoles(); ++i) poles(i) = gp_Pnt2d(c->Pole(i).X(), c->Pole(i).Y());
  TColStd_Array1OfReal knots(1, c->NbKnots());
  TColStd_Array1OfInteger mults(1, c->NbKnots());
  c->Knots(knots);
  c->Multiplicities(mults);
  // Weights are passed only for a rational curve; the periodic flag goes along unchanged because
  // the pole and knot counts do too.
  if (c->IsRational()) {
    TColStd_Array1OfReal w(1, c->NbPoles());
    c->Weights(w);
    return new Geom2d_BSplineCurve(poles, w, knots, mults, c->Degree(), c->IsPeriodic());
  }
  return new Geom2d_BSplineCurve(poles, knots, mults, c->Degree(), c->IsPeriodic());
}

// The B-curve in the plane z = 0 of a 2-D curve.
Handle(Geom_BSplineCurve) lifted(const Handle(Geom2d_Curve) & curve, double first, double last) {
  Handle(Geom2d_BSplineCurve) c = Handle(Geom2d_BSplineCurve)::DownCast(curve);
  // A curve that is already a B-spline keeps its full range, and first and last are not used for
  // it. Any other kind is cut to that range and converted.
  if (c.IsNull()) c = Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(curve, first, last));
  TColgp_Array1OfPnt poles(1, c->NbPoles());
  for (int i = 1; i <= c->NbPoles(); ++i) poles(i) = gp_Pnt(c->Pole(i).X(), c->Pole(i).Y(), 0.0);
  TColStd_Array1OfReal knots(1, c->NbKnots());
  TColStd_Array1OfInteger mults(1, c->NbKnots());
  c->Knots(knots);
  c->Multiplicities(mults);
  if (c->IsRational()) {
    TColStd_Array1OfReal w(1, c->NbPoles());
    c->Weights(w);
    return new Geom_BSplineCurve(poles, w, knots, mults, c->Degree(), c->IsPeriodic());
  }
  return new Geom_BSplineCurve(poles, knots, mults, c->Degree(), c->IsPeriodic());
}

}  // namespace

namespace {

// Enters standalone geometry in the current partition.
int enter(Kind kind, std::shared_ptr<GeomData> g, int cls) {
  Record r;
  r.kind = kind;
  r.cls = cls;
  // New geometry always lands in the current partition, the one touched below once the record is
  // in place.
  r.partition = K().current_partition;
  r.geom = std::move(g);
  const int tag = new_tag();
  add_record(tag, std::move(r));
  touch(K().current_partition);
  return tag;
}

// Holds the given handle without copying, so the record and the caller share the OCCT curve. The
// dimension keeps its default unless the caller sets it.
std::shared_ptr<GeomData> curve_data(const Handle(Geom_Curve) & c, double first, double last) {
  auto g = std::make_shared<GeomData>();
  g->curve = c;
  g->first = first;
  g->last = last;
  return g;
}

}  // namespace

// The class is worked out from the curve itself by classify_curve; new_curve_of_class is the way
// to set it by hand.
int new_curve(const Handle(Geom_Curve) & c, double first, double last, int dimension) {
  auto g = curve_data(c, first, last);
  g->dimension = dimension;
  return enter(Kind::curve, std::move(g), classify_curve(c));
}

int new_curve(const Handle(Geom_Curve) & c, int dimension) {
  double first = c->FirstParameter(), last = c->LastParameter();
  // An interval of 0 to 0 marks an unbounded curve, such as a fresh line. Readers test last >
  // first before they use the interval, as QW_SWEPT_create and QW_CURVE_make_curve_reversed do.
  if (Precision::IsInfinite(first) || Precision::IsInfinite(last)) first = last = 0.0;
  return new_curve(c, first, last, dimension);
}

int new_curve_of_class(const Handle(Geom_Curve) & c, double first, double last, int cls) {
  return enter(Kind::curve, curve_data(c, first, last), cls);
}

int new_surface(const Handle(Geom_Surface) & s) {
  double box[4];
  // Infinite bounds are stored as OCCT gives them, unlike those of curves: the box of a plane
  // holds OCCT's infinite values.
  s->Bounds(box[0], box[1], box[2], box[3]);
  return new_surface(s, box);
}

int new_surface(const Handle(Geom_Surface) & s, const double box[4]) {
  auto g = std::make_shared<GeomData>();
  g->surface = s;
  // The order is that of Bounds: u low, u high, v low, v high.
  for (int i = 0; i < 4; ++i) g->uvbox[i] = box[i];
  return enter(Kind::surf, std::move(g), classify_surface(s));
}

int new_point(const gp_Pnt& p) {
  auto g = std::make_shared<GeomData>();
  g->point = p;
  return enter(Kind::point, std::move(g), QW_CLASS_point);
}

Handle(Geom2d_Curve) flat_curve(const Handle(Geom_Curve) & curve) {
  Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(basis(curve));
  // No tag goes with the error, because only a handle is known here.
  if (b.IsNull()) fail(QW_ERROR_wrong_class);
  return flat(b);
}

// An embedded curve: the space curve of the parameter-space curve on the surface.
int new_spcurve(const Handle(Geom2d_Curve) & pcurve, double first, double last, const Handle(Geom_Surface) & surface) {
  // Lifting and then flattening brings any 2-D curve to a B-spline. The lifted form is kept in the
  // record, the flat one drives the construction.
  Handle(Geom_BSplineCurve) parameter_curve = lifted(pcurve, first, last);
  Handle(Geom2d_BSplineCurve) p2 = flat(parameter_curve);
  Handle(Geom2dAdaptor_Curve) pc = new Geom2dAdaptor_Curve(p2, first, last);
  Handle(GeomAdaptor_Surface) sa = new GeomAdaptor_Surface(surface);
  Adaptor3d_CurveOnSurface on(pc, sa);
  Handle(Geom_Curve) space;
  double max_dev = 0.0, avg_dev = 0.0;
  // Fits a C1 space curve to the surface evaluated along the parameter curve, with a tolerance of
  // 1e-7. It runs over the same first and last, so one interval serves both curves.
  GeomLib::BuildCurve3d(1e-7, on, first, last, space, max_dev, avg_dev, GeomAbs_C1);
  if (space.IsNull()) fail(QW_ERROR_internal);
  auto g = std::make_shared<GeomData>();
  g->curve = space;
  g->first = first;
  g->last = last;
  g->parameter_curve = parameter_curve;
  // The record holds the surface by handle, not by tag.
  g->embedding_surface = surface;
  Record r;
  r.kind = Kind::curve;
  // Set directly, since classify_curve is given only a space curve and could not tell that it is
  // embedded.
  r.cls = QW_CLASS_spcurve;
  r.partition = K().current_partition;
  r.geom = g;
  int tag = new_tag();
  add_record(tag, std::move(r));
  touch(K().current_partition);
  return tag;
}

}  // namespace gemkor

using namespace gemkor;

extern "C" {

// As in the other creators, the answer is set to zero after the null checks and before the form is
// examined, so a refused form leaves 0 and not a stale tag. The direction is normalised, so the
// line's parameter is a distance from the location.
QW_ERROR_code_t QW_LINE_create(const QW_LINE_sf_s* line_sf, int* line) {
  return call("QW_LINE_create", "CRLICU", [&] {
    must(line_sf);
    must(line);
    *line = 0;
    *line = new_curve(new Geom_Line(position(line_sf->location), unit(line_sf->direction)));
  });
}

QW_ERROR_code_t QW_CIRCLE_create(const QW_CIRCLE_sf_s* circle_sf, int* circle) {
  return call("QW_CIRCLE_create", "CRCICU", [&] {
    must(circle_sf);
    must(circle);
    *circle = 0;
    // Tested before the circle is built, so a bad radius is reported ahead of a bad frame.
    positive(circle_sf->radius);
    *circle = new_curve(new Geom_Circle(frame(circle_sf->basis_set), circle_sf->radius));
  });
}

QW_ERROR_code_t QW_ELLIPSE_create(const QW_ELLIPSE_sf_s* ellipse_sf, int* ellipse) {
  return call("QW_ELLIPSE_create", "CRELCU", [&] {
    must(ellipse_sf);
    must(ellipse);
    *ellipse = 0;
    positive(ellipse_sf->R1);
    positive(ellipse_sf->R2);
    // R1 is the major radius and may equal R2; OCCT throws when the minor one is larger.
    if (ellipse_sf->R2 > ellipse_sf->R1) fail(QW_ERROR_bad_value);
    *ellipse = new_curve(new Geom_Ellipse(frame(ellipse_sf->basis_set), ellipse_sf->R1, ellipse_sf->R2));
  });
}

// The frame comes from gp_Ax2 and is therefore right-handed, so the normal of the plane is the
// given axis.
QW_ERROR_code_t QW_PLANE_create(const QW_PLANE_sf_s* plane_sf, int* plane) {
  return call("QW_PLANE_create", "CRPLSU", [&] {
    must(plane_sf);
    must(plane);
    *plane = 0;
    *plane = new_surface(new Geom_Plane(gp_Ax3(frame(plane_sf->basis_set))));
  });
}

QW_ERROR_code_t QW_CYL_create(const QW_CYL_sf_s* cyl_sf, int* cyl) {
  return call("QW_CYL_create", "CRCYSU", [&] {
    must(cyl_sf);
    must(cyl);
    *cyl = 0;
    // The radius is all there is to bound: a cylinder has no ends, so its stored box is infinite
    // along v.
    positive(cyl_sf->radius);
    *cyl = new_surface(new Geom_CylindricalSurface(gp_Ax3(frame(cyl_sf->basis_set)), cyl_sf->radius));
  });
}

QW_ERROR_code_t QW_CONE_create(const QW_CONE_sf_s* cone_sf, int* cone) {
  return call("QW_CONE_create", "CRCOSU", [&] {
    must(cone_sf);
    must(cone);
    *cone = 0;
    const double a = cone_sf->semi_angle;
    // A zero radius is allowed and puts the apex at the location. The half angle, in radians, must
    // stay clear of 0, which would be a cylinder, and of a right angle, which would be a plane.
    // OCCT takes the angle before the radius.
    if (!std::isfinite(cone_sf->radius) || cone_sf->radius < 0.0 || !std::isfinite(a) || !(a > 1e-9) ||
        !(a < M_PI / 2 - 1e-9)) {
      fail(QW_ERROR_bad_value);
    }
    *cone = new_surface(new Geom_ConicalSurface(gp_Ax3(frame(cone_sf->basis_set)), a, cone_sf->radius));
  });
}

QW_ERROR_code_t QW_SPHERE_create(const QW_SPHERE_sf_s* sphere_sf, int* sphere) {
  return call("QW_SPHERE_create", "CRSPSU", [&] {
    must(sphere_sf);
    must(sphere);
    *sphere = 0;
    positive(sphere_sf->radius);
    *sphere = new_surface(new Geom_SphericalSurface(gp_Ax3(frame(sphere_sf->basis_set)), sphere_sf->radius));
  });
}

QW_ERROR_code_t QW_TORUS_create(const QW_TORUS_sf_s* torus_sf, int* torus) {
  return call("QW_TORUS_create", "CRTOSU", [&] {
    must(torus_sf);
    must(torus);
    *torus = 0;
    // The two radii are checked one by one and not against each other, so a minor radius above the
    // major one is passed on.
    positive(torus_sf->major_radius);
    positive(torus_sf->minor_radius);
    *torus = new_surface(
        new Geom_ToroidalSurface(gp_Ax3(frame(torus_sf->basis_set)), torus_sf->major_radius, torus_sf->minor_radius));
  });
}

QW_ERROR_code_t QW_BCURVE_create(const QW_BCURVE_sf_s* bcurve_sf, int* bcurve) {
  return call("QW_BCURVE_create", "CRBSPC", [&] {
    // The form itself is checked for null inside make_bcurve.
    must(bcurve);
    *bcurve = 0;
    *bcurve = make_bcurve(bcurve_sf, false);
  });
}

// Vertices hold 2 numbers each, or 3 with a weight; in the 3-D call 3 numbers mean x, y, z without
// one.
QW_ERROR_code_t QW_BCURVE_create_2d(const QW_BCURVE_sf_s* bcurve_sf, int* bcurve) {
  return call("QW_BCURVE_create_2d", "CRBSPC", [&] {
    must(bcurve);
    *bcurve = 0;
    *bcurve = make_bcurve(bcurve_sf, true);
  });
}

QW_ERROR_code_t QW_BCURVE_ask(int bcurve, QW_BCURVE_sf_s* bcurve_sf) {
  return call(
      "QW_BCURVE_ask", "OUTBSC",
      [&] {
        must(bcurve_sf);
        // A periodic curve is answered in its open form, still flagged periodic and closed.
        const Handle(Geom_BSplineCurve) curve = as_bspline(bcurve);
        const Handle(Geom_BSplineCurve) c = open_form_of(curve);
        // The OCCT curve is three-dimensional in either case, so only the record knows that it is
        // a parameter-space curve.
        const bool two_d = need(bcurve).geom->dimension == 2;
        const bool rational = c->IsRational();
        // Filled locally and copied out at the end, so a refused call leaves the caller's form as
        // it was.
        QW_BCURVE_sf_s sf;
        sf.degree = c->Degree();
        sf.n_vertices = c->NbPoles();
        // Follows the layout make_bcurve reads: 2 or 3 coordinates, plus one number when there are
        // weights.
        sf.vertex_dim = (two_d ? 2 : 3) + (rational ? 1 : 0);
        sf.is_rational = rational ? QW_LOGICAL_true : QW_LOGICAL_false;
        std::vector<double> v;
        for (int i = 1; i <= c->NbPoles(); ++i) {
          const double w = c->Weight(i);
          const gp_Pnt& p = c->Pole(i);
          // Coordinates are multiplied by the weight, the reverse of make_bcurve: the pole (1, 2,
          // 3) with weight 2 is answered as 2, 4, 6, 2. For a 2-D curve z is left out.
          v.push_back(rational ? p.X() * w : p.X());
          v.push_back(rational ? p.Y() * w : p.Y());
          if (!two_d) v.push_back(rational ? p.Z() * w : p.Z());
          if (rational) v.push_back(w);
        }
        sf.vertex = kernel_array(v);
        sf.form = QW_BCURVE_form_unset_c;
        sf.knot_type = QW_knot_unset_c;
        answer_knots(c->Knots(), c->Multiplicities(), sf.n_knots, sf.knot_mult, sf.knot);
        // Read from the record's curve, because the open copy no longer knows that it was
        // periodic.
        sf.is_periodic = curve->IsPeriodic() ? QW_LOGICAL_true : QW_LOGICAL_false;
        sf.is_closed = curve->IsPeriodic() || c->IsClosed() ? QW_LOGICAL_true : QW_LOGICAL_false;
        sf.self_intersecting = QW_self_int_unset_c;
        *bcurve_sf = sf;
      },
      kAsk);
}

QW_ERROR_code_t QW_BSURF_create(const QW_BSURF_sf_s* sf, int* bsurf) {
  return call("QW_BSURF_create", "CRBSSU", [&] {
    must(sf);
    must(bsurf);
    *bsurf = 0;
    // The vertex dimension says whether weights come with the vertices, whatever the rational flag.
    const int dim = sf->vertex_dim;
    const int nu = sf->n_u_vertices, nv = sf->n_v_vertices;
    if ((dim != 3 && dim != 4) || nu < 2 || nv < 2 || sf->u_degree < 1 || sf->v_degree < 1 || !sf->vertex) {
      fail(QW_ERROR_bad_value);
    }
    const bool weighted = dim == 4;
    bool rational = false;
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    TColStd_Array2OfReal weights(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i) {
      for (int j = 0; j < nv; ++j) {
        // The v index runs fastest. With 4 vertices along v and 3 numbers each, the vertex at i =
        // 1, j = 2 starts at (1 * 4 + 2) * 3 = 18.
        const double* v = sf->vertex + (static_cast<size_t>(i) * nv + j) * dim;
        double w = weighted ? v[3] : 1.0;
        if (!std::isfinite(w) || !(w > 0.0)) fail(QW_ERROR_bad_value);
        gp_Pnt p(v[0] / w, v[1] / w, v[2] / w);
        if (!std::isfinite(p.X()) || !std::isfinite(p.Y()) || !std::isfinite(p.Z())) fail(QW_ERROR_bad_value);
        poles(i + 1, j + 1) = p;
        weights(i + 1, j + 1) = w;
        // A single weight other than 1 makes the whole surface rational.
        rational = rational || w != 1.0;
      }
    }
    TColStd_Array1OfReal uk, vk;
    TColStd_Array1OfInteger um, vm;
    knots_of(sf->n_u_knots, sf->u_knot_mult, sf->u_knot, uk, um);
    knots_of(sf->n_v_knots, sf->v_knot_mult, sf->v_knot, vk, vm);
    // Anything but false counts as periodic, as for curves.
    const bool up = sf->is_u_periodic != QW_LOGICAL_false, vp = sf->is_v_periodic != QW_LOGICAL_false;
    // A periodic direction may come in its open form (n_vertices + degree + 1 knots in that
    // direction): it is made open and then periodic when it closes, as for curves.
    auto total = [](const TColStd_Array1OfInteger& m) {
      int n = 0;
      for (int i = m.Lower(); i <= m.Upper(); ++i) n += m(i);
      return n;
    };
    // Each direction is judged by itself, so one may come open while the other comes in periodic
    // form.
    const bool u_open = up && total(um) == nu + sf->u_degree + 1;
    const bool v_open = vp && total(vm) == nv + sf->v_degree + 1;
    try {
      Handle(Geom_BSplineSurface) s = rational ? new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, sf->u_degree,
                                                                         sf->v_degree, up && !u_open, vp && !v_open)
                                               : new Geom_BSplineSurface(poles, uk, vk, um, vm, sf->u_degree,
                                                                         sf->v_degree, up && !u_open, vp && !v_open);
      // Closure is tested only for a direction that came open; if it does not close or OCCT
      // declines, that direction stays non-periodic.
      if (u_open && s->IsUClosed()) {
        try {
          s->SetUPeriodic();
        } catch (const Standard_Failure&) {
        }
      }
      if (v_open && s->IsVClosed()) {
        try {
          s->SetVPeriodic();
        } catch (const Standard_Failure&) {
        }
      }
      *bsurf = new_surface(s);
    } catch (const Standard_Failure&) {
      // Mismatched counts, multiplicities or degrees surface as an OCCT exception and are answered
      // as a bad value.
      fail(QW_ERROR_bad_value);
    }
  });
}

// The standard form of a B-surface; periodic directions in their open form, or as the kernel
// keeps them (n_vertices + 1 knots).
static QW_ERROR_code_t ask_bsurf(const char* name, int bsurf, QW_BSURF_sf_s* bsurf_sf, bool open) {
  return call(
      name, "OUTBSS",
      [&] {
        must(bsurf_sf);
        const Handle(Geom_BSplineSurface) surface =
            Handle(Geom_BSplineSurface)::DownCast(basis(geom(bsurf, Kind::surf).surface));
        if (surface.IsNull()) fail(QW_ERROR_wrong_class, bsurf);
        // A periodic direction in its open form is still flagged periodic and closed.
        const Handle(Geom_BSplineSurface) s = open ? open_form_of(surface) : surface;
        // One flag serves both directions, since the answer has room for one vertex size only.
        const bool rational = s->IsURational() || s->IsVRational();
        QW_BSURF_sf_s sf;
        sf.u_degree = s->UDegree();
        sf.v_degree = s->VDegree();
        sf.n_u_vertices = s->NbUPoles();
        sf.n_v_vertices = s->NbVPoles();
        sf.vertex_dim = rational ? 4 : 3;
        sf.is_rational = rational ? QW_LOGICAL_true : QW_LOGICAL_false;
        std::vector<double> v;
        // Walks u outside and v inside, so the array can be given back to QW_BSURF_create
        // unchanged.
        for (int i = 1; i <= s->NbUPoles(); ++i) {
          for (int j = 1; j <= s->NbVPoles(); ++j) {
            const gp_Pnt& p = s->Pole(i, j);
            const double w = s->Weight(i, j);
            if (rational) {
              v.insert(v.end(), {p.X() * w, p.Y() * w, p.Z() * w, w});
            } else {
              v.insert(v.end(), {p.X(), p.Y(), p.Z()});
            }
          }
        }
        sf.vertex = kernel_array(v);
        answer_knots(s->UKnots(), s->UMultiplicities(), sf.n_u_knots, sf.u_knot_mult, sf.u_knot);
        answer_knots(s->VKnots(), s->VMultiplicities(), sf.n_v_knots, sf.v_knot_mult, sf.v_knot);
        // The flags come from the kept surface, since in open form s has lost its periodicity. A
        // periodic direction counts as closed without a geometric test.
        sf.is_u_periodic = surface->IsUPeriodic() ? QW_LOGICAL_true : QW_LOGICAL_false;
        sf.is_v_periodic = surface->IsVPeriodic() ? QW_LOGICAL_true : QW_LOGICAL_false;
        sf.is_u_closed = surface->IsUPeriodic() || s->IsUClosed() ? QW_LOGICAL_true : QW_LOGICAL_false;
        sf.is_v_closed = surface->IsVPeriodic() || s->IsVClosed() ? QW_LOGICAL_true : QW_LOGICAL_false;
        *bsurf_sf = sf;
      },
      kAsk);
}

QW_ERROR_code_t QW_BSURF_ask(int bsurf, QW_BSURF_sf_s* bsurf_sf) {
  return ask_bsurf("QW_BSURF_ask", bsurf, bsurf_sf, true);
}

QW_ERROR_code_t QW_BSURF__ask_own_form(int bsurf, QW_BSURF_sf_s* bsurf_sf) {
  return ask_bsurf("QW_BSURF__ask_own_form", bsurf, bsurf_sf, false);
}

QW_ERROR_code_t QW_OFFSET_create(const QW_OFFSET_sf_s* offset_sf, int* offset) {
  return call("QW_OFFSET_create", "CROFSU", [&] {
    must(offset_sf);
    must(offset);
    *offset = 0;
    if (!std::isfinite(offset_sf->offset)) fail(QW_ERROR_bad_value);
    // Offsets the full surface beneath any trims. The distance may be negative or zero; its sign
    // follows the surface normal.
    Handle(Geom_Surface) base = basis(geom(offset_sf->basis_surface, Kind::surf).surface);
    try {
      *offset = new_surface(new Geom_OffsetSurface(base, offset_sf->offset));
    } catch (const Standard_Failure&) {
      // OCCT can throw here, for instance on a basis surface that is not smooth enough to have a
      // continuous normal.
      fail(QW_ERROR_bad_value);
    }
  });
}

QW_ERROR_code_t QW_OFFSET_ask(int offset, QW_OFFSET_sf_s* offset_sf) {
  return call("QW_OFFSET_ask", "OUOFSU", [&] {
    must(offset_sf);
    Handle(Geom_OffsetSurface) s = Handle(Geom_OffsetSurface)::DownCast(basis(geom(offset, Kind::surf).surface));
    if (s.IsNull()) fail(QW_ERROR_wrong_class, offset);
    offset_sf->offset = s->Offset();
    // Each ask enters a new surface record and answers its tag, not the tag given at creation.
    offset_sf->basis_surface = new_surface(s->BasisSurface());
  });
}

QW_ERROR_code_t QW_SWEPT_create(const QW_SWEPT_sf_s* swept_sf, int* swept) {
  return call("QW_SWEPT_create", "CREXSU", [&] {
    must(swept_sf);
    must(swept);
    *swept = 0;
    const GeomData& c = geom(swept_sf->curve, Kind::curve);
    Handle(Geom_Curve) profile = c.curve;
    // A bounded curve is trimmed to its stored interval, so a change made by QW_CURVE_set_interval
    // shows in the sweep. An unbounded one, stored as 0 to 0, is swept whole.
    if (c.last > c.first) profile = new Geom_TrimmedCurve(basis(c.curve), c.first, c.last);
    *swept = new_surface(new Geom_SurfaceOfLinearExtrusion(profile, unit(swept_sf->direction)));
  });
}

QW_ERROR_code_t QW_SWEPT_ask(int swept, QW_SWEPT_sf_s* swept_sf) {
  return call("QW_SWEPT_ask", "OUEXSU", [&] {
    must(swept_sf);
    Handle(Geom_SurfaceOfLinearExtrusion) s =
        Handle(Geom_SurfaceOfLinearExtrusion)::DownCast(basis(geom(swept, Kind::surf).surface));
    if (s.IsNull()) fail(QW_ERROR_wrong_class, swept);
    gp_Dir d = s->Direction();
    swept_sf->direction = QW_VECTOR_s{{d.X(), d.Y(), d.Z()}};
    // Enters the profile as a new curve on every ask. If it was trimmed at creation, new_curve
    // takes the interval from that trim.
    swept_sf->curve = new_curve(s->BasisCurve());
  });
}

QW_ERROR_code_t QW_SPUN_create(const QW_SPUN_sf_s* spun_sf, int* spun) {
  return call("QW_SPUN_create", "CRRVSU", [&] {
    must(spun_sf);
    must(spun);
    *spun = 0;
    const GeomData& c = geom(spun_sf->curve, Kind::curve);
    Handle(Geom_Curve) profile = c.curve;
    // The same rule as for a sweep: the stored interval bounds the profile when there is one.
    if (c.last > c.first) profile = new Geom_TrimmedCurve(basis(c.curve), c.first, c.last);
    // The axis point must lie in the size box like any other position, and the axis direction may
    // have any usable length.
    gp_Ax1 axis(position(spun_sf->axis_location), unit(spun_sf->axis_direction));
    *spun = new_surface(new Geom_SurfaceOfRevolution(profile, axis));
  });
}

QW_ERROR_code_t QW_SPUN_ask(int spun, QW_SPUN_sf_s* spun_sf) {
  return call("QW_SPUN_ask", "OURVSU", [&] {
    must(spun_sf);
    Handle(Geom_SurfaceOfRevolution) s =
        Handle(Geom_SurfaceOfRevolution)::DownCast(basis(geom(spun, Kind::surf).surface));
    if (s.IsNull()) fail(QW_ERROR_wrong_class, spun);
    gp_Ax1 a = s->Axis();
    spun_sf->axis_location = QW_VECTOR_s{{a.Location().X(), a.Location().Y(), a.Location().Z()}};
    spun_sf->axis_direction = QW_VECTOR_s{{a.Direction().X(), a.Direction().Y(), a.Direction().Z()}};
    // As for a sweep, the profile is a new record on each ask.
    spun_sf->curve = new_curve(s->BasisCurve());
  });
}

QW_ERROR_code_t QW_CURVE_make_bcurve(int curve, const QW_INTERVAL_s* interval, double tolerance, int* bcurve) {
  return call("QW_CURVE_make_bcurve", "CRBSCU", [&] {
    must(interval);
    must(bcurve);
    *bcurve = 0;
    const Record& r = need(curve, Kind::curve);
    const double t0 = interval->value[0], t1 = interval->value[1];
    if (!std::isfinite(t0) || !std::isfinite(t1) || !(t1 > t0)) fail(QW_ERROR_bad_value);
    // The caller's interval replaces any trim, so the conversion starts from the full curve.
    Handle(Geom_Curve) c = basis(r.geom->curve);
    Handle(Geom_BSplineCurve) out;
    const int dimension = r.geom->dimension;
    try {
      Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(c);
      // An embedded curve is kept out of this branch even when its space curve is a B-spline; it
      // is approximated in the last branch.
      if (!b.IsNull() && r.cls != QW_CLASS_spcurve) {
        // Segment cuts in place, so it must work on a copy or the source curve would be shortened.
        out = Handle(Geom_BSplineCurve)::DownCast(b->Copy());
        const double eps = 1e-12 * std::max(1.0, t1 - t0);
        // An interval that covers the whole curve, within a small relative slack, leaves its knots
        // alone. A periodic curve is always cut, since even one full period has to come out as an
        // open curve.
        if (t0 > out->FirstParameter() + eps || t1 < out->LastParameter() - eps || out->IsPeriodic()) {
          out->Segment(t0, t1);
        }
      } else if (r.cls == QW_CLASS_line || r.cls == QW_CLASS_circle || r.cls == QW_CLASS_ellipse) {
        // Lines, circles and ellipses convert exactly, so the tolerance plays no part.
        out = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, t0, t1));
      } else {
        // Tested only where something is approximated; the exact branches accept any tolerance,
        // zero included.
        if (!(tolerance > 0.0)) fail(QW_ERROR_bad_value);
        // Asks for C2 continuity with at most 64 segments of degree 8 or less.
        GeomConvert_ApproxCurve approx(new Geom_TrimmedCurve(c, t0, t1), tolerance, GeomAbs_C2, 64, 8);
        if (!approx.HasResult()) fail(QW_ERROR_internal, curve);
        out = approx.Curve();
      }
    } catch (const Standard_Failure&) {
      fail(QW_ERROR_internal, curve);
    }
    *bcurve = new_curve(out, out->FirstParameter(), out->LastParameter(), dimension);
  });
}

QW_ERROR_code_t QW_SURF_make_bsurf(int surf, const double uvbox[4], double tolerance, int* bsurf) {
  return call("QW_SURF_make_bsurf", "CRBSSF", [&] {
    must(uvbox);
    must(bsurf);
    *bsurf = 0;
    Handle(Geom_Surface) s = basis(geom(surf, Kind::surf).surface);
    Handle(Geom_Surface) part = trimmed(s, uvbox);
    Handle(Geom_BSplineSurface) out;
    try {
      // The direct conversion is tried first and ignores the tolerance. A failure only clears the
      // handle, which sends the work on to the approximation.
      out = GeomConvert::SurfaceToBSplineSurface(part);
    } catch (const Standard_Failure&) {
      out.Nullify();
    }
    if (out.IsNull()) {
      // The tolerance matters only once the direct conversion has failed, so a bad one goes
      // unnoticed when that succeeds.
      if (!(tolerance > 0.0)) fail(QW_ERROR_bad_value);
      try {
        GeomConvert_ApproxSurface approx(part, tolerance, GeomAbs_C1, GeomAbs_C1, 9, 9, 32, 1);
        if (approx.HasResult()) out = approx.Surface();
      } catch (const Standard_Failure&) {
        out.Nullify();
      }
    }
    if (out.IsNull()) fail(QW_ERROR_internal, surf);
    *bsurf = new_surface(out);
  });
}

QW_ERROR_code_t QW_CURVE_make_curve_reversed(int curve, int* reversed) {
  return call("QW_CURVE_make_curve_reversed", "REVCUR", [&] {
    must(reversed);
    *reversed = 0;
    const GeomData& g = geom(curve, Kind::curve);
    // Reversed() makes a new curve, so the source keeps its direction.
    Handle(Geom_Curve) r = basis(g.curve)->Reversed();
    double first = g.first, last = g.last;
    if (last > first) {
      // The ends swap as they are mapped, which keeps first below last. On a line the parameter u
      // becomes -u, so 2 to 5 turns into -5 to -2. An unbounded 0 to 0 is carried over as it is.
      first = basis(g.curve)->ReversedParameter(g.last);
      last = basis(g.curve)->ReversedParameter(g.first);
    }
    *reversed = new_curve(r, first, last, g.dimension);
  });
}

QW_ERROR_code_t QW_GEOM_delete_single(int geom) {
  return call("QW_GEOM_delete_single", "DELENT", [&] {
    const Record& r = need(geom);
    // Only points, curves and surfaces go this way; other kinds of record are refused.
    if (r.kind != Kind::point && r.kind != Kind::curve && r.kind != Kind::surf) fail(QW_ERROR_wrong_class, geom);
    // Geometry that something owns is refused, so no owner is left pointing at a dead tag.
    if (r.owner != 0) fail(QW_ERROR_wrong_class, geom);
    // Read before kill(), because r refers to the very record that is about to go.
    const int partition = r.partition;
    kill(geom);
    touch(partition);
  });
}

QW_ERROR_code_t QW_CURVE_embed_in_surf(int bcurve_2d, int surf, int* spcurve) {
  return call("QW_CURVE_embed_in_surf", "EMBCUR", [&] {
    must(spcurve);
    *spcurve = 0;
    const Record& c = need(bcurve_2d, Kind::curve);
    // Only parameter-space curves can be embedded; their x and y are read as u and v on the
    // surface.
    if (c.geom->dimension != 2) fail(QW_ERROR_wrong_class, bcurve_2d);
    Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(basis(c.geom->curve));
    if (b.IsNull()) fail(QW_ERROR_wrong_class, bcurve_2d);
    Handle(Geom_Surface) s = geom(surf, Kind::surf).surface;
    // The whole range of the B-curve is embedded, whatever interval its record holds. OCCT
    // exceptions from the flattening or the fit end as an internal error on the curve's tag.
    try {
      *spcurve = new_spcurve(flat(b), b->FirstParameter(), b->LastParameter(), s);
    } catch (const Standard_Failure&) {
      fail(QW_ERROR_internal, bcurve_2d);
    }
  });
}

QW_ERROR_code_t QW_SPCURVE_ask(int spcurve, int* surf, int* bcurve_2d) {
  return call("QW_SPCURVE_ask", "OUSPCU", [&] {
    must(surf);
    must(bcurve_2d);
    *surf = *bcurve_2d = 0;
    const Record& r = need(spcurve, Kind::curve);
    // A parameter-space B-curve is its own underlying B-curve.
    if (r.cls == QW_CLASS_bcurve && r.geom->dimension == 2) {
      *bcurve_2d = new_curve(Handle(Geom_Curve)::DownCast(r.geom->curve->Copy()), r.geom->first, r.geom->last, 2);
      return;
    }
    // An ordinary space curve has no parameter curve to answer.
    if (r.cls != QW_CLASS_spcurve || r.geom->parameter_curve.IsNull()) fail(QW_ERROR_wrong_class, spcurve);
    // The answer is a copy under a new tag, so the caller may delete it without harm to the
    // embedded curve.
    Handle(Geom_Curve) pc = r.geom->parameter_curve;
    *bcurve_2d = new_curve(Handle(Geom_Curve)::DownCast(pc->Copy()), r.geom->first, r.geom->last, 2);
    // The surface is answered when it is an entity: the surface of the fin's face.
    if (r.owner != 0 && need(r.owner).kind == Kind::fin) {
      // The route is fin to loop to face by index, then to the face's tag, whose attached surface
      // is the answer.
      TopolRef fin = need_topol(r.owner, Kind::fin);
      *surf = attached_geometry(fin.data->tags[kFace][fin.data->loops[fin.data->fins[fin.index].loop].face]);
    }
  });
}

QW_ERROR_code_t QW_CURVE_make_spcurves(int curve, const QW_INTERVAL_s* interval, int surf, QW_LOGICAL_t split_periodic,
                                       double tolerance, int* n_spcurves, int** spcurves) {
  return call("QW_CURVE_make_spcurves", "CRSPCU", [&] {
    (void)split_periodic;
    must(interval);
    // Both outputs may be null. They are cleared first, so they stay empty when a later check
    // refuses the call.
    if (n_spcurves) *n_spcurves = 0;
    if (spcurves) *spcurves = nullptr;
    const GeomData& c = geom(curve, Kind::curve);
    Handle(Geom_Surface) s = geom(surf, Kind::surf).surface;
    const double t0 = interval->value[0], t1 = interval->value[1];
    if (!(t1 > t0) || !(tolerance > 0.0)) fail(QW_ERROR_bad_value);
    // OCCT takes this by reference and may overwrite it with the tolerance it reached, so the
    // caller's value is passed as a copy.
    double reached = tolerance;
    Handle(Geom2d_Curve) pc;
    try {
      pc = GeomProjLib::Curve2d(basis(c.curve), t0, t1, s, reached);
    } catch (const Standard_Failure&) {
      pc.Nullify();
    }
    if (pc.IsNull()) fail(QW_ERROR_internal, curve);
    // The projected curve supplies the interval, and exactly one embedded curve is answered,
    // whatever split_periodic says.
    std::vector<int> out{new_spcurve(pc, pc->FirstParameter(), pc->LastParameter(), s)};
    answer_tags(out, n_spcurves, spcurves);
  });
}

QW_ERROR_code_t QW_BCURVE_find_g1_discontinuity(int bcurve, const QW_INTERVAL_s* interval, double angle, int* n_params,
                                                double** params) {
  return call(
      "QW_BCURVE_find_g1_discontinuity", "FIG1DI",
      [&] {
        must(interval);
        Handle(Geom_BSplineCurve) c = as_bspline(bcurve);
        std::vector<double> out;
        const double eps = 1e-12;
        // Only inner knots can carry a corner, as each needs a span on both sides.
        for (int k = 2; k < c->NbKnots(); ++k) {
          const double u = c->Knot(k);
          // Corners at the ends of the interval are left out, with a slack of 1e-12.
          if (u <= interval->value[0] + eps || u >= interval->value[1] - eps) continue;
          // Below full multiplicity the first derivative is continuous across the knot. On a
          // polyline of degree 1 every inner knot passes this test.
          if (c->Multiplicity(k) < c->Degree()) continue;
          gp_Pnt p;
          gp_Vec left, right;
          // LocalD1 evaluates on the span named by the knot indices, so the same parameter gives
          // the tangent arriving from the left here and the one leaving to the right below.
          c->LocalD1(u, k - 1, k, p, left);
          c->LocalD1(u, k, k + 1, p, right);
          // The lengths come first because Angle() throws on a null vector; a vanishing tangent is
          // reported as a break. The angle is in radians: a right-angled corner, about 1.57, is
          // reported for a limit of 0.1.
          if (left.Magnitude() < 1e-15 || right.Magnitude() < 1e-15 || left.Angle(right) > angle) out.push_back(u);
        }
        if (n_params) *n_params = static_cast<int>(out.size());
        if (params) *params = kernel_array(out);
      },
      kAsk);
}

QW_ERROR_code_t QW_SURF_ask_part(int surf, int* part) {
  return call(
      "QW_SURF_ask_part", "IDPASU",
      [&] {
        must(part);
        // A standalone surface belongs to no body and is answered with 0.
        const Record& s = need(surf, Kind::surf);
        *part = s.owner != 0 ? s.body : 0;
      },
      kAsk);
}

}  // extern "C"
