// Small geometry helpers of the host's legacy routines (arguments by address): periodic
// parameters, the clip of a line to a box, the drafting library's point mapping, and the
// parameter of a point on a curve entity.
#pragma once

#include <kora/tag.h>

// Brings a parameter of a periodic direction into [low, high] (within 1e-10 of the period):
// whole periods are added or taken off; `changed` 1 with the new value, 0 when it was inside.
void h0063(const double* parameter, const double* low, const double* high, const double* period, double* result,
           int* changed);
// The part of the line through p0 and p1 (t = 0 at p0, 1 at p1) inside the box (low x, y, z then
// high): one segment [t0, t1] (`n_segments` 1) or none (0). A line that only touches the box
// gives a segment of one parameter.
void hp6357(const double p0[3], const double p1[3], const double box[6], int* n_segments, double t[2]);
// A point of absolute model coordinates in the drafting work frame (the work coordinate system).
void map02(const double in[3], double out[3]);
// The parameter of the curve entity's point nearest to the point (the evaluator's parameter,
// within its limits).
void em36(const tag_t* curve, const double point[3], double* t);
