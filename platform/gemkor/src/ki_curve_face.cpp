// Constant-parameter curves of surfaces (the surface's iso-lines) and the intersection of a curve
// with a face: the curve is cut where it meets the face's boundary (extrema with the boundary
// edges) or pierces its surface (GeomAPI_IntCS), and each piece is classified on the face.
#include <gemkor/ki_curve_face.h>
#include <gemkor/qw_query_body.h>

#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_IntCS.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <algorithm>
#include <cmath>
#include <vector>

#include "geom_records.h"
#include "kernel_internal.h"

namespace gemkor {
namespace {

// Makes curves of constant u or v from surfaces, and reports where a stretch of curve enters,
// leaves, touches or ends on a face. For the latter, KI_incufa projects two positions onto the
// curve to get a parameter range, CutParameters splits it, and a FaceTest checks the middle of
// each piece. Each cut then gets its kind from the pieces on either side. One FaceTest serves the
// whole call and also supplies the surface to CutParameters. Results leave as parallel lists.
const unsigned kKiMake = kNeedsSession | kLegacy;
// How far a point may lie from a face and still be on it.
constexpr double kOnFace = 1e-7;

// Trimming hides properties of the full surface: a cylinder trimmed to half a turn is not periodic
// in u, but its basis is. The handle is passed by value, so the caller's own handle is unchanged.
Handle(Geom_Surface) basis_surface(Handle(Geom_Surface) s) {
  while (s->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
    s = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)->BasisSurface();
  }
  return s;
}

// Strips trims layer by layer, so that only the limits passed along with the curve bound it.
Handle(Geom_Curve) basis_curve(Handle(Geom_Curve) c) {
  while (c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
  return c;
}

gp_Pnt pnt(const double* p) { return gp_Pnt(p[0], p[1], p[2]); }

// Whether points lie on a face, and where in its surface's parameters.
class FaceTest {
 public:
  // The members are initialised in their declaration order, and analysis_ is built from surface_,
  // so surface_ must stay declared before it. BRep_Tool::Surface applies the face's location,
  // which lets points be given in model space.
  explicit FaceTest(const TopoDS_Face& face)
      : face_(face), surface_(BRep_Tool::Surface(face)), analysis_(surface_), classifier_(face, kOnFace) {
    BRepTools::UVBounds(face, box_[0], box_[1], box_[2], box_[3]);
  }

  // Projects the point to the surface, then classifies the parameters against the face's boundary.
  // A point off the surface returns false and leaves uv unset; a point on the surface but outside
  // the boundary returns false with uv set. A point on the boundary itself counts as on.
  bool On(const gp_Pnt& p, gp_Pnt2d* uv = nullptr) {
    gp_Pnt2d at = analysis_.ValueOfUV(p, kOnFace);
    // Gap is the distance left by the latest ValueOfUV, so it must be read straight after that
    // call.
    if (analysis_.Gap() > kOnFace) return false;
    // Into the face's own period, so that the parameters read as the face's.
    Recadre(at);
    if (uv) *uv = at;
    return classifier_.Perform(at) != TopAbs_OUT;
  }

  const Handle(Geom_Surface) & Surface() const { return surface_; }

 private:
  // Shifts by whole periods towards the face's box. With box 4.71 to 7.85 and period 6.28, u = 0.5
  // becomes 6.78. Stepping down stops before it would pass the low end, so with box 0 to 3, u = 5
  // stays 5. The tolerance keeps a value sitting on the low end from jumping a full turn.
  void Recadre(gp_Pnt2d& at) const {
    const double tol = 1e-9;
    if (surface_->IsUPeriodic()) {
      const double period = surface_->UPeriod();
      double u = at.X();
      while (u < box_[0] - tol) u += period;
      while (u > box_[1] + tol && u - period >= box_[0] - tol) u -= period;
      at.SetX(u);
    }
    if (surface_->IsVPeriodic()) {
      const double period = surface_->VPeriod();
      double v = at.Y();
      while (v < box_[2] - tol) v += period;
      while (v > box_[3] + tol && v - period >= box_[2] - tol) v -= period;
      at.SetY(v);
    }
  }

  TopoDS_Face face_;
  Handle(Geom_Surface) surface_;
  ShapeAnalysis_Surface analysis_;
  BRepTopAdaptor_FClass2d classifier_;
  double box_[4] = {0, 0, 0, 0};
};

// The parameters of the curve over [t0, t1] where it may change between on and off the face:
// where it meets a boundary edge or a vertex, or crosses the face's surface.
std::vector<double> CutParameters(const Handle(Geom_Curve) & curve, double t0, double t1, const TopoDS_Face& face,
                                  FaceTest& test) {
  std::vector<double> cuts = {t0, t1};
  auto add_projection = [&](const gp_Pnt& p) {
    // The search is limited to the range. Where no foot of the perpendicular falls inside it there
    // are no points, and the range's ends are cuts already.
    GeomAPI_ProjectPointOnCurve proj(p, curve, t0, t1);
    if (proj.NbPoints() > 0 && proj.LowerDistance() <= kOnFace) cuts.push_back(proj.LowerDistanceParameter());
  };
  // A seam edge is visited twice, which does no harm because equal cuts are merged below.
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge edge = TopoDS::Edge(e.Current());
    TopoDS_Vertex v0, v1;
    TopExp::Vertices(edge, v0, v1);
    if (!v0.IsNull()) add_projection(BRep_Tool::Pnt(v0));
    if (!v1.IsNull()) add_projection(BRep_Tool::Pnt(v1));
    // This skip must come after the vertices are projected: a degenerated edge, as at a sphere's
    // pole, has no curve in space, but its vertex can still cut.
    if (BRep_Tool::Degenerated(edge)) continue;
    double a = 0.0, b = 0.0;
    const Handle(Geom_Curve) edge_curve = BRep_Tool::Curve(edge, a, b);
    if (edge_curve.IsNull()) continue;
    try {
      GeomAPI_ExtremaCurveCurve ext(curve, edge_curve, t0, t1, a, b);
      if (ext.Extrema().IsParallel()) continue;  // along the edge: its vertices cut it
      for (int i = 1; i <= ext.NbExtrema(); ++i) {
        // An extremum is only a place of locally least or greatest distance; it is a meeting only
        // when the distance is within tolerance.
        if (ext.Distance(i) > kOnFace) continue;
        double tc = 0.0, te = 0.0;
        ext.Parameters(i, tc, te);
        cuts.push_back(tc);
      }
    } catch (const Standard_Failure&) {
      // No extrema found: the curve does not come near this edge in a way that cuts it.
    }
  }
  // A curve off the face's surface meets the face only where it crosses the surface.
  bool lies_on_surface = true;
  ShapeAnalysis_Surface sas(test.Surface());
  // Samples a quarter, half and three quarters of the way: 2, 4 and 6 for the range 0 to 8. One
  // sample off the surface is enough to search for crossings; a curve lying in the surface has no
  // separate crossing points to find.
  for (int i = 1; i <= 3 && lies_on_surface; ++i) {
    sas.ValueOfUV(curve->Value(t0 + (t1 - t0) * i / 4.0), kOnFace);
    lies_on_surface = sas.Gap() <= kOnFace;
  }
  if (!lies_on_surface) {
    try {
      GeomAPI_IntCS inter(new Geom_TrimmedCurve(curve, t0, t1), test.Surface());
      if (inter.IsDone()) {
        for (int i = 1; i <= inter.NbPoints(); ++i) {
          double u, v, w;
          // The first two values are the surface's parameters and the third is the curve's, which
          // alone can serve as a cut.
          inter.Parameters(i, u, v, w);
          cuts.push_back(w);
        }
      }
    } catch (const Standard_Failure&) {
      // The surface gives no crossing points: the boundary cuts stand alone.
    }
  }
  std::sort(cuts.begin(), cuts.end());
  // Grows with the range: 1e-6 for a length of 1000, but never below 1e-9 for short ranges.
  const double gap = 1e-9 * std::max(1.0, t1 - t0);
  std::vector<double> out;
  // Cuts just outside the range are pulled to its end, and those closer than the gap to the last
  // kept one are dropped. For 0 to 10, the cuts 0, 3, 3 + 1e-12 and 10 become 0, 3 and 10.
  for (double t : cuts) {
    if (t < t0 - gap || t > t1 + gap) continue;
    t = std::clamp(t, t0, t1);
    if (!out.empty() && t - out.back() <= gap) continue;
    out.push_back(t);
  }
  // A cut just short of t1 would have swallowed t1 in the loop: for 0 to 10, 9.999999995 is kept
  // and 10 dropped. Moving it to t1 keeps the end exact.
  if (out.back() < t1 && t1 - out.back() <= gap) out.back() = t1;
  return out;
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

void KI_crcpcu(const int* surf, const int* token, const double* parameter, int* curve, int* ifail) {
  // Cleared before legacy runs, hence the null test: must has not yet checked the pointer.
  if (curve) *curve = 0;
  legacy("KI_crcpcu", "CRCPCU", ifail, kKiMake, [&] {
    must(surf);
    must(token);
    must(parameter);
    must(curve);
    if (*token != KI_CPCU_constant_u_c && *token != KI_CPCU_constant_v_c) fail(QW_ERROR_bad_option);
    if (!std::isfinite(*parameter)) fail(QW_ERROR_bad_value);
    const Record& r = need(*surf, Kind::surf);
    if (!r.geom || r.geom->surface.IsNull()) fail(QW_ERROR_wrong_class, *surf);
    // The full surface is used, so a parameter outside a trim but within the basis surface is
    // accepted.
    const Handle(Geom_Surface) s = basis_surface(r.geom->surface);
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    const bool constant_u = *token == KI_CPCU_constant_u_c;
    const double a = constant_u ? u0 : v0, b = constant_u ? u1 : v1;
    const bool periodic = constant_u ? s->IsUPeriodic() : s->IsVPeriodic();
    // A periodic direction takes any finite value, since it wraps. Otherwise the parameter may
    // overshoot a finite bound by a tolerance scaled to the range, 2e-6 for a length of 2000.
    if (!periodic) {
      const double tol = 1e-9 * std::max(1.0, Precision::IsInfinite(b - a) ? 1.0 : b - a);
      if ((!Precision::IsInfinite(a) && *parameter < a - tol) || (!Precision::IsInfinite(b) && *parameter > b + tol)) {
        fail(QW_ERROR_not_on_surface, *surf);
      }
    }
    // The curve runs along the direction that is not held constant, hence v limits for constant u.
    // An infinite limit is replaced from the stored box, whose v entries are 2 and 3 and u entries
    // 0 and 1. If the box is empty there too, the call fails below.
    double lo = constant_u ? v0 : u0, hi = constant_u ? v1 : u1;
    if (Precision::IsInfinite(lo)) lo = r.geom->uvbox[constant_u ? 2 : 0];
    if (Precision::IsInfinite(hi)) hi = r.geom->uvbox[constant_u ? 3 : 1];
    if (!(hi > lo)) fail(QW_ERROR_bad_value, *surf);
    Handle(Geom_Curve) iso = constant_u ? s->UIso(*parameter) : s->VIso(*parameter);
    if (iso.IsNull()) fail(KI_ERROR_no_iso_curve, *surf);
    const gp_Pnt mid = iso->Value(0.5 * (lo + hi));
    // Rejects an iso-line that shrinks to a point, such as the one at a sphere's pole. The middle
    // is compared with both ends because a closed circle has equal ends but a distant middle.
    if (iso->Value(lo).Distance(mid) < Precision::Confusion() &&
        iso->Value(hi).Distance(mid) < Precision::Confusion()) {
      fail(KI_ERROR_no_iso_curve, *surf);
    }
    iso = basis_curve(iso);
    // A periodic curve can be evaluated past its first period, so only a non-periodic one has its
    // limits cut to its own range.
    if (!iso->IsPeriodic()) {
      lo = std::max(lo, iso->FirstParameter());
      hi = std::min(hi, iso->LastParameter());
    }
    *curve = new_curve(iso, lo, hi);
  });
}

// The bounds are two positions in space, x, y, z each, not parameters. The five outputs are zeroed
// first, so a failure or an empty answer leaves zeros.
void KI_incufa(const int* curve, const double* bounds, const int* face, int* n_intersections, int* positions,
               int* curve_params, int* face_params, int* kinds, int* ifail) {
  for (int* out : {n_intersections, positions, curve_params, face_params, kinds}) {
    if (out) *out = 0;
  }
  legacy("KI_incufa", "INCUFA", ifail, kKiMake, [&] {
    must(curve);
    must(bounds);
    must(face);
    for (const int* o : {n_intersections, positions, curve_params, face_params, kinds}) must(o);
    for (int i = 0; i < 6; ++i) {
      if (!std::isfinite(bounds[i])) fail(QW_ERROR_bad_value);
    }
    const Record& cr = need(*curve, Kind::curve);
    if (!cr.geom || cr.geom->curve.IsNull()) fail(QW_ERROR_wrong_class, *curve);
    const Handle(Geom_Curve) c = cr.geom->curve;
    TopolRef t = need_topol(*face, Kind::face);
    const TopoDS_Face f = TopoDS::Face(t.data->faces(t.index + 1));

    // The nearest foot on the curve is taken, so the positions need not lie exactly on it.
    GeomAPI_ProjectPointOnCurve a(pnt(bounds), c), b(pnt(bounds + 3), c);
    if (a.NbPoints() == 0 || b.NbPoints() == 0) fail(QW_ERROR_bad_value, *curve);
    double t0 = a.LowerDistanceParameter(), t1 = b.LowerDistanceParameter();
    // On a closed curve the order of the bounds picks the arc: 5 to 1 on a circle becomes 5 to
    // 7.28, through the seam, and equal positions give a full turn. On an open curve reversed
    // bounds are swapped, and equal ones fail.
    if (c->IsPeriodic() && t1 <= t0) t1 += c->Period();
    if (t1 < t0) std::swap(t0, t1);
    if (!(t1 > t0)) fail(QW_ERROR_bad_value, *curve);

    FaceTest test(f);
    const std::vector<double> cuts = CutParameters(c, t0, t1, f, test);
    const size_t m = cuts.size();
    // Whether each piece between two cuts runs on the face.
    std::vector<bool> piece_on(m > 0 ? m - 1 : 0);
    // The middle can speak for the whole piece because the face's boundary and the surface
    // crossings are cuts themselves.
    for (size_t k = 0; k + 1 < m; ++k) piece_on[k] = test.On(c->Value(0.5 * (cuts[k] + cuts[k + 1])));

    std::vector<double> pos, tc, uv;
    std::vector<int> knd;
    // Take cuts 0, 2, 6, 10 with pieces off, on, off: 2 enters and 6 leaves, while 0 and 10 appear
    // as isolated only if they touch the face. With pieces on, on, off, 0 is a bound, 2 is skipped
    // and 6 leaves.
    for (size_t k = 0; k < m; ++k) {
      const bool before = k > 0 && piece_on[k - 1];
      const bool after = k + 1 < m && piece_on[k];
      if (before && after) continue;  // inside a run
      const gp_Pnt p = c->Value(cuts[k]);
      gp_Pnt2d at;
      const bool on = test.On(p, &at);
      int kind = 0;
      if (!before && after) {
        kind = k == 0 ? KI_INCUFA_bound_c : KI_INCUFA_enters_c;
      } else if (before && !after) {
        kind = k + 1 == m ? KI_INCUFA_bound_c : KI_INCUFA_leaves_c;
      } else if (on) {
        kind = KI_INCUFA_isolated_c;
      } else {
        continue;
      }
      if (!on) {
        // An end of a run found on the surface but just outside the classifier's tolerance.
        ShapeAnalysis_Surface sas(test.Surface());
        at = sas.ValueOfUV(p, kOnFace);
      }
      pos.insert(pos.end(), {p.X(), p.Y(), p.Z()});
      // For an arc taken through the seam this parameter can lie beyond the curve's first period,
      // as with 7.28 above.
      tc.push_back(cuts[k]);
      uv.insert(uv.end(), {at.X(), at.Y()});
      knd.push_back(kind);
    }
    *n_intersections = static_cast<int>(knd.size());
    // With nothing found no lists are created. Otherwise two records give 6 position reals, 2
    // curve parameters, 4 face parameters and 2 kinds, all in ascending curve order.
    if (knd.empty()) return;
    *positions = new_list(QW_CLASS_real_list, {}, pos);
    *curve_params = new_list(QW_CLASS_real_list, {}, tc);
    *face_params = new_list(QW_CLASS_real_list, {}, uv);
    *kinds = new_list(QW_CLASS_int_list, knd, {});
  });
}

void crcpcu(const int* surf, const int* token, const double* parameter, int* curve, int* ifail) {
  KI_crcpcu(surf, token, parameter, curve, ifail);
}

void incufa(const int* curve, const double* bounds, const int* face, int* n_intersections, int* positions,
            int* curve_params, int* face_params, int* kinds, int* ifail) {
  KI_incufa(curve, bounds, face, n_intersections, positions, curve_params, face_params, kinds, ifail);
}

}  // extern "C"
