// The value slots of attribute requests, as the fills of interfaces, linked features and inter-part
// expressions share them: a slot holds null or an SM text that the caller owns.
#pragma once

#include <kora/attr.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstring>
#include <string>

namespace Kora::ProdInt::Internal {

// Replaces a slot's text (null stays null until the end of the fill makes it "").
inline void Store(char** slot, char* text) {
  SM_free(*slot);
  *slot = text;
}
inline void Store(char** slot, const UString& text) { Store(slot, SM_string_copy(text.utf8_str())); }
inline void Store(char** slot, const std::string& text) { Store(slot, SM_string_copy(text.c_str())); }

inline void EmptyIfNull(char** slot) {
  if (*slot == nullptr) *slot = SM_string_copy("");
}

inline bool Is(const char* title, const char* known) { return std::strcmp(title, known) == 0; }

// A user attribute of the object carrying the title takes the slot unless a built-in value follows.
inline void FillUserAttributes(tag_t object, int count, const char* const* titles, char** values) {
  for (int i = 0; i < count; ++i) {
    if (titles[i] == nullptr) continue;
    Attr::Attr attribute;
    if (Attr::GetUserAttribute(object, Attr::Desc(UString(titles[i]), Attr::AnyType), &attribute)) {
      Store(&values[i], Attr::AskValueText(attribute));
    }
  }
}

}  // namespace Kora::ProdInt::Internal
