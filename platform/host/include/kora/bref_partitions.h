// The kernel undo partition a feature body reference works in, and the partition mark a feature
// record keeps of the state its bodies were made at (session data of the feature modeller).
#pragma once

#include <kora/tag.h>

// Gives the reference the partition (a kernel tag; 0 clears it). A tag that is no body reference
// raises BREF_ERR_NOT_BREF.
void BREF_set_partition_of_bref(tag_t bref, int partition);
// The reference's partition; 0 when none was given.
int BREF_ask_partition_of_bref(tag_t bref);

// The partition mark (a kernel tag) the feature record keeps; 0 for none.
void FREC_set_mark_of_frec(tag_t frec, int mark);
int FREC_ask_mark_of_frec(tag_t frec);
// Forgets the feature record's mark (nothing when it has none).
void FREC_delete_mark_of_frec(tag_t frec);
