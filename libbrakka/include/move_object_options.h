// The options through which a caller of the transform of objects (the host's move-object feature
// among others) changes what the transform asks and reports: one instance in the process at most,
// shared by reference count.
#pragma once

#include <brakka_export.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <cstddef>
#include <functional>
#include <new>
#include <set>

namespace Kora::ModlFeature {

class BRAKKA_EXPORT MoveObjectOptions {
 public:
  using TagSet = std::set<tag_t, std::less<tag_t>, Kora::Memory::CppAllocator<tag_t>>;

  // Go on without asking or stopping: the transform of objects disregards its move checks, runs
  // no host update, and reports a failed pass as the transform error TransformPassFailed.
  static constexpr int GoOnWithoutAsking = 4;
  // With GoOnWithoutAsking: the missing parents of parametric objects are transformed as well.
  static constexpr int TransformMissingParents = 8;
  // Copies of datum planes and axes are plain datums.
  static constexpr int PlainDatumCopies = 64;
  static constexpr int TransformPassFailed = 674861;

  // The instance, made on first use; each call raises its reference count by one.
  static MoveObjectOptions* CreateInstance();
  // Lowers the reference count; at 0 the instance goes.
  static void DeleteInstance();
  // The instance, or null when there is none (never makes one).
  static MoveObjectOptions* GetInstance();

  int GetOptions() const { return options_; }
  void SetOptions(int options) { options_ |= options; }
  void RemoveOptions(int options) { options_ &= ~options; }
  int GetTransformError() const { return transform_error_; }
  void SetTransformError(int error) { transform_error_ = error; }
  void SetEntitiesToIgnore(int count, const tag_t* entities);
  TagSet GetEntitiesIgnored() const { return ignored_; }

  MoveObjectOptions(const MoveObjectOptions& other) = default;
  MoveObjectOptions& operator=(const MoveObjectOptions& other) = default;

  // The instance lives in the host's C++ memory area.
  static void* operator new(std::size_t bytes) { return Kora::Memory::AllocateCpp(bytes); }
  static void* operator new[](std::size_t bytes) { return Kora::Memory::AllocateCpp(bytes); }
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void* operator new[](std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* memory) noexcept { Kora::Memory::FreeCpp(memory); }
  static void operator delete[](void* memory) noexcept { Kora::Memory::FreeCpp(memory); }
  static void operator delete(void*, void*) noexcept {}
  static void operator delete[](void*, void*) noexcept {}

 private:
  MoveObjectOptions() = default;
  ~MoveObjectOptions() = default;

  int options_ = 0;
  int transform_error_ = 0;
  TagSet ignored_;

  static MoveObjectOptions* ptr;
  static int referenceCount;
};

}  // namespace Kora::ModlFeature
