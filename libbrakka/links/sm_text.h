// A text in the host's SM memory that the scope owns: freed when the scope ends. The link queries
// hold the texts the host hands out this way so that no path, raised errors included, leaks one.
#pragma once

#include <kora/sm.h>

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

}  // namespace Kora::Assy::Linkra
