// Exported helpers of the part comparison.
#pragma once

#include <brakka_export.h>

#include <string>

namespace Kora {

// Elapsed seconds as "HH:MM:SS", preceded by the day count and a blank when a day or more.
BRAKKA_EXPORT std::string PART_COMPARE_FormatSecondsToClockString(double seconds);

}  // namespace Kora
