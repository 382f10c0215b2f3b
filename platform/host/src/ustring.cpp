// UString and TEXT_s.
#include <kora/l10n.h>
#include <kora/ustring.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

namespace Kora {

// Keeps text as UTF-8 bytes in text_ and converts it to and from the process's locale, beside a
// plain C text struct with functions of its own. Both conversions ask LocaleIsUtf8 first and pass
// the bytes through unchanged if it holds; otherwise they treat the locale as ISO-8859-1. Length
// counts characters by skipping continuation bytes, so C3 A9 counts as one. A TEXT_s owns a
// malloc'd str, which TEXT_free releases.
size_t UString::length() const {
  size_t n = 0;
  for (unsigned char c : text_) n += (c & 0xC0) != 0x80;
  return n;
}

UString UString::VFormat(const char* format, va_list args) {
  va_list copy;
  // vsnprintf uses up the list it is given, so the measuring pass takes a copy and args stays
  // fresh for the writing pass.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The extra byte in the size lets the terminating null land on the string's own terminator. A
  // negative n, a formatting error, gives an empty string.
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
  return UString(std::move(out));
}

UString UString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  UString out = VFormat(format, args);
  va_end(args);
  return out;
}

namespace {
// Whether the process's locale (LC_CTYPE) encodes text as UTF-8.
bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}
}  // namespace

UString UString::from_locale(const char* text) {
  if (text == nullptr) return UString();
  if (LocaleIsUtf8()) return UString(text);
  std::string out;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c) {
    if (*c < 0x80) {
      out += static_cast<char>(*c);
    } else {
      // The byte's value is its code point, U+0080 to U+00FF, which takes two bytes in UTF-8: E9
      // becomes C3 A9.
      out += static_cast<char>(0xC0 | (*c >> 6));
      out += static_cast<char>(0x80 | (*c & 0x3F));
    }
  }
  return UString(std::move(out));
}

bool UString::to_locale(std::string* out, char unmappable) const {
  if (LocaleIsUtf8()) {
    *out = text_;
    return true;
  }
  std::string converted;
  converted.reserve(text_.size());
  for (size_t i = 0; i < text_.size();) {
    const auto lead = static_cast<unsigned char>(text_[i]);
    if (lead < 0x80) {
      converted += static_cast<char>(lead);
      ++i;
      continue;
    }
    // The length of the sequence, so that an unmappable character is replaced once, not per byte.
    size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A sequence cut short by the end of the text or by a wrong following byte counts as one
    // unmappable byte, and the scan resumes at the next byte.
    bool whole = length > 1 && i + length <= text_.size();
    for (size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(text_[i + k]) & 0xC0) == 0x80;
    if (!whole) length = 1;
    // Only two-byte sequences of U+0080 to U+00FF have an ISO-8859-1 byte.
    if (whole && length == 2 && (lead == 0xC2 || lead == 0xC3)) {
      // For C3 A9 this is (3 << 6) | 0x29, which is E9.
      converted += static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(text_[i + 1]) & 0x3F));
    } else if (unmappable != '\0') {
      converted += unmappable;
    } else {
      // *out is assigned only after the loop, so it keeps its old value here.
      return false;
    }
    i += length;
  }
  *out = std::move(converted);
  return true;
}

bool UString::equal_i(const UString& other) const {
  if (text_.size() != other.text_.size()) return false;
  for (size_t i = 0; i < text_.size(); ++i) {
    // The casts matter: tolower is undefined for negative values, which bytes from 0x80 up can be
    // where char is signed.
    if (std::tolower(static_cast<unsigned char>(text_[i])) != std::tolower(static_cast<unsigned char>(other.text_[i])))
      return false;
  }
  return true;
}

namespace System::L10N {
UString Localize(const char*, const char*, const char* default_text, const char*, LocalizeCallback) {
  return UString(default_text);
}
}  // namespace System::L10N

}  // namespace Kora

// The old str is overwritten, not freed, so a text that already holds one must go through
// TEXT_free first. A null utf8 gives an allocated empty string.
void TEXT_init_string(TEXT_s* text, const char* utf8) {
  size_t n = utf8 ? std::strlen(utf8) : 0;
  text->str = static_cast<char*>(std::malloc(n + 1));
  if (n) std::memcpy(text->str, utf8, n);
  text->str[n] = '\0';
  text->length = n;
}

void TEXT_copy(TEXT_s* to, const TEXT_s* from) { TEXT_init_string(to, from->str); }

void TEXT_free(TEXT_s* text) {
  std::free(text->str);
  text->str = nullptr;
  text->length = 0;
}

// A freed text, whose str is null, compares equal to an empty one.
int TEXT_compare(const TEXT_s* a, const TEXT_s* b) { return std::strcmp(a->str ? a->str : "", b->str ? b->str : ""); }
