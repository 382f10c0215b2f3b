// The facet kernel's session: start (with the version check against the modelling kernel), stop,
// and registration of named frustrum tables through which it gets its memory.
#pragma once

#include <gemkor/qw_frustrum.h>
#include <gemkor/qw_session.h>

// Options of QP_SESSION_start: the modelling kernel's registration function answers its
// interface version, which must be the facet kernel's.
struct QP_SESSION_start_o_s {
  int o_t_version = 1;
  QW_SESSION_register_f register_fn = nullptr;
};

struct QP_SESSION_stop_o_s {
  int o_t_version = 1;
};

// A facet-kernel frustrum table: memory for meshes. Cells may be null (the facet kernel then uses
// the process heap).
struct QP_FRU_table_s {
  int version = 1;
  QW_FRU_malloc_f* fmallo = nullptr;
  QW_FRU_mfree_f* fmfree = nullptr;
};

extern "C" {

// 0, QW_ERROR_bad_option for a missing registration function or a bad version,
// QW_ERROR_version_mismatch (15021) when the modelling kernel speaks another interface version,
// QW_ERROR_not_started without a modelling kernel session, QW_ERROR_already_started when running.
QW_ERROR_code_t QP_SESSION_start(const QP_SESSION_start_o_s* options);
// QW_ERROR_not_started when not running.
QW_ERROR_code_t QP_SESSION_stop(const QP_SESSION_stop_o_s* options);
QW_ERROR_code_t QP_SESSION_is_running(QW_LOGICAL_t* running);
// Registers (or replaces) a named table; a null table removes the name.
QW_ERROR_code_t QP_SESSION_register_frustrum(const char* name, const QP_FRU_table_s* table);
// Whether a table of that name is registered.
QW_ERROR_code_t QP_SESSION_ask_frustrum(const char* name, QW_LOGICAL_t* registered);

}  // extern "C"
