// Sheet analysis of solid entities: the single face of a sheet-like body, and the body of such a
// face.
#pragma once

#include <brakka_export.h>

// Sheet analysis of a solid entity. `entity` in: a body or face (type 70); for a face that has a
// surface it comes back as the face's body. `face`: the single face of the body (null when it has
// none such). `flag`: 1 when the body has exactly one face, or two faces of which exactly one has a
// surface. Outputs start at null and 0; a kernel failure (reported through qxerr) stops the
// analysis where it is.
BRAKKA_EXTERN_C void es7034(unsigned int* entity, unsigned int* face, int* flag);

// Host entities for the `count` kernel bodies of the tag list `bodies`: a new integer list (10001)
// in `hosts` holding, at the same positions, each body's solid entity, made when it has none (with
// the display values of its "QK2/QK02_LCFD_ATTRIBUTE" attribute when it carries one). A kernel
// failure is reported through qxerr and stops the walk.
BRAKKA_EXTERN_C void es7002(const int* bodies, const int* count, int* hosts);
// The first face of the body whose surface type is `face_type` (4000: any positive type); null
// when none.
BRAKKA_EXTERN_C void es7033(const unsigned int* body, const int* face_type, unsigned int* face);
