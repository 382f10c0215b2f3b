// The kernel's frustrum: the callbacks through which the kernel does all its file and memory
// handling and evaluates foreign geometry. The host library registers them at session start
// (QW_SESSION_register_fru_2, QW_SESSION_register_indexio); the kernel only calls them.
// Every callback takes its arguments by address and returns a status (ifail) through its last
// argument, except seek, which takes values and returns its status.
#pragma once

#include <cstdint>

// Status values of the file callbacks.
enum QW_FRU_status_e {
  QW_FRU_ok = 0,
  QW_FRU_bad_name = 1,
  QW_FRU_not_found = 2,
  QW_FRU_open_for_write_4 = 3,
  QW_FRU_end_of_file = 4,
  QW_FRU_open_failure = 10,
  QW_FRU_disk_full = 11,
  QW_FRU_write_failure = 12,
  QW_FRU_read_failure = 13,
  QW_FRU_close_failure = 14,
  QW_FRU_no_memory = 15,
  QW_FRU_header_eof = 16,
  QW_FRU_failure = 99
};

// File guises: what a kernel file holds. Guise n is served by file record n (1..12); guises
// 1, 7 and 12 have no name.
enum QW_FRU_guise_e {
  QW_FRU_guise_snapshot = 2,
  QW_FRU_guise_journal = 3,
  QW_FRU_guise_transmit = 4,
  QW_FRU_guise_xmo = 5,
  QW_FRU_guise_schema = 6,
  QW_FRU_guise_partition = 8,
  QW_FRU_guise_delta = 9,
  QW_FRU_guise_debug = 10,
  QW_FRU_guise_mesh = 11
};

// File formats.
enum QW_FRU_format_e { QW_FRU_format_binary = 1, QW_FRU_format_text = 2, QW_FRU_format_xml = 4 };

// Close actions.
enum QW_FRU_close_e { QW_FRU_close_normal = 1, QW_FRU_close_abort = 2 };

using QW_FRU_status_f = void(int* ifail);
using QW_FRU_malloc_f = void(int* nbytes, char** memory, int* ifail);
using QW_FRU_mfree_f = void(int* nbytes, char** memory, int* ifail);
using QW_FRU_graphics_f = void(int* ifail);
using QW_FRU_open_read_f = void(const int* guise, const int* format, const char* name, const int* name_length,
                                const int* skip_header, int* channel, int64_t* start_position, int* ifail);
using QW_FRU_open_write_f = void(const int* guise, const int* format, const char* name, const int* name_length,
                                 const char* part2_text, const int* part2_length, const int* indexed, int* channel,
                                 int* ifail);
using QW_FRU_read_f = void(const int* guise, const int* channel, const int* max_count, void* indexed_context,
                           char* buffer, int* count, int* ifail);
using QW_FRU_write_f = void(const int* guise, const int* channel, const int* count, const char* buffer, int* ifail);
using QW_FRU_seek_f = int(int guise, int channel, uint32_t position_high, uint32_t position_low);
using QW_FRU_close_f = void(const int* guise, const int* channel, const int* action, int* ifail);
// Foreign-geometry callbacks: the kernel creates, evaluates and parameterises foreign curves and
// surfaces through them; `arguments` is one of the argument records of gemkor/qw_foreign.h.
using QW_FRU_foreign_f = void(void* arguments, int* ifail);

// The callback table: a version and the addresses of 22 cells, each holding one callback.
struct QW_FRU_table_s {
  int version;  // 1
  QW_FRU_status_f** fstart;
  QW_FRU_status_f** fnop;
  QW_FRU_status_f** fstop;
  QW_FRU_malloc_f** fmallo;
  QW_FRU_mfree_f** fmfree;
  QW_FRU_graphics_f** gosgmt;
  QW_FRU_graphics_f** goopsg;
  QW_FRU_graphics_f** goclsg;
  QW_FRU_open_read_f** ffoprd;
  QW_FRU_open_write_f** ffopwr;
  void** empty1;
  void** empty2;
  QW_FRU_close_f** ffclos;
  QW_FRU_read_f** ffread;
  QW_FRU_write_f** ffwrit;
  QW_FRU_seek_f** ffseek;
  QW_FRU_foreign_f** fgcrcu;
  QW_FRU_foreign_f** fgevcu;
  QW_FRU_foreign_f** fgprcu;
  QW_FRU_foreign_f** fgcrsu;
  QW_FRU_foreign_f** fgevsu;
  QW_FRU_foreign_f** fgprsu;
};

// Indexed (random-access) input and output through a host context (the part library's
// indexed-I/O context, opaque to the kernel).
struct QW_INDEXIO_table_s {
  int (*open_read)(void* context, const char* name, int name_length);
  int (*open_write)(void* context, const char* name, int name_length);
  int (*open_read_wide)(void* context, const wchar_t* name, int name_length);
  int (*open_write_wide)(void* context, const wchar_t* name, int name_length);
  int (*read)(void* context, int64_t count, char* buffer, int64_t* count_read);
  int (*write)(void* context, int64_t count, const char* buffer);
  int (*seek)(void* context, int64_t offset);
  int (*close)(void* context, int action);
};
