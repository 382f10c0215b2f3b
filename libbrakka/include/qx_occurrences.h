// Occurrences in the kernel's view: kernel transforms of occurrences, kernel tags of bodies,
// faces and edges (an occurrence is answered with a transformed copy that the caller deletes),
// and the legacy point routines on edges and faces in an occurrence's frame and model units.
#pragma once

#include <brakka_export.h>
#include <kora/mtx4.h>

using tag_t = unsigned int;

// The kernel transform of the occurrence's placement, inverted first when asked, then followed
// by the displacement (null for none). The caller deletes the transform.
BRAKKA_EXPORT void QX_ask_displaced_transform_of_occurrence(tag_t occurrence, bool invert,
                                                            const Kora::Math::TransformMatrix* displacement,
                                                            int* transform);
BRAKKA_EXPORT void QX_transform_of_occurrence(tag_t occurrence, bool invert, int* transform);
// The transform taking `tag`'s coordinates into those of the part occurrence (0: none), and its
// inverse; both 0 when neither is an occurrence. The caller deletes both.
BRAKKA_EXPORT void QX_transform_of_occ_in_wkpt(tag_t tag, tag_t part_occ, int* transform, int* inverse);

// The kernel body of a host body. True (a copy was made, which the caller deletes) for an
// occurrence or when a displacement is given.
BRAKKA_EXPORT bool QX_ask_displaced_tag_of_body(tag_t body, const Kora::Math::TransformMatrix* displacement,
                                                int* kernel_body);
BRAKKA_EXPORT int QX_ask_tag_of_body(tag_t body, int* kernel_body);
// Body, face and surface of a host face (surface only: body and face 0). 1 when they are a copy.
BRAKKA_EXPORT int QX_ask_tags_of_face(tag_t face, int surface_only, int* body, int* kernel_face, int* surface);
// Body, edge and curve of a host edge (curve only: body and edge 0). 1 when they are a copy.
BRAKKA_EXPORT int QX_ask_tags_of_edge(tag_t edge, int curve_only, int* body, int* kernel_edge, int* curve);

// Extracts the face, as the work part's context sees it, into a new sheet body of the work part
// with the part-default grid counts on its face. `mode` 0, 2 or a variant of the host's extraction
// routine. Answers 0 with the body, or the error code ("Failure Extracting Face": 820000 plus the
// routine's code; "Failure Creating Dumb Feature": the move's code) with the body unset.
BRAKKA_EXPORT int QX_extract_face_in_context(tag_t face, int mode, tag_t* body);

BRAKKA_EXTERN_C int qx_ftn_ask_tags_of_face(const tag_t* face, const int* mode, int* body, int* kernel_face,
                                            int* surface);
BRAKKA_EXTERN_C void qx_ftn_transform_of_occurrence(const tag_t* occurrence, const int* invert, int* transform);

// Points, parameters and normals on edges and faces, in the frame of the tag and model units.
BRAKKA_EXTERN_C void qxpapc(const tag_t* edge, const double* point, double* t);
BRAKKA_EXTERN_C void qxpaps(const tag_t* face, const double* point, double* uv);
BRAKKA_EXTERN_C void qxperp(const tag_t* face, const double* uv, double* normal);
BRAKKA_EXTERN_C void qxpopc(const tag_t* edge, const double* t, const int* n_derivs, double* results);
BRAKKA_EXTERN_C void qxpops(const tag_t* face, const double* uv, double* point, double* normal);

// Algorithm version of the host (clipping of occurrence edge bounds changes at 12000).
BRAKKA_EXPORT int AlgorithmVersionGet();
BRAKKA_EXPORT void AlgorithmVersionSet(int version);
