// Foreign geometry in the kernel stand-in: curves and surfaces whose shape the kernel does not know
// and asks the application for through the six foreign-geometry callbacks of the frustrum, and the
// older declaration of a face's own surface as foreign.
#pragma once

#include <gemkor/qw_types.h>

// ---- Arguments of the foreign-geometry callbacks (the `arguments` of QW_FRU_foreign_f) ----------
// Every callback answers its status through its `ifail`: 0 success, 1 an evaluation failed, 2 more
// derivatives were asked than the geometry gives, 4 failure, 5 an exception while creating.

// Size of the data area the kernel keeps with each foreign curve or surface (doubles).
constexpr int QW_FG_data_size_c = 32;

// Creation (fgcrcu, fgcrsu): the type key (not terminated; `key_length` characters), the integer
// and real data the geometry was asked for with, and the kernel's data area (`n_data` doubles)
// that the application fills and that comes back with every evaluation.
struct QW_FG_create_args_s {
  const char* key;
  const int* key_length;
  const int* n_ints;
  const int* ints;
  const int* n_reals;
  const double* reals;
  const int* n_data;
  double* data;
};

// Evaluation (fgevcu, fgevsu). Curves: `u` is the parameter and `nu` the number of derivatives;
// `v`, `nv` and `layout` are unused. Results are 3-vectors (x, y, z): for a curve the position then
// the derivatives in order; for a surface the derivative d^(i+j)/du^i dv^j at vector i + j (nu + 1).
// Layout 2 (triangular) asks only the vectors with i + j at most max(nu, nv); layout 1 every one.
struct QW_FG_eval_args_s {
  const int* entity;
  const char* key;
  const int* key_length;
  double* data;
  const double* u;
  const double* v;
  const int* nu;
  const int* nv;
  const int* layout;
  double* results;
};
// The kernel hands the result array over filled with this value, so that what the application
// does not answer can be told from what it does.
constexpr double QW_FG_unset_c = -1.0e300;
constexpr int QW_FG_layout_rectangular_c = 1;
constexpr int QW_FG_layout_triangular_c = 2;

// Parameterisation (fgprcu, fgprsu): `ranges` low and high of u (and of v for a surface); `forms`
// one value per parameter: 1 bounded, 2 closed, 3 periodic.
struct QW_FG_param_args_s {
  const int* entity;
  const char* key;
  const int* key_length;
  double* data;
  double* ranges;
  int* forms;
};

extern "C" {

// A foreign surface (class 4011) of the type key with its integer and real data: the kernel asks
// the surface-creation callback; a status other than 0 fails with 1080 (QW_ERROR_fg_failure),
// as does a frustrum without the callback. The surface evaluates through the evaluation callback
// and takes its box from the parameterisation callback.
void KI_crfgsu(const char* key, const int* key_length, const int* n_ints, const int* ints, const int* n_reals,
               const double* reals, int* surf, int* ifail);
// A foreign curve (class 3007), in the same way through the curve callbacks.
void KI_crfgcu(const char* key, const int* key_length, const int* n_ints, const int* ints, const int* n_reals,
               const double* reals, int* curve, int* ifail);
// What a foreign surface was made with: with item 133 the type key (into `key`, whose capacity with
// the terminator `key_length` holds on entry; its length on return), a new integer list (10001)
// and a new real list (10002) of its data, which the caller deletes. Another item 920, another
// class 914.
constexpr int KI_OUFGSU_key_and_data = 133;
void KI_oufgsu(const int* surf, const int* item, char* key, int* key_length, int* int_list, int* real_list, int* ifail);
// The placement a foreign surface has gained since it was made (moved with its body, or by a
// transform of its own), as sixteen doubles by rows laid out as QW_TRANSF_sf_s::matrix: the
// identity when it was never moved. Another class 914.
void KI_oufgtf(const int* surf, double* matrix, int* ifail);
// The kernel's data area of a foreign curve or surface (QW_FG_data_size_c doubles), null for
// anything else.
const double* KI__ask_foreign_data(int geometry);

}  // extern "C"

constexpr int QW_ERROR_fg_failure = 1080;

// Makes the face's surface a foreign surface (class 4011) and answers it. The declaration lives
// with the surface: a copy of the body, or the body received from a transmit, has ordinary
// surfaces again.
QW_ERROR_code_t QW_FACE__make_surf_foreign(int face, int* surf);
