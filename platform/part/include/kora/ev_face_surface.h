// The host's surface evaluator of legacy faces (entity type 71): e8009 loads a face and its surface
// record into the common block srfdat, e8000 evaluates the loaded surface at (u, v).
#pragma once

#include <kora/tag.h>

#include <cstdint>

// A face whose surface record the evaluator cannot hold: its surface is of a type other than a
// cylinder (16), cone (17), sphere (18), bounded plane (22) or B-surface (43), or its records do
// not describe a surface. (A tag that names no legacy face is LFACE_ERR_NOT_FACE, 661001.)
constexpr int SRFDAT_ERR_NOT_EVALUABLE = 661004;
// e8000 with no surface loaded, or at parameters outside a B-surface's domain.
constexpr int SRFDAT_ERR_NO_POINT = 661005;

// The current face: its parameter box first (u low, u high, v low, v high, as the face keeps it),
// then the face, its surface record and that record's entity type (0 when nothing is loaded), and
// the placement of an analytic surface: the rows x, y and z of its frame, its origin (a cylinder's
// origin, a cone's apex, a sphere's centre, a point of the plane) and one value (the radius, or
// the cone's half angle in radians). Parametrisation in model units and radians:
//   cylinder  origin + radius (cos v x + sin v y) + u z
//   cone      apex + u (tan(half angle) (cos v x + sin v y) - z)   (it opens against z)
//   sphere    centre + radius (cos u (cos v x + sin v y) + sin u z)
//   plane     point + u x + v y
//   B-surface its knot domain.
struct SRFDAT_common_s {
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  tag_t face = NULL_TAG;
  tag_t surface = NULL_TAG;
  int32_t surface_type = 0;
  double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double origin[3] = {0.0, 0.0, 0.0};
  double value = 0.0;
};
extern SRFDAT_common_s srfdat;

// Loads the legacy face into srfdat (a B-surface's evaluator data are kept with it until the next
// load or reset). Status 0; LFACE_ERR_NOT_FACE or SRFDAT_ERR_NOT_EVALUABLE leave srfdat empty.
void e8009(const tag_t* face, int* status);
// The point of the loaded surface at (u, v) in model units; status 0, or SRFDAT_ERR_NO_POINT with
// the point at the origin.
void e8000(const double* u, const double* v, double point[3], int* status);
// The point and both first parameter derivatives of the loaded surface at (u, v), in model units;
// status 0, or SRFDAT_ERR_NO_POINT with every output 0.
void e8001(const double* u, const double* v, double point[3], double du[3], double dv[3], int* status);
// The point and derivatives of a bounded plane face (subtype 22) loaded by e8009, at the middle of
// the parameter range of its first boundary edge: values holds the point, the u derivative and the
// v derivative, and `surface` the face's surface record. Status 1; 2 for a face of another subtype
// or one whose first edge has no parameter-space curve (the outputs are then 0).
void sp314_type22_surface_midpoint(const tag_t* face, tag_t* surface, double values[9], int* status);
// Empties srfdat and frees what it holds (start of a session, tests).
void SRFDAT_reset();
