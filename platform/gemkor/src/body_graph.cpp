// The element description of a body: derived from a body's shape, and rebuilt into a shape with
// the tags, identifiers and attached geometry of the body kept.
#include "body_graph.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TVertex.hxx>
#include <BRep_Tool.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <ShapeFix_Edge.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace gemkor {
namespace {

// Translates between a body's shape and a flat graph of elements linked by index, and installs an
// edited graph as the body's new shape. graph_of hands out the stored graph, or has decompose
// derive one; install_graph gives a graph to build, finds the graph's elements again in the
// finished shape, and carries tags, records and attached geometry across. Graph links count from
// zero with -1 for a missing vertex, while the shape maps count from 1. Tag 0 marks an element
// that has no tag yet. build also writes fin curves back into the graph, so the graph that is
// stored agrees with the shape made from it.
double tolerance_from_shape(double t) { return t <= kLinearPrecision * (1.0 + 1e-9) ? kDefaultTolerance : t; }

TopAbs_Orientation orient(bool forward) { return forward ? TopAbs_FORWARD : TopAbs_REVERSED; }

// Vertices, edges, faces, shells and regions are pushed in the order of the body's maps, so a body
// index is also a graph index and the adjacency lists can be copied unchanged. Degenerate edges,
// which the body's fins do not cover, are appended behind the real edges and so do not disturb
// that numbering.
BrepGraph decompose(const BodyData& d) {
  BrepGraph g;
  const Adjacency& a = d.adjacency();
  for (int i = 0; i < d.vertices.Extent(); ++i) {
    const TopoDS_Vertex& v = TopoDS::Vertex(d.vertices(i + 1));
    BrepGraph::Vertex gv;
    gv.tag = d.tags[kVertex][i];
    gv.has_point = true;
    gv.point = BRep_Tool::Pnt(v);
    gv.tolerance = tolerance_from_shape(BRep_Tool::Tolerance(v));
    g.vertices.push_back(gv);
  }
  // FindIndex gives 0 for an unknown shape, so a null vertex and an unknown one both end as -1.
  auto vertex_index = [&](const TopoDS_Vertex& v) { return v.IsNull() ? -1 : d.vertices.FindIndex(v) - 1; };
  for (int i = 0; i < d.edges.Extent(); ++i) {
    // Read forward, the edge yields its vertices in the direction of its curve, which is the
    // direction the described edge takes.
    TopoDS_Edge e = TopoDS::Edge(d.edges(i + 1).Oriented(TopAbs_FORWARD));
    BrepGraph::Edge ge;
    ge.tag = d.tags[kEdge][i];
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(e, v1, v2);
    ge.vertex[0] = vertex_index(v1);
    ge.vertex[1] = vertex_index(v2);
    ge.curve = BRep_Tool::Curve(e, ge.first, ge.last);
    ge.tolerance = tolerance_from_shape(BRep_Tool::Tolerance(e));
    g.edges.push_back(ge);
  }
  for (int f = 0; f < d.faces.Extent(); ++f) {
    const TopoDS_Face& face = TopoDS::Face(d.faces(f + 1));
    // The curve lookup turns the edge round on a reversed face, which would exchange the two
    // curves of a seam. Working on the forward face avoids that and leaves the face's direction to
    // same_sense.
    TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    BrepGraph::Face gf;
    gf.tag = d.tags[kFace][f];
    gf.surface = BRep_Tool::Surface(face);
    gf.same_sense = face.Orientation() != TopAbs_REVERSED;
    for (int l = d.face_first_loop[f]; l < d.face_first_loop[f] + d.face_n_loops[f]; ++l) {
      const LoopInfo& info = d.loops[l];
      BrepGraph::Loop gl;
      gl.tag = d.tags[kLoop][l];
      // The loop's edges as the face stores them (orientation relative to the surface).
      std::vector<TopoDS_Edge> stored;
      for (TopoDS_Iterator w(forward); w.More(); w.Next()) {
        if (!w.Value().IsSame(info.wire)) continue;
        for (TopoDS_Iterator it(w.Value()); it.More(); it.Next()) {
          if (it.Value().ShapeType() == TopAbs_EDGE) stored.push_back(TopoDS::Edge(it.Value()));
        }
        break;
      }
      // A seam edge occurs twice in one wire, so stored uses are ticked off as fins claim them;
      // otherwise both fins could take the same use and the same curve.
      std::vector<bool> used(stored.size(), false);
      auto take = [&](size_t s, int edge_index, bool positive, int tag) {
        used[s] = true;
        BrepGraph::Fin fin;
        fin.tag = tag;
        fin.edge = edge_index;
        fin.positive = positive;
        fin.pcurve = BRep_Tool::CurveOnSurface(stored[s], forward, fin.p_first, fin.p_last);
        gl.fins.push_back(static_cast<int>(g.fins.size()));
        g.fins.push_back(fin);
      };
      for (int k = 0; k < info.n_fins; ++k) {
        const FinInfo& fi = d.fins[info.first_fin + k];
        for (size_t s = 0; s < stored.size(); ++s) {
          if (used[s] || !stored[s].IsSame(d.edges(fi.edge + 1))) continue;
          // Fin senses are relative to the face as oriented, stored ones to its surface. On a
          // reversed face a use stored FORWARD therefore counts as REVERSED, and its fin is not
          // positive.
          TopAbs_Orientation effective =
              gf.same_sense ? stored[s].Orientation() : TopAbs::Reverse(stored[s].Orientation());
          if (effective != fi.sense) continue;
          take(s, fi.edge, fi.sense != TopAbs_REVERSED, d.tags[kFin][info.first_fin + k]);
          break;
        }
      }
      // What is left over and degenerate, such as the pole of a sphere, gets a graph edge of its
      // own and a fin with tag 0. Without it a rebuild would lose the piece of boundary that
      // closes the loop in the surface's parameters. These fins follow the loop's real ones,
      // whatever their place in the wire.
      for (size_t s = 0; s < stored.size(); ++s) {
        if (used[s] || !BRep_Tool::Degenerated(stored[s])) continue;
        BrepGraph::Edge ge;
        ge.degenerate = true;
        TopoDS_Vertex v1, v2;
        TopExp::Vertices(TopoDS::Edge(stored[s].Oriented(TopAbs_FORWARD)), v1, v2);
        ge.vertex[0] = vertex_index(v1);
        ge.vertex[1] = vertex_index(v2);
        ge.tolerance = tolerance_from_shape(BRep_Tool::Tolerance(stored[s]));
        g.edges.push_back(ge);
        TopAbs_Orientation effective =
            gf.same_sense ? stored[s].Orientation() : TopAbs::Reverse(stored[s].Orientation());
        take(s, static_cast<int>(g.edges.size()) - 1, effective != TopAbs_REVERSED, 0);
      }
      gf.loops.push_back(static_cast<int>(g.loops.size()));
      g.loops.push_back(gl);
    }
    g.faces.push_back(gf);
  }
  for (int s = 0; s < d.shells.Extent(); ++s) {
    BrepGraph::Shell gs;
    gs.tag = d.tags[kShell][s];
    gs.faces = a.shell_faces[s];
    g.shells.push_back(gs);
  }
  for (int r = 0; r < d.regions.Extent(); ++r) {
    BrepGraph::Region gr;
    gr.tag = d.tags[kRegion][r];
    gr.shells = a.region_shells[r];
    g.regions.push_back(gr);
  }
  return g;
}

// What the application sees of a face's or an edge's shape in a description: its geometry and
// sense, and what bounds it (a face's fins in their loops, an edge's vertices with their points
// and tolerances). A rebuild that changes it changes the entity in place.
using ShapeKey = std::vector<long long>;
// Doubles are compared by bit pattern, so the smallest difference counts as a change, and so does
// 0.0 against -0.0.
long long bits(double value) {
  long long out = 0;
  std::memcpy(&out, &value, sizeof out);
  return out;
}
// Geometry is compared by object identity: an equal curve held in another object makes a different
// key.
long long address(const void* p) { return static_cast<long long>(reinterpret_cast<std::uintptr_t>(p)); }

// A face's key is its surface and sense, then for every loop a -1 followed by edge tag and sense
// pairs. One loop using edge 12 forward and edge 15 backward gives surface, 1, -1, 12, 1, 15, 0.
// The -1 keeps two loops apart from one loop with the same fins. Since edges enter by tag, moving
// a vertex changes the keys of its edges but not those of the faces around it.
std::unordered_map<int, ShapeKey> shape_keys(const BrepGraph& g) {
  std::unordered_map<int, ShapeKey> keys;
  for (const BrepGraph::Face& f : g.faces) {
    if (f.tag == 0) continue;
    ShapeKey& key = keys[f.tag];
    key = {address(f.surface.get()), f.same_sense};
    for (int l : f.loops) {
      key.push_back(-1);
      for (int fi : g.loops[l].fins) {
        key.push_back(g.edges[g.fins[fi].edge].tag);
        key.push_back(g.fins[fi].positive);
      }
    }
  }
  for (const BrepGraph::Edge& e : g.edges) {
    if (e.tag == 0 || e.degenerate) continue;
    ShapeKey& key = keys[e.tag];
    key = {address(e.curve.get()), bits(e.tolerance)};
    for (int v : e.vertex) {
      if (v < 0) {
        key.push_back(-1);
        continue;
      }
      const BrepGraph::Vertex& gv = g.vertices[v];
      key.insert(key.end(), {gv.tag, gv.has_point, bits(gv.point.X()), bits(gv.point.Y()), bits(gv.point.Z()),
                             bits(gv.tolerance)});
    }
  }
  return keys;
}

// Writes the value straight into the shared edge data, because the builder's own update can raise
// a tolerance but not lower it. Every use of the edge sees the new value.
void set_edge_tolerance(const TopoDS_Edge& e, double t) {
  Handle(BRep_TEdge) te = Handle(BRep_TEdge)::DownCast(e.TShape());
  if (!te.IsNull()) te->Tolerance(t);
}

void set_vertex_tolerance(const TopoDS_Vertex& v, double t) {
  Handle(BRep_TVertex) tv = Handle(BRep_TVertex)::DownCast(v.TShape());
  if (!tv.IsNull()) tv->Tolerance(t);
}

// The lists run parallel to those of the graph, with wires standing for loops and solids for
// regions, so install_graph can go from a graph index to its shape. Deleted vertices leave a null
// entry to keep the numbering.
struct Built {
  TopoDS_Shape shape;
  std::vector<TopoDS_Vertex> vertices;
  std::vector<TopoDS_Edge> edges;
  std::vector<bool> flipped;  // the shape's edge runs along its curve, against the described edge
  std::vector<TopoDS_Wire> wires;
  std::vector<TopoDS_Face> faces;  // FORWARD
  std::vector<TopoDS_Shell> shells;
  std::vector<TopoDS_Solid> solids;
};

// A seam's two curves in its face's parameters, each given to the use of the edge that has the
// face on its left: made anew, they come in either order. The forward use runs up the far side
// of the closed parameter or down its near side; when it does neither, the two change places.
void order_seam_curves(const TopoDS_Edge& edge, const TopoDS_Face& face, double tolerance) {
  const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
  const TopoDS_Edge reversed = TopoDS::Edge(edge.Oriented(TopAbs_REVERSED));
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
  const Handle(Geom2d_Curve) on_forward = BRep_Tool::CurveOnSurface(forward, face, a, b);
  const Handle(Geom2d_Curve) on_reversed = BRep_Tool::CurveOnSurface(reversed, face, c, d);
  // With a curve missing, or one curve serving both uses, there is nothing to exchange.
  if (on_forward.IsNull() || on_reversed.IsNull() || on_forward == on_reversed) return;
  const gp_Pnt2d start = on_forward->Value(a), end = on_forward->Value(b);
  const gp_Pnt2d mid_forward = on_forward->Value((a + b) / 2.0), mid_reversed = on_reversed->Value((c + d) / 2.0);
  // A seam of a surface closed in u runs along v, and the other way round.
  const bool along_v = std::fabs(end.Y() - start.Y()) >= std::fabs(end.X() - start.X());
  const double along = along_v ? end.Y() - start.Y() : end.X() - start.X();
  // The midpoints tell which curve lies on the far side. On a surface closed in u with period
  // 6.28, a forward curve at u = 6.28 running up v from 0 to 10 gives along = 10 and across =
  // 6.28, which is in order. At u = 0 across is -6.28 and the curves change places.
  const double across = along_v ? mid_forward.X() - mid_reversed.X() : mid_forward.Y() - mid_reversed.Y();
  if (along == 0.0 || across == 0.0) return;
  // Running up v the face lies towards lower u; running up u it lies towards higher v.
  const bool ordered = along_v ? (along > 0.0) == (across > 0.0) : (along > 0.0) == (across < 0.0);
  // The first curve passed belongs to the forward use, so handing them over in reverse order makes
  // the exchange.
  if (!ordered) BRep_Builder().UpdateEdge(forward, on_reversed, on_forward, face, tolerance);
}

// Makes all shapes anew, from vertices up to solids, since each level is added to the one above
// it. The graph is not const because the curves of the fins and their ranges are written back into
// it. Elements may be incomplete: vertices without points, edges without curves and faces without
// surfaces still get a shape, so a body can be put together in steps.
Built build(BrepGraph& g) {
  BRep_Builder b;
  Built out;
  const int nv = static_cast<int>(g.vertices.size());
  out.vertices.resize(nv);
  for (int i = 0; i < nv; ++i) {
    const BrepGraph::Vertex& v = g.vertices[i];
    if (v.deleted) continue;
    if (v.has_point) {
      b.MakeVertex(out.vertices[i], v.point, effective_tolerance(v.tolerance));
    } else {
      b.MakeVertex(out.vertices[i]);
    }
  }
  const int ne = static_cast<int>(g.edges.size());
  out.edges.resize(ne);
  out.flipped.assign(ne, false);
  for (int i = 0; i < ne; ++i) {
    BrepGraph::Edge& e = g.edges[i];
    TopoDS_Edge& edge = out.edges[i];
    int start = e.vertex[0], end = e.vertex[1];
    if (!e.degenerate && !e.curve.IsNull()) {
      // A missing vertex or a vertex without a point gives null, which makes curve_interval fall
      // back on the range kept in the edge.
      const gp_Pnt* p0 = start >= 0 && g.vertices[start].has_point ? &g.vertices[start].point : nullptr;
      const gp_Pnt* p1 = end >= 0 && g.vertices[end].has_point ? &g.vertices[end].point : nullptr;
      if (start >= 0 && start == end && p0) p1 = p0;
      double first = 0.0, last = 0.0;
      bool against = false;
      curve_interval(e.curve, p0, p1, e.first, e.last, first, last, against);
      b.MakeEdge(edge, e.curve, effective_tolerance(e.tolerance));
      b.Range(edge, first, last);
      // An edge's shape has to run along its curve with rising parameter. If the described start
      // lies at the higher parameter, the vertices are exchanged here and the flip is remembered,
      // so that fin senses can be turned to match.
      if (against) {
        out.flipped[i] = true;
        std::swap(start, end);
      }
    } else {
      b.MakeEdge(edge);
      if (e.degenerate) b.Degenerated(edge, true);
    }
    // The FORWARD vertex marks the start of an edge and the REVERSED one its end; an edge closed
    // on one vertex adds it both ways.
    if (start >= 0) b.Add(edge, out.vertices[start].Oriented(TopAbs_FORWARD));
    if (end >= 0) b.Add(edge, out.vertices[end].Oriented(TopAbs_REVERSED));
  }
  const int nl = static_cast<int>(g.loops.size());
  out.wires.resize(nl);
  const int nf = static_cast<int>(g.faces.size());
  out.faces.resize(nf);
  for (int f = 0; f < nf; ++f) {
    BrepGraph::Face& gf = g.faces[f];
    TopoDS_Face& face = out.faces[f];
    if (!gf.surface.IsNull()) {
      b.MakeFace(face, gf.surface, kLinearPrecision);
    } else {
      b.MakeFace(face);
    }
    for (int l : gf.loops) {
      TopoDS_Wire& wire = out.wires[l];
      b.MakeWire(wire);
      for (int fi : g.loops[l].fins) {
        const BrepGraph::Fin& fin = g.fins[fi];
        // Two reversals may apply, and they cancel. A positive fin on a flipped edge has effective
        // false; on a face with same_sense false it is then stored FORWARD again.
        bool effective = fin.positive != out.flipped[fin.edge];
        bool stored = gf.same_sense ? effective : !effective;
        b.Add(wire, out.edges[fin.edge].Oriented(orient(stored)));
      }
      if (!g.loops[l].fins.empty()) wire.Closed(true);
      b.Add(face, wire);
    }
  }
  // Curves of the fins in their surfaces' parameters: kept ones go back, missing ones are made.
  for (int f = 0; f < nf; ++f) {
    BrepGraph::Face& gf = g.faces[f];
    if (gf.surface.IsNull()) continue;
    const TopoDS_Face& face = out.faces[f];
    // An edge is handled once per face, together with all its uses there, because the two curves
    // of a seam have to be set in one call.
    std::vector<int> seen;
    for (int l : gf.loops) {
      for (int fi : g.loops[l].fins) {
        int ei = g.fins[fi].edge;
        if (std::find(seen.begin(), seen.end(), ei) != seen.end()) continue;
        seen.push_back(ei);
        const BrepGraph::Edge& ge = g.edges[ei];
        if (!ge.degenerate && ge.curve.IsNull()) continue;
        if (!ge.degenerate) {
          // An unbounded curve whose ends have no points yet has no interval to map into the
          // surface: its fins get their curves once the points are attached.
          double a = 0.0, z = 0.0;
          BRep_Tool::Range(out.edges[ei], a, z);
          if (!(z > a)) continue;
        }
        std::vector<int> uses;
        for (int l2 : gf.loops) {
          for (int fj : g.loops[l2].fins) {
            if (g.fins[fj].edge == ei) uses.push_back(fj);
          }
        }
        // Repeats the orientation rule used when the wires were filled, so a curve goes to the use
        // it belongs to.
        auto stored_of = [&](int fj) {
          bool effective = g.fins[fj].positive != out.flipped[ei];
          return orient(gf.same_sense ? effective : !effective);
        };
        // One use without its curve is enough to have the curves of all uses of this edge in the
        // face made again.
        bool all_kept = true;
        for (int fj : uses) all_kept = all_kept && !g.fins[fj].pcurve.IsNull();
        const TopoDS_Edge& edge = out.edges[ei];
        const double tol = effective_tolerance(ge.tolerance);
        if (all_kept) {
          // Two uses with opposite stored orientations make a seam, which needs a curve for either
          // side. Otherwise the curve of the first use serves.
          if (uses.size() >= 2 && stored_of(uses[0]) != stored_of(uses[1])) {
            int fw = stored_of(uses[0]) == TopAbs_FORWARD ? uses[0] : uses[1];
            int rv = fw == uses[0] ? uses[1] : uses[0];
            b.UpdateEdge(TopoDS::Edge(edge.Oriented(TopAbs_FORWARD)), g.fins[fw].pcurve, g.fins[rv].pcurve, face, tol);
          } else {
            b.UpdateEdge(edge, g.fins[uses[0]].pcurve, face, tol);
          }
          // A degenerate edge has no curve in space to take a range from, so its range comes from
          // the fin.
          if (ge.degenerate) b.Range(edge, g.fins[uses[0]].p_first, g.fins[uses[0]].p_last);
        } else if (!ge.degenerate) {
          bool seam = uses.size() >= 2 && stored_of(uses[0]) != stored_of(uses[1]);
          ShapeFix_Edge fix;
          // The curve is made by projecting the edge onto the surface. For a seam both curves are
          // asked for on the forward edge, and order_seam_curves then settles which use gets
          // which.
          fix.FixAddPCurve(TopoDS::Edge(edge.Oriented(seam ? TopAbs_FORWARD : stored_of(uses[0]))), face, seam);
          if (seam) order_seam_curves(edge, face, tol);
        } else {
          // With no curve in space there is nothing to project, so a degenerate edge lacking its
          // curve is left without one.
          continue;
        }
        // Read back into the graph, so that the next rebuild finds the curves as kept ones and
        // does not project again.
        for (int fj : uses) {
          BrepGraph::Fin& fin = g.fins[fj];
          fin.pcurve =
              BRep_Tool::CurveOnSurface(TopoDS::Edge(edge.Oriented(stored_of(fj))), face, fin.p_first, fin.p_last);
        }
      }
    }
  }
  // The described tolerances, whatever the curve making above did to them.
  for (int i = 0; i < ne; ++i) set_edge_tolerance(out.edges[i], effective_tolerance(g.edges[i].tolerance));
  for (int i = 0; i < nv; ++i) {
    if (!g.vertices[i].deleted) set_vertex_tolerance(out.vertices[i], effective_tolerance(g.vertices[i].tolerance));
  }

  // These flags record what is already held by something higher. Whatever stays unflagged has to
  // be put at the top level, or it would be missing from the shape.
  std::vector<bool> face_in_shell(nf, false), shell_in_region(g.shells.size(), false), edge_in_face(ne, false),
      vertex_in_edge(nv, false);
  out.shells.resize(g.shells.size());
  for (size_t s = 0; s < g.shells.size(); ++s) {
    b.MakeShell(out.shells[s]);
    for (int f : g.shells[s].faces) {
      face_in_shell[f] = true;
      b.Add(out.shells[s], g.faces[f].same_sense ? out.faces[f] : TopoDS::Face(out.faces[f].Reversed()));
    }
    // Closedness is worked out from how the faces share edges, so it can be asked for only after
    // all faces are in.
    out.shells[s].Closed(BRep_Tool::IsClosed(out.shells[s]));
  }
  out.solids.resize(g.regions.size());
  for (size_t r = 0; r < g.regions.size(); ++r) {
    b.MakeSolid(out.solids[r]);
    for (int s : g.regions[r].shells) {
      shell_in_region[s] = true;
      b.Add(out.solids[r], out.shells[s]);
    }
  }
  for (const BrepGraph::Face& f : g.faces) {
    for (int l : f.loops) {
      for (int fi : g.loops[l].fins) edge_in_face[g.fins[fi].edge] = true;
    }
  }
  for (int i = 0; i < ne; ++i) {
    // A degenerate edge outside every face is not placed in the shape, so it must not count as
    // holding its vertices; they would vanish with it.
    if (g.edges[i].degenerate && !edge_in_face[i]) continue;
    for (int v : g.edges[i].vertex) {
      if (v >= 0) vertex_in_edge[v] = true;
    }
  }
  std::vector<TopoDS_Shape> top;
  for (const TopoDS_Solid& s : out.solids) top.push_back(s);
  for (size_t s = 0; s < out.shells.size(); ++s) {
    if (!shell_in_region[s]) top.push_back(out.shells[s]);
  }
  for (int f = 0; f < nf; ++f) {
    if (!face_in_shell[f]) top.push_back(g.faces[f].same_sense ? out.faces[f] : out.faces[f].Reversed());
  }
  std::vector<TopoDS_Shape> free_edges;
  for (int i = 0; i < ne; ++i) {
    if (!edge_in_face[i] && !g.edges[i].degenerate) free_edges.push_back(out.edges[i]);
  }
  // All edges without a face go into one wire, connected or not.
  if (!free_edges.empty()) {
    TopoDS_Wire wire;
    b.MakeWire(wire);
    for (const TopoDS_Shape& e : free_edges) b.Add(wire, e);
    top.push_back(wire);
  }
  for (int i = 0; i < nv; ++i) {
    if (!vertex_in_edge[i] && !g.vertices[i].deleted) top.push_back(out.vertices[i]);
  }
  // A lone item is the shape itself, so one solid stays a solid. Two or more are wrapped in a
  // compound, and an empty graph gives an empty compound.
  if (top.size() == 1) {
    out.shape = top.front();
  } else {
    TopoDS_Compound c;
    b.MakeCompound(c);
    for (const TopoDS_Shape& s : top) b.Add(c, s);
    out.shape = c;
  }
  return out;
}

Record new_topol_record(TopolKind k, int partition, int body, int index, int identifier) {
  Record r;
  r.kind = kind_of_topol(k);
  r.cls = class_of_topol(k);
  r.partition = partition;
  r.body = body;
  r.index = index;
  r.identifier = identifier;
  return r;
}

// Attached geometry follows the new shape of its topology.
void refresh_geometry(int geometry, const BodyData& d, TopolKind k, int index) {
  Record* r = find(geometry);
  if (!r || !r->geom) return;
  // Works on a copy that replaces the old data at the end, so the early returns leave the record
  // with its former geometry, and other holders of the old data see no change.
  auto g = std::make_shared<GeomData>(*r->geom);
  const TopoDS_Shape& shape = d.shape_of(k, index);
  if (k == kFace) {
    Handle(Geom_Surface) s = BRep_Tool::Surface(TopoDS::Face(shape));
    if (s.IsNull()) return;
    g->surface = s;
    // A face whose parameter bounds cannot be computed still gets its new surface.
    try {
      BRepTools::UVBounds(TopoDS::Face(shape), g->uvbox[0], g->uvbox[1], g->uvbox[2], g->uvbox[3]);
    } catch (const Standard_Failure&) {
    }
    const Record* face = find(r->owner);
    r->cls = face ? classify_face_surface(*face, s) : classify_surface(s);
  } else if (k == kEdge) {
    Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(shape), g->first, g->last);
    if (c.IsNull()) return;
    g->curve = c;
    // Curves embedded in a surface and trimmed curves stay what they were made as.
    if (r->cls != QW_CLASS_spcurve && r->cls != QW_CLASS_trcurve) r->cls = classify_curve(c);
  } else if (k == kVertex) {
    g->point = BRep_Tool::Pnt(TopoDS::Vertex(shape));
  }
  r->geom = g;
}

}  // namespace

// Returns a copy, which the caller may edit without touching the body. The stored graph is
// preferred because it keeps the described direction of edges that build had to flip; decompose
// would read them along their curves.
BrepGraph graph_of(int body) {
  const Record& b = need_body(body);
  if (b.body_data->graph) return *b.body_data->graph;
  return decompose(*b.body_data);
}

GraphRef find_in_graph(const BrepGraph& g, int tag) {
  auto look = [&](const auto& list, TopolKind k) -> GraphRef {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].tag == tag) return GraphRef{k, static_cast<int>(i)};
    }
    return GraphRef{};
  };
  // Several elements may carry tag 0, degenerate fins among them, so it can identify none.
  if (tag == 0) return GraphRef{};
  for (GraphRef r : {look(g.vertices, kVertex), look(g.edges, kEdge), look(g.fins, kFin), look(g.loops, kLoop),
                     look(g.faces, kFace), look(g.shells, kShell), look(g.regions, kRegion)}) {
    if (r.index >= 0) return r;
  }
  return GraphRef{};
}

void curve_interval(const Handle(Geom_Curve) & curve, const gp_Pnt* start, const gp_Pnt* end, double hint_first,
                    double hint_last, double& first, double& last, bool& against) {
  against = false;
  const bool periodic = curve->IsPeriodic();
  const double period = periodic ? curve->Period() : 0.0;
  // Without both points nothing can be projected, so the hints are used. On a periodic curve an
  // empty range becomes a full turn: hints 0 and 0 with period 6.28 give 0 to 6.28.
  if (!start || !end) {
    first = hint_first;
    last = hint_last;
    if (periodic && !(last > first)) last = first + period;
    return;
  }
  ShapeAnalysis_Curve sa;
  gp_Pnt projected;
  double t0 = 0.0, t1 = 0.0;
  sa.Project(curve, *start, kLinearPrecision, projected, t0, false);
  // Coinciding ends mean the whole curve. A periodic one starts at the vertex, so that the joint
  // falls there; any other takes its natural bounds.
  if (start == end || start->Distance(*end) <= kLinearPrecision) {
    if (periodic) {
      first = t0;
      last = t0 + period;
    } else {
      first = curve->FirstParameter();
      last = curve->LastParameter();
    }
    return;
  }
  sa.Project(curve, *end, kLinearPrecision, projected, t1, false);
  // On a periodic curve the end can be reached by going forward, so against stays false and the
  // end is shifted by whole periods. With period 6.28, a start at 5 and an end at 1 give 5 to
  // 7.28. The small margin keeps the range from collapsing to nothing.
  if (periodic) {
    first = t0;
    last = t1;
    while (last <= first + 1e-12) last += period;
    while (last > first + period + 1e-12) last -= period;
    return;
  }
  // A range must rise, so a start at 8 and an end at 3 become 3 to 8 with against set.
  if (t1 >= t0) {
    first = t0;
    last = t1;
  } else {
    first = t1;
    last = t0;
    against = true;
  }
}

// The shape and its tables are made before any record is touched, so an exception from those two
// steps leaves the body as it was. After that the order matters: tags are claimed, old ones that
// were not claimed are killed, records are updated or added, changes are reported, and the new
// data is put in place before attached geometry is refreshed.
void install_graph(int body, BrepGraph g) {
  Built built = build(g);
  std::shared_ptr<BodyData> d = build_body_data(built.shape);
  // Zero means not yet claimed; the pass that fills the kept set relies on it.
  for (int k = 0; k < kTopolKinds; ++k) d->tags[k].assign(d->count(static_cast<TopolKind>(k)), 0);
  Record& b = need_body(body);
  const int partition = b.partition;
  // Holding the old data keeps its tag lists readable for the clean-up below.
  std::shared_ptr<const BodyData> old = b.body_data;
  // Kept faces and edges whose shape the rebuild changes are told to the board; the keys that
  // show the change are made only while it records such events.
  const bool follow_changes =
      board_records(kBoardChange, class_of_topol(kFace)) || board_records(kBoardChange, class_of_topol(kEdge));
  std::unordered_map<int, ShapeKey> keys_before;
  if (old && follow_changes) keys_before = shape_keys(old->graph ? *old->graph : decompose(*old));

  // Takes the tag by reference, so a fresh one is written into the graph as well and the stored
  // graph agrees with the body's tables.
  auto claim = [&](int& tag) {
    if (tag == 0) tag = new_tag();
    return tag;
  };
  for (size_t i = 0; i < g.vertices.size(); ++i) {
    int index = d->vertices.FindIndex(built.vertices[i]) - 1;
    if (index >= 0) d->tags[kVertex][index] = claim(g.vertices[i].tag);
  }
  for (size_t i = 0; i < g.edges.size(); ++i) {
    if (g.edges[i].degenerate) continue;
    int index = d->edges.FindIndex(built.edges[i]) - 1;
    if (index >= 0) d->tags[kEdge][index] = claim(g.edges[i].tag);
  }
  for (size_t i = 0; i < g.faces.size(); ++i) {
    int index = d->faces.FindIndex(built.faces[i]) - 1;
    if (index >= 0) d->tags[kFace][index] = claim(g.faces[i].tag);
  }
  for (size_t i = 0; i < g.shells.size(); ++i) {
    int index = d->shells.FindIndex(built.shells[i]) - 1;
    if (index >= 0) d->tags[kShell][index] = claim(g.shells[i].tag);
  }
  for (size_t i = 0; i < g.regions.size(); ++i) {
    int index = d->regions.FindIndex(built.solids[i]) - 1;
    if (index >= 0) d->tags[kRegion][index] = claim(g.regions[i].tag);
  }
  // A fin is found by its edge and its sense within the loop. Marking fins as used stops two uses
  // of one edge from claiming the same tag.
  std::vector<bool> fin_used(g.fins.size(), false);
  for (size_t l = 0; l < d->loops.size(); ++l) {
    const LoopInfo& info = d->loops[l];
    int gl = -1;
    for (size_t i = 0; i < built.wires.size(); ++i) {
      if (built.wires[i].IsSame(info.wire)) gl = static_cast<int>(i);
    }
    if (gl < 0) continue;
    d->tags[kLoop][l] = claim(g.loops[gl].tag);
    for (int k = 0; k < info.n_fins; ++k) {
      const FinInfo& fi = d->fins[info.first_fin + k];
      for (int gf : g.loops[gl].fins) {
        const BrepGraph::Fin& fin = g.fins[gf];
        if (fin_used[gf] || g.edges[fin.edge].degenerate) continue;
        if (!built.edges[fin.edge].IsSame(d->edges(fi.edge + 1))) continue;
        bool effective = fin.positive != built.flipped[fin.edge];
        if (orient(effective) != fi.sense) continue;
        fin_used[gf] = true;
        d->tags[kFin][info.first_fin + k] = claim(g.fins[gf].tag);
        break;
      }
    }
  }
  std::unordered_set<int> kept;
  for (int k = 0; k < kTopolKinds; ++k) {
    for (int& t : d->tags[k]) {
      // Topology that no graph element claimed still needs a tag, and must be in the kept set like
      // the rest.
      if (t == 0) t = new_tag();
      kept.insert(t);
    }
  }
  // Removing an element from the graph is what deletes it: with old faces 11 and 12 and new faces
  // 11 and 13, tag 12 is killed.
  if (old) {
    for (int k = 0; k < kTopolKinds; ++k) {
      for (int t : old->tags[k]) {
        if (!kept.count(t)) kill(t);
      }
    }
  }
  for (int k = 0; k < kTopolKinds; ++k) {
    TopolKind kind = static_cast<TopolKind>(k);
    for (int i = 0; i < d->count(kind); ++i) {
      int t = d->tags[k][i];
      // A surviving record keeps its identifier and attached geometry; its place, body, kind and
      // class are rewritten, as the rebuild may have renumbered the tables.
      if (Record* r = find(t)) {
        r->index = i;
        r->body = body;
        r->kind = kind_of_topol(kind);
        r->cls = class_of_topol(kind);
        continue;
      }
      // New topology draws from the body's running counter, so entities added here get distinct
      // identifiers.
      Record& owner = need_body(body);
      add_record(t, new_topol_record(kind, partition, body, i, owner.next_identifier++));
    }
  }
  // Kept faces and edges whose shape the rebuild changed, faces first, each in its order.
  if (follow_changes) {
    // Made after the claims, so new edges appear in the face keys under their final tags, and
    // before the graph is moved away below.
    const std::unordered_map<int, ShapeKey> keys_after = shape_keys(g);
    auto record_change = [&](int tag) {
      const auto before = keys_before.find(tag);
      const auto after = keys_after.find(tag);
      // A tag found on one side alone belongs to something new or gone, which is not a change in
      // place.
      if (before == keys_before.end() || after == keys_after.end() || before->second == after->second) return;
      if (kept.count(tag)) board_record(kBoardChange, need(tag).cls, tag, body);
    };
    for (const BrepGraph::Face& f : g.faces) record_change(f.tag);
    for (const BrepGraph::Edge& e : g.edges) record_change(e.tag);
  }
  d->graph = std::make_shared<const BrepGraph>(std::move(g));
  need_body(body).body_data = d;
  for (int k : {kFace, kEdge, kVertex}) {
    TopolKind kind = static_cast<TopolKind>(k);
    for (int i = 0; i < d->count(kind); ++i) {
      const Record& r = need(d->tags[k][i]);
      if (r.geometry) refresh_geometry(r.geometry, *d, kind, i);
    }
  }
  // Fins' curves are made again on their next ask.
  for (int t : d->tags[kFin]) {
    Record& r = need(t);
    if (r.geometry) {
      int geometry = r.geometry;
      // The link is cleared before the geometry is killed, so the fin does not point at a dead
      // tag.
      r.geometry = 0;
      kill(geometry);
    }
  }
  touch(partition);
}

}  // namespace gemkor
