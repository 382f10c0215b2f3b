// Enquiries of the older kernel interface that the legacy face, edge and body queries call: the
// search of an integer list, rays fired at bodies, the position of a point, and the lower-case
// twins of the edge, curve, vertex and surface enquiries they use. Lengths are metres.
#pragma once

extern "C" {

// The first position (from 1) of the value in the integer list (class 10001); 0 when absent.
void KI_srchil(const int* list, const int* value, int* position, int* ifail);
// Fires the ray (origin, direction of any length) at the bodies of the tag list, each placed by
// the transform at the same position of the transform tag list (0 for the list or a member: not
// placed). Hits at or beyond the origin, nearest first, at most `max_hits` (a face met twice at
// one place counts once): a new tag list of the faces and a new real list of the hit points, each
// in its own body's frame (before the placement); both lists are the caller's to delete, and are
// made, empty, when nothing is hit.
void KI_rayfir(const int* bodies, const int* transforms, const double* origin, const double* direction,
               const int* max_hits, int* n_hits, int* faces, int* points, int* ifail);
// The position of a standalone or attached point.
void KI_outpoi(const int* point, double* position, int* ifail);

void srchil(const int* list, const int* value, int* position, int* ifail);
void rayfir(const int* bodies, const int* transforms, const double* origin, const double* direction,
            const int* max_hits, int* n_hits, int* faces, int* points, int* ifail);
void outpoi(const int* point, double* position, int* ifail);
// The twins of KI_ougeef, KI_encupa, KI_enpaps (qw_query_ki.h), KI_idpofv (ki_repair.h) and
// KI_enexen (qw_intersect.h).
void ougeef(const int* entity, const int* option, int* curve, int* curve_type, double* start, double* end,
            double* params, int* sense, int* ifail);
void encupa(const int* curve, double* range, int* bound_kinds, int* ifail);
void enpaps(const int* surf, const double* point, double* uv, int* ifail);
void idpofv(const int* vertex, int* point, int* ifail);
void enexen(const int* entity, const double* directions, double* point, int* ifail);

}  // extern "C"
