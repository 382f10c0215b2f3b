// The QWQX_ queries of kernel curves, surfaces, points, planes, faces, fins and wires: evaluation
// and closest points in model units, temporary display, iso-curves, plane and seam tests, host
// evaluators of kernel geometry, and the direction and connection of wires.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qwp_face.h>
#include <kernel/occurrences.h>
#include <kernel/qwqx_internal.h>
#include <kora/datum_planes.h>
#include <kora/error.h>
#include <kora/evaluators.h>
#include <kora/gt_display.h>
#include <kora/kfp.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_math.h>
#include <kora/lsfit.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/vec3.h>
#include <qx_geometry.h>
#include <qx_qwqx.h>
#include <qx_table.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Kora::QWQX {

using Kora::QX::CheckKernel;
using Kora::QX::KernelArrayGuard;

// The class answered is the entity's own, not a super-class; IsSubclass relates it to the broader
// curve and surface classes.
int ClassOf(int entity) {
  int cls = 0;
  CheckKernel(QW_ENTITY_ask_class(entity, &cls));
  return cls;
}

bool IsSubclass(int cls, int super_class) {
  QW_LOGICAL_t is = QW_LOGICAL_false;
  CheckKernel(QW_CLASS_is_subclass(cls, super_class, &is));
  return is;
}

// Only QW_CLASS_curve and QW_CLASS_surf go through the subclass test. Another super-class passed
// here would be compared exactly, so a concrete entity beneath it would be refused.
void CheckClass(int entity, int cls) {
  const int actual = ClassOf(entity);
  if (cls == QW_CLASS_curve) {
    if (!IsSubclass(actual, QW_CLASS_curve)) ERROR_internal(__FILE__, __LINE__, "Input Gemkor entity is not a curve");
  } else if (cls == QW_CLASS_surf) {
    if (!IsSubclass(actual, QW_CLASS_surf)) ERROR_internal(__FILE__, __LINE__, "Input Gemkor entity is not a surface");
  } else if (actual != cls) {
    ERROR_internal(__FILE__, __LINE__, "Invalid Gemkor entity encountered");
  }
}

double ToKernel() { return qxsfac.model_to_kernel; }

// The result vector is built before the guard's destructor runs, so the tags are copied while the
// kernel's array still exists and the caller has nothing to free. When the enquiry answers no
// tags, n stays 0 and the vector is empty.
std::vector<int> Taken(int (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* tags = nullptr;
  CheckKernel(ask(entity, &n, &tags));
  KernelArrayGuard guard(tags);
  return std::vector<int>(tags, tags + n);
}

// The size of the result carries the meaning: tags {7, 9} come back as two vertices, {7, 7} as the
// single vertex 7, and a zero first tag as an empty vector. Callers must look at the size before
// taking an element.
std::vector<int> VerticesOf(int edge) {
  int v[2] = {0, 0};
  CheckKernel(QW_EDGE_ask_vertices(edge, v));
  if (v[0] == 0) return {};
  if (v[0] == v[1]) return {v[0]};
  return {v[0], v[1]};
}

std::vector<int> EdgesAt(int vertex) { return Taken(QW_VERTEX_ask_edges, vertex); }
std::vector<int> FacesOf(int edge) { return Taken(QW_EDGE_ask_faces, edge); }
std::vector<int> EdgesOf(int face) { return Taken(QW_FACE_ask_edges, face); }

// The old setting is read in the initialiser list, before the body replaces it; the other order
// would save the new setting and restore nothing.
ReinterpolationScope::ReinterpolationScope(int mode, double tolerance) : saved_(kfp_ask_reinterpolation()) {
  kfp_set_reinterpolation(KFP_reinterpolation_s{mode, tolerance});
}

// Restoring in the destructor covers early returns too, and nested scopes unwind in reverse order,
// each putting back what it found. Copying is deleted so that one setting is not restored twice.
ReinterpolationScope::~ReinterpolationScope() { kfp_set_reinterpolation(saved_); }

}  // namespace Kora::QWQX

using namespace Kora::QWQX;
using namespace Kora::QX;

namespace {

// For positions only: with a factor of 0.001, a kernel coordinate of 0.025 becomes 25 in model
// units. Unit directions must not pass through here or through ToKernelVector, since scaling would
// spoil their length.
void ToModel(const QW_VECTOR_s& in, double out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = in.coord[k] / ToKernel();
}

QW_VECTOR_s ToKernelVector(const double in[3]) {
  QW_VECTOR_s out{};
  for (int k = 0; k < 3; ++k) out.coord[k] = in[k] * ToKernel();
  return out;
}

// The magnitude and the status of VEC3_unitize are dropped, so a vector without length goes
// unreported. Code that has to notice that case calls VEC3_unitize itself, as
// QWQX_SURF_extract_iso_curve does.
void Unit(const double in[3], double out[3], double tolerance) {
  double magnitude = 0.0;
  VEC3_unitize(in, tolerance, &magnitude, out);
}

double Distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The product is completed in a local array before it is written, so out may be the same array as
// a or b.
void Cross(const double a[3], const double b[3], double out[3]) {
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  for (int k = 0; k < 3; ++k) out[k] = c[k];
}

// Point (model units) and derivative (kernel units per parameter) of a curve.
void EvalCurve(int curve, double t, double point[3], double derivative[3]) {
  // One derivative is asked for, which fills two entries: the position and the first derivative.
  // Only the position is converted; callers that take the derivative unitise it, so its scale does
  // not matter to them. A null derivative is allowed, a null point is not.
  QW_VECTOR_s results[2];
  CheckKernel(QW_CURVE_eval(curve, t, 1, results));
  ToModel(results[0], point);
  if (derivative) {
    for (int k = 0; k < 3; ++k) derivative[k] = results[1].coord[k];
  }
}

void SurfPoint(int surf, double u, double v, double point[3]) {
  // The evaluation writes the position and both first partials, so three entries are needed
  // although only the position is used.
  QW_VECTOR_s results[3];
  CheckKernel(QW_SURF_eval(surf, u, v, results));
  ToModel(results[0], point);
}

std::array<double, 2> CurveInterval(int curve) {
  QW_INTERVAL_s interval{};
  CheckKernel(QW_CURVE_ask_interval(curve, &interval));
  return {interval.value[0], interval.value[1]};
}

// A curve of 0 means the wire has no curve geometry. The interval is in the curve's own
// parameters, and sense is 1 when the wire runs along the curve, 0 when it runs against it.
struct WireCurve {
  int curve = 0;
  double interval[2] = {0.0, 0.0};
  int sense = 1;
};

WireCurve AskWire(int wire) {
  WireCurve w;
  QWQX_WF_ask_curve(wire, &w.curve, w.interval, &w.sense);
  return w;
}

// An edge or fin can answer no curve, which leaves nothing to evaluate. QWQX_WF_extract_curve
// calls AskWire directly because it answers 0 in that case instead of raising an error.
WireCurve NeedWireCurve(int wire) {
  WireCurve w = AskWire(wire);
  if (w.curve == 0) ERROR_internal(__FILE__, __LINE__, "Cannot evaluate on QW entity[%d] without curve geometry", wire);
  return w;
}

// The version switches of the host evaluator, raised for a call and restored after.
class AlgVersionScope {
 public:
  // The version is raised, not forced: asked for at least 5, a session at 3 runs at 5 while one at
  // 7 stays at 7. The destructor writes the saved value back in both cases.
  explicit AlgVersionScope(int at_least) : saved_(kfp_alg_version()) {
    if (saved_ < at_least) kfp_set_alg_version(at_least);
  }
  ~AlgVersionScope() { kfp_set_alg_version(saved_); }
  AlgVersionScope(const AlgVersionScope&) = delete;
  AlgVersionScope& operator=(const AlgVersionScope&) = delete;

 private:
  int saved_;
};

// Works as AlgVersionScope does, for the separate version number of the curve fitter.
class CurveFitVersionScope {
 public:
  explicit CurveFitVersionScope(int at_least) : saved_(BSRF_crvfit_qur_vers()) {
    if (saved_ < at_least) BSRF_crvfit_version(at_least);
  }
  ~CurveFitVersionScope() { BSRF_crvfit_version(saved_); }
  CurveFitVersionScope(const CurveFitVersionScope&) = delete;
  CurveFitVersionScope& operator=(const CurveFitVersionScope&) = delete;

 private:
  int saved_;
};

// The second parameter of a cone's apex: the end of its second-parameter range where the surface
// collapses to a point (the start unless the kernel reports the end so).
double ConeApexParameter(int surf) {
  double ranges[4];
  int kinds[4];
  CheckKernel(QW_SURF_ask_params(surf, ranges, kinds));
  // The entries run first parameter low and high, then second parameter low and high, so indices 2
  // and 3 are the ends along the cone. For a second range of -5 to 0 with only the upper end
  // degenerate, the answer is 0.
  if (kinds[2] != QW_PARAM_bound_degenerate_c && kinds[3] == QW_PARAM_bound_degenerate_c) return ranges[3];
  return ranges[2];
}

// Follows basis curves by recursion until it meets a class with no basis to follow. A trimmed
// curve on an SP-curve on a B-curve gives one line for each of the three, then the B-curve's own
// print.
void PrintClass(int entity) {
  const int cls = ClassOf(entity);
  if (cls == QW_CLASS_trcurve) {
    int basis = 0;
    CheckKernel(QW_TRCURVE_ask(entity, &basis, nullptr));
    ERROR_lprintf("  qw entity[%d] is of QW_CLASS_trcurve with basis curve[%d]\n", entity, basis);
    PrintClass(basis);
    return;
  }
  if (cls == QW_CLASS_spcurve) {
    int surf = 0, basis = 0;
    CheckKernel(QW_SPCURVE_ask(entity, &surf, &basis));
    // The kernel answers the parameter-space curve as a copy of its own.
    KernelEntityGuard copy(basis);
    ERROR_lprintf("  qw entity[%d] is of QW_CLASS_spcurve with basis curve[%d]\n", entity, basis);
    // The guard above holds the basis copy until this call returns, because the recursion still
    // reads it.
    PrintClass(basis);
    return;
  }
  const char* name = QX_ask_qw_token_name(cls);
  ERROR_lprintf("  qw entity[%d] is of class %s\n", entity, name != nullptr ? name : "unknown");
  if (cls == QW_CLASS_bcurve) QW_BCURVE_print(entity);
}

}  // namespace

// ---- Curves, surfaces, points -------------------------------------------------------------------

void QWQX_CURVE_eval_pos_and_tangent(int curve, double t, double point[3], double tangent[3]) {
  CheckClass(curve, QW_CLASS_curve);
  double derivative[3];
  EvalCurve(curve, t, point, derivative);
  if (tangent) Unit(derivative, tangent, EQ_ask_length_tolerance());
}

void QWQX_display_polyline(int n_points, const double* points, int colour) {
  gt503_polyline(&n_points, points, &colour);
}

void QWQX_CURVE_draw(int curve, const double interval[2], bool markers, int colour) {
  CheckClass(curve, QW_CLASS_curve);
  std::array<double, 2> range = CurveInterval(curve);
  if (interval) {
    // An unbounded curve (no interval of its own) is drawn over the interval given.
    const bool unbounded = range[0] == range[1];
    // The given interval is cut to the curve's own: a curve over 0 to 1 asked for -1 to 0.5 is
    // drawn from 0 to 0.5.
    range[0] = unbounded ? interval[0] : std::max(range[0], interval[0]);
    range[1] = unbounded ? interval[1] : std::min(range[1], interval[1]);
  }
  // Fifty equal parameter steps need 51 points of three coordinates each, both ends included.
  std::vector<double> points(3 * 51);
  for (int i = 0; i <= 50; ++i) EvalCurve(curve, range[0] + i * (range[1] - range[0]) / 50.0, &points[3 * i], nullptr);
  QWQX_display_polyline(51, points.data(), colour);
  if (markers) {
    // One marker sits at the start and the other a quarter of the way along, so the running
    // direction can be seen even on a closed curve, whose ends coincide.
    GT_display_marker(&points[0], 8, colour);
    double quarter[3];
    EvalCurve(curve, range[0] + 0.25 * (range[1] - range[0]), quarter, nullptr);
    GT_display_marker(quarter, 6, colour);
  }
}

bool QWQX_CURVE_find_minimum_dist_points(int curve_1, int curve_2, QWQX_curve_point_s* on_1, QWQX_curve_point_s* on_2,
                                         bool* touching) {
  CheckClass(curve_1, QW_CLASS_curve);
  CheckClass(curve_2, QW_CLASS_curve);
  int result = 0;
  QW_range_s range;
  CheckKernel(QW_GEOM_range(curve_1, curve_2, nullptr, nullptr, &result, &range));
  // Without a solution the function leaves here with the outputs, touching included, as the caller
  // had them; they may be read only after a true result.
  if (result != QW_range_result_found_c) return false;
  QWQX_curve_point_s* ends[2] = {on_1, on_2};
  for (int i = 0; i < 2; ++i) {
    if (!ends[i]) continue;
    ends[i]->parameter = range.end[i].parameter[0];
    ToModel(range.end[i].point, ends[i]->point);
  }
  // The distance comes back in kernel units and is converted first, since the tolerance is
  // compared in model units. With a factor of 0.001, a kernel distance of 0.00002 is tested as
  // 0.02.
  if (touching) *touching = range.distance / ToKernel() < EQ_ask_length_tolerance();
  return true;
}

QF_CURVE_struct_s* QWQX_CURVE_get_ev_data(int curve, double tolerance) {
  CheckClass(curve, QW_CLASS_curve);
  std::array<double, 2> range = CurveInterval(curve);
  double ki[2];
  for (int i = 0; i < 2; ++i) CheckKernel(QW_CURVE_convert_parm_to_ki(curve, range[i], &ki[i]));
  // The two parametrisations may run in opposite directions. If the converted ends are 1 and 0,
  // they are swapped to 0 and 1 for building the evaluator, and the finished evaluator is reversed
  // so that it again runs from the curve's own start to its end.
  const bool reverse = ki[0] > ki[1];
  if (reverse) std::swap(ki[0], ki[1]);
  QF_CURVE_struct_s* evaluator = nullptr;
  {
    // The inner block confines the changed setting to the building of the evaluator; it is
    // restored before the null check and the reversal.
    ReinterpolationScope scope(3, tolerance);
    if (ClassOf(curve) == QW_CLASS_spcurve) {
      // The evaluator is made of a trimmed copy over the interval, deleted after.
      int copy = 0;
      CheckKernel(QW_ENTITY_copy(curve, &copy));
      KernelEntityGuard copy_guard(copy);
      int trimmed = 0, ifail = 0;
      // Until the trim has succeeded the copy belongs to its guard, so a failure does not leave it
      // behind. Afterwards the trimmed curve takes it over, and a guard not released would delete
      // it from under that curve. The caller's curve is not altered.
      KI_crtrcu(&copy, nullptr, &ki[0], nullptr, &ki[1], &trimmed, &ifail);
      CheckKernel(ifail);
      copy_guard.Release();  // the trimmed curve holds the copy now
      KernelEntityGuard trimmed_guard(trimmed);
      evaluator = kfp_crv(trimmed, ki);
    } else {
      evaluator = kfp_crv(curve, ki);
    }
  }
  if (evaluator == nullptr) return nullptr;
  if (reverse) kfp_reverse_crv(evaluator);
  kc09fx(evaluator);
  return evaluator;
}

void QWQX_SURF_eval_pos_and_normal(int surf, double u, double v, double point[3], double normal[3]) {
  CheckClass(surf, QW_CLASS_surf);
  QW_VECTOR_s results[3];
  CheckKernel(QW_SURF_eval(surf, u, v, results));
  ToModel(results[0], point);
  if (normal) {
    double cross[3];
    // The normal follows the order of the partials, first parameter cross second, so it is the
    // surface's normal and takes no account of any face's sense. Where a partial vanishes, as at a
    // cone's apex, the product has no length and gives no direction.
    Cross(results[1].coord, results[2].coord, cross);
    Unit(cross, normal, 0.0);
  }
}

void QWQX_SURF_draw(int surf, const double box[4], bool normals) {
  CheckClass(surf, QW_CLASS_surf);
  double b[4];
  if (box) {
    std::copy(box, box + 4, b);
  } else {
    CheckKernel(QW_SURF_ask_uvbox(surf, b));
  }
  // B-surfaces get twice as many lines in each direction. Dividing by lines - 1 puts the first and
  // last line on the box's borders: ten lines over 0 to 9 fall on 0, 1, 2 and so on up to 9.
  const int lines = ClassOf(surf) == QW_CLASS_bsurf ? 20 : 10;
  std::vector<double> points(3 * 51);
  for (int direction = 0; direction < 2; ++direction) {
    for (int i = 0; i < lines; ++i) {
      const double fixed =
          direction == 0 ? b[0] + i * (b[1] - b[0]) / (lines - 1) : b[2] + i * (b[3] - b[2]) / (lines - 1);
      for (int j = 0; j <= 50; ++j) {
        if (direction == 0) {
          SurfPoint(surf, fixed, b[2] + j * (b[3] - b[2]) / 50.0, &points[3 * j]);
        } else {
          SurfPoint(surf, b[0] + j * (b[1] - b[0]) / 50.0, fixed, &points[3 * j]);
        }
      }
      // Lines of constant first parameter in colour 1, the others in colour 0.
      QWQX_display_polyline(51, points.data(), direction == 0 ? 1 : 0);
    }
  }
  if (normals) {
    QW_VECTOR_s results[3];
    CheckKernel(QW_SURF_eval(surf, b[0], b[2], results));
    double corner[3];
    ToModel(results[0], corner);
    // The arrows are the two first partials at the low corner of the box, in the order first
    // parameter, second parameter. They are passed as the kernel gives them, without unit
    // conversion.
    GT_display_arrow(corner, results[1].coord, 1);
    GT_display_arrow(corner, results[2].coord, 0);
  }
}

bool QWQX_SURF_find_minimum_dist_point(int surf, const double point[3], double uv[2], double closest[3]) {
  CheckClass(surf, QW_CLASS_surf);
  const QW_VECTOR_s position = ToKernelVector(point);
  int result = 0;
  QW_range_s range;
  // The second entity is 0 and a position is given in its place, so the range runs from the
  // surface to the point. End 0 is therefore the surface side, whose two parameters and point are
  // handed out below. On a false result uv and closest stay untouched.
  CheckKernel(QW_GEOM_range(surf, 0, &position, nullptr, &result, &range));
  if (result != QW_range_result_found_c) return false;
  if (uv) {
    uv[0] = range.end[0].parameter[0];
    uv[1] = range.end[0].parameter[1];
  }
  if (closest) ToModel(range.end[0].point, closest);
  return true;
}

bool QWQX_POINT_is_on_surf(const double point[3], int surf, double tolerance, double* distance) {
  double closest[3];
  const bool found = QWQX_SURF_find_minimum_dist_point(surf, point, nullptr, closest);
  // A real distance cannot be negative, so -1.0 tells the caller that no closest point was found.
  const double d = found ? Distance(point, closest) : -1.0;
  if (distance) *distance = d;
  // Without a closest point the point is on the surface at no tolerance, however large.
  return found && d <= tolerance;
}

void QWQX_SURF_ask_cylcone_data(int surf, double axis[3], double location[3], double ref_direction[3], double apex[3]) {
  const int cls = ClassOf(surf);
  QW_AXIS2_sf_s basis{};
  if (cls == QW_CLASS_cyl) {
    QW_CYL_sf_s cyl{};
    CheckKernel(QW_CYL_ask(surf, &cyl));
    basis = cyl.basis_set;
  } else if (cls == QW_CLASS_cone) {
    QW_CONE_sf_s cone{};
    CheckKernel(QW_CONE_ask(surf, &cone));
    basis = cone.basis_set;
    if (apex) {
      // The radius is the one at the basis location, so the apex lies radius / tan(semi-angle)
      // back along the axis: radius 10 at 45 degrees gives 10, radius 5 at 30 degrees about 8.66.
      // The sum is done in kernel units and converted once at the end. For a cylinder apex is left
      // unwritten.
      const double back = cone.radius / std::tan(cone.semi_angle);
      for (int k = 0; k < 3; ++k) apex[k] = (basis.location.coord[k] - back * basis.axis.coord[k]) / ToKernel();
    }
  } else {
    ERROR_internal(__FILE__, __LINE__, "Not a Gemkor surface of cylinder or cone type");
  }
  Unit(basis.axis.coord, axis, 0.0);
  Unit(basis.ref_direction.coord, ref_direction, 0.0);
  ToModel(basis.location, location);
}

bool QWQX_SURF_ask_sense(int surf) {
  int type = 0, sense = 0, ifail = 0;
  double point[3], direction[3], value_1 = 0, value_2 = 0;
  KI_outsur(&surf, &type, point, direction, &value_1, &value_2, &sense, &ifail);
  CheckKernel(ifail);
  return sense == 1;
}

int QWQX_SURF_extract_iso_curve(int surf, int direction, double parameter) {
  CheckClass(surf, QW_CLASS_surf);
  const int cls = ClassOf(surf);
  double ranges[4];
  int kinds[4];
  CheckKernel(QW_SURF_ask_params(surf, ranges, kinds));
  // At the apex the curve of constant second parameter shrinks to a point, so no curve is made and
  // 0 is answered. Callers must be ready for 0 before they use or delete the result.
  if (cls == QW_CLASS_cone && direction == QW_SURF_isoparam_v_c &&
      std::fabs(parameter - ConeApexParameter(surf)) < 1e-8) {
    return 0;
  }
  const bool round = cls == QW_CLASS_cyl || cls == QW_CLASS_cone || cls == QW_CLASS_torus;
  QW_SURF_make_curve_isoparam_o_s options;
  options.o_t_version = 1;
  options.form = round ? QW_SURF_isoparam_seam_c : QW_SURF_isoparam_own_c;
  int curve = 0;
  CheckKernel(QW_SURF_make_curve_isoparam(surf, parameter, direction, &options, &curve));
  if (curve == 0 || !round || ClassOf(curve) != QW_CLASS_circle) return curve;
  // The circle must start where the surface's other parameter starts.
  double on_surface[3], on_circle[3];
  // The parameter held constant is the given one, and the other is set to the low end of its
  // range. For a constant first parameter that is (parameter, ranges[2]), otherwise (ranges[0],
  // parameter).
  if (direction == QW_SURF_isoparam_u_c) {
    SurfPoint(surf, parameter, ranges[2], on_surface);
  } else {
    SurfPoint(surf, ranges[0], parameter, on_surface);
  }
  EvalCurve(curve, CurveInterval(curve)[0], on_circle, nullptr);
  if (Distance(on_surface, on_circle) <= EQ_ask_length_tolerance()) return curve;
  QW_CIRCLE_sf_s circle{};
  CheckKernel(QW_CIRCLE_ask(curve, &circle));
  double ref[3];
  // A circle starts where its reference direction points, so aiming that direction at the wanted
  // start turns the circle without moving it. The point goes back to kernel units before the
  // centre is subtracted. With the centre at the origin, a factor of 0.001 and a start at (0, 25,
  // 0), ref is (0, 0.025, 0) and its unit vector (0, 1, 0).
  for (int k = 0; k < 3; ++k) ref[k] = on_surface[k] * ToKernel() - circle.basis_set.location.coord[k];
  double unit[3];
  double magnitude = 0.0;
  if (VEC3_unitize(ref, 0.0, &magnitude, unit) == 0) return curve;
  for (int k = 0; k < 3; ++k) circle.basis_set.ref_direction.coord[k] = unit[k];
  int remade = 0;
  // A failed remake is not an error: the circle already made is returned with its own start. The
  // old circle is deleted only once the new one exists, so the caller receives exactly one curve.
  if (QW_CIRCLE_create(&circle, &remade) != 0 || remade == 0) return curve;
  CheckKernel(QW_ENTITY_delete(1, &curve));
  return remade;
}

int QWQX_SURF_make_2point_sp_curve(int surf, const double uv_1[2], const double uv_2[2]) {
  CheckClass(surf, QW_CLASS_surf);
  // Two poles on the knots 0, 0, 1, 1 give a straight line in the surface's parameter space over 0
  // to 1. From (0, 0) to (2, 4), parameter 0.5 lies at (1, 2). On a curved surface the resulting
  // curve in space is in general not straight.
  const double knots[4] = {0.0, 0.0, 1.0, 1.0};
  const double poles[6] = {uv_1[0], uv_1[1], 1.0, uv_2[0], uv_2[1], 1.0};
  int bcurve = 0;
  QX_2d_bcurve_create(2, 2, 0, 0, knots, poles, &bcurve);
  if (bcurve == 0) return 0;
  // The flat curve is only an ingredient and is deleted on both ways out. A failed embedding
  // answers 0 rather than raising an error.
  KernelEntityGuard guard(bcurve);
  int spcurve = 0;
  if (QW_CURVE_embed_in_surf(bcurve, surf, &spcurve) != 0) return 0;
  return spcurve;
}

void QWQX_VERTEX_ask_coords(int vertex, double point[3]) {
  CheckClass(vertex, QW_CLASS_vertex);
  int p = 0;
  CheckKernel(QW_VERTEX_ask_point(vertex, &p));
  QW_VECTOR_s position{};
  CheckKernel(QW_POINT_ask(p, &position));
  ToModel(position, point);
}

void QWQX_PLANE_ask(int plane, double origin[3], double frame[3][3]) {
  CheckClass(plane, QW_CLASS_plane);
  QW_PLANE_sf_s sf{};
  CheckKernel(QW_PLANE_ask(plane, &sf));
  ToModel(sf.basis_set.location, origin);
  const double* normal = sf.basis_set.axis.coord;
  const double* ref = sf.basis_set.ref_direction.coord;
  double side[3];
  // Normal cross reference gives the second axis of a right-handed frame: normal z and reference x
  // give y. The rows of frame are reference, side and normal, all directions and so not scaled.
  Cross(normal, ref, side);
  for (int k = 0; k < 3; ++k) {
    frame[0][k] = ref[k];
    frame[1][k] = side[k];
    frame[2][k] = normal[k];
  }
}

int QWQX_PLANE_create_from_dplane(tag_t dplane) {
  // The null test comes first, so a null tag does not reach the type enquiry. Both a null tag and
  // an entity of another type answer 0.
  if (dplane == NULL_TAG || RM_ask_entity_type(dplane) != DPLANE_ENTITY_TYPE) return 0;
  double centre[3], matrix[9];
  DPLANE_ask_point(dplane, centre);
  DPLANE_ask_matrix(dplane, matrix);
  QW_PLANE_sf_s sf{};
  for (int k = 0; k < 3; ++k) {
    sf.basis_set.location.coord[k] = centre[k] * ToKernel();
    // The matrix is read by rows: entries 0 to 2 are the reference direction and 6 to 8 the
    // normal, the row order in which QWQX_PLANE_ask fills its frame. Only the centre is a position
    // and gets scaled.
    sf.basis_set.axis.coord[k] = matrix[6 + k];
    sf.basis_set.ref_direction.coord[k] = matrix[k];
  }
  int plane = 0;
  CheckKernel(QW_PLANE_create(&sf, &plane));
  return plane;
}

bool QWQX_PLANE_is_valid_plane(int entity) {
  if (entity == 0) return false;
  QW_LOGICAL_t is = QW_LOGICAL_false;
  // The tag is confirmed to be an entity before its class is asked, so a stale tag answers false
  // instead of going into an enquiry that expects an entity.
  CheckKernel(QW_ENTITY_is(entity, &is));
  if (!is || ClassOf(entity) != QW_CLASS_plane) return false;
  QW_PLANE_sf_s sf{};
  CheckKernel(QW_PLANE_ask(entity, &sf));
  const double* n = sf.basis_set.axis.coord;
  const double* r = sf.basis_set.ref_direction.coord;
  // Both directions must have unit length to within 1e-10. The cosine comes to about 1.745e-7, so
  // normal and reference may stray from a right angle by about 0.00001 degrees.
  return std::fabs(std::sqrt(Dot(n, n)) - 1.0) <= 1e-10 && std::fabs(std::sqrt(Dot(r, r)) - 1.0) <= 1e-10 &&
         std::fabs(Dot(n, r)) <= std::cos(1.57079615226197);
}

void QWQX_ENTITY_print_class(int entity) { PrintClass(entity); }

// ---- Faces, fins, wires ---------------------------------------------------------------------------

SURF* QWQX_FACE_ask_ev_data(int face, double tolerance) {
  CheckClass(face, QW_CLASS_face);
  AlgVersionScope alg(1);
  SURF* evaluator = ev70u0_qg(&face, &tolerance);
  if (evaluator == nullptr) return nullptr;
  CurveFitVersionScope fit(900);
  // A blend evaluator runs so that its normal points away from the centre of the ball that rolled
  // it, whichever way the kernel's surface runs, so callers tell the face's side by the face's
  // sense (QX_face_ask_normdir) as they do for cylinders and spheres.
  if (evaluator->surface_type == EVS_SURFACE_BLEND) {
    int surf = 0;
    QW_BLENDSF_sf_s blend;
    CheckKernel(QW_FACE_ask_surf(face, &surf));
    CheckKernel(QW_BLENDSF_ask(surf, &blend));
    // Reversing the first parameter changes the sign of one partial and so turns the normal over,
    // while the surface covers the same points.
    if (!blend.sense) EVS_reverse_u(evaluator);
  }
  // Callers take a B-surface's record clamped to its domain: a periodic direction's knots past the
  // domain go.
  if (evaluator->surface_type == EVS_SURFACE_BSURFACE) {
    int status = 0;
    bs_rm_open_period_knots(EVS_ask_bsurface(evaluator), &status);
    if (status != 0) {
      // The caller gets null and could not release the record, so it is released here. On success
      // the record passes to the caller.
      evsrff(evaluator);
      return nullptr;
    }
  }
  return evaluator;
}

bool QWQX_FACE_ask_plane_data(int face, double tolerance, double point[3], double normal[3]) {
  CheckClass(face, QW_CLASS_face);
  int surf = 0;
  CheckKernel(QW_FACE_ask_surf(face, &surf));
  if (surf == 0) return false;
  const int cls = ClassOf(surf);
  // A true plane is answered from its own data whatever the tolerance. The normal is the
  // surface's, with the face's sense not applied.
  if (cls == QW_CLASS_plane) {
    QW_PLANE_sf_s sf{};
    CheckKernel(QW_PLANE_ask(surf, &sf));
    ToModel(sf.basis_set.location, point);
    for (int k = 0; k < 3; ++k) normal[k] = sf.basis_set.axis.coord[k];
    return true;
  }
  // Only B-surfaces and offset surfaces are tested for being flat by sampling; another class, such
  // as a cylinder, is refused at once even if the face is nearly flat.
  if (cls != QW_CLASS_bsurf && cls != QW_CLASS_offset) return false;
  double box[4];
  CheckKernel(QW_FACE_find_uvbox(face, box));
  std::vector<double> points;
  // A grid of 5 by 5 points at quarters of the face's parameter box makes the 25 points fitted
  // below. The box is rectangular, so samples can fall on parts of the surface that the face's
  // edges trim away.
  for (int i = 0; i <= 4; ++i) {
    for (int j = 0; j <= 4; ++j) {
      double p[3];
      SurfPoint(surf, box[0] + i * (box[1] - box[0]) / 4.0, box[2] + j * (box[3] - box[2]) / 4.0, p);
      points.insert(points.end(), p, p + 3);
    }
  }
  double fitted[3], fitted_normal[3], deviation = 0.0;
  // The samples are in model units, and so must the tolerance be. Point and normal are written
  // only after the fit is accepted, so a refused surface leaves them as they were.
  if (!LSFIT_plane_to_points(25, points.data(), fitted, fitted_normal, &deviation) || deviation > tolerance)
    return false;
  std::copy(fitted, fitted + 3, point);
  std::copy(fitted_normal, fitted_normal + 3, normal);
  return true;
}

bool QWQX_FACE_is_planar(int face, double tolerance) {
  double point[3], normal[3];
  return QWQX_FACE_ask_plane_data(face, tolerance, point, normal);
}

int QWQX_FACE_contain_periodic_seam(int face) {
  CheckClass(face, QW_CLASS_face);
  int surf = 0;
  CheckKernel(QW_FACE_ask_surf(face, &surf));
  if (surf == 0) return 0;
  int periodicity[2];
  CheckKernel(QW_SURF_ask_param_periodicity(surf, periodicity));
  double ranges[4], box[4];
  int kinds[4];
  CheckKernel(QW_SURF_ask_params(surf, ranges, kinds));
  CheckKernel(QW_FACE_find_uvbox(face, box));
  int result = 0;
  for (int p = 0; p < 2; ++p) {
    if (periodicity[p] == QW_PARAM_not_periodic_c) continue;
    // A face counts as touching the seam when either end of its box lies on an end of the
    // surface's range. For a first range of 0 to 6.283, a box of 0 to 1.5 adds 1 and a box of 1 to
    // 2 adds nothing. The second parameter adds 2, so 3 means both directions.
    if (std::fabs(box[2 * p] - ranges[2 * p]) < 1e-8 || std::fabs(box[2 * p + 1] - ranges[2 * p + 1]) < 1e-8) {
      result += p == 0 ? 1 : 2;
    }
  }
  // A cross-check made only when checking is switched on; it reports a doubt and does not change
  // the result.
  if (MACH__checking_level != 0 && result < QWP_FACE_ask_periodicity(face)) {
    ERROR_assertion_failed(__FILE__, __LINE__, "Result from QWQX_FACE_contain_periodic_seam might not be correct.");
  }
  return result;
}

bool QWQX_FACE_is_cone_with_apex(int face) {
  CheckClass(face, QW_CLASS_face);
  int surf = 0;
  CheckKernel(QW_FACE_ask_surf(face, &surf));
  if (surf == 0 || ClassOf(surf) != QW_CLASS_cone) return false;
  const double apex = ConeApexParameter(surf);
  double box[4];
  CheckKernel(QW_FACE_find_uvbox(face, box));
  // Entries 2 and 3 of the box bound the second parameter. Both are compared because the apex can
  // lie at either end of the cone's range.
  return std::fabs(box[2] - apex) <= 1e-8 || std::fabs(box[3] - apex) <= 1e-8;
}

QF_CURVE_struct_s* QWQX_FIN_get_ev_data(int fin, double tolerance) {
  CheckClass(fin, QW_CLASS_fin);
  int edge = 0;
  CheckKernel(QW_FIN_ask_edge(fin, &edge));
  QF_CURVE_struct_s* evaluator = nullptr;
  {
    ReinterpolationScope scope(3, tolerance);
    evaluator = kfp_qg_edge_ev(edge);
  }
  if (evaluator == nullptr) return nullptr;
  kc09fx(evaluator);
  // The evaluator runs along the edge's curve; the fin may run against it.
  int curve = 0;
  QW_VECTOR_s ends[2];
  QW_LOGICAL_t edge_sense = QW_LOGICAL_true, fin_positive = QW_LOGICAL_true;
  CheckKernel(QW_EDGE_ask_geometry(edge, &curve, ends, &edge_sense));
  CheckKernel(QW_FIN_is_positive(fin, &fin_positive));
  // One flag relates the edge to its curve, the other the fin to its edge, and two reversals
  // cancel. If both are false the fin still runs along the curve and nothing is done; if just one
  // is false the evaluator is reversed. Comparing each with false first makes any non-zero value
  // count as true.
  if ((edge_sense != QW_LOGICAL_false) != (fin_positive != QW_LOGICAL_false)) kfp_reverse_crv(evaluator);
  return evaluator;
}

// Accepts a curve, an edge or a fin and gives them one form. A bare curve has sense 1 by
// definition. An edge without a curve answers curve 0 with the interval 0 to 0, so callers must
// test the curve before using the interval. Each output pointer may be null.
void QWQX_WF_ask_curve(int wire, int* curve, double interval[2], int* sense) {
  const int cls = ClassOf(wire);
  int c = 0;
  int s = 1;
  double range[2] = {0.0, 0.0};
  if (IsSubclass(cls, QW_CLASS_curve)) {
    c = wire;
    std::array<double, 2> r = CurveInterval(wire);
    range[0] = r[0];
    range[1] = r[1];
  } else if (cls == QW_CLASS_edge) {
    QW_VECTOR_s ends[2];
    QW_LOGICAL_t with = QW_LOGICAL_true;
    CheckKernel(QW_EDGE_ask_geometry(wire, &c, ends, &with));
    s = with ? 1 : 0;
    if (c != 0) {
      std::array<double, 2> r = CurveInterval(c);
      range[0] = r[0];
      range[1] = r[1];
    }
  } else if (cls == QW_CLASS_fin) {
    QW_INTERVAL_s r{};
    QW_LOGICAL_t with = QW_LOGICAL_true;
    CheckKernel(QW_FIN_ask_geometry(wire, &c, &r, &with));
    s = with ? 1 : 0;
    range[0] = r.value[0];
    range[1] = r.value[1];
  } else {
    ERROR_internal(__FILE__, __LINE__, "Not a Gemkor wireframe entity");
  }
  if (curve) *curve = c;
  if (interval) {
    interval[0] = range[0];
    interval[1] = range[1];
  }
  if (sense) *sense = s;
}

void QWQX_WF_eval_end_points(int wire, double start[3], double end[3], double start_tangent[3], double end_tangent[3]) {
  const WireCurve w = NeedWireCurve(wire);
  double p[2][3], d[2][3];
  for (int i = 0; i < 2; ++i) EvalCurve(w.curve, w.interval[i], p[i], d[i]);
  // The ends are evaluated in the curve's order and then handed out in the wire's. With sense 0
  // over 0 to 1, start is the point at 1, end the point at 0, and both tangents change sign so
  // that they point along the wire.
  const int first = w.sense == 0 ? 1 : 0;
  const double sign = w.sense == 0 ? -1.0 : 1.0;
  double* points[2] = {start, end};
  double* tangents[2] = {start_tangent, end_tangent};
  for (int i = 0; i < 2; ++i) {
    const int from = i == 0 ? first : 1 - first;
    if (points[i]) std::copy(p[from], p[from] + 3, points[i]);
    if (tangents[i]) {
      double v[3];
      for (int k = 0; k < 3; ++k) v[k] = sign * d[from][k];
      Unit(v, tangents[i], 0.0);
    }
  }
}

void QWQX_WF_eval_mid_point(int wire, double point[3], double tangent[3]) {
  const WireCurve w = NeedWireCurve(wire);
  double d[3];
  // This is the middle of the parameter interval, which need not be the middle by length. Running
  // against the curve leaves the point where it is, so only the tangent is turned. Unlike the
  // tangent, point may not be null.
  EvalCurve(w.curve, 0.5 * (w.interval[0] + w.interval[1]), point, d);
  if (tangent) {
    if (w.sense == 0) {
      for (double& x : d) x = -x;
    }
    Unit(d, tangent, 0.0);
  }
}

int QWQX_WF_extract_curve(int wire, int* sense) {
  const WireCurve w = AskWire(wire);
  if (sense) *sense = w.sense;
  if (w.curve == 0) return 0;
  double ki[2];
  for (int i = 0; i < 2; ++i) CheckKernel(QW_CURVE_convert_parm_to_ki(w.curve, w.interval[i], &ki[i]));
  // The trim is given its parameters in ascending order, whichever way the conversion ran.
  if (ki[0] > ki[1]) std::swap(ki[0], ki[1]);
  int copy = 0;
  CheckKernel(QW_ENTITY_copy(w.curve, &copy));
  KernelEntityGuard copy_guard(copy);
  QW_VECTOR_s ends[2][2];
  CheckKernel(QW_CURVE_eval(copy, ki[0], 0, ends[0]));
  CheckKernel(QW_CURVE_eval(copy, ki[1], 0, ends[1]));
  int trimmed = 0, ifail = 0;
  KI_crtrcu(&copy, ends[0][0].coord, &ki[0], ends[1][0].coord, &ki[1], &trimmed, &ifail);
  CheckKernel(ifail);
  copy_guard.Release();  // the trimmed curve holds the copy now
  if (MACH__checking_level != 0) {
    const bool agrees = QWQX_WF_check_orientation(trimmed, wire);
    // The extracted curve is meant to keep the direction of the underlying curve, not of the wire.
    // With sense 0 it must therefore disagree with the wire and with sense 1 agree; either other
    // pairing is reported.
    if ((w.sense == 0 && agrees) || (w.sense == 1 && !agrees)) {
      KernelEntityGuard failed(trimmed);
      ERROR_assertion_failed(__FILE__, __LINE__, "Extracted curve is not oriented the same as original");
    }
  }
  return trimmed;
}

bool QWQX_WF_check_orientation(int wire_1, int wire_2) {
  double s[2][3], e[2][3], t[2][3];
  const int wires[2] = {wire_1, wire_2};
  for (int i = 0; i < 2; ++i) QWQX_WF_eval_end_points(wires[i], s[i], e[i], t[i], nullptr);
  double chord[2][3];
  bool closed[2];
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 3; ++k) chord[i][k] = e[i][k] - s[i][k];
    // A chord no longer than the length tolerance marks the wire as closed. It then has no usable
    // chord direction, and two closed wires are compared by their start tangents instead; a closed
    // and an open wire never agree.
    closed[i] = std::sqrt(Dot(chord[i], chord[i])) <= EQ_ask_length_tolerance();
  }
  if (closed[0] && closed[1]) return Dot(t[0], t[1]) > -1e-10;
  if (closed[0] || closed[1]) return false;
  // Closed wires have returned by now, so both lengths divided by exceed the tolerance. The limit
  // just below zero lets chords at a right angle count as agreeing: (1, 0, 0) and (0, 1, 0) give 0
  // and so true.
  const double cosine =
      Dot(chord[0], chord[1]) / (std::sqrt(Dot(chord[0], chord[0])) * std::sqrt(Dot(chord[1], chord[1])));
  return cosine > -1e-10;
}

bool QWQX_WF_is_positively_connected(int wire_1, int wire_2, bool either_order) {
  double s1[3], e1[3], s2[3], e2[3];
  QWQX_WF_eval_end_points(wire_1, s1, e1, nullptr, nullptr);
  QWQX_WF_eval_end_points(wire_2, s2, e2, nullptr, nullptr);
  // The order of the four distances is what the tests below rely on. Index 2, end to start, means
  // wire 1 leads into wire 2; index 1 means wire 2 leads into wire 1, accepted only if either
  // order will do; 0 and 3 join like ends, so the directions clash. No tolerance is applied: the
  // wires need not touch, and on a tie the lower index wins.
  const double d[4] = {Distance(s1, s2), Distance(s1, e2), Distance(e1, s2), Distance(e1, e2)};
  int nearest = 0;
  for (int i = 1; i < 4; ++i) {
    if (d[i] < d[nearest]) nearest = i;
  }
  if (nearest == 2) return true;
  if (nearest == 1) return either_order;
  return false;
}

// With a null array only the count is answered. An empty set sets the pointer to null and
// allocates nothing; otherwise the tags are copied in the set's own order into persistent memory,
// which passes to the caller.
int TAG_SET_ask_persistent_array(const QWQX_tag_set_t& set, int** array) {
  const int n = static_cast<int>(set.size());
  if (array) {
    *array = nullptr;
    if (n > 0) {
      *array = static_cast<int*>(SM_alloc_persistent(set.size() * sizeof(int)));
      std::copy(set.begin(), set.end(), *array);
    }
  }
  return n;
}
