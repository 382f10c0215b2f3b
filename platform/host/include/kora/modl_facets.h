// Facetted geometry of the modelling utilities: whether a kernel face is facetted (a mesh).
#pragma once

namespace Kora::ModlUtils {

// Whether the kernel face lies on a mesh surface. This host's kernel makes no mesh surfaces, so
// no face is facetted.
bool IsFaceFacetted(int face);

}  // namespace Kora::ModlUtils
