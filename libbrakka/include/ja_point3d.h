// "QVOpen.Point3d", the point of the automation math file "QVOpen.qkmath": three doubles that
// scripts pass and receive whole, copied one to one from and to the host's Kora::Math::Point3.
#pragma once

#include <kora/mtx4.h>

namespace Kora::JAM {

struct Point3d {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  using JournalStruct = void;
};

inline Point3d ToJournalPoint(const Kora::Math::Point3& point) { return {point.x, point.y, point.z}; }
inline Kora::Math::Point3 ToHostPoint(const Point3d& point) { return {point.X, point.Y, point.Z}; }

}  // namespace Kora::JAM

using JA_Point3d = Kora::JAM::Point3d;
