// Transforms and geometry: points, and the curves and surfaces attached to edges and faces.
#pragma once

#include <gemkor/qw_types.h>

// Standard forms of curves and surfaces (QW_x_ask), in the curve's or surface's own frame.
struct QW_LINE_sf_s {
  QW_VECTOR_s location;
  QW_VECTOR_s direction;  // unit
};
struct QW_CIRCLE_sf_s {
  QW_AXIS2_sf_s basis_set;
  double radius;
};
struct QW_ELLIPSE_sf_s {
  QW_AXIS2_sf_s basis_set;  // ref_direction along the major axis
  double R1;                // major radius
  double R2;                // minor radius
};
struct QW_PLANE_sf_s {
  QW_AXIS2_sf_s basis_set;  // axis: the plane's normal
};
struct QW_CYL_sf_s {
  QW_AXIS2_sf_s basis_set;
  double radius;
};
struct QW_CONE_sf_s {
  QW_AXIS2_sf_s basis_set;  // location on the axis where the radius is `radius`
  double radius;
  double semi_angle;  // radians
};
struct QW_SPHERE_sf_s {
  QW_AXIS2_sf_s basis_set;
  double radius;
};
struct QW_TORUS_sf_s {
  QW_AXIS2_sf_s basis_set;
  double major_radius;
  double minor_radius;
};

extern "C" {

// A transform from its matrix (see QW_TRANSF_sf_s). The 3x3 part must be a rotation (or
// reflection) times a uniform scale, or any invertible linear map; QW_ERROR_bad_value otherwise.
QW_ERROR_code_t QW_TRANSF_create(const QW_TRANSF_sf_s* transf_sf, int* transf);
QW_ERROR_code_t QW_TRANSF_create_translation(const QW_VECTOR_s* translation, int* transf);
// Rotation by `angle` radians about the axis through the point (right-hand rule).
QW_ERROR_code_t QW_TRANSF_create_rotation(const QW_VECTOR_s* point, const QW_VECTOR_s* axis, double angle, int* transf);
// Uniform scale about the point.
QW_ERROR_code_t QW_TRANSF_create_equal_scale(const QW_VECTOR_s* point, double factor, int* transf);
QW_ERROR_code_t QW_TRANSF_ask(int transf, QW_TRANSF_sf_s* transf_sf);
// The transform applied after `first`: result = second * first.
QW_ERROR_code_t QW_TRANSF_transform(int first, int second, int* result);
QW_ERROR_code_t QW_TRANSF_apply_to_position(int transf, const QW_VECTOR_s* position, QW_VECTOR_s* result);

// A standalone point (deleted with QW_ENTITY_delete).
QW_ERROR_code_t QW_POINT_create(const QW_VECTOR_s* position, int* point);
QW_ERROR_code_t QW_POINT_ask(int point, QW_VECTOR_s* position);

// Evaluation of the curve of an edge at a parameter: position and `n_derivs` derivatives
// (at most 2), in results[0 .. n_derivs].
QW_ERROR_code_t QW_CURVE_eval(int curve, double t, int n_derivs, QW_VECTOR_s* results);
// The parameter interval of the curve over its edge.
QW_ERROR_code_t QW_CURVE_ask_interval(int curve, QW_INTERVAL_s* interval);
// Position and the two first derivatives of the surface of a face at (u, v), in results[0..2].
QW_ERROR_code_t QW_SURF_eval(int surf, double u, double v, QW_VECTOR_s results[3]);
// Parameter box of the surface over its face: u min, u max, v min, v max.
QW_ERROR_code_t QW_SURF_ask_uvbox(int surf, double uvbox[4]);

// Each answers QW_ERROR_wrong_class for geometry of another class.
QW_ERROR_code_t QW_LINE_ask(int line, QW_LINE_sf_s* line_sf);
QW_ERROR_code_t QW_CIRCLE_ask(int circle, QW_CIRCLE_sf_s* circle_sf);
QW_ERROR_code_t QW_ELLIPSE_ask(int ellipse, QW_ELLIPSE_sf_s* ellipse_sf);
QW_ERROR_code_t QW_PLANE_ask(int plane, QW_PLANE_sf_s* plane_sf);
QW_ERROR_code_t QW_CYL_ask(int cyl, QW_CYL_sf_s* cyl_sf);
QW_ERROR_code_t QW_CONE_ask(int cone, QW_CONE_sf_s* cone_sf);
QW_ERROR_code_t QW_SPHERE_ask(int sphere, QW_SPHERE_sf_s* sphere_sf);
QW_ERROR_code_t QW_TORUS_ask(int torus, QW_TORUS_sf_s* torus_sf);

}  // extern "C"
