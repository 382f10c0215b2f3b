// Facetted topology: bodies and faces whose edges are all marked facetted, and bodies with facet
// geometry.
#include <gemkor/qw_body.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kora/facet_edges.h>
#include <kora/legacy_commons.h>
#include <kora/modl_facet_topology.h>

#include <numbers>

namespace Kora::ModlUtils {

namespace {

// Tells whether topology is facetted from the marks on its edges, and makes facetted copies of
// exact bodies and faces on request. The librarian keeps its copies in a map by exact topology and
// marks their edges, which is how the queries here recognise them later. Its destructor unmarks
// and deletes the copies, so a tag it made must not be used after it is gone.
bool AllEdgesFacetted(int n, const int* edges) {
  // Without this the loop would pass on no edges, and an edgeless body would count as facetted.
  if (n == 0) return false;
  for (int i = 0; i < n; ++i) {
    if (!IsEdgeFacetted(edges[i])) return false;
  }
  return true;
}

}  // namespace

bool IsTopologyFacetted(int topol) {
  QW_LOGICAL_t is = QW_LOGICAL_false;
  if (topol == 0 || QW_ENTITY_is(topol, &is) != 0 || is != QW_LOGICAL_true) return false;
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

std::unique_ptr<CurvyToQGMOptionData> CurvyToQGMOptionDataFactory::Create() {
  auto data = std::make_unique<CurvyToQGMOptionData>();
  FillOptionData(data.get(), 0.0, 0.0);
  return data;
}

void FillOptionData(CurvyToQGMOptionData* data, double chord_tolerance, double angle_tolerance) {
  // Zero or less selects the default, so Create, which passes 0.0 twice, gets 0.01 and 15.0. The
  // angle is in degrees.
  data->chord_tolerance = chord_tolerance > 0.0 ? chord_tolerance : 0.01;
  data->angle_tolerance = angle_tolerance > 0.0 ? angle_tolerance : 15.0;
}

MultiBodyCurvyToTessaricMapLibrarian::MultiBodyCurvyToTessaricMapLibrarian(const CurvyToQGMOptionData& options)
    : options_(options) {}

MultiBodyCurvyToTessaricMapLibrarian::~MultiBodyCurvyToTessaricMapLibrarian() {
  for (const auto& [exact, facetted] : made_) {
    int n = 0;
    int* edges = nullptr;
    if (QW_BODY_ask_edges(facetted, &n, &edges) == 0) {
      // The marks come off while the copy's edges still exist; the delete below takes them away.
      for (int i = 0; i < n; ++i) FACET_set_edge_facetted(edges[i], false);
    }
    QW_MEMORY_free(edges);
    QW_ENTITY_delete(1, &facetted);
  }
}

int MultiBodyCurvyToTessaricMapLibrarian::AskEquivalentTessaricTopol(int topol) {
  if (IsTopologyFacetted(topol)) return topol;
  const auto found = made_.find(topol);
  if (found != made_.end()) return found->second;
  int cls = 0;
  if (QW_ENTITY_ask_class(topol, &cls) != 0) return 0;
  // A face is facetted as a sheet of its own.
  int exact = topol, sheet = 0;
  if (cls == QW_CLASS_face) {
    if (QW_FACE_make_sheet_body(1, &topol, &sheet) != 0) return 0;
    exact = sheet;
  } else if (cls != QW_CLASS_body) {
    return 0;
  }
  int facetted = 0;
  // The kernel takes its own length unit and radians: the default 15 degrees become about 0.262.
  const double chord = options_.chord_tolerance * qxsfac.model_to_kernel;
  const double angle = options_.angle_tolerance * std::numbers::pi / 180.0;
  const bool made = QW_BODY_make_facetted_copy(exact, chord, angle, &facetted) == 0 && facetted != 0;
  // The temporary sheet goes before the result is looked at, so a failed copy does not leave it
  // behind.
  if (sheet != 0) QW_ENTITY_delete(1, &sheet);
  if (!made) return 0;
  int n = 0;
  int* edges = nullptr;
  if (QW_BODY_ask_edges(facetted, &n, &edges) == 0) {
    for (int i = 0; i < n; ++i) FACET_set_edge_facetted(edges[i], true);
  }
  QW_MEMORY_free(edges);
  // Keyed by the tag the caller gave, not by the sheet, so asking for the same face again finds
  // this copy.
  made_[topol] = facetted;
  return facetted;
}

bool IsBodyFacetted(int body) {
  QW_LOGICAL_t is = QW_LOGICAL_false;
  if (body == 0 || QW_ENTITY_is(body, &is) != 0 || is != QW_LOGICAL_true) return false;
  int cls = 0;
  if (QW_ENTITY_ask_class(body, &cls) != 0 || cls != QW_CLASS_body) return false;
  int n = 0;
  int* edges = nullptr;
  bool facetted = false;
  if (QW_BODY_ask_edges(body, &n, &edges) == 0) {
    // One marked edge is enough here, while IsTopologyFacetted needs all of them marked: a body
    // with 1 of 12 edges marked passes only this test.
    for (int i = 0; i < n && !facetted; ++i) facetted = IsEdgeFacetted(edges[i]);
  }
  QW_MEMORY_free(edges);
  return facetted;
}

}  // namespace Kora::ModlUtils
