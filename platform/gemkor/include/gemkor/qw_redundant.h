// Removal of redundant topology (edges between faces that lie on one surface, with the vertices
// this frees) and the tracking record that reports the entities removed.
#pragma once

#include <gemkor/qw_types.h>

extern "C" {

// Values of the version-2 option record.
enum QW_delete_redundant_e {
  QW_delete_redundant_local_c = 24343,     // scope: the given entities only
  QW_delete_redundant_merge_c = 24351,     // action: merge faces across redundant edges
  QW_delete_redundant_track_on_c = 23156,  // answer a tracking record
  QW_TOPOL_track_delete_c = 23190          // kind of a track: the originals were deleted
};

struct QW_TOPOL_delete_redundant_2_o_s {
  int o_t_version;  // 2
  int scope;        // 0 or QW_delete_redundant_local_c
  int action;       // 0 or QW_delete_redundant_merge_c
  int tracking;     // 0 (no record) or QW_delete_redundant_track_on_c
  int reserved[4];  // zero
};

// One track: the kind, the entities before and those that replace them (none when deleted).
struct QW_TOPOL_track_one_r_s {
  int track;
  int n_originals;
  int* originals;
  int n_products;
  int* products;
};

struct QW_TOPOL_track_r_s {
  int n_track_records;
  QW_TOPOL_track_one_r_s* track_records;
};

// Removes the redundant topology of a body, face or edge: a body everywhere; a face or edge
// wherever the faces of that entity meet a face on the same surface. Surviving entities keep
// their tags. QW_ERROR_wrong_class for other entities; nothing redundant is no failure.
QW_ERROR_code_t QW_TOPOL_delete_redundant(int topol);
// The same for several entities of one body. A tracking record (when asked) has one
// QW_TOPOL_track_delete_c track per deleted entity; free it with QW_TOPOL_track_r_f.
// QW_ERROR_bad_option for a record of another version.
QW_ERROR_code_t QW_TOPOL_delete_redundant_2(int n_topols, const int* topols,
                                            const QW_TOPOL_delete_redundant_2_o_s* options,
                                            QW_TOPOL_track_r_s* tracking);
// Frees the arrays of a tracking record and empties it.
QW_ERROR_code_t QW_TOPOL_track_r_f(QW_TOPOL_track_r_s* tracking);

}  // extern "C"
