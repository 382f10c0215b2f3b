// Removal of coincident polyline positions.
#include <kora/modl_pline.h>

#include <cmath>

namespace {

bool Coincide(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz) <= Kora::ModlUtils::PLINE_COINCIDENCE_TOLERANCE;
}

}  // namespace

void Kora::ModlUtils::RemoveCoincindentPointsBeforeCreatePline(bool closed,
                                                               std::vector<std::array<double, 3>>& positions) {
  std::vector<std::array<double, 3>> kept;
  kept.reserve(positions.size());
  for (const auto& p : positions) {
    if (kept.empty() || !Coincide(kept.back(), p)) kept.push_back(p);
  }
  if (closed) {
    while (kept.size() > 1 && Coincide(kept.back(), kept.front())) kept.pop_back();
  }
  positions.swap(kept);
}
