// Mapping of a part's objects to those of a copy: faces and edges by voting over sampled points,
// bodies through their faces, datums by position and direction, points and curves by geometry.
#include <part_map.h>

#include <gemkor/qw_types.h>
#include <kora/datum_planes.h>
#include <kora/error.h>
#include <kora/evaluators.h>
#include <kora/evc.h>
#include <kora/feature_parms.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_curves.h>
#include <kora/legacy_entity_data.h>
#include <kora/matrix_entities.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/rdebug.h>
#include <kora/reference_entities.h>
#include <kora/rm_object_display.h>
#include <kora/tag.h>
#include <es_records.h>
#include <qx_queries.h>
#include <qx_table.h>
#include <qy_body.h>
#include <qy_report.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "compare/qy_body_selection.h"
#include "compare/qy_map_helpers.h"

namespace {

using Kora::QY::Body;
using Kora::QY::CandidateMap;
using ResultMap = Kora::map<unsigned int, unsigned int>;

// The token is registered in PART_MAP_parts before any mapping starts, and TraceOn asks for its
// flag under the same string.
constexpr const char* kToken = "Part_map_debug";
// These type numbers are passed to CollectMappableObjectsOfType and compared with the kind stored
// beside each tag in the candidate maps, so the same constants must serve both steps.
constexpr int kDatumPlane = 197, kDatumAxis = 196, kCsys = 45;
constexpr int kPoint = 2, kLine = 3, kArc = 5, kConic = 6, kSpline = 9;
constexpr int kMarkerColour = 186;
constexpr int kCurvePoints = 15;

bool TraceOn() { return RDEBUG__enabled && RDEBUG_ask_flag(kToken, 1) == 1; }

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats in two passes: the first vsnprintf only measures, the second writes into a string of
// that size. Callers' arguments are evaluated before the TraceOn test, so calls such as NameOf
// inside a Trace argument list run even with tracing off.
void Trace(const char* format, ...) {
  if (!TraceOn()) return;
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring pass uses up its argument list, so it works on a copy and leaves args fresh for
  // the second pass.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(n > 0 ? n : 0, '\0');
  // The extra one is room for the terminator, which std::string keeps behind its last character.
  // Without it the last character of the text would be cut off.
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  // The finished text goes through "%s" because it can hold object names, and a percent sign in a
  // name must not be read as a conversion.
  ERROR_lprintf("%s", text.c_str());
  ERROR_lprintf("\n");
}

std::string NameOf(unsigned int tag) {
  return Kora::OM::UserObjectName::Get(TAG_ask_pointer_of_tag(tag)).utf8_str();
}

double Distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The result stays 0 when the lookup sets nothing, and the face and edge mapping takes 0 as "no
// host object" and skips the pair.
unsigned int HostOf(int kernel) {
  unsigned int host = 0;
  qxlook(&kernel, &host);
  return host;
}

// The bodies of one side of the mapping, as the comparison takes them.
std::vector<Body> BodiesOf(unsigned int part, const char* referenceSet, const char* layers, double tolerance,
                           const char* traceFormat) {
  Kora::QY::BodyTagList tags;
  Kora::QY::CollectBodiesOfReferenceSet(part, referenceSet, tags);
  Kora::QY::CollectBodiesOnLayers(part, layers, tags);
  // SortAndUniquifyTags does real work inside the argument list: it runs with tracing off as well,
  // and the bodies below are built from the tags it leaves. Removing this line as mere tracing
  // would change the mapping.
  Trace(traceFormat, Kora::QY::SortAndUniquifyTags(tags));
  std::vector<Body> bodies;
  Kora::QY::BuildBodiesForComparison(tolerance, tags, bodies, false, false);
  return bodies;
}

// The candidate target datum at the source's place, taken out of the map; 0 when none.
unsigned int FindMatchingDatum(CandidateMap& targets, int type, const std::string& sourceName, double tolerance,
                               const double point[3], const double direction[3], const double matrix[9],
                               bool hasMatrix) {
  // The scale is set by MapPartObjects just before the datums are mapped. It brings target
  // positions into source units, so point and tolerance are expected in source units.
  const double scale = Kora::QY::MappingLengthScale();
  std::vector<unsigned int> found;
  for (const auto& [tag, kind] : targets) {
    if (kind != type) continue;
    double p[3], d[3] = {0, 0, 0};
    if (type == kCsys) {
      ES_ask_csys_origin(tag, p);
    } else if (type == kDatumPlane) {
      // Planes belonging to a datum coordinate system are passed over here, as MapDatums does on
      // the source side, so neither side offers them for pairing.
      if (DPLANE_is_datum_csys_plane(tag)) continue;
      DPLANE_ask_point(tag, p);
      DPLANE_ask_direction(tag, d);
    } else {
      if (DAXIS_is_datum_csys_axis(tag)) continue;
      DAXIS_ask_point(tag, p);
      DAXIS_ask_direction(tag, d);
    }
    for (double& v : p) v *= scale;
    // Written as a negated "within" test so that a NaN distance is rejected too. A distance equal
    // to the tolerance still matches.
    if (!(Distance(p, point) <= tolerance)) continue;
    if (type != kCsys) {
      // Directions are compared as plain vectors and are not scaled. Opposite ones do not count as
      // equal: (0,0,1) and (0,0,-1) lie 2 apart.
      if (!(Distance(d, direction) <= tolerance)) continue;
    } else {
      tag_t frame = NULL_TAG;
      ES_ask_matrix_tag_of_entity(tag, &frame);
      // Orientation is compared only when both sides have a matrix; a candidate without one is
      // accepted on its origin alone.
      if (frame != NULL_TAG && hasMatrix) {
        double m[9];
        ES_ask_mtx3_of_matrix(frame, m);
        bool rows = true;
        // Each row of three must lie within the tolerance of the same row in the source matrix,
        // and the loop stops at the first row that does not.
        for (int r = 0; r < 3 && rows; ++r) rows = Distance(m + 3 * r, matrix + 3 * r) <= tolerance;
        if (!rows) continue;
      }
    }
    found.push_back(tag);
  }
  if (found.empty()) return 0;
  unsigned int chosen = found.front();
  // Names only break ties. A single hit is taken whatever its name, and an unnamed source takes
  // the first hit. A named source takes the first hit of that name, or the last hit when none has
  // it.
  if (found.size() > 1 && !sourceName.empty()) {
    chosen = found.back();
    for (unsigned int tag : found) {
      if (NameOf(tag) == sourceName) {
        chosen = tag;
        break;
      }
    }
  }
  // Taking the chosen datum out keeps it from being paired with a second source. The erase comes
  // after the loop over targets, since erasing inside it would invalidate the iteration.
  targets.erase(chosen);
  return chosen;
}

const char* DatumKind(int type) {
  return type == kDatumPlane ? "datum plane" : type == kDatumAxis ? "datum axis" : "coordinate system";
}

// Sources are handled in map order, and each match removes its target, so an earlier source has
// first claim where several fit the same target. The targets map is therefore shorter after the
// call.
void MapDatums(const CandidateMap& sources, CandidateMap& targets, double tolerance, ResultMap& result) {
  static const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (const auto& [tag, type] : sources) {
    double point[3] = {0, 0, 0}, direction[3] = {0, 0, 0}, matrix[9];
    // For planes and axes the identity is only a filler: FindMatchingDatum reads the matrix for
    // coordinate systems alone.
    std::copy(kIdentity, kIdentity + 9, matrix);
    const std::string name = NameOf(tag);
    bool hasMatrix = false;
    if (type == kDatumPlane) {
      if (DPLANE_is_datum_csys_plane(tag)) continue;
      DPLANE_ask_point(tag, point);
      DPLANE_ask_direction(tag, direction);
    } else if (type == kDatumAxis) {
      if (DAXIS_is_datum_csys_axis(tag)) continue;
      DAXIS_ask_point(tag, point);
      DAXIS_ask_direction(tag, direction);
    } else {
      ES_ask_csys_origin(tag, point);
      tag_t frame = NULL_TAG;
      ES_ask_matrix_tag_of_entity(tag, &frame);
      // A source coordinate system without a matrix is left unmapped, although a target without
      // one can still be matched on its origin.
      if (frame == NULL_TAG) {
        Trace("Could not map %s [%s]", DatumKind(type), name.c_str());
        continue;
      }
      ES_ask_mtx3_of_matrix(frame, matrix);
      hasMatrix = true;
    }
    const unsigned int match = FindMatchingDatum(targets, type, name, tolerance, point, direction, matrix, hasMatrix);
    if (match == 0) {
      Trace("Could not map %s [%s]", DatumKind(type), name.c_str());
      continue;
    }
    result[tag] = match;
    Trace("Mapped %s [%s-%s]", DatumKind(type), name.c_str(), NameOf(match).c_str());
    // Tracing is not passive: it recolours the matched objects in the target part.
    if (TraceOn()) BASE_OBJECT_set_color(match, kMarkerColour);
  }
}

const char* CurveKind(int type) {
  switch (type) {
    case kPoint:
      return "point";
    case kLine:
      return "line";
    case kArc:
      return "arc";
    case kConic:
      return "conic";
    default:
      return "spline";
  }
}

// Fifteen points evenly over the curve's limits, ends included.
std::vector<double> PointsOnCurve(tag_t curve) {
  // The evaluator is released by EVC_deleter on every way out, including an exception thrown while
  // the points are built.
  std::unique_ptr<QF_CURVE_struct_s, EVC_deleter> evaluator(EVC_initialize(curve));
  double limits[2];
  EVC_ask_curve_limits(evaluator.get(), limits);
  std::vector<double> points(3 * kCurvePoints);
  for (int i = 0; i < kCurvePoints; ++i) {
    // Fifteen points make fourteen steps, even in the parameter and not in length along the curve.
    // With limits 0 and 7 the step is 0.5, and i = 14 lands on 7. The product is already a double
    // when divided, so no fraction is lost. Point i fills entries 3i to 3i + 2.
    EVC_evaluate(evaluator.get(), limits[0] + (limits[1] - limits[0]) * i / (kCurvePoints - 1), points.data() + 3 * i);
  }
  return points;
}

// Each kind of curve is reduced to its own defining values and handed to the matching helper; a
// result of 0 means no partner and leaves the source out of the result.
void MapCurves(const CandidateMap& sources, CandidateMap& targets, double tolerance, ResultMap& result) {
  for (const auto& [tag, type] : sources) {
    unsigned int match = 0;
    if (type == kPoint) {
      double p[3];
      ES_ask_coordinates_of_point(tag, p);
      match = Kora::QY::FindMatchingPointObject(targets, type, tolerance, p);
    } else if (type == kLine) {
      double ends[6];
      ES_ask_coordinates_of_line(tag, ends);
      match = Kora::QY::FindMatchingLine(targets, type, tolerance, ends);
    } else if (type == kArc) {
      double centre[3], normal[3], radius = 0.0;
      ES_ask_center_radius_normal(tag, centre, &radius, normal);
      match = Kora::QY::FindMatchingArc(targets, type, tolerance, centre, normal, radius);
    } else if (type == kConic) {
      double values[13];
      const tag_t conic = tag;
      es0610(&conic, values);
      match = Kora::QY::FindMatchingConicOrSpline(targets, tag, type, tolerance, values);
    } else if (type == kSpline) {
      // The curve data from ev091u is owned here and freed by BCEV_free_bcurve_uw when the branch
      // ends, so it must not be kept beyond the comparison.
      std::unique_ptr<BCURVE_DATA, decltype(&BCEV_free_bcurve_uw)> data(ev091u(tag), &BCEV_free_bcurve_uw);
      match = Kora::QY::FindMatchingBCurve(targets, type, tolerance, data.get());
      // Sampled points are the second attempt, made only when the comparison of the spline data
      // finds nothing. This helper is given no type, unlike the others.
      if (match == 0) {
        const std::vector<double> points = PointsOnCurve(tag);
        match = Kora::QY::FindMatchingCurveByPoints(targets, tolerance, kCurvePoints, points.data());
      }
    }
    const std::string name = NameOf(tag);
    if (match == 0) {
      Trace("Could not map %s [%s]", CurveKind(type), name.c_str());
      continue;
    }
    result[tag] = match;
    Trace("Mapped %s [%s-%s]", CurveKind(type), name.c_str(), NameOf(match).c_str());
    if (TraceOn()) {
      // Both partners get the same colour, so a pair can be recognised on screen. As with datums,
      // tracing changes the objects, here in both parts.
      const int colour = Kora::QY::NextMarkerColour();
      BASE_OBJECT_set_color(tag, colour);
      BASE_OBJECT_set_color(match, colour);
    }
  }
}

// Pairs the sampled faces and edges of the source bodies with entities of the target bodies, and
// the bodies through their faces.
void MapFacesAndEdges(std::vector<Body>& sources, std::vector<Body>& targets, double tolerance, ResultMap& result) {
  std::vector<Kora::SampleData> samples;
  std::vector<int> totals;
  std::vector<size_t> chosen;
  for (Body& source : sources) {
    source.CreateSampleData(0, false, 5, false, false, false, false, false, Kora::QY::AllFeatures, samples, nullptr);
    // The totals are running ends over the shared sample list. If the first body gives 4 samples
    // and the second 6, they are 4 and 10, and sample 4 belongs to the second body.
    totals.push_back(static_cast<int>(samples.size()));
    // The target body nearest in volume and area.
    size_t best = 0;
    double dv = std::numeric_limits<double>::max(), da = std::numeric_limits<double>::max();
    for (size_t j = 0; j < targets.size(); ++j) {
      const double v = std::fabs(targets[j].Volume() - source.Volume());
      const double a = std::fabs(targets[j].SurfaceArea() - source.SurfaceArea());
      // A later target replaces the current one only when both differences shrink. After one that
      // is off by 5 and 5, one off by 1 and 6 does not take over.
      if (v < dv && a < da) best = j, dv = v, da = a;
    }
    chosen.push_back(best);
  }

  // The sample points and box margins are in kernel units, so the model tolerance is converted
  // once here.
  const double kernelTolerance = tolerance * qxsfac.model_to_kernel;
  Body::BoxMap faces, edges;
  for (Body& target : targets) {
    // Besides adding to the shared map, these calls refill each target body's own box lists, so
    // they matter beyond the face count traced below.
    target.CreateFaceBoundingBoxList(faces, kernelTolerance);
    target.CreateEdgeBoundingBoxList(edges, kernelTolerance);
  }
  size_t points = 0;
  for (const Kora::SampleData& sample : samples) points += sample.points.size();
  Trace("%d sample points", static_cast<int>(points));
  Trace("%d faces to compare", static_cast<int>(faces.size()));
  // Must stay ahead of the loop below, which indexes targets even when no body was chosen.
  if (targets.empty()) return;

  std::map<unsigned int, unsigned int> bodyPairs;
  for (size_t k = 0; k < samples.size(); ++k) {
    const Kora::SampleData& sample = samples[k];
    const int index = Kora::QY::IndexOfFirstGreater(totals, static_cast<int>(k));
    const std::vector<Body*> candidates{&targets[index >= 0 ? chosen[index] : 0]};
    const bool edge = sample.entityClass == QW_CLASS_edge;
    const int entityClass = edge ? QW_CLASS_edge : QW_CLASS_face;
    // The vote first names one likely entity in the paired body, which each point below then tries
    // before the wider search.
    const int candidate = Kora::QY::VoteClosestEntity(entityClass, candidates, kernelTolerance, sample);
    std::map<int, int> votes;
    for (const QW_VECTOR_s& point : sample.points) {
      double distance = 0.0;
      QW_VECTOR_s closest{};
      int hit = 0;
      if (candidate != 0 && Body::GetClosestPointTo(candidate, point, kernelTolerance, distance, closest)) {
        hit = candidate;
      } else {
        // A point that misses the candidate goes through all target bodies in order and stops at
        // the first hit, so it can vote for an entity outside the paired body.
        for (Body& target : targets) {
          hit = static_cast<int>(edge ? target.GetClosestPointToEdge(point, kernelTolerance)
                                      : target.GetClosestPointToFace(point, kernelTolerance));
          if (hit != 0) break;
        }
      }
      // Points without a hit cast no vote. Of 20 points, 15 on entity 101, 3 on 102 and 2 on none
      // give counts of 15 and 3, and 101 wins.
      if (hit != 0) ++votes[hit];
    }
    int largest = 0, sum = 0;
    const int winner = Kora::QY::KeyWithLargestCount(votes, largest, sum);
    const char* kind = edge ? "edge" : "face";
    if (winner == 0) {
      Trace("Could not map %s - %d", kind, static_cast<int>(HostOf(sample.faceTag)));
      continue;
    }
    const unsigned int target = HostOf(winner);
    const unsigned int source = HostOf(edge ? sample.edgeTag : sample.faceTag);
    if (target == 0 || source == 0) continue;
    // Matched faces and edges are not withdrawn from the targets, so several source entities can
    // map to the same one.
    result[source] = target;
    Trace("Mapped %s [%d-%d]", kind, static_cast<int>(source), static_cast<int>(target));
    if (!edge) {
      tag_t sourceBody = NULL_TAG, targetBody = NULL_TAG;
      QX_face_ask_body_sm(source, &sourceBody);
      QX_face_ask_body_sm(target, &targetBody);
      // Each mapped face overwrites the pair of its source body, so the last one decides when
      // faces lead to different target bodies.
      if (sourceBody != NULL_TAG && targetBody != NULL_TAG) bodyPairs[sourceBody] = targetBody;
    }
  }
  for (const auto& [source, target] : bodyPairs) {
    result[source] = target;
    Trace("Mapped body [%d-%d]", static_cast<int>(source), static_cast<int>(target));
  }
}

void MapPartObjects(unsigned int source, unsigned int target, const char* referenceSet, const char* layers,
                    double tolerance, ResultMap& result) {
  std::vector<Body> sources = BodiesOf(source, referenceSet, layers, tolerance, "Source Bodies to process: %d");
  std::vector<Body> targets = BodiesOf(target, referenceSet, layers, tolerance, "Target Bodies to process: %d");
  if (sources.size() == targets.size()) {
    if (sources.empty()) Trace("No bodies found in refset %s", referenceSet != nullptr ? referenceSet : "");
  } else {
    // A differing count is only traced; the mapping goes on with the bodies there are.
    Trace("Number of bodies does not match");
    Trace("Number of bodies in source part: %d", static_cast<int>(sources.size()));
    Trace("Number of bodies in target part: %d", static_cast<int>(targets.size()));
  }
  MapFacesAndEdges(sources, targets, tolerance, result);

  // A part in the other unit system compares after conversion: target lengths into source units.
  const int sourceUnits = PART_ask_units(source), targetUnits = PART_ask_units(target);
  if (sourceUnits == targetUnits) {
    // The scales must be set before the datums and curves are compared, and are set even for equal
    // units so that values from an earlier call do not linger.
    Kora::QY::SetMappingScales(1.0, 1.0);
  } else if (targetUnits == PART_UNITS_INCH) {
    // For a millimetre source and an inch target, a target length of 2 becomes 50.8. The second
    // factor is the reciprocal for the opposite way.
    Kora::QY::SetMappingScales(25.4, 1.0 / 25.4);
  } else {
    Kora::QY::SetMappingScales(1.0 / 25.4, 25.4);
  }

  CandidateMap sourceDatums, targetDatums;
  for (int type : {kDatumPlane, kDatumAxis, kCsys}) {
    Kora::QY::CollectMappableObjectsOfType(source, type, sourceDatums);
    Kora::QY::CollectMappableObjectsOfType(target, type, targetDatums);
  }
  MapDatums(sourceDatums, targetDatums, tolerance, result);

  CandidateMap sourceCurves, targetCurves;
  for (int type : {kPoint, kLine, kArc, kConic, kSpline}) {
    Kora::QY::CollectMappableObjectsOfType(source, type, sourceCurves);
    Kora::QY::CollectMappableObjectsOfType(target, type, targetCurves);
  }
  MapCurves(sourceCurves, targetCurves, tolerance, result);
}

}  // namespace

int PART_MAP_parts(unsigned int source, unsigned int target, const char* referenceSet, const char* layers,
                   double tolerance, Kora::map<unsigned int, unsigned int>& result) {
  // A zero part gives 1 before the report is touched. Otherwise the result is 0, or -100 after an
  // exception.
  if (source == 0 || target == 0) return 1;
  RDEBUG_register_token(kToken);
  Kora::QY::MsgList::getInstance();
  Kora::QY::Report* report = Kora::QY::Report::getInstance();
  int status = 0;
  try {
    MapPartObjects(source, target, referenceSet, layers, tolerance, result);
  } catch (...) {
    status = -100;
  }
  report->Close();
  return status;
}
