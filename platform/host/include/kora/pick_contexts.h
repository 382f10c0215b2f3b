// What a pick in the graphics window asks of the objects it meets: the point its attention goes to
// on an object, and whether a point lies inside its selection area (a box in model coordinates).
#pragma once

#include <algorithm>

namespace Kora::Display {

class AttentionPointContext {
 public:
  void SetPoint(const double point[3]) {
    std::copy(point, point + 3, point_);
    has_point_ = true;
  }
  bool HasPoint() const { return has_point_; }
  const double* AskPoint() const { return point_; }

 private:
  double point_[3] = {0, 0, 0};
  bool has_point_ = false;
};

class AreaTestContext {
 public:
  AreaTestContext(const double low[3], const double high[3]) {
    std::copy(low, low + 3, low_);
    std::copy(high, high + 3, high_);
  }
  // Boundaries count as inside.
  bool IsPointInArea(const double point[3]) const {
    for (int i = 0; i < 3; ++i) {
      if (point[i] < low_[i] || point[i] > high_[i]) return false;
    }
    return true;
  }

 private:
  double low_[3];
  double high_[3];
};

}  // namespace Kora::Display
