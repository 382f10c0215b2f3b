// The host's text formatting into TEXT_s: printf-like conversions with %T for a TEXT_s argument.
#pragma once

#include <kora/ustring.h>

// Formats into `result` (made anew; a text it held before is not freed). Conversions, each
// "%" [-] [width] then:
//   T  a const TEXT_s* (null or empty: nothing), padded to the width in characters;
//   s  a const char*;  d  an int;  u  an unsigned int;
//   f  a double, "%[width][.precision]f" as printf, or in the host's own form "%fW.P" with the
//      width W and the precision P after the letter (6 decimals when none is given);
//   %% a percent sign.
// "-" pads on the right; otherwise on the left. An unknown conversion is copied as it stands.
void TEXT_format_string(TEXT_s* result, const char* format, ...);
