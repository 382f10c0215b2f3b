// Minimum bodies and the wire scribe that builds faces on them loop by loop, the plane a face
// gets from its edges, and the list and topology enquiries of the section-face builder.
#include <gemkor/ki.h>
#include <gemkor/ki_section_faces.h>
#include <gemkor/qw_query_ki.h>
#include <kora/sm.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRep_Builder.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "body_graph.h"
#include "section_faces_internal.h"

namespace gemkor {
namespace {

const unsigned kKi = kNeedsSession | kLegacy;
// Ends of scribed curves closer than this meet at one vertex.
constexpr double kMeetTolerance = 1e-6;
// The samples of an edge stand at fractions 0 to 23/24 of its range; the end is left out because
// the next edge starts there.
constexpr int kSamplesPerEdge = 24;

// One flag per edge, true when some fin runs along it. Fins without an edge carry a negative index
// and are passed over.
std::vector<bool> edges_in_faces(const BrepGraph& g) {
  std::vector<bool> in_face(g.edges.size(), false);
  for (const BrepGraph::Fin& fin : g.fins) {
    if (fin.edge >= 0) in_face[static_cast<size_t>(fin.edge)] = true;
  }
  return in_face;
}

// One flag per vertex, true when an edge ends there; take_vertex treats the rest as free to move.
std::vector<bool> vertices_in_edges(const BrepGraph& g) {
  std::vector<bool> used(g.vertices.size(), false);
  for (const BrepGraph::Edge& e : g.edges) {
    for (int v : e.vertex) {
      if (v >= 0) used[static_cast<size_t>(v)] = true;
    }
  }
  return used;
}

// The lowest index within the tolerance wins, and -1 means there is none.
int vertex_at(const BrepGraph& g, const gp_Pnt& p) {
  for (size_t i = 0; i < g.vertices.size(); ++i) {
    const BrepGraph::Vertex& v = g.vertices[i];
    if (!v.deleted && v.has_point && v.point.Distance(p) <= kMeetTolerance) return static_cast<int>(i);
  }
  return -1;
}

// The vertex at the point: one there already, else the body's lone vertex moved there (a minimum
// body's vertex is where its first curve starts), else a new one.
int take_vertex(BrepGraph& g, const gp_Pnt& p, int taken = -1) {
  const int found = vertex_at(g, p);
  if (found >= 0) return found;
  const std::vector<bool> used = vertices_in_edges(g);
  for (size_t i = 0; i < g.vertices.size(); ++i) {
    if (!used[i] && !g.vertices[i].deleted && static_cast<int>(i) != taken) {
      g.vertices[i].point = p;
      g.vertices[i].has_point = true;
      return static_cast<int>(i);
    }
  }
  BrepGraph::Vertex v;
  v.has_point = true;
  v.point = p;
  g.vertices.push_back(v);
  return static_cast<int>(g.vertices.size()) - 1;
}

// A path of wire edges from vertex `from` to vertex `to` (not using edge `skip`): each step an
// edge and whether it is run from its start to its end. Empty when there is none.
std::vector<std::pair<int, bool>> wire_path(const BrepGraph& g, int from, int to, int skip) {
  const std::vector<bool> in_face = edges_in_faces(g);
  // Holds for each vertex reached the edge that led to it, from which the path is later rebuilt.
  std::vector<int> via(g.vertices.size(), -1);
  std::vector<bool> seen(g.vertices.size(), false);
  std::deque<int> queue{from};
  seen[static_cast<size_t>(from)] = true;
  while (!queue.empty()) {
    const int v = queue.front();
    queue.pop_front();
    if (v == to) break;
    for (size_t e = 0; e < g.edges.size(); ++e) {
      const BrepGraph::Edge& edge = g.edges[e];
      // Edges already bounding a face are not used for another loop, and an edge whose two ends
      // are the same vertex leads nowhere.
      if (static_cast<int>(e) == skip || in_face[e] || edge.degenerate || edge.vertex[0] == edge.vertex[1]) continue;
      int other = -1;
      if (edge.vertex[0] == v) other = edge.vertex[1];
      if (edge.vertex[1] == v) other = edge.vertex[0];
      if (other < 0 || seen[static_cast<size_t>(other)]) continue;
      seen[static_cast<size_t>(other)] = true;
      via[static_cast<size_t>(other)] = static_cast<int>(e);
      queue.push_back(other);
    }
  }
  std::vector<std::pair<int, bool>> path;
  if (!seen[static_cast<size_t>(to)]) return path;
  // Walks back from the far end to the start, so the steps come out last first and are reversed
  // afterwards.
  for (int v = to; v != from;) {
    const int e = via[static_cast<size_t>(v)];
    const BrepGraph::Edge& edge = g.edges[static_cast<size_t>(e)];
    const int previous = edge.vertex[0] == v ? edge.vertex[1] : edge.vertex[0];
    // True when the step leaves from the edge's own start vertex.
    path.emplace_back(e, edge.vertex[0] == previous);
    v = previous;
  }
  std::reverse(path.begin(), path.end());
  return path;
}

// Sample points of a wire in its order, each edge the way the wire runs it.
void sample_wire(const TopoDS_Wire& wire, std::vector<gp_Pnt>& points) {
  for (TopoDS_Iterator it(wire); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_EDGE) continue;
    const TopoDS_Edge& edge = TopoDS::Edge(it.Value());
    BRepAdaptor_Curve c(edge);
    const double a = c.FirstParameter(), z = c.LastParameter();
    const bool reversed = edge.Orientation() == TopAbs_REVERSED;
    for (int k = 0; k < kSamplesPerEdge; ++k) {
      const double s = static_cast<double>(k) / kSamplesPerEdge;
      // The adaptor's range ignores the edge's orientation, so a reversed edge is sampled from its
      // last parameter down. Over a range of 0 to 12, the second sample is at 0.5 forwards and at
      // 11.5 reversed.
      points.push_back(c.Value(reversed ? z - s * (z - a) : a + s * (z - a)));
    }
  }
}

// The normal that a closed polygon runs anticlockwise about (not unit; zero for no area).
gp_XYZ newell_normal(const std::vector<gp_Pnt>& p) {
  gp_XYZ n(0, 0, 0);
  for (size_t i = 0; i < p.size(); ++i) {
    const gp_Pnt& a = p[i];
    const gp_Pnt& b = p[(i + 1) % p.size()];
    n +=
        gp_XYZ((a.Y() - b.Y()) * (a.Z() + b.Z()), (a.Z() - b.Z()) * (a.X() + b.X()), (a.X() - b.X()) * (a.Y() + b.Y()));
  }
  return n;
}

}  // namespace

// True when the target has no surface for a curve to be projected onto, judged for a single face
// or for a whole body; other kinds of target answer false.
bool scribes_as_wire(const TopolRef& target) {
  // Indices here start at 0, while the shape map counts from 1.
  auto bare = [&](int index) { return BRep_Tool::Surface(TopoDS::Face(target.data->faces(index + 1))).IsNull(); };
  if (target.kind == kFace) return bare(target.index);
  if (target.kind != kTopolKinds) return false;
  // A body none of whose faces has a surface yet (a minimum or wire body among them) has nothing
  // to project onto.
  for (int f = 0; f < target.data->count(kFace); ++f) {
    if (!bare(f)) return false;
  }
  return true;
}

// Adds the curve to the body's graph as an edge and, when it closes a loop of wire edges, adds a
// face without a surface. In a triangle scribed A to B, B to C, C to A, the first two curves make
// only edges. The third finds the path A to B to C, so its face gets the loop CA, AB, BC.
void scribe_wire(int body, int curve, double t0, double t1, int& edge_list, int& face_list, int& face_count) {
  const Record& c = need(curve, Kind::curve);
  // The edge gets its own copy, so it does not share geometry with the curve entity passed in.
  Handle(Geom_Curve) geometry = Handle(Geom_Curve)::DownCast(c.geom->curve->Copy());
  const gp_Pnt p0 = geometry->Value(t0), p1 = geometry->Value(t1);
  BrepGraph g = graph_of(body);
  const int v0 = take_vertex(g, p0);
  // A curve whose ends meet gets one vertex at both ends and closes a loop by itself.
  const int v1 = p0.Distance(p1) <= kMeetTolerance ? v0 : take_vertex(g, p1, v0);
  BrepGraph::Edge edge;
  edge.curve = geometry;
  edge.first = t0;
  edge.last = t1;
  edge.vertex[0] = v0;
  edge.vertex[1] = v1;
  g.edges.push_back(edge);
  const int new_edge = static_cast<int>(g.edges.size()) - 1;
  int new_face = -1;
  std::vector<std::pair<int, bool>> path;
  // The new edge is already in the graph and joins these two vertices directly, so it must be
  // skipped or it would be found as its own way back.
  if (v0 != v1) path = wire_path(g, v1, v0, new_edge);
  // An empty path means an open wire unless the curve is closed on itself.
  if (v0 == v1 || !path.empty()) {
    // The loop runs along the new curve, then back along the wire edges it closed.
    BrepGraph::Loop loop;
    path.insert(path.begin(), {new_edge, true});
    for (const auto& [e, positive] : path) {
      BrepGraph::Fin fin;
      fin.edge = e;
      fin.positive = positive;
      loop.fins.push_back(static_cast<int>(g.fins.size()));
      g.fins.push_back(fin);
    }
    BrepGraph::Face face;
    face.loops.push_back(static_cast<int>(g.loops.size()));
    g.loops.push_back(loop);
    g.faces.push_back(face);
    new_face = static_cast<int>(g.faces.size()) - 1;
    // A body that had no faces may have no shell yet to hold the new one.
    if (g.shells.empty()) g.shells.emplace_back();
    g.shells.front().faces.push_back(new_face);
  }
  // The graph is moved into the body here, so the tags below are read from the installed graph,
  // using the indices noted before.
  install_graph(body, std::move(g));
  const BrepGraph& made = *need_body(body).body_data->graph;
  edge_list = new_list(QW_CLASS_tag_list, {made.edges[static_cast<size_t>(new_edge)].tag}, {});
  std::vector<int> faces;
  if (new_face >= 0) faces.push_back(made.faces[static_cast<size_t>(new_face)].tag);
  face_count = static_cast<int>(faces.size());
  // The face list is made even when it is empty, and face_count is then 0.
  face_list = new_list(QW_CLASS_tag_list, std::move(faces), {});
}

}  // namespace gemkor

using namespace gemkor;

extern "C" {

void KI_crmino(const double position[3], int* body, int* ifail) {
  // Held outside the lambda and handed over after it, so body receives 0 unless make_body has
  // returned.
  int made = 0;
  legacy("KI_crmino", "CRMINO", ifail, kKi, [&] {
    must(position);
    must(body);
    TopoDS_Vertex vertex;
    BRep_Builder().MakeVertex(vertex, gp_Pnt(position[0], position[1], position[2]), kLinearPrecision);
    // The size box is checked before any body is made from the vertex.
    check_size_box(vertex);
    made = make_body(vertex, K().current_partition);
  });
  if (body) *body = made;
}

// Gives a bare face the plane its edges lie in. A face whose edges yield no plane is answered
// through the token, not as an error, and its graph is left as it was.
void KI_crfasu(const int* face, int* surf, int* surf_class, int* token, int* ifail) {
  int made = 0, made_class = 0, result = 0;
  legacy("KI_crfasu", "CRFASU", ifail, kKi, [&] {
    must(face);
    TopolRef t = need_topol(*face, Kind::face);
    const int body = t.record->body;
    const TopoDS_Face& shape = TopoDS::Face(t.data->faces(t.index + 1));
    if (!BRep_Tool::Surface(shape).IsNull()) fail(KI_ERROR_face_has_surface, *face);
    // The finder gets the edges alone, gathered in a compound, since the face has no surface to
    // offer.
    TopoDS_Compound edges;
    BRep_Builder b;
    b.MakeCompound(edges);
    for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) b.Add(edges, ex.Current());
    // The first flag asks for planes only and the second does not require closed edges. The finder
    // just decides whether the edges are planar; the plane attached is built from the samples
    // below.
    BRepLib_FindSurface find(edges, kMeetTolerance, Standard_True, Standard_False);
    std::vector<gp_Pnt> points;
    const int first_loop = t.data->face_first_loop[static_cast<size_t>(t.index)];
    if (t.data->face_n_loops[static_cast<size_t>(t.index)] > 0) {
      // Only the face's first loop is sampled, and its direction settles which way the normal
      // points.
      sample_wire(t.data->loops[static_cast<size_t>(first_loop)].wire, points);
    }
    const gp_XYZ normal = newell_normal(points);
    // A vanishing normal has to be caught here, because gp_Dir cannot be built from a vector of no
    // length.
    if (!find.Found() || points.empty() || normal.Modulus() <= 1e-12) {
      result = KI_CRFASU_no_surface_c;
      return;
    }
    // Built from the loop's own normal so that the loop runs anticlockwise about it, which is why
    // same_sense can be set to true below.
    Handle(Geom_Plane) plane = new Geom_Plane(points.front(), gp_Dir(normal));
    BrepGraph g = graph_of(body);
    const GraphRef r = find_in_graph(g, *face);
    if (r.kind != kFace || r.index < 0) fail(QW_ERROR_wrong_class, *face);
    g.faces[static_cast<size_t>(r.index)].surface = plane;
    g.faces[static_cast<size_t>(r.index)].same_sense = true;
    install_graph(body, std::move(g));
    // The surface's tag is asked for after the graph is installed, when the plane belongs to the
    // face.
    made = attached_geometry(*face);
    made_class = QW_CLASS_plane;
    result = KI_CRFASU_made_c;
  });
  if (surf) *surf = made;
  if (surf_class) *surf_class = made_class;
  if (token) *token = result;
}

// Removes a run of entries in place from an integer or real list, with positions counted from 1.
void KI_delivl(const int* list, const int* position, const int* count, int* ifail) {
  legacy("KI_delivl", "DELIVL", ifail, kKi, [&] {
    must(list);
    must(position);
    must(count);
    Record& r = need(*list, Kind::list);
    const bool reals = r.cls == QW_CLASS_real_list;
    const int size = static_cast<int>(reals ? r.reals.size() : r.ints.size());
    // From a list of 5, position 2 with count 3 removes entries 2 to 4. Position 4 with count 3
    // would end at 6 and is refused before anything is erased.
    if (*count < 1 || *position < 1 || *position + *count - 1 > size) fail(QW_ERROR_bad_value, *list);
    if (reals) {
      r.reals.erase(r.reals.begin() + (*position - 1), r.reals.begin() + (*position - 1 + *count));
    } else {
      r.ints.erase(r.ints.begin() + (*position - 1), r.ints.begin() + (*position - 1 + *count));
    }
  });
}

// Does the work of KI_idcoen but answers with an array instead of a list. The array comes from
// SM_alloc and passes to the caller, who frees it with SM_free. No matches give a count of 0 and a
// null array with no error.
void KI_idcoen_sm(const int* entity, const int* entity_class, int* n_entities, int** entities, int* ifail) {
  if (n_entities) *n_entities = 0;
  if (entities) *entities = nullptr;
  int list = 0, code = 0;
  KI_idcoen(entity, entity_class, &list, &code);
  if (code == 0) {
    int n = 0;
    KI_colist(&list, &n, &code);
    // Both outputs are needed, since an array without its count, or a count without its array,
    // would be of no use.
    if (code == 0 && n > 0 && n_entities && entities) {
      int* out = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<size_t>(n)));
      const int from = 1;
      KI_gttgli(&list, &from, &n, out, &code);
      if (code == 0) {
        *n_entities = n;
        *entities = out;
      } else {
        // The array has not been handed over yet, so it must be released here when the copy fails.
        SM_free(out);
      }
    }
    int ignored = 0;
    // The temporary list goes whether or not the copy worked, and its deletion code is ignored so
    // that the first failure is the one reported.
    KI_delist(&list, &ignored);
  }
  if (ifail) *ifail = code;
}

void crmino(const double position[3], int* body, int* ifail) { KI_crmino(position, body, ifail); }

void crfasu(const int* face, int* surf, int* surf_class, int* token, int* ifail) {
  KI_crfasu(face, surf, surf_class, token, ifail);
}

// Forwards to the KI_ function of the same name, as the other unprefixed entries do, so a changed
// argument list has to be changed in both.
void idsoff(const int* face, int* surf, int* reversed, int* ifail) { KI_idsoff(face, surf, reversed, ifail); }

}  // extern "C"
