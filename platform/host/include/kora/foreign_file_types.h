// The host's one registry of foreign file types: the formats the host opens besides its own part
// files. A format registers a name, its trace tokens and a table of functions; a file type the
// kernel reads through QY streams registers its extension and host file-type number. Every question
// of whether a file is foreign, which type it is and which part file it maps to is answered here.
#pragma once

#include <kora/qf_load_status.h>
#include <kora/tag.h>

#include <string>
#include <vector>

// The function table of a foreign file type, in the host's order. Entries 3, 5, 7 and 9 are the
// host's own; a format leaves them as PART_foreign_init_fns sets them.
struct PART_foreign_out_of_date_s;  // kora/part_foreign_update.h

using PART_foreign_host_fn_t = int (*)();
struct PART_foreign_file_type_fns_s {
  bool (*is_file)(const char* file);                                                              // 0
  tag_t (*load_part)(const char* file, int options, void* structure, QF_PART_load_status_s* status);  // 1
  bool (*map_name)(const char* file, char** part_name, int* flags);                               // 2
  PART_foreign_host_fn_t host_3;                                                                  // 3
  bool (*update)(tag_t part, const char* file, void* request);                                    // 4
  PART_foreign_host_fn_t host_5;                                                                  // 5
  char* (*ask_foreign_filename)(tag_t part);                                                      // 6
  PART_foreign_host_fn_t host_7;                                                                  // 7
  tag_t (*load_anonymous)(const char* file, QF_PART_load_status_s* status);                       // 8
  PART_foreign_host_fn_t host_9;                                                                  // 9
  tag_t (*load_for_reference_set)(const char* file, int options, const char* ref_set, void* unused, int units,
                                  QF_PART_load_status_s* status);                                 // 10
  bool (*ask_status_strings)(tag_t part, tag_t part_occ, char** key, char** text);                // 11
  int (*check_out_of_date)(int count, PART_foreign_out_of_date_s* records);                       // 12
  bool (*ask_auto_update)();                                                                      // 13
};

// Codes of the registry.
constexpr int PART_FOREIGN_TYPE_ERR_BAD = 645210;  // a null or empty type name, or no table

// The host's defaults: no file is of the type, loads give no part, names map as the host maps
// foreign names (the extension rule of PART_map_foreign_name), there is nothing to update, ask or tell.
void PART_foreign_init_fns(PART_foreign_file_type_fns_s* fns);

// Registers the type (a later registration of the name replaces its table) and its trace tokens
// with the host's debug tokens. 0, or PART_FOREIGN_TYPE_ERR_BAD.
int PART_register_foreign_file_type(const char* name, const PART_foreign_file_type_fns_s* fns,
                                    const std::vector<std::string>& trace_tokens);
// The table of the type, null when none is registered under the name.
const PART_foreign_file_type_fns_s* PART_ask_foreign_file_type_fns(const char* name);
// The trace tokens the type registered, in order (none for an unknown type).
std::vector<std::string> PART_ask_foreign_file_type_trace_tokens(const char* name);
// The name of the first registered type (in registration order) that takes the file; null when
// none does. A type takes a file by its file test, a type registered by extension by that extension.
const char* PART_ask_foreign_file_type_of_file(const char* file);

// Whether a registered foreign file type takes the spec.
bool PART_is_foreign_file_type(const char* file_spec);
// For a foreign spec: true, and `*native` the part file name of its type's name mapping when the
// type maps names itself, else the spec with its extension replaced by ".prt" (a new SM text the
// caller frees). False, `*native` null, for a null or other spec.
bool PART_map_foreign_name(const char* file_spec, char** native);

// File types the kernel reads through QY streams, by extension (the text after the leaf's last ".";
// any case): a foreign file type named by its lower-case extension, with the host's file-type
// number (> 0) and whether the kernel reads such files itself. A later registration replaces it.
void QY_register_foreign_file_type(const char* extension, int type, bool is_kernel_file);
// Forgets every foreign file type, of either kind (tests).
void QY_clear_foreign_file_types();
// The host file-type number of the type that takes the file, 0 when none does or it has none.
int QY_ask_foreign_file_type(const char* fspec);
bool QY_is_kernel_file_type(int type);
// The host file type of a file name, the one rule CFI_get_file_type also answers by: that of the
// foreign type that takes it (QY_ask_foreign_file_type), else the type of its extension (any
// case): CFI_PART_FILE_TYPE for "prt", the interop types of kora/interop_host.h, the types of
// kora/cfi_files.h; else 0. A managed spec answers the type of the file data management holds
// under it by the extension it was checked in with (QKMGR__ask_held_file_extension),
// CFI_PART_FILE_TYPE when it holds none of another kind.
constexpr int CFI_PART_FILE_TYPE = 2;
int CFI_get_file_type_(const char* fspec);
