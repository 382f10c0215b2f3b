// What the host's sweep command and the legacy sweep routines share: the fields of the sweep
// common swpcom (its reals and first integer), the list of lateral faces a sweep made with the kind
// of sweep that made them, and the end face a tube keeps for closing its path.
#pragma once

#include <kora/modl.h>

#include <vector>

// Reals of swpcom: angles in degrees, lengths in model units.
constexpr int SWPCOM_TAPER_ANGLE = 0;
constexpr int SWPCOM_START = 1;  // distance (linear) or angle (rotational)
constexpr int SWPCOM_END = 2;
constexpr int SWPCOM_TAPER_DATA = 3;        // three values: a point of the plane the taper hinges on
constexpr int SWPCOM_AXIS_POINT = 6;        // three values
constexpr int SWPCOM_TAPER_DIRECTION = 9;   // three values
constexpr int SWPCOM_AXIS_DIRECTION = 12;   // three values
constexpr int SWPCOM_SWEEP_DIRECTION = 15;  // three values
// Integers of swpcom.
constexpr int SWPCOM_SWEEP_TYPE = 0;
// Sweep types.
constexpr int SWPCOM_LINEAR = 1;
constexpr int SWPCOM_LINEAR_TAPERED = 2;
constexpr int SWPCOM_CHAIN = 3;
constexpr int SWPCOM_ROTATIONAL = 4;
constexpr int SWPCOM_ROTATIONAL_TAPERED = 5;

// Starts the list of lateral faces afresh.
void create_sweep_lateral_face_list();
// Adds the faces with the kind of sweep that made them (1 linear, 2 rotational, 3 a rotational
// sweep made in parts).
void put_sweep_lateral_face_list(int n_faces, const int* faces, int kind);
struct SWEEP_lateral_face_s {
  int face;
  int kind;
};
const std::vector<SWEEP_lateral_face_s>& SWEEP_ask_lateral_faces();
// The end face of a tube's path (0 clears it) and the face kept.
void sweep_ftn_save_end_face(int face);
int SWEEP_ask_end_face();
