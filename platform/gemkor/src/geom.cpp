// Transforms (4x4 matrices turned into OCCT transformations) and geometry: points, and the
// curves and surfaces attached to edges and faces.
#include <gemkor/qw_geom.h>

#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <cmath>
#include <gp_Ax1.hxx>
#include <gp_Circ.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Elips.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Lin.hxx>
#include <gp_Mat.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "kernel_internal.h"

namespace gemkor {

namespace {

using Matrix = std::array<double, 16>;

// Matrices are stored row by row and act on column vectors, so the translation is in column 3.
double at(const Matrix& m, int r, int c) { return m[r * 4 + c]; }

Matrix identity() {
  Matrix m{};
  m[0] = m[5] = m[10] = m[15] = 1.0;
  return m;
}

// OCCT's transformation has three rows counted from 1; the bottom row comes from the identity.
// Value includes the scale, so element 15 stays 1.
Matrix from_trsf(const gp_Trsf& t) {
  Matrix m = identity();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) m[r * 4 + c] = t.Value(r + 1, c + 1);
  }
  return m;
}

// The linear part divided by the homogeneous scale, and the translation.
void split(const Matrix& m, gp_Mat& linear, gp_XYZ& translation) {
  // The scale must not be zero, which validate ensures. With a scale of 2, a diagonal entry of 4
  // becomes 2 and a translation of 6 becomes 3.
  double s = at(m, 3, 3);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) linear.SetValue(r + 1, c + 1, at(m, r, c) / s);
  }
  translation.SetCoord(at(m, 0, 3) / s, at(m, 1, 3) / s, at(m, 2, 3) / s);
}

// Every matrix passes through here before it is stored, and the later code relies on that for its
// divisions.
void validate(const Matrix& m) {
  for (double v : m) {
    if (!std::isfinite(v)) fail(QW_ERROR_bad_value);
  }
  // Perspective terms are refused exactly, without tolerance. This has to come before split, which
  // divides by the last element.
  if (at(m, 3, 0) != 0.0 || at(m, 3, 1) != 0.0 || at(m, 3, 2) != 0.0 || at(m, 3, 3) == 0.0) fail(QW_ERROR_bad_value);
  gp_Mat linear;
  gp_XYZ translation;
  split(m, linear, translation);
  // Singular matrices are refused, mirrors are not, since only the size counts. A uniform scale
  // enters cubed: 1e-4 gives 1e-12 and passes, 1e-6 gives 1e-18 and fails.
  if (std::fabs(linear.Determinant()) < 1e-15) fail(QW_ERROR_bad_value);
}

// Expects a matrix that validate has accepted, as it tests nothing itself.
int new_transf(const Matrix& m) {
  Record r;
  r.kind = Kind::transf;
  r.cls = QW_CLASS_transf;
  r.matrix = m;
  int tag = new_tag();
  add_record(tag, std::move(r));
  return tag;
}

// Returns a reference into the record's geometry, not a copy; a tag of another kind does not get
// past need.
const GeomData& need_geom(int tag, Kind kind) {
  Record& r = need(tag, kind);
  return *r.geom;
}

void put(QW_VECTOR_s& out, const gp_XYZ& v) {
  out.coord[0] = v.X();
  out.coord[1] = v.Y();
  out.coord[2] = v.Z();
}

void put_frame(QW_AXIS2_sf_s& out, const gp_Pnt& location, const gp_Dir& axis, const gp_Dir& x) {
  put(out.location, location.XYZ());
  put(out.axis, axis.XYZ());
  put(out.ref_direction, x.XYZ());
}

// The curve of a curve entity of the given class, without its trimming.
GeomAdaptor_Curve basis_curve(int tag, int cls) {
  Record& r = need(tag, Kind::curve);
  // The typed accessors of the adaptor, such as Line, throw on another type of curve, so the class
  // is settled first.
  if (r.cls != cls) fail(QW_ERROR_wrong_class, tag);
  Handle(Geom_Curve) c = r.geom->curve;
  while (c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
  return GeomAdaptor_Curve(c);
}

GeomAdaptor_Surface basis_surface(int tag, int cls) {
  Record& r = need(tag, Kind::surf);
  if (r.cls != cls) fail(QW_ERROR_wrong_class, tag);
  Handle(Geom_Surface) s = r.geom->surface;
  // Trims may be nested, so they are peeled off until the underlying surface appears.
  while (s->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
    s = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)->BasisSurface();
  }
  return GeomAdaptor_Surface(s);
}

const unsigned kAsk = kNeedsSession | kNoJournal;

}  // namespace

// Succeeds only for rotation, mirror, uniform scale and translation. On false, trsf is left as it
// was, and transf_as_gtrsf can still represent the matrix.
bool transf_as_trsf(const std::array<double, 16>& m, gp_Trsf& trsf) {
  gp_Mat linear;
  gp_XYZ translation;
  split(m, linear, translation);
  // For a rotation times a scale k, the transpose times the matrix is k squared times the
  // identity. Twice the identity gives 4 on the whole diagonal and passes; a diagonal of 1, 1, 2
  // gives 1, 1, 4 and fails.
  gp_Mat gram = linear.Transposed() * linear;
  double k2 = gram.Value(1, 1);
  if (k2 <= 0.0) return false;
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 3; ++c) {
      double expected = r == c ? k2 : 0.0;
      // The tolerance is relative to k squared, so tiny and huge scales are judged alike.
      if (std::fabs(gram.Value(r, c) - expected) > 1e-9 * k2) return false;
    }
  }
  try {
    gp_Trsf t;
    t.SetValues(linear.Value(1, 1), linear.Value(1, 2), linear.Value(1, 3), translation.X(), linear.Value(2, 1),
                linear.Value(2, 2), linear.Value(2, 3), translation.Y(), linear.Value(3, 1), linear.Value(3, 2),
                linear.Value(3, 3), translation.Z());
    // SetValues splits off the scale and may adjust the rest to be orthogonal, so the result is
    // compared with the input before it is accepted.
    for (int r = 1; r <= 3; ++r) {
      for (int c = 1; c <= 3; ++c) {
        if (std::fabs(t.Value(r, c) - linear.Value(r, c)) > 1e-9 * std::sqrt(k2)) return false;
      }
    }
    trsf = t;
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

// Takes any linear part, including shear and unequal scales, and so has no way to fail.
gp_GTrsf transf_as_gtrsf(const std::array<double, 16>& m) {
  gp_Mat linear;
  gp_XYZ translation;
  split(m, linear, translation);
  gp_GTrsf g;
  g.SetVectorialPart(linear);
  g.SetTranslationPart(translation);
  return g;
}

}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_TRANSF_create(const QW_TRANSF_sf_s* transf_sf, int* transf) {
  return call("QW_TRANSF_create", "CRETFM", [&] {
    if (!transf_sf || !transf) fail(QW_ERROR_bad_value);
    *transf = 0;
    Matrix m;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) m[r * 4 + c] = transf_sf->matrix[r][c];
    }
    // Validation comes before the record is made, so a refused matrix leaves the result at 0 and
    // creates nothing.
    validate(m);
    *transf = new_transf(m);
  });
}

QW_ERROR_code_t QW_TRANSF_create_translation(const QW_VECTOR_s* translation, int* transf) {
  return call("QW_TRANSF_create_translation", "CRETFM", [&] {
    if (!translation || !transf) fail(QW_ERROR_bad_value);
    *transf = 0;
    Matrix m = identity();
    // Fills elements 3, 7 and 11, the translation column.
    for (int i = 0; i < 3; ++i) m[i * 4 + 3] = translation->coord[i];
    validate(m);
    *transf = new_transf(m);
  });
}

QW_ERROR_code_t QW_TRANSF_create_rotation(const QW_VECTOR_s* point, const QW_VECTOR_s* axis, double angle,
                                          int* transf) {
  return call("QW_TRANSF_create_rotation", "CRETFM", [&] {
    if (!point || !axis || !transf) fail(QW_ERROR_bad_value);
    *transf = 0;
    gp_Vec a(axis->coord[0], axis->coord[1], axis->coord[2]);
    // The axis need not be a unit vector, as gp_Dir normalises it, but a near-zero one has no
    // direction and would make gp_Dir throw. The angle is in radians.
    if (!std::isfinite(angle) || !(a.Magnitude() > 1e-12)) fail(QW_ERROR_bad_value);
    gp_Trsf t;
    t.SetRotation(gp_Ax1(gp_Pnt(point->coord[0], point->coord[1], point->coord[2]), gp_Dir(a)), angle);
    Matrix m = from_trsf(t);
    // The point's coordinates were not tested above; non-finite ones are caught here, in the
    // finished matrix.
    validate(m);
    *transf = new_transf(m);
  });
}

QW_ERROR_code_t QW_TRANSF_create_equal_scale(const QW_VECTOR_s* point, double factor, int* transf) {
  return call("QW_TRANSF_create_equal_scale", "CRETFM", [&] {
    if (!point || !transf) fail(QW_ERROR_bad_value);
    *transf = 0;
    // A negative factor is allowed and mirrors through the point as well as scaling.
    if (!std::isfinite(factor) || std::fabs(factor) < 1e-12) fail(QW_ERROR_bad_value);
    gp_Trsf t;
    // The point stays fixed: scaling by 2 about (1,0,0) gives an x translation of -1, and 2 * 1 -
    // 1 is 1 again.
    t.SetScale(gp_Pnt(point->coord[0], point->coord[1], point->coord[2]), factor);
    Matrix m = from_trsf(t);
    validate(m);
    *transf = new_transf(m);
  });
}

QW_ERROR_code_t QW_TRANSF_ask(int transf, QW_TRANSF_sf_s* transf_sf) {
  return call(
      "QW_TRANSF_ask", "OUTTFM",
      [&] {
        if (!transf_sf) fail(QW_ERROR_bad_value);
        // The matrix is returned as stored, so a homogeneous scale other than 1 is not divided
        // out.
        const Matrix& m = need(transf, Kind::transf).matrix;
        for (int r = 0; r < 4; ++r) {
          for (int c = 0; c < 4; ++c) transf_sf->matrix[r][c] = m[r * 4 + c];
        }
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_TRANSF_transform(int first, int second, int* result) {
  return call("QW_TRANSF_transform", "MULTFM", [&] {
    if (!result) fail(QW_ERROR_bad_value);
    *result = 0;
    const Matrix& a = need(first, Kind::transf).matrix;
    const Matrix& b = need(second, Kind::transf).matrix;
    Matrix m{};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        double sum = 0.0;
        // The second matrix stands on the left, so the first transform acts first. Moving by 1 in
        // x and then doubling about the origin takes 0 to 1 to 2; the other order would give 1.
        for (int i = 0; i < 4; ++i) sum += at(b, r, i) * at(a, i, c);
        m[r * 4 + c] = sum;
      }
    }
    // Two acceptable matrices can still multiply to one that is too close to singular, so the
    // product is checked again.
    validate(m);
    *result = new_transf(m);
  });
}

QW_ERROR_code_t QW_TRANSF_apply_to_position(int transf, const QW_VECTOR_s* position, QW_VECTOR_s* result) {
  return call(
      "QW_TRANSF_apply_to_position", "APPTRA",
      [&] {
        if (!position || !result) fail(QW_ERROR_bad_value);
        const Matrix& m = need(transf, Kind::transf).matrix;
        // The position is copied before anything is written, so position and result may be the
        // same vector.
        double p[4] = {position->coord[0], position->coord[1], position->coord[2], 1.0};
        double out[4];
        for (int r = 0; r < 4; ++r) {
          out[r] = 0.0;
          for (int c = 0; c < 4; ++c) out[r] += at(m, r, c) * p[c];
        }
        // Dividing by the fourth component undoes the homogeneous scale; it cannot be zero, as
        // validate refused such matrices.
        for (int i = 0; i < 3; ++i) result->coord[i] = out[i] / out[3];
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_POINT_create(const QW_VECTOR_s* position, int* point) {
  return call("QW_POINT_create", "CRPOIN", [&] {
    if (!position || !point) fail(QW_ERROR_bad_value);
    *point = 0;
    for (double c : position->coord) {
      // Tested first so that infinity is reported as a bad value rather than as outside the size
      // box, and because NaN would slip through the comparison below.
      if (!std::isfinite(c)) fail(QW_ERROR_bad_value);
      // Each coordinate may reach 500 either way, the limit itself included.
      if (std::fabs(c) > 500.0) fail(QW_ERROR_size_box);
    }
    auto g = std::make_shared<GeomData>();
    g->point = gp_Pnt(position->coord[0], position->coord[1], position->coord[2]);
    Record r;
    r.kind = Kind::point;
    r.cls = QW_CLASS_point;
    r.partition = K().current_partition;
    r.geom = g;
    int tag = new_tag();
    add_record(tag, std::move(r));
    touch(K().current_partition);
    *point = tag;
  });
}

QW_ERROR_code_t QW_POINT_ask(int point, QW_VECTOR_s* position) {
  return call(
      "QW_POINT_ask", "OUTPOI",
      [&] {
        if (!position) fail(QW_ERROR_bad_value);
        put(*position, need_geom(point, Kind::point).point.XYZ());
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_CURVE_eval(int curve, double t, int n_derivs, QW_VECTOR_s* results) {
  return call(
      "QW_CURVE_eval", "ENPOPC",
      [&] {
        // The caller must provide room for n_derivs + 1 vectors. The parameter is not compared
        // with the curve's interval.
        if (!results || n_derivs < 0 || n_derivs > 2 || !std::isfinite(t)) fail(QW_ERROR_bad_value);
        const GeomData& g = need_geom(curve, Kind::curve);
        gp_Pnt p;
        gp_Vec d1, d2;
        // Both derivatives are computed whatever was asked for, so a foreign curve's callback is
        // called for order 2 even when only the point is wanted.
        g.curve->D2(t, p, d1, d2);
        put(results[0], p.XYZ());
        if (n_derivs >= 1) put(results[1], d1.XYZ());
        if (n_derivs >= 2) put(results[2], d2.XYZ());
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_CURVE_ask_interval(int curve, QW_INTERVAL_s* interval) {
  return call(
      "QW_CURVE_ask_interval", "ENCUPA",
      [&] {
        if (!interval) fail(QW_ERROR_bad_value);
        const GeomData& g = need_geom(curve, Kind::curve);
        // The limits come from the record, not from the curve object.
        interval->value[0] = g.first;
        interval->value[1] = g.last;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_SURF_eval(int surf, double u, double v, QW_VECTOR_s results[3]) {
  return call(
      "QW_SURF_eval", "ENPOPS",
      [&] {
        if (!results || !std::isfinite(u) || !std::isfinite(v)) fail(QW_ERROR_bad_value);
        const GeomData& g = need_geom(surf, Kind::surf);
        gp_Pnt p;
        gp_Vec du, dv;
        // Results are the point, then the u and v derivatives; these are not normalised and no
        // normal is given.
        g.surface->D1(u, v, p, du, dv);
        put(results[0], p.XYZ());
        put(results[1], du.XYZ());
        put(results[2], dv.XYZ());
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_SURF_ask_uvbox(int surf, double uvbox[4]) {
  return call(
      "QW_SURF_ask_uvbox", "ENSUPA",
      [&] {
        if (!uvbox) fail(QW_ERROR_bad_value);
        const GeomData& g = need_geom(surf, Kind::surf);
        // For a foreign surface the order is u low, u high, v low, v high, as its creation stored
        // them.
        for (int i = 0; i < 4; ++i) uvbox[i] = g.uvbox[i];
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_LINE_ask(int line, QW_LINE_sf_s* line_sf) {
  return call(
      "QW_LINE_ask", "OUTLIN",
      [&] {
        must(line_sf);
        // Trimming is removed, so the location is the origin of the infinite line, not the start
        // of an edge. The direction has unit length.
        gp_Lin l = basis_curve(line, QW_CLASS_line).Line();
        put(line_sf->location, l.Location().XYZ());
        put(line_sf->direction, l.Direction().XYZ());
      },
      kAsk);
}

QW_ERROR_code_t QW_CIRCLE_ask(int circle, QW_CIRCLE_sf_s* circle_sf) {
  return call(
      "QW_CIRCLE_ask", "OUTCIR",
      [&] {
        must(circle_sf);
        gp_Circ c = basis_curve(circle, QW_CLASS_circle).Circle();
        // The axis is the normal of the circle's plane, and the reference direction points to
        // where the parameter is 0.
        put_frame(circle_sf->basis_set, c.Location(), c.Axis().Direction(), c.XAxis().Direction());
        circle_sf->radius = c.Radius();
      },
      kAsk);
}

QW_ERROR_code_t QW_ELLIPSE_ask(int ellipse, QW_ELLIPSE_sf_s* ellipse_sf) {
  return call(
      "QW_ELLIPSE_ask", "OUTELL",
      [&] {
        must(ellipse_sf);
        gp_Elips e = basis_curve(ellipse, QW_CLASS_ellipse).Ellipse();
        put_frame(ellipse_sf->basis_set, e.Location(), e.Axis().Direction(), e.XAxis().Direction());
        // OCCT keeps the major radius at least as large as the minor one, so R1 is never below R2.
        ellipse_sf->R1 = e.MajorRadius();
        ellipse_sf->R2 = e.MinorRadius();
      },
      kAsk);
}

QW_ERROR_code_t QW_PLANE_ask(int plane, QW_PLANE_sf_s* plane_sf) {
  return call(
      "QW_PLANE_ask", "OUTPLA",
      [&] {
        must(plane_sf);
        // The frame is that of the surface itself; how a face using the plane is turned is not
        // considered.
        gp_Ax3 a = basis_surface(plane, QW_CLASS_plane).Plane().Position();
        put_frame(plane_sf->basis_set, a.Location(), a.Direction(), a.XDirection());
      },
      kAsk);
}

QW_ERROR_code_t QW_CYL_ask(int cyl, QW_CYL_sf_s* cyl_sf) {
  return call(
      "QW_CYL_ask", "OUTCYL",
      [&] {
        must(cyl_sf);
        gp_Cylinder c = basis_surface(cyl, QW_CLASS_cyl).Cylinder();
        // The location is a point on the cylinder's axis and says nothing about where a face
        // begins or ends.
        put_frame(cyl_sf->basis_set, c.Location(), c.Position().Direction(), c.Position().XDirection());
        cyl_sf->radius = c.Radius();
      },
      kAsk);
}

QW_ERROR_code_t QW_CONE_ask(int cone, QW_CONE_sf_s* cone_sf) {
  return call(
      "QW_CONE_ask", "OUTCON",
      [&] {
        must(cone_sf);
        gp_Cone c = basis_surface(cone, QW_CLASS_cone).Cone();
        put_frame(cone_sf->basis_set, c.Location(), c.Position().Direction(), c.Position().XDirection());
        // This is the radius in the plane through the location, not at the apex. With radius 3 and
        // a semi-angle of 45 degrees, one unit along the axis the radius is 4. The angle is in
        // radians, and a negative one narrows the cone along its axis.
        cone_sf->radius = c.RefRadius();
        cone_sf->semi_angle = c.SemiAngle();
      },
      kAsk);
}

QW_ERROR_code_t QW_SPHERE_ask(int sphere, QW_SPHERE_sf_s* sphere_sf) {
  return call(
      "QW_SPHERE_ask", "OUTSPH",
      [&] {
        must(sphere_sf);
        gp_Sphere s = basis_surface(sphere, QW_CLASS_sphere).Sphere();
        // The location is the centre; the two directions only fix where the parameters start.
        put_frame(sphere_sf->basis_set, s.Location(), s.Position().Direction(), s.Position().XDirection());
        sphere_sf->radius = s.Radius();
      },
      kAsk);
}

QW_ERROR_code_t QW_TORUS_ask(int torus, QW_TORUS_sf_s* torus_sf) {
  return call(
      "QW_TORUS_ask", "OUTTOR",
      [&] {
        must(torus_sf);
        gp_Torus t = basis_surface(torus, QW_CLASS_torus).Torus();
        put_frame(torus_sf->basis_set, t.Location(), t.Position().Direction(), t.Position().XDirection());
        // The major radius runs from the centre to the middle of the tube, the minor one is the
        // tube's own.
        torus_sf->major_radius = t.MajorRadius();
        torus_sf->minor_radius = t.MinorRadius();
      },
      kAsk);
}

}  // extern "C"
