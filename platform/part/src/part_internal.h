// Internals shared by the sources of the part library.
#pragma once

#include <kora/tag.h>

namespace Kora::Part {

// Switches the kernel's error handler off for its scope, so kernel calls answer codes; switches it
// on again only if it was on.
class KernelCodesScope {
 public:
  KernelCodesScope();
  ~KernelCodesScope();
  KernelCodesScope(const KernelCodesScope&) = delete;
  KernelCodesScope& operator=(const KernelCodesScope&) = delete;

 private:
  bool was_enabled_;
};

// Makes `partition` the part's kernel partition (the part gets its kernel-data object if needed).
void AttachKernelPartition(tag_t part, int partition);

}  // namespace Kora::Part
