// Parameters of the older interface, trimmed curves, iso-parameter curves, ranges between
// geometry, blend faces with their support faces, and constant-radius blends of edges.
#include <gemkor/ki.h>
#include <gemkor/qw_query_geom.h>
#include <kora/error.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRep_Tool.hxx>
#include <Extrema_ExtCC.hxx>
#include <Extrema_ExtPC.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <algorithm>
#include <cmath>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>
#include <gp_Vec2d.hxx>
#include <set>
#include <vector>

#include "geom_records.h"
#include "kernel_internal.h"

namespace gemkor {
namespace {

// Reads, trims and measures geometry records, and rolls constant-radius blends along the edges of
// a body. The QW_ and KI_ functions run a lambda through call: it looks tags up, leaves by fail
// when an argument does not fit, and writes the outputs. Blends tie several functions together:
// QW_BODY_blend_edges stores the radius on the face records, blend_form reads it back for
// QW_BLENDSF_ask, and supports_of finds the neighbouring faces for both blend_form and
// QW_FACE_find_blend_unders. In the same way KI_crtrcu stores the link from a trimmed curve to its
// basis that QW_TRCURVE_ask returns.
const unsigned kAsk = kNeedsSession | kNoJournal;

void put(QW_VECTOR_s& out, const gp_XYZ& v) {
  out.coord[0] = v.X();
  out.coord[1] = v.Y();
  out.coord[2] = v.Z();
}

// Fails unless the tag is a curve with geometry behind it, so callers may use the curve handle
// without a null test. The reference points into the record and is good only as long as that
// record's geometry.
const GeomData& curve_geom(int tag) {
  const Record& r = need(tag, Kind::curve);
  if (!r.geom || r.geom->curve.IsNull()) fail(QW_ERROR_wrong_class, tag);
  return *r.geom;
}

// The handle must not be null, since the loop dereferences it at once; callers with a record test
// its surface first.
Handle(Geom_Surface) basis_of(const Handle(Geom_Surface) & surface) {
  Handle(Geom_Surface) s = surface;
  while (s->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
    s = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)->BasisSurface();
  }
  return s;
}

// ---- Blend faces ------------------------------------------------------------------------------

// Unit normal of a face (in its orientation) at a parameter of one of its edges, through the
// edge's curve in the face's parameters; false when the edge has no such curve there.
bool normal_at(const TopoDS_Face& face, const TopoDS_Edge& edge, double fraction, gp_Dir& normal) {
  double f = 0, l = 0;
  Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(edge, face, f, l);
  if (pc.IsNull()) return false;
  // The fraction runs from 0 to 1 over the edge's own range: with f = 2 and l = 6, a fraction of
  // 0.5 evaluates at 4.
  gp_Pnt2d uv = pc->Value(f + fraction * (l - f));
  // The false leaves the surface unrestricted by the face's parameter bounds; only the point on
  // the edge is needed here.
  BRepAdaptor_Surface surface(face, false);
  BRepLProp_SLProps props(surface, uv.X(), uv.Y(), 1, 1e-9);
  if (!props.IsNormalDefined()) return false;
  normal = props.Normal();
  // The properties come from the surface alone, so the face's orientation has to be applied by
  // hand. Without this, two smoothly joined faces of opposite orientation would seem to point
  // opposite ways.
  if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
  return true;
}

// Whether two faces meet tangentially along the edge: their normals parallel (same sense, as
// faces of one shell across a smooth edge are) within the sine at three points of the edge.
bool tangent_across(const TopoDS_Face& a, const TopoDS_Face& b, const TopoDS_Edge& edge, double sine) {
  for (double fraction : {0.0, 0.5, 1.0}) {
    gp_Dir na, nb;
    // The same fraction is used in both faces' parameter curves, so the comparison relies on the
    // two curves running alike along the edge. A normal that cannot be found counts as not
    // tangent.
    if (!normal_at(a, edge, fraction, na) || !normal_at(b, edge, fraction, nb)) return false;
    // The cross product alone is not enough: it is also zero for opposite normals such as (0, 0,
    // 1) and (0, 0, -1), which the dot product rules out.
    if (na.Dot(nb) <= 0.0 || gp_Vec(na).Crossed(gp_Vec(nb)).Magnitude() > sine) return false;
  }
  return true;
}

// Goes by surface type, so a B-spline surface that happens to be flat is not planar here;
// runs_along then turns it down as umbilic.
bool planar(const TopoDS_Face& face) {
  return GeomAdaptor_Surface(basis_of(BRep_Tool::Surface(face))).GetType() == GeomAbs_Plane;
}

// Whether the edge runs along the face's direction of least bending at its middle (a blend's
// spring edge, along which it rests on a support face) rather than across it (a cross-section,
// where a blend runs on into the next of its chain): the normal curvature along the edge is below
// the mean of the principal curvatures' sizes.
bool runs_along(const TopoDS_Face& face, const TopoDS_Edge& edge) {
  double f = 0, l = 0;
  Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(edge, face, f, l);
  if (pc.IsNull()) return false;
  const double t = 0.5 * (f + l);
  gp_Pnt2d uv;
  gp_Vec2d duv;
  pc->D1(t, uv, duv);
  BRepAdaptor_Surface surface(face, false);
  BRepLProp_SLProps props(surface, uv.X(), uv.Y(), 2, 1e-9);
  // At an umbilic point, as anywhere on a sphere, the surface bends alike in all directions and
  // the principal directions mean nothing. A spherical corner face therefore gets no support
  // faces.
  if (!props.IsCurvatureDefined() || props.IsUmbilic()) return false;
  gp_Dir dmax, dmin;
  props.CurvatureDirections(dmax, dmin);
  // Chain rule: the edge's direction in the parameter plane, carried into space by the surface's
  // first derivatives. It is not of unit length, hence the division below.
  const gp_Vec along = props.D1U() * duv.X() + props.D1V() * duv.Y();
  if (along.Magnitude() < 1e-12) return false;
  const double c = gp_Vec(dmax).Dot(along) / along.Magnitude();
  const double k1 = props.MaxCurvature(), k2 = props.MinCurvature();
  // Euler's formula for the normal curvature in a direction at cosine c to the first principal
  // one. On a cylindrical blend of radius 2, with curvatures 0 and -0.5, an edge along the axis
  // has c = 1 and gives 0, below the mean of 0.25, so it counts as a spring edge. A cross-section
  // has c = 0 and gives 0.5, so it does not.
  const double normal = k1 * c * c + k2 * (1.0 - c * c);
  return std::fabs(normal) < 0.5 * (std::fabs(k1) + std::fabs(k2));
}

// The faces (0-based indices) that meet the face tangentially across an edge along which the face
// bends least: its support faces, when it is a blend.
std::set<int> supports_of(const BodyData& d, int face, double sine) {
  // A set, because a neighbour may share several edges with the face and must count once. It also
  // fixes the order by face index.
  std::set<int> out;
  const Adjacency& adj = d.adjacency();
  const TopoDS_Face& f = TopoDS::Face(d.shape_of(kFace, face));
  // A plane has no direction of least bending, so it can be a support but not a blend.
  if (planar(f)) return out;
  for (int e : adj.face_edges[face]) {
    const std::vector<int>& faces = adj.edge_faces[e];
    // An edge with one face is a free boundary, and one with three or more has no single neighbour
    // to compare with.
    if (faces.size() != 2) continue;
    const int other = faces[0] == face ? faces[1] : faces[0];
    if (other == face) continue;  // a seam
    const TopoDS_Edge& edge = TopoDS::Edge(d.shape_of(kEdge, e));
    if (runs_along(f, edge) && tangent_across(f, TopoDS::Face(d.shape_of(kFace, other)), edge, sine)) {
      out.insert(other);
    }
  }
  return out;
}

}  // namespace

void blend_form(int blendsf, QW_BLENDSF_sf_s& sf) {
  const Record& r = need(blendsf, Kind::surf);
  if (r.cls != QW_CLASS_blendsf || !r.geom || r.geom->surface.IsNull()) fail(QW_ERROR_wrong_class, blendsf);
  // The surface must belong to a face, since the radius and the neighbours come from that face and
  // not from the surface.
  TopolRef face = need_topol(r.owner, Kind::face);
  sf = QW_BLENDSF_sf_s{};
  sf.radius = face.record->blend_radius;
  std::vector<int> supports;
  for (int other : supports_of(*face.data, face.index, 1e-5)) supports.push_back(face.data->tags[kFace][other]);
  // Ordered by tag, so which two supports are reported does not depend on face indices. With fewer
  // than two, the remaining entries keep their initial values.
  std::sort(supports.begin(), supports.end());
  for (size_t i = 0; i < 2 && i < supports.size(); ++i) {
    sf.supports[i] = supports[i];
    sf.support_surfs[i] = attached_geometry(supports[i]);
  }
  const double* box = r.geom->uvbox;
  // Everything below is measured at one point, the middle of the parameter box, so centre and
  // spine describe the blend there.
  GeomLProp_SLProps props(r.geom->surface, 0.5 * (box[0] + box[1]), 0.5 * (box[2] + box[3]), 2, 1e-9);
  if (!props.IsNormalDefined() || !props.IsCurvatureDefined()) fail(QW_ERROR_internal, blendsf);
  // The centre of curvature across the blend lies along the normal where the normal curvature of
  // larger size is negative: the normal then points away from the ball.
  const double k = std::fabs(props.MaxCurvature()) >= std::fabs(props.MinCurvature()) ? props.MaxCurvature()
                                                                                       : props.MinCurvature();
  gp_Dir across, along;
  props.CurvatureDirections(across, along);
  // The library orders directions by signed curvature, not by size. With curvatures 0 and -0.5 the
  // first direction is the one along the blend, and the swap puts it into along.
  if (std::fabs(props.MinCurvature()) > std::fabs(props.MaxCurvature())) std::swap(across, along);
  sf.sense = k < 0.0 ? QW_LOGICAL_true : QW_LOGICAL_false;
  // For radius 2, a point at (0, 0, 2) with normal (0, 0, 1) and curvature -0.5, sense is true and
  // the step is (0, 0, -2), which puts the centre at the origin. The normal is the surface's own,
  // without the face's orientation.
  const gp_XYZ to_centre = props.Normal().XYZ() * (sf.sense ? -sf.radius : sf.radius);
  put(sf.centre, props.Value().XYZ() + to_centre);
  put(sf.spine, along.XYZ());
}

}  // namespace gemkor

using namespace gemkor;

// Both interfaces use the same curve parameter, so the value passes through unchanged. The curve
// is still looked up, so a tag that is no curve is refused.
QW_ERROR_code_t QW_CURVE_convert_parm_to_ki(int curve, double parm, double* ki_parm) {
  return call(
      "QW_CURVE_convert_parm_to_ki", "CVPAKI",
      [&] {
        must(ki_parm);
        curve_geom(curve);
        if (!std::isfinite(parm)) fail(QW_ERROR_bad_value);
        *ki_parm = parm;
      },
      kAsk);
}

void KI_crtrcu(const int* basis, const double start[3], const double* start_parm, const double end[3],
               const double* end_parm, int* trcurve, int* ifail) {
  // Kept outside the lambda so that the tag is handed out only once call has reported success.
  int made = 0;
  *ifail = call(
      "KI_crtrcu", "CRTRCU",
      [&] {
        must(basis);
        must(start_parm);
        must(end_parm);
        Record& r = need(*basis, Kind::curve);
        // A curve that already has an owner cannot be trimmed. As the last step below sets the
        // owner, a basis serves one trimmed curve at a time.
        if (!r.geom || r.geom->curve.IsNull() || r.owner != 0) fail(QW_ERROR_wrong_class, *basis);
        double t0 = *start_parm, t1 = *end_parm;
        if (!std::isfinite(t0) || !std::isfinite(t1)) fail(QW_ERROR_bad_value, *basis);
        Handle(Geom_Curve) c = r.geom->curve;
        if (!(t1 > t0)) fail(QW_ERROR_bad_value, *basis);
        if (!c->IsPeriodic()) {
          // Lets rounding at the ends through, then clamps it away: on a range of 0 to 100 the
          // slack is 1e-7, so a start of -5e-8 is accepted and becomes 0.
          const double slack = 1e-9 * std::max(1.0, std::fabs(c->LastParameter() - c->FirstParameter()));
          if (t0 < c->FirstParameter() - slack || t1 > c->LastParameter() + slack) fail(KI_ERR_TRIM_REFUSED, *basis);
          t0 = std::max(t0, c->FirstParameter());
          t1 = std::min(t1, c->LastParameter());
        } else if (t1 - t0 > c->Period() + 1e-12) {
          fail(KI_ERR_TRIM_REFUSED, *basis);
        }
        // Must follow the clamping, which can empty an interval: on a range of 0 to 1, a start of
        // 1 and an end of 1 + 5e-10 both become 1.
        if (t1 - t0 < Precision::PConfusion()) fail(KI_ERR_TRIM_REFUSED, *basis);
        // The given end points must be the basis curve's there.
        const double* points[2] = {start, end};
        const double parms[2] = {t0, t1};
        for (int i = 0; i < 2; ++i) {
          // Either end point may be null, and its check is then skipped.
          if (!points[i]) continue;
          if (c->Value(parms[i]).Distance(gp_Pnt(points[i][0], points[i][1], points[i][2])) > 1e-6) {
            fail(KI_ERR_TRIM_REFUSED, *basis);
          }
        }
        // The first flag keeps the curve's sense. The second stops the library from shifting the
        // parameters by whole periods, so the curve and the interval stored in its record agree.
        Handle(Geom_TrimmedCurve) trimmed = new Geom_TrimmedCurve(c, t0, t1, true, false);
        made = new_curve_of_class(trimmed, t0, t1, QW_CLASS_trcurve);
        Record& t = need(made);
        t.geometry = *basis;  // deleting the trimmed curve deletes its basis
        // Looked up afresh rather than through r, so no reference taken before the new record was
        // made is relied on.
        need(*basis).owner = made;
      },
      kNeedsSession | kLegacy);
  // The result tag is optional, but ifail is written and read without a test and must not be null.
  if (trcurve) *trcurve = *ifail == 0 ? made : 0;
}

QW_ERROR_code_t QW_TRCURVE_ask(int trcurve, int* basis, QW_INTERVAL_s* interval) {
  return call(
      "QW_TRCURVE_ask", "OUTRCU",
      [&] {
        const Record& r = need(trcurve, Kind::curve);
        // Only the trimmed class has a basis tag in its geometry field, so any other curve is
        // refused even if it has an interval.
        if (r.cls != QW_CLASS_trcurve) fail(QW_ERROR_wrong_class, trcurve);
        if (basis) *basis = r.geometry;
        if (interval) {
          interval->value[0] = r.geom->first;
          interval->value[1] = r.geom->last;
        }
      },
      kAsk);
}

QW_ERROR_code_t QW_SURF_make_curve_isoparam(int surf, double parameter, int direction,
                                            const QW_SURF_make_curve_isoparam_o_s* options, int* curve) {
  return call(
      "QW_SURF_make_curve_isoparam", "CRCPCU",
      [&] {
        must(curve);
        *curve = 0;
        if (options && (options->o_t_version != 1 ||
                        (options->form != QW_SURF_isoparam_seam_c && options->form != QW_SURF_isoparam_own_c))) {
          fail(QW_ERROR_bad_option);
        }
        if (direction != QW_SURF_isoparam_u_c && direction != QW_SURF_isoparam_v_c) fail(QW_ERROR_bad_value);
        if (!std::isfinite(parameter)) fail(QW_ERROR_bad_value);
        const Record& r = need(surf, Kind::surf);
        if (!r.geom || r.geom->surface.IsNull()) fail(QW_ERROR_wrong_class, surf);
        Handle(Geom_Surface) s = basis_of(r.geom->surface);
        double u0, u1, v0, v1;
        s->Bounds(u0, u1, v0, v1);
        // The direction names the parameter that is held fixed; the curve runs along the other
        // one.
        const bool constant_u = direction == QW_SURF_isoparam_u_c;
        // The range of the curve: the other parameter's, or the box over the face where infinite.
        double lo = constant_u ? v0 : u0, hi = constant_u ? v1 : u1;
        // The box is ordered u low, u high, v low, v high. On an unbounded cylinder with u fixed,
        // v has no limits, so the line gets entries 2 and 3 as its range.
        if (Precision::IsInfinite(lo)) lo = r.geom->uvbox[constant_u ? 2 : 0];
        if (Precision::IsInfinite(hi)) hi = r.geom->uvbox[constant_u ? 3 : 1];
        if (!(hi > lo)) fail(QW_ERROR_bad_value, surf);
        Handle(Geom_Curve) iso = constant_u ? s->UIso(parameter) : s->VIso(parameter);
        if (iso.IsNull()) return;
        // A line that collapses to a point (a cone's apex, a sphere's pole) is no curve.
        if (iso->Value(lo).Distance(iso->Value(0.5 * (lo + hi))) < Precision::Confusion() &&
            iso->Value(hi).Distance(iso->Value(0.5 * (lo + hi))) < Precision::Confusion()) {
          // Both ends were compared with the middle and not with each other, because the ends of a
          // full circle coincide too. The lambda leaves without fail, so a caller has to test the
          // tag for 0 to learn that there is no curve.
          return;
        }
        // The interval is stored beside the curve, so the trim is redundant, and classify_curve
        // gets to see the underlying curve.
        if (iso->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) iso = Handle(Geom_TrimmedCurve)::DownCast(iso)->BasisCurve();
        // Keeps the interval inside what the curve can evaluate. A periodic curve needs no such
        // limit.
        if (!iso->IsPeriodic()) {
          lo = std::max(lo, iso->FirstParameter());
          hi = std::min(hi, iso->LastParameter());
        }
        *curve = new_curve_of_class(iso, lo, hi, classify_curve(iso));
      },
      kNeedsSession);
}

// Takes either two curves, or one surface with a position and geom_2 = 0; other pairings are
// refused as the wrong class. When no nearest point is found, the result stays at not found and no
// error is raised.
QW_ERROR_code_t QW_GEOM_range(int geom_1, int geom_2, const QW_VECTOR_s* position, const QW_GEOM_range_o_s* options,
                              int* result, QW_range_s* range) {
  return call(
      "QW_GEOM_range", "GEOMRG",
      [&] {
        must(result);
        must(range);
        if (options && options->o_t_version != 1) fail(QW_ERROR_bad_option);
        const double tolerance = options ? options->tolerance : 0.0;
        if (!(tolerance >= 0.0)) fail(QW_ERROR_bad_value);
        *result = QW_range_result_not_found_c;
        *range = QW_range_s{};
        const Record& a = need(geom_1);
        if (a.kind == Kind::curve && geom_2 != 0) {
          const GeomData& ga = curve_geom(geom_1);
          const GeomData& gb = curve_geom(geom_2);
          // A standalone curve without an interval of its own (an unbounded line) is taken whole.
          const bool bounded_a = ga.first != ga.last, bounded_b = gb.first != gb.last;
          GeomAdaptor_Curve ca =
              bounded_a ? GeomAdaptor_Curve(ga.curve, ga.first, ga.last) : GeomAdaptor_Curve(ga.curve);
          GeomAdaptor_Curve cb =
              bounded_b ? GeomAdaptor_Curve(gb.curve, gb.first, gb.last) : GeomAdaptor_Curve(gb.curve);
          Extrema_ExtCC ext(ca, cb);
          // A negative value means no candidate yet, which no real distance can be mistaken for.
          double best = -1.0;
          double ta = 0, tb = 0;
          // Parallel curves have no single closest pair, so they are left to the end-point
          // candidates below.
          if (ext.IsDone() && !ext.IsParallel()) {
            for (int i = 1; i <= ext.NbExt(); ++i) {
              Extrema_POnCurv pa, pb;
              ext.Points(i, pa, pb);
              const double d = std::sqrt(ext.SquareDistance(i));
              if (best < 0.0 || d < best) best = d, ta = pa.Parameter(), tb = pb.Parameter();
            }
          }
          // The ends of both curves (parallel curves, and minima at an end).
          auto consider = [&](double t_a, double t_b) {
            const double d = ga.curve->Value(t_a).Distance(gb.curve->Value(t_b));
            if (best < 0.0 || d < best) best = d, ta = t_a, tb = t_b;
          };
          // For the segments 0 to 1 and 3 to 5 on one line, no perpendicular exists; the pair of
          // ends 1 and 3 supplies the distance of 2.
          if (bounded_a) {
            for (double t : {ga.first, ga.last}) {
              Extrema_ExtPC pc(ga.curve->Value(t), cb);
              if (pc.IsDone()) {
                for (int i = 1; i <= pc.NbExt(); ++i) consider(t, pc.Point(i).Parameter());
              }
              // End against end is tried only here, as it needs both curves bounded; the second
              // loop adds just b's ends against the inside of a.
              if (bounded_b) {
                consider(t, gb.first);
                consider(t, gb.last);
              }
            }
          }
          if (bounded_b) {
            for (double t : {gb.first, gb.last}) {
              Extrema_ExtPC pc(gb.curve->Value(t), ca);
              if (pc.IsDone()) {
                for (int i = 1; i <= pc.NbExt(); ++i) consider(pc.Point(i).Parameter(), t);
              }
            }
          }
          if (best < 0.0) return;
          range->distance = best;
          range->end[0].entity = geom_1;
          range->end[0].parameter[0] = ta;
          put(range->end[0].point, ga.curve->Value(ta).XYZ());
          range->end[1].entity = geom_2;
          range->end[1].parameter[0] = tb;
          put(range->end[1].point, gb.curve->Value(tb).XYZ());
        } else if (a.kind == Kind::surf && geom_2 == 0) {
          must(position);
          if (!a.geom || a.geom->surface.IsNull()) fail(QW_ERROR_wrong_class, geom_1);
          const gp_Pnt p(position->coord[0], position->coord[1], position->coord[2]);
          // Projects onto the whole stored surface, not onto the part a face covers, so the
          // nearest point may lie outside the face.
          GeomAPI_ProjectPointOnSurf project(p, a.geom->surface);
          if (!project.IsDone() || project.NbPoints() == 0) return;
          double u = 0, v = 0;
          project.LowerDistanceParameters(u, v);
          range->distance = project.LowerDistance();
          range->end[0].entity = geom_1;
          range->end[0].parameter[0] = u;
          range->end[0].parameter[1] = v;
          put(range->end[0].point, project.NearestPoint().XYZ());
          // The second end is the given position, which has no tag, so its entity keeps its
          // initial value.
          put(range->end[1].point, p.XYZ());
        } else {
          fail(QW_ERROR_wrong_class, geom_1);
        }
        *result = tolerance > 0.0 && range->distance <= tolerance ? QW_range_result_within_c : QW_range_result_found_c;
      },
      kAsk);
}

QW_ERROR_code_t QW_FACE_find_blend_unders(int face, const QW_FACE_find_blend_unders_o_s* options, int* n_unders,
                                          int** n_faces, int*** unders) {
  return call(
      "QW_FACE_find_blend_unders", "FABLUN",
      [&] {
        must(n_unders);
        *n_unders = 0;
        if (n_faces) *n_faces = nullptr;
        if (unders) *unders = nullptr;
        QW_FACE_find_blend_unders_o_s defaults;
        const QW_FACE_find_blend_unders_o_s& o = options ? *options : defaults;
        if (o.o_t_version != 2 || o.update < 24330) fail(QW_ERROR_bad_option);
        if (!(o.tolerance > 0.0)) fail(QW_ERROR_bad_value);
        TopolRef t = need_topol(face, Kind::face);
        // Normals sampled on blends made by approximation agree to some 1e-6; a tighter sine
        // would refuse them.
        const double sine = std::max(o.tolerance, 1e-5);
        std::vector<int> supports;
        for (int other : supports_of(*t.data, t.index, sine)) supports.push_back(t.data->tags[kFace][other]);
        // A blend rests on two or more support faces.
        if (supports.size() < 2) return;
        *n_unders = static_cast<int>(supports.size());
        // Each support forms a group of its own, so the counts are all 1 and unders holds one
        // single-entry array per group. Supports 12 and 15 give the counts {1, 1} and the groups
        // {12} and {15}. The order follows face indices, unlike the tag order in blend_form.
        if (n_faces) *n_faces = kernel_array(std::vector<int>(supports.size(), 1));
        if (unders) {
          std::vector<int*> arrays;
          for (int s : supports) arrays.push_back(kernel_array(std::vector<int>{s}));
          *unders = kernel_array(arrays);
        }
      },
      kAsk);
}

QW_ERROR_code_t QW_BODY_blend_edges(int body, int n_edges, const int* edges, double radius) {
  return call("QW_BODY_blend_edges", "BLENDE", [&] {
    if (n_edges < 1 || !edges || !(radius > 0.0)) fail(QW_ERROR_bad_value);
    const Record& b = need_body(body);
    TopoDS_Shape shape = b.body_data->shape;
    // The builder has to outlive replace_body_shape, whose callback asks it what became of the old
    // shapes.
    BRepFilletAPI_MakeFillet op(shape);
    for (int i = 0; i < n_edges; ++i) {
      TopolRef e = need_topol(edges[i], Kind::edge);
      // An edge of another body is not part of this shape, so the builder could not blend it.
      if (e.record->body != body) fail(QW_ERROR_wrong_class, edges[i]);
      op.Add(radius, TopoDS::Edge(e.data->shape_of(kEdge, e.index)));
    }
    op.Build();
    // The body's record is replaced only after this test and the size check, so a failed blend
    // does not reach it.
    if (!op.IsDone()) fail(QW_ERROR_internal, body);
    check_size_box(op.Shape());
    // The faces rolled along the edges (with those the blend ran on to across tangent edges) and
    // those that close the corners where they meet.
    TopTools_IndexedMapOfShape made;
    // The builder counts contours and edges from 1. A contour can hold more edges than were added,
    // since a blend runs on across tangent ones.
    for (int c = 1; c <= op.NbContours(); ++c) {
      for (int i = 1; i <= op.NbEdges(c); ++i) {
        const TopoDS_Edge& edge = op.Edge(c, i);
        for (const TopoDS_Shape& f : op.Generated(edge)) made.Add(f);
        // Corner faces are generated by vertices, not edges. Edges that meet share a vertex and
        // report the same corner face again, which the map keeps once.
        for (TopExp_Explorer v(edge, TopAbs_VERTEX); v.More(); v.Next()) {
          for (const TopoDS_Shape& f : op.Generated(v.Current())) made.Add(f);
        }
      }
    }
    replace_body_shape(body, op.Shape(), {body}, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
      // Deletion is tested first, because a deleted shape has no modified images either and would
      // otherwise be taken for unchanged and mapped to itself.
      if (op.IsDeleted(s)) return;
      for (const TopoDS_Shape& m : op.Modified(s)) images.push_back(m);
      if (images.empty()) images.push_back(s);
    });
    // Fetched again after the replacement, because the face indices and tags used below must be
    // those of the new shape.
    const BodyData& d = *need_body(body).body_data;
    for (int i = 1; i <= made.Extent(); ++i) {
      if (made(i).ShapeType() != TopAbs_FACE) continue;
      const int index = d.faces.FindIndex(made(i));
      // FindIndex counts from 1 and gives 0 for a face that is not in the body, while the tags
      // count from 0: index 3 is tags[kFace][2]. The radius stored here is the one blend_form
      // reports.
      if (index > 0) need(d.tags[kFace][index - 1]).blend_radius = radius;
    }
  });
}

QW_ERROR_code_t QW_BLENDSF_ask(int blendsf, QW_BLENDSF_sf_s* sf) {
  return call(
      "QW_BLENDSF_ask", "OUBLSF",
      [&] {
        must(sf);
        blend_form(blendsf, *sf);
      },
      kAsk);
}

QW_ERROR_code_t QW_SURF_ask_param_periodicity(int surf, int periodicity[2]) {
  return call(
      "QW_SURF_ask_param_periodicity", "ENSUPA",
      [&] {
        must(periodicity);
        const Record& r = need(surf, Kind::surf);
        if (!r.geom || r.geom->surface.IsNull()) fail(QW_ERROR_wrong_class, surf);
        Handle(Geom_Surface) s = basis_of(r.geom->surface);
        // Periodic is tested before closed, because a periodic surface is closed as well and would
        // otherwise be reported as merely seamed. A cylinder gives periodic in u and not periodic
        // in v.
        periodicity[0] = s->IsUPeriodic() ? QW_PARAM_periodic_c
                         : s->IsUClosed() ? QW_PARAM_seamed_c
                                          : QW_PARAM_not_periodic_c;
        periodicity[1] = s->IsVPeriodic() ? QW_PARAM_periodic_c
                         : s->IsVClosed() ? QW_PARAM_seamed_c
                                          : QW_PARAM_not_periodic_c;
      },
      kAsk);
}

QW_ERROR_code_t QW_BCURVE_print(int bcurve) {
  return call(
      "QW_BCURVE_print", "OUBCPR",
      [&] {
        const Record& r = need(bcurve, Kind::curve);
        if (r.cls != QW_CLASS_bcurve) fail(QW_ERROR_wrong_class, bcurve);
        Handle(Geom_Curve) c = r.geom->curve;
        while (c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
        Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(c);
        if (b.IsNull()) fail(QW_ERROR_wrong_class, bcurve);
        // Anything but 2 is printed as 3. The dimension affects only this heading; the vertices
        // below are printed with three coordinates either way.
        const int dim = r.geom->dimension == 2 ? 2 : 3;
        ERROR_lprintf(
            "  B-curve of degree %d with %d vertices (dimension %d), %d distinct knots, rational %d, periodic %d\n",
            b->Degree(), b->NbPoles(), dim, b->NbKnots(), b->IsRational() ? 1 : 0, b->IsPeriodic() ? 1 : 0);
        // Poles count from 1. On a non-rational curve each weight prints as 1.
        for (int i = 1; i <= b->NbPoles(); ++i) {
          const gp_Pnt p = b->Pole(i);
          ERROR_lprintf("    vertex %d: %.9g %.9g %.9g weight %.9g\n", i, p.X(), p.Y(), p.Z(), b->Weight(i));
        }
      },
      kAsk);
}
