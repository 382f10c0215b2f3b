// TEXT_format_string: the host's formatting of TEXT_s texts.
#include <kora/text_format.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Width is measured in characters, not bytes, so text with multi-byte characters still lines up.
// "ab" in width 5 gets three blanks, in front or, with left set, behind. Longer text is not cut.
std::string Pad(const std::string& text, int width, bool left) {
  const size_t characters = Kora::UString(text).length();
  if (width <= 0 || characters >= static_cast<size_t>(width)) return text;
  const std::string fill(static_cast<size_t>(width) - characters, ' ');
  return left ? text + fill : fill + text;
}

// Moves the caller's pointer past the digits it reads. Without digits it returns 0 and leaves the
// pointer alone, which callers take as no width.
int Digits(const char*& p) {
  int value = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) value = value * 10 + (*p++ - '0');
  return value;
}

}  // namespace

void TEXT_format_string(TEXT_s* result, const char* format, ...) {
  std::string out;
  va_list args;
  va_start(args, format);
  for (const char* p = format ? format : ""; *p != '\0';) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    // Remembered so that an unknown conversion can be copied out from its percent sign.
    const char* start = p++;
    if (*p == '%') {
      out += '%';
      ++p;
      continue;
    }
    const bool left = *p == '-';
    if (left) ++p;
    int width = Digits(p);
    // -1 means no precision was given, which differs from an explicit 0.
    int precision = -1;
    if (*p == '.') {
      ++p;
      precision = Digits(p);
    }
    char buffer[512];
    switch (*p) {
      case 'T': {
        const TEXT_s* text = va_arg(args, const TEXT_s*);
        // Built from the stored length rather than up to a terminator; a null text counts as empty
        // but is still padded.
        out += Pad(text && text->str ? std::string(text->str, text->length) : std::string(), width, left);
        ++p;
        break;
      }
      case 's': {
        const char* text = va_arg(args, const char*);
        out += Pad(text ? text : "", width, left);
        ++p;
        break;
      }
      case 'd':
        std::snprintf(buffer, sizeof buffer, "%d", va_arg(args, int));
        out += Pad(buffer, width, left);
        ++p;
        break;
      case 'u':
        std::snprintf(buffer, sizeof buffer, "%u", va_arg(args, unsigned int));
        out += Pad(buffer, width, left);
        ++p;
        break;
      case 'f': {
        ++p;
        // The host's own form gives the width and precision after the letter.
        if (width == 0 && precision < 0 && std::isdigit(static_cast<unsigned char>(*p))) {
          // A second pointer looks ahead, and p moves only if digits, a point and another digit
          // all follow. "%f8.3" with 3.14159 gives 3.142 behind three blanks, while "%f8" prints
          // the number with six decimals and then a literal 8.
          const char* q = p;
          const int w = Digits(q);
          if (*q == '.' && std::isdigit(static_cast<unsigned char>(q[1]))) {
            ++q;
            width = w;
            precision = Digits(q);
            p = q;
          }
        }
        std::snprintf(buffer, sizeof buffer, "%.*f", precision < 0 ? 6 : precision, va_arg(args, double));
        out += Pad(buffer, width, left);
        break;
      }
      default:
        // Not a conversion: copied as it stands.
        out.append(start, p);
        // Only the text before the unknown letter is copied here and no argument is taken; the
        // main loop then copies the letter itself.
        break;
    }
  }
  va_end(args);
  TEXT_init_string(result, out.c_str());
}
