// Host curve entities to kernel curves: lines, arcs, ellipses, parabolas and hyperbolas as kernel
// analytic or rational curves, splines and B-curves as kernel B-curves, all in kernel units.
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor_session.h>
#include <kernel/legacy/curve_convert.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/es_geom_entities.h>
#include <kora/hgeom.h>
#include <kora/legacy_commons.h>
#include <kora/rm_records.h>
#include <kora/sm.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kOriginDistance = 500.0;  // kernel units beyond which a line is made at the origin

// Read afresh from the shared qxsfac, so a conversion works with the factor current when it
// starts. The directions and angles below are not multiplied by it.
double ToKernel() { return qxsfac.model_to_kernel; }

// Touches three components and leaves a fourth alone, so callers with four-component poles write
// the weight themselves.
void Scale(const double* from, double factor, double* to) {
  for (int i = 0; i < 3; ++i) to[i] = from[i] * factor;
}

// A null target is skipped, which is what makes the start and end outputs of the converters
// optional.
void Copy3(const double* from, double* to) {
  if (to) {
    for (int i = 0; i < 3; ++i) to[i] = from[i];
  }
}


// The block is not freed by hand. Both callers, qxcub1 and qxcub2, open an SM_scoped_mark before
// they ask for one.
double* Scratch(size_t count) { return static_cast<double*>(SM_alloc(count * sizeof(double))); }

bool Equal(double a, double b) { return std::fabs(a - b) <= 1e-10; }

constexpr int kGemkorErrorBase = 820000;

// The status of a caught host error: a raised kernel failure gives back its kernel code.
int StatusOf(const Kora::Error::Exception& e) {
  const int code = e.askCode();
  // Both bounds are exclusive: 820942 gives 942, while 820000, 830000 and codes outside that span
  // come back unchanged.
  return code > kGemkorErrorBase && code < kGemkorErrorBase + 10000 ? code - kGemkorErrorBase : code;
}

double Distance3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The trimmed curve of an edge of a solid body: a copy of its curve between the edge's ends, run
// the edge's way. The copy goes again when anything fails.
void TrimmedCurveOfEdge(tag_t edge, int* trimmed, int* status) {
  const int kernel_edge = ES_solid_ask_gemkor_tag(edge);
  const int with_parameters = 1;
  int curve = 0, curve_type = 0, sense = 0;
  double start[3], end[3], params[2];
  KI_ougeef(&kernel_edge, &with_parameters, &curve, &curve_type, start, end, params, &sense, status);
  if (*status != 0) return;
  // An edge can come back without a curve and without a kernel error, so this case needs a status
  // of its own.
  if (curve == 0) {
    *status = QXCU_ERR_NO_BCURVE;
    return;
  }
  // The curve found belongs to the edge, so the trim and the reversal below work on a copy and
  // leave the body as it was.
  int copy = 0;
  KI_copyen(&curve, &copy, status);
  if (*status != 0) return;
  int made = 0;
  crtrcu(&copy, start, &params[0], end, &params[1], &made, status);
  if (*status != 0) {
    Kora::QX::DeleteKernelEntity(copy);
    return;
  }
  // A negative sense means the edge runs against its curve. The start and end passed to the trim
  // follow the curve's parameters, so the turn comes after it.
  if (sense < 0) {
    KI_negent(&made, status);
    if (*status != 0) {
      Kora::QX::DeleteKernelEntity(made);
      return;
    }
  }
  *trimmed = made;
}

// Trims a kernel curve made for a host curve; the untrimmed curve goes when the trim fails.
void Trim(int curve, const double* start, double t0, const double* end, double t1, int* trimmed, int* status) {
  // The caller hands over the curve here and must not delete it after a failure. On failure the
  // output is not written, so it keeps the 0 that qxcutc put there.
  int made = 0;
  crtrcu(&curve, start, &t0, end, &t1, &made, status);
  if (*status != 0) {
    Kora::QX::DeleteKernelEntity(curve);
    return;
  }
  *trimmed = made;
}

}  // namespace

// Meant for clean-up paths: 0 is accepted, so a caller need not know how far it got, and the
// result of the delete is dropped, so the status already held stays the one reported.
void Kora::QX::DeleteKernelEntity(int entity) {
  if (entity == 0) return;
  Kora::System::Gemkor::DisableErrorHandler guard;
  QW_ENTITY_delete(1, &entity);
}

void qxsfac_read_qgqk(double* to_model, double* to_kernel) {
  if (to_model) *to_model = qxsfac.kernel_to_model;
  if (to_kernel) *to_kernel = qxsfac.model_to_kernel;
}

// Picks the converter by host type. For a type not listed neither the curve nor the status is
// written, so a caller must set both beforehand, as qxcuwi does, or filter the types first, as
// qxcutc does.
void qxcucu(const tag_t* curve, int* kernel_curve, double* start, double* end, int* status) {
  int type = 0;
  int subtype = 0;
  rm515(curve, &type, &subtype);
  switch (type) {
    case CURVE_TYPE_LINE:
      qxculi(curve, kernel_curve, start, end, status);
      return;
    case CURVE_TYPE_ARC:
      qxcuci(curve, kernel_curve, start, end, status);
      return;
    case CURVE_TYPE_CONIC:
      if (subtype == CURVE_CONIC_ELLIPSE) {
        qxcuel(curve, kernel_curve, start, end, status);
      } else {
        qxcuph(curve, kernel_curve, start, end, status);
      }
      return;
    case CURVE_TYPE_SPLINE:
      qxcusp(curve, kernel_curve, start, end, status);
      return;
    case CURVE_TYPE_BCURVE:
      qxcubc(curve, kernel_curve, start, end, status);
      return;
    default:
      return;
  }
}

// Makes an unbounded kernel line through the start with a unit direction, so its parameter is the
// distance from the start in kernel units. qxcutc relies on this when it trims from 0 to the
// length.
void qxculi(const tag_t* curve, int* kernel_curve, double* start, double* end, int* status) {
  *kernel_curve = 0;
  *status = 0;
  const double f = ToKernel();
  double host_start[3], host_end[3];
  e0309(curve, host_start, host_end);
  double s[3], e[3];
  Scale(host_start, f, s);
  Scale(host_end, f, e);
  // Written before the length test, so the ends are filled in even when the line is refused.
  Copy3(s, start);
  Copy3(e, end);
  double direction[3] = {e[0] - s[0], e[1] - s[1], e[2] - s[2]};
  double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
  const double zero = 0.0;
  // Has to come before the division by the length just below.
  if (h805(&length, &zero)) {
    *status = QXCU_ERR_ZERO_LENGTH_LINE;
    return;
  }
  for (double& d : direction) d /= length;
  const double distance = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  // The start alone decides. A start at (300, 400, 0) is exactly 500 away and the line is made in
  // place; at (300, 401, 0) it is made at the origin and moved.
  const bool at_origin = distance > kOriginDistance;
  const double origin[3] = {0.0, 0.0, 0.0};
  int line = 0;
  crlicu(at_origin ? origin : s, direction, &line, status);
  if (*status != 0) return;
  if (!at_origin) {
    *kernel_curve = line;
    return;
  }
  // Far from the origin the line is made there and moved out to its start.
  Kora::System::Gemkor::DisableErrorHandler guard;
  QW_VECTOR_s translation{{s[0], s[1], s[2]}};
  int transf = 0;
  *status = QW_TRANSF_create_translation(&translation, &transf);
  int moved = 0;
  // A step runs only if the one before gave 0, so the first failure is the status that remains.
  if (*status == 0) *status = QW_ENTITY_copy(line, &moved);
  if (*status == 0) *status = QW_GEOM_transform(moved, transf);
  const int both[2] = {line, transf};
  // The line at the origin and the translation were needed just for the copy. If the translation
  // was not made its tag is 0, and a count of 1 leaves it out of the delete.
  QW_ENTITY_delete(transf != 0 ? 2 : 1, both);
  if (*status != 0) {
    Kora::QX::DeleteKernelEntity(moved);
    return;
  }
  *kernel_curve = moved;
}

// Makes a full circle, not the arc: the limits serve here to evaluate the two end points, and
// qxcutc cuts the circle afterwards.
void qxcuci(const tag_t* curve, int* kernel_curve, double* start, double* end, int* status) {
  *kernel_curve = 0;
  *status = 0;
  const double f = ToKernel();
  double data_centre[3], matrix[9], radius = 0.0, t0 = 0.0, t1 = 0.0;
  e0509(curve, data_centre, &radius, matrix, &t0, &t1);
  double p[3];
  e0500(curve, &t0, p);
  if (start) Scale(p, f, start);
  e0500(curve, &t1, p);
  if (end) Scale(p, f, end);
  double centre_model[3], centre[3], x_axis[3], y_axis[3], normal[3];
  // The stored centre is relative to the arc's matrix, so it is taken through the matrix first and
  // scaled after. The axes are directions and stay unscaled.
  h100(matrix, data_centre, centre_model);
  Scale(centre_model, f, centre);
  h110(matrix, x_axis, y_axis, normal);
  radius *= f;
  int circle = 0;
  crcicu(centre, normal, &radius, &circle, status);
  if (*status != 0) return;
  // Turn the circle so that its parameter 0 lies on the arc's first axis.
  const double zero = 0.0;
  const int no_derivatives = 0;
  double natural[3];
  // The kernel chooses where a new circle starts. Evaluating it at parameter 0 shows where that
  // is, and the angle from there to the arc's first axis is the turn needed.
  enpopc(&circle, &zero, &no_derivatives, natural, status);
  if (*status == 0) {
    const double to_natural[3] = {natural[0] - centre[0], natural[1] - centre[1], natural[2] - centre[2]};
    double angle = 0.0;
    h060(to_natural, x_axis, normal, &angle);
    if (!eqz(&angle)) {
      int transf = 0;
      // The turn is about the circle's own axis, so the shape stays in place and just the
      // parameter origin moves. Without it the arc's limits would cut out the wrong piece in
      // qxcutc.
      crerot(centre, normal, &angle, &transf, status);
      if (*status == 0) {
        apptra(&circle, &transf, status);
        // A separate status, so that deleting the rotation cannot hide a failure of apptra.
        int ignored = 0;
        KI_delent(&transf, &ignored);
      }
    }
  }
  if (*status != 0) {
    int ignored = 0;
    KI_delent(&circle, &ignored);
    return;
  }
  *kernel_curve = circle;
}

void qxcuel(const tag_t* curve, int* kernel_curve, double* start, double* end, int* status) {
  double params[2];
  qxcuel_2(curve, kernel_curve, params, start, end, status);
}

// Also gives the parameters of the two ends on the kernel ellipse, which qxcutc needs for its trim
// and which can differ from the host's limits.
void qxcuel_2(const tag_t* curve, int* kernel_curve, double* params, double* start, double* end, int* status) {
  *kernel_curve = 0;
  *status = 0;
  const double f = ToKernel();
  int subtype = 0;
  double data_centre[3], matrix[9], a = 0.0, b = 0.0, t0 = 0.0, t1 = 0.0;
  e0609(curve, &subtype, data_centre, &a, &b, matrix, &t0, &t1);
  params[0] = t0;
  params[1] = t1;
  double p[3];
  e0600(curve, &t0, p);
  if (start) Scale(p, f, start);
  e0600(curve, &t1, p);
  if (end) Scale(p, f, end);
  double centre_model[3], centre[3], x_axis[3], y_axis[3], normal[3];
  h100(matrix, data_centre, centre_model);
  Scale(centre_model, f, centre);
  h110(matrix, x_axis, y_axis, normal);
  a *= f;
  b *= f;
  // The larger radius goes first together with its axis. Equal radii take this branch and keep the
  // host's parameters.
  if (a >= b) {
    crelcu(centre, normal, &a, x_axis, &b, kernel_curve, status);
  } else {
    // The second radius is the major one: the kernel ellipse starts a quarter turn on.
    crelcu(centre, normal, &b, y_axis, &a, kernel_curve, status);
    // With radii 2 and 5 the kernel ellipse starts on the second axis, which the host reaches at a
    // quarter turn. Host limits of pi/2 and pi therefore become 0 and pi/2. A limit of 0 becomes
    // -pi/2, so negative values are normal here.
    params[0] -= kHalfPi;
    params[1] -= kHalfPi;
  }
  if (*status != 0) *kernel_curve = 0;
}

// Builds the conic as one rational quadratic Bezier segment: the two end points and, between them,
// the point where the end tangents meet.
void qxcuph(const tag_t* curve, int* kernel_curve, double* start, double* end, int* status) {
  *kernel_curve = 0;
  *status = 0;
  const double f = ToKernel();
  int subtype = 0;
  double data_centre[3], matrix[9], a = 0.0, b = 0.0, t0 = 0.0, t1 = 0.0;
  e0609(curve, &subtype, data_centre, &a, &b, matrix, &t0, &t1);
  double p0[3], d0[3], p2[3], d2[3], p1[3];
  e0608(curve, &t0, p0, d0);
  e0608(curve, &t1, p2, d2);
  double rho = 0.0;
  e0612(curve, &rho);
  int parallel = 0;
  h632(p0, d0, p2, d2, p1, &parallel);
  // Parallel end tangents have no meeting point, hence no middle pole. The start and end outputs
  // are not written in this case.
  if (parallel != 0) {
    *status = QW_ERROR_bad_value;
    return;
  }
  // Three poles of x, y, z and weight. The coordinates are not multiplied by the weight.
  double data[12];
  Scale(p0, f, data);
  data[3] = 1.0 - rho;
  Scale(p1, f, data + 4);
  // Rho sets the fullness through the ratio of the middle weight to the end weights. At 0.5 the
  // three weights are equal and the curve is a parabola; at 0.75 the ratio is 3 and it is a
  // hyperbola.
  data[7] = rho;
  Scale(p2, f, data + 8);
  data[11] = 1.0 - rho;
  Copy3(data, start);
  Copy3(data + 8, end);
  const int dimension = 4, order = 3, segments = 1, basis = KI_PWPC_bezier_c;
  crpwpc(&dimension, &order, &segments, data, &basis, kernel_curve, status);
  if (*status != 0) *kernel_curve = 0;
}

void qxcusp(const tag_t* curve, int* kernel_curve, double* start, double* end, int* status) {
  EVC_evaluator_ptr evaluator(EVC_initialize_as_bcurve(*curve));
  qxcub1(evaluator.get(), kernel_curve, start, end, status);
}

void qxcubc(const tag_t* curve, int* kernel_curve, double* start, double* end, int* status) {
  EVC_evaluator_ptr evaluator(EVC_initialize(*curve));
  qxcub1(evaluator.get(), kernel_curve, start, end, status);
}

void qxcub1(QF_CURVE_struct_s* evaluator, int* kernel_curve, double* start, double* end, int* status) {
  *kernel_curve = 0;
  SM_scoped_mark mark;
  int made = 0;
  // Checked before the arrays are indexed. An order of 4 with 7 poles needs at least 11 knots and
  // 28 pole values, four to a pole.
  if (evaluator == nullptr || evaluator->order < 2 || evaluator->num_poles < evaluator->order ||
      static_cast<int>(evaluator->knots.size()) < evaluator->num_poles + evaluator->order ||
      static_cast<int>(evaluator->poles.size()) < 4 * evaluator->num_poles) {
    // An evaluator without a B-curve record (a line's or an arc's own form).
    *status = QXCU_ERR_NO_BCURVE;
    return;
  }
  try {
    // The counts and knots are read after this call, so they agree with whatever it leaves in the
    // evaluator.
    kc09fx(evaluator);
    const int n = evaluator->num_poles;
    const int k = evaluator->order;
    const std::vector<double>& knots = evaluator->knots;
    if (evaluator->is_periodic) {
      // Periodic data whose first k and last k knots coincide is really clamped. With 7 poles of
      // order 4 these are knots 0 to 3 and 7 to 10. The flag is cleared in the caller's evaluator,
      // and the curve is then made as an ordinary one.
      bool clamped = true;
      for (int i = 1; i < k; ++i) clamped = clamped && Equal(knots[i], knots[0]);
      for (int i = n + 1; i < n + k; ++i) clamped = clamped && Equal(knots[i], knots[n]);
      if (clamped) evaluator->is_periodic = 0;
    }
    const bool periodic = evaluator->is_periodic != 0;
    int n_used = n;
    const double* used_knots = knots.data();
    int n_props = 0;
    const int props[1] = {KI_BCURVE_periodic_c};
    if (periodic) {
      int wrapped = 0;
      em0928(&n, &k, knots.data(), &wrapped);
      // The kernel takes one period without the repeated poles. With 7 poles of order 4 and 3
      // wrapped, 4 poles remain and the knots handed on are the five from index 3 to 7.
      n_used = n - wrapped;
      used_knots = knots.data() + (k - 1);
      n_props = 1;
    }
    const double f = ToKernel();
    const int dimension = evaluator->is_polynomial ? 3 : 4;
    double* poles = Scratch(static_cast<size_t>(n_used) * dimension);
    for (int i = 0; i < n_used; ++i) {
      const double* h = evaluator->poles.data() + 4 * i;
      // The evaluator's poles are homogeneous, with coordinates already multiplied by the weight.
      // A pole (4, 6, 0, 2) with a factor of 10 becomes (20, 30, 0) with weight 2.
      const double w = h[3];
      double* out = poles + static_cast<size_t>(i) * dimension;
      if (dimension == 3) {
        Scale(h, f, out);
      } else {
        Scale(h, f / w, out);
        out[3] = w;
      }
    }
    const int n_knots = periodic ? n_used + 1 : n + k;
    double* knot_copy = Scratch(static_cast<size_t>(n_knots));
    for (int i = 0; i < n_knots; ++i) knot_copy[i] = used_knots[i];
    KI_crbspc(&dimension, &k, &n_used, poles, knot_copy, &n_props, props, &made, status);
    if (*status != 0) {
      made = 0;
      return;
    }
    double p[3];
    // A periodic curve closes on itself, so one point serves as start and end. It comes from the
    // kernel curve and is already in kernel units, unlike the host points below, which need
    // scaling.
    if (periodic) {
      const double zero = 0.0;
      const int no_derivatives = 0;
      enpopc(&made, &zero, &no_derivatives, p, status);
      if (*status != 0) {
        Kora::QX::DeleteKernelEntity(made);
        return;
      }
      Copy3(p, start);
      Copy3(p, end);
    } else {
      evcrvp(evaluator, p);
      if (start) Scale(p, f, start);
      evcrve(evaluator, p);
      if (end) Scale(p, f, end);
    }
    *kernel_curve = made;
    *status = 0;
  } catch (const Kora::Error::Exception& e) {
    // Still 0 when the exception came before the curve was made, which the delete accepts.
    Kora::QX::DeleteKernelEntity(made);
    *kernel_curve = 0;
    *status = e.askCode();
  }
}

void qxcub2(QF_CURVE_struct_s* evaluator, const int* joint, int* kernel_curve, double* start, double* end,
            int* status) {
  *kernel_curve = 0;
  SM_scoped_mark mark;
  EVC_bcurve_data_s record;
  // Has a handler of its own, so that an evaluator with no B-curve data is reported as such and
  // not with the raised code.
  try {
    EVC_ask_bcurve_data(evaluator, &record);
  } catch (const Kora::Error::Exception&) {
    *status = QXCU_ERR_NO_BCURVE;
    return;
  }
  const int n = record.num_poles, k = record.order;
  const double* knots = record.knots.data();
  const double* homogeneous = record.poles.data();
  const bool rational = record.is_polynomial == 0;
  if ((*joint != EVC_BCURVE_JOINT_CORNER && *joint != EVC_BCURVE_JOINT_SMOOTH) || n < 4) {
    *status = QXCU_ERR_NO_BCURVE;
    return;
  }
  int made = 0;
  try {
    // The poles handed on, by index into the record.
    std::vector<int> order;
    // With 7 poles a corner joint keeps poles 0 to 5, dropping the last. A smooth joint keeps 5,
    // 1, 2, 3, 4: the ends 0 and 6 go, and the last but one moves to the front.
    if (*joint == EVC_BCURVE_JOINT_CORNER) {
      for (int i = 0; i <= n - 2; ++i) order.push_back(i);
    } else {
      order.push_back(n - 2);
      for (int i = 1; i <= n - 3; ++i) order.push_back(i);
    }
    const int n_used = static_cast<int>(order.size());
    const double f = ToKernel();
    const int dimension = rational ? 4 : 3;
    double* poles = Scratch(static_cast<size_t>(n_used) * dimension);
    for (int i = 0; i < n_used; ++i) {
      const double* h = homogeneous + 4 * order[static_cast<size_t>(i)];
      double* out = poles + static_cast<size_t>(i) * dimension;
      if (rational) {
        Scale(h, f / h[3], out);
        out[3] = h[3];
      } else {
        Scale(h, f, out);
      }
    }
    // One knot more than poles, starting at index k - 1. For 7 poles of order 4 a corner joint
    // takes knots 3 to 9 and a smooth one 3 to 8. If the end knots coincide, the joint knot thus
    // counts three times or twice, which sets how smoothly the curve closes.
    const int n_knots = n_used + 1;
    double* knot_copy = Scratch(static_cast<size_t>(n_knots));
    for (int i = 0; i < n_knots; ++i) knot_copy[i] = knots[k - 1 + i];
    const int n_props = 1;
    const int props[1] = {KI_BCURVE_periodic_c};
    KI_crbspc(&dimension, &k, &n_used, poles, knot_copy, &n_props, props, &made, status);
    if (*status != 0) {
      made = 0;
      return;
    }
    const double zero = 0.0;
    const int no_derivatives = 0;
    double p[3];
    enpopc(&made, &zero, &no_derivatives, p, status);
    if (*status != 0) {
      Kora::QX::DeleteKernelEntity(made);
      return;
    }
    Copy3(p, start);
    Copy3(p, end);
    *kernel_curve = made;
    *status = 0;
  } catch (const Kora::Error::Exception& e) {
    Kora::QX::DeleteKernelEntity(made);
    *kernel_curve = 0;
    *status = StatusOf(e);
  }
}

// Gives a bounded kernel curve that the caller then owns. The status set at the start stays for
// entities that are neither an edge nor one of the curve types below.
void qxcutc(const tag_t* curve, int* trimmed, int* status) {
  *trimmed = 0;
  *status = QX_CURVES_TRIM_NOTHING;
  try {
    if (ES_solid_is_a_edge(*curve)) {
      TrimmedCurveOfEdge(*curve, trimmed, status);
      return;
    }
    int type = 0, subtype = 0;
    rm515(curve, &type, &subtype);
    if (type != CURVE_TYPE_LINE && type != CURVE_TYPE_ARC && type != CURVE_TYPE_CONIC && type != CURVE_TYPE_SPLINE &&
        type != CURVE_TYPE_BCURVE) {
      return;
    }
    int kernel_curve = 0;
    double start[3], end[3];
    if (type == CURVE_TYPE_LINE || type == CURVE_TYPE_ARC) {
      qxcucu(curve, &kernel_curve, start, end, status);
      if (*status != 0 || kernel_curve == 0) return;
      // A line's parameter is its length from the start: from (0, 0, 0) to (3, 4, 0) in kernel
      // units it runs from 0 to 5. An arc's limits replace these values, and they fit because
      // qxcuci turned the circle to the arc's first axis.
      double limits[2] = {0.0, Distance3(start, end)};
      if (type == CURVE_TYPE_ARC) es0330(curve, limits);
      Trim(kernel_curve, start, limits[0], end, limits[1], trimmed, status);
    } else if (type == CURVE_TYPE_CONIC && subtype == CURVE_CONIC_ELLIPSE) {
      double params[2];
      // Called directly and not through qxcucu, which would lose the shifted parameters.
      qxcuel_2(curve, &kernel_curve, params, start, end, status);
      if (*status != 0 || kernel_curve == 0) return;
      Trim(kernel_curve, start, params[0], end, params[1], trimmed, status);
    } else {
      // Parabolas and hyperbolas come here with the splines and B-curves, in B-curve form and not
      // through qxcuph, and are trimmed over 0 to 1.
      EVC_evaluator_ptr evaluator(EVC_initialize_as_bcurve(*curve));
      qxcub1(evaluator.get(), &kernel_curve, start, end, status);
      if (*status != 0 || kernel_curve == 0) return;
      Trim(kernel_curve, start, 0.0, end, 1.0, trimmed, status);
    }
  } catch (const Kora::Error::Exception& e) {
    Kora::QX::DeleteKernelEntity(*trimmed);
    *trimmed = 0;
    *status = StatusOf(e);
  }
}

void qxcuwi(const tag_t* curve, int* body, int* status) {
  *body = 0;
  *status = QXCU_ERR_NO_BCURVE;  // stays for an entity no conversion takes
  int kernel_curve = 0;
  double start[3], end[3];
  qxcucu(curve, &kernel_curve, start, end, status);
  if (*status != 0 || kernel_curve == 0) {
    // A conversion that reports success but gives no curve still counts as a failure here.
    if (*status == 0) *status = QXCU_ERR_NO_BCURVE;
    return;
  }
  int type = 0;
  int subtype = 0;
  rm515(curve, &type, &subtype);
  double bounds[2] = {0.0, 0.0};
  // With distinct ends, the bounds are found by asking the kernel curve for its parameters at
  // those points.
  if (!h302(start, end)) {
    enpapc(&kernel_curve, start, &bounds[0], status);
    if (*status == 0) enpapc(&kernel_curve, end, &bounds[1], status);
    if (*status == 0 && bounds[0] > bounds[1]) {
      if (type == CURVE_TYPE_ARC || type == CURVE_TYPE_CONIC) {
        // The end lies past the point where the parameter starts again. An arc from 5.5 to 0.5
        // gets an end of about 6.78, so the bounds rise and the wire covers the arc itself and not
        // the rest of the circle.
        bounds[1] += 2.0 * kPi;
      } else {
        std::swap(bounds[0], bounds[1]);
      }
    }
  } else if (type == CURVE_TYPE_LINE) {
    Kora::QX::DeleteKernelEntity(kernel_curve);
    return;
  } else {
    // When start and end coincide, the points cannot tell a full curve from an empty one, so the
    // bounds come from the host curve.
    em20b(curve, bounds);
  }
  if (*status == 0) {
    const int real_list = 10002;
    int list = 0;
    crlist(&real_list, &list, status);
    if (*status == 0) {
      const int append = 0;
      const int two = 2;
      ptrlli(&list, &append, &two, bounds, status);
      const int one = 1;
      const int token = KI_CRBYGE_wire_c;
      if (*status == 0) crbyge(&one, &kernel_curve, &list, &token, body, status);
      // The list goes whether or not the body was made, and its own status is kept apart from the
      // one returned.
      int ignored = 0;
      delist(&list, &ignored);
    }
  }
  if (*status != 0) *body = 0;
  // Reached on success and failure alike: the curve was made for this call, and the caller
  // receives just the body.
  Kora::QX::DeleteKernelEntity(kernel_curve);
}
