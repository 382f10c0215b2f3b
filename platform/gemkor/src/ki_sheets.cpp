// Curves embedded in a surface from parameter-space B-splines or by projection, sheets of one
// surface bounded by loops of them, and the deletion of one standalone entity (older interface).
#include <gemkor/ki_sheets.h>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomProjLib.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeFix_Face.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <algorithm>
#include <cmath>
#include <vector>

#include "body_graph.h"
#include "kernel_internal.h"

namespace gemkor {
namespace {

// Embeds curves in a surface and turns loops of such curves into a sheet body. KI_crspcu builds a
// parameter-space B-spline from poles and knots, KI_crsptc gets one by projection, and both return
// it in a list of one tag. KI_crtsfa takes a list of such loop lists, brings their curves into
// parameter space with on_surface, chains them, and builds edges, wires and a face. On success it
// deletes the curves it used. The KI_ functions do their work inside call and write their outputs
// from its code, so a failure gives zeros.
const unsigned kKi = kNeedsSession | kLegacy;

// The record is filled in completely before it is added under its new tag.
int new_tag_list(const std::vector<int>& tags) {
  Record r;
  r.kind = Kind::list;
  r.cls = QW_CLASS_tag_list;
  r.ints = tags;
  int tag = new_tag();
  add_record(tag, std::move(r));
  return tag;
}

const Record& need_tag_list(int list) {
  const Record& r = need(list, Kind::list);
  if (r.cls != QW_CLASS_tag_list) fail(QW_ERROR_wrong_class, list);
  return r;
}

// Trimmed curves can be nested, hence the loop. A trimmed curve shares the parameters of its
// basis, so the interval kept in the record still fits the result.
Handle(Geom_Curve) strip(Handle(Geom_Curve) c) {
  while (auto t = Handle(Geom_TrimmedCurve)::DownCast(c)) c = t->BasisCurve();
  return c;
}

// The parameter-space curve of a curve on the surface over its interval: an embedded curve of
// the surface, a trimmed curve of one, or any other curve projected onto the surface.
struct OnSurface {
  Handle(Geom2d_Curve) pcurve;
  // The part of pcurve in use; the pcurve itself may run further.
  double first = 0.0, last = 0.0;
};

// An embedded curve is stored as a Geom_Curve whose X and Y are the surface parameters; the edge
// and face builders need it as a true 2d curve.
Handle(Geom2d_Curve) flat2d(const Handle(Geom_Curve) & parameter_curve) {
  return flat_curve(parameter_curve);
}

OnSurface on_surface(int curve, const Handle(Geom_Surface) & surface, double tolerance) {
  const Record& r = need(curve, Kind::curve);
  OnSurface out;
  // The interval comes from the curve that was passed, even if the pcurve is taken from its basis.
  // A trimmed curve over 2 to 5 of an embedded curve over 0 to 10 gives the basis pcurve with 2
  // and 5.
  out.first = r.geom->first;
  out.last = r.geom->last;
  const Record* embedded = &r;
  if (r.cls == QW_CLASS_trcurve && r.geometry) embedded = &need(r.geometry, Kind::curve);
  // The surfaces are compared by handle, not by shape. A curve embedded in an equal but separate
  // surface object goes on to the projection below.
  if (embedded->cls == QW_CLASS_spcurve && !embedded->geom->parameter_curve.IsNull() &&
      embedded->geom->embedding_surface == surface) {
    out.pcurve = flat2d(embedded->geom->parameter_curve);
    return out;
  }
  // Curve2d writes the tolerance it reached back into this argument, so it gets a local variable.
  double reached = tolerance;
  try {
    out.pcurve = GeomProjLib::Curve2d(strip(r.geom->curve), out.first, out.last, surface, reached);
  } catch (const Standard_Failure&) {
    out.pcurve.Nullify();
  }
  if (out.pcurve.IsNull()) fail(QW_ERROR_wrong_class, curve);
  return out;
}

// Whether edge a lies on edge b: its ends and middle within the tolerance of b.
bool lies_on(const TopoDS_Edge& a, const TopoDS_Edge& b, double tolerance) {
  double a0, a1, b0, b1;
  Handle(Geom_Curve) ca = BRep_Tool::Curve(a, a0, a1);
  Handle(Geom_Curve) cb = BRep_Tool::Curve(b, b0, b1);
  if (ca.IsNull() || cb.IsNull()) return false;
  // The samples follow the parameter of a: over 2 to 6 they are at 2, 4 and 6.
  for (double f : {0.0, 0.5, 1.0}) {
    // The projection is confined to the interval of b, so a point with no foot on that stretch
    // counts as off the edge.
    GeomAPI_ProjectPointOnCurve p(ca->Value(a0 + f * (a1 - a0)), cb, b0, b1);
    if (p.NbPoints() == 0 || p.LowerDistance() > tolerance) return false;
  }
  return true;
}

// One curve of a loop. start and end follow the curve's own direction and stay put when reversed
// is set; reversed says that the loop runs through it from end to start, so code that walks the
// loop has to swap them.
struct LoopEdge {
  OnSurface on;
  int tag;
  bool reversed = false;
  gp_Pnt start, end;
};

// Evaluated through the pcurve, not the 3d curve, because the edges are later built from the
// pcurve as well.
gp_Pnt point_at(const Handle(Geom_Surface) & s, const OnSurface& on, double t) {
  gp_Pnt2d uv = on.pcurve->Value(t);
  return s->Value(uv.X(), uv.Y());
}


// The piece of a natural face of the periodic surface (a whole period, and the loops' extent with
// a margin in the other parameter) that the loops' edges and the seam alone bound; null when not
// exactly one piece is.
TopoDS_Face cut_from_natural_face(const Handle(Geom_Surface) & s, const std::vector<TopoDS_Wire>& wires) {
  // Holds the least and greatest u, then the least and greatest v. It starts inside out, so the
  // first sample sets all four.
  double box[4] = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
  TopTools_ListOfShape tools;
  for (const TopoDS_Wire& w : wires) {
    for (TopExp_Explorer x(w, TopAbs_EDGE); x.More(); x.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(x.Current());
      tools.Append(e);
      double f, l;
      Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, s, TopLoc_Location(), f, l);
      if (pc.IsNull()) return TopoDS_Face();
      // Seventeen evenly spaced samples per edge estimate its extent, and the margin added below
      // gives room beyond it.
      for (int i = 0; i <= 16; ++i) {
        gp_Pnt2d uv = pc->Value(f + (l - f) * i / 16.0);
        box[0] = std::min(box[0], uv.X());
        box[1] = std::max(box[1], uv.X());
        box[2] = std::min(box[2], uv.Y());
        box[3] = std::max(box[3], uv.Y());
      }
    }
  }
  double u0, u1, v0, v1;
  s->Bounds(u0, u1, v0, v1);
  for (int d = 0; d < 2; ++d) {
    const bool periodic = d == 0 ? s->IsUPeriodic() : s->IsVPeriodic();
    double& lo = box[2 * d];
    double& hi = box[2 * d + 1];
    if (periodic) {
      const double first = d == 0 ? u0 : v0;
      // A periodic direction takes one full period from the start of the surface's bounds,
      // whatever the loops cover, so that the natural face closes on itself at the seam.
      lo = first;
      hi = first + (d == 0 ? s->UPeriod() : s->VPeriod());
    } else {
      // The fixed part keeps the face from having no height when the loops lie at one parameter.
      // Circles at v = 0 and v = 10 on a cylinder give -1.001 to 11.001.
      const double margin = 0.1 * (hi - lo) + 1e-3;
      lo -= margin;
      hi += margin;
    }
  }
  BRepBuilderAPI_MakeFace natural(s, box[0], box[1], box[2], box[3], kLinearPrecision);
  if (!natural.IsDone()) return TopoDS_Face();
  TopTools_ListOfShape arguments;
  arguments.Append(natural.Face());
  BRepAlgoAPI_Splitter splitter;
  splitter.SetArguments(arguments);
  splitter.SetTools(tools);
  splitter.Build();
  if (!splitter.IsDone()) return TopoDS_Face();
  // Splitting may replace a loop edge by several images, while an untouched edge stands for
  // itself. The map compares with IsSame, so an edge is found in either orientation.
  TopTools_IndexedMapOfShape from_loops;
  for (TopTools_ListOfShape::Iterator t(tools); t.More(); t.Next()) {
    const TopTools_ListOfShape& images = splitter.Modified(t.Value());
    if (images.IsEmpty()) from_loops.Add(t.Value());
    for (TopTools_ListOfShape::Iterator i(images); i.More(); i.Next()) from_loops.Add(i.Value());
  }
  TopoDS_Face found;
  int n_found = 0;
  for (TopExp_Explorer f(splitter.Shape(), TopAbs_FACE); f.More(); f.Next()) {
    const TopoDS_Face& piece = TopoDS::Face(f.Current());
    bool bounded = true, touches = false;
    // A border edge must come from a loop or be a seam, which is closed on the piece. With two
    // circles on a cylinder, the bands above and below also have an edge of the natural face and
    // drop out, and the band between them stays.
    for (TopExp_Explorer x(piece, TopAbs_EDGE); x.More() && bounded; x.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(x.Current());
      if (from_loops.Contains(e)) {
        touches = true;
      } else if (!BRep_Tool::IsClosed(e, piece)) {
        bounded = false;
      }
    }
    if (bounded && touches) {
      found = piece;
      ++n_found;
    }
  }
  // No piece or several pieces leave the choice open, so the result is null and the caller keeps
  // the face it had.
  return n_found == 1 && BRepCheck_Analyzer(found).IsValid() ? found : TopoDS_Face();
}
}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

void KI_crspcu(const int* surf, const int* dimension, const int* order, const int* n_poles, const double* poles,
               const double* knots, const int* periodic, const int* split, int* list, int* ifail) {
  int made = 0;
  int code = call(
      "KI_crspcu", "CRSPCU",
      [&] {
        must(surf);
        must(dimension);
        must(order);
        must(n_poles);
        must(poles);
        must(knots);
        must(periodic);
        must(list);
        if (split && *split != 0 && *split != 1) fail(QW_ERROR_bad_value);
        Handle(Geom_Surface) s = need(*surf, Kind::surf).geom->surface;
        const int n = *n_poles, k = *order, dim = *dimension;
        const bool per = *periodic != 0;
        // Dimension 2 means poles of u and v, 3 adds a weight. The order is the degree plus one,
        // so 2 is a straight-sided curve, and an open curve needs at least as many poles as its
        // order.
        if ((dim != 2 && dim != 3) || k < 2 || n < (per ? 2 : k)) fail(QW_ERROR_bad_value);
        // A periodic curve gives the knots of one period including its end. An open one gives the
        // full sequence: order 4 with 4 poles takes 8 knots.
        const int n_knots = per ? n + 1 : n + k;
        // Distinct knots and their multiplicities.
        std::vector<double> values;
        std::vector<int> mults;
        for (int i = 0; i < n_knots; ++i) {
          if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) fail(QW_ERROR_bad_value);
          // Knots that agree to a relative 1e-12 count as one, and the first of them gives the
          // value. The sequence 0 0 0 0 1 1 1 1 becomes the values 0 and 1 with multiplicity 4
          // each.
          if (!values.empty() && knots[i] - values.back() <= 1e-12 * std::max(1.0, std::fabs(knots[i]))) {
            ++mults.back();
          } else {
            values.push_back(knots[i]);
            mults.push_back(1);
          }
        }
        // With a single distinct knot there is no span to evaluate.
        if (values.size() < 2) fail(QW_ERROR_bad_value);
        TColgp_Array1OfPnt2d p(1, n);
        TColStd_Array1OfReal w(1, n);
        for (int i = 0; i < n; ++i) {
          const double* v = poles + dim * i;
          const double weight = dim == 3 ? v[2] : 1.0;
          // Written as a negated comparison so that a weight that is not a number is refused along
          // with zero and negative ones.
          if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !(weight > 0.0)) fail(QW_ERROR_bad_value);
          p(i + 1) = gp_Pnt2d(v[0], v[1]);
          w(i + 1) = weight;
        }
        TColStd_Array1OfReal kv(1, static_cast<int>(values.size()));
        TColStd_Array1OfInteger km(1, static_cast<int>(values.size()));
        for (size_t i = 0; i < values.size(); ++i) {
          kv(static_cast<int>(i) + 1) = values[i];
          km(static_cast<int>(i) + 1) = mults[i];
        }
        Handle(Geom2d_BSplineCurve) c;
        try {
          // The constructor throws when poles, knots, multiplicities and degree do not fit
          // together, and that is reported as a bad value.
          c = dim == 3 ? new Geom2d_BSplineCurve(p, w, kv, km, k - 1, per) : new Geom2d_BSplineCurve(p, kv, km, k - 1, per);
        } catch (const Standard_Failure&) {
          fail(QW_ERROR_bad_value);
        }
        // A corner at an inner knot: the curve has only positional continuity there.
        for (int i = 2; i < c->NbKnots(); ++i) {
          // Degree less multiplicity is the order of continuity at a knot. A cubic with a double
          // knot still has a continuous first derivative and is skipped; with a triple knot its
          // tangents are compared.
          if (c->Multiplicity(i) < c->Degree()) continue;
          gp_Pnt2d at;
          gp_Vec2d left, right;
          // LocalD1 evaluates on the spans named by the knot indices, here the one before the knot
          // and the one after it, which gives a tangent from each side.
          c->LocalD1(c->Knot(i), i - 1, i, at, left);
          c->LocalD1(c->Knot(i), i, i + 1, at, right);
          if (left.Magnitude() < 1e-15 || right.Magnitude() < 1e-15 || left.Angle(right) > 1e-6) {
            fail(KI_ERR_NOT_G1, *surf);
          }
        }
        const int sp = new_spcurve(c, c->FirstParameter(), c->LastParameter(), s);
        made = new_tag_list({sp});
      },
      kKi);
  // must has already refused a null list inside the call, yet this line still runs then, hence the
  // test.
  if (list) *list = code == 0 ? made : 0;
  if (ifail) *ifail = code;
}

void KI_crsptc(const int* curve, const int* surf, const double* tolerance, const int* sense, int* list, int* ifail) {
  int made = 0;
  int code = call(
      "KI_crsptc", "CRSPTC",
      [&] {
        must(curve);
        must(surf);
        must(tolerance);
        must(sense);
        must(list);
        // The negated comparison also refuses a tolerance that is not a number.
        if (!(*tolerance > 0.0) || (*sense != 0 && *sense != 1)) fail(QW_ERROR_bad_value);
        Handle(Geom_Surface) s = need(*surf, Kind::surf).geom->surface;
        const Record& c = need(*curve, Kind::curve);
        if (c.geom->curve.IsNull() || !(c.geom->last > c.geom->first)) fail(QW_ERROR_bad_value, *curve);
        const double t0 = c.geom->first, t1 = c.geom->last;
        // Nine evenly spaced points, both ends included, must lie within the tolerance of the
        // surface. Projection alone would not settle this, since a curve some way off the surface
        // can be projected too.
        for (int i = 0; i <= 8; ++i) {
          gp_Pnt q = c.geom->curve->Value(t0 + (t1 - t0) * i / 8.0);
          GeomAPI_ProjectPointOnSurf onto(q, s);
          if (onto.NbPoints() == 0 || onto.LowerDistance() > *tolerance) fail(KI_ERR_NOT_ON_SURFACE, *curve);
        }
        double reached = *tolerance;
        Handle(Geom2d_Curve) pc;
        try {
          pc = GeomProjLib::Curve2d(strip(c.geom->curve), t0, t1, s, reached);
        } catch (const Standard_Failure&) {
          pc.Nullify();
        }
        if (pc.IsNull()) fail(KI_ERR_NOT_ON_SURFACE, *curve);
        // A B-curve over the curve's interval (the projection keeps its parameters), reversed
        // in place when asked.
        Handle(Geom2d_BSplineCurve) b =
            Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(pc, t0, t1));
        // Reversing keeps the parameter interval: over 2 to 5, the point that was at 2 is then at
        // 5.
        if (*sense == 0) b->Reverse();
        made = new_tag_list({new_spcurve(b, b->FirstParameter(), b->LastParameter(), s)});
      },
      kKi);
  if (list) *list = code == 0 ? made : 0;
  if (ifail) *ifail = code;
}

void KI_crtsfa(const int* n_surfs, const int* surfs, const int* loops, const double* tolerance,
               const double* angle_tolerance, const int* n_options, const int* options, int* sheet, int* state,
               int* ifail) {
  int made = 0, made_state = 0;
  int code = call(
      "KI_crtsfa", "CRTSFA",
      [&] {
        must(n_surfs);
        must(surfs);
        must(loops);
        must(tolerance);
        must(angle_tolerance);
        must(n_options);
        // One surface per call is accepted, and the options pointer may be null only when the
        // count is zero.
        if (*n_surfs != 1 || !(*tolerance > 0.0) || !(*angle_tolerance > 0.0) || *n_options < 0 ||
            (*n_options > 0 && !options)) {
          fail(QW_ERROR_bad_value);
        }
        bool check = false, orient = false, close_gaps = false;
        for (int i = 0; i < *n_options; ++i) {
          if (options[i] == KI_CRTSFA_check) {
            check = true;
          } else if (options[i] == KI_CRTSFA_orient) {
            orient = true;
          } else if (options[i] == KI_CRTSFA_close_gaps) {
            close_gaps = true;
          } else {
            fail(QW_ERROR_bad_option);
          }
        }
        const Record& sr = need(surfs[0], Kind::surf);
        Handle(Geom_Surface) s = sr.geom->surface;
        // The outer list holds the tags of further lists, one for each loop. An empty outer list
        // asks for the whole surface, whereas an empty loop is an error.
        const std::vector<int> loop_lists = need_tag_list(*loops).ints;
        const double tol = *tolerance;
        bool gaps_closed = false;
        std::vector<TopoDS_Wire> wires;
        std::vector<int> taken;
        for (int loop : loop_lists) {
          const std::vector<int> curves = need_tag_list(loop).ints;
          if (curves.empty()) fail(QW_ERROR_empty_list, loop);
          std::vector<LoopEdge> pending;
          for (int c : curves) {
            LoopEdge e{on_surface(c, s, tol), c, false, gp_Pnt(), gp_Pnt()};
            e.start = point_at(s, e.on, e.on.first);
            e.end = point_at(s, e.on, e.on.last);
            pending.push_back(e);
            taken.push_back(c);
          }
          // Chain the curves end to start (in the given order unless asked to order them).
          std::vector<LoopEdge> chain{pending.front()};
          pending.erase(pending.begin());
          while (!pending.empty()) {
            // The point the chain has reached, seen in walking direction.
            const gp_Pnt at = chain.back().reversed ? chain.back().start : chain.back().end;
            size_t best = 0;
            bool flip = false;
            double best_d = pending[0].start.Distance(at);
            // Without this option the next curve must be the next in the list and begin at the
            // reached point. With it, both ends of every remaining curve compete and the nearest
            // wins, the earlier one on a tie. After (0,0) to (1,0), a curve from (1,1) to (1,0) is
            // taken reversed. The first curve keeps its direction and so sets that of the loop.
            if (orient) {
              for (size_t i = 0; i < pending.size(); ++i) {
                for (bool r : {false, true}) {
                  const double d = (r ? pending[i].end : pending[i].start).Distance(at);
                  if (d < best_d) {
                    best_d = d;
                    best = i;
                    flip = r;
                  }
                }
              }
            }
            if (best_d > tol) fail(KI_ERR_LOOP_OPEN, pending[best].tag);
            LoopEdge next = pending[best];
            next.reversed = flip;
            chain.push_back(next);
            pending.erase(pending.begin() + static_cast<long>(best));
          }
          // Joints: vertex i starts edge i; each lies between the ends it joins.
          const size_t m = chain.size();
          // Ends in walking direction, with reversed already taken into account.
          std::vector<gp_Pnt> head(m), tail(m);
          for (size_t i = 0; i < m; ++i) {
            head[i] = chain[i].reversed ? chain[i].end : chain[i].start;
            tail[i] = chain[i].reversed ? chain[i].start : chain[i].end;
          }
          BRep_Builder builder;
          std::vector<TopoDS_Vertex> joints(m);
          // Joints at one place share their vertex (a closed curve starts and ends on one).
          auto joint_at = [&](const gp_Pnt& p, double tolerance, size_t upto) {
            // Without shared vertices the wire could not connect its edges. The limit upto keeps
            // the search to joints that are already made.
            for (size_t j = 0; j < upto; ++j) {
              if (BRep_Tool::Pnt(joints[j]).Distance(p) <= kLinearPrecision) return joints[j];
            }
            TopoDS_Vertex v;
            builder.MakeVertex(v, p, tolerance);
            return v;
          };
          for (size_t i = 0; i < m; ++i) {
            // The index wraps round, so joint 0 pairs the last edge with the first and the closing
            // gap is tested like the others. For a loop of one curve it compares the curve's own
            // two ends.
            const gp_Pnt& before = tail[(i + m - 1) % m];
            const double gap = before.Distance(head[i]);
            if (gap > tol) fail(KI_ERR_LOOP_OPEN, chain[i].tag);
            // Gaps up to kLinearPrecision count as closed. Larger ones within the tolerance are
            // accepted only with the close_gaps option, and are remembered for the state.
            if (gap > kLinearPrecision) {
              if (!close_gaps) fail(KI_ERR_LOOP_OPEN, chain[i].tag);
              gaps_closed = true;
            }
            gp_Pnt mid((before.XYZ() + head[i].XYZ()) / 2.0);
            // Each end lies half the gap from the midpoint, so this tolerance covers both: a gap
            // of 0.02 puts them 0.01 away and gives 0.0202.
            joints[i] = joint_at(mid, std::max(gap, kLinearPrecision) * 1.01, i);
          }
          std::vector<TopoDS_Edge> edges;
          BRepBuilderAPI_MakeWire wire;
          for (size_t i = 0; i < m; ++i) {
            const LoopEdge& e = chain[i];
            TopoDS_Vertex v0 = joints[i], v1 = joints[(i + 1) % m];
            // The edge is built along the curve's own parameters, so its first vertex must be the
            // one at the curve's start. For a reversed curve that is the later joint, and the edge
            // is turned round afterwards.
            if (e.reversed) std::swap(v0, v1);
            BRepBuilderAPI_MakeEdge make(e.on.pcurve, s, v0, v1, e.on.first, e.on.last);
            if (!make.IsDone()) fail(KI_ERR_LOOP_OPEN, e.tag);
            TopoDS_Edge edge = make.Edge();
            // The edge has only its parameter-space curve so far. lies_on reads the 3d curve and
            // answers false without one, so this has to come before the overlap test.
            BRepLib::BuildCurve3d(edge, std::max(tol, kLinearPrecision));
            if (e.reversed) edge.Reverse();
            for (const TopoDS_Edge& other : edges) {
              if (lies_on(edge, other, std::max(tol, kLinearPrecision))) fail(KI_ERR_LOOP_OVERLAP, e.tag);
            }
            edges.push_back(edge);
          }
          // Added in chain order, so that each edge meets the wire at a shared vertex.
          for (const TopoDS_Edge& edge : edges) wire.Add(edge);
          if (!wire.IsDone()) fail(KI_ERR_LOOP_OPEN, loop);
          wires.push_back(wire.Wire());
        }
        TopoDS_Face face;
        if (wires.empty()) {
          const double* b = sr.geom->uvbox;
          BRepBuilderAPI_MakeFace whole(s, b[0], b[1], b[2], b[3], kLinearPrecision);
          // The surface's parameter box serves as the boundary, and a box without extent in u or v
          // is refused.
          if (!whole.IsDone() || !(b[1] > b[0]) || !(b[3] > b[2])) fail(QW_ERROR_bad_value, surfs[0]);
          face = whole.Face();
        } else {
          // Bit i of flips reverses loop i, so 5 reverses loops 0 and 2. The face is made afresh
          // from the stored wires each time, and is null if the builder fails.
          auto build = [&](unsigned flips) {
            TopoDS_Face out;
            BRepBuilderAPI_MakeFace make(s, TopoDS::Wire(flips & 1u ? wires[0].Reversed() : wires[0]), true);
            for (size_t i = 1; i < wires.size() && make.IsDone(); ++i) {
              make.Add(TopoDS::Wire(flips & (1u << i) ? wires[i].Reversed() : wires[i]));
            }
            if (make.IsDone()) out = make.Face();
            return out;
          };
          face = build(0);
          if (face.IsNull()) fail(QW_ERROR_internal, surfs[0]);
          if (orient) {
            ShapeFix_Face fix(face);
            // Turned off so that the fix does not add the surface's natural boundary as a further
            // loop.
            fix.FixAddNaturalBoundMode() = 0;
            fix.FixOrientation();
            face = fix.Face();
            // Where the loops of a periodic surface defeat the fix, the senses that make a sound
            // face are sought (a few loops only).
            const unsigned n_flips = wires.size() <= 6 ? 1u << wires.size() : 1u;
            for (unsigned flips = 1; flips < n_flips && !BRepCheck_Analyzer(face).IsValid(); ++flips) {
              TopoDS_Face tried = build(flips);
              if (!tried.IsNull() && BRepCheck_Analyzer(tried).IsValid()) face = tried;
            }
          }
          // Loops that wrap round a periodic surface bound no face of their own here (a face
          // that goes all the way round needs its seam): the face is cut out of a natural face
          // of the surface that holds the loops, as the piece bounded by nothing but the loops
          // and the seam.
          if (!BRepCheck_Analyzer(face).IsValid() && (s->IsUPeriodic() || s->IsVPeriodic())) {
            TopoDS_Face cut = cut_from_natural_face(s, wires);
            if (!cut.IsNull()) face = cut;
          }
        }
        made_state = KI_SHEET_unchecked;
        // Closed gaps take precedence over the check, so the result of a requested check is not
        // reported in that case. A face found faulty still becomes a sheet, and the state is how
        // the caller learns of it.
        if (gaps_closed) {
          made_state = KI_SHEET_gaps_closed;
        } else if (check) {
          made_state = BRepCheck_Analyzer(face).IsValid() ? KI_SHEET_valid : KI_SHEET_faulty;
        }
        // Made before the curves are deleted, so that a failure up to this point leaves them in
        // place.
        made = make_body(face, K().current_partition);
        // The sheet's edges carry the curves now: the standalone ones go.
        for (int c : taken) {
          // A curve may be named more than once, and by its second turn it is already gone.
          if (find(c)) kill(c);
        }
      },
      kKi);
  if (sheet) *sheet = code == 0 ? made : 0;
  if (state) *state = code == 0 ? made_state : 0;
  if (ifail) *ifail = code;
}

void KI_delsen(const int* entity, int* ifail) {
  int code = call(
      "KI_delsen", "DELSEN",
      [&] {
        must(entity);
        // find gives null for an unknown tag, which lets this function report its own error.
        Record* r = find(*entity);
        if (!r) fail(KI_ERR_ENTITY_GONE, *entity);
        // Deleting a list removes the list record alone; the entities it names are not visited
        // here.
        if (r->kind == Kind::list) {
          kill(*entity);
          return;
        }
        if (r->kind != Kind::curve && r->kind != Kind::surf && r->kind != Kind::point) fail(QW_ERROR_wrong_class, *entity);
        // The basis of a live trimmed curve goes only with it.
        if (r->owner != 0 && find(r->owner)) fail(KI_ERR_ENTITY_IN_USE, *entity);
        // Read before kill, since r points into the record that is about to go. Zero means there
        // is no partition to mark.
        const int partition = r->partition;
        kill(*entity);
        if (partition) touch(partition);
      },
      kKi);
  if (ifail) *ifail = code;
}

// The names without prefix pass their arguments on unchanged, so checks and results are those of
// the KI_ functions.
void crspcu(const int* surf, const int* dimension, const int* order, const int* n_poles, const double* poles,
            const double* knots, const int* periodic, const int* split, int* list, int* ifail) {
  KI_crspcu(surf, dimension, order, n_poles, poles, knots, periodic, split, list, ifail);
}
void crsptc(const int* curve, const int* surf, const double* tolerance, const int* sense, int* list, int* ifail) {
  KI_crsptc(curve, surf, tolerance, sense, list, ifail);
}
void crtsfa(const int* n_surfs, const int* surfs, const int* loops, const double* tolerance,
            const double* angle_tolerance, const int* n_options, const int* options, int* sheet, int* state,
            int* ifail) {
  KI_crtsfa(n_surfs, surfs, loops, tolerance, angle_tolerance, n_options, options, sheet, state, ifail);
}
void delsen(const int* entity, int* ifail) { KI_delsen(entity, ifail); }

}  // extern "C"
