// Points between the work part's frame and the display part's while designing in context.
#pragma once

// Geometry kinds of CONTEXT_adjust_point: model units of the work part in its own frame (3) and in
// the display part's frame (4).
constexpr int CONTEXT_GEOM_WORK = 3;
constexpr int CONTEXT_GEOM_DISPLAY = 4;

// True while the work part is shown inside another display part (there is a work occurrence).
bool CONTEXT_ask_in_context();
// The point moved from one geometry kind to the other through the work occurrence (unchanged out
// of context, or when both kinds are the same).
void CONTEXT_adjust_point(int from_kind, int to_kind, const double point[3], double result[3]);
// The same for a vector of a coordinate system (an axis or a normal): turned, not moved.
void CONTEXT_adjust_csys_point(int from_kind, int to_kind, const double vector[3], double result[3]);
