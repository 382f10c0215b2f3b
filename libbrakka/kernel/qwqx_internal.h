// Shared helpers of the QWQX_ query family: the class check, unit conversion, kernel lists
// taken into vectors, and the scoped evaluator settings.
#pragma once

#include <kora/kfp.h>

#include <vector>

namespace Kora::QWQX {

// Class check: 2002 any curve, 2003 any surface, otherwise exactly the class; an internal error
// with the family's message otherwise.
void CheckClass(int entity, int cls);
int ClassOf(int entity);
bool IsSubclass(int cls, int super_class);
// Model-to-kernel factor (qxsfac's first value).
double ToKernel();
// Tags of a kernel enquiry that answers an array.
std::vector<int> Taken(int (*ask)(int, int*, int**), int entity);
std::vector<int> VerticesOf(int edge);  // 0, 1 (closed) or 2 vertices along the curve
std::vector<int> EdgesAt(int vertex);
std::vector<int> FacesOf(int edge);
std::vector<int> EdgesOf(int face);

// The host re-interpolation setting switched for a call and restored after.
class ReinterpolationScope {
 public:
  ReinterpolationScope(int mode, double tolerance);
  ~ReinterpolationScope();
  ReinterpolationScope(const ReinterpolationScope&) = delete;
  ReinterpolationScope& operator=(const ReinterpolationScope&) = delete;

 private:
  KFP_reinterpolation_s saved_;
};

}  // namespace Kora::QWQX
