// Offset data of faces: the face an offset face was made from and the distance it lies from it,
// kept by the host's modelling operations in the offset face's records (so undo and part files
// carry them). Numbered routines take every argument by address.
#pragma once

#include <kora/tag.h>

// Record keys of the offset data on a face: its base face (a tag record, back reference under the
// companion key) and the offset distance.
constexpr int ES_FACE_KEY_OFFSET_BASE = 0x14a01;
constexpr int ES_FACE_KEY_OFFSET_DISTANCE = 0xc044a20;

constexpr int ES_ERR_BAD_OFFSET_BASE = 661010;  // a base that is no live entity, or the face itself

// The offset data of a face: its base face and the offset distance, with found 1; NULL_TAG, 0.0
// and found 0 for an entity that keeps none (also for a tag that names no entity). A base face
// that was deleted leaves no base. Reads of an occurrence go to its prototype.
void es7179h(const tag_t* face, tag_t* base, double* distance, int* found);

// Records that `face` lies `distance` from `base` (replacing earlier offset data); a NULL_TAG base
// removes the face's offset data. A base that is no live entity or the face itself raises
// ES_ERR_BAD_OFFSET_BASE; writes to an occurrence are refused as for every record.
void ES_FACE_set_offset_data(tag_t face, tag_t base, double distance);
