// The host's marks of kernel edges that lie on facetted (mesh) geometry: the facet-body code
// marks them, and modelling code asks before choosing how to clean up such an edge. The marks are
// the kernel's (QW_EDGE_is_facetted): copies and received bodies keep them, undo restores them.
#pragma once

// Whether the kernel edge is marked facetted (unmarked edges, other entities and 0 are not).
bool IsEdgeFacetted(int qg_edge);
// Marks or unmarks a kernel edge; tag 0 and what is no edge are ignored.
void FACET_set_edge_facetted(int qg_edge, bool facetted);
// Clears the mark of every edge of the session.
void FACET_clear_facetted_edges();
