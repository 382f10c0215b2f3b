// Geometry matching of the part mapping: candidate collection, the matchers by kind of geometry,
// the vote for the nearest target entity, list utilities and the marker colour cycle.
#include "compare/qy_map_helpers.h"

#include <gemkor/qw_types.h>
#include <kora/conic.h>
#include <kora/curve_entities.h>
#include <kora/evc.h>
#include <kora/legacy_curves.h>
#include <kora/legacy_entity_data.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/rm_records.h>

#include <cmath>
#include <memory>

namespace Kora::QY {

namespace {

// A mapping sets the two scales, collects a part's objects into a CandidateMap and then calls one
// matcher per source object. Each matcher runs its own geometry test through TakeFirst, which
// removes the winner, so the order of the source objects can decide who gets a candidate that fits
// several. The scales are shared by the whole process and stay in force until set again, so they
// must be set before matching starts. VoteClosestEntity works apart from this, on kernel bodies
// instead of host objects.
double g_length_scale = 1.0;
double g_point_scale = 1.0;

constexpr int kCsysType = 45;
constexpr int kArcType = 5;
constexpr int kBCurveType = 9;
constexpr int kCurvePoints = 15;

double Distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

void Scale(double* values, int n, double factor) {
  for (int i = 0; i < n; ++i) values[i] *= factor;
}

// Takes the first candidate (in tag order) that passes the test out of the map.
template <class Test>
unsigned int TakeFirst(CandidateMap& candidates, Test&& test) {
  for (auto it = candidates.begin(); it != candidates.end(); ++it) {
    if (test(it->first, it->second)) {
      // The tag is copied out first because erasing invalidates the iterator. The loop is left at
      // once, so the iterator is not used again.
      const unsigned int tag = it->first;
      candidates.erase(it);
      return tag;
    }
  }
  return 0;
}

// The slack keeps a point that projects onto an end of the curve from being dropped through
// rounding of its parameter.
bool InsideLimits(double t, const double limits[2]) { return t >= limits[0] - 1e-10 && t <= limits[1] + 1e-10; }

// Whether every point that projects within the curve's limits lies within tolerance of it.
bool PointsNearCurve(const QF_CURVE_struct_s* curve, int count, const double* points, double tolerance) {
  double limits[2];
  EVC_ask_curve_limits(curve, limits);
  for (int i = 0; i < count; ++i) {
    double t = 0.0, closest[3];
    EVC_ask_closest_point(curve, EVC_CLOSEST_CONTINUED, points + 3 * i, &t, closest);
    // A point that projects beyond the limits is passed over, so a zero count gives true. Writing
    // the test as a negated <= makes a NaN distance fail.
    if (InsideLimits(t, limits) && !(Distance(points + 3 * i, closest) <= tolerance)) return false;
  }
  return true;
}

// Fifteen points evenly over the curve's limits, ends included.
std::vector<double> PointsAlong(const QF_CURVE_struct_s* curve) {
  double limits[2];
  EVC_ask_curve_limits(curve, limits);
  std::vector<double> points(3 * kCurvePoints);
  for (int k = 0; k < kCurvePoints; ++k) {
    // Fourteen equal steps join the fifteen points: over limits 0 to 7 the parameters are 0, 0.5,
    // 1 and so on up to 7.
    EVC_evaluate(curve, limits[0] + (limits[1] - limits[0]) * k / (kCurvePoints - 1), points.data() + 3 * k);
  }
  return points;
}

// Which of the thirteen legacy conic values are lengths: the centre's z, the start, end and centre
// points in the frame, and the two shape values; a hyperbola's limits are ordinates as well.
bool IsConicLength(int index, int conicType) {
  // Indices 11 and 12 are left unscaled for every conic, and 0 and 1 for all but a hyperbola.
  // Scaling a value that is not a length would spoil the comparison whenever the two parts differ
  // in units.
  if (index >= 2 && index <= 10) return true;
  return index < 2 && conicType == CONIC_TYPE_HYPERBOLA;
}

}  // namespace

void SetMappingScales(double lengthScale, double pointScale) {
  g_length_scale = lengthScale;
  g_point_scale = pointScale;
}
double MappingLengthScale() { return g_length_scale; }
double MappingPointScale() { return g_point_scale; }

// Entries are added to what the map already holds, so repeated calls with different types build
// one mixed set; the matchers therefore check the type of each candidate.
void CollectMappableObjectsOfType(unsigned int part, int type, CandidateMap& candidates) {
  for (tag_t tag = ES_cycle_entities_by_type(part, type, NULL_TAG); tag != NULL_TAG;
       tag = ES_cycle_entities_by_type(part, type, tag)) {
    if (OCC_is_occurrence(tag) || !RM_ask_alive_state(tag)) continue;
    if (type == kCsysType && RM_ask_entity_subtype(tag) == 1) continue;
    candidates[tag] = type;
  }
}

unsigned int FindMatchingPointObject(CandidateMap& candidates, int type, double tolerance, const double position[3]) {
  return TakeFirst(candidates, [&](unsigned int tag, int kind) {
    if (kind != type) return false;
    double p[3];
    ES_ask_coordinates_of_point(tag, p);
    // The candidate is brought into the source's units, so the tolerance applies there. With a
    // length scale of 25.4, a candidate at x = 1 matches a source at x = 25.4.
    Scale(p, 3, g_length_scale);
    return Distance(p, position) <= tolerance;
  });
}

unsigned int FindMatchingLine(CandidateMap& candidates, int type, double tolerance, const double ends[6]) {
  return TakeFirst(candidates, [&](unsigned int tag, int kind) {
    if (kind != type) return false;
    double e[6];
    ES_ask_coordinates_of_line(tag, e);
    Scale(e, 6, g_length_scale);
    // Coordinates are compared one by one in stored order, start with start and end with end, and
    // not as a distance between points.
    return AreValuesWithinTolerance(6, e, ends, tolerance);
  });
}

unsigned int FindMatchingArc(CandidateMap& candidates, int type, double tolerance, const double centre[3],
                             const double normal[3], double radius) {
  return TakeFirst(candidates, [&](unsigned int tag, int kind) {
    if (kind != type) return false;
    double c[3], n[3], r = 0.0;
    ES_ask_center_radius_normal(tag, c, &r, n);
    Scale(c, 3, g_length_scale);
    // Centre and radius are lengths and are scaled; the normal is a direction and is not.
    r *= g_length_scale;
    if (!(Distance(c, centre) <= tolerance) || !AreValuesWithinTolerance(1, &r, &radius, tolerance)) return false;
    if (Distance(n, normal) <= tolerance) return true;
    // Normals that are parallel either way round describe the same circle.
    const double dot = n[0] * normal[0] + n[1] * normal[1] + n[2] * normal[2];
    const double lengths = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) *
                           std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // Dividing by both lengths lets normals of any size be compared: (0,0,1) against (0,0,-2)
    // gives 2 / 2 = 1 and matches. The 1e-10 test avoids dividing by zero for a null normal. The
    // limit of 1e-5 below allows about a quarter of a degree.
    const double cosine = lengths > 1e-10 ? std::fabs(dot) / lengths : std::fabs(dot);
    return std::fabs(cosine - 1.0) <= 1e-5;
  });
}

unsigned int FindMatchingConicOrSpline(CandidateMap& candidates, unsigned int sourceCurve, int type, double tolerance,
                                       const double conic[13]) {
  // Built on the first B-curve candidate and reused for the rest, so a search that meets none does
  // not evaluate the source curve.
  std::unique_ptr<QF_CURVE_struct_s, EVC_deleter> source;
  return TakeFirst(candidates, [&](unsigned int tag, int kind) {
    if (kind == type) {
      double values[13];
      const tag_t candidate = tag;
      es0610(&candidate, values);
      // The candidate's own subtype decides which of its values are lengths.
      const int conicType = RM_ask_entity_subtype(tag);
      for (int i = 0; i < 13; ++i) {
        if (IsConicLength(i, conicType)) values[i] *= g_length_scale;
      }
      return AreValuesWithinTolerance(13, values, conic, tolerance);
    }
    if (kind != kBCurveType) return false;
    if (!source) source.reset(EVC_initialize(sourceCurve));
    std::unique_ptr<QF_CURVE_struct_s, EVC_deleter> curve(EVC_initialize(tag));
    std::vector<double> points = PointsAlong(curve.get());
    // The candidate's points are scaled into the source's units before being measured, since the
    // source curve is evaluated as it stands.
    Scale(points.data(), static_cast<int>(points.size()), g_length_scale);
    return PointsNearCurve(source.get(), kCurvePoints, points.data(), tolerance);
  });
}

unsigned int FindMatchingCurveByPoints(CandidateMap& candidates, double tolerance, int count, const double* points) {
  // Here the source points are scaled, on a copy, and each candidate curve is evaluated in its own
  // units, so the tolerance applies in those. A negative count is treated as no points.
  std::vector<double> scaled(points, points + 3 * std::max(count, 0));
  Scale(scaled.data(), static_cast<int>(scaled.size()), g_point_scale);
  return TakeFirst(candidates, [&](unsigned int tag, int kind) {
    if (kind != kArcType && kind != kBCurveType) return false;
    std::unique_ptr<QF_CURVE_struct_s, EVC_deleter> curve(EVC_initialize(tag));
    return PointsNearCurve(curve.get(), count, scaled.data(), tolerance);
  });
}

unsigned int FindMatchingBCurve(CandidateMap& candidates, int type, double tolerance, const BCURVE_DATA* source) {
  return TakeFirst(candidates, [&](unsigned int tag, int kind) {
    if (kind != type) return false;
    // The data read for each candidate is owned here and freed when its test ends; `source` stays
    // the caller's.
    std::unique_ptr<BCURVE_DATA, decltype(&BCEV_free_bcurve_uw)> data(ev091u(tag), &BCEV_free_bcurve_uw);
    return !BCEV_is_different_bcurve(data.get(), source, tolerance);
  });
}

int VoteClosestEntity(int entityClass, const std::vector<Body*>& bodies, double tolerance, const SampleData& sample) {
  std::map<int, int> votes;
  int hit = 0;
  for (const QW_VECTOR_s& point : sample.points) {
    std::vector<int> entities;
    for (Body* body : bodies) {
      // A later sole answer replaces an earlier one, so the order of points and bodies matters
      // when they disagree.
      if (body->GetClosestPointEntity(entityClass, point, tolerance, entities) == 1) hit = entities.front();
      for (int entity : entities) ++votes[entity];
    }
  }
  // One sole answer outweighs any number of votes; the votes decide only when no point had one.
  if (hit != 0) return hit;
  int largest = 0, sum = 0;
  return KeyWithLargestCount(votes, largest, sum);
}

bool AreValuesWithinTolerance(int n, const double* a, const double* b, double tolerance) {
  for (int i = 0; i < n; ++i) {
    // The negated <= makes a NaN on either side count as out of tolerance.
    if (!(std::fabs(a[i] - b[i]) <= tolerance)) return false;
  }
  return true;
}

// An equal element does not count: in {2, 5, 9} the value 5 gives index 2. The first hit is the
// smallest greater element only if the list is ascending.
int IndexOfFirstGreater(const std::vector<int>& ascending, int value) {
  for (size_t i = 0; i < ascending.size(); ++i) {
    if (ascending[i] > value) return static_cast<int>(i);
  }
  return -1;
}

int KeyWithLargestCount(const std::map<int, int>& counts, int& largest, int& sum) {
  int key = 0;
  largest = 0;
  sum = 0;
  for (const auto& [k, count] : counts) {
    sum += count;
    // The strict comparison keeps the lowest key on a tie: counts {10:2, 20:3, 30:3} give key 20,
    // largest 3 and sum 8.
    if (count > largest) key = k, largest = count;
  }
  return key;
}

int NextMarkerColour() {
  static constexpr int kColours[9] = {181, 186, 78, 6, 11, 36, 108, 103, 211};
  static int position = 0;
  // The position moves before it is read, so the first call gives 186 and 181 comes on the ninth,
  // after which the cycle repeats.
  position = (position + 1) % 9;
  return kColours[position];
}

}  // namespace Kora::QY
