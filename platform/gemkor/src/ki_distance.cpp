// Range queries of geometry with parameters, and the local range variants of geometry and
// topology on OCCT extrema.
#include <gemkor/qw_range_local.h>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kernel_internal.h"

namespace gemkor {
namespace {

const unsigned kAsk = kNeedsSession | kNoJournal;
// Unbounded parameters are cut to what the size box can hold.
constexpr double kSizeBoxSpan = 1000.0;

// One candidate nearest point. For a curve t[0] is its parameter and t[1] stays 0; for a surface
// they are u and v; for a point both stay 0. The distance is measured from the query point.
struct Place {
  gp_Pnt point;
  double t[2] = {0.0, 0.0};
  double distance = 0.0;
};

// Infinite ends come from OCCT as about ±2e100, too large to evaluate or sample between. An
// unbounded line's range becomes -1000 to 1000, while a value such as 250 passes unchanged.
double clamp_span(double v) { return std::max(-kSizeBoxSpan, std::min(kSizeBoxSpan, v)); }

// The interval stored with the geometry wins when it is not empty, and is used uncut. With equal
// or reversed ends the curve's own range is taken instead, cut by clamp_span.
void curve_interval(const GeomData& g, double& first, double& last) {
  if (g.last > g.first) {
    first = g.first;
    last = g.last;
    return;
  }
  first = clamp_span(g.curve->FirstParameter());
  last = clamp_span(g.curve->LastParameter());
}

// The box is ordered u low, u high, v low, v high, as Bounds fills it. The stored box counts only
// when both directions have a width: {0, 1, 0, 0} is dropped whole, u range included, and the
// surface's own bounds are used.
void surface_box(const GeomData& g, double box[4]) {
  if (g.uvbox[1] > g.uvbox[0] && g.uvbox[3] > g.uvbox[2]) {
    std::copy(g.uvbox, g.uvbox + 4, box);
    return;
  }
  g.surface->Bounds(box[0], box[1], box[2], box[3]);
  for (int i = 0; i < 4; ++i) box[i] = clamp_span(box[i]);
}

// Lets through only the kinds local_places can handle. That function tries the curve, then the
// surface, and treats whatever is left as a point, so another kind must be stopped here. The
// reference is to the record's own data, not a copy.
const GeomData& need_geometry(int geom) {
  Record& r = need(geom);
  if ((r.kind != Kind::curve && r.kind != Kind::surf && r.kind != Kind::point) || !r.geom) {
    fail(QW_ERROR_wrong_class, geom);
  }
  return *r.geom;
}

Place place_at(const gp_Pnt& p, const gp_Pnt& at, double a, double b) {
  Place place;
  place.point = at;
  place.t[0] = a;
  place.t[1] = b;
  place.distance = p.Distance(at);
  return place;
}

// The local nearest places of the geometry, in order of parameter.
std::vector<Place> local_places(const GeomData& g, const gp_Pnt& p) {
  std::vector<Place> places;
  if (g.curve) {
    double first = 0.0, last = 0.0;
    curve_interval(g, first, last);
    // The projection gives only feet of perpendiculars, so the ends are entered by hand. On a
    // segment from x = 0 to x = 10 a query at x = 12 has no foot, and its nearest place is the end
    // at distance 2.
    places.push_back(place_at(p, g.curve->Value(first), first, 0.0));
    GeomAPI_ProjectPointOnCurve projection(p, g.curve, first, last);
    for (int i = 1; i <= projection.NbPoints(); ++i) {
      const double t = projection.Parameter(i);
      // A maximum of the distance is no nearest place: a little way along, the curve is nearer.
      const double step = 1e-6 * std::max(1.0, last - first);
      const double d = projection.Distance(i);
      // Each side is sampled only if the step stays inside the interval, so a foot close to an end
      // is judged from its other side alone. The 1e-12 keeps rounding from rejecting a minimum. On
      // a unit circle queried from distance 3 to its centre, the far foot has distance 4; one step
      // of 6.3e-6 shortens it by about 1.5e-11, enough to drop it.
      const bool maximum = (t - step > first && p.Distance(g.curve->Value(t - step)) < d - 1e-12) ||
                           (t + step < last && p.Distance(g.curve->Value(t + step)) < d - 1e-12);
      if (!maximum) places.push_back(place_at(p, projection.Point(i), t, 0.0));
    }
    places.push_back(place_at(p, g.curve->Value(last), last, 0.0));
    // Callers get the places in this order, and the removal of repeats below depends on it, since
    // std::unique compares neighbours only.
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.t[0] < b.t[0]; });
    // An end that is also an extremum is reported once.
    places.erase(std::unique(places.begin(), places.end(),
                             [](const Place& a, const Place& b) { return std::fabs(a.t[0] - b.t[0]) < 1e-12; }),
                 places.end());
    return places;
  }
  if (g.surface) {
    double box[4];
    surface_box(g, box);
    GeomAPI_ProjectPointOnSurf projection(p, g.surface, box[0], box[1], box[2], box[3]);
    std::vector<Place> found;
    for (int i = 1; i <= projection.NbPoints(); ++i) {
      double u = 0.0, v = 0.0;
      projection.Parameters(i, u, v);
      found.push_back(place_at(p, projection.Point(i), u, v));
    }
    if (found.empty()) {
      // No foot inside the box: the nearest place lies on its boundary; take the nearest corner
      // or edge point the box's sides give.
      for (int side = 0; side < 4; ++side) {
        // Sides 0 and 1 run along u at the low and high v (box[2], box[3]); sides 2 and 3 run
        // along v at the low and high u (box[0], box[1]).
        const bool along_u = side < 2;
        const double fixed = box[along_u ? 2 + side : side - 2];
        // 64 steps make 65 samples per side, both corners included. The answer is the best sample,
        // not a refined minimum: a side 64 long is tried at every whole unit.
        const int n = 64;
        for (int k = 0; k <= n; ++k) {
          const double s = along_u ? box[0] + (box[1] - box[0]) * k / n : box[2] + (box[3] - box[2]) * k / n;
          const double u = along_u ? s : fixed, v = along_u ? fixed : s;
          const Place c = place_at(p, g.surface->Value(u, v), u, v);
          // Here found holds at most one place: the first sample fills it and a strictly nearer
          // one replaces it, so the earliest sample wins a tie.
          if (found.empty() || c.distance < found[0].distance) found.assign(1, c);
        }
      }
    }
    std::sort(found.begin(), found.end(),
              [](const Place& a, const Place& b) { return a.t[0] < b.t[0] || (a.t[0] == b.t[0] && a.t[1] < b.t[1]); });
    return found;
  }
  places.push_back(place_at(p, g.point, 0.0, 0.0));
  return places;
}

gp_Pnt point_of(const QW_VECTOR_s* v) { return gp_Pnt(v->coord[0], v->coord[1], v->coord[2]); }

QW_GEOM_range_result_s geom_result(const Place& place, int geom) {
  QW_GEOM_range_result_s r;
  r.result = QW_range_found_c;
  r.distance = place.distance;
  r.entity = geom;
  r.vector = QW_VECTOR_s{{place.point.X(), place.point.Y(), place.point.Z()}};
  r.parameters[0] = place.t[0];
  r.parameters[1] = place.t[1];
  return r;
}

// Both kinds lead to the same calculation; the range calls do not read end_kind again after this
// check.
bool end_kind_ok(int end_kind) { return end_kind == QW_range_end_exact_c || end_kind == QW_range_end_approx_c; }

int tag_of(const BodyData& d, TopolKind k, int index) { return d.tags[k][static_cast<size_t>(index)]; }

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

// Takes the smallest of the local places. The result is reset before the checks, so a return
// without a place within the bounds leaves the default result and raises no error.
QW_ERROR_code_t QW_GEOM_range_vector(int geom, const QW_VECTOR_s* vector, const QW_GEOM_range_vector_o_s* options,
                                     QW_GEOM_range_result_s* result) {
  return call(
      "QW_GEOM_range_vector", "ENRAGE",
      [&] {
        must(vector);
        must(result);
        *result = QW_GEOM_range_result_s{};
        const QW_GEOM_range_vector_o_s defaults;
        const QW_GEOM_range_vector_o_s& o = options ? *options : defaults;
        if (o.o_t_version != 2 || o.range_type != QW_range_type_absolute_c || !end_kind_ok(o.end_kind) ||
            o.bound[2].have) {
          fail(QW_ERROR_bad_option);
        }
        const std::vector<Place> places = local_places(need_geometry(geom), point_of(vector));
        if (places.empty()) return;
        // The places are sorted by parameter and min_element keeps the first of equals, so a tie
        // goes to the lowest parameter.
        const Place& best = *std::min_element(places.begin(), places.end(),
                                              [](const Place& a, const Place& b) { return a.distance < b.distance; });
        // bound[0] is the upper limit and bound[1] the lower, both tested on the nearest place
        // alone. With an upper limit of 5 and a best distance of 7 nothing is reported; a distance
        // of exactly 5 is.
        if (o.bound[0].have && best.distance > o.bound[0].value) return;
        if (o.bound[1].have && best.distance < o.bound[1].value) return;
        *result = geom_result(best, geom);
      },
      kAsk);
}

// Reports every place local_places finds, in order of parameter and not of distance, so the first
// result need not be the nearest. The count and array are reset before the options are checked,
// and a failure there leaves them 0 and null.
QW_ERROR_code_t QW_GEOM_range_local_vector(int geom, const QW_VECTOR_s* vector,
                                           const QW_GEOM_range_local_vector_o_s* options, int* n_results,
                                           QW_GEOM_range_result_s** results) {
  return call(
      "QW_GEOM_range_local_vector", "ENRAGL",
      [&] {
        must(vector);
        must(n_results);
        must(results);
        *n_results = 0;
        *results = nullptr;
        const QW_GEOM_range_local_vector_o_s defaults;
        const QW_GEOM_range_local_vector_o_s& o = options ? *options : defaults;
        if (o.o_t_version != 2 || !end_kind_ok(o.end_kind)) fail(QW_ERROR_bad_option);
        std::vector<QW_GEOM_range_result_s> out;
        for (const Place& place : local_places(need_geometry(geom), point_of(vector))) {
          out.push_back(geom_result(place, geom));
        }
        *n_results = static_cast<int>(out.size());
        *results = kernel_array(out);
      },
      kAsk);
}

// Splits the entity into parts and gives at most one result per part, in the order of the parts
// and not by distance.
QW_ERROR_code_t QW_TOPOL_range_local_vector(int topol, const QW_VECTOR_s* vector,
                                            const QW_TOPOL_range_local_vector_o_s* options, int* n_results,
                                            QW_TOPOL_range_result_s** results) {
  return call(
      "QW_TOPOL_range_local_vector", "ENRATL",
      [&] {
        must(vector);
        must(n_results);
        must(results);
        *n_results = 0;
        *results = nullptr;
        const QW_TOPOL_range_local_vector_o_s defaults;
        const QW_TOPOL_range_local_vector_o_s& o = options ? *options : defaults;
        if (o.o_t_version != 4 || o.accuracy != QW_range_accuracy_default_c || o.sign_kind != QW_range_unsigned_c ||
            !end_kind_ok(o.end_kind)) {
          fail(QW_ERROR_bad_option);
        }
        const TopolRef t = need_any_topol(topol);
        if (t.kind == kLoop || t.kind == kFin || t.kind == kRegion) fail(QW_ERROR_wrong_class, topol);
        // The entities each giving one local place.
        std::vector<std::pair<TopoDS_Shape, int>> parts;
        auto add_all = [&](TopolKind k) {
          for (int i = 0; i < t.data->count(k); ++i) parts.emplace_back(t.data->shape_of(k, i), tag_of(*t.data, k, i));
        };
        // kTopolKinds stands for a whole body here. It is measured by its faces; without faces by
        // its edges, and without those by its vertices. A shell gives just its own faces, found
        // through the adjacency.
        if (t.kind == kTopolKinds || t.kind == kShell) {
          if (t.kind == kShell) {
            for (int f : t.data->adjacency().shell_faces[static_cast<size_t>(t.index)]) {
              parts.emplace_back(t.data->shape_of(kFace, f), tag_of(*t.data, kFace, f));
            }
          } else if (t.data->count(kFace) > 0) {
            add_all(kFace);
          } else if (t.data->count(kEdge) > 0) {
            add_all(kEdge);
          } else {
            add_all(kVertex);
          }
        } else {
          parts.emplace_back(measured_topol(shape_of(t), topol), topol);
        }
        // All parts are checked before the first distance is computed, so an unfit part ends the
        // call before the costly work.
        for (const auto& [shape, tag] : parts) need_measurable(shape, tag);
        // The extrema work between two shapes, so the query point has to become a vertex.
        const TopoDS_Vertex from = BRepBuilderAPI_MakeVertex(point_of(vector)).Vertex();
        std::vector<QW_TOPOL_range_result_s> out;
        for (const auto& [shape, tag] : parts) {
          BRepExtrema_DistShapeShape dist(from, shape);
          // A part without a solution is left out, so there may be fewer results than parts;
          // end_entity tells which part a result belongs to.
          if (!dist.IsDone() || dist.NbSolution() == 0) continue;
          QW_TOPOL_range_result_s r;
          r.result = QW_range_found_c;
          r.distance = dist.Value();
          // For a body of six faces the results share this entity and differ in end_entity. For a
          // single face, edge or vertex both are the same tag.
          r.end.entity = topol;
          r.end.end_entity = tag;
          // The vertex was passed first, so the place on the part is on shape 2. Solutions count
          // from 1, and the first stands for all when several are equally near.
          const gp_Pnt at = dist.PointOnShape2(1);
          r.end.vector = QW_VECTOR_s{{at.X(), at.Y(), at.Z()}};
          place_parameters(shape, at, r.end.parameters);
          out.push_back(r);
        }
        *n_results = static_cast<int>(out.size());
        *results = kernel_array(out);
      },
      kAsk);
}

}  // extern "C"
