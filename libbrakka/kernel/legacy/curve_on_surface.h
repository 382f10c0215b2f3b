// Legacy kernel routines that turn a kernel curve lying in a surface's parameter space into a host
// curve-on-surface entity, its parameter values normalised and, for a face, shifted by whole
// periods into the face's box.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

// Status of qxspsp when the curve-on-surface entity could not be made.
constexpr int QXSPSP_ERR_NOT_MADE = 901;

// The host curve-on-surface entity of a kernel curve embedded in a surface (or a trimmed curve of
// one): the subtype (1 open, 2 closed, 3 periodic; 0 decides it from the curve), the u and v
// periodic switches and periods, the entity (out), the curve's parameter interval (out) and the
// status (0, the failing kernel read's code, or 901). Arguments by address.
BRAKKA_EXTERN_C void qxspsp(const int* curve, const int* subtype, const int* u_periodic, const int* v_periodic,
                            const double* u_period, const double* v_period, tag_t* entity, double interval[2],
                            int* status);
// The same for a curve on the kernel face: u and v values of a periodic direction are moved by
// whole periods into the face's parameter box when the box is not one period wide.
BRAKKA_EXTERN_C void qxspsp_f(const int* face, const int* curve, const int* subtype, const int* u_periodic,
                              const int* v_periodic, const double* u_period, const double* v_period, tag_t* entity,
                              double interval[2], int* status);
