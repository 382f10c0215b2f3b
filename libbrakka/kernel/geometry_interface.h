// Internals of the kernel queries: which host edges and faces are answered through the host
// geometry library's interface objects instead of their kernel entities.
#pragma once

#include <kora/tag.h>

namespace Kora::QX {

// An edge the geometry library serves that is no solid edge, or any edge it serves while the
// interfaces are switched on for solids.
bool IsInterfaceEdge(tag_t edge);
bool IsInterfaceFace(tag_t face);

}  // namespace Kora::QX
