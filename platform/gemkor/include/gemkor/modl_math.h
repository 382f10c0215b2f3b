// The host modelling library's questions about kernel bodies that the kernel answers by
// computation of its own.
#pragma once

namespace Kora::ModlMath {

// Whether the body intersects itself: two of its faces or edges meet other than at the edges and
// vertices they share, or a face or edge crosses itself. Raises 820913 for a tag that names no
// live entity and 820914 for an entity that is no body.
bool QwBodyIsSelfIntersecting(int body);

}  // namespace Kora::ModlMath
