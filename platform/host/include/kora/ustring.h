// Kora::UString, the host's UTF-8 text class, and TEXT_s, its plain text record.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace Kora {

class UString {
 public:
  UString() = default;
  UString(const char* utf8) : text_(utf8 ? utf8 : "") {}
  UString(std::string utf8) : text_(std::move(utf8)) {}
  UString(std::string_view utf8) : text_(utf8) {}

  const char* utf8_str() const { return text_.c_str(); }
  const char* c_str() const { return text_.c_str(); }
  const std::string& str() const { return text_; }
  size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  // Number of Unicode code points.
  size_t length() const;

  static UString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // The text a printf-style format and its arguments make, of any length.
  static UString VFormat(const char* format, va_list args);
  // Equal ignoring the case of ASCII letters.
  bool equal_i(const UString& other) const;
  // A text in the process's locale encoding (LC_CTYPE) as UTF-8: passed through when the locale's
  // code set is UTF-8, otherwise read byte by byte as ISO-8859-1. A null text gives "".
  static UString from_locale(const char* text);
  // The text in the process's locale encoding, as from_locale reads it back: unchanged when the
  // code set is UTF-8, otherwise one ISO-8859-1 byte per character. A character that encoding lacks,
  // or a byte that is not UTF-8, becomes `unmappable`; with unmappable '\0' the answer is false
  // instead and *out is left as it was.
  bool to_locale(std::string* out, char unmappable = '\0') const;

  UString& operator+=(const UString& other) {
    text_ += other.text_;
    return *this;
  }
  friend UString operator+(UString a, const UString& b) { return a += b; }
  friend bool operator==(const UString& a, const UString& b) { return a.text_ == b.text_; }
  friend auto operator<=>(const UString& a, const UString& b) { return a.text_ <=> b.text_; }

 private:
  std::string text_;
};

}  // namespace Kora

// Whether the UTF-8 text holds only ASCII characters (every byte below 0x80); a null text is ASCII.
bool TEXT_is_ascii(const char* utf8);

// Plain text record crossing C-style interfaces; owns its bytes (freed by TEXT_free).
struct TEXT_s {
  char* str = nullptr;
  size_t length = 0;
};

void TEXT_init_string(TEXT_s* text, const char* utf8);
void TEXT_copy(TEXT_s* to, const TEXT_s* from);
void TEXT_free(TEXT_s* text);
int TEXT_compare(const TEXT_s* a, const TEXT_s* b);

// Checks the text manager's freed memory; raises an internal error when it finds damage.
void TEXT_mm_validate_freed();
// Makes the next checks find damage (tests of the world check).
void TEXT_mm_set_validate_failure(bool fail);
