// Evaluator data records of curve evaluators: lines, arcs and conics in model space with their
// limits and closure flag (the B-curve record's reader is in evc_bcurve_joint.cpp).
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/evc.h>
#include <kora/hgeom.h>

#include <cmath>

namespace {

// Fills flat data records from evaluators that still have their own line, arc or conic form. Each
// reader first has Of check the curve type, then takes shape values from the entity and limits
// from the evaluator. An evaluator converted to a B-curve is therefore refused, even when its
// entity is an arc.
constexpr double kTwoPi = 6.283185307179586;

// Raises an error on null or on another curve type; the last argument only completes the message.
const Kora::CurveEntity& Of(const QF_CURVE_struct_s* evaluator, int curve_type, const char* what) {
  if (evaluator == nullptr || evaluator->curve_type != curve_type) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_NOT_CURVE, "The evaluator is not of %s", what);
  }
  return CURVE_ask_entity(evaluator->entity);
}

void Put(double* to, const double* from, int n) {
  for (int i = 0; i < n; ++i) to[i] = from[i];
}

// Limits, then from `at` on: the centre in model space and the frame's x and y axes.
void Frame(const Kora::CurveEntity& c, const QF_CURVE_struct_s* evaluator, double* values, int at) {
  values[0] = evaluator->limits[0];
  values[1] = evaluator->limits[1];
  double centre[3];
  h100(c.matrix, c.centre, centre);
  Put(values + at, centre, 3);
  Put(values + at + 3, c.matrix, 3);
  Put(values + at + 6, c.matrix + 3, 3);
}

// Closed means the limits span one full turn within 1e-9, wherever they begin: 1 to 1 + 2 pi
// counts. An evaluator trimmed to less gives 0 even if its entity is a full circle.
int Closed(const QF_CURVE_struct_s* evaluator) {
  return std::fabs(evaluator->limits[1] - evaluator->limits[0] - kTwoPi) < 1e-9 ? 1 : 0;
}

}  // namespace

void EVC_ask_line_data(const QF_CURVE_struct_s* evaluator, EVC_line_data_s* data) {
  const Kora::CurveEntity& c = Of(evaluator, EVC_CURVE_LINE, "a line");
  data->flag = 0;
  Put(data->values, c.start, 3);
  Put(data->values + 3, c.end, 3);
}

void EVC_ask_arc_data(const QF_CURVE_struct_s* evaluator, EVC_arc_data_s* data) {
  const Kora::CurveEntity& c = Of(evaluator, EVC_CURVE_ARC, "an arc");
  data->flag = Closed(evaluator);
  Frame(c, evaluator, data->values, 2);
  // Frame has filled 0 to 10: limits, centre at 2, x axis at 5 and y axis at 8. The radius follows
  // them.
  data->values[11] = c.a;
}

void EVC_ask_ellipse_data(const QF_CURVE_struct_s* evaluator, EVC_ellipse_data_s* data) {
  const Kora::CurveEntity& c = Of(evaluator, EVC_CURVE_ELLIPSE, "an ellipse");
  data->flag = Closed(evaluator);
  // The two half-axes sit between the limits and the centre, so Frame starts at 4 and the record
  // ends at index 12.
  data->values[2] = c.a;
  data->values[3] = c.b;
  Frame(c, evaluator, data->values, 4);
}

void EVC_ask_parabola_data(const QF_CURVE_struct_s* evaluator, EVC_parabola_data_s* data) {
  const Kora::CurveEntity& c = Of(evaluator, EVC_CURVE_PARABOLA, "a parabola");
  data->flag = 0;
  // A parabola has a single size value, so its centre begins at 3, one place earlier than for the
  // ellipse and hyperbola.
  data->values[2] = c.a;
  Frame(c, evaluator, data->values, 3);
}

void EVC_ask_hyperbola_data(const QF_CURVE_struct_s* evaluator, EVC_hyperbola_data_s* data) {
  const Kora::CurveEntity& c = Of(evaluator, EVC_CURVE_HYPERBOLA, "a hyperbola");
  data->flag = 0;
  data->values[2] = c.a;
  data->values[3] = c.b;
  Frame(c, evaluator, data->values, 4);
}
