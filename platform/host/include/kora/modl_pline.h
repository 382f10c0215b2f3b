// The modelling utility that prepares polyline positions: coincident neighbours are removed
// before a kernel polyline is made of them.
#pragma once

#include <array>
#include <vector>

namespace Kora::ModlUtils {

// Distance (kernel units) within which two positions of a polyline are one.
constexpr double PLINE_COINCIDENCE_TOLERANCE = 1e-8;

// Removes every position that lies within the tolerance of the position kept before it; for a
// closed polyline also trailing positions that lie on the first one. The first position stays.
void RemoveCoincindentPointsBeforeCreatePline(bool closed, std::vector<std::array<double, 3>>& positions);

}  // namespace Kora::ModlUtils
