// String literals of the journal languages for texts taken from the model.
#include <ja_journal_text.h>

#include <cstdio>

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

// Visual Basic has no escapes: a quote is doubled, and a control character leaves the literal
// and joins it as a character code.
std::string QuoteVisualBasic(const char* text) {
  std::string quoted = "\"";
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"') {
      quoted += "\"\"";
    } else if (IsControl(c)) {
      quoted += "\" & Chr(" + std::to_string(c) + ") & \"";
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
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += *p;
    } else if (IsControl(c)) {
      quoted += ControlEscape(c, language);
    } else {
      quoted += *p;
    }
  }
  return quoted + "\"";
}

}  // namespace Kora::JAUTL
