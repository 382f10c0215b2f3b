// The kernel's older interface (KI_*): legacy interface parameters, the switches of the kernel
// error handler, the failure hit list, the description of the last failure, and lists.
// Routines of this interface take every argument by address and return their failure code in
// the last argument; they never raise. The lower-case names are twins of the KI_ names.
#pragma once

#include <gemkor/qw_types.h>

#include <cstddef>
#include <vector>

extern "C" {

// Legacy interface parameters 1 to 20 (an integer and a real each; 0 and 0.0 at session start).
void KI_seintp(const int* parameter, const int* int_value, const double* real_value, int* ifail);
void KI_ouintp(const int* parameter, int* int_value, double* real_value, int* ifail);

// Installs the kernel error handler for the running session (QW_SESSION_stop removes it). With
// the handler installed and enabled, a failing QW_ call raises host error 820000 + code unless
// the code is on the hit list, or the failure is mild while mild failures are ignored; a failing
// KI_ routine writes a line to the system log unless its code is on the hit list.
int KI_init_qw();
// Starts the legacy interface of the facet kernel (nothing further to do in this kernel).
int KI_InitQP();
// Whether the handler is enabled (initially true; installation is separate).
bool KI_is_qw_error_handler_enabled();
void KI_disable_qw_error_handler();
void KI_enable_qw_error_handler();
// While on, mild failures of QW_ calls come back as codes even with the handler enabled.
void KI__set_ignore_mild_errors(bool ignore);
// Names the failure codes the next kernel call may answer with, for the caller to handle: they
// come back as codes without raising or logging. The list is cleared by that next call.
void KI_error_set_hit_list(int n_codes, const int* codes);
void KI_error_vset_hit_list(int n_codes, ...);
// Whether a host error code is a raised kernel failure (820000 + code).
bool KI_is_gemkor_error(int host_code);
// Describes the last failure item by item: 13100 its code (in int_value), 13101 the legacy
// routine name, 13102 the name of the failure code ("QW_ERROR_bad_value"), 13103 the description,
// 13104 the failing argument (-1: not known), 13105 its array index and 13106 its list entry (-1),
// 13107 the tag concerned (-1 when none), 13108 the function name. `text_length` holds the
// capacity of `text` (with its terminator) on entry and the length written on return. An
// unknown item answers -1 and an empty text.
void KI_oulerr(const int* item, int* int_value, char* text, int* text_length);
// The error exit of the older interface: raises host error 820000 + code.
[[noreturn]] void KI__error(const int* code);

// Lists: type 10001 integers, 10002 reals, 10003 tags. Positions count from 1; position 0
// appends; writing past the end extends the list. Reading an empty list gives 22.
void KI_crlist(const int* list_type, int* list, int* ifail);
void KI_delist(const int* list, int* ifail);
void KI_colist(const int* list, int* count, int* ifail);
void KI_ptinli(const int* list, const int* position, const int* count, const int* values, int* ifail);
void KI_ptrlli(const int* list, const int* position, const int* count, const double* values, int* ifail);
void KI_pttgli(const int* list, const int* position, const int* count, const int* values, int* ifail);
void KI_gtinli(const int* list, const int* position, const int* count, int* values, int* ifail);
void KI_gtrlli(const int* list, const int* position, const int* count, double* values, int* ifail);
void KI_gttgli(const int* list, const int* position, const int* count, int* values, int* ifail);
// Deletes an entity of any deletable kind (lists, bodies, transforms, attributes, ...).
void KI_delent(const int* entity, int* ifail);

void crlist(const int* list_type, int* list, int* ifail);
void delist(const int* list, int* ifail);
void colist(const int* list, int* count, int* ifail);
void ptinli(const int* list, const int* position, const int* count, const int* values, int* ifail);
void ptrlli(const int* list, const int* position, const int* count, const double* values, int* ifail);
void pttgli(const int* list, const int* position, const int* count, const int* values, int* ifail);
void gtinli(const int* list, const int* position, const int* count, int* values, int* ifail);
void gtrlli(const int* list, const int* position, const int* count, double* values, int* ifail);
void gttgli(const int* list, const int* position, const int* count, int* values, int* ifail);
void delent(const int* entity, int* ifail);

}  // extern "C"

// The bulletin board: which entity classes the kernel records events of, and what it records.
// `mode` 3 standard or 4 fuller recording; for each of `n_classes` classes, an integer list of
// the event tokens (14401 create, 14402 delete, 14403 change, ...); the information tokens
// (14501, 14502). The settings replace the earlier ones; the lists are read, not kept.
extern "C" void sebbco(const int* mode, const int* n_classes, const int* classes, const int* event_lists,
                       const int* n_info, const int* info, int* ifail);
// The settings of the last sebbco that succeeded (tests).
struct KI_bulletin_board_s {
  int mode = 0;
  std::vector<int> classes;
  std::vector<std::vector<int>> events;
  std::vector<int> info;
  int settings = 0;  // how many sebbco calls succeeded
};
const KI_bulletin_board_s& KI__ask_bulletin_board();
