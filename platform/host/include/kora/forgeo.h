// The host's foreign-geometry module: surfaces of its own types, created from a type key with
// integer and real data, evaluated with their derivatives and parameterised. Lengths are model
// units. The module keeps what it needs in the data area its caller holds for the surface.
#pragma once

// "FORGEO/PARABOLOID": the point (u, v, a u^2 + b v^2) over [u0, u1] x [v0, v1]; reals a, b, u0, u1,
// v0, v1; an optional integer gives the highest derivative order it answers in each parameter
// (default 2, at most 2).
constexpr const char* FORGEO_PARABOLOID_KEY = "FORGEO/PARABOLOID";

// Answers of the module.
constexpr int FORGEO_ok = 0;
constexpr int FORGEO_unknown_type = 1;     // a key of no type of the module
constexpr int FORGEO_too_many_derivs = 2;  // more derivatives asked than the surface gives
constexpr int FORGEO_bad_data = 3;         // data that do not make a surface of the type

// Makes the surface into `data` (`n_data` doubles; at least 8).
int FORGEO_surf_call_create(const char* key, int key_length, int n_ints, const int* ints, int n_reals,
                            const double* reals, int n_data, double* data);
// The position and the derivatives d^(i+j)/du^i dv^j as 3-vectors at vector i + j (nu + 1) of
// `results`; layout 2 (triangular) only those with i + j at most max(nu, nv). Derivatives beyond
// what the surface gives are left as they were and the answer is FORGEO_too_many_derivs.
int FORGEO_surf_call_evaluate(const double* data, double u, double v, int nu, int nv, int layout, double* results);
// The u and v ranges (low, high each) and the forms (1 bounded) of the surface.
int FORGEO_surf_call_params(const double* data, double ranges[4], int forms[2]);
