// The host's legacy common blocks of the attribute and information routines: atbute (the units
// of the five attribute work files a key listing reads) and filmnp (the unit of the tag work file).
#pragma once

#include <kora/legacy_commons.h>

// Words 11 to 15: the units of the attribute work files of legacy types 1 to 5, in type order.
extern LEGACY_common_s<256> atbute;
constexpr int ATBUTE_FIRST_UNIT_WORD = 11;
// Word 0: the unit of the work file that tags are appended to.
extern LEGACY_common_s<64> filmnp;
constexpr int FILMNP_UNIT_WORD = 0;
// Both blocks back to zeros.
void LEGACY_attr_commons_reset();
