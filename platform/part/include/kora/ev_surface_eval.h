// Evaluation of the host's evaluator surfaces (kora/ev_surfaces.h) for the legacy integration
// routines: the point and both parameter derivatives, and the knots that split the parameter box.
#pragma once

#include <kora/ev_surfaces.h>

// The point and first derivatives of the surface at (u, v), in model units; status 0, or the
// kernel's failure code (the outputs are then 0).
void e8001(const SURF* surface, const double* u, const double* v, double point[3], double du[3], double dv[3],
           int* status);
// The knots of the surface in a direction (1 u, 2 v) that lie within its parameter box, ascending,
// the box's ends included; at most `capacity` are written and `n_knots` says how many there are.
// The kernel's surfaces here are analytic or swept, so only the ends are knots.
void e0831(const SURF* surface, const int* direction, const int* capacity, int* n_knots, double* knots);
