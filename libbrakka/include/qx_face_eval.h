// Evaluation of the surface of a face of a solid body at a parameter pair: the point, its partial
// derivatives and the unit normal, in model units and, for a face of an occurrence, in the
// occurrence's frame.
#pragma once

#include <brakka_export.h>

// The host error raised (and answered as the status) when second derivatives formed by finite
// differences are asked beyond order 2.
constexpr int QXEVAL_ERR_ORDER = 1010;

// `output` takes (nu + 1) * (nv + 1) vectors of three doubles: the derivative of order i in u and
// j in v at vector j * (nu + 1) + i (vector 0 the point). `range` (u from, u to, v from, v to) may
// be null; the face's parameter box is then asked when needed. The normal is written when
// `normal_flag` is non-zero. Status 0, a failure code of the older kernel interface (120: nothing
// evaluated there), or the code of a host error raised on the way.
BRAKKA_EXTERN_C void qxeval2(const unsigned int* face, const double* u, const double* v, const int* nu, const int* nv,
                             const int* normal_flag, const double* range, double* output, double* normal, int* status);
BRAKKA_EXTERN_C void qxeval(const unsigned int* face, const double* u, const double* v, const int* nu, const int* nv,
                            const int* normal_flag, double* output, double* normal, int* status);
