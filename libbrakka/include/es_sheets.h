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
