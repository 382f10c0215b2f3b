// Legacy kernel routines of blends, chamfers and base surfaces: edge blends and chamfers made as
// features of the host's feature modeller, and the walk from an offset face down to the face it is
// ultimately based on. Every argument by address; a status comes last.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

// An edge blend (kind 1) or a chamfer (any other kind) of the kernel edges of the kernel tag list
// `edges` on the kernel body `target`, made as a feature of the host's feature modeller under an
// undo mark ("##44Blend" or "Chamfer") with the target's feature as the context. A blend has the
// radius value 1 (model units) and gathers the edges with the tolerance; a chamfer is symmetric
// (setback value 1) when value 2 is 0.0, else takes setbacks value 1 and value 2. The fourth
// argument is not read; the three options go to the blend as given. Result 0 on success, -1 (or
// what the host's script error handling makes of it) when the feature is not made; an error the
// host raises while making a chamfer puts its code in the result and goes on to the caller.
BRAKKA_EXTERN_C void qxblend(const int* target, const int* kind, const int* edges, const int* unused,
                             const double* value_1, const double* value_2, const int* option_1, const int* option_2,
                             const int* option_3, const double* tolerance, int* result);

// The face an offset face is ultimately based on: the host's base of the entity, then the base of
// each base that is itself an offset face (surface subtype 65, qxpsus), until one that is not.
// NULL_TAG for an entity without a base, and when an offset face of the chain has no base (a chain
// that comes back to a face already passed has none either).
BRAKKA_EXTERN_C void qxbase(const tag_t* entity, tag_t* base);
