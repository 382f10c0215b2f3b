// The geometry family: kernel points, curves and surfaces asked into the work part's model units
// (placed for an occurrence host tag) and created from model units; B-curves and B-surfaces with
// their knot rules, repaired B-curves and B-surfaces, conics, and periodic parameters of faces.
#pragma once

#include <brakka_export.h>
#include <kora/bcev_repair.h>
#include <kora/tag.h>

// A point through a placement matrix, homogeneous (the divisor kept away from zero).
BRAKKA_EXTERN_C void transform_point_homogeneous(const double m[16], const double p[3], double result[3]);
BRAKKA_EXTERN_C double QX_ask_unit_factor();
BRAKKA_EXTERN_C void QX_ask_placement_matrix(tag_t tag, double matrix[16]);
BRAKKA_EXTERN_C void QX_point_ask(int point, tag_t tag, double position[3]);
BRAKKA_EXTERN_C void QX_point_create(tag_t tag, const double position[3], int* point);
BRAKKA_EXTERN_C void QX_line_ask(int line, tag_t tag, double point[3], double direction[3]);
BRAKKA_EXTERN_C void QX_line_create(const double point[3], const double direction[3], int* line);
BRAKKA_EXTERN_C void QX_line_segment_create(const double start[3], const double end[3], int* line, double* length);
BRAKKA_EXTERN_C void QX_place_segment_points(const double start[3], const double end[3], tag_t tag, double out_start[3],
                                             double out_end[3]);
BRAKKA_EXTERN_C void QX_circle_ask(int circle, tag_t tag, double centre[3], double axis[3], double reference[3],
                                   double* radius);
BRAKKA_EXTERN_C void QX_circle_create(const double centre[3], const double axis[3], const double reference[3],
                                      double radius, int* circle);
BRAKKA_EXTERN_C void QX_ellipse_ask(int ellipse, tag_t tag, double centre[3], double axis[3], double reference[3],
                                    double* major_radius, double* minor_radius);
BRAKKA_EXTERN_C void QX_ellipse_create(const double centre[3], const double axis[3], const double reference[3],
                                       double major_radius, double minor_radius, int* ellipse);
BRAKKA_EXTERN_C int QX_conic_create(int type, const double centre[3], tag_t matrix, double angle,
                                    const double limits[2], double k1, double k2, int* curve);
BRAKKA_EXTERN_C void QX_plane_ask(int plane, tag_t tag, double point[3], double normal[3], double reference[3]);
BRAKKA_EXTERN_C void QX_plane_create(const double point[3], const double normal[3], const double reference[3],
                                     int* plane);
BRAKKA_EXTERN_C void QX_cylinder_ask(int cylinder, tag_t tag, double point[3], double axis[3], double reference[3],
                                     double* radius);
BRAKKA_EXTERN_C void QX_cylinder_create(const double point[3], const double axis[3], const double reference[3],
                                        double radius, int* cylinder);
BRAKKA_EXTERN_C void QX_cone_ask(int cone, tag_t tag, double apex[3], double axis[3], double reference[3],
                                 double* half_angle);
BRAKKA_EXTERN_C void QX_cone_create(const double apex[3], const double axis[3], const double reference[3],
                                    double half_angle, int* cone);
BRAKKA_EXTERN_C void QX_sphere_ask(int sphere, tag_t tag, double centre[3], double axis[3], double reference[3],
                                   double* radius);
BRAKKA_EXTERN_C void QX_sphere_create(const double centre[3], const double axis[3], const double reference[3],
                                      double radius, int* sphere);
BRAKKA_EXTERN_C void QX_torus_ask(int torus, tag_t tag, double centre[3], double axis[3], double reference[3],
                                  double* major_radius, double* minor_radius);
BRAKKA_EXTERN_C void QX_torus_create(const double centre[3], const double axis[3], const double reference[3],
                                     double major_radius, double minor_radius, int* torus);
BRAKKA_EXTERN_C void QX_swept_ask(int swept, tag_t tag, double direction[3], int* profile);
BRAKKA_EXTERN_C void QX_swept_create(const double direction[3], int profile, int* swept);
BRAKKA_EXTERN_C void QX_spun_ask(int spun, tag_t tag, double point[3], double axis[3], int* profile);
BRAKKA_EXTERN_C void QX_spun_create(const double point[3], const double axis[3], int profile, int* spun);
BRAKKA_EXTERN_C void QX_offset_ask(int offset, tag_t tag, int* surface, double* distance);
BRAKKA_EXTERN_C void QX_offset_create(int surface, double distance, int* offset);
BRAKKA_EXTERN_C void QX_bcurve_ask(int curve, tag_t tag, int* order, int* n_poles, double** knots, double** poles,
                                   int* rational);
BRAKKA_EXTERN_C void QX_bcurve_create(int order, int n_poles, int rational, int periodic, const double* knots,
                                      const double* poles, int* curve);
BRAKKA_EXTERN_C void QX_2d_bcurve_create(int order, int n_poles, int rational, int periodic, const double* knots,
                                         const double* poles, int* curve);
BRAKKA_EXTERN_C void QX_spcurve_ask(int spcurve, tag_t tag, int* order, int* n_poles, double** knots, double** poles,
                                    int* rational);
BRAKKA_EXTERN_C void QX_bcurve_create_from_data(const double* interval, int order, int n_poles, const double* knots,
                                                const double* poles, int* curve, BCEV_state_list_s* states);
BRAKKA_EXTERN_C void QX_bsurf_ask(int surface, tag_t tag, int* u_order, int* v_order, int* n_u_poles, int* n_v_poles,
                                  double** u_knots, double** v_knots, double** poles, int* rational);
BRAKKA_EXTERN_C void QX_bsurface_create(int u_order, int v_order, int n_u_poles, int n_v_poles, int u_closed,
                                        int v_closed, int u_periodic_ok, int v_periodic_ok, const double* u_knots,
                                        const double* v_knots, const double* poles, int* surface);
BRAKKA_EXTERN_C void QX_bsurface_create_fixed(int u_order, int v_order, int n_u_poles, int n_v_poles,
                                              const double* u_knots, const double* v_knots, const double* poles,
                                              int* surface, BCEV_state_list_s* states);
BRAKKA_EXTERN_C void QX_face_fold_periodic_parms(tag_t face, int mode, double pair[2], int list);
