// Occurrences and transforms: kernel transforms of occurrence placements, kernel tags of host
// bodies, faces and edges with transformed copies for occurrences, the legacy point routines,
// the extraction of a face in the work part's context, and the host-side helpers the kernel
// queries share (scale factors, frames, guards).
#include <es_grid_counts.h>
#include <es_sheets.h>
#include <es_solids.h>
#include <gemkor/face_extraction.h>
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kernel/occurrences.h>
#include <kora/change_part.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/mtx4.h>
#include <kora/occ.h>
#include <kora/occ_solids.h>
#include <kora/part.h>
#include <kora/part_kernel_refs.h>
#include <kora/part_structure.h>
#include <kora/toler.h>
#include <qx_occurrences.h>
#include <qx_queries.h>
#include <qx_table.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Kora::QX {

// ---- Host view of objects ---------------------------------------------------------------------

bool IsOccurrence(tag_t object) { return object != NULL_TAG && OCC_is_occurrence(object); }

// Anything that is no occurrence, NULL_TAG included, comes back unchanged, so callers need not
// test first.
tag_t PrototypeOf(tag_t object) { return IsOccurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }

// The factors are those of the part the object itself lies in, which for an occurrence can differ
// in units from its prototype's part. Without an object or a part the default-constructed factors
// are returned.
ScaleFactors FactorsOf(tag_t object) {
  ScaleFactors f;
  const tag_t part = object == NULL_TAG ? NULL_TAG : PART_ask_part_of_object(object);
  if (part == NULL_TAG) return f;
  double factors[2];
  PART_ask_qg_scale_factors(part, factors);
  f.to_model = factors[0];
  f.to_kernel = factors[1];
  return f;
}

// For values in the prototype's own units. Mixing these with FactorsOf for an occurrence goes
// wrong as soon as the two parts use different units.
ScaleFactors PrototypeFactorsOf(tag_t object) { return FactorsOf(PrototypeOf(object)); }

void PlacementOf(tag_t occurrence, double matrix[16]) { OCC_ask_qg_transform_of_occ(occurrence, matrix); }

bool IsReflected(tag_t occurrence) {
  double m[16];
  PlacementOf(occurrence, m);
  // A negative determinant of the linear part means the placement mirrors. For example, the
  // diagonal 1, 1, -1 has determinant -1 and counts as reflected.
  return MTX4_linear_determinant(m) < 0.0;
}

// Works in place on a point that must already be in kernel units, since the placement's
// translation is in those units too.
void TransformKernelPoint(tag_t occurrence, double point[3]) {
  double m[16];
  PlacementOf(occurrence, m);
  MTX4_transform_point(m, point, point);
}

// Scales into kernel units, places, and scales back. With factors 0.001 and 1000 and a placement
// shifting x by 0.1, an x of 250 becomes 0.25, then 0.35, then 350.
void TransformPoint(tag_t occurrence, double point[3]) {
  const ScaleFactors f = FactorsOf(occurrence);
  for (int i = 0; i < 3; ++i) point[i] *= f.to_kernel;
  TransformKernelPoint(occurrence, point);
  for (int i = 0; i < 3; ++i) point[i] *= f.to_model;
}

// The reverse of TransformKernelPoint, also in place and in kernel units. A singular placement
// raises, because no prototype point could then be determined.
void UntransformKernelPoint(tag_t occurrence, double point[3]) {
  double m[16], inverse[16];
  PlacementOf(occurrence, m);
  if (!MTX4_invert(m, inverse)) ERROR_internal(__FILE__, __LINE__, "singular placement of occurrence %u", occurrence);
  MTX4_transform_point(inverse, point, point);
}

// No scale factors are applied, unlike in TransformPoint, as a direction carries no length unit.
void TransformDirection(tag_t occurrence, double direction[3]) {
  double m[16];
  PlacementOf(occurrence, m);
  MTX4_transform_direction(m, direction, direction);
}

void TransformKernelBox(tag_t occurrence, double box[6]) {
  double m[16];
  PlacementOf(occurrence, m);
  // Starts as an inverted, empty box, so the first transformed corner replaces all six values.
  double out[6] = {HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of corner choose minimum or maximum for x, y and z. Corner 5, binary 101,
    // takes box[3], box[1] and box[5].
    double p[3] = {box[(corner & 1) ? 3 : 0], box[(corner & 2) ? 4 : 1], box[(corner & 4) ? 5 : 2]};
    MTX4_transform_point(m, p, p);
    // All eight corners are needed because a rotation can make any of them extreme. Turned 90
    // degrees about z, a box from (0,0,0) to (2,1,1) spans x from -1 to 0 and y from 0 to 2.
    for (int i = 0; i < 3; ++i) {
      out[i] = std::min(out[i], p[i]);
      out[i + 3] = std::max(out[i + 3], p[i]);
    }
  }
  // The size is taken from the local array. The parameter box is a pointer, so sizeof(box) would
  // copy just the bytes of a pointer.
  std::memcpy(box, out, sizeof(out));
}

namespace {

tag_t SolidOfKernelTag(int kernel_tag) {
  unsigned int host = NULL_TAG;
  qxlook(&kernel_tag, &host);
  return host;
}

// The host resolves kernel tags through the library's table: the lookup is registered when the
// library loads.
struct SolidLookupRegistrar {
  SolidLookupRegistrar() { OCC_register_solid_of_ptag_fn(SolidOfKernelTag); }
} g_solid_lookup_registrar;

}  // namespace

tag_t SolidOccOfKernelTag(int kernel_tag, tag_t context) {
  return OCC_solid_occ_of_ptag_no_checking(kernel_tag, context);
}

// Turns a kernel failure code into a host error by adding 820000, so code 5 is raised as 820005.
// Zero means success and returns quietly.
void CheckKernel(int code) {
  if (code != 0) ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor failure %d", code);
}

KernelEntityGuard::~KernelEntityGuard() { Reset(0); }

// Deletes the entity held so far and takes over the new one. Do not pass the entity already held,
// since it would be deleted and its number kept.
void KernelEntityGuard::Reset(int entity) {
  if (entity_ != 0) {
    int ifail = 0;
    // The failure code is ignored on purpose of the destructor: it also comes through here, and
    // raising during unwinding would end the program.
    KI_delent(&entity_, &ifail);
  }
  entity_ = entity;
}

// Hands ownership to the caller and empties the guard, so that the destructor has nothing left to
// delete.
int KernelEntityGuard::Release() {
  int e = entity_;
  entity_ = 0;
  return e;
}

KernelArrayGuard::~KernelArrayGuard() {
  if (memory_) QW_MEMORY_free(memory_);
}

namespace {

// Process-wide setting, read and changed through the two functions below. QX_ask_tags_of_edge
// compares it with 12000, so the behaviour tied to that value is on by default.
int g_algorithm_version = 12000;

int CreateTransform(const double m[16]) {
  int transform = 0, ifail = 0;
  KI_cretfm(m, &transform, &ifail);
  CheckKernel(ifail);
  return transform;
}

void ApplyAndDelete(int entity, int transform) {
  // Takes ownership of the transform at once, so it is deleted even when applying it fails. The
  // entity is changed in place and stays the caller's.
  KernelEntityGuard guard(transform);
  int ifail = 0;
  KI_apptra(&entity, &transform, &ifail);
  CheckKernel(ifail);
}

// Input and output may be the same array: QX_ask_displaced_transform_of_occurrence inverts its
// matrix this way.
void InvertOrRaise(const double m[16], double out[16]) {
  if (!OCC_invert_transform(m, out)) ERROR_internal(__FILE__, __LINE__, "singular occurrence placement");
}

// The occurrence's transform into a kernel copy; the copy is deleted when this raises.
int TransformedCopy(int entity, tag_t occurrence) {
  int copy = 0, ifail = 0;
  KI_copyen(&entity, &copy, &ifail);
  CheckKernel(ifail);
  // Asking for the placement and applying it can both raise, so the copy is guarded until it is
  // released to the caller.
  KernelEntityGuard guard(copy);
  int transform = 0;
  QX_transform_of_occurrence(occurrence, false, &transform);
  ApplyAndDelete(copy, transform);
  return guard.Release();
}

// A wire body of the curve between the bounds, or 0 when the kernel answers that they run past
// what the curve takes (the code it is told to expect).
int WireOfBoundedCurve(int curve, const double bounds[2]) {
  // The kernel takes the two bounds as a real list entity, which is made here and deleted by its
  // guard on every way out.
  int list = 0, ifail = 0;
  const int real_list = QW_CLASS_real_list;
  KI_crlist(&real_list, &list, &ifail);
  CheckKernel(ifail);
  KernelEntityGuard list_guard(list);
  const int append = 0, two = 2;
  KI_ptrlli(&list, &append, &two, bounds, &ifail);
  CheckKernel(ifail);
  const int bad_interval = QW_ERROR_bad_interval;
  // Announces the bad-interval code beforehand, so that it can come back in ifail and be answered
  // with 0. Other failures still raise.
  KI_error_set_hit_list(1, &bad_interval);
  const int one = 1, option = KI_CRBYGE_first_range_c;
  int wire = 0;
  KI_crbyge(&curve, &one, &option, &list, &wire, &ifail);
  if (ifail == QW_ERROR_bad_interval) return 0;
  CheckKernel(ifail);
  return wire;
}

// A wire body of a new B-curve made of the edge's B-curve form, to the host's approximation
// tolerance.
int WireOfEdgeBcurve(int qg_edge) {
  const double tolerance = srfc1.real(0) * qxsfac.model_to_kernel;
  int order = 0, n_vertices = 0, vertex_dim = 0, props = 0, vertices = 0, knots = 0, ifail = 0;
  KI_oubsed(&qg_edge, &tolerance, &order, &n_vertices, &vertex_dim, &props, &vertices, &knots, &ifail);
  CheckKernel(ifail);
  // The three lists are entities owned by this function, and the reads below can raise, so they
  // are guarded straight away.
  KernelEntityGuard props_guard(props), vertices_guard(vertices), knots_guard(knots);
  int n_props = 0;
  KI_colist(&props, &n_props, &ifail);
  CheckKernel(ifail);
  std::vector<int> tokens(static_cast<size_t>(n_props));
  const int first = 1;
  // An empty property list is not read at all. The tokens then stay empty and the curve counts as
  // not periodic.
  if (n_props > 0) {
    KI_gtinli(&props, &first, &n_props, tokens.data(), &ifail);
    CheckKernel(ifail);
  }
  const bool periodic = std::find(tokens.begin(), tokens.end(), KI_BCURVE_periodic_c) != tokens.end();
  const int n_values = vertex_dim * n_vertices;
  std::vector<double> values(static_cast<size_t>(n_values));
  KI_gtrlli(&vertices, &first, &n_values, values.data(), &ifail);
  CheckKernel(ifail);
  // A periodic curve has one knot more than it has vertices, an open one has order plus vertices.
  // With order 4 and 7 vertices that is 8 knots or 11.
  const int n_knots = periodic ? n_vertices + 1 : order + n_vertices;
  std::vector<double> knot_values(static_cast<size_t>(n_knots));
  KI_gtrlli(&knots, &first, &n_knots, knot_values.data(), &ifail);
  CheckKernel(ifail);
  // The values have been copied into vectors by now, so the kernel lists can go before the new
  // curve is made.
  props_guard.Reset(0);
  vertices_guard.Reset(0);
  knots_guard.Reset(0);
  // Periodicity is the one property passed on to the new curve. With a count of 0 the token array
  // holds nothing the kernel is asked to use.
  const int n_curve_props = periodic ? 1 : 0;
  const int periodic_token = KI_BCURVE_periodic_c;
  int bcurve = 0;
  KI_crbspc(&vertex_dim, &order, &n_vertices, values.data(), knot_values.data(), &n_curve_props, &periodic_token,
            &bcurve, &ifail);
  CheckKernel(ifail);
  KernelEntityGuard bcurve_guard(bcurve);
  // With no options and no bounds the wire covers the whole B-curve, which already is the edge's
  // own form and needs no trimming.
  const int no_options = 0;
  int wire = 0;
  KI_crbyge(&bcurve, &no_options, nullptr, nullptr, &wire, &ifail);
  CheckKernel(ifail);
  return wire;
}

// A point in the model units of the part the tag is seen in, into the prototype's kernel frame.
void KernelPointOfModelPoint(tag_t tag, double p[3]) {
  const ScaleFactors f = FactorsOf(tag);
  // Scaling comes before the inverse placement, because the placement works in kernel units. With
  // a factor of 0.001, a coordinate of 250 enters it as 0.25.
  for (int i = 0; i < 3; ++i) p[i] *= f.to_kernel;
  if (IsOccurrence(tag)) UntransformKernelPoint(tag, p);
}

}  // namespace

}  // namespace Kora::QX

using namespace Kora::QX;

int AlgorithmVersionGet() { return g_algorithm_version; }
void AlgorithmVersionSet(int version) { g_algorithm_version = version; }

void QX_ask_displaced_transform_of_occurrence(tag_t occurrence, bool invert,
                                              const Kora::Math::TransformMatrix* displacement, int* transform) {
  // This check depends on the checking level. At level 0 the caller alone answers for passing an
  // occurrence.
  if (MACH__checking_level >= 1 && !IsOccurrence(occurrence)) {
    ERROR_internal(__FILE__, __LINE__, "Non occurrence %u passed to QX_transform_of_occurrence", occurrence);
  }
  double m[16];
  PlacementOf(occurrence, m);
  // The inversion comes before the displacement is multiplied in, so with both requested the
  // displacement itself is not inverted.
  if (invert) InvertOrRaise(m, m);
  if (displacement != nullptr) MTX4_multiply(m, displacement->m, m);
  *transform = CreateTransform(m);
}

// The caller owns the resulting kernel transform and has to delete it, for instance through
// ApplyAndDelete.
void QX_transform_of_occurrence(tag_t occurrence, bool invert, int* transform) {
  QX_ask_displaced_transform_of_occurrence(occurrence, invert, nullptr, transform);
}

void qx_ftn_transform_of_occurrence(const tag_t* occurrence, const int* invert, int* transform) {
  QX_transform_of_occurrence(*occurrence, *invert != 0, transform);
}

// Gives the transform from the tag's prototype frame into the frame of part_occ, and its inverse.
// Both results are new kernel entities the caller must delete, or both are 0 when nothing needs to
// move.
void QX_transform_of_occ_in_wkpt(tag_t tag, tag_t part_occ, int* transform, int* inverse) {
  *transform = 0;
  *inverse = 0;
  if (MACH__checking_level >= 1 && part_occ != NULL_TAG && !IsOccurrence(part_occ)) {
    ERROR_internal(__FILE__, __LINE__, "Non occurrence %u passed as part occ to QX_transform_of_occ_in_wkpt", part_occ);
  }
  const bool is_occ = IsOccurrence(tag);
  double t[16], t_inverse[16];
  if (part_occ != NULL_TAG) {
    double p[16], p_inverse[16];
    OCC_ask_qg_xform_of_part_occ(part_occ, p);
    InvertOrRaise(p, p_inverse);
    if (is_occ) {
      double o[16];
      PlacementOf(tag, o);
      // First out to the assembly, then back into the part. With the part occurrence shifted by 10
      // along x and the tag by 15, the result shifts by 5 and its inverse by -5.
      OCC_compose_transforms(p_inverse, o, t);
      InvertOrRaise(t, t_inverse);
    } else {
      // The tag is no occurrence, so the part's inverse placement is the whole answer, and the
      // placement already at hand serves as the inverse.
      std::memcpy(t, p_inverse, sizeof(t));
      std::memcpy(t_inverse, p, sizeof(t_inverse));
    }
  } else if (is_occ) {
    PlacementOf(tag, t);
    InvertOrRaise(t, t_inverse);
  } else {
    // Neither a part occurrence nor an occurrence tag: the zeros set at the top tell the caller
    // that no transform applies.
    return;
  }
  // Held in a guard because making the second transform can raise, which would otherwise leak the
  // first.
  KernelEntityGuard first(CreateTransform(t));
  *inverse = CreateTransform(t_inverse);
  *transform = first.Release();
}

// Reports failures of the extraction as a returned code rather than by raising, and returns 0 on
// success. The body output is written once the kernel body has been looked up in the host.
int QX_extract_face_in_context(tag_t face, int mode, tag_t* body) {
  // The host's extraction routine numbers its variants differently from its callers.
  const int mapped_mode = mode == 0 ? -1 : mode == 2 ? 0 : mode;
  const double tolerance = TOLER_ask_distance_tol();
  try {
    int kernel_face = 0;
    es7010_occ(&face, &kernel_face);
    int pmark = 0;
    if (int code = UNDO_QG_cre_partition(&pmark); code != 0) {
      ERROR_raise(__FILE__, __LINE__, code, "Failure Creating Undo Partition");
    }
    int new_body = 0;
    int ifail = 0;
    k4355(&kernel_face, &mapped_mode, &tolerance, &new_body, &ifail);
    if (ifail != 0) ERROR_raise(__FILE__, __LINE__, 820000 + ifail, "Failure Extracting Face");
    // Until the work part has taken the new body over, a raise below must delete it.
    KernelEntityGuard extracted(new_body);
    int transform = 0;
    int inverse = 0;
    QX_transform_of_occ_in_wkpt(face, CONTEXT_ask_work_occ(), &transform, &inverse);
    // Just the forward transform is wanted, but the inverse is an entity as well and has to be
    // deleted.
    KernelEntityGuard unused_inverse(inverse);
    // The extracted body lies in the prototype's frame. A zero transform means it is already in
    // the work part's frame.
    if (transform != 0) ApplyAndDelete(new_body, transform);
    // The body has been moved into place before it joins the work part, while it still belongs to
    // this function.
    if (int code = change_part(new_body, CONTEXT_ask_work_part()); code != 0) {
      ERROR_raise(__FILE__, __LINE__, code, "Failure Creating Dumb Feature");
    }
    extracted.Release();  // the work part's now
    tag_t host_body = NULL_TAG;
    qxlook(&new_body, &host_body);
    *body = host_body;
    tag_t sheet = host_body;
    tag_t sheet_face = NULL_TAG;
    int single = 0;
    es7034(&sheet, &sheet_face, &single);
    // Grid counts are written when a face was found for the sheet; without one this step is
    // skipped and the extraction still succeeds.
    if (sheet_face != NULL_TAG) ES_write_def_grid_counts(sheet_face);
    return 0;
  } catch (const std::exception& error) {
    // Converts the exception into a host error so that its code can be returned, with this place
    // added to its source trail.
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    return severe.askCode();
  }
}

// The return value tells who owns the result. True means a transformed copy the caller must
// delete, false means the body's own kernel entity, which must be neither deleted nor moved.
bool QX_ask_displaced_tag_of_body(tag_t body, const Kora::Math::TransformMatrix* displacement, int* kernel_body) {
  const bool is_occ = IsOccurrence(body);
  *kernel_body = QX_ask_ptag_of_qk_eid(body);
  if (!is_occ && displacement == nullptr) return false;
  int copy = 0, ifail = 0;
  KI_copyen(kernel_body, &copy, &ifail);
  CheckKernel(ifail);
  // Guards the copy until it is handed out, as making or applying the transform can raise. The
  // output briefly holds the original body and is overwritten at the end.
  KernelEntityGuard guard(copy);
  int transform = 0;
  if (is_occ) {
    QX_ask_displaced_transform_of_occurrence(body, false, displacement, &transform);
  } else {
    // A body that is no occurrence has no placement to ask: it takes the displacement alone.
    transform = CreateTransform(displacement->m);
  }
  ApplyAndDelete(copy, transform);
  *kernel_body = guard.Release();
  return true;
}

// The integer answer keeps the same ownership rule: 1 for a copy the caller deletes, 0 for the
// original.
int QX_ask_tag_of_body(tag_t body, int* kernel_body) {
  return QX_ask_displaced_tag_of_body(body, nullptr, kernel_body) ? 1 : 0;
}

// A return of 0 means the outputs are the prototype's own entities. After 1 the caller must delete
// the surface if it asked for the surface only, and otherwise the body, which contains the
// returned face and surface.
int QX_ask_tags_of_face(tag_t face, int surface_only, int* body, int* kernel_face, int* surface) {
  const bool is_occ = IsOccurrence(face);
  const int qg_face = QX_ask_ptag_of_qk_eid(face);
  if (surface_only != 0) {
    *body = 0;
    *kernel_face = 0;
    CheckKernel(QW_FACE_ask_surf(qg_face, surface));
    if (!is_occ) return 0;
    *surface = TransformedCopy(*surface, face);
    return 1;
  }
  *kernel_face = qg_face;
  if (!is_occ) {
    int ifail = 0;
    const int body_class = QW_CLASS_body;
    KI_idscen(&qg_face, &body_class, body, &ifail);
    CheckKernel(ifail);
    CheckKernel(QW_FACE_ask_surf(qg_face, surface));
    return 0;
  }
  int sheet = 0, ifail = 0;
  // Makes a sheet body of this one face, so the placement can be applied without moving the
  // prototype body.
  KI_crshfa(&qg_face, &sheet, &ifail);
  CheckKernel(ifail);
  KernelEntityGuard guard(sheet);
  int transform = 0;
  QX_transform_of_occurrence(face, false, &transform);
  ApplyAndDelete(sheet, transform);
  int n_faces = 0;
  int* faces = nullptr;
  CheckKernel(QW_BODY_ask_faces(sheet, &n_faces, &faces));
  KernelArrayGuard faces_guard(faces);
  for (int i = 0; i < n_faces; ++i) {
    int s = 0;
    // A face whose surface cannot be asked, or has none, is passed over rather than raised, and
    // the first usable one is returned.
    if (QW_FACE_ask_surf(faces[i], &s) == 0 && s != 0) {
      *kernel_face = faces[i];
      *surface = s;
      *body = guard.Release();
      return 1;
    }
  }
  // Reached when no face of the sheet has a surface. The guard still deletes the sheet.
  ERROR_internal(__FILE__, __LINE__, "something wrong");
}

int qx_ftn_ask_tags_of_face(const tag_t* face, const int* mode, int* body, int* kernel_face, int* surface) {
  // Mode 1 asks for the surface alone; all other values ask for body, face and surface.
  return QX_ask_tags_of_face(*face, *mode == 1 ? 1 : 0, body, kernel_face, surface);
}

// Follows the ownership rule of QX_ask_tags_of_face. For a full answer on an occurrence, the curve
// is rebuilt as a wire body, and the edge and curve returned belong to that wire.
int QX_ask_tags_of_edge(tag_t edge, int curve_only, int* body, int* kernel_edge, int* curve) {
  const bool is_occ = IsOccurrence(edge);
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  int ifail = 0;
  const int option = 0;
  int curve_type = 0, sense = 0;
  double start[3], end[3];
  // For an occurrence this is still the prototype's curve, which serves as the source of the
  // copies made below.
  KI_ougeef(&qg_edge, &option, curve, &curve_type, start, end, nullptr, &sense, &ifail);
  CheckKernel(ifail);
  if (curve_only != 0) {
    *body = 0;
    *kernel_edge = 0;
    if (!is_occ) return 0;
    *curve = TransformedCopy(*curve, edge);
    return 1;
  }
  *kernel_edge = qg_edge;
  if (!is_occ) {
    const int body_class = QW_CLASS_body;
    KI_idscen(&qg_edge, &body_class, body, &ifail);
    CheckKernel(ifail);
    return 0;
  }
  double bounds[2];
  QX_ask_p_bounds_of_edge(edge, bounds);
  int copy = 0;
  KI_copyen(curve, &copy, &ifail);
  CheckKernel(ifail);
  // The copy is needed for making the wire and is deleted here, not handed to the caller.
  KernelEntityGuard copy_guard(copy);
  double range[2];
  int kinds[2];
  KI_encupa(&copy, range, kinds, &ifail);
  CheckKernel(ifail);
  // An end of an exempt kind is not clamped. On a periodic curve, bounds past the nominal range
  // are still meaningful.
  auto exempt = [](int kind) {
    return kind == QW_PARAM_bound_periodic_c || (AlgorithmVersionGet() >= 12000 && kind == 13736);
  };
  // Pulls the edge's bounds into the copied curve's range, end by end. Bounds of 0 to 1.2 on a
  // range of 0 to 1 become 0 to 1.
  if (range[0] > bounds[0] && !exempt(kinds[0])) bounds[0] = range[0];
  if (bounds[1] > range[1] && !exempt(kinds[1])) bounds[1] = range[1];
  int wire = WireOfBoundedCurve(copy, bounds);
  if (wire == 0) {
    // The kernel cannot bound this curve so: the wire is made of the edge's own B-curve form.
    copy_guard.Reset(0);
    wire = WireOfEdgeBcurve(qg_edge);
  }
  KernelEntityGuard wire_guard(wire);
  int transform = 0;
  QX_transform_of_occurrence(edge, false, &transform);
  ApplyAndDelete(wire, transform);
  int first_edge = 0;
  CheckKernel(QW_BODY_ask_first_edge(wire, &first_edge));
  // Asks again on the transformed wire, so that the curve output no longer names the prototype's
  // curve.
  KI_ougeef(&first_edge, &option, curve, &curve_type, start, end, nullptr, &sense, &ifail);
  CheckKernel(ifail);
  *kernel_edge = first_edge;
  *body = wire_guard.Release();
  return 1;
}

// ---- Point routines ------------------------------------------------------------------------

void qxpapc(const tag_t* edge, const double* point, double* t) {
  // The point is converted in place, so a local copy keeps the caller's point unchanged.
  double p[3] = {point[0], point[1], point[2]};
  KernelPointOfModelPoint(*edge, p);
  const int qg_edge = QX_ask_ptag_of_qk_eid(*edge);
  int curve = 0, curve_type = 0, sense = 0, ifail = 0;
  const int option = 0;
  double start[3], end[3];
  KI_ougeef(&qg_edge, &option, &curve, &curve_type, start, end, nullptr, &sense, &ifail);
  CheckKernel(ifail);
  // The parameter is found on the prototype's curve. It needs no conversion back, as the point was
  // brought into that frame first.
  KI_enpapc(&curve, p, t, &ifail);
  CheckKernel(ifail);
}

void qxpaps(const tag_t* face, const double* point, double* uv) {
  double p[3] = {point[0], point[1], point[2]};
  KernelPointOfModelPoint(*face, p);
  const int qg_face = QX_ask_ptag_of_qk_eid(*face);
  int surf = 0, reversed = 0, ifail = 0;
  KI_idsoff(&qg_face, &surf, &reversed, &ifail);
  CheckKernel(ifail);
  // A point off the surface is an expected outcome here, so its code is announced and handled
  // below instead of ending the call.
  KI_error_vset_hit_list(1, QW_ERROR_not_on_surface);
  KI_enpaps(&surf, p, uv, &ifail);
  if (ifail != 0) {
    // Off the surface: the parameters of the nearest surface point.
    int parameters = 0, positions = 0;
    KI_clpten(&surf, p, &parameters, &positions, &ifail);
    CheckKernel(ifail);
    KernelEntityGuard parameters_guard(parameters), positions_guard(positions);
    const int first = 1, two = 2;
    // Takes values 1 and 2 of the list, the u and v of the first answer. The positions are not
    // read but still have to be deleted.
    KI_gtrlli(&parameters, &first, &two, uv, &ifail);
    CheckKernel(ifail);
  }
}

void qxperp(const tag_t* face, const double* uv, double* normal) {
  const int qg_face = QX_ask_ptag_of_qk_eid(*face);
  int surf = 0, reversed = 0, ifail = 0;
  KI_idsoff(&qg_face, &surf, &reversed, &ifail);
  CheckKernel(ifail);
  double point[3];
  const int want_normal = 1;
  KI_enpops(&surf, uv, &want_normal, point, normal, &ifail);
  CheckKernel(ifail);
  if (IsOccurrence(*face)) TransformDirection(*face, normal);
  // The surface's normal can point against the face's own. The reversed flag flips it, so the
  // result is the face normal, whereas qxpops returns the surface normal as it is.
  if (reversed != 0) {
    for (int i = 0; i < 3; ++i) normal[i] = -normal[i];
  }
}

void qxpopc(const tag_t* edge, const double* t, const int* n_derivs, double* results) {
  const int qg_edge = QX_ask_ptag_of_qk_eid(*edge);
  int curve = 0, ifail = 0;
  const int curve_class = QW_CLASS_curve;
  KI_idscen(&qg_edge, &curve_class, &curve, &ifail);
  CheckKernel(ifail);
  KI_enpopc(&curve, t, n_derivs, results, &ifail);
  CheckKernel(ifail);
  // Placed in kernel units, then scaled by the factor of the part the tag is seen in, so that an
  // inch prototype in a millimetre assembly answers millimetres.
  if (IsOccurrence(*edge)) {
    TransformKernelPoint(*edge, results);
    // The results hold the point in 0 to 2 and derivative d from index 3 * d, so the caller needs
    // 3 * (n_derivs + 1) values, or 9 for two derivatives. Derivatives are turned but not shifted.
    for (int d = 1; d <= *n_derivs; ++d) TransformDirection(*edge, results + 3 * d);
  }
  const ScaleFactors f = FactorsOf(*edge);
  for (int i = 0; i < 3; ++i) results[i] *= f.to_model;
}

void qxpops(const tag_t* face, const double* uv, double* point, double* normal) {
  const int qg_face = QX_ask_ptag_of_qk_eid(*face);
  int surf = 0, ifail = 0;
  CheckKernel(QW_FACE_ask_surf(qg_face, &surf));
  const int want_normal = 1;
  KI_enpops(&surf, uv, &want_normal, point, normal, &ifail);
  CheckKernel(ifail);
  // The point takes the full placement and the normal its directional part alone. Both happen
  // before scaling, while the point is still in kernel units.
  if (IsOccurrence(*face)) {
    TransformKernelPoint(*face, point);
    TransformDirection(*face, normal);
  }
  const ScaleFactors f = FactorsOf(*face);
  // Scales the point alone, since a normal has no length unit.
  for (int i = 0; i < 3; ++i) point[i] *= f.to_model;
}
