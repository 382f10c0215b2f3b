// Lines of the listing window written the way the host's information listings write them: a label
// with a text, a label with a real value in the work part's base unit of a measure, separators.
#pragma once

// "label" followed directly by the text, as one line.
void base_ListWin_OutputString(const char* label, const char* text);
// "label" followed by " = ", the value ("%.10g") and, for a measure (Kora::Part::Unit measure
// numbers; -1 none), a blank and the symbol of the work part's base unit of it (of the kernel
// unit when there is no work part), as one line.
void base_ListWin_OutputReal(const char* label, double value, int measure);
// Kind 0: a line of 72 "-"; any other kind: an empty line.
void base_ListWin_OutputSep(int kind);
