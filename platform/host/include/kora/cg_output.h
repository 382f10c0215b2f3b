// The display device's logical capabilities and the legacy graphics-output calls that draw a
// polyline point by point: begun with its point count, filled, and shown when it is ended.
#pragma once

// Whether the current display device offers the logical capability (every capability from 1 to
// DSS_DVC_N_LOGICAL_CAPS is offered unless switched off; others are not).
constexpr int DSS_DVC_N_LOGICAL_CAPS = 64;
bool DSS_DVC_ask_logical_cap(int capability);
// Tests: switches a capability off or on; the reset offers them all again.
void DSS_DVC__set_logical_cap(int capability, bool offered);
void DSS_DVC__reset_logical_caps();

// The pen of the primitives begun after it: a colour index, or -1 for the display's current
// colour (CG_CURRENT_COLOUR).
constexpr int CG_CURRENT_COLOUR = 1;
void cgshb(const int* pen);
// Begins a primitive of the kind (0 a polyline) for `n_points` points; a primitive still open is
// dropped. A kind other than 0, or fewer than two points, begins nothing.
void cgbcr(const int* kind, const int* n_points);
// Adds a point to the open primitive; points past its count, or with none open, are dropped.
void cgcrp(const double point[3]);
// Ends the open primitive: a polyline that got its every point is shown as a temporary display
// polyline (kora/gt_display.h) in the pen's colour; one short of points is dropped.
void cgecr();
// Tests: how many primitives were dropped unfinished since the reset, and the reset.
int CG__ask_n_dropped();
void CG__reset();
