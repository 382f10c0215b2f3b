// Face queries: surface class and data, normal direction, coverage of the surface's parameter
// range, loops, edges and adjacent faces, box, centroid and area of host faces, in model units
// and the occurrence's frame; and the error table of the kernel exchange layer.
#include <entity/solid_topol.h>
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_mass.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_query_surf.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kernel/geometry_interface.h>
#include <kernel/merged_split.h>
#include <kernel/occurrences.h>
#include <kora/dss_rend.h>
#include <kora/error.h>
#include <kora/frec_refs.h>
#include <kora/geometry_if.h>
#include <kora/om.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <qx_queries.h>
#include <qx_table.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace Kora::QX;

// The class is asked of the prototype's object, so an occurrence of a face passes just as the face
// itself does. A tag without an object answers false.
bool IsSolidFace(tag_t face) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(PrototypeOf(face));
  return object != nullptr && Kora::OM::IsSubClass(object->askClassId(), Kora::Solid::FaceClassId);
}

// Kernel integer lists hold host tags as plain ints here; QX_face_ask_vert_adjacent_faces casts
// them back to tag_t when it reads such a list. An empty vector returns before any kernel call, so
// the list stays as it was.
void AppendToList(int list, const std::vector<tag_t>& tags) {
  if (tags.empty()) return;
  std::vector<int> values(tags.begin(), tags.end());
  // Position 0 adds to what the list holds, whereas the whole-list write in
  // QX_face_ask_vert_adjacent_faces starts at position 1.
  const int position = 0;
  int count = static_cast<int>(values.size());
  int ifail = 0;
  KI_ptinli(&list, &position, &count, values.data(), &ifail);
  CheckKernel(ifail);
}

// Translates kernel tags to host tags as seen from the context face, which callers pass so that an
// occurrence can be answered in its own terms. The host's array is copied into a vector and freed
// here, so callers own nothing that needs SM_free.
std::vector<tag_t> HostTags(tag_t context, const std::vector<int>& kernel) {
  tag_t* hosts = nullptr;
  const int n = QX__get_eids_sm(context, static_cast<int>(kernel.size()), kernel.data(), &hosts);
  std::vector<tag_t> out(hosts, hosts + n);
  SM_free(hosts);
  return out;
}

// Vector form of QX_face_ask_edges_sm. A face without a kernel face comes back as an empty vector,
// because that query sets a null array and a zero count first.
std::vector<tag_t> FaceEdges(tag_t face) {
  int count = 0;
  tag_t* edges = nullptr;
  QX_face_ask_edges_sm(face, &count, &edges);
  std::vector<tag_t> out(edges, edges + count);
  SM_free(edges);
  return out;
}

// The host's mesh surfaces answer a class of their own.
bool IsMeshSurface(int surf) {
  int cls = 0;
  // The null test comes first so that the class enquiry is not made on surface 0. A failed enquiry
  // counts as "not a mesh". Callers test this before asking for the analytic data or parameter
  // ranges of the surface, which they do not request for meshes.
  return surf != 0 && QW_ENTITY_ask_class(surf, &cls) == 0 && cls == QX_MESH_SURFACE_TYPE;
}

// Two kernel codes count as periodic. Callers test both ends of a direction and take it as
// periodic when either end carries one of them.
bool IsPeriodic(int kind) { return kind == QW_PARAM_bound_periodic_c || kind == 13736; }

struct Coverage {
  // The type runs from 1 to 5: 1 when no periodic direction is fully covered, 2 to 4 when one is,
  // 5 when both are. With a single periodic direction, 3 and 4 add the degenerate ends reached in
  // the other one.
  int type = 1;
  // The two flags are raised for periodic directions alone. A plain direction covered from end to
  // end leaves its flag at 0.
  int full_u = 0;
  int full_v = 0;
};

Coverage CoverageOf(tag_t face) {
  Coverage c;
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  // Both arrays are laid out as u low, u high, v low, v high, and kinds follows the same order:
  // entries 0 and 1 describe the ends of u, 2 and 3 those of v.
  double box[4], ranges[4];
  int kinds[4], ifail = 0;
  KI_enpben(&qg_face, box, &ifail);
  CheckKernel(ifail);
  int surf = 0;
  CheckKernel(QW_FACE_ask_surf(qg_face, &surf));
  KI_ensupa(&surf, ranges, kinds, &ifail);
  CheckKernel(ifail);
  // Widths are compared, not positions, so a face box that is shifted along a periodic direction
  // still counts as full. A box from 1.0 to 1.0 + 2π matches a range from 0 to 2π.
  const bool full_u = std::fabs((box[1] - box[0]) - (ranges[1] - ranges[0])) <= 1e-10;
  const bool full_v = std::fabs((box[3] - box[2]) - (ranges[3] - ranges[2])) <= 1e-10;
  const bool per_u = IsPeriodic(kinds[0]) || IsPeriodic(kinds[1]);
  const bool per_v = IsPeriodic(kinds[2]) || IsPeriodic(kinds[3]);
  // One periodic direction: closed there, one more for each degenerate end the face reaches.
  auto one_direction = [&](bool full, int* flag, int low_kind, int high_kind, double face_lo, double face_hi, double lo,
                           double hi) {
    // Partial coverage gives type 1 and leaves the flag at 0, whatever happens at the degenerate
    // ends.
    if (!full) return 1;
    *flag = 1;
    int type = 2;
    // The ends tested belong to the other, non-periodic direction. Suppose it runs from -1.5 to
    // 1.5 and is degenerate at both ends. A face reaching both gets 3 and then 4, a face reaching
    // just the low or just the high end gets 3, and a face reaching neither keeps 2.
    if (low_kind == QW_PARAM_bound_degenerate_c && std::fabs(face_lo - lo) <= 1e-10) type = 3;
    if (high_kind == QW_PARAM_bound_degenerate_c && std::fabs(face_hi - hi) <= 1e-10) ++type;
    return type;
  };
  if (!per_u && !per_v) {
    c.type = 1;
  } else if (per_v && !per_u) {
    // Here v closes on itself, so the degenerate ends to look for are those of u; the next branch
    // is the mirror image.
    c.type = one_direction(full_v, &c.full_v, kinds[0], kinds[1], box[0], box[1], ranges[0], ranges[1]);
  } else if (per_u && !per_v) {
    c.type = one_direction(full_u, &c.full_u, kinds[2], kinds[3], box[2], box[3], ranges[2], ranges[3]);
  } else if (full_u && full_v) {
    // Both directions periodic and fully covered, as on a complete torus. When neither is full no
    // branch applies and the default type 1 stands.
    c.type = 5;
    c.full_u = c.full_v = 1;
  } else if (full_u || full_v) {
    c.type = 2;
    (full_u ? c.full_u : c.full_v) = 1;
  }
  return c;
}

// Keeps the kernel's own loop order, which matters to QX_face_ask_periph_edges since it takes the
// first entry.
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
  // The arguments are checked only at checking level 1 or above; below that a null face or list
  // goes straight on to the calls that follow.
  if (MACH__checking_level >= 1 && (face == NULL_TAG || list == 0)) {
    ERROR_internal(__FILE__, __LINE__, "Null tag sent to %s %u %d\n", name, face, list);
  }
  *count = 0;
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  for (int loop : LoopsOfKind(qg_face, wanted)) {
    std::vector<int> edges = KernelList([&](int* n, int** a) { return QW_LOOP_ask_edges(loop, n, a); });
    // A loop without edges is left out of both the count and the list, so the count equals the
    // number of sublists added.
    if (edges.empty()) continue;
    ++*count;
    int sub = 0, ifail = 0;
    const int int_list = QW_CLASS_int_list;
    // Each loop gets an integer list of its own, filled with host edge tags, and the handle of
    // that list is then added to the caller's list. The sublists are not deleted here: the caller
    // reaches them through its list and has charge of them.
    KI_crlist(&int_list, &sub, &ifail);
    CheckKernel(ifail);
    AppendToList(sub, HostTags(face, edges));
    const int position = 0, one = 1;
    KI_pttgli(&list, &position, &one, &sub, &ifail);
    CheckKernel(ifail);
  }
}

// The codes lie in the block that QX_register_error_decoder claims, starting at 610000. The row
// with code 0 and a null text closes the table, so new messages go above it.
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
  // Makes repeated calls harmless: the decoder is registered on the first call and later ones
  // return at once.
  static bool registered = false;
  if (registered) return;
  registered = true;
  ERROR_register_decoder_fn(610000, 5000, ERROR_decode_in_table, kMessages);
}

// Three kinds of answer: a class code for the surface, 0 when the face has no surface or the
// kernel reports a mild error, and -1 when the tag is not a solid face or its interface cannot be
// had. Callers comparing with a QW_CLASS code need no separate error test.
int QX_face_ask_type(tag_t face) {
  // Interface faces are handled by the geometry factory and must be sorted out first, since the
  // rest of the method works on a kernel face.
  if (IsInterfaceFace(face)) {
    std::unique_ptr<Kora::Geometry::IFace> iface = Kora::Geometry::Factory::GetFace(face);
    if (!iface) return -1;
    return Kora::Geometry::InterfaceUtils::ConvertISurfaceTypeToQwClass(iface->GetSurface()->GetType());
  }
  if (!IsSolidFace(face)) {
    if (MACH__checking_level >= 1) {
      ERROR_lprintf("QX_face_ask_type - Not found a face found something else!");
      std::printf("QX_face_ask_type - Not found a face found something else!\n");
    }
    return -1;
  }
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  // A solid face without a kernel face is treated as a broken state and raised, unlike in
  // QX_face_ask_data, which returns type 0 for it.
  if (qg_face == 0)
    ERROR_raise(__FILE__, __LINE__, QX_ERR_SOLID_FACE_WITHOUT_KERNEL_FACE, "GemkorTag is QW_ENTITY_null");
  int surf = 0, orientation = 0, cls = 0;
  int code = 0;
  {
    // Switched off again however the enquiry ends: a serious failure still raises.
    struct IgnoreMildErrors {
      IgnoreMildErrors() { KI__set_ignore_mild_errors(true); }
      ~IgnoreMildErrors() { KI__set_ignore_mild_errors(false); }
    } mild;
    code = QW_FACE_ask_oriented_surf(qg_face, &surf, &orientation);
  }
  // With mild errors ignored, the failure arrives as a return code instead of through CheckKernel,
  // and is turned into type 0.
  if (code != 0 || surf == 0) return 0;
  if (QW_ENTITY_ask_class(surf, &cls) != 0) return 0;
  return cls;
}

int qx_ftn_face_ask_type(const tag_t* face) { return QX_face_ask_type(*face); }

// Declared ahead because the definition stands with the offset surface code below. It takes the
// type already found, so the face is not classified twice.
static int QX_face_ask_base_type_of(tag_t face, int type);

// Any type other than QW_CLASS_offset comes back unchanged, including the 0 and -1 of
// QX_face_ask_type.
int QX_face_ask_base_type(tag_t face) { return QX_face_ask_base_type_of(face, QX_face_ask_type(face)); }

void QX_face_ask_surface_data(tag_t face, int surface, int* type, double point[3], double direction[3], double* radius,
                              double* radius_2, bool* sense) {
  // For a mesh the type is the one output written; point, direction, radii and sense keep the
  // caller's values.
  if (IsMeshSurface(surface)) {
    *type = QX_MESH_SURFACE_TYPE;
    return;
  }
  int legacy_sense = 0, ifail = 0;
  double v1 = 0.0, v2 = 0.0;
  KI_outsur(&surface, type, point, direction, &v1, &v2, &legacy_sense, &ifail);
  CheckKernel(ifail);
  const ScaleFactors f = FactorsOf(face);
  // The frame change comes before the scaling because TransformKernelPoint works on kernel units.
  // Scaling first would mix model units with the kernel-unit translation of the occurrence.
  if (IsOccurrence(face)) {
    TransformKernelPoint(face, point);
    // A sphere's direction is passed on as the kernel gave it, without the occurrence's rotation.
    if (*type != QW_CLASS_sphere) TransformDirection(face, direction);
  }
  for (int i = 0; i < 3; ++i) point[i] *= f.to_model;
  // Only lengths are scaled. With to_model at 1000, a torus with 0.05 and 0.01 gives 50 and 10,
  // while a cone with 0.05 gives 50 and its second value, an angle, goes out unscaled. A plane has
  // no radius, so v1 is left alone.
  if (*type != QW_CLASS_plane) v1 *= f.to_model;
  if (*type == QW_CLASS_torus) v2 *= f.to_model;
  *radius = v1;
  *radius_2 = v2;
  *sense = legacy_sense != 0;
}

void QX_face_ask_data(tag_t face, int* type, double point[3], double direction[3], double* radius, double* radius_2,
                      bool* sense) {
  *type = 0;
  // Interface data is copied without a frame change or scaling of its own. If there is no
  // interface the type stays 0 and the other outputs are not written.
  if (IsInterfaceFace(face)) {
    std::unique_ptr<Kora::Geometry::IFace> iface = Kora::Geometry::Factory::GetFace(face);
    if (!iface) return;
    const Kora::Geometry::ISurfaceData data = iface->GetSurface()->GetData();
    *type = Kora::Geometry::InterfaceUtils::ConvertISurfaceTypeToQwClass(data.type);
    for (int i = 0; i < 3; ++i) {
      point[i] = data.point[i];
      direction[i] = data.direction[i];
    }
    *radius = data.radius;
    *radius_2 = data.radius_2;
    *sense = data.sense;
    return;
  }
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  // A missing kernel face or surface is no error here: type 0 tells the caller that the remaining
  // outputs hold nothing new.
  if (qg_face == 0) return;
  int surf = 0;
  CheckKernel(QW_FACE_ask_surf(qg_face, &surf));
  if (surf == 0) return;
  QX_face_ask_surface_data(face, surf, type, point, direction, radius, radius_2, sense);
}

int qx_ftn_face_ask_data(const tag_t* face, int* type, double* point, double* direction, double* radius,
                         double* radius_2) {
  // Starts as false so that the result is 0 when QX_face_ask_data returns early without writing a
  // sense.
  bool sense = false;
  QX_face_ask_data(*face, type, point, direction, radius, radius_2, &sense);
  return sense ? 1 : 0;
}

// Status 0 means the face has an axis, that is, a cylinder, cone or torus; 1 means any other type
// or no data. Point and direction may be filled even with status 1, so the caller must look at the
// status first.
void qxaxis(const tag_t* face, double* point, double* direction, int* status) {
  int type = 0;
  double r1 = 0, r2 = 0;
  bool sense = false;
  QX_face_ask_data(*face, &type, point, direction, &r1, &r2, &sense);
  *status = (type == QW_CLASS_cyl || type == QW_CLASS_cone || type == QW_CLASS_torus) ? 0 : 1;
}

// Gives a plane's point and its outward direction for this face, with flag 1. For other types the
// flag is 0, though point and direction may still have been overwritten by the surface's data.
void qxnorm(const tag_t* face, double* point, double* direction, int* flag) {
  int type = 0;
  double r1 = 0, r2 = 0;
  bool sense = false;
  QX_face_ask_data(*face, &type, point, direction, &r1, &r2, &sense);
  *flag = 0;
  if (type != QW_CLASS_plane) return;
  *flag = 1;
  // The surface's direction need not agree with the face's normal; when QX_face_ask_normdir
  // answers 0 it is reversed so that the result belongs to the face.
  if (QX_face_ask_normdir(*face) == 0) {
    for (int i = 0; i < 3; ++i) direction[i] = -direction[i];
  }
}

// Answers 1 when the face's normal runs with the surface direction that QX_face_ask_surface_data
// reports, otherwise 0. An interface face that cannot be obtained also gives 0.
int QX_face_ask_normdir(tag_t face) {
  if (IsInterfaceFace(face)) {
    std::unique_ptr<Kora::Geometry::IFace> iface = Kora::Geometry::Factory::GetFace(face);
    return iface && iface->IsNormalWithSurface() ? 1 : 0;
  }
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  int surf = 0, orientation = 0;
  CheckKernel(QW_FACE_ask_oriented_surf(qg_face, &surf, &orientation));
  // A mesh has no sense from KI_outsur to compare with, so the orientation alone decides.
  if (IsMeshSurface(surf)) return orientation == QW_LOGICAL_true ? 1 : 0;
  int type = 0, legacy_sense = 0, ifail = 0;
  KI_outsur(&surf, &type, nullptr, nullptr, nullptr, nullptr, &legacy_sense, &ifail);
  CheckKernel(ifail);
  // Two reversals cancel out: the orientation relates the face to the surface, the sense relates
  // the reported direction to the surface. Both true or both false gives 1; orientation 1 with
  // sense 0 gives 0.
  return orientation == legacy_sense ? 1 : 0;
}

void QX_face_ask_surf_parm(tag_t face, double u_range[2], double v_range[2], int* u_status, int* v_status,
                           double* u_period, double* v_period) {
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  int surf = 0;
  CheckKernel(QW_FACE_ask_surf(qg_face, &surf));
  // Zero ranges, statuses and periods stand for "no parameters" on a mesh surface.
  if (IsMeshSurface(surf)) {
    u_range[0] = u_range[1] = v_range[0] = v_range[1] = 0.0;
    *u_status = *v_status = 0;
    *u_period = *v_period = 0.0;
    return;
  }
  double ranges[4];
  int kinds[4], ifail = 0;
  // These are the ranges of the whole surface, not of the part the face covers, and being
  // parameters they are not scaled to model units.
  KI_ensupa(&surf, ranges, kinds, &ifail);
  CheckKernel(ifail);
  auto direction = [](const double* range, const int* kind, double* out, int* status, double* period) {
    out[0] = range[0];
    out[1] = range[1];
    // Periodicity is tested first and hides any degenerate end. The status is 1 for periodic, 0
    // for plain, -2 when both ends are degenerate, -3 for the low end alone and -4 for the high
    // end alone. A range from 0 to 2π with periodic ends gives status 1 and period 2π.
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
  // The v pair starts two entries further on in both arrays.
  direction(ranges + 2, kinds + 2, v_range, v_status, v_period);
}

int QX_face_ask_topol_type(tag_t face) { return CoverageOf(face).type; }

int QX_face_ask_topol_info(tag_t face, int* full_u, int* full_v) {
  Coverage c = CoverageOf(face);
  *full_u = c.full_u;
  *full_v = c.full_v;
  return c.type;
}

void QX_face_ask_rectangular(tag_t face, int* rectangular, double u_range[2], double v_range[2]) {
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  double ranges[4];
  int ifail = 0;
  // The ranges are copied out whatever the rectangular flag says, so a caller that cares must test
  // the flag.
  KI_enfapr(&qg_face, rectangular, ranges, &ifail);
  CheckKernel(ifail);
  u_range[0] = ranges[0];
  u_range[1] = ranges[1];
  v_range[0] = ranges[2];
  v_range[1] = ranges[3];
}

// Finds the body as the face sees it: the face is handed on as context, so a face occurrence can
// lead to the matching body occurrence. QX_face_ask_proto_body below uses no such context and
// returns the host tag tied to the kernel body itself.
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
  // Both outputs are cleared before anything can return, so a face without a kernel face yields
  // zero and a null array.
  if (edges != nullptr) *edges = nullptr;
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  if (qg_face == 0) return;
  std::vector<int> kernel = KernelList([&](int* n, int** a) { return QW_FACE_ask_edges(qg_face, n, a); });
  // A null edges pointer asks for the number alone, as QX_face_ask_properties does; no host tags
  // are looked up and nothing is allocated. Otherwise the caller frees the array with SM_free.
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
    // Everything that is not a hole counts, outer loops and other kinds alike. A face with one
    // outer loop and two holes gives 1.
    if (kind != QW_LOOP_type_hole_c) ++count;
  }
  return count;
}

// Adds one sublist of edges for each hole loop, built by LoopsToLists, and leaves earlier entries
// of the list in place.
void QX_face_ask_hole_loops(tag_t face, int list, int* count) {
  LoopsToLists(face, list, count, QW_LOOP_type_hole_c, "QX_face_ask_hole_loops");
}

void QX_face_ask_other_loops(tag_t face, int list, int* count) {
  // The check's message names the hole-loop query for both.
  LoopsToLists(face, list, count, QW_LOOP_type_other_c, "QX_face_ask_hole_loops");
}

void QX_face_ask_periph_edges(tag_t face, int list, int* found) {
  if (MACH__checking_level >= 1 && (face == NULL_TAG || list == 0)) {
    ERROR_internal(__FILE__, __LINE__, "Null tag sent to QX_face_ask_periph_edges %u %d\n", face, list);
  }
  *found = 0;
  std::vector<int> loops = LoopsOfKind(QX_ask_ptag_of_qk_eid(face), QW_LOOP_type_outer_c);
  // A face can lack an outer loop; found then stays 0 and the list is untouched. When there are
  // several, the first is used. The edges go directly into the caller's list, not into a sublist.
  if (loops.empty()) return;
  AppendToList(list, HostTags(face, KernelList([&](int* n, int** a) { return QW_LOOP_ask_edges(loops[0], n, a); })));
  *found = 1;
}

// Finds the loop of the face that contains the given edge and adds all its edges, the given one
// included. If no loop contains it, the list is left unchanged and no error is reported.
void QX_face_ask_loop_edges(tag_t face, tag_t edge, int list) {
  if (MACH__checking_level >= 1 && (face == NULL_TAG || edge == NULL_TAG || list == 0)) {
    ERROR_internal(__FILE__, __LINE__, "Null tag sent to QX_face_ask_loop_edges %u %u %d\n", face, edge, list);
  }
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  for (int loop : KernelList([&](int*n, int**a) { return QW_FACE_ask_loops(qg_face, n, a); })) {
    std::vector<int> edges = KernelList([&](int* n, int** a) { return QW_LOOP_ask_edges(loop, n, a); });
    // The search compares kernel tags, so it does not depend on the form of host tag the caller
    // used for the edge.
    if (std::find(edges.begin(), edges.end(), qg_edge) != edges.end()) {
      AppendToList(list, HostTags(face, edges));
      return;
    }
  }
}

// Adds one neighbour per edge, so a face that meets this one along two edges is listed twice;
// callers wanting distinct faces must sort that out themselves.
void QX_face_ask_adjacent_faces(tag_t face, int list) {
  std::vector<tag_t> adjacent;
  for (tag_t edge : FaceEdges(face)) {
    int count = 0;
    tag_t* faces = nullptr;
    QX_edge_ask_faces_sm(edge, &count, &faces);
    std::vector<tag_t> edge_faces(faces, faces + count);
    SM_free(faces);
    if (count > 2) ERROR_internal(__FILE__, __LINE__, "Edge has more than two faces!");
    // The neighbour is whichever entry is not this face. An edge whose single face is this one
    // adds nothing, since the second branch needs a count of 2.
    if (count >= 1 && edge_faces[0] != face) {
      adjacent.push_back(edge_faces[0]);
    } else if (count == 2) {
      adjacent.push_back(edge_faces[1]);
    }
  }
  AppendToList(list, adjacent);
}

// Looks at the first edge of each hole loop and takes the face on its other side; it is listed if
// its surface is a cylinder. A hole with a wall of several faces is thus judged by one of them. A
// null faces pointer asks for the count alone.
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
    // With fewer than two faces at the edge there is nothing on the other side, and the loop gives
    // no candidate.
    if (n >= 2) candidate = edge_faces[0] != face ? edge_faces[0] : edge_faces[1];
    SM_free(edge_faces);
    if (candidate != NULL_TAG && QX_face_ask_type(candidate) == QW_CLASS_cyl) holes.push_back(candidate);
  }
  *count = static_cast<int>(holes.size());
  // The array is allocated just when there is something to return, and the caller then frees it
  // with SM_free. With no holes, faces stays null.
  if (faces != nullptr && !holes.empty()) {
    *faces = static_cast<tag_t*>(SM_alloc(holes.size() * sizeof(tag_t)));
    std::copy(holes.begin(), holes.end(), *faces);
  }
}

// The box is written only when the face can be resolved: without an interface or a kernel face the
// caller's values remain, so it should be initialised before the call.
void QX_face_ask_box(tag_t face, double box[6]) {
  if (IsInterfaceFace(face)) {
    std::unique_ptr<Kora::Geometry::IFace> iface = Kora::Geometry::Factory::GetFace(face);
    if (iface) iface->GetBox(box);
    return;
  }
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  if (qg_face == 0) return;
  int ifail = 0;
  KI_enbxen(&qg_face, box, &ifail);
  CheckKernel(ifail);
  // The box is moved into the occurrence's frame in kernel units and scaled afterwards, the same
  // order as for points.
  if (IsOccurrence(face)) TransformKernelBox(face, box);
  const ScaleFactors f = FactorsOf(face);
  for (int i = 0; i < 6; ++i) box[i] *= f.to_model;
}

namespace {

// The kernel's mass properties of the one face, each value followed by its bound.
struct FaceMass {
  double amount[2] = {0, 0};
  double periphery[2] = {0, 0};
  // Three coordinates followed by one bound for the whole point, so the bound is entry 3.
  double c_of_g[4] = {0, 0, 0, 0};
};

// The face evaluated up to its centre of gravity, with the periphery and the bounds of the
// results only when asked for, the bounds as absolute errors. A failure raises.
FaceMass FaceMassProps(tag_t face, double accuracy, bool periphery_and_bounds) {
  // Failures leave through CheckKernel as exceptions; the two public callers turn them into return
  // codes.
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  QW_TOPOL_eval_mass_props_o_t options;
  options.mass = QW_mass_c_of_g_c;
  options.periphery = periphery_and_bounds ? QW_mass_periphery_yes_c : QW_mass_periphery_no_c;
  options.bound = periphery_and_bounds ? QW_mass_bound_yes_c : QW_mass_bound_no_c;
  options.unit_density = 0;
  options.reserved_byte = 0;
  options.bound_kind = QW_mass_bound_absolute_c;
  options.periphery_bound_kind = QW_mass_bound_absolute_c;
  options.topols = QW_mass_topols_one_c;
  FaceMass m;
  // The kernel call takes room for mass and inertia as well; these results are dropped.
  double mass[2], m_of_i[10];
  CheckKernel(QW_TOPOL_eval_mass_props(1, &qg_face, accuracy, &options, m.amount, mass, m.c_of_g, m_of_i, m.periphery));
  return m;
}

// The centre of gravity in the host's frame and model units.
void CentroidOf(tag_t face, const FaceMass& props, double centroid[3]) {
  // Works on a copy so that props keeps the kernel's values and can be read again by the caller
  // for its bounds.
  double c[3] = {props.c_of_g[0], props.c_of_g[1], props.c_of_g[2]};
  if (IsOccurrence(face)) TransformKernelPoint(face, c);
  const ScaleFactors f = FactorsOf(face);
  for (int i = 0; i < 3; ++i) centroid[i] = c[i] * f.to_model;
}

}  // namespace

int QX_face_ask_centroid(tag_t face, double centroid[3]) {
  // Zeroed before the evaluation, so a failure leaves the origin together with a nonzero code, not
  // stale coordinates.
  centroid[0] = centroid[1] = centroid[2] = 0.0;
  try {
    CentroidOf(face, FaceMassProps(face, 0.1, false), centroid);
    return 0;
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
}

// Results are in model units, with the error bounds of area, perimeter and centroid in further, in
// that order. On failure the code is returned and those outputs may not have been written.
int QX_face_ask_properties(tag_t face, double accuracy, int* n_edges, double* area, double* perimeter,
                           double centroid[3], double further[3]) {
  // Asked outside the try block: a failure here raises to the caller instead of becoming a return
  // code, and the edge count is already set when the mass evaluation fails.
  QX_face_ask_edges_sm(face, n_edges, nullptr);
  try {
    const FaceMass props = FaceMassProps(face, accuracy, true);
    // An area takes the factor twice and a length once. With to_model at 1000, an area of 0.002
    // becomes 2000 and a perimeter of 0.2 becomes 200; the bounds below follow the same powers.
    const ScaleFactors f = FactorsOf(face);
    *area = props.amount[0] * f.to_model * f.to_model;
    *perimeter = props.periphery[0] * f.to_model;
    CentroidOf(face, props, centroid);
    further[0] = props.amount[1] * f.to_model * f.to_model;
    further[1] = props.periphery[1] * f.to_model;
    further[2] = props.c_of_g[3] * f.to_model;
    return 0;
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
}

// ---- Offset, swept and swung surfaces ---------------------------------------------------------

static int QX_face_ask_base_type_of(tag_t face, int type) {
  // Everything but an offset surface is its own base, so the kernel is asked again for offsets
  // alone.
  if (type != QW_CLASS_offset) return type;
  int surf = 0, ifail = 0;
  CheckKernel(QW_FACE_ask_surf(QX_ask_ptag_of_qk_eid(face), &surf));
  int base = 0;
  double offset = 0.0;
  KI_ouofsu(&surf, &base, &offset, &ifail);
  CheckKernel(ifail);
  // The base surface obtained from the offset is put under a guard as soon as the call is known to
  // have worked, so that it is looked after even if the next check raises.
  KernelEntityGuard guard(base);
  int base_type = 0;
  KI_outsur(&base, &base_type, nullptr, nullptr, nullptr, nullptr, nullptr, &ifail);
  CheckKernel(ifail);
  return base_type;
}

void QX_ofs_face_ask_base_data(tag_t face, int* type, double point[3], double direction[3], double* radius,
                               double* radius_2, bool* sense, int* base_surface) {
  *type = 0;
  *base_surface = 0;
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  if (qg_face == 0) return;
  int surf = 0, cls = 0;
  CheckKernel(QW_FACE_ask_surf(qg_face, &surf));
  if (surf == 0) return;
  CheckKernel(QW_ENTITY_ask_class(surf, &cls));
  // For anything but an offset surface, type and base_surface stay 0 and the remaining outputs are
  // not touched.
  if (cls != QW_CLASS_offset) return;
  int base = 0, ifail = 0;
  double offset = 0.0;
  KI_ouofsu(&surf, &base, &offset, &ifail);
  CheckKernel(ifail);
  if (base == 0) return;
  KernelEntityGuard guard(base);
  // The guard keeps hold of the base while its data is fetched, since that call can raise. Only
  // after it succeeds is the base released to the caller, who is then responsible for it.
  QX_face_ask_surface_data(face, base, type, point, direction, radius, radius_2, sense);
  *base_surface = guard.Release();
}

namespace {

// Gets the surface by asking for the entity of class surface that belongs to the face. A face
// without a kernel face gives 0.
int SurfaceOfFace(tag_t face) {
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  if (qg_face == 0) return 0;
  int surf = 0, ifail = 0;
  const int surf_class = QW_CLASS_surf;
  KI_idscen(&qg_face, &surf_class, &surf, &ifail);
  CheckKernel(ifail);
  return surf;
}

}  // namespace

void QX_se_surface_ask_data(tag_t face, int surface, int* type, double direction[3], bool* flag) {
  int closed = 0, ifail = 0;
  KI_ouexsu(&surface, type, direction, &closed, &ifail);
  CheckKernel(ifail);
  // A sweep has a direction but no position, so the rotation into the occurrence's frame is all
  // that is needed and no scaling follows.
  if (IsOccurrence(face)) TransformDirection(face, direction);
  *flag = closed != 0;
}

void QX_se_face_ask_data(tag_t face, int* type, double direction[3], bool* flag) {
  QX_se_surface_ask_data(face, SurfaceOfFace(face), type, direction, flag);
}

void QX_su_surface_ask_data(tag_t face, int surface, int* type, double point[3], double axis[3], bool* flag,
                            int ends[2]) {
  int closed = 0, ifail = 0;
  KI_ourvsu(&surface, type, point, axis, &closed, ends, &ifail);
  CheckKernel(ifail);
  // The point takes the full placement and then the scale, the axis only its direction change. The
  // ends are passed through as the kernel reports them.
  if (IsOccurrence(face)) {
    TransformKernelPoint(face, point);
    TransformDirection(face, axis);
  }
  const ScaleFactors f = FactorsOf(face);
  for (int i = 0; i < 3; ++i) point[i] *= f.to_model;
  *flag = closed != 0;
}

void QX_su_face_ask_data(tag_t face, int* type, double point[3], double axis[3], bool* flag, int ends[2]) {
  QX_su_surface_ask_data(face, SurfaceOfFace(face), type, point, axis, flag, ends);
}

// ---- Faces meeting a loop at its vertices ------------------------------------------------------

void QX_face_ask_vert_adjacent_faces(tag_t face, int edge_list, int result_list) {
  // The edge list holds host tags, but the result list receives kernel face tags, unlike the other
  // list queries here. The first edge selects the loop; faces touching that loop's vertices are
  // then added, each once, after the entries already in the result list.
  int n_edges = 0, ifail = 0;
  KI_colist(&edge_list, &n_edges, &ifail);
  CheckKernel(ifail);
  if (n_edges == 0) return;
  std::vector<int> input(static_cast<size_t>(n_edges));
  const int first = 1;
  KI_gtinli(&edge_list, &first, &n_edges, input.data(), &ifail);
  CheckKernel(ifail);
  const tag_t edge = static_cast<tag_t>(input[0]);
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  if (MACH__checking_level >= 1 && (qg_face == 0 || qg_edge == 0)) {
    ERROR_internal(__FILE__, __LINE__, "QX_face_ask_vertex_adjacent_faces received null qg entity for %u",
                   qg_face == 0 ? face : edge);
  }
  int loop = 0;
  // An edge has a fin in each loop that uses it. The first fin whose loop lies on this face
  // identifies the wanted loop; if there is none, the edge is not on the face and the query ends
  // without a change.
  for (int fin : KernelList([&](int*n, int**a) { return QW_EDGE_ask_fins(qg_edge, n, a); })) {
    int fin_loop = 0, loop_face = 0;
    CheckKernel(QW_FIN_ask_loop(fin, &fin_loop));
    CheckKernel(QW_LOOP_ask_face(fin_loop, &loop_face));
    if (loop_face == qg_face) {
      loop = fin_loop;
      break;
    }
  }
  if (loop == 0) return;

  std::vector<int> result;
  int existing = 0;
  KI_colist(&result_list, &existing, &ifail);
  CheckKernel(ifail);
  // Earlier entries are read back so that the vertex search below can skip faces that are already
  // listed.
  if (existing > 0) {
    result.resize(static_cast<size_t>(existing));
    KI_gttgli(&result_list, &first, &existing, result.data(), &ifail);
    CheckKernel(ifail);
  }
  const size_t already = result.size();
  auto has = [&](int f) { return std::find(result.begin(), result.end(), f) != result.end(); };

  const std::vector<int> vertices = KernelList([&](int* n, int** a) { return QW_LOOP_ask_vertices(loop, n, a); });
  if (!vertices.empty()) {
    for (int vertex : vertices) {
      for (int f : KernelList([&](int*n, int**a) { return QW_VERTEX_ask_faces(vertex, n, a); })) {
        if (f != qg_face && !has(f)) result.push_back(f);
      }
    }
    // The first face named must be one across the given edge.
    if (result.size() >= 2) {
      // Example with edge faces {face, 4} and result [7, 9, 4]: 7 is not across, so the first swap
      // gives [9, 7, 4]; 9 is not across either, so 4 is found from the third entry on and the
      // second swap gives [4, 7, 9]. With [7, 4, 9] the first swap is enough.
      const std::vector<int> edge_faces = KernelList([&](int* n, int** a) { return QW_EDGE_ask_faces(qg_edge, n, a); });
      auto across = [&](int f) { return std::find(edge_faces.begin(), edge_faces.end(), f) != edge_faces.end(); };
      if (!across(result[0])) {
        std::swap(result[0], result[1]);
        // When the loop's vertices start away from the edge neither of the first two is across
        // it: the face across it is brought to the front.
        auto it = std::find_if(result.begin() + 2, result.end(), across);
        if (!across(result[0]) && it != result.end()) std::iter_swap(result.begin(), it);
      }
    }
  } else {
    // A ring loop: the faces across those of the face's edges that the caller listed.
    for (tag_t e : FaceEdges(face)) {
      // The list's ints are compared with the tag cast to int, the same conversion AppendToList
      // makes when it stores tags.
      if (std::find(input.begin(), input.end(), static_cast<int>(e)) == input.end()) continue;
      int count = 0;
      tag_t* faces = nullptr;
      QX_edge_ask_faces_sm(e, &count, &faces);
      std::vector<tag_t> edge_faces(faces, faces + count);
      SM_free(faces);
      if (count != 2) ERROR_internal(__FILE__, __LINE__, "Edge has more than two faces!");
      const tag_t other = edge_faces[0] == face ? edge_faces[1] : edge_faces[0];
      // Converted to a kernel tag so that both branches fill the result with the same kind of
      // entry.
      const int qg_other = QX_ask_ptag_of_qk_eid(other);
      if (MACH__checking_level >= 1 && qg_other == 0) {
        ERROR_internal(__FILE__, __LINE__,
                       "QX_face_ask_vertex_adjacent_faces: received null qg entity for %u qk entity", other);
      }
      result.push_back(qg_other);
    }
  }
  // Nothing was added, so the caller's list is not rewritten and keeps its order.
  if (result.size() == already) return;
  // The list is written whole: the exchange of the first two entries may reach entries already there.
  int n = static_cast<int>(result.size());
  KI_pttgli(&result_list, &first, &n, result.data(), &ifail);
  CheckKernel(ifail);
}

// ---- Minimum radii -----------------------------------------------------------------------------

void QX_face_ask_min_radii(tag_t face, int* count, double radii[2], double positions[6], double params[4],
                           double uvbox[4]) {
  *count = 0;
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  if (qg_face == 0) return;
  int surf = 0;
  CheckKernel(QW_FACE_ask_surf(qg_face, &surf));
  // A mesh surface has no minimum radii to offer, so the count stays 0 and the arrays are not
  // written.
  if (IsMeshSurface(surf)) return;
  double face_box[4], surf_box[4];
  CheckKernel(QW_FACE_find_uvbox(qg_face, face_box));
  CheckKernel(QW_SURF_ask_uvbox(surf, surf_box));
  double box[4];
  // The search box is the overlap of the face's box and the surface's own. If the face box runs
  // from -0.1 to 1.2 in u and the surface from 0 to 1, the search covers 0 to 1. This keeps the
  // parameters within what the surface can evaluate.
  for (int d = 0; d < 2; ++d) {
    box[2 * d] = std::max(face_box[2 * d], surf_box[2 * d]);
    box[2 * d + 1] = std::min(face_box[2 * d + 1], surf_box[2 * d + 1]);
  }
  int n = 0;
  double r[2] = {0, 0}, p[4] = {0, 0, 0, 0};
  QW_VECTOR_s at[2];
  // At most two radii come back, hence arrays for two values, two points and two parameter pairs.
  // Radius i belongs to the parameters p[2i] and p[2i + 1].
  CheckKernel(QW_SURF_find_min_radii(surf, box, &n, r, at, p));
  const ScaleFactors f = FactorsOf(face);
  for (int i = 0; i < n; ++i) {
    radii[i] = r[i] * f.to_model;
    double q[3] = {at[i].coord[0], at[i].coord[1], at[i].coord[2]};
    if (IsOccurrence(face)) {
      // Evaluated again at its parameters, in the occurrence's frame.
      QW_VECTOR_s eval[3];
      CheckKernel(QW_SURF_eval(surf, p[2 * i], p[2 * i + 1], eval));
      for (int k = 0; k < 3; ++k) q[k] = eval[0].coord[k];
      TransformKernelPoint(face, q);
    }
    // Positions are packed three to a radius, scaled after any frame change.
    for (int k = 0; k < 3; ++k) positions[3 * i + k] = q[k] * f.to_model;
  }
  // Parameters and box are not lengths in the model and stay unscaled. All four entries are
  // written even when fewer radii were found; unused parameters are then the zeros set above.
  for (int i = 0; i < 4; ++i) {
    params[i] = p[i];
    uvbox[i] = box[i];
  }
  *count = n;
}

// ---- Surface parameters ------------------------------------------------------------------------

namespace {

// Counts mild failures over the whole run, not per surface, and only at checking level 1 or above.
// It serves to limit the messages in QX_AskSurfaceParams.
int g_surface_param_failures = 0;

const char* KernelFailureText(int code) {
  if (code == 0) return "<no error>";
  return QW_ERROR_ask_text(code);
}

int BoundToken(int kind) {
  switch (kind) {
    case QW_PARAM_bound_degenerate_c:
      return QX_PARAM_bound_degenerate;
    case QW_PARAM_bound_infinite_c:
      return QX_PARAM_bound_infinite;
    // Every other kind is reported as closed, the periodic ones included; Describe reports
    // periodicity separately.
    default:
      return QX_PARAM_bound_closed;
  }
}

void Describe(const double* range, const int* kinds, QX_surface_param_s* out) {
  out->range[0] = range[0];
  out->range[1] = range[1];
  out->bound[0] = BoundToken(kinds[0]);
  out->bound[1] = BoundToken(kinds[1]);
  // One periodic end is enough to make the direction periodic, and periodic also decides the form:
  // closed if so, otherwise unset.
  const bool periodic = IsPeriodic(kinds[0]) || IsPeriodic(kinds[1]);
  out->periodicity = periodic ? QX_PARAM_periodic : QX_PARAM_not_periodic;
  out->form = periodic ? QX_PARAM_form_closed : QX_PARAM_form_unset;
}

}  // namespace

int QX_AskSurfaceParams(int surface, QX_surface_param_s* u, QX_surface_param_s* v) {
  // Both results are reset first, so after a mild or serious failure the caller sees default
  // values and not those of an earlier surface.
  for (QX_surface_param_s* d : {u, v}) *d = QX_surface_param_s{};
  DSS_REND_StartGemkorXmlGeneration(10);
  // Mild errors come back as a code from here on, while serious ones still raise. The setting and
  // the generation started above must be undone on both paths, so each of them repeats the two
  // calls.
  KI__set_ignore_mild_errors(true);
  double ranges[4];
  int kinds[4];
  int code = 0;
  try {
    code = QW_SURF_ask_params(surface, ranges, kinds);
  } catch (const Kora::Error::Exception& error) {
    KI__set_ignore_mild_errors(false);
    // The exception is converted so that this place can be added to its record before it goes on
    // to the caller. The log line is written just before, because nothing after Rethrow would run.
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    DSS_REND_StopGemkorXmlGeneration();
    if (RDEBUG_ask_flag("DSS_SOLID", 1)) {
      char line[256];
      std::snprintf(line, sizeof line, "Error from QW_SURF_ask_params: %d [%s]: ERROR_reraise()", severe.askCode(),
                    severe.askMessage().c_str());
      SYSLOG_write(line);
    }
    severe.Rethrow();
  }
  KI__set_ignore_mild_errors(false);
  DSS_REND_StopGemkorXmlGeneration();
  if (code != 0) {
    if (MACH__checking_level >= 1) {
      const int n = ++g_surface_param_failures;
      // The first five failures are always logged at this checking level; from the sixth on, a
      // line appears only with the debug flag set, so that a model with many such surfaces does
      // not flood the log.
      if (n <= 5) {
        ERROR_lprintf("Mild error #%d of QW_SURF_ask_params: %d [%s]\n", n, code, KernelFailureText(code));
      } else if (RDEBUG_ask_flag("DSS_SOLID", 1)) {
        char line[256];
        std::snprintf(line, sizeof line, "askSurfaceparams: Mild error #%d of QW_SURF_ask_params: %d [%s]", n, code,
                      KernelFailureText(code));
        SYSLOG_write(line);
      }
    }
    // The kernel's code is moved into a block of its own so that it can be told from other errors:
    // code 42 is returned as 820042. No exception is raised for a mild failure.
    return 820000 + code;
  }
  Describe(ranges, kinds, u);
  // The second half of both arrays belongs to v.
  Describe(ranges + 2, kinds + 2, v);
  return 0;
}

void QX_ask_merged_faces(tag_t face, int* count, tag_t** faces) {
  std::vector<tag_t> merged;
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  if (qg_face != 0) {
    // Each reference on the kernel face leads back to one host face; references without a host
    // face are skipped. No duplicates are removed.
    for (tag_t fref : FREF_find_frefs_of_face(qg_face)) {
      const tag_t host = FREF_ask_face_of_fref(fref);
      if (host != NULL_TAG) merged.push_back(host);
    }
  }
  // Called for an empty result as well, so count and faces are set in one place whether or not
  // there is a kernel face.
  ToSmArray(merged, count, faces);
}

void QX_ask_split_faces(tag_t face, int* count, tag_t** faces) {
  std::vector<std::vector<int>> splits;
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  if (qg_face != 0) {
    // The way goes from each reference to its face label and from there to the kernel faces that
    // carry it. Each label's faces form a group of their own, and HostTagsOfKernelSet turns the
    // groups into one set of host tags.
    for (tag_t fref : FREF_find_frefs_of_face(qg_face)) {
      splits.push_back(FREF_ask_split_faces_of_label(FREF_ask_face_label_of_fref(fref)));
    }
  }
  ToSmArray(HostTagsOfKernelSet(splits), count, faces);
}
