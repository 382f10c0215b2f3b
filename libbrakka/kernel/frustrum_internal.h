// Shared internals of the kernel file callbacks: the file records, the process-wide state, the
// conversion of host file-layer codes, tracing, and the callbacks the kernel's tables hold.
#pragma once

#include <frustrum.h>
#include <gemkor/qw_frustrum.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Kora::System {
class MemoryStream;
}
namespace Kora::QY {
class Stream;
}
namespace Kora::Part {
struct GemkorIndexedIOContext;
}

namespace Kora::Frustrum {

constexpr int kGuiseCount = 12;
constexpr int kLineBufferSize = 3569;
// Text lines read from kernel files: at most this many characters before the added line feed.
constexpr int kMaxTextLine = 3567;
constexpr uint32_t kCompressedBit = 0x80000000u;
constexpr int kAccessRead = 1;
constexpr int kAccessWrite = 2;
constexpr int kFormatBinary = 1;
constexpr int kFormatText = 2;
constexpr int kFormatXml = 4;

// Host codes (negative numbers) the callbacks interpret.
constexpr int kCodeNotFound = -1;
constexpr int kCodeNoPermission = -4;
constexpr int kCodeBadName = -5;
constexpr int kCodeNameTooLong = -6;
constexpr int kCodeBadChannel = -8;
constexpr int kCodeEndOfFile = -23;
constexpr int kCodeNoDirectory = -42;
constexpr int kCodeDecompression = -59;
constexpr int kCodeDiskFull = -120;
constexpr int kCodeLineTooLong = -181;

// Status values (ifail) of the callbacks.
enum Status : int {
  kOk = 0,
  kBadName = 1,
  kNotFound = 2,
  kOpenForWrite4 = 3,
  kEndOfFile = 4,
  kOpenFailure = 10,
  kDiskFull = 11,
  kWriteFailure = 12,
  kReadFailure = 13,
  kCloseFailure = 14,
  kNoMemory = 15,
  kHeaderEndOfFile = 16,
  kFailure = 99
};

struct CompressState;

// One open kernel file: record n serves guise n.
struct FileRecord {
  FileRecord();
  ~FileRecord();
  // Back to the closed state: format, access, offset and length -1, the rest 0 or none.
  void Reset();

  uint32_t body_start = 0xFFFFFFFFu;  // header bytes before the data; bit 31: compressed
  int64_t body_length = -1;           // data left to read, or written so far
  int line_length = 0;                // buffered partial text line
  char line[kLineBufferSize] = {};
  bool line_split = false;  // the buffered text is the rest of a line split by a read
  int format = -1;
  bool part_file = false;
  int access = -1;
  bool parity = false;
  std::unique_ptr<CompressState> compress;
  std::shared_ptr<Kora::QY::Stream> qy_stream;
  std::shared_ptr<Kora::System::MemoryStream> memory_stream;
  // Where the data begin on the channel and how long they are, for seeks.
  int channel = 0;
  int64_t body_position = 0;
  int64_t body_total = 0;
};

// The record of a guise, or null when the guise is outside 1..12 or no start callback made the
// records.
FileRecord* FRUST__record(int guise);
bool FRUST__records_exist();

// Turns a host file-layer code into the negative host number (1020000 - code for the file
// layer's own codes) and records it as the last error; answers that number (0 stays 0).
int FRUST__host_code(int cfi_code);
void FRUST__record_error(int host_code);

// Whether the FRUST_DEBUG token is on.
bool FRUST__tracing();
// Writes to the system log; the traced forms only while tracing.
void FRUST__log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FRUST__trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool FRUST__token_on(const char* token);

// Whether the guise's data go through the host part file's channel (vkierr 8, guises 4, 8, 9, 11).
bool FRUST__uses_part_file(int guise);

// Compression settings read at registration.
bool FRUST__threaded_compress();
bool FRUST__threaded_decompress();
int FRUST__compression_level();
void FRUST__read_compression_settings();

// The file callbacks themselves (the cells of the kernel's callback table).
void QK_FSTART(int* ifail);
void QK_FNOP(int* ifail);
void QK_FSTOP(int* ifail);
void FMALLO(int* nbytes, char** memory, int* ifail);
void FMFREE(int* nbytes, char** memory, int* ifail);
void QK_FFOPRD(const int* guise, const int* format, const char* name, const int* name_length, const int* skip_header,
               int* channel, int64_t* start_position, int* ifail);
void QK_FFOPWR(const int* guise, const int* format, const char* name, const int* name_length, const char* part2_text,
               const int* part2_length, const int* indexed, int* channel, int* ifail);
void QK_FFREAD(const int* guise, const int* channel, const int* max_count, void* indexed_context, char* buffer,
               int* count, int* ifail);
void QK_FFWRIT(const int* guise, const int* channel, const int* count, const char* buffer, int* ifail);
void qk_ffwrit_impl(const int* guise, const int* channel, const int* count, const char* buffer,
                    Kora::Part::GemkorIndexedIOContext* context, int* ifail);
int FFSEEK(int guise, int channel, uint32_t position_high, uint32_t position_low);
void QK_FFCLOS(const int* guise, const int* channel, const int* action, int* ifail);

// The indexed-I/O table.
const QW_INDEXIO_table_s& FRUST__indexio_table();

// The foreign-geometry cells of the callback table: the foreign-geometry callbacks; a null one is
// replaced by a cell that reports failure (status 4).
void FRUST__set_foreign_geometry_callbacks(QW_FRU_foreign_f* crcu, QW_FRU_foreign_f* evcu, QW_FRU_foreign_f* prcu,
                                           QW_FRU_foreign_f* crsu, QW_FRU_foreign_f* evsu, QW_FRU_foreign_f* prsu);

// What the kernel was last given (tests read it).
const QW_FRU_table_s& FRUST__callback_table();

// Kernel memory areas made so far (tests read them): "Gemkor Rendering", "Gemkor", "Small Gemkor".
int FRUST__memory_area(int which);

}  // namespace Kora::Frustrum
