// Facetted topology: bodies and faces whose edges are all marked facetted.
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kora/facet_edges.h>
#include <kora/modl_facet_topology.h>

namespace Kora::ModlUtils {

namespace {

bool AllEdgesFacetted(int n, const int* edges) {
  if (n == 0) return false;
  for (int i = 0; i < n; ++i) {
    if (!IsEdgeFacetted(edges[i])) return false;
  }
  return true;
}

}  // namespace

bool IsTopologyFacetted(int topol) {
  if (topol == 0) return false;
  int cls = 0;
  if (QW_ENTITY_ask_class(topol, &cls) != 0) return false;
  if (cls == QW_CLASS_edge) return IsEdgeFacetted(topol);
  if (cls != QW_CLASS_body && cls != QW_CLASS_face) return false;
  int n = 0;
  int* edges = nullptr;
  const int code = cls == QW_CLASS_body ? QW_BODY_ask_edges(topol, &n, &edges) : QW_FACE_ask_edges(topol, &n, &edges);
  const bool facetted = code == 0 && AllEdgesFacetted(n, edges);
  QW_MEMORY_free(edges);
  return facetted;
}

}  // namespace Kora::ModlUtils
