// Enquiries of the kernel's older interface over topology and geometry: transforms, copies,
// owners, edge, curve and surface descriptions (an edge's B-curve form among them),
// parameterisations, boxes, evaluations and nearest points, and bodies of standalone geometry.
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_topol.h>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <BndLib_Add3dCurve.hxx>
#include <BndLib_AddSurface.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <algorithm>
#include <array>
#include <cmath>
#include <gp_Circ.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Elips.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>
#include <vector>

#include "assembly_internal.h"
#include "kernel_internal.h"

namespace gemkor {

bool transf_as_trsf(const std::array<double, 16>& m, gp_Trsf& trsf);
// Fills the four parameter bounds and four bound kinds that KI_ensupa passes straight back;
// curve_params below does the same for KI_encupa with one range and two kinds.
void surface_params(const Handle(Geom_Surface) & surface, double ranges[4], int kinds[4]);
void curve_params(const GeomData& g, double range[2], int kinds[2]);
// Takes bounds already settled by wire_of_curve, which supplies the whole range when the caller
// gave none.
int wire_body_of_curve(int curve, double t0, double t1);
int sheet_body_of_faces(int n_faces, const int* faces);

namespace {

// For routines that only report on existing entities. Routines that create tags (transforms,
// bodies, result lists) use kKiMake, which leaves kNoJournal out, so an enquiry that starts to
// return a new list has to change flags too.
const unsigned kKiAsk = kNeedsSession | kLegacy | kNoJournal;
const unsigned kKiMake = kNeedsSession | kLegacy;

// Skips a null destination, so the callers can treat their vector arguments as optional without
// testing each one.
void put3(double* out, const gp_XYZ& v) {
  if (!out) return;
  out[0] = v.X();
  out[1] = v.Y();
  out[2] = v.Z();
}

gp_Pnt pnt3(const double* p) { return gp_Pnt(p[0], p[1], p[2]); }

// The kind goes to need first, because geom is dereferenced without a test of its own.
const GeomData& geom_of(int tag, Kind kind) { return *need(tag, kind).geom; }

// Peels off nested trims until the underlying curve is reached. The trimmed range is lost on the
// way, so callers that need the interval take it from GeomData's first and last or from the
// untouched curve.
Handle(Geom_Curve) basis(Handle(Geom_Curve) c) {
  while (c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
  return c;
}

// Surface counterpart of the curve version: a trimmed cylinder comes back as the cylinder itself,
// which lets the caller read its axis and radius.
Handle(Geom_Surface) basis(Handle(Geom_Surface) s) {
  while (s->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
    s = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)->BasisSurface();
  }
  return s;
}

// The edge tag of an edge or fin, with the entity's sense along the edge's curve.
int edge_of(const TopolRef& t, int tag, int* sense) {
  // An edge is its own answer and by definition runs along its curve. A fin leads to its edge,
  // with -1 when the fin is reversed; any other kind of topology is a wrong class.
  if (t.kind == kEdge) {
    *sense = 1;
    return tag;
  }
  if (t.kind == kFin) {
    const FinInfo& f = t.data->fins[t.index];
    *sense = f.sense == TopAbs_REVERSED ? -1 : 1;
    return t.data->tags[kEdge][f.edge];
  }
  fail(QW_ERROR_wrong_class, tag);
}

int new_int_list(std::vector<int> values) { return new_list(QW_CLASS_int_list, std::move(values), {}); }
int new_real_list(std::vector<double> values) { return new_list(QW_CLASS_real_list, {}, std::move(values)); }

// Slack for comparing parameters: relative for long spans, with a floor for short ones. A span of
// 0.5 gives 1e-9, a span of 1000 gives 1e-6.
double parameter_tolerance(double span) { return 1e-9 * std::max(1.0, std::fabs(span)); }

// A wire body of the curve over the bounds, or over its whole range. The older interface takes a
// periodic B-curve only within its knots; other periodic curves take any bounds.
int wire_of_curve(int curve, bool bounded, std::array<double, 2> bounds) {
  // The interval and the untrimmed curve are both needed: periodicity and natural range are asked
  // of the basis, since a trimmed circle is not itself periodic, while the starting point comes
  // from the stored interval.
  const GeomData& g = geom_of(curve, Kind::curve);
  const Handle(Geom_Curve) c = basis(g.curve);
  if (!bounded) {
    // One full turn from the stored start rather than from zero: a circle whose first is 1 becomes
    // the range 1 to 1 + 2π, so the wire begins where the curve does.
    if (c->IsPeriodic()) {
      bounds = {g.first, g.first + c->Period()};
    } else {
      bounds = {c->FirstParameter(), c->LastParameter()};
      // A trimmed curve of an unbounded basis (a trimmed line) gives its own range.
      if (Precision::IsInfinite(bounds[0]) || Precision::IsInfinite(bounds[1])) {
        bounds = {g.curve->FirstParameter(), g.curve->LastParameter()};
      }
      // Still infinite after trying the trimmed range, so there is no finite piece to make a wire
      // from; an untrimmed line without bounds ends here.
      if (Precision::IsInfinite(bounds[0]) || Precision::IsInfinite(bounds[1])) fail(QW_ERROR_bad_value, curve);
    }
  } else {
    // Written as a negated comparison so that equal bounds fail as well as reversed ones. The
    // finite tests come first because an infinite upper bound would pass the comparison.
    if (!std::isfinite(bounds[0]) || !std::isfinite(bounds[1]) || !(bounds[1] > bounds[0])) {
      fail(QW_ERROR_bad_value, curve);
    }
    if (c->IsPeriodic() && c->IsKind(STANDARD_TYPE(Geom_BSplineCurve))) {
      // The slack lets bounds that miss an end knot by rounding through. With knots from 0 to 1,
      // an upper bound of 1 + 5e-10 is accepted and 1.1 gives QW_ERROR_bad_interval.
      const double tol = parameter_tolerance(c->Period());
      if (bounds[0] < c->FirstParameter() - tol || bounds[1] > c->LastParameter() + tol) {
        fail(QW_ERROR_bad_interval, curve);
      }
    }
  }
  return wire_body_of_curve(curve, bounds[0], bounds[1]);
}

// A sheet body of one face of the surface over the bounds, or its own range where none are given.
int sheet_of_surface(int surf, const std::array<bool, 2>& bounded, const std::array<std::array<double, 2>, 2>& bounds) {
  const Handle(Geom_Surface) s = geom_of(surf, Kind::surf).surface;
  double own[4];
  // Bounds fills u low, u high, v low, v high. The loop below relies on that order, as direction d
  // uses slots 2d and 2d + 1 in both own and r.
  s->Bounds(own[0], own[1], own[2], own[3]);
  double r[4];
  for (int d = 0; d < 2; ++d) {
    double& lo = r[2 * d];
    double& hi = r[2 * d + 1];
    if (bounded[d]) {
      lo = bounds[d][0];
      hi = bounds[d][1];
      if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) fail(QW_ERROR_bad_value, surf);
      // A periodic direction may start anywhere, so only a non-periodic one is held to the
      // surface's own range. For a cylinder, u from 3 to 8 is allowed although its natural range
      // is 0 to 2π.
      const bool periodic = d == 0 ? s->IsUPeriodic() : s->IsVPeriodic();
      const double tol = parameter_tolerance(hi - lo);
      if (!periodic && (lo < own[2 * d] - tol || hi > own[2 * d + 1] + tol)) fail(QW_ERROR_bad_interval, surf);
    } else {
      lo = own[2 * d];
      hi = own[2 * d + 1];
      // A direction without given bounds must be finite by itself. A plain cylinder has an
      // infinite v, so it needs the second range but can leave out the first; a plain plane needs
      // both.
      if (Precision::IsInfinite(lo) || Precision::IsInfinite(hi)) fail(QW_ERROR_bad_value, surf);
    }
  }
  BRepBuilderAPI_MakeFace face(s, r[0], r[1], r[2], r[3], Precision::Confusion());
  if (!face.IsDone()) fail(QW_ERROR_internal, surf);
  BRep_Builder builder;
  // The face is wrapped in a shell before make_body, and the new body goes into whichever
  // partition is current at the time of the call.
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  builder.Add(shell, face.Face());
  return make_body(shell, K().current_partition);
}

// The curve over [first, last] as a B-curve: exact where the curve has such a form, else
// approximated to the tolerance. A periodic B-curve over one whole period is itself.
Handle(Geom_BSplineCurve) bcurve_over(const Handle(Geom_Curve) & c, double first, double last, double tolerance) {
  // An empty or reversed interval is refused before any conversion; the negated form also catches
  // NaN.
  if (!(last > first)) fail(QW_ERROR_bad_value);
  const Handle(Geom_BSplineCurve) own = Handle(Geom_BSplineCurve)::DownCast(c);
  // Only a span equal to the period keeps the periodic form. A shorter piece goes on to the
  // trimmed conversion and comes back non-periodic, which KI_oubsed relies on when it chooses its
  // knot layout.
  if (!own.IsNull() && own->IsPeriodic() &&
      std::fabs(last - first - own->Period()) <= parameter_tolerance(own->Period())) {
    // A copy, so that the caller's result does not share an object with the stored curve.
    return Handle(Geom_BSplineCurve)::DownCast(own->Copy());
  }
  try {
    Handle(Geom_BSplineCurve) exact = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, first, last));
    if (!exact.IsNull()) return exact;
  } catch (const Standard_Failure&) {
    // no exact form: approximated below
  }
  // The tolerance is checked only once the exact conversion has failed, so a line or a circle
  // converts even when the caller passes zero.
  if (!(tolerance > 0.0)) fail(QW_ERROR_bad_value);
  try {
    // Asks for a C1 result with at most 100 segments and degree 8; a curve that yields nothing
    // under these limits ends in QW_ERROR_internal.
    GeomConvert_ApproxCurve approx(new Geom_TrimmedCurve(c, first, last), tolerance, GeomAbs_C1, 100, 8);
    if (approx.HasResult()) return approx.Curve();
  } catch (const Standard_Failure&) {
    // reported below
  }
  fail(QW_ERROR_internal);
}

// Whether the face has one loop whose every edge runs along a side of the parameter box.
bool is_parameter_rectangle(const TopoDS_Face& face, const double box[4]) {
  int wires = 0;
  // A second wire would be a hole or another boundary, and a face without any wire has no sides to
  // test; both answer false.
  for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next()) ++wires;
  if (wires != 1) return false;
  // Each direction has its own slack because the spans can differ greatly, such as an angle in u
  // and a length in v.
  const double tol_u = parameter_tolerance(box[1] - box[0]);
  const double tol_v = parameter_tolerance(box[3] - box[2]);
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
    double a = 0.0, b = 0.0;
    // The test runs on the edge's curve in parameter space, not in 3D: a circle around a cylinder
    // is a straight side there. An edge without such a curve cannot be judged, so the answer is
    // false.
    const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), face, a, b);
    if (pcurve.IsNull()) return false;
    const gp_Pnt2d p0 = pcurve->Value(a);
    bool constant_u = true, constant_v = true;
    // Five points in all, the start and four more at quarters of the range, are compared with the
    // first. An edge that drifts by more than the slack in u at one of them no longer counts as
    // constant in u.
    for (int i = 1; i <= 4; ++i) {
      const gp_Pnt2d p = pcurve->Value(a + (b - a) * i / 4.0);
      constant_u = constant_u && std::fabs(p.X() - p0.X()) <= tol_u;
      constant_v = constant_v && std::fabs(p.Y() - p0.Y()) <= tol_v;
    }
    // Constant alone is not enough: the value must also match a limit of the box. In a box of u 0
    // to 2 and v 0 to 1, an edge at v = 1 passes, while one at v = 0.5 is constant but lies inside
    // and fails.
    const bool u_side = constant_u && (std::fabs(p0.X() - box[0]) <= tol_u || std::fabs(p0.X() - box[1]) <= tol_u);
    const bool v_side = constant_v && (std::fabs(p0.Y() - box[2]) <= tol_v || std::fabs(p0.Y() - box[3]) <= tol_v);
    if (!u_side && !v_side) return false;
  }
  return true;
}

// Whether the linear part of a transform (by rows, translation in column 3) is singular: its
// determinant vanishes against the cube of its largest row length.
bool collapses_volume(const std::array<double, 16>& m) {
  // Cofactor expansion along the first row. The translation entries 3, 7 and 11 and the bottom row
  // play no part.
  const double det = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
                     m[2] * (m[4] * m[9] - m[5] * m[8]);
  double size = 0.0;
  for (int r = 0; r < 3; ++r) {
    size = std::max(size, std::sqrt(m[4 * r] * m[4 * r] + m[4 * r + 1] * m[4 * r + 1] + m[4 * r + 2] * m[4 * r + 2]));
  }
  // Dividing out the size makes the test independent of scale. A uniform scale of 0.001 has
  // determinant 1e-9 against a limit of 1e-21 and passes; scales of 1, 1 and 0 give determinant 0
  // and count as collapsed. An all-zero linear part gives 0 <= 0, so it collapses too.
  return std::fabs(det) <= 1e-12 * size * size * size;
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

void KI_cretfm(const double* matrix, int* transf, int* ifail) {
  legacy("KI_cretfm", "CRETFM", ifail, kKiMake, [&] {
    must(matrix);
    must(transf);
    *transf = 0;
    std::array<double, 16> m;
    for (int i = 0; i < 16; ++i) {
      // Each entry is checked as it is copied, and no tag is taken until the whole matrix has
      // passed.
      if (!std::isfinite(matrix[i])) fail(QW_ERROR_bad_value);
      m[i] = matrix[i];
    }
    // The bottom row must be 0, 0, 0 and a nonzero number, so the matrix is affine with no
    // perspective part. A flattening linear part is accepted here; KI_apptra refuses it when it is
    // applied to a body.
    if (m[12] != 0.0 || m[13] != 0.0 || m[14] != 0.0 || m[15] == 0.0) fail(QW_ERROR_bad_value);
    Record r;
    r.kind = Kind::transf;
    r.cls = QW_CLASS_transf;
    r.matrix = m;
    int tag = new_tag();
    add_record(tag, std::move(r));
    *transf = tag;
  });
}

void KI_apptra(const int* entity, const int* transf, int* ifail) {
  must(entity);
  must(transf);
  // Looked up with find rather than need, so an unknown tag gives null here and the QW_ call below
  // supplies the error code.
  const Record* r = find(*entity);
  int code;
  // The handler must not raise from a legacy routine: the QW_ calls run with it switched off.
  bool enabled = KI_is_qw_error_handler_enabled();
  // Switched off before the QW_ calls and put back at the end only if it was on at entry, so a
  // caller who had disabled it finds it still disabled.
  KI_disable_qw_error_handler();
  const Record* t = find(*transf);
  // Tested before QW_BODY_transform so that the body is never touched by such a matrix. Only
  // bodies are screened; other entities go to QW_GEOM_transform whatever the determinant.
  if (r && r->kind == Kind::body && t && t->kind == Kind::transf && collapses_volume(t->matrix)) {
    // A transform that flattens space would leave the body without volume: refused, body unchanged.
    code = KI_ERROR_transform_unsuitable;
  } else if (r && r->kind == Kind::body) {
    code = QW_BODY_transform(*entity, *transf);
  } else {
    code = QW_GEOM_transform(*entity, *transf);
  }
  if (enabled) KI_enable_qw_error_handler();
  if (ifail) *ifail = code;
}

void KI_copyen(const int* entity, int* copy, int* ifail) {
  must(entity);
  must(copy);
  bool enabled = KI_is_qw_error_handler_enabled();
  KI_disable_qw_error_handler();
  // The QW_ code is handed back unchanged as ifail, with the handler off for the duration of the
  // call.
  int code = QW_ENTITY_copy(*entity, copy);
  if (enabled) KI_enable_qw_error_handler();
  if (ifail) *ifail = code;
}

void KI_idscen(const int* entity, const int* entity_class, int* found, int* ifail) {
  legacy("KI_idscen", "IDSCEN", ifail, kKiAsk, [&] {
    must(entity);
    must(entity_class);
    must(found);
    *found = 0;
    Record& r = need(*entity);
    // Instances are held as list records, so they are caught here before the class switch, whose
    // cases expect topology or a record with a body.
    if (r.kind == Kind::list && r.cls == QW_CLASS_instance) {
      *found = instance_owner(*entity, *entity_class);
      return;
    }
    switch (*entity_class) {
      case QW_CLASS_body:
        // Zero means the entity belongs to no body, as with standalone geometry; that is an error
        // rather than an empty answer.
        if (r.body == 0) fail(QW_ERROR_wrong_class, *entity);
        *found = r.body;
        return;
      case QW_CLASS_face: {
        // Walks upwards by index: fin to loop to face, or loop to face. An edge is refused, since
        // it can border several faces and has no single owner.
        TopolRef t = need_any_topol(*entity);
        if (t.kind == kFin) {
          *found = t.data->tags[kFace][t.data->loops[t.data->fins[t.index].loop].face];
        } else if (t.kind == kLoop) {
          *found = t.data->tags[kFace][t.data->loops[t.index].face];
        } else {
          fail(QW_ERROR_wrong_class, *entity);
        }
        return;
      }
      case QW_CLASS_edge: {
        // Only a fin has an owning edge, so need_topol is asked for that kind alone.
        TopolRef t = need_topol(*entity, Kind::fin);
        *found = t.data->tags[kEdge][t.data->fins[t.index].edge];
        return;
      }
      case QW_CLASS_surf:
        // Called only to check that the tag is a face; its result is not needed, because
        // attached_geometry works from the tag.
        need_topol(*entity, Kind::face);
        *found = attached_geometry(*entity);
        return;
      case QW_CLASS_curve: {
        TopolRef t = need_any_topol(*entity);
        int sense = 1;
        *found = attached_geometry(edge_of(t, *entity, &sense));
        return;
      }
      default:
        fail(QW_ERROR_bad_value, *entity);
    }
  });
}

void KI_crshfa(const int* face, int* body, int* ifail) {
  legacy("KI_crshfa", "CRSHFA", ifail, kKiMake, [&] {
    must(face);
    must(body);
    *body = 0;
    *body = sheet_body_of_faces(1, face);
  });
}

void KI_ougeef(const int* entity, const int* option, int* curve, int* curve_type, double* start, double* end,
               double* params, int* sense, int* ifail) {
  legacy("KI_ougeef", "OUGEEF", ifail, kKiAsk, [&] {
    must(entity);
    TopolRef t = need_any_topol(*entity);
    int s = 1;
    int edge = edge_of(t, *entity, &s);
    int c = attached_geometry(edge);
    if (curve) *curve = c;
    if (sense) *sense = s;
    // An edge with no attached curve is a normal answer: curve is 0, and start, end and params
    // keep whatever the caller had in them.
    if (!c) {
      if (curve_type) *curve_type = 3000;
      return;
    }
    const Record& g = need(c, Kind::curve);
    if (curve_type) *curve_type = g.cls;
    // The ends follow the curve's own direction, from first to last. For a reversed fin they are
    // not swapped; the caller has to combine them with the sense of -1.
    put3(start, g.geom->curve->Value(g.geom->first).XYZ());
    put3(end, g.geom->curve->Value(g.geom->last).XYZ());
    if (params && option && *option == 1) {
      params[0] = g.geom->first;
      params[1] = g.geom->last;
    }
  });
}

void KI_outcur(const int* curve, int* type, double* vector_1, double* vector_2, double* vector_3, double* value_1,
               double* value_2, int* ifail) {
  legacy("KI_outcur", "OUTCUR", ifail, kKiAsk, [&] {
    must(curve);
    const Record& r = need(*curve, Kind::curve);
    if (type) *type = r.cls;
    // Working on the untrimmed basis lets an arc be described as its full circle. The class from
    // the record picks the case, and it must agree with the adaptor's type, since Circle() or
    // Ellipse() raises on another kind of curve.
    GeomAdaptor_Curve a(basis(r.geom->curve));
    switch (r.cls) {
      case QW_CLASS_line: {
        gp_Lin l = a.Line();
        put3(vector_1, l.Location().XYZ());
        put3(vector_2, l.Direction().XYZ());
        return;
      }
      case QW_CLASS_circle: {
        gp_Circ c = a.Circle();
        put3(vector_1, c.Location().XYZ());
        put3(vector_2, c.Axis().Direction().XYZ());
        put3(vector_3, c.XAxis().Direction().XYZ());
        if (value_1) *value_1 = c.Radius();
        return;
      }
      case QW_CLASS_ellipse: {
        gp_Elips e = a.Ellipse();
        put3(vector_1, e.Location().XYZ());
        put3(vector_2, e.Axis().Direction().XYZ());
        put3(vector_3, e.XAxis().Direction().XYZ());
        if (value_1) *value_1 = e.MajorRadius();
        if (value_2) *value_2 = e.MinorRadius();
        return;
      }
      // Other classes report only their type; the vectors and values are left as the caller passed
      // them.
      default:
        return;
    }
  });
}

void KI_outsur(const int* surf, int* type, double* point, double* direction, double* value_1, double* value_2,
               int* sense, int* ifail) {
  legacy("KI_outsur", "OUTSUR", ifail, kKiAsk, [&] {
    must(surf);
    const Record& r = need(*surf, Kind::surf);
    if (type) *type = r.cls;
    // Set for all classes first; only the blend case replaces it.
    if (sense) *sense = 1;
    GeomAdaptor_Surface a(basis(r.geom->surface));
    switch (r.cls) {
      case QW_CLASS_plane: {
        gp_Ax3 p = a.Plane().Position();
        put3(point, p.Location().XYZ());
        put3(direction, p.Direction().XYZ());
        return;
      }
      case QW_CLASS_cyl: {
        gp_Cylinder c = a.Cylinder();
        put3(point, c.Location().XYZ());
        put3(direction, c.Axis().Direction().XYZ());
        if (value_1) *value_1 = c.Radius();
        return;
      }
      case QW_CLASS_cone: {
        gp_Cone c = a.Cone();
        put3(point, c.Location().XYZ());
        put3(direction, c.Axis().Direction().XYZ());
        // The radius at the cone's reference location, not at its apex, together with the half
        // angle in radians.
        if (value_1) *value_1 = c.RefRadius();
        if (value_2) *value_2 = c.SemiAngle();
        return;
      }
      case QW_CLASS_sphere: {
        gp_Sphere s = a.Sphere();
        put3(point, s.Location().XYZ());
        put3(direction, s.Position().Direction().XYZ());
        if (value_1) *value_1 = s.Radius();
        return;
      }
      case QW_CLASS_torus: {
        gp_Torus t = a.Torus();
        put3(point, t.Location().XYZ());
        put3(direction, t.Axis().Direction().XYZ());
        if (value_1) *value_1 = t.MajorRadius();
        if (value_2) *value_2 = t.MinorRadius();
        return;
      }
      case QW_CLASS_blendsf: {
        // The ball at the middle of the face: its centre, the spine's direction and the radius;
        // the sense says whether the surface's normal points away from the ball.
        QW_BLENDSF_sf_s sf;
        blend_form(*surf, sf);
        if (point) std::copy(sf.centre.coord, sf.centre.coord + 3, point);
        if (direction) std::copy(sf.spine.coord, sf.spine.coord + 3, direction);
        if (value_1) *value_1 = sf.radius;
        if (sense) *sense = sf.sense ? 1 : 0;
        return;
      }
      default:
        return;
    }
  });
}

void KI_idsoff(const int* face, int* surf, int* reversed, int* ifail) {
  legacy("KI_idsoff", "IDSOFF", ifail, kKiAsk, [&] {
    must(face);
    TopolRef t = need_topol(*face, Kind::face);
    // The stored index counts from 0 while the shape map counts from 1, hence the + 1 here and in
    // the other lookups of faces and edges.
    if (reversed) *reversed = t.data->faces(t.index + 1).Orientation() == TopAbs_REVERSED ? 1 : 0;
    if (surf) *surf = attached_geometry(*face);
  });
}

void KI_enbxen(const int* entity, double* box, int* ifail) {
  legacy("KI_enbxen", "ENBXEN", ifail, kKiAsk, [&] {
    must(entity);
    must(box);
    Bnd_Box b;
    const Record* r = find(*entity);
    // Geometry is boxed from its own data; everything else falls through to the topology branch
    // below.
    if (r && r->geom && (r->kind == Kind::point || r->kind == Kind::curve || r->kind == Kind::surf)) {
      // Standalone geometry over its own bounds: a curve's interval, a surface's parameter box,
      // else its natural range; unbounded geometry has no box.
      const GeomData& g = *r->geom;
      if (r->kind == Kind::point) {
        b.Add(g.point);
      } else if (r->kind == Kind::curve) {
        if (g.curve.IsNull()) fail(QW_ERROR_wrong_class, *entity);
        double first = g.first, last = g.last;
        // A stored interval that is empty or reversed counts as not set, and the curve's natural
        // range is used. The surface branch treats its parameter box likewise, replacing all four
        // values if either direction is empty.
        if (!(last > first)) {
          first = g.curve->FirstParameter();
          last = g.curve->LastParameter();
        }
        if (Precision::IsInfinite(first) || Precision::IsInfinite(last)) fail(QW_ERROR_bad_value, *entity);
        // The zero tolerance adds no margin around the curve. The box comes out as the three
        // minima followed by the three maxima.
        BndLib_Add3dCurve::AddOptimal(GeomAdaptor_Curve(g.curve), first, last, 0.0, b);
      } else {
        if (g.surface.IsNull()) fail(QW_ERROR_wrong_class, *entity);
        double uv[4] = {g.uvbox[0], g.uvbox[1], g.uvbox[2], g.uvbox[3]};
        if (!(uv[1] > uv[0] && uv[3] > uv[2])) g.surface->Bounds(uv[0], uv[1], uv[2], uv[3]);
        for (double v : uv) {
          if (Precision::IsInfinite(v)) fail(QW_ERROR_bad_value, *entity);
        }
        BndLib_AddSurface::AddOptimal(GeomAdaptor_Surface(g.surface), uv[0], uv[1], uv[2], uv[3], 0.0, b);
      }
      b.Get(box[0], box[1], box[2], box[3], box[4], box[5]);
      return;
    }
    TopolRef t = need_any_topol(*entity);
    // This value stands for the body as a whole, so its complete shape is boxed. A fin takes the
    // box of its edge and a loop that of its wire.
    if (t.kind == kTopolKinds) {
      // The two false flags leave out any triangulation and the shape tolerances, so the box
      // depends on the exact geometry alone.
      BRepBndLib::AddOptimal(t.data->shape, b, false, false);
    } else if (t.kind == kFin) {
      BRepBndLib::AddOptimal(t.data->edges(t.data->fins[t.index].edge + 1), b, false, false);
    } else if (t.kind == kLoop) {
      BRepBndLib::AddOptimal(t.data->loops[t.index].wire, b, false, false);
    } else {
      BRepBndLib::AddOptimal(t.data->shape_of(t.kind, t.index), b, false, false);
    }
    // A shape with nothing in it leaves the box void, and Get would raise on that, so it is
    // reported first.
    if (b.IsVoid()) fail(QW_ERROR_bad_value, *entity);
    b.Get(box[0], box[1], box[2], box[3], box[4], box[5]);
  });
}

void KI_enbyty(const int* body, int* body_type, int* ifail) {
  legacy("KI_enbyty", "ENBYTY", ifail, kKiAsk, [&] {
    must(body);
    must(body_type);
    *body_type = need_body(*body).body_data->type;
  });
}

void KI_enedty(const int* edge, int* edge_kind, int* ifail) {
  legacy("KI_enedty", "ENEDTY", ifail, kKiAsk, [&] {
    must(edge);
    must(edge_kind);
    TopolRef t = need_topol(*edge, Kind::edge);
    const Adjacency& adj = t.data->adjacency();
    TopoDS_Edge e = TopoDS::Edge(t.data->edges(t.index + 1).Oriented(TopAbs_FORWARD));
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(e, v1, v2);
    const size_t n_faces = adj.edge_faces[t.index].size();
    // The order of the tests decides the answer. Having no vertices or one shared vertex is
    // settled before the faces are counted, so a closed edge with a single face is reported as
    // closed, not laminar. Two or more faces give open.
    if (v1.IsNull() && v2.IsNull()) {
      *edge_kind = KI_EDGE_ring_c;
    } else if (v1.IsSame(v2)) {
      *edge_kind = KI_EDGE_closed_c;
    } else if (n_faces == 0) {
      *edge_kind = KI_EDGE_wire_c;
    } else if (n_faces == 1) {
      *edge_kind = KI_EDGE_laminar_c;
    } else {
      *edge_kind = KI_EDGE_open_c;
    }
  });
}

void KI_enloty(const int* loop, int* loop_kind, int* ifail) {
  must(loop);
  bool enabled = KI_is_qw_error_handler_enabled();
  // Same pattern as KI_copyen: handler off, QW_ call, handler back on only if it was on before.
  KI_disable_qw_error_handler();
  int code = QW_LOOP_ask_type(*loop, loop_kind);
  if (enabled) KI_enable_qw_error_handler();
  if (ifail) *ifail = code;
}

void KI_enpben(const int* face, double* ranges, int* ifail) {
  legacy("KI_enpben", "ENPBEN", ifail, kKiAsk, [&] {
    must(face);
    must(ranges);
    TopolRef t = need_topol(*face, Kind::face);
    // The bounds come from the face's boundary rather than from its whole surface, in the order u
    // low, u high, v low, v high.
    BRepTools::UVBounds(TopoDS::Face(t.data->faces(t.index + 1)), ranges[0], ranges[1], ranges[2], ranges[3]);
  });
}

void KI_ensupa(const int* surf, double* ranges, int* bound_kinds, int* ifail) {
  legacy("KI_ensupa", "ENSUPA", ifail, kKiAsk, [&] {
    must(surf);
    must(ranges);
    must(bound_kinds);
    surface_params(geom_of(*surf, Kind::surf).surface, ranges, bound_kinds);
  });
}

void KI_encupa(const int* curve, double* range, int* bound_kinds, int* ifail) {
  legacy("KI_encupa", "ENCUPA", ifail, kKiAsk, [&] {
    must(curve);
    must(range);
    must(bound_kinds);
    curve_params(geom_of(*curve, Kind::curve), range, bound_kinds);
  });
}

void KI_enpopc(const int* curve, const double* t, const int* n_derivs, double* results, int* ifail) {
  legacy("KI_enpopc", "ENPOPC", ifail, kKiAsk, [&] {
    must(curve);
    must(t);
    must(n_derivs);
    must(results);
    if (*n_derivs < 0 || *n_derivs > 2 || !std::isfinite(*t)) fail(QW_ERROR_bad_value);
    const GeomData& g = geom_of(*curve, Kind::curve);
    gp_Pnt p;
    gp_Vec d1, d2;
    // Both derivatives are computed whatever was asked for, and only the requested ones are
    // written. The caller's array must hold 3 * (n_derivs + 1) numbers: 3 for the point alone, 9
    // for two derivatives.
    g.curve->D2(*t, p, d1, d2);
    put3(results, p.XYZ());
    if (*n_derivs >= 1) put3(results + 3, d1.XYZ());
    if (*n_derivs >= 2) put3(results + 6, d2.XYZ());
  });
}

void KI_enpops(const int* surf, const double* uv, const int* want_normal, double* point, double* normal, int* ifail) {
  legacy("KI_enpops", "ENPOPS", ifail, kKiAsk, [&] {
    must(surf);
    must(uv);
    if (!std::isfinite(uv[0]) || !std::isfinite(uv[1])) fail(QW_ERROR_bad_value);
    const GeomData& g = geom_of(*surf, Kind::surf);
    // First derivatives are enough for the normal; 1e-10 is the size below which they count as
    // vanishing.
    GeomLProp_SLProps props(g.surface, uv[0], uv[1], 1, 1e-10);
    put3(point, props.Value().XYZ());
    if (want_normal && *want_normal && normal) {
      // At a point such as a cone's apex the normal may not exist. The point has already been
      // written when this fails.
      if (!props.IsNormalDefined()) fail(QW_ERROR_bad_value, *surf);
      put3(normal, props.Normal().XYZ());
    }
  });
}

void KI_enpaps(const int* surf, const double* point, double* uv, int* ifail) {
  legacy("KI_enpaps", "ENPAPS", ifail, kKiAsk, [&] {
    must(surf);
    must(point);
    must(uv);
    GeomAPI_ProjectPointOnSurf proj(pnt3(point), geom_of(*surf, Kind::surf).surface);
    // The point must lie on the surface to within 1e-6; the nearest parameters are not returned
    // for anything further away. KI_clpten is the routine that accepts any distance.
    if (!proj.IsDone() || proj.NbPoints() == 0 || proj.LowerDistance() > 1e-6) fail(QW_ERROR_not_on_surface, *surf);
    proj.LowerDistanceParameters(uv[0], uv[1]);
  });
}

void KI_enpapc(const int* curve, const double* point, double* t, int* ifail) {
  legacy("KI_enpapc", "ENPAPC", ifail, kKiAsk, [&] {
    must(curve);
    must(point);
    must(t);
    GeomAPI_ProjectPointOnCurve proj(pnt3(point), geom_of(*curve, Kind::curve).curve);
    // Only a projection with no solution fails. The distance is not tested, so a point away from
    // the curve gets the parameter of its nearest solution.
    if (proj.NbPoints() == 0) fail(QW_ERROR_internal, *curve);
    *t = proj.LowerDistanceParameter();
  });
}

void KI_clpten(const int* entity, const double* point, int* parameters, int* positions, int* ifail) {
  // Cleared before legacy is entered, so the caller sees zeros however the call fails.
  if (parameters) *parameters = 0;
  if (positions) *positions = 0;
  legacy("KI_clpten", "CLPTEN", ifail, kKiMake, [&] {
    must(entity);
    must(point);
    must(parameters);
    must(positions);
    if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) fail(QW_ERROR_bad_value);
    const Record& r = need(*entity);
    std::vector<double> params;
    gp_Pnt nearest;
    if (r.kind == Kind::surf) {
      GeomAPI_ProjectPointOnSurf proj(pnt3(point), r.geom->surface);
      if (!proj.IsDone() || proj.NbPoints() == 0) fail(QW_ERROR_internal, *entity);
      double uv[2];
      proj.LowerDistanceParameters(uv[0], uv[1]);
      // A surface gives two parameters and a curve one, so the length of the returned list depends
      // on the class of entity. The positions list holds three coordinates in either case.
      params.assign(uv, uv + 2);
      nearest = proj.NearestPoint();
    } else if (r.kind == Kind::curve) {
      GeomAPI_ProjectPointOnCurve proj(pnt3(point), r.geom->curve);
      if (proj.NbPoints() == 0) fail(QW_ERROR_internal, *entity);
      params.push_back(proj.LowerDistanceParameter());
      nearest = proj.NearestPoint();
    } else {
      fail(QW_ERROR_wrong_class, *entity);
    }
    *parameters = new_real_list(params);
    *positions = new_real_list({nearest.X(), nearest.Y(), nearest.Z()});
  });
}

void KI_crbyge(const int* entity, const int* n_options, const int* options, const int* option_lists, int* body,
               int* ifail) {
  if (body) *body = 0;
  legacy("KI_crbyge", "CRBYGE", ifail, kKiMake, [&] {
    must(entity);
    must(n_options);
    must(body);
    if (*n_options < 0 || (*n_options > 0 && (!options || !option_lists))) fail(QW_ERROR_bad_value);
    const Record& r = need(*entity);
    if (r.kind != Kind::curve && r.kind != Kind::surf) fail(QW_ERROR_wrong_class, *entity);
    // The bounds each option gives, by direction.
    std::array<std::array<double, 2>, 2> bounds{};
    // Slot 0 is the curve's range or a surface's u, slot 1 a surface's v.
    std::array<bool, 2> bounded{false, false};
    for (int i = 0; i < *n_options; ++i) {
      const int direction = options[i] == KI_CRBYGE_first_range_c ? 0 : options[i] == KI_CRBYGE_second_range_c ? 1 : -1;
      // Refuses an unknown option, the same direction given twice, and a second range for a curve.
      // For a cylinder, the second range alone with a list of 0 and 5 leaves u to its own 0 to 2π
      // and sets v to 0 to 5.
      if (direction < 0 || bounded[direction] || (direction == 1 && r.kind == Kind::curve)) {
        fail(QW_ERROR_bad_option);
      }
      const Record& list = need(option_lists[i], Kind::list);
      if (list.cls != QW_CLASS_real_list) fail(QW_ERROR_wrong_class, option_lists[i]);
      // Each option names a list of exactly two reals, low then high. Their order and finiteness
      // are checked later, in wire_of_curve or sheet_of_surface.
      if (list.reals.size() != 2) fail(QW_ERROR_bad_value, option_lists[i]);
      bounds[direction] = {list.reals[0], list.reals[1]};
      bounded[direction] = true;
    }
    if (r.kind == Kind::curve) {
      *body = wire_of_curve(*entity, bounded[0], bounds[0]);
    } else {
      *body = sheet_of_surface(*entity, bounded, bounds);
    }
  });
}

void KI_oubsed(const int* edge, const double* tolerance, int* order, int* n_vertices, int* vertex_dim, int* props,
               int* vertices, int* knots, int* ifail) {
  // Null pointers are skipped here so that those present are still zeroed; the must loop below
  // then rejects the call.
  for (int* out : {order, n_vertices, vertex_dim, props, vertices, knots}) {
    if (out) *out = 0;
  }
  legacy("KI_oubsed", "OUBSED", ifail, kKiMake, [&] {
    must(edge);
    must(tolerance);
    for (const int* out : {order, n_vertices, vertex_dim, props, vertices, knots}) must(out);
    // Zero and negative values pass this point and matter only if bcurve_over has to approximate.
    if (!std::isfinite(*tolerance)) fail(QW_ERROR_bad_value);
    TopolRef t = need_any_topol(*edge);
    int sense = 1;
    const int curve = attached_geometry(edge_of(t, *edge, &sense));
    if (curve == 0) fail(QW_ERROR_wrong_class, *edge);
    const GeomData& g = geom_of(curve, Kind::curve);
    // The basis is converted over the edge's stored interval. The poles run in the curve's
    // direction even when a reversed fin was given.
    const Handle(Geom_BSplineCurve) bs = bcurve_over(basis(g.curve), g.first, g.last, *tolerance);
    const int n = bs->NbPoles();
    const bool rational = bs->IsRational();
    // Rational curves give four numbers per vertex, x, y, z and weight, with the coordinates not
    // multiplied by the weight; others give three.
    const int dim = rational ? 4 : 3;
    std::vector<double> poles;
    poles.reserve(static_cast<size_t>(n) * dim);
    for (int i = 1; i <= n; ++i) {
      const gp_Pnt p = bs->Pole(i);
      poles.insert(poles.end(), {p.X(), p.Y(), p.Z()});
      if (rational) poles.push_back(bs->Weight(i));
    }
    std::vector<double> flat;
    if (bs->IsPeriodic()) {
      // One period: each knot as often as its multiplicity, the closing knot once.
      for (int i = 1; i < bs->NbKnots(); ++i) flat.insert(flat.end(), bs->Multiplicity(i), bs->Knot(i));
      flat.push_back(bs->Knot(bs->NbKnots()));
    } else {
      // KnotSequence needs an array of exactly poles + degree + 1 entries. A cubic with 4 poles
      // over 0 to 1 gives 8: four zeros and four ones.
      TColStd_Array1OfReal sequence(1, bs->NbPoles() + bs->Degree() + 1);
      bs->KnotSequence(sequence);
      for (int i = sequence.Lower(); i <= sequence.Upper(); ++i) flat.push_back(sequence(i));
    }
    *order = bs->Degree() + 1;
    *n_vertices = n;
    *vertex_dim = dim;
    *props = new_int_list(bs->IsPeriodic() ? std::vector<int>{QW_PARAM_bound_periodic_c} : std::vector<int>{});
    *vertices = new_real_list(poles);
    *knots = new_real_list(flat);
  });
}

void KI_enfapr(const int* face, int* rectangular, double* ranges, int* ifail) {
  legacy("KI_enfapr", "ENFAPR", ifail, kKiAsk, [&] {
    must(face);
    must(rectangular);
    must(ranges);
    TopolRef t = need_topol(*face, Kind::face);
    const TopoDS_Face f = TopoDS::Face(t.data->faces(t.index + 1));
    // The ranges are filled whether or not the face proves rectangular, and the same box is what
    // the edges are then tested against.
    BRepTools::UVBounds(f, ranges[0], ranges[1], ranges[2], ranges[3]);
    *rectangular = is_parameter_rectangle(f, ranges) ? 1 : 0;
  });
}

}  // extern "C"
