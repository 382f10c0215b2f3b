// Registration of the kernel's callback tables, the start and stop callbacks with the file
// records, the memory callbacks, the last host file-layer error, and the shared helpers of the
// file callbacks (tracing, host codes, the records).
#include <foreign_geometry.h>
#include <gemkor/qw_session.h>
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/frustrum_host.h>
#include <kora/memstream.h>
#include <kora/part_file.h>
#include <kora/rdebug.h>
#include <kora/sm.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "kernel/block_compression.h"
#include "kernel/frustrum_internal.h"
#include "kernel/kernel_file_names.h"

namespace Kora::Frustrum {
namespace {

// Keeps the newest failure: a later success does not clear it, so it stays until
// FRUST_reset_last_cfi_error() or until another error overwrites it.
int g_last_cfi_error = 0;
// Steers FMALLO for requests above kSmallRequest: on takes them from the rendering area, off from
// the general kernel area. Small requests ignore it.
bool g_rend_pool = false;
// Starts not yet matched by a stop. The records live while this is above zero.
unsigned g_start_count = 0;
// Null before the first start and after the last stop. FRUST__record() answers null in that time,
// so its callers have to test the result.
std::unique_ptr<std::array<FileRecord, kGuiseCount>> g_records;

// Kernel memory areas, made on first use.
std::once_flag g_areas_once;
// The areas hold SM_NULL_AREA until the first FMALLO, and FRUST__memory_area() hands out that
// value if asked earlier.
SM_area_t g_area_rendering = SM_NULL_AREA;
SM_area_t g_area_gemkor = SM_NULL_AREA;
SM_area_t g_area_small = SM_NULL_AREA;
constexpr int kSmallRequest = 1024;

void make_memory_areas() {
  // If creating an area throws, call_once leaves the flag unset and the next allocation tries
  // again.
  std::call_once(g_areas_once, [] {
    size_t block = BSM_ask_block_size();
    g_area_rendering = SM_create_area("Gemkor Rendering", SM_AREA_MULTITHREADED, block);
    g_area_gemkor = SM_create_area("Gemkor", SM_AREA_MULTITHREADED, block);
    g_area_small = SM_create_area("Small Gemkor", SM_AREA_MULTITHREADED, kSmallRequest);
  });
}

// A foreign-geometry cell emptied by the caller reports failure.
void foreign_geometry_unavailable(void*, int* ifail) { *ifail = 4; }
void status_ok(int* ifail) { *ifail = 0; }

// The cells are variables that each hold one function pointer, and g_table stores their addresses.
// Changing a cell therefore shows through the registered table without touching the table itself.
QW_FRU_status_f* g_cell_fstart = &QK_FSTART;
QW_FRU_status_f* g_cell_fnop = &QK_FNOP;
QW_FRU_status_f* g_cell_fstop = &QK_FSTOP;
QW_FRU_malloc_f* g_cell_fmallo = &FMALLO;
QW_FRU_mfree_f* g_cell_fmfree = &FMFREE;
// Null until FRUST_register_callbacks() fills the three graphics cells, which it does before it
// hands the table over.
QW_FRU_graphics_f* g_cell_gosgmt = nullptr;
QW_FRU_graphics_f* g_cell_goopsg = nullptr;
QW_FRU_graphics_f* g_cell_goclsg = nullptr;
QW_FRU_open_read_f* g_cell_ffoprd = &QK_FFOPRD;
QW_FRU_open_write_f* g_cell_ffopwr = &QK_FFOPWR;
void* g_cell_empty1 = nullptr;
void* g_cell_empty2 = nullptr;
QW_FRU_close_f* g_cell_ffclos = &QK_FFCLOS;
QW_FRU_read_f* g_cell_ffread = &QK_FFREAD;
QW_FRU_write_f* g_cell_ffwrit = &QK_FFWRIT;
QW_FRU_seek_f* g_cell_ffseek = &FFSEEK;
QW_FRU_foreign_f* g_cell_foreign[6] = {&QK_FGCRCU, &QK_FGEVCU, &QK_FGPRCU, &QK_FGCRSU, &QK_FGEVSU, &QK_FGPRSU};

// The entries are positional, so their order has to follow the members of QW_FRU_table_s. The
// leading 1 is a plain value, the rest are cell addresses.
QW_FRU_table_s g_table = {1,
                          &g_cell_fstart,
                          &g_cell_fnop,
                          &g_cell_fstop,
                          &g_cell_fmallo,
                          &g_cell_fmfree,
                          &g_cell_gosgmt,
                          &g_cell_goopsg,
                          &g_cell_goclsg,
                          &g_cell_ffoprd,
                          &g_cell_ffopwr,
                          &g_cell_empty1,
                          &g_cell_empty2,
                          &g_cell_ffclos,
                          &g_cell_ffread,
                          &g_cell_ffwrit,
                          &g_cell_ffseek,
                          &g_cell_foreign[0],
                          &g_cell_foreign[1],
                          &g_cell_foreign[2],
                          &g_cell_foreign[3],
                          &g_cell_foreign[4],
                          &g_cell_foreign[5]};

// Formats into a fixed buffer. Text longer than 4095 characters is cut there, and a formatting
// error (negative n) gives an empty line. With newline set, a line feed is added unless the text
// already ends in one.
void vlog(bool newline, const char* format, va_list args) {
  char text[4096];
  int n = std::vsnprintf(text, sizeof text, format, args);
  std::string line(text, n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), sizeof text - 1));
  if (newline && (line.empty() || line.back() != '\n')) line += '\n';
  // Passed through "%s" because the finished text may itself contain percent signs.
  ERROR_lprintf("%s", line.c_str());
}

}  // namespace

FileRecord::FileRecord() = default;
FileRecord::~FileRecord() = default;

// Puts the record back to "not open": access -1 is what seek and close test for. The shared stream
// pointers are dropped here, so whatever needs them, such as choosing how to release a channel,
// has to come first.
void FileRecord::Reset() {
  compress.reset();
  body_start = 0xFFFFFFFFu;
  body_length = -1;
  line_length = 0;
  line[0] = '\0';
  line_split = false;
  format = -1;
  part_file = false;
  access = -1;
  parity = false;
  qy_stream.reset();
  memory_stream.reset();
  channel = 0;
  body_position = 0;
  body_total = 0;
}

// Guises count from 1 while the array counts from 0: guise 1 is element 0 and kGuiseCount is the
// last one accepted.
FileRecord* FRUST__record(int guise) {
  if (!g_records || guise < 1 || guise > kGuiseCount) return nullptr;
  return &(*g_records)[static_cast<size_t>(guise - 1)];
}

bool FRUST__records_exist() { return g_records != nullptr; }

void FRUST__record_error(int host_code) { g_last_cfi_error = host_code; }

// Turns a file-layer code into the negative host code and stores it as the last error. Codes above
// CFI_ERR_BASE up to CFI_ERR_LAST become their distance from the base, so CFI_ERR_BASE + 7 gives
// -7. Other codes just become negative. Zero returns early and leaves the stored error as it was.
int FRUST__host_code(int cfi_code) {
  if (cfi_code == 0) return 0;
  int code;
  if (cfi_code > CFI_ERR_BASE && cfi_code <= CFI_ERR_LAST)
    code = CFI_ERR_BASE - cfi_code;
  else
    code = cfi_code < 0 ? cfi_code : -cfi_code;
  FRUST__record_error(code);
  return code;
}

bool FRUST__token_on(const char* token) { return RDEBUG_ask_flag(token, 1) != 0; }
bool FRUST__tracing() { return FRUST__token_on("FRUST_DEBUG"); }

void FRUST__log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vlog(false, format, args);
  va_end(args);
}

void FRUST__trace(const char* format, ...) {
  // Tested before formatting, so a trace call costs little more than the flag lookup while the
  // token is off.
  if (!FRUST__tracing()) return;
  va_list args;
  va_start(args, format);
  vlog(true, format, args);
  va_end(args);
}

// Both conditions count: the host has to be in part-file context, and the guise has to be one of
// the four whose data lives inside the part file. Open for read and open for write both ask here,
// so they agree on where the data is.
bool FRUST__uses_part_file(int guise) {
  return vkierr.context == VKIERR_PART_FILE && (guise == 4 || guise == 8 || guise == 9 || guise == 11);
}

void FRUST__set_foreign_geometry_callbacks(QW_FRU_foreign_f* crcu, QW_FRU_foreign_f* evcu, QW_FRU_foreign_f* prcu,
                                           QW_FRU_foreign_f* crsu, QW_FRU_foreign_f* evsu, QW_FRU_foreign_f* prsu) {
  QW_FRU_foreign_f* given[6] = {crcu, evcu, prcu, crsu, evsu, prsu};
  // A null argument installs the failing stub rather than a null pointer, so the cell can still be
  // called and answers 4.
  for (int i = 0; i < 6; ++i) g_cell_foreign[i] = given[i] ? given[i] : &foreign_geometry_unavailable;
}

const QW_FRU_table_s& FRUST__callback_table() { return g_table; }

int FRUST__memory_area(int which) {
  switch (which) {
    case 0:
      return g_area_rendering;
    case 1:
      return g_area_gemkor;
    default:
      return g_area_small;
  }
}

// ---- Callbacks ----------------------------------------------------------------------------

void QK_FSTART(int* ifail) {
  *ifail = 0;
  try {
    // Starts nest: just the one that finds the count at zero builds the records and header
    // entries, and later ones only raise the count.
    if (g_start_count++ == 0) {
      g_records = std::make_unique<std::array<FileRecord, kGuiseCount>>();
      FRUST__build_header_entries();
      FRUST__set_naming_defaults_once();
    }
  } catch (const std::exception& e) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(e);
    severe.AddSourcePlace(__FILE__, __LINE__);
    severe.Report();
    FRUST_set_error(severe);
  }
}

void QK_FNOP(int* ifail) { status_ok(ifail); }

void QK_FSTOP(int* ifail) {
  *ifail = 0;
  // A stop without a matching start is ignored. Without this test the unsigned count would wrap
  // from 0 to its largest value.
  if (g_start_count == 0) return;
  // With two starts, the first stop lowers the count from 2 to 1 and keeps the records; the second
  // frees them.
  if (--g_start_count == 0) {
    g_records.reset();
    FRUST__free_header_entries();
  }
}

// Picks the area by size and reports failure through ifail, with *memory null, since no exception
// may leave the callback. Exhausted memory gets its own status, kNoMemory, and other errors give
// kFailure.
void FMALLO(int* nbytes, char** memory, int* ifail) {
  *memory = nullptr;
  *ifail = 0;
  try {
    make_memory_areas();
    // A zero or negative size becomes a request for 0 bytes, because a negative int cast straight
    // to size_t would be huge.
    size_t n = *nbytes > 0 ? static_cast<size_t>(*nbytes) : 0;
    // 1024 bytes still go to the small area. From 1025 on, g_rend_pool decides between the
    // rendering and the general area.
    SM_area_t area = n <= static_cast<size_t>(kSmallRequest) ? g_area_small
                     : g_rend_pool                           ? g_area_rendering
                                                             : g_area_gemkor;
    *memory = static_cast<char*>(SM_alloc_in_area(area, n));
  } catch (const std::exception& e) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(e);
    severe.AddSourcePlace(__FILE__, __LINE__);
    FRUST_set_error(severe);
    *memory = nullptr;
    *ifail = ERROR_is_out_of_memory_code(severe.askCode()) ? kNoMemory : kFailure;
  }
}

// The size is not needed: SM_free() gets the pointer alone, whichever of the areas FMALLO took it
// from.
void FMFREE(int* /*nbytes*/, char** memory, int* ifail) {
  *ifail = 0;
  try {
    SM_free(*memory);
  } catch (const std::exception& e) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(e);
    severe.AddSourcePlace(__FILE__, __LINE__);
    FRUST_set_error(severe);
    *ifail = kFailure;
  }
}

}  // namespace Kora::Frustrum

using namespace Kora::Frustrum;

extern "C" {

// May be called repeatedly: the graphics cells and the debug token are set up once, while the
// tables, the block size and the compression settings are handed over again on each call.
void FRUST_register_callbacks() {
  static bool graphics_filled = false;
  if (!graphics_filled) {
    g_cell_gosgmt = &QK_GOSGMT;
    g_cell_goopsg = &QK_GOOPSG;
    g_cell_goclsg = &QK_GOCLSG;
    graphics_filled = true;
  }
  QW_SESSION_register_fru_2(&g_table);
  QW_SESSION_register_indexio(&FRUST__indexio_table());
  static bool token_registered = false;
  if (!token_registered) {
    RDEBUG_register_token("FRUST_DEBUG");
    token_registered = true;
  }
  size_t block = BSM_ask_block_size();
  // The kernel block is a quarter of the memory manager's block less 32. A block size of 65536
  // would give 16384 - 32 = 16352.
  QW_MEMORY_set_block_size(static_cast<int>(block / 4) - 32);
  FRUST__read_compression_settings();
}

// Has the two-argument shape of a zlib free function; the first argument, zlib's opaque pointer,
// is not used.
void frust_zlib_free(void*, void* block) { SM_free(block); }

void FRUST_reset_last_cfi_error() {
  // Traced before the reset, so the log still shows the value that is about to be lost.
  FRUST__trace("FRUST_reset_last_cfi_error: %d", g_last_cfi_error);
  g_last_cfi_error = 0;
}

int FRUST_ask_last_cfi_error() { return g_last_cfi_error; }

int FRUST_ask_last_errno() {
  FRUST__trace("FRUST_ask_last_errno: %d", 0);
  return 0;
}

bool FMALLO_ask_rend_pool() { return g_rend_pool; }
void FMALLO_set_rend_pool(bool on) { g_rend_pool = on; }

}  // extern "C"
