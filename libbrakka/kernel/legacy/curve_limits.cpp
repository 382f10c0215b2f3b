// Kernel curves of host curves at new limits: lines remade between their new end points, arcs and
// ellipses remade as host curves of the new range, other curves edited and converted to B-curves
// on the host side; then the kernel curve, and for qxcptc its trimmed curve.
#include <gemkor/ki.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor_session.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/legacy/curve_limits.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/evc.h>
#include <kora/evc_edit.h>
#include <kora/es_geom_entities.h>
#include <kora/legacy_commons.h>
#include <kora/part.h>
#include <kora/rm_records.h>
#include <kora/update_log.h>

#include <cmath>
#include <utility>

namespace {

constexpr double kLimitTolerance = 1e-10;
constexpr double kJointTolerance = 1e-8;  // kernel units, for the joint test of extended B-curves
constexpr double kHalfPi = 1.5707963267948966;

// Entity types and conic subtypes as qxcvex reads them.
constexpr int kTypeParabolaLike = 4;
constexpr int kTypeHyperbolaLike = 7;

bool Differs(double a, double b) { return std::fabs(a - b) > kLimitTolerance; }

double FirstTolerance(const double* tolerance) { return tolerance ? tolerance[0] : -1.0; }
double SecondTolerance(const double* tolerance) { return tolerance ? tolerance[1] : -1.0; }

// A host line between two model points in the part of the line it stands for; the update deletes
// it once logged.
tag_t NewLine(tag_t of, const double* from, const double* to) {
  return CURVE_create_line(PART_ask_part_of_object(of), from, to);
}

// The kernel curve of a host curve through qxcucu; a line made here goes to the deletion log.
void FromHost(tag_t curve, tag_t made_line, int* kernel_curve, double* start, double* end, int* status) {
  const tag_t use = made_line != NULL_TAG ? made_line : curve;
  qxcucu(&use, kernel_curve, start, end, status);
  if (made_line != NULL_TAG) UPDATE_log_entity_to_delete(made_line);
}

// The evaluator converted to a B-curve with the tolerance and made with qxcub1 (or, for a joined
// record when `joint_test` is on, with qxcub2). An exception of the conversion gives 999.
void Converted(const QF_CURVE_struct_s* evaluator, const double* tolerance, bool joint_test, int* kernel_curve,
               double* start, double* end, int* status) {
  EVC_evaluator_ptr bcurve;
  try {
    bcurve.reset(EVC_convert_to_bcurve(evaluator, FirstTolerance(tolerance), SecondTolerance(tolerance)));
  } catch (const Kora::Error::Exception&) {
    *kernel_curve = 0;
    *status = QXCV_ERR_EXCEPTION;
    return;
  }
  if (joint_test && bcurve->is_periodic == 0) {
    const int joint = EVC_ask_bcurve_joint(bcurve.get(), qxsfac.kernel_to_model * kJointTolerance);
    if (joint != EVC_BCURVE_JOINT_APART) {
      qxcub2(bcurve.get(), &joint, kernel_curve, start, end, status);
      return;
    }
  }
  qxcub1(bcurve.get(), kernel_curve, start, end, status);
}

// The host entity of an arc or ellipse evaluator over its limits (the entity's own frame, centre
// and radii); it lives only while its kernel curve is made.
tag_t EntityAtLimits(const QF_CURVE_struct_s& evaluator) {
  const Kora::CurveEntity& c = CURVE_ask_entity(evaluator.entity);
  const tag_t part = PART_ask_part_of_object(evaluator.entity);
  if (evaluator.curve_type == EVC_CURVE_ARC) {
    return CURVE_create_arc(part, c.matrix, c.centre, c.a, evaluator.limits[0], evaluator.limits[1]);
  }
  return CURVE_create_conic(part, CURVE_CONIC_ELLIPSE, c.matrix, c.centre, c.a, c.b, evaluator.limits[0],
                            evaluator.limits[1]);
}

}  // namespace

void qxcvpr(const tag_t* curve, const double* limits, const double* tolerance, int* kernel_curve, double* start,
            double* end, int* status) {
  *kernel_curve = 0;
  *status = QXCV_ERR_NOT_MADE;
  tag_t made_line = NULL_TAG;
  {
    EVC_evaluator_ptr ev(EVC_initialize(*curve));
    const int type = EVC_ask_curve_type(ev.get());
    double range[2];
    EVC_ask_curve_limits(ev.get(), range);
    bool changed = false;
    if (type != EVC_CURVE_ARC && type != EVC_CURVE_ELLIPSE && limits != nullptr) {
      for (int i = 0; i < 2; ++i) {
        if (Differs(limits[i], range[i])) {
          range[i] = limits[i];
          changed = true;
        }
      }
    }
    if (changed && type == EVC_CURVE_LINE) {
      // The line data run from the start point along the line, the parameter scaled by its length.
      EVC_line_data_s data;
      EVC_ask_line_data(ev.get(), &data);
      double p0[3], p1[3];
      for (int i = 0; i < 3; ++i) {
        const double direction = data.values[3 + i] - data.values[i];
        p0[i] = data.values[i] + direction * range[0];
        p1[i] = data.values[i] + direction * range[1];
      }
      made_line = NewLine(*curve, p0, p1);
    } else if (changed && type >= EVC_CURVE_PARABOLA && type <= EVC_CURVE_BCURVE) {
      EVC_evaluator_ptr edited(crvtrm_edit_curve(ev.get(), range[0], range[1]));
      if (!edited) return;
      Converted(edited.get(), tolerance, false, kernel_curve, start, end, status);
      return;
    } else if (!changed && type == EVC_CURVE_HYPERBOLA && FirstTolerance(tolerance) > 0.0) {
      Converted(ev.get(), tolerance, false, kernel_curve, start, end, status);
      return;
    }
  }
  FromHost(*curve, made_line, kernel_curve, start, end, status);
}

void qxcvpr1(const tag_t* curve, const double* limits, const double* tolerance, int* kernel_curve, double* start,
             double* end, int* status) {
  *kernel_curve = 0;
  *status = 0;
  double range[2];
  bool edit_turn = false;
  {
    EVC_evaluator_ptr ev(EVC_initialize(*curve));
    EVC_ask_curve_limits(ev.get(), range);
    const int type = EVC_ask_curve_type(ev.get());
    if (limits != nullptr && (type == EVC_CURVE_ARC || type == EVC_CURVE_ELLIPSE) &&
        (Differs(limits[0], range[0]) || Differs(limits[1], range[1]))) {
      edit_turn = true;
      EVC_evaluator_ptr edited(crvtrm_edit_curve(ev.get(), limits[0], limits[1]));
      if (!edited) {
        *status = QXCV_ERR_NOT_MADE;
        return;
      }
      tag_t temporary = NULL_TAG;
      try {
        temporary = EntityAtLimits(*edited);
        qxcucu(&temporary, kernel_curve, start, end, status);
      } catch (const Kora::Error::Exception&) {
        Kora::QX::DeleteKernelEntity(*kernel_curve);
        *kernel_curve = 0;
        *status = QXCV_ERR_EXCEPTION;
      }
      UPDATE_delete_objects_immediately(1, &temporary);
    }
  }
  if (edit_turn) return;
  qxcvpr(curve, limits != nullptr ? limits : range, tolerance, kernel_curve, start, end, status);
}

void qxcvex(tag_t curve, const double* limits, const double* tolerance, int* kernel_curve, double* start,
            double* end, int* status) {
  *kernel_curve = 0;
  *status = QXCV_ERR_NOT_MADE;
  int type = 0, subtype = 0;
  rm515(&curve, &type, &subtype);
  if (type == CURVE_TYPE_CONIC && subtype == CURVE_CONIC_PARABOLA) type = kTypeParabolaLike;
  if (type == CURVE_TYPE_CONIC && subtype == CURVE_CONIC_HYPERBOLA) type = kTypeHyperbolaLike;
  const bool editable = type == CURVE_TYPE_LINE || type == kTypeParabolaLike || type == kTypeHyperbolaLike ||
                        type == CURVE_TYPE_SPLINE || type == CURVE_TYPE_BCURVE;
  tag_t made_line = NULL_TAG;
  if (editable) {
    double range[2];
    es0330(&curve, range);
    const bool extends =
        limits != nullptr && (limits[0] < range[0] - kLimitTolerance || limits[1] > range[1] + kLimitTolerance);
    if (extends) {
      const double t0 = std::fmin(range[0], limits[0]);
      const double t1 = std::fmax(range[1], limits[1]);
      if (type == CURVE_TYPE_LINE) {
        double a[3], b[3], p0[3], p1[3];
        e0309(&curve, a, b);
        for (int i = 0; i < 3; ++i) {
          p0[i] = a[i] + (b[i] - a[i]) * t0;
          p1[i] = a[i] + (b[i] - a[i]) * t1;
        }
        made_line = NewLine(curve, p0, p1);
      } else {
        EVC_evaluator_ptr ev(EVC_initialize(curve));
        EVC_evaluator_ptr edited(crvtrm_edit_curve(ev.get(), t0, t1));
        if (!edited) return;
        Converted(edited.get(), tolerance, true, kernel_curve, start, end, status);
        return;
      }
    } else if (type == kTypeHyperbolaLike && FirstTolerance(tolerance) > 0.0) {
      EVC_evaluator_ptr ev(EVC_initialize(curve));
      Converted(ev.get(), tolerance, false, kernel_curve, start, end, status);
      return;
    } else if (type == CURVE_TYPE_SPLINE || type == CURVE_TYPE_BCURVE) {
      EVC_evaluator_ptr ev(EVC_initialize_as_bcurve(curve));
      Converted(ev.get(), tolerance, true, kernel_curve, start, end, status);
      return;
    }
  }
  FromHost(curve, made_line, kernel_curve, start, end, status);
}

void qxcptc(const tag_t* curve, const double* limits, int* trimmed, int* status) {
  *trimmed = 0;
  const double none[2] = {-1.0, -1.0};
  int kernel_curve = 0;
  double start[3] = {0.0, 0.0, 0.0}, end[3] = {0.0, 0.0, 0.0};
  qxcvpr(curve, limits, none, &kernel_curve, start, end, status);
  if (*status != 0) return;
  if (kernel_curve == 0) {
    *status = QXCV_ERR_NOT_MADE;
    return;
  }
  int type = 0, subtype = 0;
  rm515(curve, &type, &subtype);
  double t[2] = {0.0, 1.0};
  if (type == CURVE_TYPE_LINE) {
    t[1] = std::sqrt((end[0] - start[0]) * (end[0] - start[0]) + (end[1] - start[1]) * (end[1] - start[1]) +
                     (end[2] - start[2]) * (end[2] - start[2]));
  } else if (type == CURVE_TYPE_ARC || (type == CURVE_TYPE_CONIC && subtype == CURVE_CONIC_ELLIPSE)) {
    t[0] = limits[0];
    t[1] = limits[1];
    if (type == CURVE_TYPE_CONIC) {
      // An ellipse whose second radius is the major one is made a quarter turn on (qxcuel_2).
      int sub = 0;
      double centre[3], matrix[9], a = 0.0, b = 0.0, p0 = 0.0, p1 = 0.0;
      e0609(curve, &sub, centre, &a, &b, matrix, &p0, &p1);
      if (a < b) {
        t[0] -= kHalfPi;
        t[1] -= kHalfPi;
      }
    }
  } else {
    // The B-curve runs over the parameters the host record gave it.
    Kora::System::Gemkor::DisableErrorHandler quiet;
    QW_INTERVAL_s own{};
    if (QW_CURVE_ask_interval(kernel_curve, &own) == 0) {
      t[0] = own.value[0];
      t[1] = own.value[1];
    }
  }
  // The ends on the kernel curve at the trim parameters (the points of a B-curve made at new
  // limits are those limits' points already).
  if (type == CURVE_TYPE_ARC || type == CURVE_TYPE_CONIC) {
    const int no_derivatives = 0;
    enpopc(&kernel_curve, &t[0], &no_derivatives, start, status);
    if (*status == 0) enpopc(&kernel_curve, &t[1], &no_derivatives, end, status);
    if (*status != 0) {
      Kora::QX::DeleteKernelEntity(kernel_curve);
      return;
    }
  }
  int made = 0;
  crtrcu(&kernel_curve, start, &t[0], end, &t[1], &made, status);
  if (*status != 0) {
    Kora::QX::DeleteKernelEntity(kernel_curve);
    return;
  }
  *trimmed = made;
}
