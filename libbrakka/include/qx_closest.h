// The point of a curve, edge, face or body that lies closest to a given point, optionally with the
// entity moved by a transform and optionally searching locally from a guess. Arguments by address
// (except where marked), status last. Results in the model units of the entity's part.
#pragma once

#include <brakka_export.h>

using tag_t = unsigned int;

// Status of the closest-point routines when the search found no nearest place.
constexpr int QXCLPT_ERR_NOT_FOUND = 1014;

// Result (seven doubles): distance, the given point, the closest point.
BRAKKA_EXTERN_C void qxclpt(const double point[3], const tag_t* entity, const int* guess_flag, const double guess[3],
                            double result[7], int* status);
// As qxclpt with the entity moved by the 4x4 transform (by rows, translation in model units in
// elements 3, 7 and 11) when the transform flag is set; the parameters of the closest point (0.0
// and 1.0 when the kernel reports none).
BRAKKA_EXTERN_C void qxclpt_xfrm(const double point[3], const tag_t* entity, const double transform[16],
                                 const int* transform_flag, const int* guess_flag, const double guess[3],
                                 double result[7], double parameters[2], int* status);
// The full form: `local` searches the local nearest places and takes the one nearest the guess
// point (the origin without one); `option` 2 accepts approximate ends; `want_parameters` fills the
// parameter mapping (four doubles, 0, 1, 0, 1 by default) of a curve or an edge: the kernel range
// of its parameters and the host range it maps onto linearly (a curve's legacy range within its
// interval and the curve's own limits; an edge's interval and the limits of the host curve the
// displayed edge-to-curve routine makes of it, condemned).
BRAKKA_EXTERN_C void qxclpt_xfrm_2(const double point[3], const tag_t* entity, bool local, int option,
                                   const double transform[16], const int* transform_flag, const int* guess_flag,
                                   const double guess[3], bool want_parameters, double result[7], double parameters[2],
                                   double mapping[4], int* status);
