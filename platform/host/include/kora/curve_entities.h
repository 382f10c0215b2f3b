// The host's curve entities of a part: lines (type 3), arcs (5), conics (6: ellipse, parabola,
// hyperbola), splines (8) and B-curves (9), with the data the evaluator reads from them.
#pragma once

#include <kora/rm.h>
#include <kora/tag.h>

#include <vector>

// Entity types and conic subtypes of curve entities.
constexpr int CURVE_TYPE_LINE = 3;
constexpr int CURVE_TYPE_ARC = 5;
constexpr int CURVE_TYPE_CONIC = 6;
constexpr int CURVE_TYPE_SPLINE = 8;
constexpr int CURVE_TYPE_BCURVE = 9;
constexpr int CURVE_LINE_INFINITE = 2;  // line subtype: the line through its segment, without ends
constexpr int CURVE_CONIC_ELLIPSE = 2;
constexpr int CURVE_CONIC_PARABOLA = 3;
constexpr int CURVE_CONIC_HYPERBOLA = 4;

constexpr int CURVE_ERR_BAD_DATA = 656101;   // curve data that describe no curve (zero radius, too few poles, ...)
constexpr int CURVE_ERR_NOT_CURVE = 656102;  // the tag is no curve entity of the asked kind

// A B-curve record: `n_poles` poles of four doubles each in homogeneous form (x*w, y*w, z*w, w),
// `order` (degree + 1), n_poles + order knots, a periodic flag (1: the last order - 1 poles
// repeat the first ones) and a flag that is 1 for a polynomial curve (every w is 1).
struct CURVE_bcurve_s {
  int n_poles = 0;
  int order = 0;
  std::vector<double> knots;
  int periodic = 0;
  int polynomial = 1;
  std::vector<double> poles;
};

namespace Kora {

// Every curve entity keeps its defining data; which fields a kind uses is told at the creators.
class CurveEntity : public RM_displayable_entity {
 public:
  CurveEntity(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
  double start[3] = {0, 0, 0};  // line
  double end[3] = {0, 0, 0};
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // arc and conic: rows are the x, y and z axes
  double centre[3] = {0, 0, 0};                    // arc and conic: in the curve's frame
  double a = 0.0;   // arc radius; ellipse and hyperbola first radius; parabola focal length
  double b = 0.0;   // ellipse and hyperbola second radius
  double t0 = 0.0;  // arc angles or conic parameters
  double t1 = 0.0;
  CURVE_bcurve_s bcurve;  // spline and B-curve
};

extern OM::ClassIdentifier CurveEntityClassId;

}  // namespace Kora

// Curve entities in a part (NULL_TAG: the work part). Arc: the point at angle t is
// centre + a (cos t, sin t, 0) in the frame. Ellipse: centre + (a cos t, b sin t, 0). Parabola:
// centre + (a t^2, 2 a t, 0). Hyperbola: centre + (a cosh t, b sinh t, 0). Frame points map to
// model space as x * row1 + y * row2 + z * row3. Bad data raise CURVE_ERR_BAD_DATA.
tag_t CURVE_create_line(tag_t part, const double start[3], const double end[3]);
// An infinite line (type 3, subtype CURVE_LINE_INFINITE) through the point along the direction,
// kept as the segment from the point to the point plus the unit direction (its middle point and
// direction define it). A direction of no length raises CURVE_ERR_BAD_DATA.
tag_t CURVE_create_infinite_line(tag_t part, const double point[3], const double direction[3]);
tag_t CURVE_create_arc(tag_t part, const double matrix[9], const double centre[3], double radius, double start_angle,
                       double end_angle);
tag_t CURVE_create_conic(tag_t part, int subtype, const double matrix[9], const double centre[3], double a, double b,
                         double t0, double t1);
tag_t CURVE_create_spline(tag_t part, const CURVE_bcurve_s& data);
tag_t CURVE_create_bcurve(tag_t part, const CURVE_bcurve_s& data);
// A B-curve of the part through the points in order (count of them, three doubles each): each
// point a pole at its chord-length knot, of degree one, so that the curve passes through every
// point. NULL_TAG for fewer than two points or two equal neighbours.
tag_t BCRVFIT_thru_pts(tag_t part, int count, const double* points);
// Gives a spline or B-curve a new record (checked as at creation; undoable).
void CURVE_edit_bcurve(tag_t curve, const CURVE_bcurve_s& data);
// Gives the curve the defining data of another curve of the same type and subtype (ends, frame,
// centre, values, angles or parameters and B-curve record; undoable). CURVE_ERR_NOT_CURVE when
// either is no curve or they are of different kinds.
void CURVE_copy_geometry(tag_t curve, tag_t from);
// The curve entity of the tag (CURVE_ERR_NOT_CURVE when it is none).
const Kora::CurveEntity& CURVE_ask_entity(tag_t curve);
bool CURVE_is_curve(tag_t object);
// The legacy header of a spline or B-curve (arguments by address): 0 its pole count, 1 its order,
// 2 the periodic flag, 3 the polynomial flag, 4 and 5 the ends of its parameter range (knots
// order - 1 and n_poles, from 0), 6 its knot count, 7 0, 8 to 10 its start point (the first pole
// divided by its weight). CURVE_ERR_NOT_CURVE for any other tag.
void e0831(const tag_t* curve, double header[11]);
