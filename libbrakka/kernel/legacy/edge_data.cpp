// Characteristic points of edges and their geometry in the legacy evaluation layout: the edge's
// vertices, and the circle or ellipse data in a frame of the curve with the angles (parameters) of
// the vertices.
#include <es_solids.h>
#include <frustrum.h>
#include <gemkor/ki.h>
#include <gemkor/ki_face_queries.h>
#include <gemkor/ki_sections.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_mass.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_topol.h>
#include <gemkor/qw_types.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/occurrences.h>
#include <kora/geometry_if.h>
#include <kora/hgeom_angles.h>
#include <kora/hgeom_frames.h>
#include <kora/evaluators.h>
#include <kora/evfc.h>
#include <kora/kfp_edge_routines.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_math.h>
#include <qx_edge_data.h>
#include <qx_queries.h>
#include <qxerr.h>

#include <algorithm>
#include <cmath>

namespace {

using Kora::QX::CheckKernel;

constexpr double kTwoPi = 6.283185307179586;
constexpr double kQuarterTurn = -1.5707963267948966;
constexpr int kNoOwnCurve = 100007;
constexpr int kEdgeTypeContext = QXERR_CONTEXT_EDGE_TYPE;
constexpr int kCurveFitVersion = 18990;
constexpr double kSecondToleranceFloor = 1e-5;
constexpr double kBCurveShare = 0.01;
static_assert(QXEVED_DATA_SIZE == EVFC_MAX_DATA && QXEVED_BCURVE == EVFC_RECORD_BCURVE);

// The host's reintegration settings and curve-fit version, put back however the conversion ends.
class ReintegrationGuard {
 public:
  ReintegrationGuard() : curve_fit_(BSRF_crvfit_qur_vers()) {
    kfp_ask_reint_version(&version_, &flag_, &first_, &second_);
  }
  ~ReintegrationGuard() {
    kfp_crv_reint_set(&version_, &flag_, &first_, &second_);
    if (changed_curve_fit_) BSRF_crvfit_version(curve_fit_);
  }
  ReintegrationGuard(const ReintegrationGuard&) = delete;
  ReintegrationGuard& operator=(const ReintegrationGuard&) = delete;
  void RaiseCurveFit() {
    if (curve_fit_ >= kCurveFitVersion) return;
    BSRF_crvfit_version(kCurveFitVersion);
    changed_curve_fit_ = true;
  }
  int version_ = 0, flag_ = 0;
  double first_ = 0.0, second_ = 0.0;

 private:
  int curve_fit_;
  bool changed_curve_fit_ = false;
};

// The length of a kernel edge (kernel units).
double EdgeLength(int kernel_edge) {
  QW_TOPOL_eval_mass_props_o_t options;
  options.mass = QW_mass_amount_c;
  options.periphery = QW_mass_periphery_no_c;
  options.bound = QW_mass_bound_no_c;
  double amount[2] = {0, 0};
  CheckKernel(QW_TOPOL_eval_mass_props(1, &kernel_edge, 0.99, &options, amount, nullptr, nullptr, nullptr, nullptr));
  return amount[0];
}

// The edge as the legacy routines keep it: its curve and end data, its end points (model units,
// in the assembly for an occurrence) and whether it closes.
struct EdgeState {
  int curve = 0;
  int curve_type = 0;
  int sense = 1;
  double start[3] = {0, 0, 0};
  double end[3] = {0, 0, 0};
  bool closed = false;
  int n_vertices = 0;
};

EdgeState& SavedEdge() {
  static EdgeState state;
  return state;
}

// A kernel point of the edge as the curve queries give the edge's centre and frame: in the frame
// of its occurrence and the units of the part that holds the edge as given (an edge of another
// part than the work part is not in the work part's units).
void ToModel(tag_t edge, double point[3]) {
  if (Kora::QX::IsOccurrence(edge)) Kora::QX::TransformKernelPoint(edge, point);
  const double to_model = Kora::QX::FactorsOf(edge).to_model;
  for (int k = 0; k < 3; ++k) point[k] *= to_model;
}

// Reads the edge's curve, vertices and end points into the saved state. An edge that is no solid
// edge (a geometry edge) is read through the curve queries, which answer it by its interface.
const EdgeState& ReadEdge(tag_t edge) {
  EdgeState s;
  if (!ES_solid_is_a_edge(Kora::QX::PrototypeOf(edge))) {
    QX_edge_ask_vertices(edge, s.start, s.end);
    bool closed_flag = false;
    s.closed = QX_edge_is_closed(edge, &closed_flag);
    SavedEdge() = s;
    return SavedEdge();
  }
  int kernel_edge = 0;
  es7010_occ(&edge, &kernel_edge);
  const int no_params = 0;
  double from[3], to[3];
  int ifail = 0;
  ougeef(&kernel_edge, &no_params, &s.curve, &s.curve_type, from, to, nullptr, &s.sense, &ifail);
  CheckKernel(ifail);
  // Its distinct vertices: none for a ring, one for an edge closed on a vertex.
  int vertices[2] = {0, 0};
  CheckKernel(QW_EDGE_ask_vertices(kernel_edge, vertices));
  const int n = vertices[0] == 0 ? 0 : (vertices[1] == vertices[0] || vertices[1] == 0 ? 1 : 2);
  s.n_vertices = n;
  if (n >= 1) {
    // The vertices in the order the curve runs through them (the kernel lists them in its own).
    std::copy(from, from + 3, s.start);
    if (n == 2) {
      std::copy(to, to + 3, s.end);
    } else {
      std::copy(s.start, s.start + 3, s.end);
      s.closed = true;
    }
  } else {
    s.closed = true;
    double range[2];
    int kinds[2];
    encupa(&s.curve, range, kinds, &ifail);
    CheckKernel(ifail);
    const int no_derivatives = 0;
    enpopc(&s.curve, &range[0], &no_derivatives, s.start, &ifail);
    CheckKernel(ifail);
    enpopc(&s.curve, &range[1], &no_derivatives, s.end, &ifail);
    CheckKernel(ifail);
  }
  ToModel(edge, s.start);
  ToModel(edge, s.end);
  SavedEdge() = s;
  return SavedEdge();
}

// out = M * v for a frame M of rows.
void IntoFrame(const double m[9], const double v[3], double out[3]) {
  for (int r = 0; r < 3; ++r) out[r] = m[3 * r] * v[0] + m[3 * r + 1] * v[1] + m[3 * r + 2] * v[2];
}

void Unit(double v[3]) {
  double length = 0.0;
  vunt3(v, v, &length);
}

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// The frame whose rows are the unit first axis, the third axis crossed with it, and the third.
void Frame(const double first[3], const double third[3], double m[9]) {
  double x[3] = {first[0], first[1], first[2]}, z[3] = {third[0], third[1], third[2]}, y[3];
  Unit(x);
  Unit(z);
  Cross(z, x, y);
  std::copy(x, x + 3, m);
  std::copy(y, y + 3, m + 3);
  std::copy(z, z + 3, m + 6);
}

// The start and end values of an edge about its centre in the frame; `measure` turns a vector in
// the frame into an angle or parameter.
template <class Measure>
void Range(const EdgeState& s, const double m[9], const double centre_in_frame[3], Measure measure, double* out) {
  if (s.closed) {
    out[0] = 0.0;
    out[1] = kTwoPi;
    return;
  }
  double a[3], b[3];
  IntoFrame(m, s.start, a);
  IntoFrame(m, s.end, b);
  for (int k = 0; k < 3; ++k) {
    a[k] -= centre_in_frame[k];
    b[k] -= centre_in_frame[k];
  }
  out[0] = measure(a);
  out[1] = measure(b);
  if (out[1] < out[0]) out[1] += kTwoPi;
}

void CircleRecord(tag_t edge, const EdgeState& s, int* record, double* data) {
  int type = 0;
  double centre[3], axis[3], reference[3], radius = 0.0, unused = 0.0;
  QX_curve_ask_data(edge, &type, centre, axis, reference, &radius, &unused);
  double m[9];
  Frame(reference, axis, m);
  double c[3];
  IntoFrame(m, centre, c);
  Range(s, m, c, [](const double v[3]) {
    double angle = 0.0;
    h053(v, &angle);
    return angle;
  }, data);
  std::copy(c, c + 3, data + 2);
  data[5] = radius;
  h110(m, data + 6);
  record[QXEVED_RECORD_TYPE] = QXEVED_CIRCLE;
  record[QXEVED_RECORD_SUBTYPE] = 0;
  record[QXEVED_RECORD_COUNT] = 0;
}

void EllipseRecord(tag_t edge, const EdgeState& s, int* record, double* data) {
  int type = 0;
  double centre[3], axis[3], major[3], a = 0.0, b = 0.0;
  QX_curve_ask_data(edge, &type, centre, axis, major, &a, &b);
  // A mirroring placement turns the way the ellipse runs about its axis: the axis about which it
  // runs is then the other one (the curve queries turn a circle's axis so themselves).
  if (Kora::QX::IsOccurrence(edge) && Kora::QX::IsReflected(edge)) {
    for (double& v : axis) v = -v;
  }
  double minor[3];
  Cross(axis, major, minor);
  Unit(major);
  Unit(minor);
  double normal[3];
  Cross(major, minor, normal);
  double m[9];
  Frame(major, normal, m);
  double c[3];
  IntoFrame(m, centre, c);
  Range(s, m, c, [&](const double v[3]) {
    double t = 0.0;
    h264(v, &a, &b, &t);
    return t;
  }, data);
  std::copy(c, c + 3, data + 2);
  data[5] = a;
  data[6] = b;
  h110(m, data + 7);
  record[QXEVED_RECORD_TYPE] = QXEVED_ELLIPSE;
  record[QXEVED_RECORD_SUBTYPE] = 2;
  record[QXEVED_RECORD_COUNT] = 2;
}

}  // namespace

void qxevci(const tag_t* edge, int* record, double* data) { CircleRecord(*edge, ReadEdge(*edge), record, data); }

void qxevel(const tag_t* edge, int* record, double* data) { EllipseRecord(*edge, ReadEdge(*edge), record, data); }

void qxeved(const tag_t* edge, int* record, double* data, int* status) {
  vkierr.context = kEdgeTypeContext;
  *status = 0;
  const int type = QX_curve_ask_type(*edge);
  // A geometry edge is read as well: its record must not be made of the last solid edge's data.
  if (type != kNoOwnCurve) ReadEdge(*edge);
  switch (type) {
    case QW_CLASS_line: {
      const EdgeState& s = SavedEdge();
      record[QXEVED_RECORD_TYPE] = QXEVED_LINE;
      record[QXEVED_RECORD_SUBTYPE] = 0;
      record[QXEVED_RECORD_COUNT] = 0;
      data[0] = 0.0;
      data[1] = 1.0;
      std::copy(s.start, s.start + 3, data + 2);
      std::copy(s.end, s.end + 3, data + 5);
      return;
    }
    case QW_CLASS_circle:
      CircleRecord(*edge, SavedEdge(), record, data);
      return;
    case QW_CLASS_ellipse:
      EllipseRecord(*edge, SavedEdge(), record, data);
      return;
    default: {
      // Every other curve comes as the host's face-curve evaluator records it.
      QF_CURVE_struct_s* evaluator = evfcu_p(edge);
      int filled = EVFC_ERR_NO_CURVE;
      if (evaluator != nullptr) evfcp(evaluator, record, data, &filled);
      evfcf(evaluator);
      if (filled != 0) *status = QXEVED_NO_EVALUATOR;
    }
  }
}

void qxedpt(const tag_t* edge, const int* mode, double* first, double* second, double* point) {
  const tag_t e = *edge;
  const bool solid_edge = ES_solid_is_a_edge(Kora::QX::PrototypeOf(e));
  if (!solid_edge && !Kora::Geometry::Factory::IsEdge(e)) return;
  // The curve queries answer geometry edges through their interface as well as solid edges.
  double start[3], end[3];
  QX_edge_ask_vertices(e, start, end);
  bool closed_flag = false;
  const bool closed = QX_edge_is_closed(e, &closed_flag);
  const int type = QX_curve_ask_type(e);
  const bool round = type == QW_CLASS_circle || type == QW_CLASS_ellipse;
  if (*mode != 3 && !closed) {
    std::copy(start, start + 3, first);
    std::copy(end, end + 3, second);
  } else {
    if (round) {
      QX_curve_ask_centre(e, first);
    } else {
      std::copy(start, start + 3, first);
    }
    std::copy(first, first + 3, second);
  }
  if (*mode == 2) {
    if (type == QW_CLASS_line) {
      for (int k = 0; k < 3; ++k) point[k] = 0.5 * (start[k] + end[k]);
    } else if (type == QW_CLASS_circle && !closed) {
      int t = 0;
      double centre[3], axis[3], reference[3], radius = 0.0, unused = 0.0;
      QX_curve_ask_data(e, &t, centre, axis, reference, &radius, &unused);
      double m[9];
      Frame(reference, axis, m);
      double chord[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]}, local[3];
      IntoFrame(m, chord, local);
      // The chord turned a quarter back about the normal points from the centre across the arc.
      const double c = std::cos(kQuarterTurn), sn = std::sin(kQuarterTurn);
      double turned[3] = {c * local[0] - sn * local[1], sn * local[0] + c * local[1], 0.0};
      Unit(turned);
      for (int k = 0; k < 3; ++k) {
        const double world = m[k] * turned[0] + m[3 + k] * turned[1] + m[6 + k] * turned[2];
        point[k] = centre[k] + radius * world;
      }
    } else {
      std::copy(second, second + 3, point);
    }
  } else if (*mode == 1 || *mode == 3) {
    std::copy(second, second + 3, point);
  }
}

namespace {

using EdgeRoutine = void (*)(const int*, const double*, tag_t*, int*);

// The host curve of an edge by the host's edge routine, with the reintegration settings and the
// curve-fit version set for the edge's length and put back however the routine ends.
void EdgeCurve(const tag_t* edge, EdgeRoutine routine, tag_t* curve, int* status) {
  *curve = NULL_TAG;
  ReintegrationGuard saved;
  int version = 2, flag = saved.flag_;
  double first = srfc1.real(0), second = 0.0;
  if (saved.version_ >= 2) {
    version = saved.version_;
    first = saved.first_;
    second = saved.second_;
    if (second < kSecondToleranceFloor) second = second > 0.0 ? kSecondToleranceFloor : 0.0;
  }

  int kernel_edge = 0;
  es7010_occ(edge, &kernel_edge);
  double to_model = 1.0;
  qxsfac_read_qgqk(&to_model, nullptr);
  const double length = EdgeLength(kernel_edge) * to_model;

  double value = first;
  if (length > first) {
    const int no_params = 0;
    int kernel_curve = 0, geometry = 0, sense = 0, ifail = 0;
    double from[3], to[3];
    ougeef(&kernel_edge, &no_params, &kernel_curve, &geometry, from, to, nullptr, &sense, &ifail);
    CheckKernel(ifail);
    // B-curves of the edge's space and of a surface's parameter space.
    if (geometry == QW_CLASS_bcurve || geometry == QW_CLASS_spcurve) {
      first = std::max(first, length * kBCurveShare);
      if (version == 3) {
        value = first;
      } else if (version == 2) {
        value = length;
      } else {
        first = length;
        value = length;
      }
    } else {
      first = length;
      value = length;
    }
  }

  kfp_crv_reint_set(&version, &flag, &first, &second);
  saved.RaiseCurveFit();
  routine(&kernel_edge, &value, curve, status);
}

// The host curve of an edge by the host's second method, within the host distance tolerance.
void EdgeCurveByTolerance(const tag_t* edge, EdgeRoutine routine, tag_t* curve, int* status) {
  *curve = NULL_TAG;
  int kernel_edge = 0;
  es7010_occ(edge, &kernel_edge);
  const double tolerance = srfc1.real(0);
  routine(&kernel_edge, &tolerance, curve, status);
}

}  // namespace

void qxedcu(const tag_t* edge, tag_t* curve, int* status) { EdgeCurve(edge, kfp_edge, curve, status); }

void qxedcu_disp(const tag_t* edge, tag_t* curve, int* status) { EdgeCurve(edge, kfp_edge_disp, curve, status); }

void qxedcu_c(const tag_t* edge, tag_t* curve, int* status) {
  EdgeCurveByTolerance(edge, kfp_edge_c, curve, status);
}

void qxedcu_c_disp(const tag_t* edge, tag_t* curve, int* status) {
  EdgeCurveByTolerance(edge, kfp_edge_c_disp, curve, status);
}
