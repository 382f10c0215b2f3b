// Host string comparisons and length limits.
#include <kora/str.h>

#include <cctype>

int STR_compare_i(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  for (;; ++a, ++b) {
    const int ca = std::tolower(static_cast<unsigned char>(*a));
    const int cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

bool STR_exceeds_limits(const char* text, int max_bytes, int max_chars) {
  if (text == nullptr) return false;
  int bytes = 0, chars = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    ++bytes;
    // A character starts at every byte that is no UTF-8 continuation byte.
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++chars;
  }
  return bytes > max_bytes || chars > max_chars;
}
