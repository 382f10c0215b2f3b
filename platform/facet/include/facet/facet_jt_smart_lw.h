// JT smart lightweight bodies: facet models read from a JT file's smart lightweight data carry a
// mark, and a solid body that such a model stands for is smart lightweight. Other libraries ask
// through the interface the facet library registers under typeid(IJtSmartLW).name().
#pragma once

#include <kora/tag.h>

// The facet model's smart lightweight mark (logged for undo, filed with the model); the query
// answers false for a tag that names no facet model.
void FACET_JT_set_smart_lw(tag_t model, bool smart_lw);
bool FACET_JT_is_smart_lw(tag_t model);

namespace Kora::Facet::JT {

class IJtSmartLW {
 public:
  // Whether the solid body is smart lightweight: one of its loaded faceted bodies was made from
  // smart lightweight data. False for any other tag.
  virtual bool IsSmartLWBody(tag_t solid) const = 0;

 protected:
  ~IJtSmartLW() = default;
};

}  // namespace Kora::Facet::JT
