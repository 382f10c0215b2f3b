// A tag kept across work that may delete its object: it reads as the null tag once its object is
// gone, and as its tag again when undo brings the object back. Tags are never handed out twice in a
// process, so a kept tag can never come to name another object.
#pragma once

#include <kora/tag.h>

namespace Kora {

class SafeTag {
 public:
  SafeTag() = default;
  SafeTag(tag_t tag) : m_tag(tag) {}  // NOLINT: a safe tag stands wherever a tag does
  // The tag while it names a live object (loaded or a stub), else NULL_TAG.
  tag_t GetTag() const;
  operator tag_t() const { return GetTag(); }
  // The tag as it was kept, live or not.
  tag_t GetKeptTag() const { return m_tag; }

 private:
  tag_t m_tag = NULL_TAG;
};

}  // namespace Kora
