// Face queries: surface class and data, normal direction, coverage of the surface's parameter
// range, loops, edges and adjacent faces, box, centroid and area of host faces, in model units
// and the occurrence's frame; and the error table of the kernel exchange layer.
#include <entity/solid_topol.h>
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_topol.h>
#include <kernel/occurrences.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/sm.h>
#include <qx_queries.h>
#include <qx_table.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace Kora::QX;

bool IsSolidFace(tag_t face) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(PrototypeOf(face));
  return object != nullptr && Kora::OM::IsSubClass(object->askClassId(), Kora::Solid::FaceClassId);
}

void AppendToList(int list, const std::vector<tag_t>& tags) {
  if (tags.empty()) return;
  std::vector<int> values(tags.begin(), tags.end());
  const int position = 0;
  int count = static_cast<int>(values.size());
  int ifail = 0;
  KI_ptinli(&list, &position, &count, values.data(), &ifail);
  CheckKernel(ifail);
}

std::vector<tag_t> HostTags(tag_t context, const std::vector<int>& kernel) {
  tag_t* hosts = nullptr;
  const int n = QX__get_eids_sm(context, static_cast<int>(kernel.size()), kernel.data(), &hosts);
  std::vector<tag_t> out(hosts, hosts + n);
  SM_free(hosts);
  return out;
}

std::vector<tag_t> FaceEdges(tag_t face) {
  int count = 0;
  tag_t* edges = nullptr;
  QX_face_ask_edges_sm(face, &count, &edges);
  std::vector<tag_t> out(edges, edges + count);
  SM_free(edges);
  return out;
}

bool IsPeriodic(int kind) { return kind == QW_PARAM_bound_periodic_c || kind == 13736; }

struct Coverage {
  int type = 1;
  int full_u = 0;
  int full_v = 0;
};

Coverage CoverageOf(tag_t face) {
  Coverage c;
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  double box[4], ranges[4];
  int kinds[4], ifail = 0;
  KI_enpben(&qg_face, box, &ifail);
  CheckKernel(ifail);
  int surf = 0;
  CheckKernel(QW_FACE_ask_surf(qg_face, &surf));
  KI_ensupa(&surf, ranges, kinds, &ifail);
  CheckKernel(ifail);
  const bool full_u = std::fabs((box[1] - box[0]) - (ranges[1] - ranges[0])) <= 1e-10;
  const bool full_v = std::fabs((box[3] - box[2]) - (ranges[3] - ranges[2])) <= 1e-10;
  const bool per_u = IsPeriodic(kinds[0]) || IsPeriodic(kinds[1]);
  const bool per_v = IsPeriodic(kinds[2]) || IsPeriodic(kinds[3]);
  // One periodic direction: closed there, one more for each degenerate end the face reaches.
  auto one_direction = [&](bool full, int* flag, int low_kind, int high_kind, double face_lo, double face_hi, double lo,
                           double hi) {
    if (!full) return 1;
    *flag = 1;
    int type = 2;
    if (low_kind == QW_PARAM_bound_degenerate_c && std::fabs(face_lo - lo) <= 1e-10) type = 3;
    if (high_kind == QW_PARAM_bound_degenerate_c && std::fabs(face_hi - hi) <= 1e-10) ++type;
    return type;
  };
  if (!per_u && !per_v) {
    c.type = 1;
  } else if (per_v && !per_u) {
    c.type = one_direction(full_v, &c.full_v, kinds[0], kinds[1], box[0], box[1], ranges[0], ranges[1]);
  } else if (per_u && !per_v) {
    c.type = one_direction(full_u, &c.full_u, kinds[2], kinds[3], box[2], box[3], ranges[2], ranges[3]);
  } else if (full_u && full_v) {
    c.type = 5;
    c.full_u = c.full_v = 1;
  } else if (full_u || full_v) {
    c.type = 2;
    (full_u ? c.full_u : c.full_v) = 1;
  }
  return c;
}

std::vector<int> LoopsOfKind(int qg_face, int wanted) {
  std::vector<int> out;
  for (int loop : KernelList([&](int*n, int**a) { return QW_FACE_ask_loops(qg_face, n, a); })) {
    int kind = 0, ifail = 0;
    KI_enloty(&loop, &kind, &ifail);
    CheckKernel(ifail);
    if (kind == wanted) out.push_back(loop);
  }
  return out;
}

void LoopsToLists(tag_t face, int list, int* count, int wanted, const char* name) {
  if (MACH__checking_level >= 1 && (face == NULL_TAG || list == 0)) {
    ERROR_internal(__FILE__, __LINE__, "Null tag sent to %s %u %d\n", name, face, list);
  }
  *count = 0;
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  for (int loop : LoopsOfKind(qg_face, wanted)) {
    std::vector<int> edges = KernelList([&](int* n, int** a) { return QW_LOOP_ask_edges(loop, n, a); });
    if (edges.empty()) continue;
    ++*count;
    int sub = 0, ifail = 0;
    const int int_list = QW_CLASS_int_list;
    KI_crlist(&int_list, &sub, &ifail);
    CheckKernel(ifail);
    AppendToList(sub, HostTags(face, edges));
    const int position = 0, one = 1;
    KI_pttgli(&list, &position, &one, &sub, &ifail);
    CheckKernel(ifail);
  }
}

const ERROR_message_s kMessages[] = {
    {610001, "Occurrence of objects not allowed in this context"},
    {610002, "Error - trying to set transluscence on an occurrence"},
    {610003, "Error - trying to set grid count on an occurrence"},
    {610004, "Cannot find QV object from Gemkor tag"},
    {610005, "Cannot get QV tag from Gemkor tag"},
    {0, nullptr},
};

}  // namespace

void QX_register_error_decoder() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  ERROR_register_decoder_fn(610000, 5000, ERROR_decode_in_table, kMessages);
}

int QX_face_ask_type(tag_t face) {
  if (!IsSolidFace(face)) {
    if (MACH__checking_level >= 1) {
      ERROR_lprintf("QX_face_ask_type - Not found a face found something else!");
      std::printf("QX_face_ask_type - Not found a face found something else!\n");
    }
    return -1;
  }
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  if (qg_face == 0)
    ERROR_raise(__FILE__, __LINE__, QX_ERR_SOLID_FACE_WITHOUT_KERNEL_FACE, "GemkorTag is QW_ENTITY_null");
  KI__set_ignore_mild_errors(true);
  int surf = 0, orientation = 0, cls = 0;
  const int code = QW_FACE_ask_oriented_surf(qg_face, &surf, &orientation);
  KI__set_ignore_mild_errors(false);
  if (code != 0 || surf == 0) return 0;
  if (QW_ENTITY_ask_class(surf, &cls) != 0) return 0;
  return cls;
}

int qx_ftn_face_ask_type(const tag_t* face) { return QX_face_ask_type(*face); }

int QX_face_ask_base_type(tag_t face) { return QX_face_ask_type(face); }

void QX_face_ask_surface_data(tag_t face, int surface, int* type, double point[3], double direction[3], double* radius,
                              double* radius_2, bool* sense) {
  int legacy_sense = 0, ifail = 0;
  double v1 = 0.0, v2 = 0.0;
  KI_outsur(&surface, type, point, direction, &v1, &v2, &legacy_sense, &ifail);
  CheckKernel(ifail);
  const ScaleFactors f = FactorsOf(face);
  if (IsOccurrence(face)) {
    TransformKernelPoint(face, point);
    if (*type != QW_CLASS_sphere) TransformDirection(face, direction);
  }
  for (int i = 0; i < 3; ++i) point[i] *= f.to_model;
  if (*type != QW_CLASS_plane) v1 *= f.to_model;
  if (*type == QW_CLASS_torus) v2 *= f.to_model;
  *radius = v1;
  *radius_2 = v2;
  *sense = legacy_sense != 0;
}

void QX_face_ask_data(tag_t face, int* type, double point[3], double direction[3], double* radius, double* radius_2,
                      bool* sense) {
  *type = 0;
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  if (qg_face == 0) return;
  int surf = 0;
  CheckKernel(QW_FACE_ask_surf(qg_face, &surf));
  if (surf == 0) return;
  QX_face_ask_surface_data(face, surf, type, point, direction, radius, radius_2, sense);
}

int qx_ftn_face_ask_data(const tag_t* face, int* type, double* point, double* direction, double* radius,
                         double* radius_2) {
  bool sense = false;
  QX_face_ask_data(*face, type, point, direction, radius, radius_2, &sense);
  return sense ? 1 : 0;
}

void qxaxis(const tag_t* face, double* point, double* direction, int* status) {
  int type = 0;
  double r1 = 0, r2 = 0;
  bool sense = false;
  QX_face_ask_data(*face, &type, point, direction, &r1, &r2, &sense);
  *status = (type == QW_CLASS_cyl || type == QW_CLASS_cone || type == QW_CLASS_torus) ? 0 : 1;
}

void qxnorm(const tag_t* face, double* point, double* direction, int* flag) {
  int type = 0;
  double r1 = 0, r2 = 0;
  bool sense = false;
  QX_face_ask_data(*face, &type, point, direction, &r1, &r2, &sense);
  *flag = 0;
  if (type != QW_CLASS_plane) return;
  *flag = 1;
  if (QX_face_ask_normdir(*face) == 0) {
    for (int i = 0; i < 3; ++i) direction[i] = -direction[i];
  }
}

int QX_face_ask_normdir(tag_t face) {
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  int surf = 0, orientation = 0;
  CheckKernel(QW_FACE_ask_oriented_surf(qg_face, &surf, &orientation));
  int type = 0, legacy_sense = 0, ifail = 0;
  KI_outsur(&surf, &type, nullptr, nullptr, nullptr, nullptr, &legacy_sense, &ifail);
  CheckKernel(ifail);
  return orientation == legacy_sense ? 1 : 0;
}

void QX_face_ask_surf_parm(tag_t face, double u_range[2], double v_range[2], int* u_status, int* v_status,
                           double* u_period, double* v_period) {
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  int surf = 0;
  CheckKernel(QW_FACE_ask_surf(qg_face, &surf));
  double ranges[4];
  int kinds[4], ifail = 0;
  KI_ensupa(&surf, ranges, kinds, &ifail);
  CheckKernel(ifail);
  auto direction = [](const double* range, const int* kind, double* out, int* status, double* period) {
    out[0] = range[0];
    out[1] = range[1];
    if (IsPeriodic(kind[0]) || IsPeriodic(kind[1])) {
      *status = 1;
      *period = range[1] - range[0];
      return;
    }
    *period = 0.0;
    const bool low = kind[0] == QW_PARAM_bound_degenerate_c, high = kind[1] == QW_PARAM_bound_degenerate_c;
    *status = low && high ? -2 : low ? -3 : high ? -4 : 0;
  };
  direction(ranges, kinds, u_range, u_status, u_period);
  direction(ranges + 2, kinds + 2, v_range, v_status, v_period);
}

int QX_face_ask_topol_type(tag_t face) { return CoverageOf(face).type; }

int QX_face_ask_topol_info(tag_t face, int* full_u, int* full_v) {
  Coverage c = CoverageOf(face);
  *full_u = c.full_u;
  *full_v = c.full_v;
  return c.type;
}

void QX_face_ask_body_sm(tag_t face, tag_t* body) {
  *body = NULL_TAG;
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  if (qg_face == 0) return;
  int qg_body = 0;
  CheckKernel(QW_FACE_ask_body(qg_face, &qg_body));
  *body = SolidOccOfKernelTag(qg_body, face);
}

tag_t QX_face_ask_proto_body(tag_t face) {
  int qg_body = 0;
  CheckKernel(QW_FACE_ask_body(QX_ask_ptag_of_qk_eid(face), &qg_body));
  unsigned int host = NULL_TAG;
  QX_look_checking(qg_body, &host);
  return host;
}

void QX_face_ask_edges_sm(tag_t face, int* count, tag_t** edges) {
  *count = 0;
  if (edges != nullptr) *edges = nullptr;
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  if (qg_face == 0) return;
  std::vector<int> kernel = KernelList([&](int* n, int** a) { return QW_FACE_ask_edges(qg_face, n, a); });
  if (edges == nullptr) {
    *count = static_cast<int>(kernel.size());
    return;
  }
  *count = QX__get_eids_sm(face, static_cast<int>(kernel.size()), kernel.data(), edges);
}

void QX_face_ask_edges(tag_t face, int list) { AppendToList(list, FaceEdges(face)); }

int QX_ask_count_of_nhloops(tag_t face) {
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  int count = 0;
  for (int loop : KernelList([&](int*n, int**a) { return QW_FACE_ask_loops(qg_face, n, a); })) {
    int kind = 0, ifail = 0;
    KI_enloty(&loop, &kind, &ifail);
    CheckKernel(ifail);
    if (kind != QW_LOOP_type_hole_c) ++count;
  }
  return count;
}

void QX_face_ask_hole_loops(tag_t face, int list, int* count) {
  LoopsToLists(face, list, count, QW_LOOP_type_hole_c, "QX_face_ask_hole_loops");
}

void QX_face_ask_other_loops(tag_t face, int list, int* count) {
  LoopsToLists(face, list, count, QW_LOOP_type_other_c, "QX_face_ask_other_loops");
}

void QX_face_ask_periph_edges(tag_t face, int list, int* found) {
  if (MACH__checking_level >= 1 && (face == NULL_TAG || list == 0)) {
    ERROR_internal(__FILE__, __LINE__, "Null tag sent to QX_face_ask_periph_edges %u %d\n", face, list);
  }
  *found = 0;
  std::vector<int> loops = LoopsOfKind(QX_ask_ptag_of_qk_eid(face), QW_LOOP_type_outer_c);
  if (loops.empty()) return;
  AppendToList(list, HostTags(face, KernelList([&](int* n, int** a) { return QW_LOOP_ask_edges(loops[0], n, a); })));
  *found = 1;
}

void QX_face_ask_loop_edges(tag_t face, tag_t edge, int list) {
  if (MACH__checking_level >= 1 && (face == NULL_TAG || edge == NULL_TAG || list == 0)) {
    ERROR_internal(__FILE__, __LINE__, "Null tag sent to QX_face_ask_loop_edges %u %u %d\n", face, edge, list);
  }
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  for (int loop : KernelList([&](int*n, int**a) { return QW_FACE_ask_loops(qg_face, n, a); })) {
    std::vector<int> edges = KernelList([&](int* n, int** a) { return QW_LOOP_ask_edges(loop, n, a); });
    if (std::find(edges.begin(), edges.end(), qg_edge) != edges.end()) {
      AppendToList(list, HostTags(face, edges));
      return;
    }
  }
}

void QX_face_ask_adjacent_faces(tag_t face, int list) {
  std::vector<tag_t> adjacent;
  for (tag_t edge : FaceEdges(face)) {
    int count = 0;
    tag_t* faces = nullptr;
    QX_edge_ask_faces_sm(edge, &count, &faces);
    std::vector<tag_t> edge_faces(faces, faces + count);
    SM_free(faces);
    if (count > 2) {
      // A non-manifold edge: noted, and its faces other than this one are all adjacent.
      ERROR_note(__FILE__, __LINE__, "Edge has more than two faces! (edge %u of face %u)", edge, face);
      for (tag_t f : edge_faces) {
        if (f != face) adjacent.push_back(f);
      }
      continue;
    }
    if (count >= 1 && edge_faces[0] != face) {
      adjacent.push_back(edge_faces[0]);
    } else if (count == 2) {
      adjacent.push_back(edge_faces[1]);
    }
  }
  AppendToList(list, adjacent);
}

void QX_face_ask_cyl_holes(tag_t face, int* count, tag_t** faces) {
  *count = 0;
  if (faces != nullptr) *faces = nullptr;
  std::vector<tag_t> holes;
  for (int loop : LoopsOfKind(QX_ask_ptag_of_qk_eid(face), QW_LOOP_type_hole_c)) {
    std::vector<tag_t> edges =
        HostTags(face, KernelList([&](int* n, int** a) { return QW_LOOP_ask_edges(loop, n, a); }));
    if (edges.empty()) continue;
    int n = 0;
    tag_t* edge_faces = nullptr;
    QX_edge_ask_faces_sm(edges[0], &n, &edge_faces);
    tag_t candidate = NULL_TAG;
    if (n >= 2) candidate = edge_faces[0] != face ? edge_faces[0] : edge_faces[1];
    SM_free(edge_faces);
    if (candidate != NULL_TAG && QX_face_ask_type(candidate) == QW_CLASS_cyl) holes.push_back(candidate);
  }
  *count = static_cast<int>(holes.size());
  if (faces != nullptr && !holes.empty()) {
    *faces = static_cast<tag_t*>(SM_alloc(holes.size() * sizeof(tag_t)));
    std::copy(holes.begin(), holes.end(), *faces);
  }
}

void QX_face_ask_box(tag_t face, double box[6]) {
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  if (qg_face == 0) return;
  int ifail = 0;
  KI_enbxen(&qg_face, box, &ifail);
  CheckKernel(ifail);
  if (IsOccurrence(face)) TransformKernelBox(face, box);
  const ScaleFactors f = FactorsOf(face);
  for (int i = 0; i < 6; ++i) box[i] *= f.to_model;
}

int QX_face_ask_centroid(tag_t face, double centroid[3]) {
  double further[3], area = 0, perimeter = 0;
  int n_edges = 0;
  centroid[0] = centroid[1] = centroid[2] = 0.0;
  return QX_face_ask_properties(face, 0.1, &n_edges, &area, &perimeter, centroid, further);
}

int QX_face_ask_properties(tag_t face, double accuracy, int* n_edges, double* area, double* perimeter,
                           double centroid[3], double further[3]) {
  QX_face_ask_edges_sm(face, n_edges, nullptr);
  try {
    const int qg_face = QX_ask_ptag_of_qk_eid(face);
    QW_TOPOL_eval_mass_props_o_s options;
    QW_TOPOL_mass_props_s props{};
    CheckKernel(QW_TOPOL_eval_mass_props(1, &qg_face, accuracy, &options, &props));
    const ScaleFactors f = FactorsOf(face);
    double c[3] = {props.c_of_g[0], props.c_of_g[1], props.c_of_g[2]};
    if (IsOccurrence(face)) TransformKernelPoint(face, c);
    for (int i = 0; i < 3; ++i) centroid[i] = c[i] * f.to_model;
    *area = props.amount * f.to_model * f.to_model;
    *perimeter = props.periphery * f.to_model;
    further[0] = *area;
    further[1] = *perimeter;
    further[2] = props.m_of_i[0] * f.to_model;
    return 0;
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
}
