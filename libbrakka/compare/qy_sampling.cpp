// Sample points on single faces and edges: face grids and knot-based parameters of B-surfaces,
// edge parameters by curve class or along fin curves, with points near bad edges dropped.
#include "compare/qy_sampling.h"

#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kora/legacy_commons.h>
#include <kora/sm.h>
#include <qy_body.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "compare/compare_kernel.h"

namespace Kora::QY {
namespace {

// Kernel class of the entity, 500 when it cannot be asked.
constexpr int kNoClass = 500;

// Turns every failure into kNoClass, so callers can compare the result directly without checking
// for errors first.
int ClassOf(int entity) {
  int cls = kNoClass;
  if (entity == 0 || QY_GUARD_KERNEL(QW_ENTITY_ask_class(entity, &cls)) != 0) return kNoClass;
  return cls;
}

// For arrays the kernel allocated. They must go back through QW_MEMORY_free, while SM_alloc memory
// goes through HostFree; the two must not be mixed.
struct KernelFree {
  void operator()(void* p) const {
    if (p != nullptr) QW_MEMORY_free(p);
  }
};
template <class T>
using KernelArray = std::unique_ptr<T, KernelFree>;

struct HostFree {
  void operator()(void* p) const { SM_free(p); }
};
template <class T>
std::unique_ptr<T[], HostFree> HostArray(size_t n) {
  // Asks for at least one element, so SM_alloc is not called with size zero. The contents are
  // uninitialised.
  return std::unique_ptr<T[], HostFree>(static_cast<T*>(SM_alloc(sizeof(T) * (n == 0 ? 1 : n))));
}

// Repeats each distinct knot by its multiplicity, the form the Greville averages index into: knots
// 0, 1 with multiplicities 3, 3 become 0, 0, 0, 1, 1, 1.
std::vector<double> ExpandKnots(int n_knots, const int* mult, const double* knots) {
  std::vector<double> full;
  for (int i = 0; i < n_knots; ++i) {
    for (int m = 0; m < mult[i]; ++m) full.push_back(knots[i]);
  }
  return full;
}

// Projects the point onto the face; false when no nearest place is found.
bool Project(int face, QW_VECTOR_s& point, QW_TOPOL_range_result_s& range) {
  const QW_TOPOL_range_vector_o_s options;
  // Cleared first so that a failed call leaves no entities from an earlier point for IsNearBadEdge
  // to find.
  range = QW_TOPOL_range_result_s{};
  if (QY_GUARD_KERNEL(QW_TOPOL_range_vector(face, &point, &options, &range)) != 0) return false;
  if (range.result != QW_range_found_c) return false;
  // The caller's point is moved onto the face, and only on success; after a failure it keeps its
  // place.
  point = range.end.vector;
  return true;
}

// Points of the grid of parameters with their classifications against the face.
struct Grid {
  // Both vectors share one index and have equal length. A class is the face's own tag inside it, 0
  // outside it, and otherwise the edge or vertex the point lies on.
  std::vector<QW_VECTOR_s> points;
  std::vector<int> classes;
};

Grid EvaluateAndClassify(int face, int surf, const std::vector<double>& u, const std::vector<double>& v) {
  Grid grid;
  const size_t n = u.size() * v.size();
  if (n == 0) return grid;
  auto points = HostArray<QW_VECTOR_s>(n);
  if (QY_GUARD_KERNEL(QW_SURF_eval_grid(surf, static_cast<int>(u.size()), u.data(), static_cast<int>(v.size()),
                                        v.data(), 0, points.get())) != 0) {
    return grid;
  }
  auto classes = HostArray<int>(n);
  // The result of the containment call is not tested. If it fails without writing, these zeros
  // make each point count as off the face, and callers then have to project it before use.
  for (size_t i = 0; i < n; ++i) classes[i] = 0;
  QW_FACE_contains_vectors_o_s options;
  options.o_t_version = 2;
  options.n_vectors = static_cast<int>(n);
  options.vectors = points.get();
  options.n_uvs = 0;
  options.uvs = nullptr;
  // Asks for the edge or vertex itself for points on the boundary, the tag that IsNearBadEdge can
  // look up.
  options.boundary_entities = QW_LOGICAL_true;
  QY_GUARD_KERNEL(QW_FACE_contains_vectors(face, &options, classes.get()));
  grid.points.assign(points.get(), points.get() + n);
  grid.classes.assign(classes.get(), classes.get() + n);
  return grid;
}

// Tells whether the face covers exactly a rectangle of its surface's parameters. `box` is
// meaningful only when this returns true; a failed query counts as no rectangle.
bool IsUvBox(int face, double box[4]) {
  QW_LOGICAL_t is_box = QW_LOGICAL_false;
  if (QY_GUARD_KERNEL(QW_FACE_is_uvbox(face, &is_box, box)) != 0) return false;
  return is_box == QW_LOGICAL_true;
}

// Works in two rounds: first the knot-based points inside the face, then, only if none survived,
// those off the face, projected onto it. A narrow face that falls between all the parameters can
// still get points that way.
void SampleBSurfaceFace(int face, int surf, double tolerance, const std::set<int>& bad, PointList& points) {
  std::vector<double> u_all, v_all;
  BSurfaceSampleParameters(surf, 1, u_all, 1, v_all);
  double uvbox[4] = {0, 0, 0, 0};
  if (QY_GUARD_KERNEL(QW_SURF_ask_uvbox(surf, uvbox)) != 0) return;
  std::vector<double> u, v;
  for (double p : u_all) {
    // Abscissae of an unclamped or periodic knot vector can lie outside the surface's parameter
    // range, so those beyond the box widened by the tolerance are dropped before evaluation.
    if (uvbox[0] - tolerance <= p && p <= uvbox[1] + tolerance) u.push_back(p);
  }
  for (double p : v_all) {
    if (uvbox[2] - tolerance <= p && p <= uvbox[3] + tolerance) v.push_back(p);
  }
  Grid grid = EvaluateAndClassify(face, surf, u, v);
  double box[4];
  const bool is_box = IsUvBox(face, box);
  // Counted separately because `points` may already hold entries when the function is called.
  int appended = 0;
  for (size_t i = 0; i < grid.points.size(); ++i) {
    if (grid.classes[i] != face) continue;
    QW_TOPOL_range_result_s range{};
    // A face that fills its parameter box needs no projection. Its range then stays zeroed, and
    // IsNearBadEdge has only the classification to test.
    if (!is_box && !Project(face, grid.points[i], range)) continue;
    if (IsNearBadEdge(grid.classes[i], range, bad)) continue;
    points.push_back(grid.points[i]);
    ++appended;
  }
  if (appended > 0) return;
  for (size_t i = 0; i < grid.points.size(); ++i) {
    if (grid.classes[i] != face && grid.classes[i] != 0) continue;
    QW_TOPOL_range_result_s range{};
    // Points of class 0 must be projected even on a parameter-box face, since they do not lie on
    // it yet.
    if ((grid.classes[i] == 0 || !is_box) && !Project(face, grid.points[i], range)) continue;
    if (IsNearBadEdge(grid.classes[i], range, bad)) continue;
    points.push_back(grid.points[i]);
  }
}

void EvaluateAt(int curve, double t, PointList& points) {
  QW_VECTOR_s at[1];
  // A parameter that cannot be evaluated is dropped silently, so callers may get fewer points than
  // parameters.
  if (QY_GUARD_KERNEL(QW_CURVE_eval(curve, t, 0, at)) == 0) points.push_back(at[0]);
}

// Whether one of the edge's faces lies on a torus without covering its parameter box.
bool OnTrimmedTorus(int edge) {
  int n = 0;
  int* faces = nullptr;
  const int code = QY_GUARD_KERNEL(QW_EDGE_ask_faces(edge, &n, &faces));
  // Takes ownership before the code is tested, so the array is released on every return.
  KernelArray<int> hold(faces);
  if (code != 0) return false;
  for (int i = 0; i < n; ++i) {
    int surf = 0;
    if (QY_GUARD_KERNEL(QW_FACE_ask_surf(faces[i], &surf)) != 0 || ClassOf(surf) != QW_CLASS_torus) continue;
    double box[4];
    if (!IsUvBox(faces[i], box)) return true;
  }
  return false;
}

}  // namespace

void Body::CreateSampleDataForSingleFace(bool use_knots, int density, double tolerance, SampleData& record,
                                         ExamineGeometryReport* report, int verbosity) {
  // In checksum mode a mapped face, when there is one, is sampled in place of the record's own;
  // otherwise faceTag is used.
  const int face = record.useChecksum && record.mappedFace != 0 ? record.mappedFace : record.faceTag;
  const double kernel_tolerance = tolerance * qxsfac.model_to_kernel;
  // Copied from the report as it is at the call. A null report gives an empty set, and then no
  // point is dropped for a bad edge.
  const std::set<int> bad = report != nullptr ? report->badEdges : std::set<int>();
  int surf = 0;
  if (QY_GUARD_KERNEL(QW_FACE_ask_surf(face, &surf)) != 0 || surf == 0) return;
  const int cls = ClassOf(surf);
  // Knot-based sampling ignores `density`. A B-surface without use_knots goes through the grid
  // like any other surface.
  if (cls == QW_CLASS_bsurf && use_knots) {
    SampleBSurfaceFace(face, surf, kernel_tolerance, bad, record.points);
    return;
  }
  SampleFaceOnGrid(face, density, kernel_tolerance, bad, record.points);
  if (cls != QW_CLASS_bsurf && verbosity > 0 && record.points.empty()) {
    PrintToStandardOutput(">>>No sample points for face %d\n", face);
  }
}

void Body::CreateSampleDataForSingleEdge(bool use_knots, int /*density*/, double tolerance, SampleData& record,
                                         ExamineGeometryReport* /*report*/, int verbosity) {
  const int edge = record.useChecksum && record.mappedEdge != 0 ? record.mappedEdge : record.edgeTag;
  // Converts the model tolerance to kernel units, which SampleEdgeCurve expects.
  SampleEdgeCurve(edge, 1, 0, verbosity, use_knots, tolerance * qxsfac.model_to_kernel, record.points);
  if (verbosity > 0 && record.points.empty()) PrintToStandardOutput(">>>Edge %d - no points\n", record.entity);
}

void SampleFaceOnGrid(int face, int n, double tolerance, const std::set<int>& bad, PointList& points) {
  int surf = 0;
  if (n <= 0 || QY_GUARD_KERNEL(QW_FACE_ask_surf(face, &surf)) != 0 || surf == 0) return;
  double uv[4] = {0, 0, 0, 0};
  const bool is_box = IsUvBox(face, uv);
  // A trimmed face has no exact box, so the grid is laid over an enclosing one and some of its
  // points may fall off the face.
  if (!is_box && QY_GUARD_KERNEL(QW_FACE_find_uvbox(face, uv)) != 0) return;
  std::vector<double> u(static_cast<size_t>(n)), v(static_cast<size_t>(n));
  const double du = (uv[1] - uv[0]) / n, dv = (uv[3] - uv[2]) / n;
  for (int i = 0; i < n; ++i) {
    // Cell centres keep the samples away from the box's border, where points would be classified
    // as edges. For 0 to 1 and n = 4, du is 0.25 and the values are 0.125, 0.375, 0.625 and 0.875.
    u[i] = uv[0] + du / 2 + i * du;
    v[i] = uv[2] + dv / 2 + i * dv;
  }
  Grid grid = EvaluateAndClassify(face, surf, u, v);
  QW_BOX_s face_box{};
  if (QY_GUARD_KERNEL(QW_TOPOL_find_box(face, &face_box)) != 0) return;
  // IsPointInsideBox wants points clear of the sides, so a flat face needs the margin: with z from
  // 0 to 0 a point at z = 0 fails, while a margin of 0.01 lets it pass.
  EnlargeBox(face_box.coord, tolerance);
  for (size_t i = 0; i < grid.points.size(); ++i) {
    const int cls = grid.classes[i];
    QW_TOPOL_range_result_s range{};
    if (cls != 0 && cls != face) continue;  // on the boundary
    if (cls == 0 || !is_box) {
      // Drops far points before the costlier projection, which would otherwise pull them onto the
      // face's border.
      if (!IsPointInsideBox(face_box.coord, grid.points[i])) continue;
      if (!Project(face, grid.points[i], range)) continue;
    }
    if (IsNearBadEdge(cls, range, bad)) continue;
    points.push_back(grid.points[i]);
  }
}

// `points` should be empty on entry, because the walk over the fins stops as soon as it holds
// anything. An edge without a curve keeps class kNoClass and is sampled through its fins.
void SampleEdgeCurve(int edge, int inserts, int /*unused*/, int /*verbosity*/, bool use_knots, double tolerance,
                     PointList& points) {
  int curve = 0;
  int cls = kNoClass;
  QW_VECTOR_s ends[2];
  QW_LOGICAL_t sense = QW_LOGICAL_true;
  QW_INTERVAL_s interval{{0.0, 0.0}};
  if (QY_GUARD_KERNEL(QW_EDGE_ask_geometry(edge, &curve, ends, &sense)) != 0) return;
  if (curve != 0) {
    cls = ClassOf(curve);
    if (QY_GUARD_KERNEL(QW_CURVE_ask_interval(curve, &interval)) != 0) return;
  }
  const double t0 = interval.value[0], t1 = interval.value[1];
  if (cls == QW_CLASS_bcurve) {
    std::vector<double> params;
    BCurveSampleParameters(curve, 1, params);
    for (double t : params) {
      if (t0 <= t && t <= t1) EvaluateAt(curve, t, points);
    }
    return;
  }
  // Relies on the numeric order of the class constants: each class from line to icurve is taken
  // here, apart from B-curves, handled above.
  if (cls >= QW_CLASS_line && cls <= QW_CLASS_icurve) {
    // With one insert, m is 3 and the parameters are start, middle and end. `inserts` must not be
    // negative: -1 would make m equal 1 and the division below 0 / 0. Intersection curves on a
    // trimmed torus get their two ends only.
    int m = cls == QW_CLASS_line ? 3 : inserts + 2;
    if (cls == QW_CLASS_icurve && OnTrimmedTorus(edge)) m = 2;
    for (int i = 0; i < m; ++i) {
      const double t = t0 + (t1 - t0) * i / (m - 1);
      // Rounding can carry the last parameter just past t1; such a value is not evaluated.
      if (t0 <= t && t <= t1) EvaluateAt(curve, t, points);
    }
    return;
  }
  if (cls != QW_CLASS_spcurve && cls != kNoClass) return;
  int n = 0;
  int* fins = nullptr;
  const int code = QY_GUARD_KERNEL(QW_EDGE_ask_fins(edge, &n, &fins));
  KernelArray<int> hold(fins);
  if (code != 0) return;
  // The first fin that yields a point ends the loop, so the edge is not sampled again from the
  // face on its other side.
  for (int i = 0; i < n && points.empty(); ++i) {
    int fin_curve = 0;
    if (QY_GUARD_KERNEL(QW_FIN_ask_curve(fins[i], &fin_curve)) != 0) continue;
    // A fin with no curve attached is asked for its geometry instead, and skipped if that gives
    // none either.
    if (fin_curve == 0) {
      QW_INTERVAL_s fin_interval{};
      QW_LOGICAL_t fin_sense = QW_LOGICAL_true;
      if (QY_GUARD_KERNEL(QW_FIN_ask_geometry(fins[i], &fin_curve, &fin_interval, &fin_sense)) != 0 || fin_curve == 0) {
        continue;
      }
    }
    SampleFinCurve(fins[i], fin_curve, 0, use_knots, tolerance, points);
  }
}

// Maps each parameter through the parameter-space curve to u and v, then through the face's
// surface to a point in space, and measures that point's distance to the fin's edge.
void SampleFinCurve(int fin, int curve, int /*unused*/, bool use_knots, double tolerance, PointList& points) {
  if (ClassOf(curve) != QW_CLASS_spcurve) return;
  int face = 0, surf = 0;
  if (QY_GUARD_KERNEL(QW_FIN_ask_face(fin, &face)) != 0 || face == 0) return;
  if (QY_GUARD_KERNEL(QW_FACE_ask_surf(face, &surf)) != 0 || surf == 0) return;
  int embedding = 0, pcurve = 0;
  if (QY_GUARD_KERNEL(QW_SPCURVE_ask(curve, &embedding, &pcurve)) != 0 || pcurve == 0) return;
  std::vector<double> params;
  if (use_knots) {
    BCurveSampleParameters(pcurve, 1, params);
  } else {
    QW_INTERVAL_s interval{};
    if (QY_GUARD_KERNEL(QW_CURVE_ask_interval(pcurve, &interval)) == 0) {
      // Six values including both ends: an interval of 0 to 1 gives 0, 0.2, 0.4, 0.6, 0.8 and 1.
      for (int i = 0; i <= 5; ++i) {
        params.push_back(interval.value[0] + (interval.value[1] - interval.value[0]) * i / 5);
      }
    }
  }
  int edge = 0;
  QY_GUARD_KERNEL(QW_FIN_ask_edge(fin, &edge));
  const QW_TOPOL_range_vector_o_s options;
  for (double t : params) {
    QW_VECTOR_s uv[1];
    // Failures inside the loop skip one parameter and do not return, because the curve has to be
    // deleted after the loop.
    if (QY_GUARD_KERNEL(QW_CURVE_eval(pcurve, t, 0, uv)) != 0) continue;
    QW_VECTOR_s at[3];
    if (QY_GUARD_KERNEL(QW_SURF_eval(surf, uv[0].coord[0], uv[0].coord[1], at)) != 0) continue;
    QW_TOPOL_range_result_s range{};
    if (QY_GUARD_KERNEL(QW_TOPOL_range_vector(edge, &at[0], &options, &range)) != 0) continue;
    // The comparison is strict with a margin of 1e-10, so a tolerance of 1e-10 or less keeps no
    // point.
    if (range.result == QW_range_found_c && std::fabs(range.distance) < tolerance - 1e-10) points.push_back(at[0]);
  }
  // The parameter-space curve is a standalone copy made for this question.
  QY_GUARD_KERNEL(QW_ENTITY_delete(1, &pcurve));
}

void BCurveSampleParameters(int bcurve, int inserts, std::vector<double>& out) {
  QW_BCURVE_sf_s sf;
  if (QY_GUARD_KERNEL(QW_BCURVE_ask(bcurve, &sf)) != 0) return;
  // The kernel hands over these arrays; the holders release them after the knots have been
  // expanded. The vertices are not read, only released.
  KernelArray<double> vertex(sf.vertex), knot(sf.knot);
  KernelArray<int> mult(sf.knot_mult);
  GrevilleParametersWithInserts(inserts, out, ExpandKnots(sf.n_knots, sf.knot_mult, sf.knot), sf.n_vertices,
                                sf.degree);
}

// Treats u and v as two independent knot vectors. If the surface cannot be asked, both outputs
// stay as they were, so an empty pair leads to an empty grid.
void BSurfaceSampleParameters(int bsurf, int u_inserts, std::vector<double>& u, int v_inserts, std::vector<double>& v) {
  QW_BSURF_sf_s sf;
  if (QY_GUARD_KERNEL(QW_BSURF_ask(bsurf, &sf)) != 0) return;
  KernelArray<double> vertex(sf.vertex), u_knot(sf.u_knot), v_knot(sf.v_knot);
  KernelArray<int> u_mult(sf.u_knot_mult), v_mult(sf.v_knot_mult);
  GrevilleParametersWithInserts(u_inserts, u, ExpandKnots(sf.n_u_knots, sf.u_knot_mult, sf.u_knot), sf.n_u_vertices,
                                sf.u_degree);
  GrevilleParametersWithInserts(v_inserts, v, ExpandKnots(sf.n_v_knots, sf.v_knot_mult, sf.v_knot), sf.n_v_vertices,
                                sf.v_degree);
}

void GrevilleAbscissae(int degree, int control_points, const std::vector<double>& knots, std::vector<double>& out) {
  // Each abscissa needs the knots i+1 .. i+degree; a short knot vector gives none.
  if (degree < 1 || control_points < 1 || knots.size() < static_cast<size_t>(control_points + degree)) return;
  // With degree 2, four control points and knots 0, 0, 0, 1, 2, 2, 2 the averages are 0, 0.5, 1.5
  // and 2. The highest index read is control_points - 1 + degree, which the size test above
  // covers.
  for (int i = 0; i < control_points; ++i) {
    double sum = 0.0;
    for (int k = i + 1; k <= i + degree; ++k) sum += knots[static_cast<size_t>(k)];
    out.push_back(sum / degree);
  }
}

void GrevilleParametersWithInserts(int inserts, std::vector<double>& out, const std::vector<double>& knots,
                                   int control_points, int degree) {
  std::vector<double> g;
  GrevilleAbscissae(degree, control_points, knots, g);
  if (g.empty()) return;
  const int k = inserts < 0 ? 0 : inserts;
  for (size_t i = 0; i < g.size(); ++i) {
    out.push_back(g[i]);
    // The last abscissa has no successor, so the step to g[i + 1] must not run for it.
    if (i + 1 == g.size()) break;
    // Abscissae 0, 0.5, 1.5, 2 with one insert give 0, 0.25, 0.5, 1, 1.5, 1.75, 2. Equal
    // neighbours produce repeated values, which are not removed.
    for (int j = 1; j <= k; ++j) out.push_back(g[i] + j * (g[i + 1] - g[i]) / (k + 1));
  }
}

// A vertex counts as bad when any edge meeting there is bad. Entities of other classes, such as
// the face itself, do not.
bool TouchesBadEdge(int entity, const std::set<int>& bad) {
  const int cls = ClassOf(entity);
  if (cls == QW_CLASS_edge) return bad.count(entity) > 0;
  if (cls != QW_CLASS_vertex) return false;
  int n = 0;
  int* edges = nullptr;
  QW_LOGICAL_t* starts = nullptr;
  const int code = QY_GUARD_KERNEL(QW_VERTEX_ask_oriented_edges(entity, &n, &edges, &starts));
  KernelArray<int> hold_edges(edges);
  KernelArray<QW_LOGICAL_t> hold_starts(starts);
  if (code != 0) return false;
  for (int i = 0; i < n; ++i) {
    if (bad.count(edges[i]) > 0) return true;
  }
  return false;
}

// Tests the point's classification first, then both entities of the projection's end. Zero means
// none, so a zeroed range is accepted, and an empty set returns before any kernel call.
bool IsNearBadEdge(int entity, const QW_TOPOL_range_result_s& range, const std::set<int>& bad) {
  if (bad.empty()) return false;
  if (entity != 0 && TouchesBadEdge(entity, bad)) return true;
  if (range.end.entity != 0 && TouchesBadEdge(range.end.entity, bad)) return true;
  return range.end.end_entity != 0 && TouchesBadEdge(range.end.end_entity, bad);
}

bool IsPointInsideBox(const double box[6], const QW_VECTOR_s& p) {
  for (int k = 0; k < 3; ++k) {
    // Written as a negated condition so that a NaN coordinate fails the comparison and counts as
    // outside.
    if (!(box[k] <= p.coord[k] - 1e-10 && p.coord[k] + 1e-10 <= box[k + 3])) return false;
  }
  return true;
}

// Moves all six sides outwards, so each extent grows by twice the margin.
void EnlargeBox(double box[6], double margin) {
  for (int k = 0; k < 3; ++k) {
    box[k] -= margin;
    box[k + 3] += margin;
  }
}

void PrintToStandardOutput(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  // Flushed at once so that the messages appear even if the process ends abruptly later.
  std::fflush(stdout);
}

}  // namespace Kora::QY
