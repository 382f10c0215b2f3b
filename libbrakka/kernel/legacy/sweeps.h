// Legacy sweep routines over the older kernel interface: a body, sheet or section of host curves
// swept along a vector or about an axis as the host's sweep common swpcom says, with tapers, and
// rotational sweeps that the kernel refuses whole made in parts.
#pragma once

#include <brakka_export.h>

// Statuses of the sweeps.
constexpr int QXSWPT_ERR_NO_SOLID = 101;        // a section that gave no surface, in mode 1
constexpr int QXSWPT_ERR_SHORT_CHAIN = 999;     // a chain of fewer than two segments
constexpr int QXSWPT_ERR_INVALID_BODY = 13403;  // the kernel reported an invalid swept body

// One sweep: the mode (1 asks for a solid), a kernel list of host curves forming the section or
// null (or 0), the chain of segments for sweep type 3, the kernel entity to sweep (in; out, the
// section's body when a section is given) and the status. What to do comes from swpcom.
BRAKKA_EXTERN_C void qxswpt(const int* mode, const int* section, const void* chain, int* entity, int* status);
