// Blend identification of kernel faces: the kernel's blend test per face, and blend chains grown
// across tangent edges to neighbouring blends.
#include <gemkor/gemkor.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_geom.h>
#include <kora/error.h>
#include <kora/sc_blends.h>
#include <kora/sm.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace {

// The support faces of the face as a blend (none: not a blend).
std::vector<int> Supports(int face, double tolerance) {
  QW_FACE_find_blend_unders_o_s options;
  options.tolerance = tolerance > 0.0 ? tolerance : options.tolerance;
  int n = 0;
  int* counts = nullptr;
  int** unders = nullptr;
  std::vector<int> out;
  if (QW_FACE_find_blend_unders(face, &options, &n, &counts, &unders) != 0) return out;
  for (int i = 0; i < n; ++i) {
    out.insert(out.end(), unders[i], unders[i] + counts[i]);
    QW_MEMORY_free(unders[i]);
  }
  QW_MEMORY_free(counts);
  QW_MEMORY_free(unders);
  return out;
}

bool IsBlend(int face, double tolerance) { return !Supports(face, tolerance).empty(); }

std::vector<int> Taken(int n, int* tags) {
  std::vector<int> out(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

// The face's unit normal (in the face's sense) at the point of its surface nearest the position.
bool FaceNormal(int face, const QW_VECTOR_s& position, double normal[3]) {
  int surf = 0;
  QW_LOGICAL_t orientation = QW_LOGICAL_true;
  if (QW_FACE_ask_oriented_surf(face, &surf, &orientation) != 0 || surf == 0) return false;
  double uv[2];
  QW_VECTOR_s closest{}, point{}, n{};
  if (QW_SURF_find_closest(surf, &position, uv, &closest) != 0) return false;
  if (QW_SURF_eval_with_normal(surf, uv[0], uv[1], &point, &n) != 0) return false;
  for (int k = 0; k < 3; ++k) normal[k] = orientation ? n.coord[k] : -n.coord[k];
  return true;
}

// Whether the two faces meet tangentially at the middle of the edge.
bool TangentAt(int edge, int a, int b, double tolerance) {
  int curve = 0;
  QW_INTERVAL_s interval{};
  if (QW_EDGE_ask_curve(edge, &curve) != 0 || curve == 0) return false;
  if (QW_CURVE_ask_interval(curve, &interval) != 0) return false;
  QW_VECTOR_s mid{};
  if (QW_CURVE_eval(curve, 0.5 * (interval.value[0] + interval.value[1]), 0, &mid) != 0) return false;
  double na[3], nb[3];
  if (!FaceNormal(a, mid, na) || !FaceNormal(b, mid, nb)) return false;
  const double dot = na[0] * nb[0] + na[1] * nb[1] + na[2] * nb[2];
  const double cross[3] = {na[1] * nb[2] - na[2] * nb[1], na[2] * nb[0] - na[0] * nb[2], na[0] * nb[1] - na[1] * nb[0]};
  const double sine = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
  return dot > 0.0 && sine <= std::max(tolerance, 1e-5);
}

// Blend faces beside the blend that run on from it: tangent along a common edge, and neither
// resting on the other (a blend on a blend is not of its chain).
std::vector<int> ChainNeighbours(int blend, double tolerance) {
  std::vector<int> out;
  const std::vector<int> own = Supports(blend, tolerance);
  int n = 0;
  int* edges = nullptr;
  if (QW_FACE_ask_edges(blend, &n, &edges) != 0) return out;
  for (int edge : Taken(n, edges)) {
    int nf = 0;
    int* faces = nullptr;
    if (QW_EDGE_ask_faces(edge, &nf, &faces) != 0) continue;
    for (int other : Taken(nf, faces)) {
      if (other == blend || std::find(own.begin(), own.end(), other) != own.end()) continue;
      const std::vector<int> theirs = Supports(other, tolerance);
      if (theirs.empty() || std::find(theirs.begin(), theirs.end(), blend) != theirs.end()) continue;
      if (TangentAt(edge, blend, other, tolerance)) out.push_back(other);
    }
  }
  return out;
}

}  // namespace

void SC_FACE__indentify_blends(int n_faces, const int* faces, tag_t feature, int option, double tolerance,
                               int* n_blends, int** blends) {
  (void)feature;
  *n_blends = 0;
  *blends = nullptr;
  if (option != SC_BLEND_identify && option != SC_BLEND_chain) {
    ERROR_raise(__FILE__, __LINE__, SC_BLEND_ERR_BAD_OPTION, "Unknown blend identification option %d", option);
  }
  std::vector<int> found;
  std::set<int> seen;
  for (int i = 0; i < n_faces; ++i) {
    if (seen.count(faces[i]) == 0 && IsBlend(faces[i], tolerance)) {
      seen.insert(faces[i]);
      found.push_back(faces[i]);
    }
  }
  if (option == SC_BLEND_chain) {
    for (size_t i = 0; i < found.size(); ++i) {
      for (int next : ChainNeighbours(found[i], tolerance)) {
        if (seen.insert(next).second) found.push_back(next);
      }
    }
  }
  if (found.empty()) return;
  *n_blends = static_cast<int>(found.size());
  *blends = static_cast<int*>(SM_alloc(found.size() * sizeof(int)));
  std::memcpy(*blends, found.data(), found.size() * sizeof(int));
}
