// Geometry matching of the part mapping: candidate objects of a part by entity type, matchers
// that take the first candidate whose geometry matches a source object, the vote for the target
// entity nearest to a sample's points, small list utilities and the marker colour cycle.
#pragma once

#include <kora/evaluators.h>
#include <qy_body.h>

#include <map>
#include <vector>

namespace Kora::QY {

// Candidates by host tag, walked in ascending tag order, with their entity types. A matcher that
// finds a match erases it, so a candidate is matched once at most.
using CandidateMap = std::map<unsigned int, int>;

// The unit conversion between the two parts of a mapping: the length scale multiplies candidate
// lengths and coordinates (point, line, arc, conic and spline matchers), the point scale multiplies
// the source points of the curve-by-points matcher. Both 1.0 until a mapping sets them.
void SetMappingScales(double lengthScale, double pointScale);
double MappingLengthScale();
double MappingPointScale();

// Adds the part's live, non-occurrence entities of the type (coordinate systems of subtype 1 left out).
void CollectMappableObjectsOfType(unsigned int part, int type, CandidateMap& candidates);

// The matchers answer the matched candidate's tag, 0 when none matches. Tolerances in model units.
unsigned int FindMatchingPointObject(CandidateMap& candidates, int type, double tolerance, const double position[3]);
unsigned int FindMatchingLine(CandidateMap& candidates, int type, double tolerance, const double ends[6]);
unsigned int FindMatchingArc(CandidateMap& candidates, int type, double tolerance, const double centre[3],
                             const double normal[3], double radius);
// Candidates of the type by their thirteen legacy conic values; B-curve candidates (when the type is
// another) by fifteen of their points measured against the source curve.
unsigned int FindMatchingConicOrSpline(CandidateMap& candidates, unsigned int sourceCurve, int type, double tolerance,
                                       const double conic[13]);
// Arc and B-curve candidates near every source point (three doubles each) that projects within their limits.
unsigned int FindMatchingCurveByPoints(CandidateMap& candidates, double tolerance, int count, const double* points);
unsigned int FindMatchingBCurve(CandidateMap& candidates, int type, double tolerance, const BCURVE_DATA* source);

// The kernel entity of the class that the sample's points lie nearest, over the bodies (kernel
// tolerance): the last sole candidate found for a point, else the most voted; 0 for none.
int VoteClosestEntity(int entityClass, const std::vector<Body*>& bodies, double tolerance, const SampleData& sample);

// True when n < 1 or every |a[i] - b[i]| <= tolerance.
bool AreValuesWithinTolerance(int n, const double* a, const double* b, double tolerance);
// The first index whose element is greater than the value; -1 when none.
int IndexOfFirstGreater(const std::vector<int>& ascending, int value);
// The key of the largest count (the first in key order on a tie), 0 for an empty map; `largest`
// and `sum` receive that count and the sum of all counts.
int KeyWithLargestCount(const std::map<int, int>& counts, int& largest, int& sum);
// The next palette index of the marker colour cycle.
int NextMarkerColour();

}  // namespace Kora::QY
