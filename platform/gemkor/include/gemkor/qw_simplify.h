// Geometry simplification of bodies: faces whose surface is a plane in all but name (a B-surface,
// an extrusion of a straight curve) get a plane of their own.
#pragma once

#include <gemkor/qw_types.h>

extern "C" {

// Replaces each face surface of the body that lies in a plane (within 1e-7 m) by that plane,
// oriented as the face was; topology, tags and attributes stay. Without `update` the body is left
// as it is and only the count is answered. `n_simplified` answers how many surfaces were (or would
// be) replaced: 0 when there is nothing to simplify, which is no failure.
QW_ERROR_code_t QW_BODY_simplify_geom(int body, QW_LOGICAL_t update, int* n_simplified);

}  // extern "C"
