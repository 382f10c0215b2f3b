// The kernel's file and memory callbacks (frustrum): their registration at session start, kernel
// file names, the transmit-header state, the kernel-data preamble of part files, the rendering
// pool of kernel memory and the code of the legacy kernel operation in progress (vkierr).
#pragma once

#include <brakka_export.h>

#include <cstdint>

// The legacy failure record, shared with the legacy kernel routines. Its first integer
// (`context`) holds the code of the legacy operation in progress: 8 the host is reading or
// writing a part file, 11 a journal file name could not be formed, 15 file names beginning
// "stream:" name host memory streams. The other fields are the failure dispatcher's (qxerr.h).
struct VKIERRTYP {
  int context;
  int flag;
  int graphics_error[6];
  int message_length;
  char message[300];
};
extern "C" BRAKKA_EXPORT VKIERRTYP vkierr;

constexpr int VKIERR_PART_FILE = 8;
constexpr int VKIERR_JOURNAL_NAME = 11;
constexpr int VKIERR_MEMORY_STREAM = 15;

// Longest complete file specification of a kernel file, and the size of the buffers that
// FFNAME, FUNAME and qxjnam fill (the text and its terminating zero).
constexpr int FRUST_MAX_FSPEC = 3468;
constexpr int FRUST_FSPEC_BUFFER = FRUST_MAX_FSPEC + 1;

// Registers the callback table and the indexed-I/O table with the kernel, the trace token
// "FRUST_DEBUG", the kernel memory block size and the compression settings. Called at every
// kernel session start.
BRAKKA_EXTERN_C void FRUST_register_callbacks();

BRAKKA_EXTERN_C void FRUST_reset_last_cfi_error();
// The last host file-layer error a callback met, as the negative host number (0 none).
BRAKKA_EXTERN_C int FRUST_ask_last_cfi_error();
// Always 0: no callback records a system error number.
BRAKKA_EXTERN_C int FRUST_ask_last_errno();
// From now on the writer of compressed kernel data reports a full disk once a file passes
// `limit` bytes; 0 switches this off.
BRAKKA_EXTERN_C void FRUST_simulate_disk_full_after(unsigned limit);

// Whether opening a kernel file for writing writes the transmit header first (off at start).
BRAKKA_EXTERN_C void FRUST_set_header_write_state(bool on);
BRAKKA_EXTERN_C bool FRUST_ask_header_write_state();
// The three preamble values stored beside kernel data in a part file: the body start offset
// (bit 31 marks compressed data) and the body length of the last piece that was not a mesh, and
// the body length of the last mesh piece.
BRAKKA_EXTERN_C uint32_t* FRUST_get_preamble();
BRAKKA_EXTERN_C void FRUST_set_preamble(const uint32_t* values);

// Whether kernel allocations over 1024 bytes come from the rendering memory area.
BRAKKA_EXTERN_C bool FMALLO_ask_rend_pool();
BRAKKA_EXTERN_C void FMALLO_set_rend_pool(bool on);
// The free callback of zlib streams over kernel and part data: frees the block with SM_free; the
// opaque pointer is not used.
BRAKKA_EXTERN_C void frust_zlib_free(void* opaque, void* block);

// Kernel file names. Buffers are FRUST_FSPEC_BUFFER characters. Status 0 success, 1 bad or too
// long a name, 99 other failures.
// The complete file specification and the simple name (no directory, no kernel extension) of
// the kernel file `name` (`name_length` characters) of a guise and format.
BRAKKA_EXTERN_C void FFNAME(const int* guise, const int* format, const char* name, const int* name_length,
                            char* file_spec, char* simple_name, int* ifail);
// A new unique kernel file name of a guise and format.
BRAKKA_EXTERN_C void FUNAME(const int* guise, const int* format, char* file_spec, char* simple_name, int* ifail);
// The journal file name: of `name` when given (null or "" asks for a new one); the file type
// is 2060. Status 561 bad name, 1000 the file exists, 900 its existence could not be checked
// (each also sets vkierr to 11).
BRAKKA_EXTERN_C void qxjnam(const char* name, char* file_spec, int* file_type, int* ifail);
