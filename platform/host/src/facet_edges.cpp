// The set of kernel edges marked facetted by the host's facet-body code.
#include <kora/facet_edges.h>

#include <unordered_set>

namespace {

// Host main thread only, like the modelling code that uses it.
std::unordered_set<int>& FacettedEdges() {
  static std::unordered_set<int> edges;
  return edges;
}

}  // namespace

bool IsEdgeFacetted(int qg_edge) { return qg_edge != 0 && FacettedEdges().count(qg_edge) > 0; }

void FACET_set_edge_facetted(int qg_edge, bool facetted) {
  if (qg_edge == 0) return;
  if (facetted) {
    FacettedEdges().insert(qg_edge);
  } else {
    FacettedEdges().erase(qg_edge);
  }
}

void FACET_clear_facetted_edges() { FacettedEdges().clear(); }
