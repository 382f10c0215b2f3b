// Host string comparisons.
#pragma once

// Compares whole strings without regard to the case of ASCII letters: 0 when equal, else the sign
// of the first difference. A null string compares as the empty string.
int STR_compare_i(const char* a, const char* b);
// Whether the UTF-8 text is longer than `max_bytes` bytes or `max_chars` characters (a null text
// exceeds nothing).
bool STR_exceeds_limits(const char* text, int max_bytes, int max_chars);
