// Legacy kernel routines that turn kernel curves back into host curves: the host's curve
// structure of a kernel curve, parametrised from 0 to 1, and host curve entities made from it.
#pragma once

#include <brakka_export.h>
#include <kora/evc.h>
#include <kora/tag.h>

// Mode of qxtccu_new that hands out the curve structure and makes no entity.
constexpr int QXTCCU_MODE_STRUCTURE = 1;
// Status of qxtccu_new when no curve structure or no entity could be made.
constexpr int QXTCCU_ERR_NOT_MADE = 901;

// The kernel curve over `interval` (kernel parameters, filled in again: a B-curve's come back
// from 0 to 1) as a host curve structure, with the conversion tolerance, finishing switch and the
// two conversion options of the host's converter. Mode 1 hands out the structure (the caller
// frees it with EVC_free) and makes no entity; any other mode makes a host curve entity in the
// work part. Status 0, the converter's failure, or 901 when nothing could be made.
BRAKKA_EXTERN_C void qxtccu_new(const int* kernel_curve, const double* tolerance, const int* finish,
                                const int* options, int mode, double* interval, QF_CURVE_struct_s** curve_struct,
                                tag_t* curve, int* status);
// The legacy form: a host curve entity of the kernel curve over its own interval.
BRAKKA_EXTERN_C void qxtccu(const int* kernel_curve, const double* tolerance, const int* finish, tag_t* curve,
                            int* status);
// A host curve entity of any kernel curve by way of a B-curve over the curve's interval (model
// units); internal error "qxtccu_new failed" when it cannot be made.
BRAKKA_EXTERN_C tag_t QX_create_curve_from_gemkor(int kernel_curve);
