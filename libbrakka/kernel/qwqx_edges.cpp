// The QWQX_ queries of kernel edges: vertices, tangents and G1 connection, periodic, circular,
// linear and iso-curve edges, blend faces and the blend edge types, and the sorting of edge sets
// into plain, ordered and tangent-continuous chains.
#include <gemkor/gemkor.h>
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_geom.h>
#include <kernel/occurrences.h>
#include <kernel/qwqx_internal.h>
#include <kora/crv_props.h>
#include <kora/eref_snapshot.h>
#include <kora/error.h>
#include <kora/evaluators.h>
#include <kora/local_ops.h>
#include <kora/sc_blends.h>
#include <kora/sm.h>
#include <kora/vec3.h>
#include <qx_qwqx.h>
#include <qx_table.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

using namespace Kora::QWQX;
using namespace Kora::QX;

namespace {

constexpr double kRadiansPerDegree = 0.01745329251994328;

// Tells only whether the tag is in the set. The chain walks pass their shrinking work set, so an
// edge already used in a chain counts as absent.
bool SameSetMember(const QWQX_tag_set_t& set, int tag) { return set.count(tag) != 0; }

// The vertex at the other end of the edge from the vertex (itself for a closed edge).
int OtherVertex(int edge, int vertex) {
  const std::vector<int> v = VerticesOf(edge);
  for (int x : v) {
    if (x != vertex) return x;
  }
  return vertex;
}

// ---- Edge-reference order ----

bool Before(int edge_a, int edge_b) {
  // An edge without a host entity or without a reference is before nothing and nothing is before
  // it, so false in both directions means "no order", not "equal". A positive answer of
  // EREF_sort_erefs puts edge_a first.
  unsigned host_a = 0, host_b = 0;
  qxlook(&edge_a, &host_a);
  qxlook(&edge_b, &host_b);
  if (host_a == NULL_TAG || host_b == NULL_TAG) return false;
  const tag_t eref_a = EREF_ask_eref_of_edge(host_a);
  const tag_t eref_b = EREF_ask_eref_of_edge(host_b);
  if (eref_a == NULL_TAG || eref_b == NULL_TAG) return false;
  return EREF_sort_erefs(eref_a, eref_b) > 0;
}

// Chains are ordered by their front edges alone, so a chain has to be turned the right way round
// before it is sorted. An empty chain is before nothing, which also keeps front() from being
// called on it.
bool ChainBefore(const QWQX_chain_t& a, const QWQX_chain_t& b) {
  return !a.empty() && !b.empty() && Before(a.front(), b.front());
}

// A stable insertion sort: the order is not a strict weak order (edges without references are
// never before one another), which the library sorts may not be given.
template <class T, class Less>
void InsertionSort(std::vector<T>& items, Less less) {
  for (size_t i = 1; i < items.size(); ++i) {
    // Only a strictly earlier item moves forward, so items without an order between them keep
    // their places.
    for (size_t j = i; j > 0 && less(items[j], items[j - 1]); --j) std::swap(items[j], items[j - 1]);
  }
}

// ---- Blends ----

std::vector<int> Blends(const std::vector<int>& faces, int option, double tolerance) {
  // Copies the answer into a vector and releases the query's array with SM_free. Both outputs
  // start at zero and null, so a query that leaves them alone gives an empty list.
  int n = 0;
  int* blends = nullptr;
  QWQX_FACE_find_blends(static_cast<int>(faces.size()), faces.data(), option, tolerance, &n, &blends);
  std::vector<int> out(blends, blends + n);
  SM_free(blends);
  return out;
}

// Looks only at the faces that meet at the edge, so the answer holds the blends directly beside it
// and not the rest of their chains.
std::vector<int> BlendFacesOf(int edge, double tolerance) {
  return Blends(FacesOf(edge), QWQX_BLEND_identify, tolerance);
}

// Chooses by how many blend faces meet at the edge: none, one or more. With one, the edge is
// on_support when a support face of the blend holds it, otherwise g0_side. With more, only the
// first two in the list decide.
BLEND_EDGE_type_t BlendType(int edge, const std::vector<int>& blends, double tolerance) {
  if (blends.empty()) return BLEND_EDGE_none;
  if (blends.size() == 1) {
    return QWQX_EDGE_is_of_blend_unders(edge, blends[0], tolerance) ? BLEND_EDGE_on_support : BLEND_EDGE_g0_side;
  }
  QWQX_tag_set_t chain_0, chain_1;
  QWQX_FACE_find_blend_chain(blends[0], tolerance, chain_0);
  QWQX_FACE_find_blend_chain(blends[1], tolerance, chain_1);
  // Membership is tested both ways, and one hit is enough to treat the two blends as one chain.
  // Only when neither chain holds the other blend does the edge lie between chains.
  if (!SameSetMember(chain_0, blends[1]) && !SameSetMember(chain_1, blends[0])) return BLEND_EDGE_between_chains;
  // One three-sided blend face at the edge is enough for the separate type; the other may have
  // more edges.
  if (EdgesOf(blends[0]).size() == 3 || EdgesOf(blends[1]).size() == 3) return BLEND_EDGE_in_chain_three;
  return BLEND_EDGE_in_chain;
}

// ---- Chains ----

enum class Rule { plain, ordered };

// Walks from the start edge at the vertex, adding edges at the front or back; false when the
// plain rule meets a branching vertex. Sets `closed` when the walk came back to `close_at`.
bool Walk(QWQX_tag_set_t& work, std::deque<int>& chain, int start, int vertex, int close_at, bool front, Rule rule,
          const double* g1_angle, bool& closed) {
  // Each turn finds the edge that follows `current` at `vertex`, takes it, and moves on to that
  // edge's far vertex. The start edge is already in the chain and out of the work set.
  int current = start;
  for (;;) {
    int next = 0, other = 0;
    const bool ok = rule == Rule::plain ? QWQX_EDGE_find_next_edge_by_vertex(work, current, vertex, &next, &other)
                                        : QWQX_EDGE_find_next_edge_by_vertex2(work, current, vertex, &next, &other);
    if (!ok) return rule == Rule::ordered;  // the ordered rule never fails: no candidate ends it
    // Under the plain rule this is an open end of the chain: `current` is the only edge counted at
    // the vertex.
    if (next == 0) return true;
    if (g1_angle) {
      int n = 0;
      int vertices[2];
      // The refused edge stays in the work set and ends up in a later chain. The branching test
      // came first, so three edges at one vertex fail the plain rule even if only two of them are
      // tangent.
      if (!QWQX_EDGE_are_g1_connected(current, next, *g1_angle, &n, vertices)) return true;
    }
    if (front) {
      chain.push_front(next);
    } else {
      chain.push_back(next);
    }
    // The edge is taken out so that it can neither be counted as a branch later nor start a chain
    // of its own. This also bounds the walk, since the work set shrinks with each step.
    work.erase(next);
    current = next;
    vertex = other;
    if (vertex == close_at) {
      closed = true;
      return true;
    }
  }
}

// One chain from the start edge (already taken out of the work set).
bool BuildChain(QWQX_tag_set_t& work, int start, Rule rule, const double* g1_angle, QWQX_chain_t& out) {
  std::deque<int> chain{start};
  int v[2] = {0, 0};
  CheckKernel(QW_EDGE_ask_vertices(start, v));
  bool ok = true;
  // An edge with no vertices, or with the same vertex at both ends, has no second end to walk from
  // and stays a chain of one.
  if (v[0] != 0 && v[0] != v[1]) {
    bool closed = false;
    // The first walk goes out from v[0] and grows the front; the second goes out from v[1] and
    // grows the back, so neighbours in the chain share a vertex. A start edge from 1 to 2 is
    // closed by the first walk when it arrives at 2, and the second is then skipped.
    ok = Walk(work, chain, start, v[0], v[1], true, rule, g1_angle, closed);
    if (ok && !closed) ok = Walk(work, chain, start, v[1], v[0], false, rule, g1_angle, closed);
  }
  out.assign(chain.begin(), chain.end());
  return ok;
}

// Works on a copy of the set and appends to `chains`. On a branching vertex it stops with false,
// and the chains finished before that stay in the output.
bool SortToChains(const QWQX_tag_set_t& edges, const double* g1_angle, QWQX_chains_t& chains) {
  QWQX_tag_set_t work = edges;
  while (!work.empty()) {
    const int start = *work.begin();
    work.erase(work.begin());
    QWQX_chain_t chain;
    if (!BuildChain(work, start, Rule::plain, g1_angle, chain)) return false;
    chains.push_back(std::move(chain));
  }
  return true;
}

// Lets a chain hold fins as well as edges: a fin is replaced by its edge, and an entity of another
// class passes through unchanged.
int EdgeOf(int entity) {
  if (ClassOf(entity) != QW_CLASS_fin) return entity;
  int edge = 0;
  CheckKernel(QW_FIN_ask_edge(entity, &edge));
  return edge;
}

// One common vertex is enough, so two edges of the same open chain that follow each other also
// answer true.
bool ShareVertex(int a, int b) {
  const std::vector<int> va = VerticesOf(a), vb = VerticesOf(b);
  for (int x : va) {
    if (std::find(vb.begin(), vb.end(), x) != vb.end()) return true;
  }
  return false;
}

bool ChainIsClosed(const QWQX_chain_t& chain) {
  if (chain.empty()) ERROR_internal(__FILE__, __LINE__, "Zero size edge chain encountered");
  if (chain.size() == 1) return QWQX_EDGE_is_periodic(EdgeOf(chain[0]));
  const int first = EdgeOf(chain.front()), last = EdgeOf(chain.back());
  // Two neighbouring edges share a vertex even in an open chain, so two edges need both. Edges 1-2
  // and 2-1 share two and are closed; 1-2 and 2-3 share only vertex 2 and are open.
  if (chain.size() == 2) {
    const std::vector<int> va = VerticesOf(first), vb = VerticesOf(last);
    int shared = 0;
    for (int x : va) shared += std::count(vb.begin(), vb.end(), x) > 0 ? 1 : 0;
    return shared == 2;
  }
  // From three edges on, the first and last are not neighbours in an open chain, so a shared
  // vertex means that the chain comes back to its start.
  return ShareVertex(first, last);
}

// The fin of the edge in the face, 0 when the face does not hold the edge.
int FinInFace(int edge, int face) {
  // An edge has a fin for each side on which a face uses it; if the face uses it twice, the first
  // one listed is returned.
  for (int fin : Taken(QW_EDGE_ask_fins, edge)) {
    int f = 0;
    CheckKernel(QW_FIN_ask_face(fin, &f));
    if (f == face) return fin;
  }
  return 0;
}

// The box (u min, u max, v min, v max) of the fin's curve in its face's parameters, sampled along
// the fin's interval of its parameter-space curve (which may run beyond it).
bool FinParameterBox(int fin, double box[4]) {
  int spcurve = 0;
  QW_INTERVAL_s interval{};
  QW_LOGICAL_t sense = QW_LOGICAL_true;
  CheckKernel(QW_FIN_ask_geometry(fin, &spcurve, &interval, &sense));
  // A fin without a parameter-space curve gives no box, and `box` is left unwritten.
  if (spcurve == 0) return false;
  int surf = 0, bcurve = 0;
  CheckKernel(QW_SPCURVE_ask(spcurve, &surf, &bcurve));
  // The guard deletes the curve handed out by QW_SPCURVE_ask on leaving, also when an evaluation
  // below raises.
  KernelEntityGuard guard(bcurve);
  // The box starts inside out, so the first sample sets all four bounds.
  box[0] = box[2] = HUGE_VAL;
  box[1] = box[3] = -HUGE_VAL;
  // Takes 33 samples, both interval ends included. The box covers the samples, not the exact
  // curve, so a bulge between two of them can reach slightly outside it.
  for (int i = 0; i <= 32; ++i) {
    QW_VECTOR_s uv[1];
    CheckKernel(QW_CURVE_eval(bcurve, interval.value[0] + i * (interval.value[1] - interval.value[0]) / 32.0, 0, uv));
    box[0] = std::min(box[0], uv[0].coord[0]);
    box[1] = std::max(box[1], uv[0].coord[0]);
    box[2] = std::min(box[2], uv[0].coord[1]);
    box[3] = std::max(box[3], uv[0].coord[1]);
  }
  return true;
}

// Moves a parameter within 1e-8 of a bound onto it, so that rounding does not leave it just
// outside the range: with bounds 0 and 1, 1.000000005 becomes 1, while 0.9999 stays. The distance
// is absolute, not relative to the range.
double Snap(double value, double lo, double hi) {
  if (std::fabs(value - lo) <= 1e-8) return lo;
  if (std::fabs(value - hi) <= 1e-8) return hi;
  return value;
}

}  // namespace

// ---- Edges ------------------------------------------------------------------------------------------

int QWQX_EDGE_ask_vertex_coords(int edge, double coords[6]) {
  // Returns the number of distinct vertices. With 0 the coordinates are not written; with 1 both
  // halves of `coords` hold the same point.
  int v[2] = {0, 0};
  CheckKernel(QW_EDGE_ask_vertices(edge, v));
  if (v[0] == 0) return 0;
  QWQX_VERTEX_ask_coords(v[0], coords);
  QWQX_VERTEX_ask_coords(v[1], coords + 3);
  return v[0] != v[1] ? 2 : 1;
}

bool QWQX_EDGE_eval_tangent_at_vertex(int edge, int vertex, double tangent[3]) {
  int v[2] = {0, 0};
  CheckKernel(QW_EDGE_ask_vertices(edge, v));
  // An edge without vertices has no place at which a vertex tangent could be asked, so the tangent
  // stays unwritten.
  if (v[0] == 0 || vertex == 0) return false;
  int curve = 0;
  double interval[2];
  int sense = 1;
  QWQX_WF_ask_curve(edge, &curve, interval, &sense);
  // The wire starts at the curve's end when it runs against its curve.
  const int wire_start = sense == 0 ? v[1] : v[0];
  const int wire_end = sense == 0 ? v[0] : v[1];
  // For a closed edge both ends are the same vertex, and this test wins: the tangent given is the
  // one at the wire's start.
  if (vertex == wire_start) {
    QWQX_WF_eval_end_points(edge, nullptr, nullptr, tangent, nullptr);
    return true;
  }
  if (vertex == wire_end) {
    QWQX_WF_eval_end_points(edge, nullptr, nullptr, nullptr, tangent);
    return true;
  }
  return false;
}

// Compares the tangents at each vertex the edges have in common; one match is enough. An edge
// without vertices therefore connects to nothing.
bool QWQX_EDGE_are_g1_connected(int edge_1, int edge_2, double angle, int* n_vertices, int vertices[2]) {
  const std::vector<int> v1 = VerticesOf(edge_1), v2 = VerticesOf(edge_2);
  // The angle is in degrees and the parallel test takes its sine: 1 degree gives about 0.01745.
  const double sine = std::sin(angle * kRadiansPerDegree);
  int n = 0;
  for (int vertex : v1) {
    if (std::find(v2.begin(), v2.end(), vertex) == v2.end()) continue;
    double t1[3], t2[3];
    if (!QWQX_EDGE_eval_tangent_at_vertex(edge_1, vertex, t1) ||
        !QWQX_EDGE_eval_tangent_at_vertex(edge_2, vertex, t2)) {
      continue;
    }
    if (VEC3_is_parallel(t1, t2, sine)) {
      // At most two vertices are stored because the array holds two, while the count goes on.
      if (vertices && n < 2) vertices[n] = vertex;
      ++n;
    }
  }
  if (n_vertices) *n_vertices = n;
  return n > 0;
}

bool QWQX_EDGE_is_periodic(int edge) {
  if (edge == 0) return false;
  int v[2] = {0, 0};
  CheckKernel(QW_EDGE_ask_vertices(edge, v));
  // No vertices means a ring edge, which is closed by its nature.
  if (v[0] == 0) return true;
  if (v[0] != v[1]) return false;
  double start[3], end[3];
  // A common vertex alone is not enough: the curve's own end points must also meet within 1e-10,
  // since a vertex can join ends that lie apart within its tolerance.
  QWQX_WF_eval_end_points(edge, start, end, nullptr, nullptr);
  double d = 0.0;
  for (int k = 0; k < 3; ++k) d += (start[k] - end[k]) * (start[k] - end[k]);
  return std::sqrt(d) <= 1e-10;
}

// Goes by the curve's class, so an arc answers true as well; `periodic` tells a full circle from
// an arc and is written only when the answer is true.
bool QWQX_EDGE_is_circle(int edge, bool* periodic) {
  int curve = 0;
  CheckKernel(QW_EDGE_ask_curve(edge, &curve));
  if (curve == 0 || ClassOf(curve) != QW_CLASS_circle) return false;
  if (periodic) *periodic = QWQX_EDGE_is_periodic(edge);
  return true;
}

bool QWQX_EDGE_is_linear(int edge, double tolerance) {
  // A closed edge comes back to its start and cannot be a straight piece, so it is ruled out
  // before its curve is looked at.
  if (QWQX_EDGE_is_periodic(edge)) return false;
  int curve = 0;
  CheckKernel(QW_EDGE_ask_curve(edge, &curve));
  if (curve == 0) return false;
  const int cls = ClassOf(curve);
  // The class settles lines, circles and ellipses at once. Other curves, such as a B-curve that
  // happens to be straight, have to be measured.
  if (cls == QW_CLASS_line) return true;
  if (cls == QW_CLASS_circle || cls == QW_CLASS_ellipse) return false;
  double interval[2];
  int sense = 1;
  QWQX_WF_ask_curve(edge, &curve, interval, &sense);
  // A degree-one B-curve through ten points of the edge, asked for the dimension it spans.
  double* knots = static_cast<double*>(evallo(12 * sizeof(double), "QWQX_EDGE_is_linear knots"));
  double* poles = static_cast<double*>(evallo(40 * sizeof(double), "QWQX_EDGE_is_linear poles"));
  if (!knots || !poles) {
    evfree(knots, "QWQX_EDGE_is_linear knots");
    evfree(poles, "QWQX_EDGE_is_linear poles");
    ERROR_raise(__FILE__, __LINE__, EV_ERR_OUT_OF_MEMORY, "No memory for the linear edge test");
  }
  // Ten poles of order 2 need 12 knots: 0, then 0/9 to 9/9, then 1. The doubled end knots make the
  // curve start and end at the first and last pole.
  knots[0] = 0.0;
  for (int i = 0; i < 10; ++i) knots[i + 1] = i / 9.0;
  knots[11] = 1.0;
  for (int i = 0; i < 10; ++i) {
    double point[3];
    QWQX_CURVE_eval_pos_and_tangent(curve, interval[0] + i * (interval[1] - interval[0]) / 9.0, point, nullptr);
    for (int k = 0; k < 3; ++k) poles[4 * i + k] = point[k];
    // Poles take four doubles each, and weight 1 leaves the coordinates as they are.
    poles[4 * i + 3] = 1.0;
  }
  const int header[3] = {10, 2, 0};
  BCURVE_DATA* data = ev091p(header, knots, poles);
  if (!data) {
    evfree(knots, "QWQX_EDGE_is_linear knots");
    evfree(poles, "QWQX_EDGE_is_linear poles");
    return false;
  }
  const int dimension = CRV_PROPS_ask_dimension(data, tolerance);
  ev0952(&data);
  // Dimension 1 means that the ten points lie on a line within the tolerance.
  return dimension == 1;
}

bool QWQX_EDGE_is_surf_isocurve(int edge, int face, int* direction, double* parameter) {
  const int fin = FinInFace(edge, face);
  if (fin == 0) return false;
  double fin_box[4];
  if (!FinParameterBox(fin, fin_box)) return false;
  int surf = 0;
  CheckKernel(QW_FACE_ask_surf(face, &surf));
  double surf_box[4];
  int kinds[4];
  CheckKernel(QW_SURF_ask_params(surf, surf_box, kinds));
  // A u range no wider than 1e-8 means that u is constant along the edge: a box of 0.5, 0.5, 0, 1
  // gives u_c with parameter 0.5. u is tested first, so it wins if both ranges are that narrow.
  if (std::fabs(fin_box[1] - fin_box[0]) <= 1e-8) {
    if (direction) *direction = QW_SURF_isoparam_u_c;
    if (parameter) *parameter = Snap(fin_box[0], surf_box[0], surf_box[1]);
    return true;
  }
  if (std::fabs(fin_box[3] - fin_box[2]) <= 1e-8) {
    if (direction) *direction = QW_SURF_isoparam_v_c;
    if (parameter) *parameter = Snap(fin_box[2], surf_box[2], surf_box[3]);
    return true;
  }
  return false;
}

QF_CURVE_struct_s* QWQX_EDGE_get_ev_data_from_fin(int edge, int face, double tolerance) {
  const int fin = FinInFace(edge, face);
  return fin == 0 ? nullptr : QWQX_FIN_get_ev_data(fin, tolerance);
}

// Gives null when the edge is not an iso-curve of the face or no curve can be extracted. The data
// follow the surface's whole iso-curve and are not cut to the edge's interval here.
QF_CURVE_struct_s* QWQX_EDGE_get_ev_data_from_isocurve(int edge, int face, double tolerance) {
  int direction = 0;
  double parameter = 0.0;
  if (!QWQX_EDGE_is_surf_isocurve(edge, face, &direction, &parameter)) return nullptr;
  int surf = 0;
  CheckKernel(QW_FACE_ask_surf(face, &surf));
  const int iso = QWQX_SURF_extract_iso_curve(surf, direction, parameter);
  if (iso == 0) return nullptr;
  // The extracted curve is only a means to the data and is deleted after they have been built.
  KernelEntityGuard guard(iso);
  return QWQX_CURVE_get_ev_data(iso, tolerance);
}

bool QWQX_EDGE_find_next_edge_by_vertex(const QWQX_tag_set_t& edges, int edge, int vertex, int* next,
                                        int* other_vertex) {
  *next = 0;
  int count = 0;
  // Counts `edge` itself and the candidates from the set. One means an open end (true, next 0),
  // two a single successor (true, next set), and three or more a branch (false). After false,
  // `next` may hold one of the branches and must not be used.
  for (int e : EdgesAt(vertex)) {
    if (count > 2) break;
    if (e == edge) {
      ++count;
    } else if (SameSetMember(edges, e)) {
      ++count;
      *next = e;
      *other_vertex = OtherVertex(e, vertex);
    }
  }
  return count == 1 || count == 2;
}

bool QWQX_EDGE_find_next_edge_by_vertex2(const QWQX_tag_set_t& edges, int edge, int vertex, int* next,
                                         int* other_vertex) {
  *next = 0;
  int best = 0;
  for (int e : EdgesAt(vertex)) {
    if (e == edge || !SameSetMember(edges, e)) continue;
    // At a branch the earliest edge by reference is taken. Where no order exists, the candidate
    // met first stays.
    if (best == 0 || Before(e, best)) best = e;
  }
  if (best == 0) return false;
  *next = best;
  *other_vertex = OtherVertex(best, vertex);
  return true;
}

int QWQX_EDGE_find_opposite_tangent_blend_edge(int edge, double tolerance) {
  const std::vector<int> blends = BlendFacesOf(edge, tolerance);
  // Needs exactly one blend at the edge, with the edge on one of its supports; between two blends
  // there is no single opposite edge.
  if (blends.size() != 1 || !QWQX_EDGE_is_of_blend_unders(edge, blends[0], tolerance)) return 0;
  const std::vector<int> edges = EdgesOf(blends[0]);
  if (edges.size() == 2) return edges[0] == edge ? edges[1] : edges[0];
  if (edges.size() != 4) return 0;
  int fin = FinInFace(edge, blends[0]);
  if (fin == 0) return 0;
  // In a four-sided loop a, b, c, d, two steps on from a lead to c.
  for (int i = 0; i < 2; ++i) CheckKernel(QW_FIN_ask_next_in_loop(fin, &fin));
  int opposite = 0;
  CheckKernel(QW_FIN_ask_edge(fin, &opposite));
  return opposite;
}

// ---- Blends and chains ------------------------------------------------------------------------------

void QWQX_FACE_find_blends(int n_faces, const int* faces, int option, double tolerance, int* n_blends, int** blends) {
  SC_FACE__indentify_blends(n_faces, faces, NULL_TAG, option, tolerance, n_blends, blends);
}

bool QWQX_FACE_is_blend(int face, double tolerance) {
  return !Blends(std::vector<int>{face}, QWQX_BLEND_identify, tolerance).empty();
}

// Adds to the set without clearing it, so chains of several faces can be gathered in one.
void QWQX_FACE_find_blend_chain(int face, double tolerance, QWQX_tag_set_t& chain) {
  for (int f : Blends(std::vector<int>{face}, QWQX_BLEND_chain, tolerance)) chain.insert(f);
}

void QWQX_FACE_find_blend_unders(int face, double tolerance, int* n_arrays, int** n_faces, int*** faces) {
  (void)tolerance;  // the kernel's own tolerance of support faces is used
  QW_FACE_find_blend_unders_o_s options;
  options.o_t_version = 2;
  options.tolerance = 1e-6;
  options.update = GetLocalOpsUpdateOptionFromLastUpdatedVersion();
  int n = 0;
  int* counts = nullptr;
  int** arrays = nullptr;
  CheckKernel(QW_FACE_find_blend_unders(face, &options, &n, &counts, &arrays));
  *n_arrays = n;
  *n_faces = nullptr;
  *faces = nullptr;
  if (n > 0) {
    *n_faces = static_cast<int*>(SM_alloc(n * sizeof(int)));
    *faces = static_cast<int**>(SM_alloc(n * sizeof(int*)));
    for (int i = 0; i < n; ++i) {
      (*n_faces)[i] = counts[i];
      (*faces)[i] = static_cast<int*>(SM_alloc(std::max(1, counts[i]) * sizeof(int)));
      // Each list is copied into host memory and the kernel's own is freed at once. The caller has
      // to release every inner array, then the counts and the outer array, with SM_free.
      std::memcpy((*faces)[i], arrays[i], counts[i] * sizeof(int));
      QW_MEMORY_free(arrays[i]);
    }
  }
  QW_MEMORY_free(counts);
  QW_MEMORY_free(arrays);
}

bool QWQX_EDGE_is_of_blend(int edge, double tolerance, BLEND_EDGE_type_t* type) {
  const std::vector<int> blends = BlendFacesOf(edge, tolerance);
  if (blends.empty()) return false;
  if (type) *type = BlendType(edge, blends, tolerance);
  return true;
}

bool QWQX_EDGE_is_of_blend_unders(int edge, int blend_face, double tolerance) {
  int n = 0;
  int* counts = nullptr;
  int** arrays = nullptr;
  QWQX_FACE_find_blend_unders(blend_face, tolerance, &n, &counts, &arrays);
  // Gathers the edges of every support face and frees the lists along the way; the edge belongs to
  // the supports when it is among them.
  QWQX_tag_set_t edges;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < counts[i]; ++j) {
      for (int e : EdgesOf(arrays[i][j])) edges.insert(e);
    }
    SM_free(arrays[i]);
  }
  SM_free(counts);
  SM_free(arrays);
  return SameSetMember(edges, edge);
}

bool QWQX_EDGE_is_side_of_blend(int edge, double tolerance) {
  BLEND_EDGE_type_t type = BLEND_EDGE_none;
  // Relies on the order of the enumeration: g0_side and every type with a higher value count as
  // sides.
  return QWQX_EDGE_is_of_blend(edge, tolerance, &type) && type >= BLEND_EDGE_g0_side;
}

bool QWQX_EDGE_is_G0_side_of_blend(int edge, double tolerance) {
  BLEND_EDGE_type_t type = BLEND_EDGE_none;
  return QWQX_EDGE_is_of_blend(edge, tolerance, &type) && type == BLEND_EDGE_g0_side;
}

void QWQX_EDGE_identify_blend_edges(const QWQX_tag_set_t& edges, double tolerance,
                                    std::map<int, BLEND_EDGE_type_t>& types, QWQX_tag_set_t& blend_faces,
                                    QWQX_tag_set_t& other_faces) {
  QWQX_tag_set_t faces;
  for (int edge : edges) {
    for (int f : FacesOf(edge)) faces.insert(f);
  }
  const std::vector<int> all(faces.begin(), faces.end());
  // All faces are asked about in one query, and the edges are then typed from its answer instead
  // of with a query each.
  const std::vector<int> blends = Blends(all, QWQX_BLEND_identify, tolerance);
  blend_faces.insert(blends.begin(), blends.end());
  for (int f : all) {
    if (!SameSetMember(blend_faces, f)) other_faces.insert(f);
  }
  for (int edge : edges) {
    std::vector<int> of_edge;
    for (int f : FacesOf(edge)) {
      if (SameSetMember(blend_faces, f)) of_edge.push_back(f);
    }
    // An edge with no blend face gets no entry in `types`. An entry that is already there is kept,
    // since emplace does not overwrite.
    if (of_edge.empty()) continue;
    types.emplace(edge, BlendType(edge, of_edge, tolerance));
  }
}

bool QWQX_EDGE_sort_edges_to_chains(const QWQX_tag_set_t& edges, QWQX_chains_t& chains, std::vector<bool>& closed) {
  if (!SortToChains(edges, nullptr, chains)) return false;
  closed.clear();
  // The flags match the chains by index, so they are made for the whole output, including chains
  // the caller passed in.
  for (const QWQX_chain_t& chain : chains) closed.push_back(ChainIsClosed(chain));
  return true;
}

void QWQX_EDGE_sort_edges_to_chains2(const QWQX_tag_set_t& edges, QWQX_chains_t& chains) {
  if (edges.empty()) return;
  std::vector<int> ordered(edges.begin(), edges.end());
  InsertionSort(ordered, Before);
  QWQX_tag_set_t work = edges;
  for (int start : ordered) {
    // Edges already drawn into an earlier chain are skipped; the sorted order thus decides which
    // edge starts each chain.
    if (!SameSetMember(work, start)) continue;
    work.erase(start);
    QWQX_chain_t chain;
    BuildChain(work, start, Rule::ordered, nullptr, chain);
    // Unless the front edge is before the back edge, the chain is turned round, so that its front,
    // by which ChainBefore sorts, is the earlier end. A pair without an order is turned too.
    if (chain.size() >= 2 && !Before(chain.front(), chain.back())) std::reverse(chain.begin(), chain.end());
    chains.push_back(std::move(chain));
  }
  InsertionSort(chains, ChainBefore);
}

// The plain sorting with a tangent test added: a corner sharper than `angle` degrees ends a chain
// and the rest starts another, while a branching vertex still gives false.
bool QWP_EDGE_SortEdgesToG1Chains(const QWQX_tag_set_t& edges, double angle, QWQX_chains_t& chains) {
  return SortToChains(edges, &angle, chains);
}
