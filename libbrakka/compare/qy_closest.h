// Helpers of the closest-point queries: the open interval test with its slack, the enclosure of a
// point in a body, and the reduction of a distance by the precision of tolerant edges.
#pragma once

#include <gemkor/qw_range.h>
#include <gemkor/qw_types.h>

namespace Kora::QY {

// lo <= p - 1e-10 and p + 1e-10 <= hi.
bool IsInsideInterval(double p, double lo, double hi);
// Inside or on the body; false for anything else and when the kernel fails.
bool IsPointInBody(int body, const QW_VECTOR_s& point);
// The precision of a tolerant edge; false (precision 0) for an edge with an exact curve.
bool AskTolerantEdgePrecision(int edge, double& precision);
// Subtracts the precision of a tolerant edge, or the largest of the tolerant edges at a vertex;
// false when the entity is neither (nothing subtracted).
bool ReduceByEntityPrecision(int entity, double& distance);
// The range's first entity, then its end entity.
void ReduceDistanceByPrecision(const QW_TOPOL_range_result_s& range, double& distance);

}  // namespace Kora::QY
