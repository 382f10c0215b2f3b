// Closest places of a body's faces and edges to a point: candidates by box, ranges to single
// entities, several entities and whole bodies, distances reduced by the precision of tolerant
// edges, and the point-by-point fidelity check of a body against another.
#include "compare/qy_closest.h"

#include <gemkor/qw_body.h>
#include <gemkor/qw_edge_precision.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kora/legacy_commons.h>
#include <qy_body.h>

#include <cmath>
#include <limits>

#include "compare/compare_kernel.h"

namespace Kora::QY {
namespace {

using detail::AskTags;
using detail::ClassOf;

// Measures how far points lie from a body's faces and edges and judges the distance against a
// tolerance. Most queries pick candidates cheaply by bounding box, have the kernel range the point
// to them, and accept through Within; where the plain distance is too large, some subtract the
// precision of a tolerant edge and test again. If the boxes give no match, the queries that report
// a distance can range to a whole body instead. Compare drives the fidelity check: it fills the
// samples and the target's face boxes, both held in the Body, before CheckBodyFidelity reads them.
constexpr double kSlack = 1e-10;
constexpr double kLargest = std::numeric_limits<double>::max();

// The range from the entity to the point; false when none was found or the kernel failed.
bool Range(int entity, const QW_VECTOR_s& point, QW_TOPOL_range_result_s& range) {
  const QW_TOPOL_range_vector_o_s options;
  // Cleared before the call so that a result from an earlier candidate cannot be taken for this
  // one.
  range = QW_TOPOL_range_result_s{};
  if (QY_GUARD_KERNEL(QW_TOPOL_range_vector(entity, &point, &options, &range)) != 0) return false;
  return range.result == QW_range_found_c;
}

// A distance made negative by subtracting a precision passes, while the kLargest start value fails
// for any ordinary tolerance.
bool Within(double distance, double tolerance) { return distance < tolerance + kSlack; }

// Writes low and high side by side for each axis: x in 0 and 1, y in 2 and 3, z in 4 and 5.
// GetClosestEntities reads both its boxes in this layout, so the two must change together.
void QueryBox(const QW_VECTOR_s& p, double h, double box[6]) {
  for (int k = 0; k < 3; ++k) {
    box[2 * k] = p.coord[k] - h;
    box[2 * k + 1] = p.coord[k] + h;
  }
}

}  // namespace

// The slack narrows the interval at both ends, so a point on the wall is outside: for 0 to 1, p =
// 0 fails and p = 0.5 passes. An interval thinner than 2e-10 holds no point at all.
bool IsInsideInterval(double p, double lo, double hi) { return lo <= p - kSlack && p + kSlack <= hi; }

bool IsPointInBody(int body, const QW_VECTOR_s& point) {
  int enclosure = 0;
  if (QY_GUARD_KERNEL(QW_BODY_contains_vector(body, &point, &enclosure)) != 0) return false;
  return enclosure == QW_enclosure_inside_c || enclosure == QW_enclosure_on_c;
}

// An edge counts as exact only when the kernel names both a curve and a class other than "no exact
// curve". The starting values describe a tolerant edge, so if the geometry call leaves them
// untouched the precision is still asked for, and stays 0 if that gives nothing.
bool AskTolerantEdgePrecision(int edge, double& precision) {
  precision = 0.0;
  int cls = QW_EDGE_no_exact_curve_c, curve = 0;
  QY_GUARD_KERNEL(QW_EDGE_ask_geometry_nmnl(edge, QW_LOGICAL_false, &curve, &cls, nullptr, nullptr, nullptr));
  if (cls != QW_EDGE_no_exact_curve_c && curve != 0) return false;
  QY_GUARD_KERNEL(QW_EDGE_ask_precision(edge, &precision));
  return true;
}

// The answer tells whether the entity was an edge or a vertex, not whether anything was
// subtracted: an exact edge answers true with the distance unchanged. At a vertex with tolerant
// edges of precision 0.001 and 0.003, 0.003 is taken off. The result may be negative.
bool ReduceByEntityPrecision(int entity, double& distance) {
  const int cls = ClassOf(entity);
  if (cls == QW_CLASS_edge) {
    double p = 0.0;
    if (AskTolerantEdgePrecision(entity, p)) distance -= p;
    return true;
  }
  if (cls != QW_CLASS_vertex) return false;
  int n = 0;
  int* edges = nullptr;
  QW_LOGICAL_t* starts = nullptr;
  const int code = QY_GUARD_KERNEL(QW_VERTEX_ask_oriented_edges(entity, &n, &edges, &starts));
  double largest = 0.0;
  bool any = false;
  // The arrays are read only if the kernel call succeeded, but released below in either case.
  for (int i = 0; code == 0 && i < n; ++i) {
    double p = 0.0;
    if (!AskTolerantEdgePrecision(edges[i], p)) continue;
    any = true;
    if (p > largest - kSlack) largest = p;
  }
  if (edges != nullptr) QW_MEMORY_free(edges);
  if (starts != nullptr) QW_MEMORY_free(starts);
  if (any) distance -= largest;
  return true;
}

void ReduceDistanceByPrecision(const QW_TOPOL_range_result_s& range, double& distance) {
  // An edge or vertex as first entity settles it, so a precision is not subtracted twice. When a
  // face was ranged, the first call answers false and the edge or vertex where the closest place
  // lies is used instead.
  if (range.end.entity != 0 && ReduceByEntityPrecision(range.end.entity, distance)) return;
  if (range.end.end_entity != 0) ReduceByEntityPrecision(range.end.end_entity, distance);
}

// Boxes that merely touch count as overlapping. Entries with fewer than six values are skipped,
// and matches are appended without clearing the output.
void Body::GetClosestEntities(BoxMap& boxes, const double q[6], std::vector<int>& out) {
  for (const auto& [key, b] : boxes) {
    if (b.size() < 6) continue;
    bool overlaps = true;
    for (int k = 0; k < 3 && overlaps; ++k) overlaps = b[2 * k + 1] >= q[2 * k] && q[2 * k + 1] >= b[2 * k];
    if (overlaps) out.push_back(key);
  }
}

// Stricter than the overlap test: the point must lie inside the box on all three axes by the
// slack, so a box flat in one direction never matches.
void Body::GetClosestEntitiesToPoint(BoxMap& boxes, const QW_VECTOR_s& p, std::vector<int>& out) {
  for (const auto& [key, b] : boxes) {
    if (b.size() < 6) continue;
    bool holds = true;
    for (int k = 0; k < 3 && holds; ++k) holds = IsInsideInterval(p.coord[k], b[2 * k], b[2 * k + 1]);
    if (holds) out.push_back(key);
  }
}

// Selection is by a fixed box of half-width 1e-6 around the point; the tolerance plays no part in
// it. A class other than edge or face adds nothing.
int Body::GetClosestPointEntity(int entity_class, const QW_VECTOR_s& point, double /*tolerance*/,
                                std::vector<int>& entities) {
  double box[6];
  QueryBox(point, 1e-6, box);
  if (entity_class == QW_CLASS_edge) GetClosestEntities(edgeBoxes, box, entities);
  if (entity_class == QW_CLASS_face) GetClosestEntities(faceBoxes, box, entities);
  return static_cast<int>(entities.size());
}

// On a false answer after a successful range, distance holds the reduced value and closest the
// place found. If the entity is 0 or the range fails, both keep what the caller had in them.
bool Body::GetClosestPointTo(int entity, const QW_VECTOR_s& point, double tolerance, double& distance,
                             QW_VECTOR_s& closest) {
  if (entity == 0) return false;
  QW_TOPOL_range_result_s range;
  if (!Range(entity, point, range)) return false;
  distance = std::fabs(range.distance);
  closest = range.end.vector;
  if (Within(distance, tolerance)) return true;
  ReduceDistanceByPrecision(range, distance);
  return Within(distance, tolerance);
}

// Ranges to the whole body and subtracts no precision. On failure distance is kLargest and face is
// 0.
bool Body::GetClosestPointToBody(const QW_VECTOR_s& point, int body, double tolerance, double& distance,
                                 QW_VECTOR_s& closest, unsigned int& face) {
  distance = kLargest;
  face = 0;
  if (body == 0) return false;
  QW_TOPOL_range_result_s range;
  if (!Range(body, point, range)) return false;
  int end = range.end.end_entity;
  if (end != 0) {
    const int cls = ClassOf(end);
    std::vector<int> faces;
    if (cls == QW_CLASS_edge) faces = AskTags(QW_EDGE_ask_faces, end);
    if (cls == QW_CLASS_vertex) faces = AskTags(QW_VERTEX_ask_faces, end);
    // A closest place on an edge or vertex is reported as the first of the adjoining faces.
    // Without any adjoining face, the edge or vertex tag itself is answered.
    if (!faces.empty()) end = faces.front();
    face = static_cast<unsigned int>(end);
  }
  closest = range.end.vector;
  distance = std::fabs(range.distance);
  return Within(distance, tolerance);
}

// Ranges to the candidates one by one and stops at the first that is within tolerance, which need
// not be the nearest. With reduce set, a distance of 0.003 on an edge of precision 0.0025 becomes
// 0.0005 and is tested again; later candidates then compete with that reduced value.
bool Body::ClosestInBoxes(BoxMap& boxes, bool reduce, const QW_VECTOR_s& point, double tolerance, double& distance,
                          QW_VECTOR_s& closest, unsigned int& entity, int fallback_body) {
  distance = kLargest;
  entity = 0;
  for (double h : {1e-6, 1.05e-7}) {
    double box[6];
    QueryBox(point, h, box);
    std::vector<int> candidates;
    GetClosestEntities(boxes, box, candidates);
    for (int c : candidates) {
      QW_TOPOL_range_result_s range;
      if (!Range(c, point, range) || !(std::fabs(range.distance) < distance + kSlack)) continue;
      distance = std::fabs(range.distance);
      closest = range.end.vector;
      // The edge form answers the edge only through the body below.
      if (reduce) entity = static_cast<unsigned int>(c);
      if (Within(distance, tolerance)) return true;
      if (reduce) {
        ReduceDistanceByPrecision(range, distance);
        if (Within(distance, tolerance)) return true;
      }
    }
    if (Within(distance, tolerance)) return true;
  }
  // The fallback resets distance and entity, so nothing found through the boxes survives it, and
  // its distance is not reduced.
  return GetClosestPointToBody(point, fallback_body, tolerance, distance, closest, entity);
}

bool Body::GetClosestPointToFace(const QW_VECTOR_s& point, double tolerance, double& distance, QW_VECTOR_s& closest,
                                 unsigned int& face) {
  return ClosestInBoxes(faceBoxes, true, point, tolerance, distance, closest, face, kernelBody);
}

bool Body::GetClosestPointToEdge(const QW_VECTOR_s& point, double tolerance, double& distance, QW_VECTOR_s& closest,
                                 unsigned int& edge) {
  return ClosestInBoxes(edgeBoxes, false, point, tolerance, distance, closest, edge, kernelBody);
}

namespace {

unsigned int FirstWithin(const std::vector<int>& candidates, const QW_VECTOR_s& point, double tolerance) {
  double best = kLargest;
  for (int c : candidates) {
    QW_TOPOL_range_result_s range;
    if (!Range(c, point, range) || !(std::fabs(range.distance) < best + kSlack)) continue;
    best = std::fabs(range.distance);
    if (Within(best, tolerance)) return static_cast<unsigned int>(c);
  }
  return 0;
}

}  // namespace

// Unlike the overload with a distance, this one has no whole-body fallback and subtracts no
// precision, so 0 is a normal answer for a point away from the face boxes.
unsigned int Body::GetClosestPointToFace(const QW_VECTOR_s& point, double tolerance) {
  std::vector<int> candidates;
  GetClosestPointEntity(QW_CLASS_face, point, tolerance, candidates);
  return FirstWithin(candidates, point, tolerance);
}

unsigned int Body::GetClosestPointToEdge(const QW_VECTOR_s& point, double tolerance) {
  std::vector<int> candidates;
  GetClosestPointEntity(QW_CLASS_edge, point, tolerance, candidates);
  return FirstWithin(candidates, point, tolerance);
}

// Ranges to all the candidates in a single kernel call. Once that finds a place, its verdict is
// final even when it is out of tolerance; the body is tried only if no box holds the point or the
// call fails.
bool Body::GetClosestPointToFaceFaster(const QW_VECTOR_s& point, int body, BoxMap& face_boxes, double tolerance,
                                       double& distance, QW_VECTOR_s& closest, unsigned int& face) {
  face = 0;
  std::vector<int> candidates;
  GetClosestEntitiesToPoint(face_boxes, point, candidates);
  if (!candidates.empty()) {
    const QW_TOPOL_range_array_vector_o_s options;
    QW_TOPOL_range_result_s range{};
    const int code = QY_GUARD_KERNEL(
        QW_TOPOL_range_array_vector(static_cast<int>(candidates.size()), candidates.data(), &point, &options, &range));
    if (code == 0 && range.result == QW_range_found_c) {
      closest = range.end.vector;
      face = static_cast<unsigned int>(range.end.entity);
      distance = std::fabs(range.distance);
      if (Within(distance, tolerance)) return true;
      ReduceDistanceByPrecision(range, distance);
      return Within(distance, tolerance);
    }
  }
  return GetClosestPointToBody(point, body, tolerance, distance, closest, face);
}

// Needs samples filled and faceBoxes holding the target's faces. The answer is true whether or not
// points failed; the outcome is in the record's failures and in maxDeviation, which this method
// only raises.
bool Body::CheckBodyFidelity(int target, BodyFidelity& record) {
  record.targetFaceCount = static_cast<int>(AskTags(QW_BODY_ask_faces, target).size());
  // The sample points are ranged in kernel units, so the tolerance is scaled to match: with a
  // factor of 0.001, 0.05 becomes 0.00005.
  const double kernel_tolerance = tolerance * qxsfac.model_to_kernel;
  volumeError = record.volumeError;
  surfaceAreaError = record.areaError;
  for (const SampleData& sample : samples) {
    FidelityFailure failure;
    failure.failedFace = sample.faceTag;
    for (const QW_VECTOR_s& p : sample.points) {
      double distance = 0.0;
      QW_VECTOR_s closest{};
      unsigned int face = 0;
      if (ClosestInBoxes(faceBoxes, true, p, kernel_tolerance, distance, closest, face, target)) continue;
      // A point enclosed by the target is accepted however far it lies from the target's faces, so
      // only points outside it are recorded. If the kernel could not range the point either, the
      // recorded deviation is kLargest.
      if (IsPointInBody(target, p)) continue;
      failure.failedPoints.push_back(p);
      failure.deviations.push_back(distance);
      if (distance > maxDeviation) {
        maxDeviation = distance;
        for (int k = 0; k < 3; ++k) maxDeviationPoint[k] = p.coord[k];
      }
    }
    // Each sampled face contributes at most one failure entry, holding its failed points and their
    // deviations at matching positions.
    if (!failure.deviations.empty()) record.failures.push_back(std::move(failure));
  }
  return true;
}

// Samples are created before the target is tested, so they exist even when a target of 0 ends the
// comparison with false. Only the target's properties are computed here; volume and surfaceArea
// must already be set for this body.
bool Body::Compare(int target, int density, const char* /*name*/, double /*unused*/, BodyFidelity* /*fidelity*/) {
  CreateSampleData(0, false, density, false, false, false, false, false, AllFeatures, samples, nullptr);
  if (target == 0) return false;
  double tv = 0.0, tvb = 0.0, ta = 0.0, tab = 0.0;
  ComputePhysicalProperties(target, tv, tvb, ta, tab, false);
  BodyFidelity record;
  record.sourceVolume = volume;
  record.sourceArea = surfaceArea;
  record.targetVolume = tv;
  record.targetArea = ta;
  // A signed percentage of the source: 200 against a target of 201 gives 0.5, against 199 gives
  // -0.5. A source without volume gives 0 rather than a division by zero.
  record.volumeError = volume > 0 ? (tv - volume) * 100.0 / volume : 0.0;
  record.areaError = surfaceArea > 0 ? (ta - surfaceArea) * 100.0 / surfaceArea : 0.0;
  CreateFaceBoundingBoxList(target, faceBoxes, 1e-7);
  return CheckBodyFidelity(target, record);
}

}  // namespace Kora::QY
