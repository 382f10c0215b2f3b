// Part attributes of JT import: read, written and removed by title inside the part's
// transient-modification bracket, so that bookkeeping never marks a part modified.
#pragma once

#include <kora/attr.h>
#include <kora/part_foreign.h>
#include <kora/tag.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

namespace Kora::Facet::JT {
class IJtSmartLW;
}

namespace Kora::Jt2qv::Internal {

// The facet library's smart lightweight interface, null while it offers none.
const Facet::JT::IJtSmartLW* FindJtSmartLW();

// Sets the part's transient-modification flag for the scope and clears it again at the end
// (also when the scope throws) unless it was set before.
class TransientModBracket {
 public:
  explicit TransientModBracket(tag_t part) : part_(part), was_set_(PART_set_transient_mod(part)) {}
  ~TransientModBracket() {
    if (!was_set_) PART_clear_transient_mod(part_);
  }
  TransientModBracket(const TransientModBracket&) = delete;
  TransientModBracket& operator=(const TransientModBracket&) = delete;

 private:
  tag_t part_;
  bool was_set_;
};

// Reads up to `count` decimal integers from the start of the text, each but the last followed by
// the separator, as "%d|%d|..." scans them, except that a number outside the range of an int ends
// the read unmatched rather than wrapping. Answers how many were read; `*rest` (may be null) is
// the text after the separator that follows the last one read, null when none follows it.
inline int ReadSeparatedInts(const char* text, char separator, int count, int* values, const char** rest) {
  if (rest) *rest = nullptr;
  const char* at = text;
  int read = 0;
  while (read < count) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(at, &end, 10);
    if (end == at || errno == ERANGE || value < INT_MIN || value > INT_MAX) break;
    values[read++] = static_cast<int>(value);
    at = end;
    if (*at != separator) break;
    ++at;
    if (read == count && rest) *rest = at;
  }
  return read;
}

inline std::optional<std::string> AskString(tag_t holder, const char* title) {
  Attr::Attr value;
  if (!Attr::GetUserAttribute(holder, Attr::Desc(UString(title), Attr::String), &value)) return std::nullopt;
  return std::string(value.GetString().utf8_str());
}

inline std::optional<int> AskInteger(tag_t holder, const char* title) {
  Attr::Attr value;
  if (!Attr::GetUserAttribute(holder, Attr::Desc(UString(title), Attr::Integer), &value)) return std::nullopt;
  return value.GetInteger();
}

inline bool HasAttribute(tag_t holder, const char* title, int type) {
  Attr::Attr value;
  return Attr::GetUserAttribute(holder, Attr::Desc(UString(title), type), &value);
}

inline void SetString(tag_t part, const char* title, const std::string& text) {
  TransientModBracket bracket(part);
  Attr::SetUserAttribute(part, Attr::Desc(UString(title), Attr::String), Attr::Attr::MakeString(UString(text)));
}

inline void SetInteger(tag_t part, const char* title, int value) {
  TransientModBracket bracket(part);
  Attr::SetUserAttribute(part, Attr::Desc(UString(title), Attr::Integer), Attr::Attr::MakeInteger(value));
}

// Removes the attribute of the title and type (Attr::AnyType: of any type); false when none.
inline bool Remove(tag_t part, const char* title, int type) {
  if (!HasAttribute(part, title, type)) return false;
  TransientModBracket bracket(part);
  return Attr::RemoveUserAttributeArray(part, Attr::Desc(UString(title), type));
}

}  // namespace Kora::Jt2qv::Internal
