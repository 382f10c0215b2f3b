// Facetted (mesh) topology as the modelling utilities tell it: a kernel body, face or edge made of
// the edges that the host's facet-body code marked facetted (kora/facet_edges.h).
#pragma once

namespace Kora::ModlUtils {

// True for a marked edge, and for a body or face that has edges, all of them marked. False for
// any other entity, for 0, and for a tag the kernel does not know.
bool IsTopologyFacetted(int topol);

}  // namespace Kora::ModlUtils
