// Knitting of sheets by a pattern through the older interface: crknpa finds which free edges of the
// sheets lie on each other and which faces must be turned for the sheets to face one way; kniten
// knits along the pattern's pairs with the one sheet knitter (knit_internal.h).
#include <gemkor/gemkor.h>
#include <gemkor/ki_knit.h>
#include <gemkor/ki_topology.h>

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <algorithm>
#include <deque>
#include <gp_Vec.hxx>
#include <vector>

#include "kernel_internal.h"
#include "knit_internal.h"

using namespace gemkor;

namespace {

const unsigned kKi = kNeedsSession | kLegacy;
// Edges closer than this (metres), or than their own tolerance, lie on each other.
constexpr double kKnitTolerance = 1e-6;
// Where one edge is sampled to be found on the other, as fractions of its interval.
constexpr double kSamples[] = {0.0, 0.25, 0.5, 0.75, 1.0};

// An edge as it bounds its one face: its curve, the way the face's loop runs along it.
struct FreeEdge {
  int tag = 0;
  int body = 0;
  Handle(Geom_Curve) curve;
  double first = 0.0, last = 0.0;
  bool forward = true;  // the loop runs with the curve's parameter
  double tolerance = 0.0;
  Bnd_Box box;
};

// The edge's data when it bounds exactly one face; false for a wire edge or one two faces share.
bool free_edge(const BodyData& d, int body, int index, FreeEdge* out) {
  const std::vector<int>& fins = d.adjacency().edge_fins[index];
  if (fins.size() != 1) return false;
  const TopoDS_Edge edge = TopoDS::Edge(d.edges(index + 1));
  out->curve = BRep_Tool::Curve(edge, out->first, out->last);
  if (out->curve.IsNull()) return false;
  out->tag = d.tags[kEdge][index];
  out->body = body;
  // The way the loop runs in the face as the body holds it, the face's own turn included; a face
  // whose normal alone was turned (KI_negent) counts as turned whole: its loops follow the normal.
  const TopoDS_Face& face = TopoDS::Face(d.faces(d.loops[d.fins[fins.front()].loop].face + 1));
  out->forward = true;
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
    if (e.Current().IsSame(edge)) out->forward = e.Current().Orientation() != TopAbs_REVERSED;
  }
  if (loops_against_normal(face)) out->forward = !out->forward;
  out->tolerance = BRep_Tool::Tolerance(edge);
  BRepBndLib::Add(edge, out->box, false);
  return true;
}

gp_Pnt point_at(const FreeEdge& e, double fraction) { return e.curve->Value(e.first + fraction * (e.last - e.first)); }

// The distance from a point to the edge and the edge's parameter nearest it.
double distance_to(const FreeEdge& e, const gp_Pnt& p, double* parameter) {
  double best = p.Distance(e.curve->Value(e.first));
  *parameter = e.first;
  const double to_last = p.Distance(e.curve->Value(e.last));
  if (to_last < best) {
    best = to_last;
    *parameter = e.last;
  }
  GeomAPI_ProjectPointOnCurve project(p, e.curve, e.first, e.last);
  if (project.NbPoints() > 0 && project.LowerDistance() < best) {
    best = project.LowerDistance();
    *parameter = project.LowerDistanceParameter();
  }
  return best;
}

double pair_tolerance(const FreeEdge& a, const FreeEdge& b) {
  return std::max({kKnitTolerance, a.tolerance, b.tolerance});
}

// Whether the two edges lie on each other (every sample of each within the tolerance of the
// other) and, when they do, whether their faces' loops run the same way along them.
bool lie_on_each_other(const FreeEdge& a, const FreeEdge& b, bool* same_way) {
  const double tolerance = pair_tolerance(a, b);
  Bnd_Box near_a = a.box;
  near_a.Enlarge(tolerance);
  if (near_a.IsOut(b.box)) return false;
  double t = 0.0;
  for (double f : kSamples) {
    if (distance_to(b, point_at(a, f), &t) > tolerance || distance_to(a, point_at(b, f), &t) > tolerance) return false;
  }
  const double ta = a.first + 0.5 * (a.last - a.first);
  gp_Pnt p;
  gp_Vec da, db;
  a.curve->D1(ta, p, da);
  distance_to(b, p, &t);
  b.curve->D1(t, p, db);
  if (!a.forward) da.Reverse();
  if (!b.forward) db.Reverse();
  *same_way = da.Dot(db) > 0.0;
  return true;
}

FreeEdge pattern_edge(int tag) {
  const TopolRef t = need_topol(tag, Kind::edge);
  FreeEdge e;
  if (!free_edge(*t.data, t.record->body, t.index, &e)) fail(KI_ERROR_knit_unmatched, tag);
  return e;
}

}  // namespace

extern "C" {

void KI_crknpa(const int* sheets, int* pattern, int* reversals, int* ifail) {
  if (pattern) *pattern = 0;
  if (reversals) *reversals = 0;
  legacy("KI_crknpa", "CRKNPA", ifail, kKi, [&] {
    must(sheets);
    must(pattern);
    must(reversals);
    const Record& list = need(*sheets, Kind::list);
    if (list.cls != QW_CLASS_tag_list) fail(QW_ERROR_wrong_class, *sheets);
    const std::vector<int> bodies = list.ints;
    if (bodies.empty()) fail(QW_ERROR_empty_list, *sheets);
    std::vector<std::vector<FreeEdge>> edges(bodies.size());
    const int partition = need_body(bodies.front()).partition;
    for (size_t i = 0; i < bodies.size(); ++i) {
      const Record& r = need_body(bodies[i]);
      if (r.partition != partition) fail(QW_ERROR_not_in_same_partition, bodies[i]);
      if (!r.body_data || r.body_data->type != QW_BODY_type_sheet_c) fail(QW_ERROR_wrong_class, bodies[i]);
      if (std::find(bodies.begin(), bodies.begin() + static_cast<long>(i), bodies[i]) != bodies.begin() + static_cast<long>(i)) {
        fail(QW_ERROR_bad_value, bodies[i]);
      }
      const BodyData& d = *r.body_data;
      for (int e = 0; e < d.edges.Extent(); ++e) {
        FreeEdge free;
        if (free_edge(d, static_cast<int>(i), e, &free)) edges[i].push_back(free);
      }
    }
    // Every pair of free edges that lie on each other, with how their loops run. `body` holds the
    // sheet's position in the list here.
    struct Pair {
      const FreeEdge* a;
      const FreeEdge* b;
      bool same_way;
    };
    std::vector<Pair> pairs;
    std::vector<std::vector<size_t>> pairs_of(bodies.size());
    std::unordered_map<int, int> uses;
    for (size_t i = 0; i < bodies.size(); ++i) {
      for (size_t j = i; j < bodies.size(); ++j) {
        for (size_t m = 0; m < edges[i].size(); ++m) {
          for (size_t n = (i == j ? m + 1 : 0); n < edges[j].size(); ++n) {
            bool same_way = false;
            if (!lie_on_each_other(edges[i][m], edges[j][n], &same_way)) continue;
            for (const FreeEdge* e : {&edges[i][m], &edges[j][n]}) {
              if (++uses[e->tag] > 1) fail(KI_ERROR_knit_edge_shared, e->tag);
            }
            pairs_of[i].push_back(pairs.size());
            if (j != i) pairs_of[j].push_back(pairs.size());
            pairs.push_back(Pair{&edges[i][m], &edges[j][n], same_way});
          }
        }
      }
    }
    // Each sheet's turn decided from the first sheet outwards, across the pairs: two loops that
    // run the same way along a pair need one of their faces turned. The pattern lists the pairs in
    // that order, the edge of the sheet already reached first.
    std::vector<int> turn(bodies.size(), -1);
    std::vector<bool> listed(pairs.size(), false);
    std::vector<int> knit;
    std::deque<size_t> queue = {0};
    turn[0] = 0;
    while (!queue.empty()) {
      const size_t i = queue.front();
      queue.pop_front();
      for (size_t p : pairs_of[i]) {
        const Pair& pair = pairs[p];
        const bool from_a = static_cast<size_t>(pair.a->body) == i;
        const FreeEdge* near = from_a ? pair.a : pair.b;
        const FreeEdge* far = from_a ? pair.b : pair.a;
        const size_t j = static_cast<size_t>(far->body);
        const int wanted = turn[i] ^ (pair.same_way ? 1 : 0);
        if (turn[j] < 0) {
          turn[j] = wanted;
          queue.push_back(j);
        } else if (turn[j] != wanted) {
          fail(KI_ERROR_knit_not_orientable, far->tag);
        }
        if (!listed[p]) {
          listed[p] = true;
          knit.push_back(near->tag);
          knit.push_back(far->tag);
        }
      }
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
      if (turn[i] < 0) fail(KI_ERROR_knit_apart, bodies[i]);
    }
    std::vector<int> faces;
    for (size_t i = 0; i < bodies.size(); ++i) {
      if (turn[i] == 1) {
        const std::vector<int>& of = need_body(bodies[i]).body_data->tags[kFace];
        faces.insert(faces.end(), of.begin(), of.end());
      }
    }
    *pattern = new_list(QW_CLASS_tag_list, std::move(knit), {});
    *reversals = new_list(QW_CLASS_tag_list, std::move(faces), {});
  });
}

void KI_kniten(const int* pattern, const int* token, int* body, int* ifail) {
  if (body) *body = 0;
  legacy("KI_kniten", "KNITEN", ifail, kKi, [&] {
    must(pattern);
    must(token);
    must(body);
    const Record& list = need(*pattern, Kind::list);
    if (list.cls != QW_CLASS_tag_list) fail(QW_ERROR_wrong_class, *pattern);
    if (*token != KI_CRTOBY_solid_c) fail(QW_ERROR_bad_option);
    const std::vector<int> tags = list.ints;
    if (tags.empty()) fail(QW_ERROR_empty_list, *pattern);
    if (tags.size() % 2 != 0) fail(QW_ERROR_bad_value, *pattern);
    // Every pair checked before anything is sewn: each a face's free edge on another's, the two
    // loops running opposite ways along it as they do in one body's shell.
    std::vector<int> bodies;
    double tolerance = kKnitTolerance;
    for (size_t i = 0; i < tags.size(); i += 2) {
      const FreeEdge a = pattern_edge(tags[i]), b = pattern_edge(tags[i + 1]);
      bool same_way = false;
      if (tags[i] == tags[i + 1] || !lie_on_each_other(a, b, &same_way)) fail(KI_ERROR_knit_unmatched, tags[i + 1]);
      if (same_way) fail(KI_ERROR_knit_same_sense, tags[i + 1]);
      tolerance = std::max(tolerance, pair_tolerance(a, b));
      for (int owner : {a.body, b.body}) {
        if (std::find(bodies.begin(), bodies.end(), owner) == bodies.end()) bodies.push_back(owner);
      }
    }
    SheetKnit knit(tolerance);
    for (int b : bodies) knit.add(b, true);
    knit.sew();
    for (size_t i = 0; i < tags.size(); i += 2) {
      const TopoDS_Shape a = knit.image_of_edge(tags[i]), b = knit.image_of_edge(tags[i + 1]);
      if (a.IsNull() || !a.IsSame(b)) fail(KI_ERROR_knit_unmatched, tags[i + 1]);
    }
    *body = knit.commit();
  });
}

void crknpa(const int* sheets, int* pattern, int* reversals, int* ifail) { KI_crknpa(sheets, pattern, reversals, ifail); }

void kniten(const int* pattern, const int* token, int* body, int* ifail) { KI_kniten(pattern, token, body, ifail); }

}  // extern "C"
