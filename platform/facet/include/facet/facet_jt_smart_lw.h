// JT smart lightweight bodies. A JT reader marks the kernel bodies it reads from a file's smart
// lightweight data; the mark is a kernel attribute of the body, so that copies of the body, its
// part's kernel data and undo keep it. A solid body whose kernel body carries the mark is smart
// lightweight. Other libraries ask through the interface the facet library registers under
// typeid(IJtSmartLW).name().
#pragma once

#include <kora/tag.h>

// Marks the kernel body; FACET_ERR_NOT_KERNEL_BODY for a tag that names no kernel body.
void FACET_JT_mark_smart_lw_kernel_body(int kernel_body);
// Whether the kernel body carries the mark (false for 0 and for any tag that is no kernel body).
bool FACET_JT_is_smart_lw_kernel_body(int kernel_body);

constexpr int FACET_ERR_NOT_KERNEL_BODY = 905002;  // the kernel tag names no body

namespace Kora::Facet::JT {

class IJtSmartLW {
 public:
  // Whether the solid body is smart lightweight: its kernel body carries the mark. False for any
  // other tag, and for a solid whose kernel body is not at hand.
  virtual bool IsSmartLWBody(tag_t solid) const = 0;

 protected:
  ~IJtSmartLW() = default;
};

}  // namespace Kora::Facet::JT
