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
// null (or 0), the chain of segments for sweep type 3 (a channel of simplified segments, by
// address: its start record, then lines and arcs, each swept as a piece and the pieces united), the kernel entity to sweep (in; out, the
// section's body when a section is given) and the status. What to do comes from swpcom.
BRAKKA_EXTERN_C void qxswpt(const int* mode, const int* section, const void* chain, int* entity, int* status);
// A tube: a circular section of the radius (model units) at the start of the chain of segments
// (a channel of simplified segments, by address) swept along its lines and arcs, closed on itself
// for a chain marked closed. The first three arguments are not read. The body made (0 after a
// failure), the failure flag (1 when nothing was made) and the status.
BRAKKA_EXTERN_C void qxtube(const void* unused1, const void* unused2, const void* unused3, const double* radius,
                            const void* chain, int* body, int* failed, int* status);
