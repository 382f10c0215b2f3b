// The body transform with options and results: the status of the transformed body, the entities
// a check of the result finds at fault, the tracking record, and the check of a transform.
#pragma once

#include <gemkor/qw_redundant.h>
#include <gemkor/qw_types.h>

extern "C" {

// Result statuses of QW_BODY_transform_2.
enum QW_BODY_transform_status_e {
  QW_BODY_transform_ok_c = 21450,         // transformed; its geometry kept its kinds
  QW_BODY_transform_converted_c = 21451,  // transformed by a map that is no similarity: geometry converted
  QW_BODY_transform_faulty_c = 21452      // transformed, but the result fails the body check (the error entities)
};

// Options of QW_BODY_transform_2 (version 2). `check_token` names the check of the result (a
// QW_BODY_check token; 0 for none); `update` the local-operations update option (0 the default).
struct QW_BODY_transform_2_o_s {
  int o_t_version = 2;
  QW_LOGICAL_t keep_identifiers = QW_LOGICAL_true;
  int check_token = 0;
  int update = 0;
};

// The results of a local operation: its status and the entities at fault (kernel memory).
struct QW_TOPOL_local_r_s {
  int status;
  int n_error_entities;
  int* error_entities;
};

// Transforms the body in place as QW_BODY_transform does (tags and identifiers kept) and reports
// how: the status, and, when a check token is given and the transformed body fails its check, the
// faces, edges or vertices at fault (the body itself when the check names none). The tracking
// record is empty: no entity of the body is replaced. A tolerance that is not above zero or an
// option record of another version is QW_ERROR_bad_option; a failure leaves the body as it was.
// Free the results with QW_TOPOL_local_r_f and the tracking with QW_TOPOL_track_r_f.
QW_ERROR_code_t QW_BODY_transform_2(int body, int transf, double tolerance, const QW_BODY_transform_2_o_s* options,
                                    QW_TOPOL_track_r_s* tracking, QW_TOPOL_local_r_s* results);
QW_ERROR_code_t QW_TOPOL_local_r_f(QW_TOPOL_local_r_s* results);

// Checks a transform: with `check_values`, each entry that is not finite is a fault; with
// `check_map`, a last row other than (0, 0, 0, w) with w not 0 and a linear part that cannot be
// inverted are one fault each.
QW_ERROR_code_t QW_TRANSF_check(int transf, QW_LOGICAL_t check_values, QW_LOGICAL_t check_map, int* n_faults);

}  // extern "C"
