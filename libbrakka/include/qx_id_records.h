// The id record store: arrays of integers and reals kept in memory under an integer id, several
// records per id in the order added, read back in chunks of at most 300 reals. Every argument by
// address.
#pragma once

#include <brakka_export.h>

// The most reals one QX_ask_id call hands out.
constexpr int QX_ID_CHUNK_REALS = 300;

// Appends a record under the id; a negative count records nothing (a line in the log says so).
BRAKKA_EXTERN_C void QX_add_id(const int* id, const int* n_ints, const int* ints, const int* n_reals,
                               const double* reals);
// Reads record `index` (from 1) of the id. Set `state` to 0 before the first call and pass it back
// unchanged: the first call gives the integers; each call gives the next chunk of reals (its
// length in `n_reals`), the state 0 after the last chunk. A missing id or record: state -1.
BRAKKA_EXTERN_C void QX_ask_id(const int* id, const int* index, int* n_ints, int* ints, int* n_reals, double* reals,
                               int* state);
// Frees the whole store.
BRAKKA_EXTERN_C void qxfeid();
// Forgets the store without freeing (start-up, before any record exists).
BRAKKA_EXTERN_C void qxinte();
