// Legacy kernel routines of mass and section properties: the kernel mass of one body or of a
// legacy list of bodies, area properties, the path index of a point, and the numerics behind them
// (principal moments and axes, tensor rotation, the legacy section-property record, surface
// integrals, face midpoints, the selection as a list, unit labels). Arguments by address; the
// status comes back in the last integer, 0 for success. Kernel values are kilograms and metres.
#pragma once

#include <brakka_export.h>

using tag_t = unsigned int;
struct QW_TOPOL_eval_mass_props_o_t;
struct SURF;

// Analysis types of the evaluator and of the list form.
constexpr int QXMASS_SOLID_KERNEL_MASS = 2;  // solid bodies with the kernel's (the bodies') mass
constexpr int QXMASS_SHEET = 3;              // sheet bodies, mass from the periphery
constexpr int QXMASS_SOLID_GIVEN_DENSITY = 4;

// Sizes of the list form's arrays.
constexpr int QXMASS_N_RESULTS = 48;
constexpr int QXMASS_N_ERRORS = 13;

// Statuses of the mass routines besides the kernel's failure codes (820000 + code when raised):
constexpr int QXMASS_ERR_ZERO_MASS = 82;       // the body has no mass; every output is 0
constexpr int QXMASS_ERR_NO_PROTOTYPE = 913;   // an occurrence whose prototype is missing or not loaded
constexpr int QXMASS_ERR_ANALYSIS_TYPE = 920;  // the list form's analysis type is not 2, 3 or 4

// ---- Kernel mass of bodies ----------------------------------------------------------------------
// One solid body (or occurrence, evaluated through its prototype with its transform) at the
// accuracy: periphery (area and bound), amount (volume and bound), mass and bound, centre of
// gravity (x, y, z, bound), the row-wise inertia tensor about the centre of gravity and its bound.
// The bodies' densities are those of their physical materials while the evaluation runs. Status 82
// for a body without mass, QXMASS_ERR_NO_PROTOTYPE (after the host assertion, which raises while
// checking is on) for an occurrence without a loaded prototype; other kernel failures are raised.
BRAKKA_EXPORT void qxmass3D(const tag_t* body, const double* accuracy, double periphery[2], double amount[2],
                            double mass[2], double c_of_g[4], double moments[10], int* status);
// The bodies of a legacy integer list of host tags, evaluated together in the analysis type with
// the density (types 3 and 4), with iterated accuracy or, in mode 1 of the legacy mass state,
// once at the accuracy of qxdens. Fills the 48 legacy results and 13 errors in the work
// coordinate system; `converged` is 1 when the values converged (always in mode 1).
BRAKKA_EXPORT void qxmass3D(const int* list, const int* analysis_type, const double* density,
                            double results[QXMASS_N_RESULTS], double errors[QXMASS_N_ERRORS], int* converged,
                            int* status);
// Area and periphery of the faces or sheets of a legacy list, through the older interface at the
// accuracy of qxdens. An empty list answers 0 and 0.
BRAKKA_EXTERN_C void qxmass2D(const int* list, double* first, double* second, int* status);
// The sample index of a point on the selection path of selxip.
BRAKKA_EXTERN_C void qxmapc(const double point[3], int* index);

// The evaluator shared by both forms of qxmass3D: the kernel evaluation of `count` kernel tags
// with the options, finished by analysis type with the density factor.
BRAKKA_EXPORT void qxmass_eval(const int* count, const int* kernel_tags, QW_TOPOL_eval_mass_props_o_t* options,
                               const double* accuracy, const int* analysis_type, const double* density_factor,
                               double periphery[2], double amount[2], double mass[2], double c_of_g[4],
                               double moments[10], int* status);

// The legacy mass state shared with the spreadsheet's mass function: the mode (1: one evaluation at
// the accuracy of qxdens; otherwise iterated), the convergence tolerances of the eleven watched
// values (area, volume, centre x, y, z, Txx, Tyy, Tzz, Tyz, Tzx, Txy) and their last relative
// changes.
struct QXMASS_state_s {
  int mode = 2;
  double tolerance[11] = {0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  double last_change[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};
BRAKKA_EXPORT QXMASS_state_s& QXMASS_ask_state();
// Resets the legacy mass state: tolerances 0.01 for area and volume and 0 for the others, mode 2,
// last changes 0.
BRAKKA_EXTERN_C void s400t();

// ---- Numerics ---------------------------------------------------------------------------------------
// Eigenvalues and eigenvectors (rows of `axes`) of a symmetric 3x3 tensor by Jacobi rotations.
BRAKKA_EXTERN_C void sp385(const double tensor[9], double values[3], double axes[9]);
// Orders values descending with their axes (rows); values within 1e-10 keep their order.
BRAKKA_EXTERN_C void sp387(double values[3], double axes[9]);
// result = R^T * tensor * R.
BRAKKA_EXTERN_C void rotate_tensor_3x3(const double tensor[9], const double rotation[9], double result[9]);
// The general solver at the tolerance, ordered descending; 0, or 670156 after a failure inside
// (the outputs are then left as they were).
BRAKKA_EXTERN_C int sp385_eigen_sorted(double tolerance, const double tensor[9], double values[3], double axes[9]);
constexpr int SP385_ERR_EIGEN_FAILED = 670156;
// The Jacobi method for an n x n symmetric matrix (read, not changed) to the tolerance with at most
// sweep_limit - 1 sweeps: eigenvalues, eigenvectors as the columns of `axes`, rotations made.
BRAKKA_EXPORT void sp385_jacobi_general(double** matrix, int n, double tolerance, int sweep_limit, double* values,
                                        double** axes, int* rotations);
// Principal values (descending) and axes (rows) of a symmetric tensor given as its diagonal and its
// off-diagonal entries (a01, a02, a12).
BRAKKA_EXTERN_C void sp_section_principal(const double diagonal[3], const double off_diagonal[3], double values[3],
                                          double axes[9]);
BRAKKA_EXPORT void sp_section_principal_general(const double diagonal[3], const double off_diagonal[3],
                                                double values[3], double axes[9]);

// The legacy section-property record of the legacy mass module. Moments and products are about
// the origin unless named centroidal; for a section, x and y are its u and v.
struct QXSECT_record_s {
  int calc_type = 0;  // above 3: the solid's results are taken into the work coordinate system
  double amount = 0;  // area or volume
  double inverse_amount = 0;
  double first[3] = {0, 0, 0};     // first moments
  double second[3] = {0, 0, 0};    // Ixx, Iyy, Izz (sections: Iu, Iv, 0)
  double products[3] = {0, 0, 0};  // Iyz, Ixz, Ixy (sections: 0, 0, Iuv)
  double centroid[3] = {0, 0, 0};
  double c_second[3] = {0, 0, 0};  // about the centroid
  double c_products[3] = {0, 0, 0};
  double polar = 0;                         // polar moment (sections) or spherical moment (solids)
  double radii[7] = {0, 0, 0, 0, 0, 0, 0};  // of the origin moments, the centroidal ones, the polar
  double principal[3] = {0, 0, 0};
  double axes[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
};
BRAKKA_EXPORT QXSECT_record_s& QXSECT_ask_record();
// The three partial results of a section calculation (sub-calculations 1, 2 and 3), kept by the
// section-property module for s403_collect_section_results.
BRAKKA_EXPORT QXSECT_record_s& QXSECT_ask_partial_result(int sub_calculation);
BRAKKA_EXTERN_C void sp_section_partial_result(const int* sub_calculation, QXSECT_record_s* record);
BRAKKA_EXTERN_C void sp_section_centroid_properties();
BRAKKA_EXTERN_C void sp_mass_centroid_properties();
BRAKKA_EXTERN_C void s403_collect_section_results();

// Integrals over the parameter rectangle limits (u low, u high, v low, v high) of a surface:
// results area, volume, three first moments, three second moments (y²+z², x²+z², x²+y²) and three
// products (yz, xz, xy). Type code 5 weighs the moments by area, any other code by the divergence
// form of a volume; codes 19 to 24 step at the surface's knots.
BRAKKA_EXTERN_C void sp322(const int* type_code, const double* tolerance, const SURF* surface, const double limits[4],
                           double results[11]);
// The point and unit normal at the middle of a face (or of the face of an entity), its orientation
// (1, or -1 for a reversed face) and normal-direction flag; the status of the face query. For a
// surface entity (a legacy face, entity type 71) the middle of its surface, the normal turned by
// its orientation (normal-direction flag 0); the status is the surface evaluator's.
BRAKKA_EXTERN_C void sp314(const tag_t* entity, double point[3], double normal[3], int* orientation,
                           int* normal_direction, int* status);
// The current selection as a new legacy integer list (10001) and its count; each entity that is no
// solid (entity type 70) nor of subtype 2 is first shown by the display routine.
BRAKKA_EXTERN_C void sp312b(int* list, int* count);
// The mass label (2 characters) and length label (11 characters) of a unit code 0 to 4.
BRAKKA_EXTERN_C void sp081(const int* code, char mass_label[2], char length_label[11]);
