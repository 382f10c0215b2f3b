// Closest approach of two entities with their nearest points, and the global and local ranges
// between two topols or two pieces of geometry, on OCCT's shape distance.
#include <gemkor/ki_closest_approach.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "kernel_internal.h"

namespace gemkor {
namespace {

// Measures the least distance between two entities by turning each tag into an OCCT shape and
// searching the pair for nearest points. Tags go through shape_for, which resolves geometry and
// topology differently, then approaches collects the solutions and result_of converts one into the
// public structure. The range queries clear their outputs and check options and classes before
// they measure, while KI_clenen_points writes its outputs last. The local topology query repeats
// the measurement for the pieces of its first entity.
const unsigned kKi = kNeedsSession | kLegacy | kNoJournal;
const unsigned kAsk = kNeedsSession | kNoJournal;
// Serves twice: as the tolerance of a face built from a surface, and as the margin by which a
// later solution must beat an earlier one in KI_clenen_points.
constexpr double kPrecision = 1e-7;

bool is_geometry(Kind k) { return k == Kind::point || k == Kind::curve || k == Kind::surf; }

// Brings infinite parameters to a usable size: with span 500, 2e100 becomes 500 and -2e100 becomes
// -500, while 30 stays 30. The span must not be negative.
double clamp(double v, double span) { return std::max(-span, std::min(span, v)); }

// The shape measured for a piece of geometry (unbounded ranges cut to the span) or a topol.
TopoDS_Shape shape_for(int tag, double span) {
  // The span matters only in the curve and surf cases; a point or a topol has its own extent and
  // ignores it.
  const Record& r = need(tag);
  switch (r.kind) {
    case Kind::point:
      return BRepBuilderAPI_MakeVertex(r.geom->point).Vertex();
    case Kind::curve: {
      double first = r.geom->first, last = r.geom->last;
      // An empty stored range means the curve's natural range. An unbounded line with span 500
      // becomes an edge from -500 to 500, while a circle keeps 0 to 2 pi. A stored range that is
      // not empty is used uncut.
      if (!(last > first)) {
        first = clamp(r.geom->curve->FirstParameter(), span);
        last = clamp(r.geom->curve->LastParameter(), span);
      }
      return BRepBuilderAPI_MakeEdge(r.geom->curve, first, last).Edge();
    }
    case Kind::surf: {
      double b[4];
      // The order is u low, u high, v low, v high, as Bounds and MakeFace also use it. Both
      // directions of the stored box must be non-empty, otherwise both come from the surface.
      // Unlike a curve's range, a stored box is cut as well: 0 to 800 with span 500 becomes 0 to
      // 500.
      if (r.geom->uvbox[1] > r.geom->uvbox[0] && r.geom->uvbox[3] > r.geom->uvbox[2]) {
        std::copy(r.geom->uvbox, r.geom->uvbox + 4, b);
      } else {
        r.geom->surface->Bounds(b[0], b[1], b[2], b[3]);
      }
      // A box that runs to infinity (an unbounded plane's) is cut to the span too.
      for (double& x : b) x = clamp(x, span);
      return BRepBuilderAPI_MakeFace(r.geom->surface, b[0], b[1], b[2], b[3], kPrecision).Face();
    }
    case Kind::body:
      need_measurable(r.body_data->shape, tag);
      return r.body_data->shape;
    default: {
      const int k = topol_of_kind(r.kind);
      // Fins, loops and regions are refused along with kinds that map to no topol, so shape_of
      // below is asked only about the remaining topol kinds.
      if (k < 0 || k == kFin || k == kLoop || k == kRegion) fail(QW_ERROR_wrong_class, tag);
      const TopoDS_Shape& shape = need_body(r.body).body_data->shape_of(static_cast<TopolKind>(k), r.index);
      // An edge whose curve lies only on its fins is measured along the curve it has there.
      const TopoDS_Shape measured = measured_topol(shape, tag);
      need_measurable(measured, tag);
      return measured;
    }
  }
}

// One solution of the distance search. p1 and on1 belong to the first shape handed to approaches,
// p2 and on2 to the second; on1 and on2 are the vertex, edge or face that carries the point.
struct Approach {
  double distance = 0.0;
  gp_Pnt p1, p2;
  TopoDS_Shape on1, on2;
};

// Every nearest pair of places of the two shapes (none when the distance cannot be found).
std::vector<Approach> approaches(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  std::vector<Approach> out;
  BRepExtrema_DistShapeShape dist(a, b);
  if (!dist.IsDone()) return out;
  // OCCT numbers solutions from 1. They all share the one least distance and differ only in where
  // it is reached, so callers choose among them by place. Callers must test for an empty vector
  // before taking the front.
  for (int i = 1; i <= dist.NbSolution(); ++i) {
    Approach x;
    x.distance = dist.Value();
    x.p1 = dist.PointOnShape1(i);
    x.p2 = dist.PointOnShape2(i);
    x.on1 = dist.SupportOnShape1(i);
    x.on2 = dist.SupportOnShape2(i);
    out.push_back(x);
  }
  return out;
}

// The tag of the face, edge or vertex of the body that is the shape (0 when none is).
int tag_in_body(int topol, const TopoDS_Shape& shape) {
  const Record& r = need(topol);
  const int body = r.kind == Kind::body ? topol : r.body;
  const BodyData& d = *need_body(body).body_data;
  const TopolKind kinds[] = {kVertex, kEdge, kFace};
  for (TopolKind k : kinds) {
    for (int i = 0; i < d.count(k); ++i) {
      // IsSame ignores orientation, so an edge that the distance search returns reversed still
      // finds its tag.
      if (d.shape_of(k, i).IsSame(shape)) return d.tags[k][static_cast<size_t>(i)];
    }
  }
  return 0;
}

// With topology false the end entities keep their default values and the two tags go unused,
// because bare geometry has no body to search.
QW_range_pair_result_s result_of(const Approach& x, int topol_1, int topol_2, bool topology) {
  QW_range_pair_result_s r;
  r.result = QW_range_pair_found_c;
  r.distance = x.distance;
  r.vector[0] = QW_VECTOR_s{{x.p1.X(), x.p1.Y(), x.p1.Z()}};
  r.vector[1] = QW_VECTOR_s{{x.p2.X(), x.p2.Y(), x.p2.Z()}};
  if (topology) {
    r.end_entity[0] = tag_in_body(topol_1, x.on1);
    r.end_entity[1] = tag_in_body(topol_2, x.on2);
  }
  return r;
}

// Only version 3, absolute bounds, default accuracy and sizes above 0 up to 500 pass: 500 is
// accepted, 0 and 500.5 are not. A NaN size fails too, as its comparisons are false. The sizes
// later become the spans in geom_pair; topology queries check them but do not measure with them.
void check_options(const QW_range_pair_o_s& o) {
  const bool bounds =
      o.bound_type[0] == QW_range_pair_bound_absolute_c && o.bound_type[1] == QW_range_pair_bound_absolute_c;
  const bool range_type = o.range_type == QW_range_pair_end_exact_c || o.range_type == QW_range_pair_end_approx_c;
  const bool sizes = o.size[0] > 0.0 && o.size[0] <= 500.0 && o.size[1] > 0.0 && o.size[1] <= 500.0;
  if (o.o_t_version != 3 || !bounds || o.accuracy != QW_range_pair_accuracy_default_c || !range_type || !sizes) {
    fail(QW_ERROR_bad_option);
  }
}

void need_topology(int tag) {
  if (is_geometry(need(tag).kind)) fail(QW_ERROR_wrong_class, tag);
}
void need_geometry(int tag) {
  if (!is_geometry(need(tag).kind)) fail(QW_ERROR_wrong_class, tag);
}

// The pieces of a topol that each give a local place.
std::vector<TopoDS_Shape> local_pieces(int topol) {
  const TopoDS_Shape shape = shape_for(topol, 500.0);
  if (need(topol).kind != Kind::body && need(topol).kind != Kind::shell) return {shape};
  // The first kind that occurs wins. A solid cube gives its 6 faces and not its 12 edges, a wire
  // body gives its edges, and a body of one lone vertex gives that vertex.
  for (TopAbs_ShapeEnum k : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
    TopTools_IndexedMapOfShape map;
    // The map holds a shared sub-shape once, so an edge used by several others does not yield
    // repeated results. Its indices start at 1.
    TopExp::MapShapes(shape, k, map);
    if (map.IsEmpty()) continue;
    std::vector<TopoDS_Shape> out;
    for (int i = 1; i <= map.Extent(); ++i) out.push_back(map(i));
    return out;
  }
  return {shape};
}

// Shared by both geometry queries. Options are checked before the tags, so a bad option is
// reported ahead of a wrong class. If nothing is found, a default result comes back, and the local
// query tells it from a hit by its result field.
QW_range_pair_result_s geom_pair(int geom_1, int geom_2, const QW_range_pair_o_s* options) {
  const QW_range_pair_o_s defaults;
  const QW_range_pair_o_s& o = options ? *options : defaults;
  check_options(o);
  need_geometry(geom_1);
  need_geometry(geom_2);
  const std::vector<Approach> found = approaches(shape_for(geom_1, o.size[0]), shape_for(geom_2, o.size[1]));
  return found.empty() ? QW_range_pair_result_s{} : result_of(found.front(), geom_1, geom_2, false);
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

// Builds a new vertex from the point's coordinates and makes it a body in the current partition.
// The output is zeroed first, so a tag that is not a point leaves 0 behind.
QW_ERROR_code_t QW_POINT_make_minimum_body(int point, int* body) {
  return call("QW_POINT_make_minimum_body", "CRMINB", [&] {
    must(body);
    *body = 0;
    const Record& r = need(point, Kind::point);
    *body = make_body(BRepBuilderAPI_MakeVertex(r.geom->point).Vertex(), K().current_partition);
  });
}

// The guesses choose between equally near solutions and never alter the distance. The outputs are
// written after the last check, so an error raised in this body leaves them untouched.
void KI_clenen_points(const int* entity_1, const int* entity_2, const int* n_options, const int* options,
                      const int* option_lists, double* distance, double point_1[3], double point_2[3], int* ifail) {
  legacy("KI_clenen_points", "CLENEN", ifail, kKi, [&] {
    must(entity_1);
    must(entity_2);
    must(distance);
    must(point_1);
    must(point_2);
    const int n = n_options ? *n_options : 0;
    // A null count means no options. With a positive count both arrays must be present, since the
    // loop reads them in step.
    if (n < 0 || (n > 0 && (!options || !option_lists))) fail(QW_ERROR_bad_value);
    std::optional<gp_Pnt> guess[2];
    for (int i = 0; i < n; ++i) {
      if (options[i] != KI_CLENEN_guess_c) fail(QW_ERROR_bad_value);
      const Record& list = need(option_lists[i], Kind::list);
      if (list.cls != QW_CLASS_real_list) fail(QW_ERROR_wrong_class, option_lists[i]);
      // A guess is four reals: the entity number, then x, y, z. The list {2, 10, 0, 0} sets
      // guess[1] to (10, 0, 0). A second list for the same entity replaces the first.
      if (list.reals.size() != 4 || (list.reals[0] != 1.0 && list.reals[0] != 2.0)) {
        fail(QW_ERROR_bad_value, option_lists[i]);
      }
      guess[list.reals[0] == 1.0 ? 0 : 1] = gp_Pnt(list.reals[1], list.reals[2], list.reals[3]);
    }
    // Geometry is measured against geometry and topology against topology.
    if (is_geometry(need(*entity_1).kind) != is_geometry(need(*entity_2).kind)) {
      fail(KI_ERROR_no_closest_approach);
    }
    const std::vector<Approach> found = approaches(shape_for(*entity_1, 1000.0), shape_for(*entity_2, 1000.0));
    if (found.empty()) fail(KI_ERROR_no_closest_approach);
    // An entity without a guess adds nothing. With no guesses at all every solution scores 0, and
    // the first one found is taken.
    auto off_guess = [&](const Approach& x) {
      double s = 0.0;
      if (guess[0]) s += guess[0]->Distance(x.p1);
      if (guess[1]) s += guess[1]->Distance(x.p2);
      return s;
    };
    // The margin keeps rounding noise from deciding: scores 5.0 and 4.99999995 count as a tie and
    // the earlier stays, while 3.0 wins. The emptiness check above is needed because the result is
    // dereferenced at once.
    const Approach& best = *std::min_element(found.begin(), found.end(), [&](const Approach& a, const Approach& b) {
      return off_guess(a) < off_guess(b) - kPrecision;
    });
    *distance = best.distance;
    const gp_Pnt* ps[2] = {&best.p1, &best.p2};
    double* outs[2] = {point_1, point_2};
    for (int e = 0; e < 2; ++e) {
      outs[e][0] = ps[e]->X();
      outs[e][1] = ps[e]->Y();
      outs[e][2] = ps[e]->Z();
    }
  });
}

QW_ERROR_code_t QW_TOPOL_range(int topol_1, int topol_2, const QW_range_pair_o_s* options,
                               QW_range_pair_result_s* result) {
  return call(
      "QW_TOPOL_range", "ENRATT",
      [&] {
        must(result);
        *result = QW_range_pair_result_s{};
        const QW_range_pair_o_s defaults;
        check_options(options ? *options : defaults);
        need_topology(topol_1);
        need_topology(topol_2);
        const std::vector<Approach> found = approaches(shape_for(topol_1, 500.0), shape_for(topol_2, 500.0));
        // No solution is not an error here: the call succeeds and the result stays as it was
        // reset.
        if (!found.empty()) *result = result_of(found.front(), topol_1, topol_2, true);
      },
      kAsk);
}

// The two topols are not interchangeable. Each piece of the first is measured against the whole
// second, so a cube against a single face can give 6 results, and the reverse order at most 1.
QW_ERROR_code_t QW_TOPOL_range_local(int topol_1, int topol_2, const QW_range_pair_o_s* options, int* n_results,
                                     QW_range_pair_result_s** results) {
  return call(
      "QW_TOPOL_range_local", "ENRATL",
      [&] {
        must(n_results);
        must(results);
        *n_results = 0;
        *results = nullptr;
        const QW_range_pair_o_s defaults;
        check_options(options ? *options : defaults);
        need_topology(topol_1);
        need_topology(topol_2);
        // Built once outside the loop, as the second side is the same for every piece.
        const TopoDS_Shape other = shape_for(topol_2, 500.0);
        std::vector<QW_range_pair_result_s> out;
        for (const TopoDS_Shape& piece : local_pieces(topol_1)) {
          const std::vector<Approach> found = approaches(piece, other);
          // A piece without a solution is skipped, so a result's position need not match the
          // piece's. Only the first solution of a piece is kept.
          if (!found.empty()) out.push_back(result_of(found.front(), topol_1, topol_2, true));
        }
        *n_results = static_cast<int>(out.size());
        // The array is allocated only when there is something to return; otherwise the count is 0
        // and the pointer stays null.
        if (!out.empty()) *results = kernel_array(out);
      },
      kAsk);
}

QW_ERROR_code_t QW_GEOM_range_pair(int geom_1, int geom_2, const QW_range_pair_o_s* options,
                                   QW_range_pair_result_s* result) {
  return call(
      "QW_GEOM_range_pair", "ENRAGG",
      [&] {
        must(result);
        *result = QW_range_pair_result_s{};
        *result = geom_pair(geom_1, geom_2, options);
      },
      kAsk);
}

// Geometry is not split into pieces, so this gives the answer of QW_GEOM_range_pair as an array of
// one entry, or a null array with count 0.
QW_ERROR_code_t QW_GEOM_range_pair_local(int geom_1, int geom_2, const QW_range_pair_o_s* options, int* n_results,
                                         QW_range_pair_result_s** results) {
  return call(
      "QW_GEOM_range_pair_local", "ENRAGP",
      [&] {
        must(n_results);
        must(results);
        *n_results = 0;
        *results = nullptr;
        const QW_range_pair_result_s r = geom_pair(geom_1, geom_2, options);
        if (r.result != QW_range_pair_found_c) return;
        *n_results = 1;
        *results = kernel_array(std::vector<QW_range_pair_result_s>{r});
      },
      kAsk);
}

}  // extern "C"
