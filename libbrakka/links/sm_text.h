// Texts and tag arrays in the host's SM memory that the scope owns: freed when the scope ends. The
// link queries hold what the host hands out this way so that no path, raised errors included,
// leaks one.
#pragma once

#include <kora/sm.h>
#include <kora/tag.h>

namespace Kora::Assy::Linkra {

struct SmText {
  char* text = nullptr;
  SmText() = default;
  explicit SmText(char* owned) : text(owned) {}
  SmText(const SmText&) = delete;
  SmText& operator=(const SmText&) = delete;
  ~SmText() { SM_free(text); }
  // The text, or "" when there is none.
  const char* get() const { return text != nullptr ? text : ""; }
};

// An SM array of tags and its count.
struct SmTags {
  int count = 0;
  tag_t* tags = nullptr;
  SmTags() = default;
  SmTags(const SmTags&) = delete;
  SmTags& operator=(const SmTags&) = delete;
  ~SmTags() { SM_free(tags); }
};

}  // namespace Kora::Assy::Linkra
