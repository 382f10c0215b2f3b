// Sweeps of the older interface: a sheet, face or wire body swept along a vector or about an axis
// in place, the taper of faces, and the union of bodies. Arguments by address, failure code last;
// lengths are metres and angles radians.
#pragma once

// Result states of a sweep or taper.
constexpr int KI_SWEEP_swept_c = 13401;
constexpr int KI_SWEEP_invalid_c = 13403;  // the result is no valid body
// Failure of swient: the angle is more than a half turn, which this interface does not sweep at once.
constexpr int KI_ERROR_sweep_too_far = 1;

extern "C" {

// Sweeps the entity (a body, or a face standing for its body) along the vector: the body becomes
// what its faces (a sheet's), edges (a wire's) sweep through and keeps its tag. Answers a new tag
// list of the lateral faces (those the profile's edges swept) and the result state. 920 for a
// vector of no length, 914 for what is no body or face.
void KI_sweent(const int* entity, const double vector[3], int* lateral, int* state, int* ifail);
// Sweeps the entity about the axis through the point by the angle (its sign the sense about the
// axis), as KI_sweent. 1 for more than a half turn, 920 for an angle of 0 or an axis of no length.
void KI_swient(const int* entity, const double point[3], const double axis[3], const double* angle, int* lateral,
               int* state, int* ifail);
// Tapers the faces of a tag list (all of one body) by the angle away from the direction, hinged
// where they meet the plane through `hinge` normal to the direction. Answers a new tag list of the
// faces as tapered and the result state (13403: the body would not stay valid, and nothing
// changes).
void KI_tapfas(const int* faces, const double direction[3], const double* angle, const double hinge[3], int* tapered,
               int* state, int* ifail);
// Unites the bodies of the tag list with the target, which keeps its tag; the tools are consumed.
// Answers a new tag list of the resulting bodies (the target).
void KI_unibys(const int* target, const int* tools, int* results, int* ifail);

void sweent(const int* entity, const double vector[3], int* lateral, int* state, int* ifail);
void swient(const int* entity, const double point[3], const double axis[3], const double* angle, int* lateral,
            int* state, int* ifail);
void tapfas(const int* faces, const double direction[3], const double* angle, const double hinge[3], int* tapered,
            int* state, int* ifail);
void unibys(const int* target, const int* tools, int* results, int* ifail);

}  // extern "C"
