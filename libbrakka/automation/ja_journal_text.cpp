// String literals of the journal languages for texts taken from the model.
#include <ja_journal_text.h>

#include <cstdio>
#include <cstring>

namespace Kora::JAUTL {

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// The escape of a control character in a C-family literal; the named escapes first, since every
// language reads those alike.
std::string ControlEscape(unsigned char c, int language) {
  switch (c) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      break;
  }
  char buffer[8];
  if (language == kCSharp) {
    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);  // C# has no octal escapes
  } else if (language == kPython) {
    std::snprintf(buffer, sizeof buffer, "\\x%02x", c);  // exactly two digits in Python
  } else {
    // Three octal digits end the escape whatever follows (a hex escape would run on into a
    // following digit in C++, and a Java \u escape is read before the literal is).
    std::snprintf(buffer, sizeof buffer, "\\%03o", c);
  }
  return buffer;
}

// Characters beyond ASCII that a language reads as ending the literal or the line, by their UTF-8
// bytes: Visual Basic takes the curly and fullwidth quotes for its quote, and the next line, line
// separator and paragraph separator end a line there and in C#.
struct WideCharacter {
  const char* utf8;
  unsigned code;
  bool quote;
};
constexpr WideCharacter kWideCharacters[] = {
    {"\xE2\x80\x9C", 0x201C, true},  {"\xE2\x80\x9D", 0x201D, true},  {"\xEF\xBC\x82", 0xFF02, true},
    {"\xC2\x85", 0x0085, false},      {"\xE2\x80\xA8", 0x2028, false}, {"\xE2\x80\xA9", 0x2029, false},
};

// The character at `p` when it is one of those; its bytes are then `length` long.
const WideCharacter* WideCharacterAt(const char* p, size_t* length) {
  for (const WideCharacter& wide : kWideCharacters) {
    const size_t n = std::strlen(wide.utf8);
    if (std::strncmp(p, wide.utf8, n) == 0) {
      *length = n;
      return &wide;
    }
  }
  return nullptr;
}

// Visual Basic has no escapes: a quote is doubled, and a control character, or a character the
// language reads as a quote or a line end, leaves the literal and joins it as a character code.
std::string QuoteVisualBasic(const char* text) {
  std::string quoted = "\"";
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    size_t length = 0;
    if (c == '"') {
      quoted += "\"\"";
    } else if (IsControl(c)) {
      quoted += "\" & Chr(" + std::to_string(c) + ") & \"";
    } else if (const WideCharacter* wide = WideCharacterAt(p, &length)) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "\" & ChrW(&H%X) & \"", wide->code);
      quoted += buffer;
      p += length - 1;
    } else {
      quoted += *p;
    }
  }
  return quoted + "\"";
}

}  // namespace

std::string QuoteJournalText(const char* text, int language) {
  if (text == nullptr) text = "";
  if (language == kVisualBasic) return QuoteVisualBasic(text);
  std::string quoted = "\"";
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    size_t length = 0;
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += *p;
    } else if (c == '?' && language == kCPlusPlus) {
      // Where trigraphs are read, "??/" is a backslash that would escape what follows.
      quoted += "\\?";
    } else if (IsControl(c)) {
      quoted += ControlEscape(c, language);
    } else if (const WideCharacter* wide = WideCharacterAt(p, &length); wide != nullptr && !wide->quote) {
      // A line end inside a literal is refused by C#; written as an escape it reads the same in
      // every C-family language.
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", wide->code);
      quoted += buffer;
      p += length - 1;
    } else {
      quoted += *p;
    }
  }
  return quoted + "\"";
}

}  // namespace Kora::JAUTL
