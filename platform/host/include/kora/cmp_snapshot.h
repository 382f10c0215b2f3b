// Snapshots of feature outputs: the host curve entity that stands for an object's geometry as it
// was when the snapshot was taken.
#pragma once

#include <kora/tag.h>

constexpr int CMP_ERR_NO_SNAPSHOT = 656121;  // the object has no curve snapshot (or it was deleted)

// Records `curve` (a host curve entity) as the object's curve snapshot; NULL_TAG removes it.
void CMP_set_curve_snapshot(tag_t object, tag_t curve);
// The object's curve snapshot. `index` and `mode` select among several snapshots of an object
// (this host keeps one: both 0); `tolerance` below 0 asks for the snapshot as it was taken.
// With none, answers NULL_TAG and sets `*error` to CMP_ERR_NO_SNAPSHOT; else `*error` is 0.
tag_t CMP_ask_curve_snapshot(tag_t object, int index, int mode, double tolerance, int* error);
