// The host's evaluators: printing the evaluator of an object.
#pragma once

#include <kora/syss.h>
#include <kora/tag.h>

#include <memory>
#include <vector>

// Writes the evaluator of the object to the stream: "Evaluator of <object>" with its class and
// tag, `detail` and `indent` as given.
void EVC_print(tag_t object, SYSS_stream_s* stream, int detail, int indent);

// ---- Curve evaluators ------------------------------------------------------------------------
// The evaluator of a curve entity (kora/curve_entities.h): its evaluator type, parameter limits
// and, for splines, B-curves and every curve taken in B-curve form, the B-curve record.

// Evaluator curve types.
constexpr int EVC_CURVE_POINT = 1;      // a point entity (kora/reference_entities.h): no parameter range
constexpr int EVC_CURVE_LINE = 2;       // parameter 0 at the start, 1 at the end
constexpr int EVC_CURVE_ARC = 3;        // parameter: the angle
constexpr int EVC_CURVE_ELLIPSE = 4;    // parameter of the ellipse's own form
constexpr int EVC_CURVE_PARABOLA = 5;
constexpr int EVC_CURVE_HYPERBOLA = 6;
constexpr int EVC_CURVE_SPLINE = 7;
constexpr int EVC_CURVE_BCURVE = 8;

struct QF_CURVE_struct_s {
  tag_t entity = NULL_TAG;
  int curve_type = 0;
  double limits[2] = {0.0, 0.0};
  // B-curve record: pole count, order, pole count + order knots, periodic flag, 1 for a polynomial
  // curve, and the poles as x*w, y*w, z*w, w each. Empty for an evaluator not in B-curve form.
  int num_poles = 0;
  int order = 0;
  std::vector<double> knots;
  int is_periodic = 0;
  int is_polynomial = 1;
  std::vector<double> poles;
};

// Makes the evaluator of a curve entity: its own form for lines, arcs and conics, the B-curve
// form for splines and B-curves, a point's own form for a point entity. Not a curve entity:
// CURVE_ERR_NOT_CURVE. Free with EVC_free.
QF_CURVE_struct_s* EVC_initialize(tag_t curve);
// The evaluator of any curve entity in B-curve form over the curve's own limits (an arc or an
// ellipse as rational quadratic segments of at most a quarter turn, a parabola or hyperbola as
// one rational quadratic segment of the shape value, a line as a degree-one segment).
QF_CURVE_struct_s* EVC_initialize_as_bcurve(tag_t curve);
// The B-curve record of an evaluator in B-curve form as the data of a B-curve entity
// (CURVE_create_bcurve, <kora/curve_entities.h>).
struct CURVE_bcurve_s;
CURVE_bcurve_s EVC_ask_bcurve_data(const QF_CURVE_struct_s& evaluator);
// Makes live an evaluator built elsewhere (the evaluators of kernel curves), to be freed with
// EVC_free like the others.
QF_CURVE_struct_s* EVC_adopt(std::unique_ptr<QF_CURVE_struct_s> evaluator);
// Frees an evaluator (null does nothing; one that is not live is an internal error).
void EVC_free(QF_CURVE_struct_s* evaluator);

// Owns an evaluator structure and frees it with EVC_free.
struct EVC_deleter {
  void operator()(QF_CURVE_struct_s* evaluator) const { EVC_free(evaluator); }
};
using EVC_evaluator_ptr = std::unique_ptr<QF_CURVE_struct_s, EVC_deleter>;
// How many evaluators are live (tests).
int EVC__ask_n_live();
// The evaluator's point at a parameter (model units).
void EVC_evaluate(const QF_CURVE_struct_s* evaluator, double t, double point[3]);
// The evaluator's parameter limits.
void EVC_ask_curve_limits(const QF_CURVE_struct_s* evaluator, double limits[2]);
// The place of the curve nearest to the point (model units): its parameter and position. With
// algorithm EVC_CLOSEST_CONTINUED the curve is searched as it runs on past its limits (a line
// without ends, an arc or ellipse round the whole turn from its start, a parabola or hyperbola over
// one more range length at each end, a B-curve form along the tangent lines at its ends), so the
// parameter lies outside the limits when the point lies beyond an end; any other algorithm keeps
// to the limits. A point evaluator answers its point at parameter 0.
constexpr int EVC_CLOSEST_CONTINUED = 1;
void EVC_ask_closest_point(const QF_CURVE_struct_s* evaluator, int algorithm, const double point[3], double* t,
                           double closest[3]);
// Points at the start and at the end of the evaluator's limits.
void evcrvp(const QF_CURVE_struct_s* evaluator, double point[3]);
void evcrve(const QF_CURVE_struct_s* evaluator, double point[3]);
// Tidies a B-curve record: knots closer than 1e-12 are made equal and the polynomial flag is set
// from the weights (1 when every weight is 1 within 1e-12).
void kc09fx(QF_CURVE_struct_s* evaluator);
// How many poles of a periodic record wrap around (repeat the first poles): order - 1 when the
// record's knot spacings repeat one period on, else 0.
void em0928(const int* n_poles, const int* order, const double* knots, int* n_wrapped);
// The same for the later curve fit (version 900 on), which also counts the multiplicity of the
// knot that starts the period: a start knot repeated m times wraps order - m poles.
void em0928_b(const int* n_poles, const int* order, const double* knots, int* n_wrapped);

// How the ends of a B-curve record meet, the distance tolerance in model units: 1 apart (also for
// an evaluator without a record), 2 at one point with a corner, 3 at one point with the end
// tangents in line (the joint pole lies between its two neighbours).
constexpr int EVC_BCURVE_JOINT_APART = 1;
constexpr int EVC_BCURVE_JOINT_CORNER = 2;
constexpr int EVC_BCURVE_JOINT_SMOOTH = 3;
int EVC_ask_bcurve_joint(const QF_CURVE_struct_s* evaluator, double tolerance);

// The parameter range of a curve entity: its evaluator's limits.
void em20b(const tag_t* curve, double range[2]);

// Legacy readers of curve entities (arguments by address). Frames are nine doubles, their rows
// the x, y and z axes; centres are given in the curve's frame.
void e0309(const tag_t* line, double start[3], double end[3]);
void e0509(const tag_t* arc, double centre[3], double* radius, double matrix[9], double* start_angle, double* end_angle);
void e0500(const tag_t* arc, const double* t, double point[3]);
void e0609(const tag_t* conic, int* subtype, double centre[3], double* a, double* b, double matrix[9], double* t0,
           double* t1);
void e0600(const tag_t* conic, const double* t, double point[3]);
void e0608(const tag_t* conic, const double* t, double point[3], double tangent[3]);
// The shape value of the conic segment: the distance from the chord's midpoint to the curve's
// shoulder over the distance from the midpoint to the end tangents' intersection (0.5 parabola,
// above 0.5 hyperbola, below 0.5 ellipse).
void e0612(const tag_t* conic, double* rho);

// ---- Evaluator data records -------------------------------------------------------------------
// The data of an evaluator by its curve type, as the evaluator library writes them: a leading flag
// field followed by doubles, model space. The flag is 1 for an arc or ellipse that closes on itself
// (a whole turn), else 0. Value k below is values[k - 1].
//   line (6):      1-3 start, 4-6 end.
//   arc (12):      1 start angle, 2 end angle, 3-5 centre, 6-8 x axis, 9-11 y axis, 12 radius.
//   ellipse (13):  1-2 parameter limits, 3 first (x) radius, 4 second (y) radius, 5-7 centre,
//                  8-10 x axis, 11-13 y axis.
//   parabola (12): 1-2 parameter limits, 3 focal length, 4-6 vertex, 7-9 x axis, 10-12 y axis.
//   hyperbola (13): 1-2 parameter limits, 3 first radius, 4 second radius, 5-7 centre, 8-10 x axis,
//                  11-13 y axis.
// An evaluator of another type raises CURVE_ERR_NOT_CURVE.
struct EVC_line_data_s {
  int flag = 0;
  double values[6] = {};
};
struct EVC_arc_data_s {
  int flag = 0;
  double values[12] = {};
};
struct EVC_ellipse_data_s {
  int flag = 0;
  double values[13] = {};
};
struct EVC_parabola_data_s {
  int flag = 0;
  double values[12] = {};
};
struct EVC_hyperbola_data_s {
  int flag = 0;
  double values[13] = {};
};
// A B-curve evaluator's record (types 7 and 8, or any evaluator in B-curve form): its periodic and
// polynomial flags (a curve that is not polynomial is rational), its order, the pole count, the
// poles (x*w, y*w, z*w, w each) and the pole count + order knots.
struct EVC_bcurve_data_s {
  int is_periodic = 0;
  int is_polynomial = 1;
  int order = 0;
  int num_poles = 0;
  std::vector<double> poles;
  int num_knots = 0;
  std::vector<double> knots;
};
void EVC_ask_line_data(const QF_CURVE_struct_s* evaluator, EVC_line_data_s* data);
void EVC_ask_arc_data(const QF_CURVE_struct_s* evaluator, EVC_arc_data_s* data);
void EVC_ask_ellipse_data(const QF_CURVE_struct_s* evaluator, EVC_ellipse_data_s* data);
void EVC_ask_parabola_data(const QF_CURVE_struct_s* evaluator, EVC_parabola_data_s* data);
void EVC_ask_hyperbola_data(const QF_CURVE_struct_s* evaluator, EVC_hyperbola_data_s* data);
// The B-curve record of an evaluator. An evaluator holds one when it has at least two poles, an
// order of at least two, pole count + order knots and four values per pole; any other evaluator
// (a line or conic in its own form, or null) raises CURVE_ERR_NOT_CURVE.
void EVC_ask_bcurve_data(const QF_CURVE_struct_s* evaluator, EVC_bcurve_data_s* data);
