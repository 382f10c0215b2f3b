// Face intersections and projections: faces with faces and surfaces (through the legacy
// interface, within the overlap of their boxes), lines, curves and edges with faces' surfaces,
// nearest points, nearest edges and the pierce points of a cylinder's axis. The kernel works in
// the prototype's frame and kernel units; results come back in model units and the occurrence's
// frame, and every temporary copy is deleted before returning.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_geom_check.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_intersect.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor_session.h>
#include <kernel/geometry_interface.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/occurrences.h>
#include <kora/context.h>
#include <kora/context_points.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/geometry_if.h>
#include <kora/hgeom_params.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_math.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/part_kernel_refs.h>
#include <kora/plane_entities.h>
#include <kora/sm.h>
#include <kora/srf_props.h>
#include <kora/toler.h>
#include <kora/vec3.h>
#include <qx_face_intersections.h>
#include <qx_face_utilities.h>
#include <qx_geometry.h>
#include <qx_legacy_geometry.h>
#include <qx_occurrences.h>
#include <qx_queries.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Kora::QX::CheckKernel;
using Kora::QX::IsOccurrence;
using Kora::QX::KernelEntityGuard;
using Kora::QX::PrototypeOf;

// IntersectInBoxes registers this code before it runs a legacy intersection. Its own handling is
// broader: whatever nonzero failure comes back, the outputs are zeroed.
constexpr int kHandledFailure = 157;

// Each pointer is written without a test, so an output list that a caller does not want still
// needs a real int behind it.
void Zero(std::initializer_list<int*> outputs) {
  for (int* o : outputs) *o = 0;
}

// Copies a kernel list of reals into a vector. An empty list gives an empty vector without a read;
// otherwise the whole list is fetched in one call, counting positions from 1.
std::vector<double> ReadReals(int list) {
  int count = 0, ifail = 0;
  KI_colist(&list, &count, &ifail);
  std::vector<double> values(static_cast<size_t>(std::max(count, 0)));
  if (count > 0) {
    const int first = 1;
    KI_gtrlli(&list, &first, &count, values.data(), &ifail);
    CheckKernel(ifail);
  }
  return values;
}

// Writes from position 1 over what the list already holds, which lets ScalePositions change a
// result in place under the same tag. An empty vector leaves the list as it is.
void WriteReals(int list, const std::vector<double>& values) {
  if (values.empty()) return;
  const int first = 1, count = static_cast<int>(values.size());
  int ifail = 0;
  KI_ptrlli(&list, &first, &count, values.data(), &ifail);
  CheckKernel(ifail);
}

// The caller owns the new list. It either goes into a KernelEntityGuard, as for the search box, or
// is handed out as a result.
int NewRealList(const std::vector<double>& values) {
  const int type = QW_CLASS_real_list;
  int list = 0, ifail = 0;
  KI_crlist(&type, &list, &ifail);
  CheckKernel(ifail);
  WriteReals(list, values);
  return list;
}

// The positions of a legacy result, three reals each, times the factor in place.
void ScalePositions(int list, double factor) {
  // A zero tag means that the intersection produced no positions, so there is no list to read.
  if (list == 0) return;
  std::vector<double> values = ReadReals(list);
  for (double& v : values) v *= factor;
  WriteReals(list, values);
}

// The caller's options and the search box as an option the legacy interface reads.
class SearchOptions {
 public:
  // Copies the caller's arrays and adds a box option only if none of the options is one already. A
  // caller's own box therefore takes precedence, and the computed box then plays no part in the
  // search.
  SearchOptions(int n_options, const int* options, const int* option_data, const double box[6]) {
    bool has_box = false;
    for (int i = 0; i < n_options; ++i) has_box = has_box || options[i] == KI_INT_box_c;
    // The box does not count against the caller's limit. With a box among them QX_INT_MAX_OPTIONS
    // + 1 options pass, without one QX_INT_MAX_OPTIONS do and the box is added below, so both
    // cases end with at most one more than the limit.
    if (n_options > QX_INT_MAX_OPTIONS + (has_box ? 1 : 0)) {
      ERROR_raise(__FILE__, __LINE__, 820000 + QW_ERROR_bad_option, "Too many intersection options (%d)", n_options);
    }
    tokens_.assign(options, options + n_options);
    data_.assign(option_data, option_data + n_options);
    if (!has_box) {
      // The option data holds only the tag of this list, while box_ owns the list itself. The
      // SearchOptions object must therefore live until the kernel call that reads the options has
      // returned.
      box_.Reset(NewRealList(std::vector<double>(box, box + 6)));
      tokens_.push_back(KI_INT_box_c);
      data_.push_back(box_.Get());
    }
  }
  int count() const { return static_cast<int>(tokens_.size()); }
  const int* tokens() const { return tokens_.data(); }
  const int* data() const { return data_.data(); }

 private:
  std::vector<int> tokens_, data_;
  KernelEntityGuard box_;
};

// The face and surface tags may lie inside the body that copy owns. Keep the record alive for as
// long as either tag is in use.
struct FaceTags {
  int body = 0, face = 0, surface = 0;
  KernelEntityGuard copy;
};

// The kernel tags of a host face; the copy an occurrence needs is deleted with the record.
void TagsOfFace(tag_t face, FaceTags& tags) {
  // A nonzero return means that the body was copied for this call, so the guard takes it over.
  // With 0 as the second argument the copy is a body; the calls that pass 1 put the copied curve
  // or surface under guard instead.
  if (QX_ask_tags_of_face(face, 0, &tags.body, &tags.face, &tags.surface) != 0) tags.copy.Reset(tags.body);
}

// The intersection of two faces (or a surface and a face) within the overlap of their boxes.
template <class Legacy>
void IntersectInBoxes(const double box_1[6], const double box_2[6], int n_options, const int* options,
                      const int* option_data, double factor, int* count, int* positions, int* curves, int* intervals,
                      int* kinds, Legacy&& legacy) {
  double overlap[6];
  int apart = 0;
  // Boxes that do not meet end the work before the kernel is asked. Nothing is written on that
  // path, so callers must have zeroed their outputs beforehand, as the four functions that use
  // this template do.
  qxbxin(box_1, box_2, overlap, &apart);
  if (apart != 0) return;
  const SearchOptions search(n_options, options, option_data, overlap);
  const int n = search.count();
  KI_error_set_hit_list(1, &kHandledFailure);
  int ifail = 0;
  legacy(&n, search.tokens(), search.data(), &ifail);
  if (ifail != 0) {
    // A failed call may have filled some outputs already, so all five are cleared and the caller
    // sees the same result as for no intersection.
    Zero({count, positions, curves, intervals, kinds});
    return;
  }
  // Only the positions are converted to model units. The curves and intervals go back as the
  // kernel made them.
  ScalePositions(*positions, factor);
}

// Expects the three minima first and then the three maxima. Callers use it to give thickness to
// flat boxes: a planar face at z = 0.02 grown by 0.001 spans 0.019 to 0.021, so a hit that
// rounding puts just off the plane still counts.
void Grow(double box[6], double by) {
  for (int k = 0; k < 3; ++k) {
    box[k] -= by;
    box[k + 3] += by;
  }
}

// The second factor leads from model to kernel units. Without a work part the preset 0.001 holds,
// so a length of 25 becomes 0.025.
double WorkPartToKernel() {
  double factors[2] = {1000.0, 0.001};
  const tag_t work = CONTEXT_ask_work_part();
  if (work != NULL_TAG) PART_ask_qg_scale_factors(work, factors);
  return factors[1];
}

// A point of the face's frame (model units) in the prototype's kernel units and frame.
void IntoPrototype(tag_t entity, const double point[3], double out[3]) {
  // The scaling comes first because the occurrence's transform is undone in kernel units. With a
  // factor of 0.001 and an occurrence shifted by 0.04 along x, a point at x = 100 becomes 0.1 and
  // then 0.06.
  const double to_kernel = Kora::QX::FactorsOf(entity).to_kernel;
  for (int k = 0; k < 3; ++k) out[k] = point[k] * to_kernel;
  if (IsOccurrence(entity)) Kora::QX::UntransformKernelPoint(entity, out);
}

// A direction carries no unit of length, so it is turned into the prototype's frame but not
// scaled. For a face that is no occurrence the plain copy is the result.
void DirectionIntoPrototype(tag_t entity, const double direction[3], double out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = direction[k];
  if (IsOccurrence(entity)) OCC_untransform_direction(entity, direction, out);
}

// A kernel point of the prototype's frame in the entity's frame and model units.
void OutOfPrototype(tag_t entity, double point[3]) {
  // The steps of IntoPrototype in reverse, first the transform in kernel units and then the
  // scaling. The 0.06 of a point shifted by 0.04 becomes 0.1 and then 100; scaling first would add
  // a shift in kernel units to a length in model units.
  if (IsOccurrence(entity)) Kora::QX::TransformKernelPoint(entity, point);
  const double to_model = Kora::QX::FactorsOf(entity).to_model;
  for (int k = 0; k < 3; ++k) point[k] *= to_model;
}

// The surface still belongs to the face. Callers use the tag without a guard and must not delete
// it.
int SurfaceOf(int kernel_face) {
  int surf = 0, reversed = 0, ifail = 0;
  KI_idsoff(&kernel_face, &surf, &reversed, &ifail);
  CheckKernel(ifail);
  return surf;
}

// Makes a new kernel entity that the caller has to delete. Point and direction must already be in
// kernel units and the prototype's frame.
int KernelLine(const double point[3], const double direction[3]) {
  int line = 0, ifail = 0;
  crlicu(point, direction, &line, &ifail);
  CheckKernel(ifail);
  return line;
}

// Shared by the plain and the extended query. Both intersect the face's whole surface and differ
// only in the region searched, which comes from the face's box or from that of its body. The list
// called further receives the parameters along the line.
void LineAgainstSurface(tag_t face, const double point[3], const double direction[3], bool extended, int* positions,
                        int* params, int* further, int* kinds, int* count) {
  Zero({positions, params, further, kinds, count});
  double p[3], d[3];
  IntoPrototype(face, point, p);
  DirectionIntoPrototype(face, direction, d);
  KernelEntityGuard line(KernelLine(p, d));
  const int kernel_face = QX_ask_ptag_of_qk_eid(face);
  double box[6];
  int ifail = 0;
  int surf = 0;
  if (!extended) {
    KI_enbxen(&kernel_face, box, &ifail);
    CheckKernel(ifail);
    Grow(box, 0.001);
    surf = SurfaceOf(kernel_face);
  } else {
    const int body_class = QW_CLASS_body;
    int body = 0;
    KI_idscen(&kernel_face, &body_class, &body, &ifail);
    CheckKernel(ifail);
    KI_enbxen(&body, box, &ifail);
    CheckKernel(ifail);
    Grow(box, 0.001);
    for (double& v : box) v = std::clamp(v * 5.0, -500.0, 500.0);
    surf = SurfaceOf(kernel_face);
  }
  const double ahead[3] = {p[0] + d[0], p[1] + d[1], p[2] + d[2]};
  int n_segments = 0;
  double t[2] = {-10.0, 10.0};
  // The line is cut against the box, with t counted in multiples of d from p. Unless exactly one
  // segment results, the preset range from -10 to 10 is restored, since t may have been changed by
  // the call.
  hp6357(p, ahead, box, &n_segments, t);
  if (n_segments != 1) {
    t[0] = -10.0;
    t[1] = 10.0;
  }
  double bounds[6];
  // The intersection wants the line's end points, not its parameters. With p = (0, 0, 5), d = (0,
  // 0, -1) and t = {3, 7} the ends are (0, 0, 2) and (0, 0, -2).
  for (int k = 0; k < 3; ++k) {
    bounds[k] = p[k] + t[0] * d[k];
    bounds[k + 3] = p[k] + t[1] * d[k];
  }
  QX_intersect_curve_and_surface(face, line.Get(), bounds, surf, box, positions, params, further, kinds, count);
  line.Reset(0);
  // Folding is done on the list of surface parameters, so it waits until there are hits. This call
  // passes the list's tag with mode 2; the calls with mode 1 pass a plain array of two values.
  if (*count > 0) QX_face_fold_periodic_parms(face, 2, nullptr, *params);
}

// The pierce-point sorting compares distances from this point (model units).
double g_pierce_origin[3] = {0.0, 0.0, 0.0};

double FromOrigin(const double* p) {
  const double dx = p[0] - g_pierce_origin[0], dy = p[1] - g_pierce_origin[1], dz = p[2] - g_pierce_origin[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Distances within 1e-10 of each other count as equal. The stable sort then keeps such points in
// the order in which they were found.
bool NearerToOrigin(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  const double da = FromOrigin(a.data()), db = FromOrigin(b.data());
  return std::fabs(da - db) > 1e-10 && da < db;
}

double Distance(const double* a, const double* b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

void QX_int_face_and_face(tag_t face_1, tag_t face_2, int n_options, const int* options, const int* option_data,
                          int* count, int* positions, int* curves, int* intervals, int* kinds) {
  Zero({count, positions, curves, intervals, kinds});
  FaceTags a, b;
  TagsOfFace(face_1, a);
  TagsOfFace(face_2, b);
  // A face is not intersected with itself: when both tags lead to the same kernel face, the result
  // is empty. The test is on kernel tags, so it also holds where the host tags differ.
  if (a.face == b.face) return;
  double box_1[6], box_2[6];
  QX_ask_box(face_1, true, false, box_1);
  QX_ask_box(face_2, true, false, box_2);
  // The first face alone supplies the factor to model units for the positions. The records a and b
  // must outlive this call, because the lambda uses faces that may belong to their copies.
  IntersectInBoxes(box_1, box_2, n_options, options, option_data, Kora::QX::FactorsOf(face_1).to_model, count,
                   positions, curves, intervals, kinds,
                   [&](const int* n, const int* tokens, const int* data, int* ifail) {
                     KI_infafa(&a.face, &b.face, n, tokens, data, count, positions, curves, intervals, kinds, ifail);
                   });
}

// The variant for a first face given by its kernel tag. There is no host face to take units from,
// so the factor comes from the session's scale.
void QX_int_face_and_face2(int face_1, tag_t face_2, int n_options, const int* options, const int* option_data,
                           int* count, int* positions, int* curves, int* intervals, int* kinds) {
  Zero({count, positions, curves, intervals, kinds});
  int body_1 = 0, kernel_1 = 0, surface_1 = 0;
  QX_ask_tags_of_face2(face_1, 0, &body_1, &kernel_1, &surface_1);
  FaceTags b;
  TagsOfFace(face_2, b);
  if (kernel_1 == b.face) return;
  double box_1[6], box_2[6];
  QX_ask_box2(kernel_1, true, false, box_1);
  QX_ask_box(face_2, true, false, box_2);
  double to_model = 1.0;
  qxsfac_read_qgqk(&to_model, nullptr);
  IntersectInBoxes(box_1, box_2, n_options, options, option_data, to_model, count, positions, curves, intervals, kinds,
                   [&](const int* n, const int* tokens, const int* data, int* ifail) {
                     KI_infafa(&kernel_1, &b.face, n, tokens, data, count, positions, curves, intervals, kinds, ifail);
                   });
}

void qx_ftn_int_face_and_face2(const int* face_1, const tag_t* face_2, const int* n_options, const int* options,
                               const int* option_data, int* count, int* positions, int* curves, int* intervals,
                               int* kinds) {
  QX_int_face_and_face2(*face_1, *face_2, *n_options, options, option_data, count, positions, curves, intervals, kinds);
}

void QX_int_face_and_surf(int surf, tag_t face, int n_options, const int* options, const int* option_data, int* count,
                          int* positions, int* curves, int* intervals, int* kinds) {
  Zero({count, positions, curves, intervals, kinds});
  FaceTags b;
  TagsOfFace(face, b);
  double box[6];
  QX_ask_box(face, true, false, box);
  // The surface brings no box of its own, so the face's box is passed twice. The overlap is then
  // that box itself, and the surface is searched only where the face lies.
  IntersectInBoxes(box, box, n_options, options, option_data, Kora::QX::FactorsOf(face).to_model, count, positions,
                   curves, intervals, kinds, [&](const int* n, const int* tokens, const int* data, int* ifail) {
                     KI_insufa(&surf, &b.face, n, tokens, data, count, positions, curves, intervals, kinds, ifail);
                   });
}

// Works on the kernel face directly: no tags are looked up and no copy is made. The caller
// supplies the factor that takes the positions to model units.
void QX_int_qgface_and_surf(double factor, int surf, int face, int n_options, const int* options,
                            const int* option_data, int* count, int* positions, int* curves, int* intervals,
                            int* kinds) {
  Zero({count, positions, curves, intervals, kinds});
  double box[6];
  QX_ask_box2(face, false, false, box);
  IntersectInBoxes(box, box, n_options, options, option_data, factor, count, positions, curves, intervals, kinds,
                   [&](const int* n, const int* tokens, const int* data, int* ifail) {
                     KI_insufa(&surf, &face, n, tokens, data, count, positions, curves, intervals, kinds, ifail);
                   });
}

// The entity decides how positions come back. With NULL_TAG they are only scaled by the session's
// factor; otherwise they also go from the prototype's frame to the entity's. Curve, surface,
// bounds and box must be in one common frame and in kernel units. The caller deletes the returned
// lists.
void QX_intersect_curve_and_surface(tag_t entity, int curve, const double* bounds, int surf, const double* box,
                                    int* positions, int* surf_params, int* curve_params, int* kinds, int* count) {
  Zero({positions, surf_params, curve_params, kinds, count});
  int legacy_positions = 0, ifail = 0;
  // The kernel call returns the curve parameters before the surface parameters, the reverse of
  // this function's own order. Swapping the two here would exchange lists of different length, one
  // real per hit against two.
  KI_incusu(&curve, bounds, &surf, box, count, &legacy_positions, curve_params, surf_params, kinds, &ifail);
  // The kernel's list is only read. The converted positions go into a new list and the guard
  // deletes this one on every path.
  KernelEntityGuard legacy(legacy_positions);
  if (ifail != 0) {
    // A curve the kernel cannot intersect meets the surface nowhere.
    Zero({positions, surf_params, curve_params, kinds, count});
    return;
  }
  if (*count == 0) return;
  std::vector<double> values = ReadReals(legacy_positions);
  double to_model = 1.0;
  qxsfac_read_qgqk(&to_model, nullptr);
  // Walks the list in steps of three, so six reals give hits at i = 0 and i = 3. The bound i + 2
  // keeps an incomplete triple from being read.
  for (size_t i = 0; i + 2 < values.size(); i += 3) {
    if (entity == NULL_TAG) {
      for (int k = 0; k < 3; ++k) values[i + k] *= to_model;
    } else {
      OutOfPrototype(entity, &values[i]);
    }
  }
  *positions = NewRealList(values);
}

void QX_int_face_srf_and_line(tag_t face, const double point[3], const double direction[3], int* positions, int* params,
                              int* further, int* kinds, int* count) {
  LineAgainstSurface(face, point, direction, false, positions, params, further, kinds, count);
}

void QX_int_extnd_face_srf_and_line(tag_t face, const double point[3], const double direction[3], int* positions,
                                    int* params, int* further, int* kinds, int* count) {
  LineAgainstSurface(face, point, direction, true, positions, params, further, kinds, count);
}

void QX_intersect_face_and_unbounded_line(tag_t face, int use_box, const double point[3], const double direction[3],
                                          int* count, double** points) {
  *count = 0;
  *points = nullptr;
  double length = 0.0, unit[3] = {0, 0, 0};
  // With a unit direction the line's parameter is a length, which the reach computed below depends
  // on.
  VEC3_unitize(direction, EQ_ask_length_tolerance(), &length, unit);
  if (MACH__checking_level != 0) {
    if (face == NULL_TAG) ERROR_assertion_failed(__FILE__, __LINE__, "face != NULL_TAG");
    if (length <= EQ_ask_length_tolerance()) {
      ERROR_assertion_failed(__FILE__, __LINE__, "!EQ_is_zero( len, EQ_TOL_LENGTH )");
    }
  }
  // The same conditions as in the checks above, tested again because those run only at a nonzero
  // checking level. The caller then gets a count of zero and a null array.
  if (face == NULL_TAG || length <= EQ_ask_length_tolerance()) return;
  double p[3], d[3];
  IntoPrototype(face, point, p);
  DirectionIntoPrototype(face, unit, d);
  // The largest coordinate limits how far the line may run each way. For p = (100, -300, 20) the
  // reach is 200: a unit direction changes no coordinate by more than that, so both ends stay
  // within 500.
  const double reach = 500.0 - std::max({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
  // A point beyond the kernel's reach has no line there to meet anything with.
  if (!(reach > 0.0)) return;
  QW_LINE_sf_s sf{};
  for (int k = 0; k < 3; ++k) {
    sf.location.coord[k] = p[k];
    sf.direction.coord[k] = d[k];
  }
  int line = 0;
  CheckKernel(QW_LINE_create(&sf, &line));
  KernelEntityGuard line_guard(line);
  const QW_INTERVAL_s interval{{-reach, reach}};
  CheckKernel(QW_CURVE_set_interval(line, &interval));
  // The box limits the answer in the prototype's frame, where the kernel works.
  double box[6];
  if (use_box) QX_ask_box(PrototypeOf(face), true, false, box);
  const int surf = SurfaceOf(QX_ask_ptag_of_qk_eid(face));
  // A mesh is met by the line's facet polyline over the polyline's own interval.
  int curve = line;
  QW_INTERVAL_s range = interval;
  KernelEntityGuard pline_guard;
  if (Kora::ModlUtils::IsSurfaceMeshType(surf)) {
    int pline = 0;
    // The distance tolerance is held in model units and the polyline is made in kernel units. A
    // tolerance of 0.01 with a factor of 0.001 is passed as 0.00001.
    const double tolerance = TOLER_ask_distance_tol() * Kora::QX::FactorsOf(face).to_kernel;
    CheckKernel(Kora::ModlUtils::CreateQPPlineEquivalentToQWCurve(line, interval.value, tolerance, &pline,
                                                                  range.value));
    pline_guard.Reset(pline);
    curve = pline;
  }
  int n = 0;
  QW_VECTOR_s* found = nullptr;
  CheckKernel(QW_SURF_intersect_curve(surf, curve, &range, &n, &found, nullptr, nullptr));
  Kora::QX::KernelArrayGuard found_guard(found);
  std::vector<double> kept;
  for (int i = 0; i < n; ++i) {
    double q[3] = {found[i].coord[0], found[i].coord[1], found[i].coord[2]};
    // The test has to come before OutOfPrototype, because the box is in the prototype's frame and
    // the point leaves that frame in the next step. Points on the box's boundary are kept.
    if (use_box) {
      bool inside = true;
      for (int k = 0; k < 3; ++k) inside = inside && q[k] >= box[k] && q[k] <= box[k + 3];
      if (!inside) continue;
    }
    OutOfPrototype(face, q);
    kept.insert(kept.end(), q, q + 3);
  }
  *count = static_cast<int>(kept.size() / 3);
  // Nothing is allocated for an empty result, so the array stays null. Otherwise it comes from
  // SM_alloc and is the caller's to free.
  if (*count == 0) return;
  *points = static_cast<double*>(SM_alloc(kept.size() * sizeof(double)));
  std::copy(kept.begin(), kept.end(), *points);
}

// Brings the edge to a kernel curve and the face to a kernel surface, intersects them and returns
// the hit nearest the reference. Status 0 means a hit and 1 no intersection. It is preset to 2,
// which stands whenever either input yields no usable geometry; error is nonzero only if a
// conversion reported a code.
void QX_intersect_edge_and_face(tag_t edge, tag_t face, const double reference[3], int* status, double point[3],
                                double* edge_param, double face_params[2], int* error) {
  *status = 2;
  *error = 0;
  const double to_kernel = WorkPartToKernel();
  // The edge's kernel curve and bounding points.
  KernelEntityGuard curve_copy, surface_copy;
  int curve = 0;
  // Tells whether the kernel's curve parameter may be returned as the edge's own. It stays false
  // for curves that went through qxcucu, whose parameter is worked out from the point at the end.
  bool kernel_edge_params = false;
  std::vector<double> bounds;
  if (ES_solid_is_a_edge(PrototypeOf(edge))) {
    int body = 0, kernel_edge = 0;
    // The 1 asks for geometry rather than a body, so a nonzero return makes the curve itself the
    // copy to delete. The face branch treats its surface in the same way.
    if (QX_ask_tags_of_edge(edge, 1, &body, &kernel_edge, &curve) != 0) curve_copy.Reset(curve);
    double start[3], end[3];
    QX_edge_ask_vertices(edge, start, end);
    // The bounds are six reals, the start point followed by the end point. The vertices arrive in
    // model units and are scaled here.
    for (double v : start) bounds.push_back(v * to_kernel);
    for (double v : end) bounds.push_back(v * to_kernel);
    kernel_edge_params = true;
  } else if (Kora::QX::IsInterfaceEdge(edge)) {
    // The interface's curve runs over the edge by its own interval.
    curve = Kora::Geometry::Factory::GetEdge(edge)->ConstructGemkorCurve(
        Kora::Geometry::OptionsFactory::GetEdgeConstructGemkorCurveOptions());
    if (curve == 0) return;
    curve_copy.Reset(curve);
    kernel_edge_params = true;
  } else {
    double start[3], end[3];
    int conversion = 0;
    qxcucu(&edge, &curve, start, end, &conversion);
    if (conversion != 0) {
      *error = conversion;
      return;
    }
    // Anything but a curve converts to nothing.
    if (curve == 0) return;
    curve_copy.Reset(curve);
    bounds.assign(start, start + 3);
    bounds.insert(bounds.end(), end, end + 3);
  }
  // The face's kernel surface and box.
  int surf = 0;
  bool fold = false;
  double box[6];
  if (ES_solid_is_a_face(PrototypeOf(face))) {
    int body = 0, kernel_face = 0;
    if (QX_ask_tags_of_face(face, 1, &body, &kernel_face, &surf) != 0) surface_copy.Reset(surf);
    QX_ask_box(face, true, false, box);
    fold = true;
  } else if (Kora::QX::IsInterfaceFace(face)) {
    std::unique_ptr<Kora::Geometry::IFace> iface = Kora::Geometry::Factory::GetFace(face);
    KernelEntityGuard sheet(iface->GetGemkorSheetBody(Kora::Geometry::OptionsFactory::GetFaceGemkorSheetBodyOptions()));
    if (sheet.Get() == 0) return;
    const std::vector<int> faces =
        Kora::QX::KernelList([&](int* n, int** items) { return QW_BODY_ask_faces(sheet.Get(), n, items); });
    int sheet_surf = 0;
    if (!faces.empty()) CheckKernel(QW_FACE_ask_surf(faces.front(), &sheet_surf));
    if (sheet_surf == 0) return;
    // The surface belongs to the temporary sheet body and would be lost with it. Copying it first
    // allows the sheet to be deleted a few lines further on while the intersection still has its
    // surface.
    CheckKernel(QW_ENTITY_copy(sheet_surf, &surf));
    surface_copy.Reset(surf);
    sheet.Reset(0);
    if (!iface->GetBox(box)) return;
    // The interface gives its box in model units. It is scaled before it grows, since the 0.001 is
    // meant in kernel units.
    for (double& v : box) v *= to_kernel;
    Grow(box, 0.001);
    fold = iface->HasKernelFaceParameters();
  } else if (PLANE_is_plane(face)) {
    double origin[3], normal[3];
    ES_ask_plane_data(face, origin, normal);
    int plane_status = 0;
    qxplsu(origin, normal, &surf, &plane_status);
    if (plane_status != 0) {
      *error = plane_status;
      return;
    }
    surface_copy.Reset(surf);
    // A plane has no extent to take a box from, so a wide fixed one stands in for it.
    for (int k = 0; k < 3; ++k) {
      box[k] = -1000.0;
      box[k + 3] = 1000.0;
    }
  } else {
    return;
  }
  int positions = 0, surf_params = 0, curve_params = 0, kinds = 0, count = 0;
  // NULL_TAG leaves the hits in the frame shared by curve and surface, as edge and face may belong
  // to different entities. Empty bounds go in as a null pointer, which is the case for an
  // interface edge.
  QX_intersect_curve_and_surface(NULL_TAG, curve, bounds.empty() ? nullptr : bounds.data(), surf, box, &positions,
                                 &surf_params, &curve_params, &kinds, &count);
  KernelEntityGuard lists[4] = {KernelEntityGuard(positions), KernelEntityGuard(surf_params),
                                KernelEntityGuard(curve_params), KernelEntityGuard(kinds)};
  if (count == 0) {
    *status = 1;
    return;
  }
  *status = 0;
  const std::vector<double> p = ReadReals(positions);
  const std::vector<double> uv = ReadReals(surf_params);
  const std::vector<double> t = ReadReals(curve_params);
  // If no distance is below this start value, the first hit is taken. On a tie the earlier hit
  // stays, because only a strictly smaller distance replaces it.
  double best = 1e10;
  int chosen = 0;
  for (int i = 0; i < count; ++i) {
    double mapped[3];
    // The mapped point serves the comparison alone, so the reference must be in the frame that
    // map02 leads to. The point returned is the unmapped hit.
    map02(&p[3 * i], mapped);
    const double d = Distance(mapped, reference);
    if (d < best) {
      best = d;
      chosen = i;
    }
  }
  for (int k = 0; k < 3; ++k) point[k] = p[3 * chosen + k];
  if (kernel_edge_params) {
    *edge_param = t[chosen];
  } else {
    em36(&edge, point, edge_param);
  }
  // The lists run in parallel with different strides. For chosen = 2 the point is p[6] to p[8],
  // the surface parameters are uv[4] and uv[5], and the curve parameter is t[2].
  face_params[0] = uv[2 * chosen];
  face_params[1] = uv[2 * chosen + 1];
  for (KernelEntityGuard& l : lists) l.Reset(0);
  if (fold) QX_face_fold_periodic_parms(face, 1, face_params, 0);
}

// Searches the whole surface under the face, so the nearest point may lie outside the face's
// edges. Point and options are taken to the prototype first, and the results are brought back at
// the end.
void QX_get_near_pt_on_face_srf(tag_t face, const double point[3], int n_options, const int* options,
                                const int* option_data, double* distance, double near_point[3], double params[2],
                                int* entity, int* failure) {
  *entity = 0;
  *failure = 0;
  double p[3];
  IntoPrototype(face, point, p);
  const double to_kernel = Kora::QX::FactorsOf(face).to_kernel;
  const bool occurrence = IsOccurrence(face);
  // The options in the prototype's frame and kernel units, on lists of their own.
  std::vector<KernelEntityGuard> made(static_cast<size_t>(std::max(n_options, 0)));
  std::vector<int> data(options ? static_cast<size_t>(n_options) : 0);
  for (int i = 0; i < n_options; ++i) {
    switch (options[i]) {
      case KI_CLP_max_distance_c:
      case KI_CLP_tolerance_c:
      case KI_CLP_guess_radius_c: {
        std::vector<double> v = ReadReals(option_data[i]);
        // For an occurrence the length is first taken back to the prototype, as the transform may
        // change lengths, and then to kernel units. The distance found goes the opposite way
        // below.
        for (double& length : v) length = (occurrence ? OCC_untransform_length(face, length) : length) * to_kernel;
        // The caller's list is left untouched. The guard at the same index owns the converted list
        // and keeps it until the search has used it.
        made[i].Reset(NewRealList(v));
        data[i] = made[i].Get();
        break;
      }
      case KI_CLP_guess_point_c: {
        const std::vector<double> v = ReadReals(option_data[i]);
        double q[3] = {0, 0, 0};
        // A guess point is a position, not a length, so it takes the same path as the query point.
        // With fewer than three reals the guess is the prototype's origin.
        if (v.size() >= 3) IntoPrototype(face, v.data(), q);
        made[i].Reset(NewRealList(std::vector<double>(q, q + 3)));
        data[i] = made[i].Get();
        break;
      }
      case KI_CLP_first_found_c:
        data[i] = option_data ? option_data[i] : 0;
        break;
      default:
        ERROR_internal(__FILE__, __LINE__, "unrecognized option");
    }
  }
  const int surf = SurfaceOf(QX_ask_ptag_of_qk_eid(face));
  double found[3] = {0, 0, 0}, uv[2] = {0, 0}, d = 0.0;
  KI_clpteo(&surf, p, &n_options, options, data.data(), &d, entity, found, uv, failure);
  if (*failure != 0) {
    // Nothing found: the outputs stay empty.
    *distance = 0.0;
    std::fill(near_point, near_point + 3, 0.0);
    params[0] = params[1] = 0.0;
    return;
  }
  const double to_model = Kora::QX::FactorsOf(face).to_model;
  *distance = (occurrence ? OCC_transform_length(face, d) : d) * to_model;
  OutOfPrototype(face, found);
  for (int k = 0; k < 3; ++k) near_point[k] = found[k];
  params[0] = uv[0];
  params[1] = uv[1];
  // Parameters on a mesh surface are returned just as the kernel gave them; those on other
  // surfaces are folded for the face.
  if (!Kora::ModlUtils::IsSurfaceMeshType(surf)) QX_face_fold_periodic_parms(face, 1, params, 0);
}

// Puts the kernel edges in one list, lets the kernel name the nearest and finds the host edge at
// the same index. A face without edges or a failed search gives NULL_TAG.
tag_t QX_get_close_edge_of_face(tag_t face, const double point[3]) {
  int n_edges = 0;
  tag_t* edges = nullptr;
  QX_face_ask_edges_sm(face, &n_edges, &edges);
  std::unique_ptr<tag_t, void (*)(tag_t*)> edges_guard(edges, [](tag_t* e) {
    if (e) SM_free(e);
  });
  if (n_edges == 0) return NULL_TAG;
  const int type = QW_CLASS_tag_list;
  int list = 0, ifail = 0;
  KI_crlist(&type, &list, &ifail);
  CheckKernel(ifail);
  KernelEntityGuard list_guard(list);
  std::vector<int> kernel_edges(static_cast<size_t>(n_edges));
  // The edge tags of an occurrence lie in copied bodies. The guards keep these until the function
  // returns, since both the search and the comparison of tags after it depend on them.
  std::vector<KernelEntityGuard> copies(static_cast<size_t>(n_edges));
  for (int i = 0; i < n_edges; ++i) {
    int body = 0, curve = 0;
    if (QX_ask_tags_of_edge(edges[i], 0, &body, &kernel_edges[i], &curve) != 0) copies[i].Reset(body);
  }
  const int first = 1;
  KI_pttgli(&list, &first, &n_edges, kernel_edges.data(), &ifail);
  CheckKernel(ifail);
  const double to_kernel = Kora::QX::FactorsOf(face).to_kernel;
  // The point is only scaled and, unlike in IntoPrototype, not moved to another frame. It must
  // already be in the frame of the edges gathered above.
  const double p[3] = {point[0] * to_kernel, point[1] * to_kernel, point[2] * to_kernel};
  const int no_options = 0;
  double distance = 0.0, found[3], params[2];
  int nearest = 0;
  KI_clpteo(&list, p, &no_options, nullptr, nullptr, &distance, &nearest, found, params, &ifail);
  if (ifail != 0) return NULL_TAG;
  for (int i = 0; i < n_edges; ++i) {
    if (kernel_edges[i] == nearest) return edges[i];
  }
  return NULL_TAG;
}

tag_t QXGetClosestEdgeOfFaceWithContextAdjustment(tag_t face, const double point[3]) {
  // The copy is what gets passed on outside a context. Within one it is replaced by the point
  // taken from the display part's frame to the work part's.
  double p[3] = {point[0], point[1], point[2]};
  if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(CONTEXT_GEOM_DISPLAY, CONTEXT_GEOM_WORK, point, p);
  return QX_get_close_edge_of_face(face, p);
}

// Intersects the cylinder's axis with the surfaces of the neighbouring faces and keeps the points
// within the cylindrical face's box. Points come back sorted by distance from the axis location
// and without repeats. A face that is not cylindrical leaves diameter and axis unset, while one
// without edges still gets both.
void QX_face_ask_cyl_pierce_pts(tag_t face, double* diameter, double axis[3], int* n_points, double** points,
                                int* n_faces, tag_t** faces) {
  *n_points = 0;
  *points = nullptr;
  *n_faces = 0;
  *faces = nullptr;
  if (QX_face_ask_type(face) != QW_CLASS_cyl) {
    if (MACH__checking_level >= 1) {
      ERROR_internal(__FILE__, __LINE__, "QX_face_ask_cyl_pierce_points: input face %u not cylindrical", face);
    }
    return;
  }
  const int kernel_face = QX_ask_ptag_of_qk_eid(face);
  if (kernel_face == 0) {
    if (MACH__checking_level >= 1) {
      ERROR_internal(__FILE__, __LINE__, "QX_face_ask_cyl_pierce_points: received null qg entity for %u qk entity",
                     face);
    }
    return;
  }
  QW_BOX_s kernel_box{};
  CheckKernel(QW_TOPOL_find_box(kernel_face, &kernel_box));
  const int surf = SurfaceOf(kernel_face);
  QW_CYL_sf_s cyl{};
  CheckKernel(QW_CYL_ask(surf, &cyl));
  const double to_model = Kora::QX::FactorsOf(face).to_model;
  *diameter = 2.0 * cyl.radius * to_model;
  double length = 0.0;
  VEC3_unitize(cyl.basis_set.axis.coord, 0.0, &length, axis);
  double box[6];
  for (int k = 0; k < 6; ++k) box[k] = kernel_box.coord[k];
  double origin[3] = {cyl.basis_set.location.coord[0], cyl.basis_set.location.coord[1],
                      cyl.basis_set.location.coord[2]};
  if (IsOccurrence(face)) {
    Kora::QX::TransformDirection(face, axis);
    // The box is transformed in kernel units and scaled afterwards, the same order as in
    // OutOfPrototype. The hits are tested against it in the entity's frame and model units.
    Kora::QX::TransformKernelBox(face, box);
  }
  for (double& v : box) v *= to_model;
  OutOfPrototype(face, origin);
  // The comparison function takes nothing but the two points and reads the origin from this shared
  // variable, so it has to be set before the sort.
  for (int k = 0; k < 3; ++k) g_pierce_origin[k] = origin[k];
  // The axis as a line over the kernel's reach.
  QW_LINE_sf_s line_sf{cyl.basis_set.location, cyl.basis_set.axis};
  int line = 0;
  CheckKernel(QW_LINE_create(&line_sf, &line));
  KernelEntityGuard line_guard(line);
  const double* at = cyl.basis_set.location.coord;
  const double reach = 500.0 - std::max({std::fabs(at[0]), std::fabs(at[1]), std::fabs(at[2])});
  const QW_INTERVAL_s interval{{-reach, reach}};
  CheckKernel(QW_CURVE_set_interval(line, &interval));
  const std::vector<int> face_edges =
      Kora::QX::KernelList([&](int* n, int** items) { return QW_FACE_ask_edges(kernel_face, n, items); });
  if (face_edges.empty()) {
    if (MACH__checking_level >= 1) {
      ERROR_internal(__FILE__, __LINE__, "QX_face_ask_cyl_pierce_pts: face contains no edges %u", face);
    }
    return;
  }
  std::vector<std::array<double, 3>> kept;
  std::vector<tag_t> pierced;
  for (int edge : face_edges) {
    const std::vector<int> edge_faces =
        Kora::QX::KernelList([&](int* n, int** items) { return QW_EDGE_ask_faces(edge, n, items); });
    for (int other : edge_faces) {
      if (other == kernel_face) continue;
      int other_surf = 0;
      CheckKernel(QW_FACE_ask_surf(other, &other_surf));
      if (other_surf == 0) {
        ERROR_internal(__FILE__, __LINE__, "QX_face_ask_cyl_pierce_pts: adjacent face has no attached surface %u",
                       face);
      }
      int n = 0;
      QW_VECTOR_s* found = nullptr;
      // The neighbour's surface is used, not the face. Where the cylinder is a hole, the axis runs
      // through the opening in the neighbouring face and would miss the face itself.
      CheckKernel(QW_SURF_intersect_curve(other_surf, line, &interval, &n, &found, nullptr, nullptr));
      Kora::QX::KernelArrayGuard found_guard(found);
      if (n == 0) continue;
      const tag_t host = Kora::QX::SolidOccOfKernelTag(other, face);
      // A neighbour that shares several edges with the cylinder is visited once for each, so its
      // host is recorded only the first time. This happens before the box test: a face can be
      // listed although none of its points is kept, and the two result arrays do not match index
      // by index.
      if (host != NULL_TAG && std::find(pierced.begin(), pierced.end(), host) == pierced.end()) pierced.push_back(host);
      for (int i = 0; i < n; ++i) {
        std::array<double, 3> q{found[i].coord[0], found[i].coord[1], found[i].coord[2]};
        OutOfPrototype(face, q.data());
        bool inside = true;
        // The slack of 1e-10 keeps points that rounding puts just beyond the end of the box. With
        // a box from 0 to 20 along z, a hit at 20.00000000001 stays and one at 35 is dropped.
        for (int k = 0; k < 3; ++k) inside = inside && q[k] >= box[k] - 1e-10 && q[k] <= box[k + 3] + 1e-10;
        if (!inside) continue;
        // Designing in context, the work part's own faces are shown in the display part's frame.
        if (!IsOccurrence(face) && CONTEXT_ask_in_context()) {
          // The shift to the display part comes after the box test, because the box is still in
          // the work part's frame.
          CONTEXT_adjust_point(CONTEXT_GEOM_WORK, CONTEXT_GEOM_DISPLAY, q.data(), q.data());
        }
        kept.push_back(q);
      }
    }
  }
  std::stable_sort(kept.begin(), kept.end(), NearerToOrigin);
  std::vector<double> unique;
  for (size_t i = 0; i < kept.size(); ++i) {
    // Neighbours visited more than once yield the same point again. Equal points have equal
    // distances and so come together in the sort, where comparing each with the one before it
    // finds them.
    if (i > 0 && Distance(kept[i].data(), kept[i - 1].data()) <= 1e-10) continue;
    unique.insert(unique.end(), kept[i].begin(), kept[i].end());
  }
  *n_points = static_cast<int>(unique.size() / 3);
  if (*n_points > 0) {
    *points = static_cast<double*>(SM_alloc(unique.size() * sizeof(double)));
    std::copy(unique.begin(), unique.end(), *points);
  }
  *n_faces = static_cast<int>(pierced.size());
  // As with the points, an empty result leaves the pointer null and a filled array is the caller's
  // to free.
  if (*n_faces > 0) {
    *faces = static_cast<tag_t*>(SM_alloc(pierced.size() * sizeof(tag_t)));
    std::copy(pierced.begin(), pierced.end(), *faces);
  }
}
