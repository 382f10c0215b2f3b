// Internals shared by the kernel queries: the host's view of an object as the kernel sees it
// (its kernel tag through the prototype, its part's scale factors, its occurrence placement),
// transforms of points, directions and boxes into an occurrence's frame, and guards for the
// kernel entities the queries make for themselves.
#pragma once

#include <vector>

#include <kora/tag.h>

namespace Kora::QX {

// Kernel-to-model (to_model) and model-to-kernel (to_kernel) factors of an object's part.
struct ScaleFactors {
  double to_model = 1000.0;
  double to_kernel = 0.001;
};

bool IsOccurrence(tag_t object);
// The prototype of an occurrence (itself for an object that is none).
tag_t PrototypeOf(tag_t object);
// The factors of the part that holds the object as given (an occurrence's own part).
ScaleFactors FactorsOf(tag_t object);
// The factors of the object's prototype's part (the object's own when it is no occurrence).
ScaleFactors PrototypeFactorsOf(tag_t object);

// The placement of an occurrence in kernel form: sixteen doubles by rows, metres.
void PlacementOf(tag_t occurrence, double matrix[16]);
bool IsReflected(tag_t occurrence);
// Into the occurrence's frame (out of it for the untransform): a point in kernel units, a point
// in the occurrence part's model units, a direction, and a box in kernel units (the box of its
// eight corners).
void TransformKernelPoint(tag_t occurrence, double point[3]);
void TransformPoint(tag_t occurrence, double point[3]);
void UntransformKernelPoint(tag_t occurrence, double point[3]);
void TransformDirection(tag_t occurrence, double direction[3]);
void TransformKernelBox(tag_t occurrence, double box[6]);

// The host entity of a kernel entity as seen through `context`: the solid entity, or its
// occurrence in the part occurrence of `context` when that is an occurrence. 0 when none.
tag_t SolidOccOfKernelTag(int kernel_tag, tag_t context);

// Raises 820000 + code for a failed kernel call whose failure was not raised already.
void CheckKernel(int code);

// Deletes a kernel entity the caller made (a transform, list or copy) when it goes out of scope.
class KernelEntityGuard {
 public:
  explicit KernelEntityGuard(int entity = 0) : entity_(entity) {}
  ~KernelEntityGuard();
  KernelEntityGuard(const KernelEntityGuard&) = delete;
  KernelEntityGuard& operator=(const KernelEntityGuard&) = delete;
  void Reset(int entity);
  int Release();
  int Get() const { return entity_; }

 private:
  int entity_;
};

// Frees kernel memory when it goes out of scope.
class KernelArrayGuard {
 public:
  explicit KernelArrayGuard(void* memory = nullptr) : memory_(memory) {}
  ~KernelArrayGuard();
  KernelArrayGuard(const KernelArrayGuard&) = delete;
  KernelArrayGuard& operator=(const KernelArrayGuard&) = delete;

 private:
  void* memory_;
};

// The kernel tags a listing query answers (ask(&count, &array)), with the kernel's array freed
// and a failure raised through CheckKernel.
template <class F>
std::vector<int> KernelList(F&& ask) {
  int n = 0;
  int* items = nullptr;
  CheckKernel(ask(&n, &items));
  KernelArrayGuard guard(items);
  return std::vector<int>(items, items + n);
}

}  // namespace Kora::QX
