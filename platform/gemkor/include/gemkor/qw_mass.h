// Mass properties of bodies and their topology at an asked accuracy: the options record of the
// evaluation with its tokens, and the evaluation answering each quantity with its bound.
// Lengths are metres; masses come from the bodies' density attributes ("KDL/ZOVA_DENSITY").
#pragma once

#include <gemkor/qw_types.h>

#include <cstddef>
#include <cstdint>

// Tokens of the options record.
enum QW_mass_e {
  // What of the mass is asked (field `mass`): each adds to the one before.
  QW_mass_amount_c = 14001,  // the amount (volume, area or length) only
  QW_mass_mass_c = 14002,    // and the mass
  QW_mass_c_of_g_c = 14003,  // and the centre of gravity
  QW_mass_m_of_i_c = 14004,  // and the inertia tensor about the centre of gravity
  // Whether the periphery is asked (field `periphery`).
  QW_mass_periphery_no_c = 14005,
  QW_mass_periphery_yes_c = 14006,
  // Whether the bounds are asked (field `bound`).
  QW_mass_bound_no_c = 14007,
  QW_mass_bound_yes_c = 14008,
  // How bounds are given (fields `bound_kind` and `periphery_bound_kind`): as absolute errors in
  // the unit of their quantity, the only kind this kernel gives.
  QW_mass_bound_absolute_c = 25083,
  // How many topols one evaluation takes (field `topols`): one, or several evaluated as one.
  QW_mass_topols_one_c = 26570,
  QW_mass_topols_several_c = 26571
};

// The options of QW_TOPOL_eval_mass_props, fields in this order.
struct QW_TOPOL_eval_mass_props_o_t {
  int o_t_version = 5;
  int mass = QW_mass_m_of_i_c;
  int periphery = QW_mass_periphery_yes_c;
  int bound = QW_mass_bound_yes_c;
  // 1: every topol counts with density 1 (the caller applies a density of its own); 0: the density
  // of each topol's body (its "KDL/ZOVA_DENSITY" attribute, 1.0 without one).
  uint8_t unit_density = 0;
  uint8_t reserved_byte = 0;  // passed through, not read
  int64_t reserved = 0;       // passed through, not read
  int bound_kind = QW_mass_bound_absolute_c;
  int periphery_bound_kind = QW_mass_bound_absolute_c;
  // Transforms (kernel transform tags) applied to the topols before they are evaluated: none
  // (count 0), or one per topol, 0 for a topol that is not moved. Each must be a rigid motion, a
  // reflection or a uniform scale, or a product of these.
  int n_transfs = 0;
  const int* transfs = nullptr;
  int topols = QW_mass_topols_one_c;
};
static_assert(offsetof(QW_TOPOL_eval_mass_props_o_t, mass) < offsetof(QW_TOPOL_eval_mass_props_o_t, periphery) &&
                  offsetof(QW_TOPOL_eval_mass_props_o_t, bound) <
                      offsetof(QW_TOPOL_eval_mass_props_o_t, unit_density) &&
                  offsetof(QW_TOPOL_eval_mass_props_o_t, reserved) <
                      offsetof(QW_TOPOL_eval_mass_props_o_t, bound_kind) &&
                  offsetof(QW_TOPOL_eval_mass_props_o_t, n_transfs) < offsetof(QW_TOPOL_eval_mass_props_o_t, transfs) &&
                  offsetof(QW_TOPOL_eval_mass_props_o_t, transfs) < offsetof(QW_TOPOL_eval_mass_props_o_t, topols),
              "the options keep the kernel's field order");

// Mass properties of the topols (bodies, faces or edges of one dimension) together, each topol
// moved by its transform first, at `accuracy` (0 to 1: the result is within (1 - accuracy) of the
// exact value, relative; the kernel integrates to at least 1e-3 and at most 1e-9; areas of faces on
// surfaces other than planes, cylinders, cones, spheres and tori, a solid's periphery and what a
// sheet answers, may stop a few parts in a million from the exact value at finer accuracies). Each
// topol is integrated about a point near it, so that its place costs no digits; the bounds also
// cover the rounding that the coordinates of a place far from the origin carry.
// Answers:
//   amount[2]     volume, area or length, then its bound
//   mass[2]       mass, then its bound
//   c_of_g[4]     centre of gravity x, y, z, then its bound (a length)
//   m_of_i[10]    the inertia tensor about the centre of gravity by rows (mass-weighted, the
//                 products with their sign: T_xy = -integral of x y dm), then its bound
//   periphery[2]  boundary area of solids, boundary length of sheets and faces, 0 for edges, then
//                 its bound
// What is not asked is 0; every output may be null. Failures: QW_ERROR_bad_option for another
// version, an unknown token, "one topol" with several, or transforms whose count is neither 0 nor
// the topols' count; QW_ERROR_bad_value for an accuracy outside 0 to 1, mixed dimensions or a
// transform that does not keep shapes similar; QW_ERROR_zero_mass when the amount is zero, or the
// mass when the mass is asked. The outputs are 0 after a failure.
QW_ERROR_code_t QW_TOPOL_eval_mass_props(int n_topols, const int* topols, double accuracy,
                                         const QW_TOPOL_eval_mass_props_o_t* options, double amount[2], double mass[2],
                                         double c_of_g[4], double m_of_i[10], double periphery[2]);
