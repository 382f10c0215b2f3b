// Small queries on kernel topology in kernel tags and kernel units (edge curve types, fins on
// faces, directions, end points, lengths, midpoints, orthogonal edges, common edges, normals,
// surface types, axes), the clean-up of the edges a scribe left in a kernel group, and the host
// tags of kernel entities seen through an occurrence.
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_group.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_redundant.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kernel/occurrences.h>
#include <kora/error.h>
#include <kora/facet_edges.h>
#include <kora/sm.h>
#include <qx_queries.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Kora::QX::CheckKernel;
using Kora::QX::KernelArrayGuard;
using Kora::QX::KernelList;

struct EdgeGeometry {
  int curve = 0, type = 0, sense = 1;
  double start[3] = {0, 0, 0}, end[3] = {0, 0, 0}, params[2] = {0, 0};
};

EdgeGeometry AskGeometry(int entity, int option = 0) {
  EdgeGeometry g;
  int ifail = 0;
  KI_ougeef(&entity, &option, &g.curve, &g.type, g.start, g.end, g.params, &g.sense, &ifail);
  CheckKernel(ifail);
  return g;
}

int EdgeOrFin(int edge, int face) { return face == 0 ? edge : QX_qg_edge_ask_fin_on_face(edge, face); }

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

int EdgeOfFin(int fin) {
  int edge = 0, ifail = 0;
  const int edge_class = QW_CLASS_edge;
  KI_idscen(&fin, &edge_class, &edge, &ifail);
  CheckKernel(ifail);
  return edge;
}

// The direction and start of an edge or fin with its sense.
void DirectionAndStart(int entity, double d[3], double s[3]) {
  EdgeGeometry g = AskGeometry(entity);
  const bool against = g.sense != 1;
  for (int i = 0; i < 3; ++i) {
    d[i] = against ? g.start[i] - g.end[i] : g.end[i] - g.start[i];
    s[i] = against ? g.end[i] : g.start[i];
  }
  const double length = std::sqrt(Dot(d, d));
  if (std::fabs(length - 1.0) > 1e-7 && length > 0.0) {
    for (int i = 0; i < 3; ++i) d[i] /= length;
  }
}

// The fins of a loop in loop order as a legacy tag list, read by position from 1.
class LoopFins {
 public:
  explicit LoopFins(int loop) {
    int ifail = 0;
    const int fin_class = QW_CLASS_fin;
    KI_idcoen(&loop, &fin_class, &list_, &ifail);
    CheckKernel(ifail);
    guard_.Reset(list_);
    KI_colist(&list_, &count_, &ifail);
    CheckKernel(ifail);
  }
  int Count() const { return count_; }
  // 0 when the loop has no such fin.
  int PositionOf(int fin) const {
    int position = 0, ifail = 0;
    KI_srchtg(&list_, &fin, &position, &ifail);
    CheckKernel(ifail);
    return position;
  }
  int At(int position) const {
    int fin = 0, ifail = 0;
    const int one = 1;
    KI_gttgli(&list_, &position, &one, &fin, &ifail);
    CheckKernel(ifail);
    return fin;
  }

 private:
  int list_ = 0;
  int count_ = 0;
  Kora::QX::KernelEntityGuard guard_;
};

int GetEids(tag_t context, int count, const int* kernel_tags, tag_t** host_tags, bool checking) {
  *host_tags = static_cast<tag_t*>(SM_alloc(static_cast<size_t>(std::max(count, 1)) * sizeof(tag_t)));
  int found = 0;
  for (int i = 0; i < count; ++i) {
    const tag_t host = Kora::QX::SolidOccOfKernelTag(kernel_tags[i], context);
    if (host != NULL_TAG) {
      (*host_tags)[found++] = host;
    } else if (checking) {
      ERROR_lprintf("Assertion failed: found Gemkor entity [%d] with no eid\n", kernel_tags[i]);
    } else if (MACH__checking_level >= 1) {
      ERROR_lprintf("QX__get_eids_no_checking_sm: found QG tag [%d] with no eid\n", kernel_tags[i]);
    }
  }
  if (checking && found < count) {
    *host_tags = static_cast<tag_t*>(SM_realloc(*host_tags, static_cast<size_t>(std::max(found, 1)) * sizeof(tag_t)));
  }
  return found;
}

}  // namespace

int QX__get_eids_sm(tag_t context, int count, const int* kernel_tags, tag_t** host_tags) {
  return GetEids(context, count, kernel_tags, host_tags, true);
}

int QX__get_eids_no_checking_sm(tag_t context, int count, const int* kernel_tags, tag_t** host_tags) {
  return GetEids(context, count, kernel_tags, host_tags, false);
}

int QX_qg_edge_ask_curve_type(int edge) {
  if (MACH__checking_level >= 1 && edge == 0) ERROR_assertion_failed(__FILE__, __LINE__, "edge!=NULTAG");
  return AskGeometry(edge).type;
}

bool QX_qg_edge_is_linear(int edge) { return QX_qg_edge_ask_curve_type(edge) == QW_CLASS_line; }

int QX_qg_edge_ask_fin_on_face(int edge, int face) {
  for (int fin : KernelList([&](int*n, int**a) { return QW_EDGE_ask_fins(edge, n, a); })) {
    int owner = 0, ifail = 0;
    const int face_class = QW_CLASS_face;
    KI_idscen(&fin, &face_class, &owner, &ifail);
    if (ifail == 0 && owner == face) return fin;
  }
  return 0;
}

int QX_qg_edge_ask_direction(int edge, int face, double direction[3]) {
  const int entity = EdgeOrFin(edge, face);
  if (entity == 0) return -2;
  double start[3];
  DirectionAndStart(entity, direction, start);
  return AskGeometry(entity).type == QW_CLASS_line ? 0 : -1;
}

void QX_qg_edge_ask_start_and_end(int edge, int face, double start[3], double end[3]) {
  const int entity = EdgeOrFin(edge, face);
  if (entity == 0) return;
  EdgeGeometry g = AskGeometry(entity);
  const bool against = g.sense != 1;
  for (int i = 0; i < 3; ++i) {
    if (start) start[i] = against ? g.end[i] : g.start[i];
    if (end) end[i] = against ? g.start[i] : g.end[i];
  }
}

void QX_qg_edge_ask_start(int edge, int face, double point[3]) {
  QX_qg_edge_ask_start_and_end(edge, face, point, nullptr);
}

void QX_qg_edge_ask_end(int edge, int face, double point[3]) {
  QX_qg_edge_ask_start_and_end(edge, face, nullptr, point);
}

double QX_qg_edge_ask_length(int edge) {
  EdgeGeometry g = AskGeometry(edge);
  double d[3] = {g.end[0] - g.start[0], g.end[1] - g.start[1], g.end[2] - g.start[2]};
  return std::sqrt(Dot(d, d));
}

int QX_qg_edge_ask_midpoint(int edge, double point[3]) {
  EdgeGeometry g;
  int ifail = 0;
  const int option = 1;
  KI_ougeef(&edge, &option, &g.curve, &g.type, g.start, g.end, g.params, &g.sense, &ifail);
  if (ifail != 0) return ifail;
  const double t = 0.5 * (g.params[0] + g.params[1]);
  const int n_derivs = 0;
  double p[3];
  KI_enpopc(&g.curve, &t, &n_derivs, p, &ifail);
  if (ifail != 0) return ifail;
  for (int i = 0; i < 3; ++i) point[i] = p[i];
  return 0;
}

int QX_qg_edge_ask_ortho_edge(int edge, int face, int* ortho_edge) {
  const int fin = QX_qg_edge_ask_fin_on_face(edge, face);
  if (fin == 0) return -2;
  double d[3], s0[3], n[3], c[3];
  DirectionAndStart(fin, d, s0);
  QX_qg_face_ask_normal(face, n);
  c[0] = n[1] * d[2] - n[2] * d[1];
  c[1] = n[2] * d[0] - n[0] * d[2];
  c[2] = n[0] * d[1] - n[1] * d[0];
  std::vector<int> loops = KernelList([&](int* k, int** a) { return QW_FACE_ask_loops(face, k, a); });
  if (loops.size() != 1) return -3;
  const LoopFins fins(loops[0]);
  const int m = fins.Count();
  const int p = fins.PositionOf(fin);
  if (p == 0) return -3;
  auto at = [&](int position) { return fins.At(position); };
  double d2[3], s2[3];
  DirectionAndStart(at(p == 1 ? m : p - 1), d2, s2);
  if (std::fabs(Dot(d2, d)) < 1e-7 && Dot(d2, c) < 0) {
    *ortho_edge = EdgeOfFin(at(p == 1 ? m : p - 1));
    return 1;
  }
  DirectionAndStart(at(p >= m ? 1 : p + 1), d2, s2);
  if (std::fabs(Dot(d2, d)) < 1e-7 && Dot(d2, c) > 0) {
    *ortho_edge = EdgeOfFin(at(p >= m ? 1 : p + 1));
    return 1;
  }
  for (int k = 1; k <= m - 3; ++k) {
    const int other = at(((p + k) % m) + 1);
    DirectionAndStart(other, d2, s2);
    double w[3] = {s2[0] - s0[0], s2[1] - s0[1], s2[2] - s0[2]};
    if (std::fabs(std::fabs(Dot(d2, d)) - 1.0) < 1e-7 && Dot(w, c) > 0) {
      *ortho_edge = EdgeOfFin(other);
      return 2;
    }
  }
  return -3;
}

int QX_qg_edge_is_on_face(int edge, int face) {
  if (edge == 0 || face == 0) return 0;
  std::vector<int> faces = KernelList([&](int* n, int** a) { return QW_EDGE_ask_faces(edge, n, a); });
  return std::find(faces.begin(), faces.end(), face) != faces.end() ? 1 : 0;
}

int QX_qg_face_ask_common_edge(int face, int other_face) {
  std::vector<int> other = KernelList([&](int* n, int** a) { return QW_FACE_ask_edges(other_face, n, a); });
  std::vector<int> mine = KernelList([&](int* n, int** a) { return QW_FACE_ask_edges(face, n, a); });
  int common = 0;
  for (int e : mine) {
    if (std::find(other.begin(), other.end(), e) != other.end()) common = e;
  }
  return common;
}

void QX_qg_face_ask_normal(int face, double normal[3]) {
  double box[4];
  int ifail = 0;
  KI_enpben(&face, box, &ifail);
  if (ifail != 0) ERROR_raise(__FILE__, __LINE__, ifail, "KI_enpben error");
  int surf = 0, orientation = 0;
  CheckKernel(QW_FACE_ask_oriented_surf(face, &surf, &orientation));
  const double uv[2] = {0.5 * (box[0] + box[1]), 0.5 * (box[2] + box[3])};
  const int want = 1;
  double point[3];
  KI_enpops(&surf, uv, &want, point, normal, &ifail);
  CheckKernel(ifail);
  // The face's own normal: against the surface's where the face is reversed on it.
  if (!orientation) {
    for (int i = 0; i < 3; ++i) normal[i] = -normal[i];
  }
}

int QX_qg_face_ask_surface_type(int face) {
  if (MACH__checking_level >= 1 && face == 0) ERROR_assertion_failed(__FILE__, __LINE__, "face!=NULTAG");
  int surf = 0;
  CheckKernel(QW_FACE_ask_surf(face, &surf));
  if (MACH__checking_level >= 1 && surf == QW_ENTITY_null) {
    ERROR_assertion_failed(__FILE__, __LINE__, "surf!=QW_ENTITY_null");
  }
  int type = 0, ifail = 0, sense = 0;
  KI_outsur(&surf, &type, nullptr, nullptr, nullptr, nullptr, &sense, &ifail);
  CheckKernel(ifail);
  return type;
}

bool QX_qg_face_is_planar(int face) { return QX_qg_face_ask_surface_type(face) == QW_CLASS_plane; }

bool QX_qg_does_face_has_axis(tag_t face) {
  if (face == NULL_TAG) return false;
  const int qg_face = ES_solid_ask_gemkor_tag(face);
  QW_LOGICAL_t is = QW_LOGICAL_false;
  QW_ENTITY_is(qg_face, &is);
  if (!is) return false;
  int surf = 0, cls = 0;
  if (QW_FACE_ask_surf(qg_face, &surf) != 0 || QW_ENTITY_ask_class(surf, &cls) != 0) return false;
  return cls == QW_CLASS_cyl || cls == QW_CLASS_cone || cls == QW_CLASS_torus || cls == QW_CLASS_spun;
}

namespace {

int GroupCount(int group) {
  int n = 0;
  int* members = nullptr;
  CheckKernel(QW_GROUP_ask_entities(group, &n, &members));
  KernelArrayGuard guard(members);
  return n;
}

bool IsLaminarEdge(int entity) {
  int cls = 0;
  if (QW_ENTITY_ask_class(entity, &cls) != 0 || cls != QW_CLASS_edge) return false;
  QW_EDGE_type_s type{};
  CheckKernel(QW_EDGE_ask_type(entity, &type));
  return type.faces == QW_EDGE_type_laminar_c;
}

// A tracking record of the kernel, freed when it goes out of scope.
class TrackingGuard {
 public:
  TrackingGuard() = default;
  ~TrackingGuard() {
    if (record.n_track_records != 0 || record.track_records != nullptr) QW_TOPOL_track_r_f(&record);
  }
  TrackingGuard(const TrackingGuard&) = delete;
  TrackingGuard& operator=(const TrackingGuard&) = delete;
  QW_TOPOL_track_r_s record{0, nullptr};
};

}  // namespace

bool QX_DeleteWrongEdgesFromGroup(int& group, bool delete_all) {
  const std::vector<int> members = KernelList([&](int* n, int** a) { return QW_GROUP_ask_entities(group, n, a); });
  const int before = static_cast<int>(members.size());
  std::vector<int> treated;
  for (int entity : members) {
    if (delete_all || !IsLaminarEdge(entity)) treated.push_back(entity);
  }
  for (int entity : treated) {
    // An earlier clean-up may have removed this one.
    QW_LOGICAL_t alive = 0;
    int cls = 0;
    if (QW_ENTITY_is(entity, &alive) != 0 || !alive) continue;
    if (QW_ENTITY_ask_class(entity, &cls) != 0 || cls != QW_CLASS_edge) continue;
    const std::vector<int> faces = KernelList([&](int* n, int** a) { return QW_EDGE_ask_faces(entity, n, a); });
    if (faces.size() == 2) continue;
    if (IsEdgeFacetted(entity)) {
      QW_TOPOL_delete_redundant_2_o_s options{};
      options.o_t_version = 2;
      options.scope = QW_delete_redundant_local_c;
      options.action = QW_delete_redundant_merge_c;
      options.tracking = QW_delete_redundant_track_on_c;
      TrackingGuard tracking;
      CheckKernel(QW_TOPOL_delete_redundant_2(1, &entity, &options, &tracking.record));
    } else {
      CheckKernel(QW_TOPOL_delete_redundant(entity));
    }
  }
  return GroupCount(group) < before;
}
