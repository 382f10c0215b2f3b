// The B-curve record of a curve evaluator as its readers take it, and how the record's ends meet.
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/evc.h>

#include <cmath>

namespace {

// The Cartesian point of pole i of a record (poles held as x*w, y*w, z*w, w).
void PolePoint(const QF_CURVE_struct_s& e, int i, double p[3]) {
  const double* h = e.poles.data() + 4 * i;
  const double w = h[3] != 0.0 ? h[3] : 1.0;
  for (int k = 0; k < 3; ++k) p[k] = h[k] / w;
}

double Distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

bool HasRecord(const QF_CURVE_struct_s* e) {
  return e != nullptr && e->num_poles >= 2 && e->order >= 2 &&
         static_cast<int>(e->knots.size()) >= e->num_poles + e->order &&
         static_cast<int>(e->poles.size()) >= 4 * e->num_poles;
}

}  // namespace

void EVC_ask_bcurve_data(const QF_CURVE_struct_s* evaluator, EVC_bcurve_data_s* data) {
  if (!HasRecord(evaluator)) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_NOT_CURVE, "The evaluator has no B-curve record");
  }
  data->is_periodic = evaluator->is_periodic;
  data->is_polynomial = evaluator->is_polynomial;
  data->order = evaluator->order;
  data->num_poles = evaluator->num_poles;
  data->poles.assign(evaluator->poles.begin(), evaluator->poles.begin() + 4 * evaluator->num_poles);
  data->num_knots = evaluator->num_poles + evaluator->order;
  data->knots.assign(evaluator->knots.begin(), evaluator->knots.begin() + data->num_knots);
}

int EVC_ask_bcurve_joint(const QF_CURVE_struct_s* evaluator, double tolerance) {
  if (!HasRecord(evaluator) || evaluator->num_poles < 3) return EVC_BCURVE_JOINT_APART;
  const int n = evaluator->num_poles;
  double first[3], last[3];
  PolePoint(*evaluator, 0, first);
  PolePoint(*evaluator, n - 1, last);
  if (Distance(first, last) > tolerance) return EVC_BCURVE_JOINT_APART;
  // In line: the joint lies on the segment from the pole before it to the pole after it.
  double before[3], after[3];
  PolePoint(*evaluator, n - 2, before);
  PolePoint(*evaluator, 1, after);
  const double through = Distance(before, first) + Distance(first, after);
  return std::fabs(through - Distance(before, after)) <= tolerance ? EVC_BCURVE_JOINT_SMOOTH : EVC_BCURVE_JOINT_CORNER;
}
