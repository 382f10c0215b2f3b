// The host's body check by check token (faults as three legacy lists) and the older interface's
// repair routines: tolerances, negation, detaching and attaching geometry, mending edges,
// distances, identifiers and orphan geometry. Every change goes through the body's element
// description (body_graph.h).
#include <gemkor/ki_repair.h>
#include <gemkor/qw_query_ki.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "body_graph.h"

namespace gemkor {
namespace {

const unsigned kKi = kNeedsSession | kLegacy;
// Edges above this tolerance count as tolerant.
constexpr double kTolerantEdge = 1e-6;
// What a tolerance is raised by above the distance it must cover.
constexpr double kGrowth = 1.01;

template <class F>
void legacy(const char* function, const char* routine, int* ifail, F&& body, unsigned flags = kKi) {
  int code = call(function, routine, std::forward<F>(body), flags);
  if (ifail) *ifail = code;
}

int new_list(int cls) {
  Record r;
  r.kind = Kind::list;
  r.cls = cls;
  int tag = new_tag();
  add_record(tag, std::move(r));
  return tag;
}

int tag_list(const std::vector<int>& tags) {
  int l = new_list(QW_CLASS_tag_list);
  need(l).ints = tags;
  return l;
}

int position_list(const gp_Pnt& p) {
  int l = new_list(QW_CLASS_real_list);
  need(l).reals = {p.X(), p.Y(), p.Z()};
  return l;
}

double distance_to_curve(const Handle(Geom_Curve) & c, const gp_Pnt& p) {
  ShapeAnalysis_Curve sa;
  gp_Pnt projected;
  double t = 0.0;
  return sa.Project(c, p, kLinearPrecision, projected, t, false);
}

// The nearest point of the surface to a point the projection misses (beyond the surface's
// bounds), found by the surface's own analysis.
gp_Pnt nearest_beyond_surface(const Handle(Geom_Surface) & s, const gp_Pnt& p) {
  Handle(ShapeAnalysis_Surface) sa = new ShapeAnalysis_Surface(s);
  const gp_Pnt2d uv = sa->ValueOfUV(p, kLinearPrecision);
  return s->Value(uv.X(), uv.Y());
}

double distance_beyond_surface(const Handle(Geom_Surface) & s, const gp_Pnt& p) {
  return p.Distance(nearest_beyond_surface(s, p));
}

double distance_to_surface(const Handle(Geom_Surface) & s, const gp_Pnt& p) {
  GeomAPI_ProjectPointOnSurf proj(p, s);
  if (proj.NbPoints() > 0) return proj.LowerDistance();
  return distance_beyond_surface(s, p);
}

// Distances of many points from one surface. The projection's set-up (for a B-surface a grid of
// its points, the costly part) is made once and serves every point; each point is projected as a
// projection of its own would project it.
class SurfaceDistance {
 public:
  explicit SurfaceDistance(const Handle(Geom_Surface) & s) : surface_(s) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    s->Bounds(u0, u1, v0, v1);
    projection_.Init(s, u0, u1, v0, v1);
  }
  SurfaceDistance(const SurfaceDistance&) = delete;
  SurfaceDistance& operator=(const SurfaceDistance&) = delete;
  double operator()(const gp_Pnt& p) {
    projection_.Perform(p);
    if (projection_.NbPoints() > 0) return projection_.LowerDistance();
    return distance_beyond_surface(surface_, p);
  }
  gp_Pnt nearest(const gp_Pnt& p) {
    projection_.Perform(p);
    if (projection_.NbPoints() > 0) return projection_.NearestPoint();
    return nearest_beyond_surface(surface_, p);
  }

 private:
  Handle(Geom_Surface) surface_;
  GeomAPI_ProjectPointOnSurf projection_;
};

// Whether the parameters lie within the surface's bounds (any value of a periodic parameter).
bool within(const Handle(Geom_Surface) & s, const gp_Pnt2d& uv) {
  double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
  s->Bounds(u0, u1, v0, v1);
  return (s->IsUPeriodic() || (uv.X() >= u0 && uv.X() <= u1)) && (s->IsVPeriodic() || (uv.Y() >= v0 && uv.Y() <= v1));
}

// A body with its description, and the shapes of the described entities. What one check asks
// again and again of the same element (distances from a face's surface, an edge's interval) is
// worked out once for it.
struct View {
  int body;
  const BodyData* data;
  BrepGraph graph;
  explicit View(int b)
      : body(b),
        data(need_body(b).body_data.get()),
        graph(graph_of(b)),
        distances_(graph.faces.size()),
        intervals_(graph.edges.size()),
        edge_curves_(graph.edges.size()),
        loops_reversed_(graph.faces.size()) {}

  const TopoDS_Shape* shape(int tag) const {
    const Record* r = find(tag);
    if (!r || r->body != body || r->kind == Kind::body) return nullptr;
    int k = topol_of_kind(r->kind);
    if (k < 0 || k == kLoop || k == kFin) return nullptr;
    return &data->shape_of(static_cast<TopolKind>(k), r->index);
  }
  // The faces (graph indices) whose loops use the edge.
  std::vector<int> faces_of_edge(int e) const {
    std::vector<int> out;
    for (size_t f = 0; f < graph.faces.size(); ++f) {
      for (int l : graph.faces[f].loops) {
        for (int fi : graph.loops[l].fins) {
          if (graph.fins[fi].edge == e && std::find(out.begin(), out.end(), static_cast<int>(f)) == out.end()) {
            out.push_back(static_cast<int>(f));
          }
        }
      }
    }
    return out;
  }
  std::vector<int> edges_of_face(int f) const {
    std::vector<int> out;
    for (int l : graph.faces[f].loops) {
      for (int fi : graph.loops[l].fins) {
        int e = graph.fins[fi].edge;
        if (!graph.edges[e].degenerate && std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
      }
    }
    return out;
  }
  std::vector<int> vertices_of_face(int f) const {
    std::vector<int> out;
    for (int l : graph.faces[f].loops) {
      for (int fi : graph.loops[l].fins) {
        for (int v : graph.edges[graph.fins[fi].edge].vertex) {
          if (v >= 0 && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
        }
      }
    }
    return out;
  }
  // The edge's curve interval between its vertices, and whether the curve runs against it.
  bool interval(int e, double& first, double& last) const {
    std::optional<Interval>& known = intervals_[e];
    if (!known) {
      const BrepGraph::Edge& ge = graph.edges[e];
      const gp_Pnt* p0 =
          ge.vertex[0] >= 0 && graph.vertices[ge.vertex[0]].has_point ? &graph.vertices[ge.vertex[0]].point : nullptr;
      const gp_Pnt* p1 =
          ge.vertex[1] >= 0 && graph.vertices[ge.vertex[1]].has_point ? &graph.vertices[ge.vertex[1]].point : nullptr;
      if (ge.vertex[0] >= 0 && ge.vertex[0] == ge.vertex[1]) p1 = p0;
      Interval i;
      curve_interval(ge.curve, p0, p1, ge.first, ge.last, i.first, i.last, i.against);
      known = i;
    }
    first = known->first;
    last = known->last;
    return known->against;
  }
  // Whether the vertex's point lies farther than its tolerance from the edge's curve. The curve's
  // point at the vertex's end of the edge's interval answers most of these questions without a
  // projection: the vertex lies no farther from the curve than from that point.
  bool vertex_beyond_edge_curve(int vi, int e) const {
    const BrepGraph::Vertex& gv = graph.vertices[vi];
    const BrepGraph::Edge& ge = graph.edges[e];
    const double tolerance = effective_tolerance(gv.tolerance);
    double first = 0.0, last = 0.0;
    const bool against = interval(e, first, last);
    const double at = (vi == ge.vertex[0]) != against ? first : last;
    if (gv.point.Distance(ge.curve->Value(at)) <= tolerance) return false;
    return distance_to_curve(ge.curve, gv.point) > tolerance;
  }
  // Whether the face's loops run the wrong way round its normal: the point at infinity of its
  // parameters classifies as inside, or, on a surface closed in one direction, the loops enclose
  // a negative area. Answered once per face (the body check asks it too).
  bool loops_reversed(int f) const {
    std::optional<bool>& known = loops_reversed_[f];
    if (!known) {
      const Handle(Geom_Surface)& s = graph.faces[f].surface;
      if (s->IsUPeriodic() != s->IsVPeriodic()) {
        known = wound_against_closed_surface(f);
        return *known;
      }
      const TopoDS_Shape* fs = shape(graph.faces[f].tag);
      try {
        BRepTopAdaptor_FClass2d classifier(TopoDS::Face(*fs), Precision::PConfusion());
        known = classifier.PerformInfinitePoint() == TopAbs_IN;
      } catch (const Standard_Failure&) {
        known = true;
      }
    }
    return *known;
  }
  // On a surface closed in one direction a face's loops need not close in its parameters (a
  // cylinder between two circles, a cone from a circle to its apex, with no seam), and a face has
  // no point at infinity there to classify. The area the loops enclose in the parameters tells
  // their sense: for u closed, the integral of -(v - v0) du round the loops (a seam, along which u
  // stays, adds nothing) is that area when they run anticlockwise round the surface's normal. When
  // the loops wind round the closed direction on balance, the face reaches a pole of the surface
  // (the cone's apex) and v0 is that pole; they run the wrong way when no pole gives the face a
  // positive area. Loops that enclose nothing (a whole sphere) cannot run the wrong way.
  bool wound_against_closed_surface(int f) const {
    const BrepGraph::Face& gf = graph.faces[f];
    const Handle(Geom_Surface)& s = gf.surface;
    const bool u_closed = s->IsUPeriodic();
    const double period = u_closed ? s->UPeriod() : s->VPeriod();
    // Green's theorem: the area is the integral of -v du (u closed) or of u dv (v closed).
    const double sign = u_closed ? -1.0 : 1.0;
    Handle(ShapeAnalysis_Surface) analysis = new ShapeAnalysis_Surface(s);
    double integral = 0.0, winding = 0.0, travel = 0.0;
    try {
      constexpr int n = 32;
      for (int l : gf.loops) {
        for (int fi : graph.loops[l].fins) {
          const BrepGraph::Fin& fin = graph.fins[fi];
          const BrepGraph::Edge& ge = graph.edges[fin.edge];
          if (ge.degenerate || ge.curve.IsNull()) continue;
          gp_Pnt2d previous;
          for (int i = 0; i <= n; ++i) {
            const double t = static_cast<double>(i) / n;
            const gp_Pnt p = along(fin.edge, fin.positive ? t : 1.0 - t);
            const gp_Pnt2d uv = i == 0 ? analysis->ValueOfUV(p, kLinearPrecision)
                                       : analysis->NextValueOfUV(previous, p, kLinearPrecision);
            if (i > 0) {
              double da = u_closed ? uv.X() - previous.X() : uv.Y() - previous.Y();
              da -= period * std::round(da / period);
              const double b = u_closed ? (uv.Y() + previous.Y()) / 2.0 : (uv.X() + previous.X()) / 2.0;
              integral += sign * b * da;
              winding += da;
              travel += std::fabs(da);
            }
            previous = uv;
          }
        }
      }
    } catch (const Standard_Failure&) {
      return false;
    }
    if (travel < 1e-6 * period) return false;
    const double sense = gf.same_sense ? 1.0 : -1.0;
    const double noise = 1e-9 * std::fabs(integral);
    if (std::fabs(winding) < period / 2.0) return sense * integral < -noise;
    bool pole = false;
    for (int k = 1; k <= analysis->NbSingularities(kLinearPrecision); ++k) {
      double precision = 0.0, first = 0.0, last = 0.0;
      gp_Pnt at;
      gp_Pnt2d from, to;
      Standard_Boolean u_iso = Standard_False;
      if (!analysis->Singularity(k, precision, at, from, to, first, last, u_iso)) continue;
      // Only a pole all along the closed direction can close the face.
      if (static_cast<bool>(u_iso) == u_closed) continue;
      pole = true;
      const double b0 = u_closed ? from.Y() : from.X();
      if (sense * (integral - sign * b0 * winding) > 0.0) return false;
    }
    return pole;
  }
  // The distance of the point from the face's surface, and the surface's nearest point.
  double distance_to_face_surface(int f, const gp_Pnt& p) const { return surface_distance(f)(p); }
  gp_Pnt nearest_on_face_surface(int f, const gp_Pnt& p) const { return surface_distance(f).nearest(p); }
  // Where the surfaces of two faces come together nearest a point: the nearest point of one
  // surface, then of the other, and so on until the two agree (none when they do not).
  std::optional<gp_Pnt> meeting_near(int a, int b, const gp_Pnt& from) const {
    gp_Pnt p = from;
    for (int step = 0; step < 100; ++step) {
      const gp_Pnt on_a = nearest_on_face_surface(a, p);
      p = nearest_on_face_surface(b, on_a);
      if (on_a.Distance(p) <= 1e-3 * kLinearPrecision) return p;
    }
    return std::nullopt;
  }
  // Whether the point lies farther than the tolerance from the face's surface. The point of the
  // surface at `uv` (parameters where the point should lie, when known) answers most of these
  // questions without a projection: the point lies no farther from the surface than from it.
  bool beyond_face_surface(int f, const gp_Pnt& p, double tolerance, const gp_Pnt2d* uv) const {
    const Handle(Geom_Surface)& s = graph.faces[f].surface;
    if (uv != nullptr && within(s, *uv) && p.Distance(s->Value(uv->X(), uv->Y())) <= tolerance) return false;
    return distance_to_face_surface(f, p) > tolerance;
  }
  // Whether the vertex's point lies farther than its tolerance from the face's surface.
  bool vertex_beyond_face_surface(int vi, int f) const {
    const BrepGraph::Vertex& gv = graph.vertices[vi];
    const TopoDS_Shape* vs = shape(gv.tag);
    const TopoDS_Shape* fs = shape(graph.faces[f].tag);
    gp_Pnt2d uv;
    bool known = false;
    if (vs != nullptr && fs != nullptr) {
      try {
        uv = BRep_Tool::Parameters(TopoDS::Vertex(*vs), TopoDS::Face(*fs));
        known = true;
      } catch (const Standard_Failure&) {
      }
    }
    return beyond_face_surface(f, gv.point, effective_tolerance(gv.tolerance), known ? &uv : nullptr);
  }
  // Whether the edge's curve leaves the face's surface by more than the edge's tolerance: at any
  // of the points at which deviation() measures it.
  bool edge_leaves_face_surface(int e, int f) const {
    const BrepGraph::Edge& ge = graph.edges[e];
    const BrepGraph::Face& gf = graph.faces[f];
    const TopoDS_Shape* es = shape(ge.tag);
    const TopoDS_Shape* fs = shape(gf.tag);
    if (!es || !fs || ge.curve.IsNull() || gf.surface.IsNull()) return false;
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve)& c = edge_curve(e, first, last);
    double p_first = 0.0, p_last = 0.0;
    Handle(Geom2d_Curve) pc;
    try {
      pc = BRep_Tool::CurveOnSurface(TopoDS::Edge(*es), TopoDS::Face(*fs), p_first, p_last);
    } catch (const Standard_Failure&) {
      pc.Nullify();
    }
    const double tolerance = effective_tolerance(ge.tolerance);
    for (int i = 0; i <= 10; ++i) {
      gp_Pnt2d uv;
      if (!pc.IsNull()) uv = pc->Value(p_first + (p_last - p_first) * i / 10.0);
      if (beyond_face_surface(f, c->Value(first + (last - first) * i / 10.0), tolerance, pc.IsNull() ? nullptr : &uv)) {
        return true;
      }
    }
    return false;
  }
  // How far the edge's curve ends from the vertex at its end `k` (0 start, 1 end).
  double gap_at_end(int e, int k) const {
    const BrepGraph::Edge& ge = graph.edges[e];
    const int vi = ge.vertex[k];
    if (vi < 0 || ge.degenerate || ge.curve.IsNull() || !graph.vertices[vi].has_point) return 0.0;
    double first = 0.0, last = 0.0;
    const bool against = interval(e, first, last);
    return graph.vertices[vi].point.Distance(ge.curve->Value((k == 0) != against ? first : last));
  }
  // The point of the edge's curve at a fraction of the way from the edge's start to its end.
  gp_Pnt along(int e, double fraction) const {
    double first = 0.0, last = 0.0;
    const bool against = interval(e, first, last);
    const double t = against ? last - fraction * (last - first) : first + fraction * (last - first);
    return graph.edges[e].curve->Value(t);
  }
  // Where a tolerant edge needs its tolerance only near one of its ends: from that end over at
  // least half of it, its curve lies within a tenth of its tolerance of its faces. Answers the
  // fraction along the edge at which that stretch ends, and the tolerance the stretch needs.
  struct ToleranceSplit {
    double fraction = 0.0;
    double need = 0.0;
    bool from_start = true;  // the stretch that lies on the faces begins at the edge's start
  };
  std::optional<ToleranceSplit> tolerance_split(int e) const {
    const BrepGraph::Edge& ge = graph.edges[e];
    if (ge.degenerate || ge.curve.IsNull() || ge.tolerance <= kTolerantEdge) return std::nullopt;
    const std::vector<int> faces = faces_of_edge(e);
    if (faces.empty()) return std::nullopt;
    constexpr int n = 20;
    std::vector<double> d(n + 1, 0.0);
    for (int i = 0; i <= n; ++i) {
      const gp_Pnt p = along(e, static_cast<double>(i) / n);
      for (int f : faces) d[i] = std::max(d[i], distance_to_face_surface(f, p));
    }
    const double within = ge.tolerance / 10.0;
    if (*std::max_element(d.begin(), d.end()) <= within) return std::nullopt;
    int from_start = 0, from_end = 0;
    while (from_start <= n && d[from_start] <= within) ++from_start;
    while (from_end <= n && d[n - from_end] <= within) ++from_end;
    ToleranceSplit split;
    if (from_start > n / 2) {
      split.fraction = static_cast<double>(from_start - 1) / n;
      split.need = *std::max_element(d.begin(), d.begin() + from_start);
    } else if (from_end > n / 2) {
      split.fraction = 1.0 - static_cast<double>(from_end - 1) / n;
      split.need = *std::max_element(d.end() - from_end, d.end());
      split.from_start = false;
    } else {
      return std::nullopt;
    }
    return split;
  }
  // The faces (graph indices) whose loops meet the vertex.
  std::vector<int> faces_of_vertex(int vi) const {
    std::vector<int> out;
    for (size_t f = 0; f < graph.faces.size(); ++f) {
      for (int e : edges_of_face(static_cast<int>(f))) {
        const BrepGraph::Edge& ge = graph.edges[e];
        if ((ge.vertex[0] == vi || ge.vertex[1] == vi) && std::find(out.begin(), out.end(), f) == out.end()) {
          out.push_back(static_cast<int>(f));
        }
      }
    }
    return out;
  }
  // The largest distance of the edge's curve from the face's surface.
  double deviation(int e, int f, gp_Pnt* where = nullptr) const {
    const BrepGraph::Edge& ge = graph.edges[e];
    const BrepGraph::Face& gf = graph.faces[f];
    const TopoDS_Shape* es = shape(ge.tag);
    const TopoDS_Shape* fs = shape(gf.tag);
    if (!es || !fs || ge.curve.IsNull() || gf.surface.IsNull()) return 0.0;
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve)& c = edge_curve(e, first, last);
    double worst = 0.0;
    for (int i = 0; i <= 10; ++i) {
      const gp_Pnt p = c->Value(first + (last - first) * i / 10.0);
      const double d = distance_to_face_surface(f, p);
      if (d > worst) {
        worst = d;
        if (where != nullptr) *where = p;
      }
    }
    return worst;
  }

 private:
  struct Interval {
    double first = 0.0, last = 0.0;
    bool against = false;
  };
  struct EdgeCurve {
    Handle(Geom_Curve) curve;
    double first = 0.0, last = 0.0;
  };
  // The curve of the edge's shape over its range, as the shape holds it.
  SurfaceDistance& surface_distance(int f) const {
    std::unique_ptr<SurfaceDistance>& d = distances_[f];
    if (!d) d = std::make_unique<SurfaceDistance>(graph.faces[f].surface);
    return *d;
  }
  const Handle(Geom_Curve) & edge_curve(int e, double& first, double& last) const {
    std::optional<EdgeCurve>& known = edge_curves_[e];
    if (!known) {
      EdgeCurve c;
      c.curve = BRep_Tool::Curve(TopoDS::Edge(*shape(graph.edges[e].tag)), c.first, c.last);
      known = std::move(c);
    }
    first = known->first;
    last = known->last;
    return known->curve;
  }
  mutable std::vector<std::unique_ptr<SurfaceDistance>> distances_;  // by face
  mutable std::vector<std::optional<Interval>> intervals_;           // by edge
  mutable std::vector<std::optional<EdgeCurve>> edge_curves_;        // by edge
  mutable std::vector<std::optional<bool>> loops_reversed_;          // by face
};

struct Fault {
  int code;
  int entity;
  int aux;
};

// Which entities a check of `entity` covers: the whole body, or one face, edge or vertex.
struct Scope {
  TopolKind kind = kTopolKinds;
  int index = -1;  // graph index
  bool all() const { return kind == kTopolKinds; }
  bool face(int f) const { return all() || (kind == kFace && index == f); }
  bool edge(int e) const { return all() || (kind == kEdge && index == e); }
  bool vertex(int v) const { return all() || (kind == kVertex && index == v); }
};

// A B-surface whose rows or columns of poles double back on themselves folds over.
bool folds(const Handle(Geom_Surface) & s) {
  Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(s);
  if (b.IsNull()) return false;
  const TColgp_Array2OfPnt& poles = b->Poles();
  auto doubles_back = [](const gp_Pnt& a, const gp_Pnt& m, const gp_Pnt& c) {
    const gp_Vec in(a, m), out(m, c);
    const double li = in.Magnitude(), lo = out.Magnitude();
    return li > kLinearPrecision && lo > kLinearPrecision && in.Dot(out) < -0.99 * li * lo;
  };
  for (int i = poles.LowerRow(); i <= poles.UpperRow(); ++i) {
    for (int j = poles.LowerCol(); j + 2 <= poles.UpperCol(); ++j) {
      if (doubles_back(poles(i, j), poles(i, j + 1), poles(i, j + 2))) return true;
    }
  }
  for (int j = poles.LowerCol(); j <= poles.UpperCol(); ++j) {
    for (int i = poles.LowerRow(); i + 2 <= poles.UpperRow(); ++i) {
      if (doubles_back(poles(i, j), poles(i + 1, j), poles(i + 2, j))) return true;
    }
  }
  return false;
}

// The length of a curve over an interval (0 when it cannot be measured).
double curve_length(const Handle(Geom_Curve) & c, double first, double last) {
  try {
    return GCPnts_AbscissaPoint::Length(GeomAdaptor_Curve(c, first, last));
  } catch (const Standard_Failure&) {
    return 0.0;
  }
}

// A curve whose length over the interval is below the kernel's linear precision.
bool shrinks(const Handle(Geom_Curve) & c, double first, double last) {
  try {
    return GCPnts_AbscissaPoint::Length(GeomAdaptor_Curve(c, first, last)) < kLinearPrecision;
  } catch (const Standard_Failure&) {
    return false;
  }
}

// The interval of a curve's data: the one it was made or attached with, else its own bounds
// within the size box.
void curve_range(const GeomData& g, double& first, double& last) {
  first = g.first;
  last = g.last;
  if (!(last > first)) {
    first = std::max(g.curve->FirstParameter(), -1000.0);
    last = std::min(g.curve->LastParameter(), 1000.0);
  }
}

// The checks of a standalone curve or surface (or one attached to topology, checked alone).
void check_geometry(int tag, const Record& r, int token, std::vector<Fault>& out) {
  if (token == QWP_CHECK_surfaces_c && r.kind == Kind::surf && folds(r.geom->surface)) {
    out.push_back({QW_CHECK_bad_surface_c, tag, 0});
  }
  if (token == QWP_CHECK_curves_c && r.kind == Kind::curve) {
    double first = 0.0, last = 0.0;
    curve_range(*r.geom, first, last);
    if (shrinks(r.geom->curve, first, last)) out.push_back({QW_CHECK_degenerate_c, tag, 0});
  }
}

// The curves that stand for an edge besides its own: a curve a fin carries must run along the
// edge's curve within the edge's tolerance (13808) and not shrink below it (13806); a trimmed
// curve of an edge must lie on the edge's faces within it (13808). The entity: the curve.
void check_curves_of_edge(const View& v, int e, std::vector<Fault>& out) {
  const BrepGraph& g = v.graph;
  const BrepGraph::Edge& ge = g.edges[e];
  const double tolerance = effective_tolerance(ge.tolerance);
  double first = 0.0, last = 0.0;
  v.interval(e, first, last);
  for (const BrepGraph::Fin& fin : g.fins) {
    if (fin.edge != e || fin.tag == 0) continue;
    const Record* r = find(fin.tag);
    const Record* c = r != nullptr && r->fin_curve != 0 ? find(r->fin_curve) : nullptr;
    if (c == nullptr || !c->geom || c->geom->curve.IsNull()) continue;
    double c0 = 0.0, c1 = 0.0;
    curve_range(*c->geom, c0, c1);
    if (curve_length(c->geom->curve, c0, c1) < tolerance) {
      out.push_back({QW_CHECK_degenerate_c, r->fin_curve, 0});
      continue;
    }
    for (int i = 0; i <= 10; ++i) {
      ShapeAnalysis_Curve sa;
      gp_Pnt projected;
      double t = 0.0;
      if (sa.Project(ge.curve, c->geom->curve->Value(c0 + (c1 - c0) * i / 10.0), kLinearPrecision, projected, t, first,
                     last) > tolerance) {
        out.push_back({QW_CHECK_bad_geom_c, r->fin_curve, 0});
        break;
      }
    }
  }
  const Record* r = find(ge.tag);
  const Record* c = r != nullptr && r->geometry != 0 ? find(r->geometry) : nullptr;
  if (c == nullptr || c->cls != QW_CLASS_trcurve) return;
  for (int f : v.faces_of_edge(e)) {
    if (v.deviation(e, f) > tolerance) {
      out.push_back({QW_CHECK_bad_geom_c, r->geometry, 0});
      return;
    }
  }
}

void check_token(const View& v, const Scope& scope, int token, std::vector<Fault>& out) {
  const BrepGraph& g = v.graph;
  switch (token) {
    case QWP_CHECK_body_c: {
      if (!scope.all()) return;
      bool missing = false;
      for (const auto& gv : g.vertices) {
        if (!gv.deleted && !gv.has_point) {
          out.push_back({QW_CHECK_missing_geom_c, gv.tag, 0});
          missing = true;
        }
      }
      for (const auto& ge : g.edges) {
        if (!ge.degenerate && ge.curve.IsNull() && ge.tag) {
          out.push_back({QW_CHECK_missing_geom_c, ge.tag, 0});
          missing = true;
        }
      }
      for (const auto& gf : g.faces) {
        if (gf.surface.IsNull()) {
          out.push_back({QW_CHECK_missing_geom_c, gf.tag, 0});
          missing = true;
        }
      }
      // Surfaces of faces whose rows of poles fold back: bad geometry of the body.
      for (const auto& gf : g.faces) {
        if (!gf.surface.IsNull() && folds(gf.surface))
          out.push_back({QW_CHECK_bad_surface_c, attached_geometry(gf.tag), 0});
      }
      // Inside out: every face's loops run round it as they should, yet the body encloses no
      // volume. (A face on its own turned round is a fault of its loops, found by 16606.)
      if (!missing && v.data->type == QW_BODY_type_solid_c) {
        std::vector<Fault> loops;
        check_token(v, scope, QWP_CHECK_loops_c, loops);
        if (loops.empty()) {
          GProp_GProps p;
          BRepGProp::VolumeProperties(v.data->shape, p);
          if (p.Mass() < 0.0) out.push_back({QW_CHECK_inside_out_c, v.body, 0});
        }
      }
      std::set<int> ids;
      bool duplicate = false;
      for (int k = 0; k < kTopolKinds; ++k) {
        for (int t : v.data->tags[k]) {
          int id = need(t).identifier;
          duplicate = duplicate || id == 0 || !ids.insert(id).second;
        }
      }
      if (duplicate) out.push_back({QW_CHECK_bad_identifiers_c, v.body, 0});
      return;
    }
    case QWP_CHECK_edges_c:
      for (size_t e = 0; e < g.edges.size(); ++e) {
        const auto& ge = g.edges[e];
        if (ge.degenerate || ge.curve.IsNull() || !scope.edge(static_cast<int>(e))) continue;
        double first, last;
        v.interval(static_cast<int>(e), first, last);
        if (curve_length(ge.curve, first, last) < effective_tolerance(ge.tolerance)) {
          out.push_back({QW_CHECK_degenerate_c, ge.tag, 0});
          continue;
        }
        if (v.tolerance_split(static_cast<int>(e))) out.push_back({QW_CHECK_tolerance_split_c, ge.tag, 0});
        check_curves_of_edge(v, static_cast<int>(e), out);
      }
      return;
    case QWP_CHECK_vertex_curves_c:
      for (size_t e = 0; e < g.edges.size(); ++e) {
        const auto& ge = g.edges[e];
        if (ge.degenerate || ge.curve.IsNull() || !scope.edge(static_cast<int>(e))) continue;
        std::vector<int> off;
        for (int k = 0; k < 2; ++k) {
          int vi = ge.vertex[k];
          if (vi < 0 || (k == 1 && vi == ge.vertex[0]) || !g.vertices[vi].has_point) continue;
          if (v.vertex_beyond_edge_curve(vi, static_cast<int>(e))) off.push_back(g.vertices[vi].tag);
        }
        if (!off.empty()) out.push_back({QW_CHECK_vertex_not_on_curve_c, ge.tag, tag_list(off)});
      }
      return;
    case QWP_CHECK_vertex_surfaces_c:
      for (size_t f = 0; f < g.faces.size(); ++f) {
        const auto& gf = g.faces[f];
        if (gf.surface.IsNull() || !scope.face(static_cast<int>(f))) continue;
        std::vector<int> off;
        for (int vi : v.vertices_of_face(static_cast<int>(f))) {
          const auto& gv = g.vertices[vi];
          if (!gv.has_point) continue;
          if (v.vertex_beyond_face_surface(vi, static_cast<int>(f))) off.push_back(gv.tag);
        }
        if (!off.empty()) out.push_back({QW_CHECK_vertex_not_on_surf_c, gf.tag, tag_list(off)});
      }
      return;
    case QWP_CHECK_vertex_positions_c:
      for (size_t vi = 0; vi < g.vertices.size(); ++vi) {
        const auto& gv = g.vertices[vi];
        if (gv.deleted || !gv.has_point || !scope.vertex(static_cast<int>(vi))) continue;
        double worst = 0.0;
        gp_Pnt where;
        for (size_t e = 0; e < g.edges.size(); ++e) {
          const auto& ge = g.edges[e];
          if (ge.degenerate || ge.curve.IsNull() ||
              (ge.vertex[0] != static_cast<int>(vi) && ge.vertex[1] != static_cast<int>(vi)))
            continue;
          double first, last;
          bool against = v.interval(static_cast<int>(e), first, last);
          for (int k = 0; k < 2; ++k) {
            if (ge.vertex[k] != static_cast<int>(vi)) continue;
            gp_Pnt end = ge.curve->Value((k == 0) != against ? first : last);
            if (end.Distance(gv.point) > worst) {
              worst = end.Distance(gv.point);
              where = end;
            }
          }
        }
        if (worst > effective_tolerance(gv.tolerance))
          out.push_back({QW_CHECK_self_int_c, gv.tag, position_list(where)});
      }
      return;
    case QWP_CHECK_loops_c:
      for (size_t f = 0; f < g.faces.size(); ++f) {
        const auto& gf = g.faces[f];
        if (gf.surface.IsNull() || !scope.face(static_cast<int>(f)) || gf.loops.empty()) continue;
        bool complete = true;
        for (int e : v.edges_of_face(static_cast<int>(f))) complete = complete && !g.edges[e].curve.IsNull();
        const TopoDS_Shape* fs = v.shape(gf.tag);
        if (!complete || !fs) continue;
        if (v.loops_reversed(static_cast<int>(f))) out.push_back({QW_CHECK_loops_inconsistent_c, gf.tag, 0});
      }
      return;
    case QWP_CHECK_edge_surfaces_c:
      for (size_t f = 0; f < g.faces.size(); ++f) {
        const auto& gf = g.faces[f];
        if (gf.surface.IsNull() || !scope.face(static_cast<int>(f))) continue;
        std::vector<int> off;
        for (int e : v.edges_of_face(static_cast<int>(f))) {
          if (v.edge_leaves_face_surface(e, static_cast<int>(f))) off.push_back(g.edges[e].tag);
        }
        if (!off.empty()) out.push_back({QW_CHECK_edge_not_on_surf_c, gf.tag, tag_list(off)});
      }
      return;
    case QWP_CHECK_edge_senses_c:
      for (size_t e = 0; e < g.edges.size(); ++e) {
        const auto& ge = g.edges[e];
        if (ge.degenerate || ge.curve.IsNull() || !scope.edge(static_cast<int>(e))) continue;
        double first, last;
        if (v.interval(static_cast<int>(e), first, last)) out.push_back({QW_CHECK_reversed_curve_c, ge.tag, 0});
      }
      return;
    case QWP_CHECK_meeting_c: {
      if (!scope.all() && scope.kind != kFace) return;
      std::set<std::pair<int, int>> reported;
      auto pair_of = [](int a, int b) { return std::make_pair(std::min(a, b), std::max(a, b)); };
      // Faces whose shared edge strays from one of them by more than its tolerance cross each
      // other beside it.
      for (size_t e = 0; e < g.edges.size(); ++e) {
        const auto& ge = g.edges[e];
        if (ge.degenerate || ge.curve.IsNull()) continue;
        const std::vector<int> faces = v.faces_of_edge(static_cast<int>(e));
        for (size_t i = 0; i < faces.size(); ++i) {
          for (size_t j = i + 1; j < faces.size(); ++j) {
            const int a = faces[i], b = faces[j];
            if (!scope.face(a) && !scope.face(b)) continue;
            if (reported.count(pair_of(a, b))) continue;
            gp_Pnt pa, pb;
            const double da = v.deviation(static_cast<int>(e), a, &pa);
            const double db = v.deviation(static_cast<int>(e), b, &pb);
            if (std::max(da, db) <= effective_tolerance(ge.tolerance)) continue;
            reported.insert(pair_of(a, b));
            out.push_back(
                {QW_CHECK_meet_badly_c, tag_list({g.faces[a].tag, g.faces[b].tag}), position_list(da >= db ? pa : pb)});
          }
        }
      }
      // Faces that share a vertex and no edge meet badly there when an edge of one of them ends
      // farther from the vertex than its tolerance.
      for (size_t vi = 0; vi < g.vertices.size(); ++vi) {
        if (g.vertices[vi].deleted || !g.vertices[vi].has_point) continue;
        const std::vector<int> faces = v.faces_of_vertex(static_cast<int>(vi));
        for (size_t i = 0; i < faces.size(); ++i) {
          for (size_t j = i + 1; j < faces.size(); ++j) {
            const int a = faces[i], b = faces[j];
            if ((!scope.face(a) && !scope.face(b)) || reported.count(pair_of(a, b))) continue;
            const std::vector<int> ea = v.edges_of_face(a), eb = v.edges_of_face(b);
            bool share = false;
            for (int x : ea) share = share || std::find(eb.begin(), eb.end(), x) != eb.end();
            if (share) continue;
            bool misses = false;
            for (const std::vector<int>* edges : {&ea, &eb}) {
              for (int x : *edges) {
                const auto& gx = g.edges[x];
                for (int k = 0; k < 2; ++k) {
                  if (gx.vertex[k] == static_cast<int>(vi) && v.gap_at_end(x, k) > effective_tolerance(gx.tolerance)) {
                    misses = true;
                  }
                }
              }
            }
            if (!misses) {
              // Their surfaces must come together at the vertex, within its tolerance of it.
              const BrepGraph::Vertex& gv = g.vertices[vi];
              if (g.faces[a].surface.IsNull() || g.faces[b].surface.IsNull()) continue;
              const std::optional<gp_Pnt> meet = v.meeting_near(a, b, gv.point);
              if (!meet || meet->Distance(gv.point) <= effective_tolerance(gv.tolerance)) continue;
              reported.insert(pair_of(a, b));
              out.push_back({QW_CHECK_meet_badly_c, tag_list({g.faces[a].tag, g.faces[b].tag}), position_list(*meet)});
              continue;
            }
            reported.insert(pair_of(a, b));
            out.push_back({QW_CHECK_meet_at_vertex_c, tag_list({g.faces[a].tag, g.faces[b].tag}), 0});
          }
        }
      }
      return;
    }
    case QWP_CHECK_surfaces_c:
      for (size_t f = 0; f < g.faces.size(); ++f) {
        const auto& gf = g.faces[f];
        if (gf.surface.IsNull() || !scope.face(static_cast<int>(f)) || !folds(gf.surface)) continue;
        out.push_back({QW_CHECK_bad_surface_c, attached_geometry(gf.tag), 0});
      }
      return;
    case QWP_CHECK_curves_c: {
      // The edges of a body are the edge check's: only an edge checked alone has its curve checked.
      if (scope.kind != kEdge) return;
      const auto& ge = g.edges[scope.index];
      if (ge.degenerate || ge.curve.IsNull()) return;
      double first, last;
      v.interval(scope.index, first, last);
      if (shrinks(ge.curve, first, last)) out.push_back({QW_CHECK_degenerate_c, attached_geometry(ge.tag), 0});
      return;
    }
    default:
      fail(QW_ERROR_bad_option);
  }
}

int owning_body(int entity) {
  const Record& r = need(entity);
  if (r.kind == Kind::body) return entity;
  if (topol_of_kind(r.kind) < 0) fail(QW_ERROR_wrong_class, entity);
  return r.body;
}

// The body's description with one edit made, rebuilt.
template <class F>
void edit(int body, F&& change) {
  BrepGraph g = graph_of(body);
  change(g);
  install_graph(body, std::move(g));
}

// What the checks read of a body changed beside its description (a curve a fin carries): its
// data is made anew, so that verdicts kept on the old data serve no more.
void renew(int body) {
  edit(body, [](BrepGraph&) {});
}

GraphRef locate(const BrepGraph& g, int tag, TopolKind k) {
  GraphRef r = find_in_graph(g, tag);
  if (r.index < 0 || r.kind != k) fail(QW_ERROR_wrong_class, tag);
  return r;
}

double shortest_edge_at(const View& v, int e_or_v, TopolKind k) {
  double shortest = 1e100;
  for (size_t e = 0; e < v.graph.edges.size(); ++e) {
    const auto& ge = v.graph.edges[e];
    if (ge.degenerate || ge.curve.IsNull()) continue;
    if (k == kEdge && static_cast<int>(e) != e_or_v) continue;
    if (k == kVertex && ge.vertex[0] != e_or_v && ge.vertex[1] != e_or_v) continue;
    double first, last;
    v.interval(static_cast<int>(e), first, last);
    try {
      shortest = std::min(shortest, GCPnts_AbscissaPoint::Length(GeomAdaptor_Curve(ge.curve, first, last)));
    } catch (const Standard_Failure&) {
    }
  }
  return shortest;
}

// A shape for distance measures of a point, vertex, curve, edge, surface or face.
TopoDS_Shape distance_shape(int tag) {
  const Record& r = need(tag);
  switch (r.kind) {
    case Kind::point:
      return BRepBuilderAPI_MakeVertex(r.geom->point).Vertex();
    case Kind::curve: {
      double first = 0.0, last = 0.0;
      curve_range(*r.geom, first, last);
      return BRepBuilderAPI_MakeEdge(r.geom->curve, first, last).Edge();
    }
    case Kind::surf: {
      double b[4];
      r.geom->surface->Bounds(b[0], b[1], b[2], b[3]);
      for (double& x : b) x = std::max(-1000.0, std::min(1000.0, x));
      return BRepBuilderAPI_MakeFace(r.geom->surface, b[0], b[1], b[2], b[3], kLinearPrecision).Face();
    }
    case Kind::body:
      return r.body_data->shape;
    default: {
      int k = topol_of_kind(r.kind);
      if (k < 0 || k == kFin || k == kLoop) fail(QW_ERROR_wrong_class, tag);
      return need_body(r.body).body_data->shape_of(static_cast<TopolKind>(k), r.index);
    }
  }
}

// The verdicts of whole-body checks asked for their fault count alone, each kept with the body data
// it was found on: the kernel gives a changed body new data, so a body whose data is the same has
// the same faults, and the verdict serves until the body changes.
struct Verdict {
  std::weak_ptr<const BodyData> data;
  std::vector<int> tokens;
  size_t faults = 0;  // every fault found, before max_faults
};

std::unordered_map<int, Verdict>& verdicts() {
  static std::unordered_map<int, Verdict> kept;
  return kept;
}

const Verdict* kept_verdict(int body, const Record& r, const std::vector<int>& tokens) {
  auto found = verdicts().find(body);
  if (found == verdicts().end() || found->second.tokens != tokens) return nullptr;
  const std::shared_ptr<const BodyData> data = found->second.data.lock();
  return data != nullptr && data == r.body_data ? &found->second : nullptr;
}

void keep_verdict(int body, const Record& r, std::vector<int> tokens, size_t faults) {
  auto& kept = verdicts();
  // Verdicts on bodies that are gone are dropped now and then.
  if (kept.size() >= 4096) std::erase_if(kept, [](const auto& v) { return v.second.data.expired(); });
  kept[body] = Verdict{r.body_data, std::move(tokens), faults};
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

int QWP_chcken(int entity, int max_faults, int n_tokens, const int* tokens, int* n_faults, int* codes, int* entities,
               int* aux_lists) {
  return call(
      "QWP_chcken", "CHCKEN",
      [&] {
        if (n_faults) *n_faults = 0;
        if (codes) *codes = 0;
        if (entities) *entities = 0;
        if (aux_lists) *aux_lists = 0;
        if (n_tokens < 0 || (n_tokens > 0 && !tokens)) fail(QW_ERROR_bad_value);
        std::vector<int> asked(tokens, tokens + n_tokens);
        if (asked.empty()) {
          for (int t = QWP_CHECK_first_token_c; t <= QWP_CHECK_last_token_c; ++t) asked.push_back(t);
        }
        for (int t : asked) {
          if (t < QWP_CHECK_first_token_c || t > QWP_CHECK_last_token_c) fail(QW_ERROR_bad_option);
        }
        std::vector<Fault> found;
        const Record& r = need(entity);
        const bool count_only = codes == nullptr && entities == nullptr && aux_lists == nullptr;
        const bool whole_body = r.kind == Kind::body && r.body_data != nullptr;
        if (count_only && whole_body) {
          if (const Verdict* kept = kept_verdict(entity, r, asked)) {
            if (n_faults) {
              const size_t n = max_faults > 0 ? std::min(kept->faults, static_cast<size_t>(max_faults)) : kept->faults;
              *n_faults = static_cast<int>(n);
            }
            return;
          }
        }
        if (r.kind == Kind::curve || r.kind == Kind::surf) {
          for (int t : asked) check_geometry(entity, r, t, found);
        } else {
          const int body = owning_body(entity);
          View v(body);
          Scope scope;
          if (entity != body) {
            GraphRef at = find_in_graph(v.graph, entity);
            if (at.index < 0) fail(QW_ERROR_wrong_class, entity);
            scope.kind = at.kind;
            scope.index = at.index;
          }
          for (int t : asked) check_token(v, scope, t, found);
        }
        // A fault found by two of the tokens asked is one fault.
        std::vector<Fault> unique;
        for (const Fault& f : found) {
          bool seen = false;
          for (const Fault& u : unique) seen = seen || (f.aux == 0 && u.code == f.code && u.entity == f.entity);
          if (!seen) unique.push_back(f);
        }
        found.swap(unique);
        if (count_only && whole_body) keep_verdict(entity, r, asked, found.size());
        if (max_faults > 0 && found.size() > static_cast<size_t>(max_faults)) {
          for (size_t i = static_cast<size_t>(max_faults); i < found.size(); ++i) {
            if (found[i].aux) kill(found[i].aux);
          }
          found.resize(static_cast<size_t>(max_faults));
        }
        if (n_faults) *n_faults = static_cast<int>(found.size());
        std::vector<int> c, e, a;
        for (const Fault& f : found) {
          c.push_back(f.code);
          e.push_back(f.entity);
          a.push_back(f.aux);
        }
        auto hand_out = [](int* out, int cls, std::vector<int> items) {
          if (!out) return;
          *out = new_list(cls);
          need(*out).ints = std::move(items);
        };
        hand_out(codes, QW_CLASS_int_list, std::move(c));
        hand_out(entities, QW_CLASS_tag_list, std::move(e));
        if (aux_lists) {
          hand_out(aux_lists, QW_CLASS_tag_list, std::move(a));
        } else {
          for (int t : a) {
            if (t) kill(t);
          }
        }
      },
      kNeedsSession | kNoJournal);
}

extern "C" {

void KI_outlen(const int* entity, double* tolerance, int* ifail) {
  legacy(
      "KI_outlen", "OUTLEN", ifail,
      [&] {
        must(entity);
        must(tolerance);
        BrepGraph g = graph_of(owning_body(*entity));
        GraphRef r = find_in_graph(g, *entity);
        if (r.kind == kEdge) {
          *tolerance = g.edges[r.index].tolerance;
        } else if (r.kind == kVertex) {
          *tolerance = g.vertices[r.index].tolerance;
        } else {
          fail(QW_ERROR_wrong_class, *entity);
        }
      },
      kKi | kNoJournal);
}

void KI_setlen(const int* entity, const double* tolerance, int* ifail) {
  legacy("KI_setlen", "SETLEN", ifail, [&] {
    must(entity);
    must(tolerance);
    const double t = *tolerance;
    if (!std::isfinite(t)) fail(QW_ERROR_bad_value);
    const int body = owning_body(*entity);
    View v(body);
    GraphRef r = find_in_graph(v.graph, *entity);
    if (r.kind != kEdge && r.kind != kVertex) fail(QW_ERROR_wrong_class, *entity);
    if (t < 1e-8)
      fail(r.kind == kEdge ? KI_ERROR_edge_tolerance_too_small : KI_ERROR_vertex_tolerance_too_small, *entity);
    if (t > 0.01 || t > 0.1 * shortest_edge_at(v, r.index, r.kind)) fail(KI_ERROR_tolerance_too_large, *entity);
    if (r.kind == kVertex) {
      for (const auto& ge : v.graph.edges) {
        if ((ge.vertex[0] == r.index || ge.vertex[1] == r.index) && !ge.degenerate &&
            effective_tolerance(ge.tolerance) > effective_tolerance(t) * (1.0 + 1e-12)) {
          fail(KI_ERROR_vertex_tolerance_too_small, *entity);
        }
      }
    }
    edit(body, [&](BrepGraph& g) {
      if (r.kind == kEdge) {
        g.edges[r.index].tolerance = t;
      } else {
        g.vertices[r.index].tolerance = t;
      }
    });
  });
}

void KI_retlen(const int* entity, int* ifail) {
  legacy("KI_retlen", "RETLEN", ifail, [&] {
    must(entity);
    const int body = owning_body(*entity);
    edit(body, [&](BrepGraph& g) {
      GraphRef r = find_in_graph(g, *entity);
      if (r.kind == kEdge) {
        g.edges[r.index].tolerance = kDefaultTolerance;
        for (auto& fin : g.fins) {
          if (fin.edge == r.index) fin.pcurve.Nullify();
        }
      } else if (r.kind == kVertex) {
        g.vertices[r.index].tolerance = kDefaultTolerance;
      } else {
        fail(QW_ERROR_wrong_class, *entity);
      }
    });
  });
}

void KI_negent(const int* entity, int* ifail) {
  legacy("KI_negent", "NEGENT", ifail, [&] {
    must(entity);
    Record& r = need(*entity);
    if (r.kind == Kind::curve || r.kind == Kind::surf) {
      if (r.owner != 0) fail(QW_ERROR_wrong_class, *entity);
      auto g = std::make_shared<GeomData>(*r.geom);
      if (r.kind == Kind::curve) {
        g->curve = r.geom->curve->Reversed();
        if (r.geom->last > r.geom->first) {
          g->first = r.geom->curve->ReversedParameter(r.geom->last);
          g->last = r.geom->curve->ReversedParameter(r.geom->first);
        }
      } else {
        g->surface = r.geom->surface->UReversed();
        g->uvbox[0] = r.geom->surface->UReversedParameter(r.geom->uvbox[1]);
        g->uvbox[1] = r.geom->surface->UReversedParameter(r.geom->uvbox[0]);
      }
      r.geom = g;
      touch(r.partition);
      return;
    }
    if (r.kind == Kind::body) {
      edit(*entity, [&](BrepGraph& g) {
        for (auto& f : g.faces) f.same_sense = !f.same_sense;
        for (auto& fin : g.fins) fin.positive = !fin.positive;
        for (auto& l : g.loops) std::reverse(l.fins.begin(), l.fins.end());
      });
      return;
    }
    if (r.kind == Kind::face) {
      edit(r.body, [&](BrepGraph& g) {
        GraphRef f = locate(g, *entity, kFace);
        g.faces[f.index].same_sense = !g.faces[f.index].same_sense;
      });
      return;
    }
    fail(QW_ERROR_wrong_class, *entity);
  });
}

void KI_menden(const int* edge, const int* option, int* n_changes, int* status, int* ifail) {
  if (n_changes) *n_changes = 0;
  if (status) *status = KI_MEND_inconsistent_c;
  legacy("KI_menden", "MENDEN", ifail, [&] {
    must(edge);
    must(option);
    need(*edge, Kind::edge);
    const int body = owning_body(*edge);
    int changes = 0;
    // The edge's curves in its faces' parameters are made again.
    edit(body, [&](BrepGraph& g) {
      GraphRef r = locate(g, *edge, kEdge);
      for (auto& fin : g.fins) {
        if (fin.edge == r.index && !fin.pcurve.IsNull()) {
          fin.pcurve.Nullify();
          changes = 1;
        }
      }
    });
    View v(body);
    GraphRef r = locate(v.graph, *edge, kEdge);
    // The edge must lie on its faces, which a raise covers, and reach its vertices, which is the
    // vertices' tolerances' to cover.
    const double gap = std::max(v.gap_at_end(r.index, 0), v.gap_at_end(r.index, 1));
    double needed = 0.0;
    for (int f : v.faces_of_edge(r.index)) needed = std::max(needed, v.deviation(r.index, f));
    const double t = effective_tolerance(v.graph.edges[r.index].tolerance);
    bool consistent = needed <= t && gap <= t;
    if (needed > t && *option == 1) {
      const double raised = needed * 1.01;
      edit(body, [&](BrepGraph& g) { g.edges[locate(g, *edge, kEdge).index].tolerance = raised; });
      for (int vi : v.graph.edges[r.index].vertex) {
        if (vi >= 0 && v.graph.vertices[vi].tolerance < raised) {
          edit(body, [&](BrepGraph& g) { g.vertices[vi].tolerance = raised; });
        }
      }
      ++changes;
      consistent = gap <= raised;
    }
    if (n_changes) *n_changes = changes;
    if (status) *status = consistent ? KI_MEND_consistent_c : KI_MEND_inconsistent_c;
  });
}

void KI_clenen(const int* entity_1, const int* entity_2, const double* within, double* distance, int* ifail) {
  legacy(
      "KI_clenen", "CLENEN", ifail,
      [&] {
        must(entity_1);
        must(entity_2);
        must(distance);
        const Record& a = need(*entity_1);
        const Record& b = need(*entity_2);
        double d;
        if (a.kind == Kind::point && b.kind == Kind::curve) {
          d = distance_to_curve(b.geom->curve, a.geom->point);
        } else if (a.kind == Kind::point && b.kind == Kind::surf) {
          d = distance_to_surface(b.geom->surface, a.geom->point);
        } else {
          BRepExtrema_DistShapeShape dist(distance_shape(*entity_1), distance_shape(*entity_2));
          if (!dist.IsDone()) fail(QW_ERROR_internal);
          d = dist.Value();
        }
        if (within && d > *within) fail(QW_ERROR_bad_value);
        *distance = d;
      },
      kKi | kNoJournal);
}

void KI_idpofv(const int* vertex, int* point, int* ifail) {
  legacy(
      "KI_idpofv", "IDPOFV", ifail,
      [&] {
        must(vertex);
        must(point);
        need(*vertex, Kind::vertex);
        *point = attached_geometry(*vertex);
      },
      kKi | kNoJournal);
}

void KI_crcapo(const double* position, int* point, int* ifail) {
  legacy("KI_crcapo", "CRCAPO", ifail, [&] {
    must(position);
    must(point);
    for (int i = 0; i < 3; ++i) {
      if (!std::isfinite(position[i])) fail(QW_ERROR_bad_value);
      if (std::fabs(position[i]) > 500.0) fail(QW_ERROR_size_box);
    }
    auto g = std::make_shared<GeomData>();
    g->point = gp_Pnt(position[0], position[1], position[2]);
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

void KI_detgeo(const int* entity, int* ifail) {
  legacy("KI_detgeo", "DETGEO", ifail, [&] {
    must(entity);
    const Record& t = need(*entity);
    if (t.kind == Kind::fin) {
      // The fin's own curve goes; the fin follows its edge's curve again.
      const int curve = t.fin_curve;
      if (curve == 0 || !find(curve)) fail(QW_ERROR_bad_value, *entity);
      need(*entity).fin_curve = 0;
      Record& geo = need(curve);
      geo.owner = 0;
      geo.detached = true;
      touch(geo.partition);
      renew(t.body);
      return;
    }
    if (t.kind != Kind::edge && t.kind != Kind::face && t.kind != Kind::vertex) fail(QW_ERROR_wrong_class, *entity);
    const int body = t.body;
    const int geometry = attached_geometry(*entity);
    if (!geometry) fail(QW_ERROR_bad_value, *entity);
    edit(body, [&](BrepGraph& g) {
      GraphRef r = find_in_graph(g, *entity);
      if (r.kind == kEdge) {
        g.edges[r.index].curve.Nullify();
        for (auto& fin : g.fins) {
          if (fin.edge == r.index) fin.pcurve.Nullify();
        }
      } else if (r.kind == kFace) {
        g.faces[r.index].surface.Nullify();
        for (int l : g.faces[r.index].loops) {
          for (int fi : g.loops[l].fins) g.fins[fi].pcurve.Nullify();
        }
      } else {
        g.vertices[r.index].has_point = false;
      }
    });
    // The geometry stays what it was, now on its own.
    need(*entity).geometry = 0;
    Record& geo = need(geometry);
    geo.owner = 0;
    geo.detached = true;
    touch(geo.partition);
  });
}

void KI_attgeo(const int* entity, const int* geometry, const int* sense, int* ifail) {
  legacy("KI_attgeo", "ATTGEO", ifail, [&] {
    must(entity);
    must(geometry);
    must(sense);
    Record& t = need(*entity);
    Record& geo = need(*geometry);
    if (geo.owner != 0 || (geo.kind != Kind::curve && geo.kind != Kind::surf && geo.kind != Kind::point)) {
      fail(QW_ERROR_wrong_class, *geometry);
    }
    if (t.kind == Kind::fin) {
      // A curve in space that the fin carries beside its edge's.
      if (geo.kind != Kind::curve || geo.geom->dimension != 3) fail(QW_ERROR_wrong_class, *geometry);
      if (t.fin_curve != 0 && find(t.fin_curve)) fail(QW_ERROR_bad_value, *entity);
      adopt(*geometry, *entity);
      renew(need(*entity).body);
      return;
    }
    if (t.geometry != 0 && find(t.geometry)) fail(QW_ERROR_bad_value, *entity);
    const int body = t.body;
    std::shared_ptr<const GeomData> data = geo.geom;
    edit(body, [&](BrepGraph& g) {
      GraphRef r = find_in_graph(g, *entity);
      if (r.kind == kEdge && geo.kind == Kind::curve) {
        if (!g.edges[r.index].curve.IsNull()) fail(QW_ERROR_bad_value, *entity);
        g.edges[r.index].curve = *sense == 0 ? data->curve->Reversed() : data->curve;
        g.edges[r.index].first = data->first;
        g.edges[r.index].last = data->last;
        for (auto& fin : g.fins) {
          if (fin.edge == r.index) fin.pcurve.Nullify();
        }
      } else if (r.kind == kFace && geo.kind == Kind::surf) {
        if (!g.faces[r.index].surface.IsNull()) fail(QW_ERROR_bad_value, *entity);
        g.faces[r.index].surface = data->surface;
        g.faces[r.index].same_sense = *sense != 0;
        for (int l : g.faces[r.index].loops) {
          for (int fi : g.loops[l].fins) g.fins[fi].pcurve.Nullify();
        }
      } else if (r.kind == kVertex && geo.kind == Kind::point) {
        if (g.vertices[r.index].has_point) fail(QW_ERROR_bad_value, *entity);
        g.vertices[r.index].has_point = true;
        g.vertices[r.index].point = data->point;
      } else {
        fail(QW_ERROR_wrong_class, *entity);
      }
    });
    adopt(*geometry, *entity);
  });
}

void KI_splten(const int* body, int* entities_list, int* ifail) {
  legacy("KI_splten", "SPLTEN", ifail, [&] {
    must(body);
    must(entities_list);
    need_body(*body);
    // Each edge that needs its tolerance only near one end is split where that need begins: the
    // part that lies on its faces takes the tolerance it needs, the rest keeps the edge's. The
    // new vertex (with the larger tolerance) and the new edge are answered.
    BrepGraph g;
    std::vector<size_t> new_vertices, new_edges;
    std::vector<int> split_edges;
    {
      View v(*body);
      g = v.graph;
      for (size_t e = 0; e < v.graph.edges.size(); ++e) {
        const std::optional<View::ToleranceSplit> split = v.tolerance_split(static_cast<int>(e));
        if (!split) continue;
        BrepGraph::Vertex middle;
        middle.has_point = true;
        middle.point = v.along(static_cast<int>(e), split->fraction);
        middle.tolerance = g.edges[e].tolerance;
        const int vi = static_cast<int>(g.vertices.size());
        g.vertices.push_back(middle);
        BrepGraph::Edge second = g.edges[e];
        second.tag = 0;
        second.vertex[0] = vi;
        g.edges[e].vertex[1] = vi;
        const double lying = split->need <= kLinearPrecision ? kDefaultTolerance : split->need * kGrowth;
        (split->from_start ? g.edges[e] : second).tolerance = lying;
        const int ei = static_cast<int>(g.edges.size());
        g.edges.push_back(second);
        new_vertices.push_back(static_cast<size_t>(vi));
        new_edges.push_back(static_cast<size_t>(ei));
        split_edges.push_back(static_cast<int>(e));
        for (auto& loop : g.loops) {
          for (size_t k = 0; k < loop.fins.size(); ++k) {
            const int fi = loop.fins[k];
            if (g.fins[fi].edge != static_cast<int>(e)) continue;
            g.fins[fi].pcurve.Nullify();
            BrepGraph::Fin fin;
            fin.edge = ei;
            fin.positive = g.fins[fi].positive;
            const int nf = static_cast<int>(g.fins.size());
            g.fins.push_back(fin);
            // A fin with its edge runs over the first part, then the second; one against it the
            // other way round.
            loop.fins.insert(loop.fins.begin() + static_cast<std::ptrdiff_t>(fin.positive ? k + 1 : k), nf);
            ++k;
          }
        }
      }
    }
    std::vector<int> made;
    if (!new_edges.empty()) {
      install_graph(*body, g);
      // Each part takes at least what it needs as the checks measure it, its new vertex as much.
      {
        View v(*body);
        BrepGraph raised = v.graph;
        bool changed = false;
        for (size_t i = 0; i < new_edges.size(); ++i) {
          for (int e : {split_edges[i], static_cast<int>(new_edges[i])}) {
            double need = std::max(v.gap_at_end(e, 0), v.gap_at_end(e, 1));
            for (int f : v.faces_of_edge(e)) need = std::max(need, v.deviation(e, f));
            if (!(need > effective_tolerance(raised.edges[e].tolerance))) continue;
            raised.edges[e].tolerance = need * kGrowth;
            auto& middle = raised.vertices[new_vertices[i]];
            middle.tolerance = std::max(middle.tolerance, need * kGrowth);
            changed = true;
          }
        }
        if (changed) install_graph(*body, std::move(raised));
      }
      const BrepGraph now = graph_of(*body);
      for (size_t i = 0; i < new_edges.size(); ++i) {
        made.push_back(now.vertices[new_vertices[i]].tag);
        made.push_back(now.edges[new_edges[i]].tag);
      }
    }
    *entities_list = tag_list(made);
  });
}

void KI_fixids(const int* body, int* n_fixed, int* ifail) {
  legacy("KI_fixids", "FIXIDS", ifail, [&] {
    must(body);
    Record& b = need_body(*body);
    std::shared_ptr<const BodyData> d = b.body_data;
    std::set<int> ids;
    int fixed = 0;
    for (int k = 0; k < kTopolKinds; ++k) {
      for (int t : d->tags[k]) {
        Record& r = need(t);
        if (r.identifier == 0 || !ids.insert(r.identifier).second) {
          r.identifier = need_body(*body).next_identifier++;
          ids.insert(r.identifier);
          ++fixed;
        }
      }
    }
    if (fixed) touch(need_body(*body).partition);
    if (n_fixed) *n_fixed = fixed;
  });
}

void KI_dlorph(const int* kind, int* n_deleted, int* ifail) {
  legacy("KI_dlorph", "DLORPH", ifail, [&] {
    must(kind);
    if (*kind != KI_ORPHAN_detached_c) fail(QW_ERROR_bad_value);
    std::vector<int> orphans;
    for (const auto& [tag, r] : K().records) {
      if (r.detached && r.owner == 0) orphans.push_back(tag);
    }
    for (int t : orphans) {
      const int partition = need(t).partition;
      kill(t);
      touch(partition);
    }
    if (n_deleted) *n_deleted = static_cast<int>(orphans.size());
  });
}

void outcur(const int* curve, int* type, double* vector_1, double* vector_2, double* vector_3, double* value_1,
            double* value_2, int* ifail) {
  KI_outcur(curve, type, vector_1, vector_2, vector_3, value_1, value_2, ifail);
}

}  // extern "C"
