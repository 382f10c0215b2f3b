// The marks of kernel edges on facetted geometry, kept by the kernel with the edges they mark.
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kora/facet_edges.h>

#include <vector>

namespace {

using Ask = QW_ERROR_code_t (*)(int, int*, int**);

// The values are copied out before the kernel's array is freed, so a caller can change entities
// while it walks the result. A failed ask gives an empty vector.
std::vector<int> Tags(Ask ask, int entity) {
  int n = 0;
  int* tags = nullptr;
  std::vector<int> out;
  if (ask(entity, &n, &tags) == 0 && tags != nullptr) out.assign(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

std::vector<int> SessionParts() {
  int n = 0;
  int* parts = nullptr;
  std::vector<int> out;
  if (QW_SESSION_ask_parts(&n, &parts) == 0 && parts != nullptr) out.assign(parts, parts + n);
  QW_MEMORY_free(parts);
  return out;
}

}  // namespace

// An edge of 0 and a failed query both count as not facetted.
bool IsEdgeFacetted(int qg_edge) {
  QW_LOGICAL_t facetted = QW_LOGICAL_false;
  return qg_edge != 0 && QW_EDGE_is_facetted(qg_edge, &facetted) == 0 && facetted == QW_LOGICAL_true;
}

void FACET_set_edge_facetted(int qg_edge, bool facetted) {
  QW_LOGICAL_t is = QW_LOGICAL_false;
  // The tag is first asked whether it is an entity, so that the class is asked of a live one only.
  if (qg_edge == 0 || QW_ENTITY_is(qg_edge, &is) != 0 || is != QW_LOGICAL_true) return;
  int cls = 0;
  if (QW_ENTITY_ask_class(qg_edge, &cls) != 0 || cls != QW_CLASS_edge) return;
  QW_EDGE__set_facetted(qg_edge, facetted ? QW_LOGICAL_true : QW_LOGICAL_false);
}

// Without a running session there is nothing to clear. Parts of a class other than body are passed
// over.
void FACET_clear_facetted_edges() {
  QW_LOGICAL_t running = QW_LOGICAL_false;
  if (QW_SESSION_is_running(&running) != 0 || running != QW_LOGICAL_true) return;
  for (int part : SessionParts()) {
    int cls = 0;
    if (QW_ENTITY_ask_class(part, &cls) != 0 || cls != QW_CLASS_body) continue;
    for (int edge : Tags(QW_BODY_ask_edges, part)) {
      // Edges without the mark are left alone, so the kernel is asked to change just those that
      // carry it.
      if (IsEdgeFacetted(edge)) QW_EDGE__set_facetted(edge, QW_LOGICAL_false);
    }
  }
}
