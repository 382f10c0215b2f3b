// The host's record of kernel edges that belong to facetted (mesh) geometry: the facet-body code
// marks them, and modelling code asks before choosing how to clean up such an edge.
#pragma once

// Whether the kernel edge was marked facetted (unmarked edges are not).
bool IsEdgeFacetted(int qg_edge);
// Marks or unmarks a kernel edge; tag 0 is ignored.
void FACET_set_edge_facetted(int qg_edge, bool facetted);
// Forgets every mark (at the end of a kernel session).
void FACET_clear_facetted_edges();
