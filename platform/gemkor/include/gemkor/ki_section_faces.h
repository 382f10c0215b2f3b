// Section faces built curve by curve through the older interface: the minimum body that curves
// are scribed onto, the surface a face gets from its edges, and the list and topology enquiries
// the builder uses. Arguments by address, failure code last; lengths are metres.
#pragma once

// The older interface's result tokens of KI_crfasu.
constexpr int KI_CRFASU_made_c = 13401;        // the face has its surface
constexpr int KI_CRFASU_no_surface_c = 13403;  // its edges bound no surface the kernel makes
// Failure of KI_crfasu: the face has a surface already.
constexpr int KI_ERROR_face_has_surface = 77;

extern "C" {

// A minimum body in the current partition: one vertex at the position and nothing else. Curves
// scribed onto it (KI_scribe) become its wire edges, joined end to end where their ends meet;
// a curve that closes a chain of wire edges, or a closed curve on its own, bounds a new face
// without a surface.
void KI_crmino(const double position[3], int* body, int* ifail);
// Gives a face without a surface the plane its edges lie in, facing so that its first loop runs
// anticlockwise about the normal. Answers the surface, its class (4001) and the token 13401; edges
// that lie in no plane give 13403 and leave the face without a surface (surface and class 0).
// 914 for what is no face, 77 for a face that has a surface.
void KI_crfasu(const int* face, int* surf, int* surf_class, int* token, int* ifail);
// Removes `count` items from the list from `position` (from 1) on; 920 for positions outside the
// list or a count below 1.
void KI_delivl(const int* list, const int* position, const int* count, int* ifail);
// KI_idcoen as a host memory array (SM_alloc; the caller frees it with SM_free; null when empty).
void KI_idcoen_sm(const int* entity, const int* entity_class, int* n_entities, int** entities, int* ifail);

void crmino(const double position[3], int* body, int* ifail);
void crfasu(const int* face, int* surf, int* surf_class, int* token, int* ifail);
// The twin of KI_idsoff (qw_query_ki.h).
void idsoff(const int* face, int* surf, int* reversed, int* ifail);

}  // extern "C"
