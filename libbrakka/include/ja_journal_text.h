// Texts the library writes into journals as literals of the journal language, so that a name
// taken from the model (a palette entry's name) stays one string literal in the replayed script.
#pragma once

#include <string>

namespace Kora::JAUTL {

// The journal languages of the runtime (JAM_get_journal_language).
enum JournalLanguage { kVisualBasic = 0, kCPlusPlus = 1, kJava = 2, kCSharp = 3, kPython = 4 };

// `text` as a double-quoted string literal of the language: quotes, backslashes and control
// characters are escaped as the language reads them, and so are the characters beyond ASCII that
// end a literal or a line (Visual Basic's curly and fullwidth quotes; U+0085, U+2028, U+2029);
// other bytes (UTF-8 included) are kept. A language outside the list is written as C++ is. A null
// text is the empty literal.
std::string QuoteJournalText(const char* text, int language);

}  // namespace Kora::JAUTL
