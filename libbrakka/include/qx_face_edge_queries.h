// Legacy pointer-argument queries of host solids, faces and edges through the kernel: the faces
// or edges reached from a list of entities, a point and normal on a face, and the faces a ray
// meets. Lists are kernel lists of the older interface (integer lists 10001 of host tags, real
// lists 10002).
#pragma once

#include <brakka_export.h>

using tag_t = unsigned int;

// The faces reached from the host entities of the integer list (a body: its faces; a face: the
// faces adjacent to it) that the face list lacks yet are appended to it (faces with a kernel face
// type only) and counted; the body of every face reached, in order and repeats included, is
// appended to the body list. `unused` is not read. Another kind of entity is an internal error.
BRAKKA_EXTERN_C void qxgtfa(const int* entities, const int* unused, const int* faces, const int* bodies, int* count);
// As qxgtfa for edges: a body gives its edges, a face its edges, an edge itself.
BRAKKA_EXTERN_C void qxgted(const int* entities, const int* unused, const int* edges, const int* bodies, int* count);
// A point on the host solid face (a vertex of it, else the middle of its first edge, else the
// middle of its surface box) and the unit outward normal there, in model units and, for an
// occurrence, in its assembly. Anything but a solid face with kernel geometry gives the origin and
// (0, 0, 1); so does a kernel call that fails, after its code went to qxerr (the flag of vkierr
// tells).
BRAKKA_EXTERN_C void qxfnrm(const tag_t* face, double* point, double* normal);
// The kernel faces (a new tag list, the caller's) and points (a new real list, model units) where the ray
// from the origin along the direction meets the host body, nearest first, at most 50; a ray that
// meets nothing is fired once more the opposite way. Both lists are 0 and the count 0 when it
// still meets nothing.
BRAKKA_EXTERN_C void qxryfrtg(const tag_t* body, const double* origin, const double* direction, int* faces,
                              int* points, int* count);
