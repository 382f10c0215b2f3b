// Solid bodies made from topology (classes and parent-child links) and the geometry attached to
// their vertices, faces and edges afterwards; faces found by surface, face repair and the
// deletion of isolated vertex loops.
#include <gemkor/qw_body_make.h>

#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <algorithm>
#include <map>

#include "body_graph.h"

namespace gemkor {
namespace {

// Every path that changes a body here ends in install_graph. Creation checks a flat list of
// classes and links, turns it into a BrepGraph without geometry and installs it into an empty body
// record. Attaching, face repair and loop deletion fetch the body's graph with graph_of, edit it
// by index and install it again. Indices must stay valid while a graph is being edited, so
// elements are emptied or flagged, not erased. Where a surface, an edge curve or a vertex point
// changes, the parameter-space curves that depend on it are dropped.
const unsigned kAsk = kNeedsSession | kNoJournal;

// One parent-child pair by index into the caller's class array. The order of the links matters: it
// fixes the order of the fins round a loop and which vertex is the start of an edge.
struct Link {
  int parent, child, sense;
};

// The hierarchy goes down one step at a time, so a face cannot hold an edge directly. A loop takes
// either edges or a vertex; that it does not take both is checked later, in check_topology.
bool allowed(int parent_class, int child_class) {
  switch (parent_class) {
    case QW_CLASS_body:
      return child_class == QW_CLASS_shell;
    case QW_CLASS_shell:
      return child_class == QW_CLASS_face;
    case QW_CLASS_face:
      return child_class == QW_CLASS_loop;
    case QW_CLASS_loop:
      return child_class == QW_CLASS_edge || child_class == QW_CLASS_vertex;
    case QW_CLASS_edge:
      return child_class == QW_CLASS_vertex;
    default:
      return false;
  }
}

// The first fault of the topology, or ok; `index` names the entity at fault.
int check_topology(int n, const int* classes, const std::vector<Link>& links, int& index) {
  // The checks run from cheap to dependent: classes, then indices, then links, then loops. Each
  // later stage indexes arrays with values that an earlier one has already proved valid.
  int bodies = 0;
  for (int i = 0; i < n; ++i) {
    switch (classes[i]) {
      case QW_CLASS_body:
        ++bodies;
        index = i;
        break;
      case QW_CLASS_shell:
      case QW_CLASS_face:
      case QW_CLASS_loop:
      case QW_CLASS_edge:
      case QW_CLASS_vertex:
        break;
      default:
        index = i;
        return QW_BODY_topology_bad_class_c;
    }
  }
  // Two bodies are refused with the same state as none, and the index is -1 in both cases.
  if (bodies != 1) {
    index = -1;
    return QW_BODY_topology_no_body_c;
  }
  std::vector<std::vector<int>> parents(n);
  // Holds pointers into `links`, which is const here and so cannot reallocate under them.
  std::vector<std::vector<const Link*>> below(n);
  for (const Link& l : links) {
    if (l.parent < 0 || l.parent >= n || l.child < 0 || l.child >= n) {
      // The parent is reported when its own index is valid, which means the child is at fault;
      // otherwise there is no entity to name and the index is -1.
      index = l.parent >= 0 && l.parent < n ? l.parent : -1;
      return QW_BODY_topology_bad_index_c;
    }
    if (!allowed(classes[l.parent], classes[l.child])) {
      index = l.child;
      return QW_BODY_topology_bad_link_c;
    }
    // Only a link from a loop to an edge makes a fin, and only a fin has a direction. Any other
    // link must carry the sense "none", a vertex loop's link included.
    const bool fin = classes[l.parent] == QW_CLASS_loop && classes[l.child] == QW_CLASS_edge;
    const bool sense_ok = fin ? (l.sense == QW_TOPOL_sense_positive_c || l.sense == QW_TOPOL_sense_negative_c)
                              : l.sense == QW_TOPOL_sense_none_c;
    if (!sense_ok) {
      index = l.child;
      return QW_BODY_topology_bad_sense_c;
    }
    parents[l.child].push_back(l.parent);
    below[l.parent].push_back(&l);
  }
  // Keeps the order of the links, which the loop and edge checks below rely on.
  auto children_of_class = [&](int i, int cls) {
    std::vector<const Link*> out;
    for (const Link* l : below[i]) {
      if (classes[l->child] == cls) out.push_back(l);
    }
    return out;
  };
  for (int i = 0; i < n; ++i) {
    const int c = classes[i];
    if (c != QW_CLASS_body && parents[i].empty()) {
      index = i;
      return QW_BODY_topology_orphan_c;
    }
    // Counts links, not distinct parents, so the same link given twice is refused too. Edges and
    // vertices may have several parents, since they are shared between loops and edges.
    if ((c == QW_CLASS_shell || c == QW_CLASS_face || c == QW_CLASS_loop) && parents[i].size() > 1) {
      index = i;
      return QW_BODY_topology_shared_c;
    }
    // A face without loops passes, as a closed surface such as a full sphere needs no boundary. A
    // loop without children is caught further down as an open loop.
    if ((c == QW_CLASS_body && below[i].empty()) || (c == QW_CLASS_shell && below[i].empty())) {
      index = i;
      return QW_BODY_topology_empty_c;
    }
    // Later code has just two vertex slots for each edge, so this limit also protects the graph
    // building.
    if (c == QW_CLASS_edge && below[i].size() > 2) {
      index = i;
      return QW_BODY_topology_bad_vertices_c;
    }
  }
  // Start and end vertex in the direction of the fin. An edge from 4 to 7 gives (4, 7) when
  // positive and (7, 4) when negative; with one vertex both ends are that vertex, and with none
  // both are -1.
  auto ends = [&](int edge, bool positive) {
    std::vector<const Link*> v = children_of_class(edge, QW_CLASS_vertex);
    int a = v.empty() ? -1 : v[0]->child;
    int b = v.size() < 2 ? a : v[1]->child;
    return positive ? std::make_pair(a, b) : std::make_pair(b, a);
  };
  for (int i = 0; i < n; ++i) {
    if (classes[i] != QW_CLASS_loop) continue;
    std::vector<const Link*> fins = children_of_class(i, QW_CLASS_edge);
    std::vector<const Link*> vertices = children_of_class(i, QW_CLASS_vertex);
    // A loop is either one vertex alone or a ring of one or more edges; a mixture, several
    // vertices or nothing at all is refused.
    if ((!vertices.empty() && (vertices.size() > 1 || !fins.empty())) || (fins.empty() && vertices.empty())) {
      index = i;
      return QW_BODY_topology_open_loop_c;
    }
    for (size_t k = 0; k < fins.size(); ++k) {
      auto here = ends(fins[k]->child, fins[k]->sense == QW_TOPOL_sense_positive_c);
      auto next =
          ends(fins[(k + 1) % fins.size()]->child, fins[(k + 1) % fins.size()]->sense == QW_TOPOL_sense_positive_c);
      // Each fin must end where the next one starts, and the modulo joins the last fin to the
      // first. A single edge without vertices passes as a closed ring, because -1 equals -1. In a
      // loop of several edges the same match would prove nothing, so there a missing vertex is a
      // fault.
      if (here.second != next.first || (here.first < 0 && fins.size() > 1)) {
        index = i;
        return QW_BODY_topology_open_loop_c;
      }
    }
  }
  // A solid's edges bound two faces, once each way.
  std::map<int, std::pair<int, int>> uses;  // edge -> positive, negative fins
  for (const Link& l : links) {
    if (classes[l.parent] != QW_CLASS_loop || classes[l.child] != QW_CLASS_edge) continue;
    auto& u = uses[l.child];
    (l.sense == QW_TOPOL_sense_positive_c ? u.first : u.second)++;
  }
  for (int i = 0; i < n; ++i) {
    if (classes[i] != QW_CLASS_edge) continue;
    auto it = uses.find(i);
    // Both uses may lie in the same loop, as with the seam of a cylinder's side face, which is run
    // once each way. An edge that no loop uses fails here as well, having no entry in the map.
    if (it == uses.end() || it->second.first != 1 || it->second.second != 1) {
      index = i;
      return QW_BODY_topology_not_manifold_c;
    }
  }
  index = -1;
  return QW_BODY_topology_ok_c;
}

// The graph of a checked topology; `where` gives each index its place in the graph.
BrepGraph graph_of_topology(int n, const int* classes, const std::vector<Link>& links, std::vector<GraphRef>& where) {
  // Expects links that check_topology has accepted; nothing is validated again. All elements are
  // created first, in the order of the class array, so that links can refer to them whatever order
  // they come in.
  BrepGraph g;
  where.assign(n, GraphRef{});
  for (int i = 0; i < n; ++i) {
    switch (classes[i]) {
      case QW_CLASS_vertex:
        where[i] = {kVertex, static_cast<int>(g.vertices.size())};
        g.vertices.emplace_back();
        break;
      case QW_CLASS_edge:
        where[i] = {kEdge, static_cast<int>(g.edges.size())};
        g.edges.emplace_back();
        break;
      case QW_CLASS_loop:
        where[i] = {kLoop, static_cast<int>(g.loops.size())};
        g.loops.emplace_back();
        break;
      case QW_CLASS_face:
        where[i] = {kFace, static_cast<int>(g.faces.size())};
        g.faces.emplace_back();
        break;
      case QW_CLASS_shell:
        where[i] = {kShell, static_cast<int>(g.shells.size())};
        g.shells.emplace_back();
        break;
      default:
        // The body has no element in the graph, so its entry in `where` keeps the kind
        // kTopolKinds. The caller recognises the body by that.
        break;
    }
  }
  // The one region takes all the shells linked to the body.
  g.regions.emplace_back();
  // Counts the vertices given to each declared edge so far. Poles appended later need no counter,
  // because they get both ends when they are made.
  std::vector<int> edge_vertices(g.edges.size(), 0);
  for (const Link& l : links) {
    const GraphRef& p = where[l.parent];
    const GraphRef& c = where[l.child];
    switch (classes[l.parent]) {
      case QW_CLASS_body:
        g.regions[0].shells.push_back(c.index);
        break;
      case QW_CLASS_shell:
        g.shells[p.index].faces.push_back(c.index);
        break;
      case QW_CLASS_face:
        g.faces[p.index].loops.push_back(c.index);
        break;
      case QW_CLASS_loop: {
        BrepGraph::Fin fin;
        if (c.kind == kEdge) {
          fin.edge = c.index;
          fin.positive = l.sense == QW_TOPOL_sense_positive_c;
        } else {
          // A vertex loop: a degenerate edge closed on the vertex.
          BrepGraph::Edge pole;
          pole.degenerate = true;
          pole.vertex[0] = pole.vertex[1] = c.index;
          // Poles go after the declared edges, so the indices already stored in `where` stay
          // right. With 12 declared edges the first pole becomes edge 12.
          fin.edge = static_cast<int>(g.edges.size());
          g.edges.push_back(pole);
        }
        g.loops[p.index].fins.push_back(static_cast<int>(g.fins.size()));
        g.fins.push_back(fin);
        break;
      }
      case QW_CLASS_edge: {
        BrepGraph::Edge& e = g.edges[p.index];
        e.vertex[edge_vertices[p.index]++] = c.index;
        // The first vertex fills both slots, which leaves an edge with a single vertex closed on
        // it. A second vertex then overwrites slot 1: links to 4 and 7 give first (4, 4), then (4,
        // 7).
        if (edge_vertices[p.index] == 1) e.vertex[1] = c.index;
        break;
      }
      default:
        break;
    }
  }
  return g;
}

// A body record with nothing in it yet, in the current partition.
int new_empty_body() {
  // The partition is looked up before a tag is taken, so a failing lookup uses up no tag.
  const int partition = K().current_partition;
  Record& p = partition_record(partition);
  int body = new_tag();
  Record b;
  b.kind = Kind::body;
  b.cls = QW_CLASS_body;
  b.partition = partition;
  // The body is its own owner in this field. Code that gathers everything belonging to a body by
  // comparing `body` thus finds the body record too.
  b.body = body;
  b.identifier = 1;
  b.next_identifier = 2;
  b.body_data = build_body_data(TopoDS_Shape());
  add_record(body, std::move(b));
  p.partition_data->bodies.push_back(body);
  // A new body means the partition no longer matches its last mark.
  p.partition_data->at_pmark = false;
  return body;
}

// Standalone geometry of the kind, for attaching.
Record& standalone(int tag, Kind kind) {
  // Geometry with an owner already belongs to another entity and is refused; a curve, surface or
  // point serves one entity only.
  Record& r = need(tag);
  if (r.kind != kind) fail(QW_ERROR_wrong_class, tag);
  if (r.owner != 0) fail(QW_ERROR_has_geometry, tag);
  return r;
}

// Groups the pairs by body, checks them all, then edits each body's graph once.
template <class Check, class Apply>
void attach_all(int n, const int* topols, const int* geoms, Kind topol_kind, Check&& check, Apply&& apply) {
  // Zero pairs are accepted with null arrays, and then nothing happens.
  if (n < 0 || (n > 0 && (!topols || !geoms))) fail(QW_ERROR_bad_value);
  std::map<int, std::vector<int>> by_body;
  for (int i = 0; i < n; ++i) {
    TopolRef t = need_topol(topols[i], topol_kind);
    for (int j = 0; j < i; ++j) {
      // Neither a topology tag nor a geometry tag may occur twice in one call. The graph checks
      // below would miss a repeat, since they all run before anything is attached.
      if (topols[j] == topols[i] || geoms[j] == geoms[i]) fail(QW_ERROR_has_geometry, topols[i]);
    }
    by_body[t.record->body].push_back(i);
  }
  // Checking every body before changing the first one keeps a bad pair from leaving part of the
  // list attached. The graphs are kept in between so that each is derived once.
  std::map<int, BrepGraph> graphs;
  for (auto& [body, items] : by_body) {
    BrepGraph& g = graphs[body] = graph_of(body);
    for (int i : items) {
      GraphRef r = find_in_graph(g, topols[i]);
      if (r.index < 0) fail(QW_ERROR_wrong_class, topols[i]);
      // Looks at the entity's record, while `check` looks at the graph; both must show that
      // nothing is attached yet.
      if (need(topols[i]).geometry != 0) fail(QW_ERROR_has_geometry, topols[i]);
      check(g, r.index, i);
    }
  }
  for (auto& [body, items] : by_body) {
    BrepGraph& g = graphs[body];
    for (int i : items) apply(g, find_in_graph(g, topols[i]).index, i);
    // One rebuild covers all pairs of the body, so several points or surfaces attached together do
    // not go through half-finished shapes. The geometry tags are handed to their topology only
    // after the rebuild.
    install_graph(body, std::move(g));
    for (int i : items) adopt(geoms[i], topols[i]);
  }
}

// Parameter-space curves are expressed in the parameters of the face's surface, so they mean
// nothing on another one. A null curve is made afresh when the graph is installed.
void clear_pcurves_of_face(BrepGraph& g, int face) {
  for (int l : g.faces[face].loops) {
    for (int f : g.loops[l].fins) g.fins[f].pcurve.Nullify();
  }
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_BODY_create_solid_topology(int n_topols, const int* classes, int n_links, const int* parents,
                                              const int* children, const int* senses,
                                              QW_BODY_create_topology_r_s* results) {
  return call("QW_BODY_create_solid_topology", "CRTOBY", [&] {
    must(results);
    *results = QW_BODY_create_topology_r_s{};
    if (n_topols < 1 || !classes || n_links < 0 || (n_links > 0 && (!parents || !children || !senses))) {
      fail(QW_ERROR_bad_value);
    }
    std::vector<Link> links;
    links.reserve(n_links);
    for (int i = 0; i < n_links; ++i) links.push_back(Link{parents[i], children[i], senses[i]});
    int index = -1;
    const int state = check_topology(n_topols, classes, links, index);
    results->state = state;
    results->index = index;
    // Faulty topology is an answer, not an error: the call ends normally with the state and the
    // index filled in, and no body has been created yet.
    if (state != QW_BODY_topology_ok_c) return;
    std::vector<GraphRef> where;
    BrepGraph g = graph_of_topology(n_topols, classes, links, where);
    const int body = new_empty_body();
    install_graph(body, std::move(g));
    // The tags are read from the graph stored with the body, because the local one had none and
    // was moved away. This relies on the elements keeping their positions through install_graph.
    const BrepGraph& installed = *need_body(body).body_data->graph;
    std::vector<int> topols(n_topols, 0);
    for (int i = 0; i < n_topols; ++i) {
      const GraphRef& r = where[i];
      switch (r.kind) {
        case kVertex:
          topols[i] = installed.vertices[r.index].tag;
          break;
        case kEdge:
          topols[i] = installed.edges[r.index].tag;
          break;
        case kLoop:
          topols[i] = installed.loops[r.index].tag;
          break;
        case kFace:
          topols[i] = installed.faces[r.index].tag;
          break;
        case kShell:
          topols[i] = installed.shells[r.index].tag;
          break;
        default:
          // Only the body's own entry lands here, so the returned array has one tag for each
          // class, in the caller's order.
          topols[i] = body;
          break;
      }
    }
    results->body = body;
    results->n_topols = n_topols;
    results->topols = kernel_array(topols);
  });
}

QW_ERROR_code_t QW_VERTEX_attach_points(int n_vertices, const int* vertices, const int* points) {
  return call("QW_VERTEX_attach_points", "ATTGEO", [&] {
    attach_all(
        n_vertices, vertices, points, Kind::vertex,
        [&](const BrepGraph& g, int v, int i) {
          // Called for its checks alone: it fails unless the tag is a point that nothing owns yet.
          standalone(points[i], Kind::point);
          if (g.vertices[v].has_point) fail(QW_ERROR_has_geometry, vertices[i]);
        },
        [&](BrepGraph& g, int v, int i) {
          g.vertices[v].has_point = true;
          g.vertices[v].point = need(points[i]).geom->point;
          // Moving an end of an edge changes the part of the curve in use, so the fins of each
          // edge that touches the vertex lose their parameter-space curves, whichever face they
          // lie in.
          for (BrepGraph::Edge& e : g.edges) {
            if (e.vertex[0] != v && e.vertex[1] != v) continue;
            for (BrepGraph::Fin& fin : g.fins) {
              if (&g.edges[fin.edge] == &e) fin.pcurve.Nullify();
            }
          }
        });
  });
}

QW_ERROR_code_t QW_FACE_attach_surfs(int n_faces, const int* faces, const int* surfs, const QW_LOGICAL_t* senses) {
  return call("QW_FACE_attach_surfs", "ATTGEO", [&] {
    // Has to come before attach_all, whose callback reads `senses` without testing it.
    if (n_faces > 0 && !senses) fail(QW_ERROR_bad_value);
    attach_all(
        n_faces, faces, surfs, Kind::face,
        [&](const BrepGraph& g, int f, int i) {
          standalone(surfs[i], Kind::surf);
          if (!g.faces[f].surface.IsNull()) fail(QW_ERROR_has_geometry, faces[i]);
        },
        [&](BrepGraph& g, int f, int i) {
          g.faces[f].surface = need(surfs[i]).geom->surface;
          // Any value other than QW_LOGICAL_false counts as the same sense.
          g.faces[f].same_sense = senses[i] != QW_LOGICAL_false;
          clear_pcurves_of_face(g, f);
        });
  });
}

QW_ERROR_code_t QW_EDGE_attach_curves(int n_edges, const int* edges, const int* curves) {
  return call("QW_EDGE_attach_curves", "ATTGEO", [&] {
    attach_all(
        n_edges, edges, curves, Kind::edge,
        [&](const BrepGraph& g, int e, int i) {
          const Record& c = standalone(curves[i], Kind::curve);
          // A two-dimensional curve lives in a surface's parameters and cannot be the space curve
          // of an edge.
          if (c.geom->dimension == 2) fail(QW_ERROR_bad_geometry, curves[i]);
          if (!g.edges[e].curve.IsNull()) fail(QW_ERROR_has_geometry, edges[i]);
        },
        [&](BrepGraph& g, int e, int i) {
          const GeomData& c = *need(curves[i]).geom;
          g.edges[e].curve = c.curve;
          // The curve's own interval goes along with it, because vertices without points cannot
          // yet tell which part of the curve the edge covers.
          g.edges[e].first = c.first;
          g.edges[e].last = c.last;
          for (BrepGraph::Fin& fin : g.fins) {
            if (fin.edge == e) fin.pcurve.Nullify();
          }
        });
  });
}

QW_ERROR_code_t QW_SURF_ask_faces(int surf, int* n_faces, int** faces) {
  return call(
      "QW_SURF_ask_faces", "IDFASU",
      [&] {
        const Record& s = need(surf, Kind::surf);
        std::vector<int> out;
        // A surface has at most one owner, so the answer holds one face or none. A standalone
        // surface, or one owned by something other than a face, gives an empty list and no error.
        if (s.owner != 0) {
          const Record& owner = need(s.owner);
          if (owner.kind == Kind::face) out.push_back(s.owner);
        }
        answer_tags(out, n_faces, faces);
      },
      kAsk);
}

QW_ERROR_code_t QW_FACE_repair(int n_faces, const int* faces, const QW_FACE_repair_o_s* options, int* n_repaired) {
  return call("QW_FACE_repair", "REPFAC", [&] {
    if (n_faces < 0 || (n_faces > 0 && !faces)) fail(QW_ERROR_bad_value);
    QW_FACE_repair_o_s defaults;
    const QW_FACE_repair_o_s& o = options ? *options : defaults;
    if (o.o_t_version != 1) fail(QW_ERROR_bad_option);
    int repaired = 0;
    for (int i = 0; i < n_faces; ++i) {
      TopolRef t = need_topol(faces[i], Kind::face);
      // Comes after the tag check, so a wrong tag fails even when no repair is asked for.
      if (!o.repair_geometry) continue;
      const int body = t.record->body;
      // Fetched anew for each face: a second face of the same body must start from the result of
      // the first, or its install would undo that repair.
      BrepGraph g = graph_of(body);
      GraphRef r = find_in_graph(g, faces[i]);
      Handle(Geom_BSplineSurface) bs = Handle(Geom_BSplineSurface)::DownCast(g.faces[r.index].surface);
      // Planes, cylinders and other surfaces that are not B-splines, and faces without a surface,
      // are passed over and not counted.
      if (bs.IsNull()) continue;
      // Rows of poles that turn back on themselves make the surface fold; a surface through a
      // grid of its own points smooths them out.
      double u0, u1, v0, v1;
      bs->Bounds(u0, u1, v0, v1);
      // With 12 samples each way, index 1 falls on the lower bound and index 12 on the upper one,
      // as (12 - 1) / 11 is 1, so the grid reaches all four borders.
      const int n = 12;
      TColgp_Array2OfPnt grid(1, n, 1, n);
      for (int a = 1; a <= n; ++a) {
        for (int b = 1; b <= n; ++b) {
          grid(a, b) = bs->Value(u0 + (u1 - u0) * (a - 1) / (n - 1), v0 + (v1 - v0) * (b - 1) / (n - 1));
        }
      }
      GeomAPI_PointsToBSplineSurface fit(grid);
      if (!fit.IsDone()) continue;
      g.faces[r.index].surface = fit.Surface();
      // The fitted surface has its own parametrisation, so curves in the old parameters would no
      // longer lie on the edges.
      clear_pcurves_of_face(g, r.index);
      install_graph(body, std::move(g));
      ++repaired;
    }
    if (n_repaired) *n_repaired = repaired;
  });
}

QW_ERROR_code_t QW_LOOP_euler_delete_isolated(int loop) {
  return call("QW_LOOP_euler_delete_isolated", "DELISO", [&] {
    TopolRef t = need_topol(loop, Kind::loop);
    // A vertex loop has no fins in the body data, although the graph gives it one on a degenerate
    // edge. Loops with real fins are refused.
    if (t.data->loops[t.index].n_fins != 0) fail(QW_ERROR_wrong_class, loop);
    const int body = t.record->body;
    BrepGraph g = graph_of(body);
    GraphRef r = find_in_graph(g, loop);
    if (r.index < 0) fail(QW_ERROR_wrong_class, loop);
    for (BrepGraph::Face& f : g.faces)
      f.loops.erase(std::remove(f.loops.begin(), f.loops.end(), r.index), f.loops.end());
    // The loop drops out of its face; its vertex goes when no other edge uses it.
    std::vector<int> poles;
    for (int fi : g.loops[r.index].fins) poles.push_back(g.fins[fi].edge);
    // The loop stays in the vector, emptied, so that the indices of the other loops do not shift.
    g.loops[r.index].fins.clear();
    for (int p : poles) {
      const int v = g.edges[p].vertex[0];
      // The loop has already left its face, so this search sees only the loops that remain. Were
      // it still listed, its own pole would make the vertex count as used.
      bool used = false;
      for (const BrepGraph::Face& f : g.faces) {
        for (int l : f.loops) {
          for (int fi : g.loops[l].fins) {
            const BrepGraph::Edge& e = g.edges[g.fins[fi].edge];
            used = used || e.vertex[0] == v || e.vertex[1] == v;
          }
        }
      }
      // Flagged instead of erased, because edges refer to vertices by position.
      if (v >= 0 && !used) g.vertices[v].deleted = true;
    }
    install_graph(body, std::move(g));
  });
}

}  // extern "C"
