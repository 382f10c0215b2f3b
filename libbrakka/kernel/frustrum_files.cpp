// The kernel file callbacks: open for read and write by guise and format (files, the host part
// file's channel, host memory streams and QY streams), the transmit header, binary and text
// reads and writes, seek and close.
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/frustrum_host.h>
#include <kora/memstream.h>
#include <kora/part_file.h>
#include <kora/threads.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/block_compression.h"
#include "kernel/frustrum_internal.h"
#include "kernel/kernel_file_names.h"

namespace Kora::Frustrum {
namespace {

namespace T = Kora::System::Threading;

// Largest piece moved by one channel call in uncompressed binary reads and writes. A transfer of
// 70000 bytes goes as 32767, 32767 and 4466.
constexpr int kMaxPiece = 32767;
constexpr int kStreamLine = 1024;

// A kernel file operation runs: the host knows, and the calling thread is the logical main
// thread until it ends (also when it ends by an exception).
class FileOperationScope {
 public:
  // The member main_thread_ is built before this body runs and destroyed after the destructor
  // body, so the status is on only while the thread already counts as the logical main thread.
  FileOperationScope() { FRUST_set_status(true); }
  ~FileOperationScope() { FRUST_set_status(false); }
  // A copy would switch the status off when it died, while the operation was still running.
  FileOperationScope(const FileOperationScope&) = delete;
  FileOperationScope& operator=(const FileOperationScope&) = delete;

 private:
  T::LogicalMainThreadScope main_thread_;
};

// Records a caught exception with the frustrum error store; answers status 99.
int caught(const std::exception& error, const char* file, int line) {
  Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
  severe.AddSourcePlace(file, line);
  severe.Report();
  FRUST_set_error(severe);
  return kFailure;
}

// Nothing can be converted from an exception of unknown type, so a new internal error is made,
// then reported and stored as in caught().
int caught_unknown(const char* file, int line) {
  Kora::Error::Severe severe(ERROR_CODE_INTERNAL, "unknown exception in a kernel file callback", file, line);
  severe.Report();
  FRUST_set_error(severe);
  return kFailure;
}

// Turns the result of body, or an exception out of it, into a status, so that no exception crosses
// into the kernel. Body is evaluated once, and the line recorded is that of the macro's use. Out
// parameters written before an exception keep their values.
#define FRUST_GUARD(ifail, body)                   \
  try {                                            \
    *(ifail) = (body);                             \
  } catch (const std::exception& error) {          \
    *(ifail) = caught(error, __FILE__, __LINE__);  \
  } catch (...) {                                  \
    *(ifail) = caught_unknown(__FILE__, __LINE__); \
  }

// The name comes with a length and need not end in a null character; copying stops at whichever
// comes first. A null pointer or a length of zero or less gives an empty name.
std::string name_text(const char* name, const int* length) {
  if (name == nullptr || length == nullptr || *length <= 0) return "";
  size_t n = 0;
  while (n < static_cast<size_t>(*length) && name[n] != '\0') ++n;
  return std::string(name, n);
}

// Maps the negative host codes to the statuses the kernel expects. A code without a status of its
// own ends as kOpenFailure.
int open_read_status(int code) {
  if (code == kCodeDiskFull) return kDiskFull;
  if (code == kCodeBadName || code == kCodeNameTooLong) return kBadName;
  if (code == kCodeNotFound) return kNotFound;
  return kOpenFailure;
}

// Differs from the read mapping in two places: a missing permission has its own status, and
// kCodeNotFound gives kFailure instead of kNotFound.
int open_write_status(int code) {
  if (code == kCodeDiskFull) return kDiskFull;
  if (code == kCodeBadName || code == kCodeNameTooLong) return kBadName;
  if (code == kCodeNoPermission) return kOpenForWrite4;
  if (code == kCodeNotFound) return kFailure;
  return kOpenFailure;
}

// Used for writing and closing, where XML is handled as lines of text. Reading does not use it and
// accepts kFormatText alone.
bool is_text_format(int format) { return format == kFormatText || format == kFormatXml; }

// Whether the directory of a file specification exists (a name without directory is fine).
bool directory_exists(const std::string& fspec) {
  std::string dir, file;
  CFI_split_fspec(fspec.c_str(), &dir, &file);
  return dir.empty() || CFI_directory_exists(dir.c_str());
}

// ---- Skipping headers ---------------------------------------------------------------------

bool skip_stream_header(Kora::System::MemoryStream& stream) {
  // Reads line by line and leaves the stream just after the end-of-header line. False means that a
  // read failed, which includes a header whose end line never comes.
  char line[kStreamLine + 1];
  bool first = true;
  for (;;) {
    int length = 0;
    if (stream.ReadLine(line, sizeof line, &length) != 0) return false;
    std::string text(line, static_cast<size_t>(length));
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.replace(text.size() - 2, 2, "\n");
    // Only the first line decides whether there is a header. Without the marker the line is data,
    // so the stream is rewound and nothing is lost.
    if (first && text.find("**ABCDEFG") == std::string::npos) {
      stream.Rewind();
      return true;
    }
    first = false;
    if (text.find("**END_OF_HEADER") != std::string::npos) return true;
  }
}

// Compares over the shorter of the two lengths, so a line cut short still matches its entry: 20
// characters against an entry of 80 are compared over 20. Empty input matches nothing.
bool matches_over_shorter(const char* line, size_t length, const std::string& entry) {
  size_t n = std::min(length, entry.size());
  return n > 0 && std::memcmp(line, entry.data(), n) == 0;
}

// Leaves the channel after the header. The first line has to be read to tell whether it belongs to
// a header, and a data line read that way is kept in the record for read_text().
int skip_text_header(FileRecord* rec, int channel) {
  char line[kLineBufferSize];
  int length = 0;
  int rc = CFI_read_line(channel, kMaxTextLine + 1, line, &length);
  // An empty file has no header to skip; the first read will report its end.
  if (rc == CFI_ERR_END_OF_FILE) return kOk;
  if (rc == CFI_ERR_LINE_TOO_LONG) {
    FRUST__record_error(kCodeLineTooLong);
    return kFailure;
  }
  if (rc != 0) {
    FRUST__log("FFSKIP_TXT: CFI_read_line() returned error %d skipping header\n", FRUST__host_code(rc));
    return kFailure;
  }
  // CFI_read_line() delivers the line without its line feed. It is put back for the comparison,
  // and because read_text() passes lines on with one.
  line[length++] = '\n';
  if (matches_over_shorter(line, static_cast<size_t>(length), FRUST__header_entry(1).text)) {
    const std::string& last = FRUST__header_entry(6).text;
    for (;;) {
      rc = CFI_read_line(channel, kMaxTextLine + 1, line, &length);
      // The file began with a header but stopped before its last entry, which has a status of its
      // own.
      if (rc == CFI_ERR_END_OF_FILE) return kHeaderEndOfFile;
      if (rc != 0) {
        FRUST__log("FFSKIP_TXT: CFI_read_line() returned error %d skipping header\n", FRUST__host_code(rc));
        return kFailure;
      }
      line[length++] = '\n';
      if (matches_over_shorter(line, static_cast<size_t>(length), last)) return kOk;
    }
  }
  // Not a header: the line is the first line of the data.
  std::memcpy(rec->line, line, static_cast<size_t>(length));
  // A length above zero makes read_text() deliver this line before it reads the channel again.
  rec->line_length = length;
  return kOk;
}

// Needs rec->body_length to hold the file size already, as it takes the header's bytes off it. It
// reads ahead to search, then sets the channel to the first byte of the body, or back to where it
// began if no header end was found.
int skip_binary_header(FileRecord* rec, int channel) {
  int64_t start = 0;
  if (int rc = CFI_get_position(channel, &start); rc != 0) {
    FRUST__log("FFSKIP_BIN: CFI_get_position() returned error %d\n", FRUST__host_code(rc));
    return kFailure;
  }
  const std::string& first = FRUST__header_entry(1).text;
  const std::string& last = FRUST__header_entry(6).text;
  constexpr int64_t kPiece = 2048;
  constexpr size_t kLongestHeader = 65536;
  std::string bytes;
  size_t found = std::string::npos;
  // The end of the header is looked for in the first 2048 bytes; a header that begins there
  // but is longer (its file specification may take 3468 characters) is followed to its end.
  for (bool more = true; more && found == std::string::npos;) {
    char buffer[kPiece];
    int64_t got = 0;
    int rc = CFI_READ_BYTES(channel, kPiece, buffer, &got);
    if (rc != 0 && rc != CFI_ERR_END_OF_FILE) {
      FRUST__log("FFSKIP_BIN: CFI_READ_BYTES() returned error %d\n", FRUST__host_code(rc));
      return kFailure;
    }
    // The end entry may straddle two pieces, so the search backs up by one byte less than its
    // length. With an entry of 20 bytes and 2048 bytes held, it resumes at 2029.
    const size_t searched = bytes.size() >= last.size() ? bytes.size() - last.size() + 1 : 0;
    bytes.append(buffer, static_cast<size_t>(got));
    found = bytes.find(last, searched);
    // Reading goes on only while the data begins like a header, so a file without one costs a
    // single piece. The 65536 limit ends the search when the last entry never turns up.
    more =
        rc == 0 && got > 0 && bytes.size() < kLongestHeader && matches_over_shorter(bytes.data(), bytes.size(), first);
  }
  int64_t target = start;
  if (found != std::string::npos) {
    int64_t skipped = static_cast<int64_t>(found + last.size());
    target = start + skipped;
    rec->body_length -= skipped;
  }
  if (int err = CFI_set_position(channel, target); err != 0) {
    FRUST__log("FFSKIP_BIN: CFI_set_position() returned error %d\n", FRUST__host_code(err));
    return kFailure;
  }
  return kOk;
}

// Measures the header and body of a part-file piece stored without a preamble: the header ends
// at the line feed after "**END_OF_HEADER", or after the "+" that pads a header of odd length;
// the body is everything after it.
int measure_part_file_piece(int channel, uint32_t* start, int64_t* length) {
  int64_t position = 0;
  if (int rc = CFI_get_position(channel, &position); rc != 0) {
    FRUST__host_code(rc);
    return kFailure;
  }
  char buffer[1000];
  int64_t got = 0;
  int rc = CFI_READ_BYTES(channel, sizeof buffer, buffer, &got);
  if (rc != 0 && rc != CFI_ERR_END_OF_FILE) {
    FRUST__host_code(rc);
    CFI_set_position(channel, position);
    return kFailure;
  }
  std::string text(buffer, static_cast<size_t>(got));
  size_t mark = text.find("**END_OF_HEADER");
  size_t feed = mark == std::string::npos ? std::string::npos : text.find('\n', mark);
  if (feed == std::string::npos) {
    CFI_set_position(channel, position);
    ERROR_internal(__FILE__, __LINE__, "There is something wrong with the Gemkor header.");
  }
  *start = static_cast<uint32_t>(feed + 1);
  // With the line feed at offset 516 the start is 517, which is odd; if a "+" stands there the
  // body starts at 518. An even start is left alone, since a "+" there is body data.
  if ((*start & 1) != 0 && text.size() > *start && text[*start] == '+') ++*start;
  if (int rc = CFI_set_position(channel, position + *start); rc != 0) {
    FRUST__host_code(rc);
    return kFailure;
  }
  int64_t total = 0;
  // The body is measured by reading it through to the end of the channel.
  std::string piece(20000, '\0');
  for (;;) {
    int64_t n = 0;
    int err = CFI_READ_BYTES(channel, 20000, piece.data(), &n);
    // Counted before the status is tested, so bytes that arrive together with the end-of-file code
    // are included.
    total += n;
    if (err == CFI_ERR_END_OF_FILE) break;
    if (err != 0) {
      FRUST__host_code(err);
      CFI_set_position(channel, position);
      return kFailure;
    }
  }
  *length = total;
  if (int rc = CFI_set_position(channel, position); rc != 0) {
    FRUST__host_code(rc);
    return kFailure;
  }
  return kOk;
}

// ---- Open for read ------------------------------------------------------------------------

// Kernel data inside the host's part file: the record reads or writes the part file's channel.
bool use_part_file_channel(FileRecord* rec, int* channel) {
  *channel = PART_FILE_ask_channel();
  if (*channel <= 0) {
    FRUST__record_error(kCodeBadChannel);
    return false;
  }
  rec->part_file = true;
  // Whatever format was asked for, data in the part file is handled as bytes.
  rec->format = kFormatBinary;
  return true;
}

// Opens in a fixed order: reset the record, find the source (memory stream, part file, QY stream
// or plain file), learn where the body starts and how long it is, pass the header, then note the
// body's position for later seeks. The record describes an open file only when kOk is returned.
int protected_ffoprd(int guise, int format, const std::string& name, int skip_header, int* channel_out,
                     int64_t* start_out) {
  FileRecord* rec = FRUST__record(guise);
  if (rec == nullptr) {
    FRUST__log("protected_ffoprd: no file record for guise %d\n", guise);
    return kFailure;
  }
  // Has to be paired with PART__end_load_gemkor_mesh(). The guard below makes that call when the
  // open fails, and the close callback makes it otherwise.
  if (guise == 11) PART_start_load_gemkor_mesh(name.c_str());
  rec->Reset();
  rec->format = format;
  rec->access = kAccessRead;

  int channel = 0;
  bool opened_here = false;
  // A failed open leaves nothing behind: the record is closed, a channel opened here closed,
  // a mesh load begun here ended.
  struct Undo {
    FileRecord* rec;
    int guise;
    int* channel;
    bool* opened;
    bool armed = true;
    ~Undo() {
      if (!armed) return;
      // False for the part file's channel, which therefore stays open. The QY stream is looked at
      // before Reset() drops it, because a channel made from such a stream is released, not
      // closed.
      if (*opened) {
        if (rec->qy_stream)
          QY_release_channel(*channel);
        else
          CFI_close(*channel, false);
      }
      rec->Reset();
      if (guise == 11) PART__end_load_gemkor_mesh();
    }
  } undo{rec, guise, &channel, &opened_here};

  // Stream names count only in memory-stream context; elsewhere the same text is treated as a file
  // name.
  if (vkierr.context == VKIERR_MEMORY_STREAM && name.rfind("stream:", 0) == 0) {
    auto stream = Kora::System::MEMSTREAM_find_by_name(name.c_str(), static_cast<int>(name.size()));
    if (!stream) {
      FRUST__record_error(kCodeNotFound);
      return kNotFound;
    }
    if (skip_header == 1 && !skip_stream_header(*stream)) {
      FRUST__log("protected_ffoprd: problem while attempting to skip over the header of the file\n");
      return kFailure;
    }
    rec->memory_stream = stream;
    // Forced to binary so that reads reach read_binary(), where the memory stream is handled. The
    // channel stays 0, and the record's stream pointer is what marks the source.
    rec->format = kFormatBinary;
    *channel_out = 0;
    undo.armed = false;
    return kOk;
  }

  if (FRUST__uses_part_file(guise)) {
    if (!use_part_file_channel(rec, &channel)) return kOpenFailure;
  } else {
    std::string fspec, simple;
    if (int status = FRUST__ffname(guise, format, name, &fspec, &simple); status != kOk) return status;
    int code = 0;
    if (!directory_exists(fspec)) {
      code = kCodeNoDirectory;
      FRUST__record_error(code);
    } else if (format == kFormatBinary) {
      int type = QY_ask_foreign_file_type(name.c_str());
      // Data of a foreign file type is read through the current QY stream, which supplies a
      // channel of its own. Type 0, kernel file types and interop mode open the file directly.
      if (!QY_ask_other_cad_interop_mode() && type != 0 && !QY_is_kernel_file_type(type)) {
        auto stream = PART_ask_current_qy_stream();
        if (!stream) {
          FRUST__log("protected_ffoprd: current QY stream is NULL\n");
          return kFailure;
        }
        code = FRUST__host_code(QY_stream_to_channel(stream, type, &channel));
        if (code == 0) rec->qy_stream = stream;
      } else {
        code = FRUST__host_code(
            CFI_open(fspec.c_str(), CFI_MODE_READ, CFI_TYPE_BINARY, CFI_FORMAT_BINARY, CFI_BOM_NONE, &channel));
      }
    } else if (format == kFormatText) {
      code = FRUST__host_code(
          CFI_open(fspec.c_str(), CFI_MODE_READ, CFI_TYPE_TEXT, CFI_FORMAT_TEXT, CFI_BOM_UTF8_SKIP, &channel));
    } else {
      FRUST__log("protected_ffoprd: unexpected format %d\n", format);
      return kFailure;
    }
    // Host codes are negative on failure and 0 on success, so this one test covers the missing
    // directory and all the open calls above.
    if (code < 0) return open_read_status(code);
    // Set before the next step, so that a failure to mark the channel permanent still closes it.
    opened_here = true;
    if (int rc = CFI_MARK_PERMANENT(channel); rc != 0) {
      FRUST__log("protected_ffoprd: CFI_MARK_PERMANENT() returned error %d\n", FRUST__host_code(rc));
      return kFailure;
    }
  }
  rec->channel = channel;

  if (rec->part_file) {
    const uint32_t* preamble = FRUST_get_preamble();
    uint32_t start = preamble[0];
    // The preamble holds the start in slot 0 and the length in slot 1; the length for guise 11 is
    // in slot 2.
    int64_t length = guise == 11 ? preamble[2] : preamble[1];
    // Both zero means that no preamble was stored, so the piece itself is measured.
    if (guise != 11 && preamble[0] == 0 && preamble[1] == 0) {
      if (int status = measure_part_file_piece(channel, &start, &length); status != kOk) return status;
    }
    if (start & kCompressedBit) {
      // The flag shares the word with the offset and has to be removed before the start is used as
      // a byte count.
      start &= ~kCompressedBit;
      if (FRUST__setup_compress(rec, channel, false) != Z_OK) {
        FRUST__log("QK_FFOPRD: failed to setup compress state\n");
        return kFailure;
      }
    }
    rec->body_start = start;
    rec->body_length = length;
    // Start and length with an odd sum were followed by one padding byte when written: 1000 + 333
    // = 1333 is odd. The close callback reads that byte.
    rec->parity = ((static_cast<int64_t>(start) + length) & 1) != 0;
  } else if (format == kFormatBinary) {
    int64_t size = 0;
    if (int rc = CFI_INQUIRE(channel, &size); rc != 0) {
      FRUST__log("protected_ffoprd: CFI_INQUIRE() returned error %d\n", FRUST__host_code(rc));
      return kFailure;
    }
    rec->body_start = 0;
    rec->body_length = size;
  }

  bool start_decompression = false;
  // 1 skips the header and 2 leaves the channel in front of it; other values are refused.
  if (skip_header == 1) {
    if (rec->part_file) {
      // The header of a part-file piece is passed by reading exactly body_start bytes, in portions
      // of at most 4096, so no search for its end is needed.
      int64_t left = rec->body_start;
      char scratch[4096];
      while (left > 0) {
        int64_t got = 0;
        int rc = CFI_READ_BYTES(channel, std::min<int64_t>(left, sizeof scratch), scratch, &got);
        if (rc != 0) {
          FRUST__log("protected_ffoprd: skipping bytes of binary header returned error %d\n", FRUST__host_code(rc));
          return kFailure;
        }
        left -= got;
      }
      // The header is stored uncompressed, so the switch comes after it has been passed. From here
      // on read_binary() hands reads to FRUST__compressed_read().
      if (rec->compress) {
        rec->compress->compressed = true;
        start_decompression = FRUST__threaded_decompress();
      }
    } else if (format == kFormatText) {
      if (int status = skip_text_header(rec, channel); status != kOk) return status;
    } else {
      if (int status = skip_binary_header(rec, channel); status != kOk) return status;
    }
  } else if (skip_header != 2) {
    return kFailure;
  }
  CFI_get_position(channel, start_out);
  // Seeks and indexed reads count from this position. Body_total keeps the full length, while
  // body_length counts down during sequential reads.
  rec->body_position = *start_out;
  rec->body_total = rec->body_length;
  // The decompression thread reads the channel from here on, so it starts last.
  if (start_decompression) FRUST_start_compression_threads(rec->compress.get(), channel, rec->body_length);
  *channel_out = channel;
  // Everything has succeeded, so the guard must no longer undo it.
  undo.armed = false;
  return kOk;
}

// ---- Open for write -----------------------------------------------------------------------

int protected_ffopwr(int guise, int format, const std::string& name, const char* part2, int part2_length, bool indexed,
                     int* channel_out) {
  FileRecord* rec = FRUST__record(guise);
  if (rec == nullptr) {
    FRUST__log("protected_ffopwr: no file record for guise %d\n", guise);
    return kFailure;
  }
  std::string fspec, simple;
  // Resolved before the reset, so a name that cannot be resolved leaves the record as it was.
  if (int status = FRUST__ffname(guise, format, name, &fspec, &simple); status != kOk) return status;
  rec->Reset();
  rec->access = kAccessWrite;
  rec->format = format;
  if (int status = FRUST__build_file_header_entries(format, guise, simple, fspec, part2, part2_length); status != kOk) {
    rec->Reset();
    return status;
  }

  int channel = 0;
  bool opened_here = false;
  struct Undo {
    FileRecord* rec;
    int* channel;
    bool* opened;
    bool armed = true;
    ~Undo() {
      if (!armed) return;
      rec->Reset();
      // The true passed here is what the close callback passes for an action other than
      // QW_FRU_close_normal. The part file's channel is never marked as opened here, so it stays
      // open.
      if (*opened) CFI_close(*channel, true);
    }
  } undo{rec, &channel, &opened_here};

  if (FRUST__uses_part_file(guise)) {
    if (!use_part_file_channel(rec, &channel)) return kOpenFailure;
    if ((PART_FILE_ask_compression_flags() & PART_COMPRESS_KERNEL_DATA) != 0 &&
        FRUST__setup_compress(rec, channel, true) != Z_OK) {
      FRUST__log("QK_FFOPWR: setup compress data failed\n");
      return kFailure;
    }
  } else {
    int code = 0;
    if (!directory_exists(fspec)) {
      code = kCodeNoDirectory;
      FRUST__record_error(code);
    } else if (format == kFormatBinary) {
      // Indexed output opens the file for reading as well as writing.
      int mode = indexed ? CFI_MODE_READ_WRITE : CFI_MODE_WRITE;
      code =
          FRUST__host_code(CFI_open(fspec.c_str(), mode, CFI_TYPE_BINARY, CFI_FORMAT_BINARY, CFI_BOM_NONE, &channel));
    } else {
      int mode = CFI_MODE_WRITE;
      bool exists = false;
      CFI_file_exists(fspec.c_str(), &exists);
      // An existing file of guise 3 is added to, while one of guise 10 is deleted before the new
      // one is opened.
      if (exists && guise == 3) mode = CFI_MODE_APPEND;
      if (exists && guise == 10) CFI_delete_file(fspec.c_str());
      code =
          FRUST__host_code(CFI_open(fspec.c_str(), mode, CFI_TYPE_TEXT, CFI_FORMAT_TEXT, CFI_BOM_UTF8_SKIP, &channel));
    }
    if (code < 0) return open_write_status(code);
    opened_here = true;
    if (int rc = CFI_MARK_PERMANENT(channel); rc != 0) {
      FRUST__log("protected_ffopwr: CFI_MARK_PERMANENT() returned error %d\n", FRUST__host_code(rc));
      return kFailure;
    }
  }
  rec->channel = channel;

  rec->body_start = 0;
  rec->body_length = 0;
  // Guises 9 and 11 are written without a header, so their body starts at offset 0.
  if (FRUST_ask_header_write_state() && guise != 9 && guise != 11) {
    int64_t written = 0;
    bool ok = true;
    for (int n = 1; n <= 6 && ok; ++n) {
      const HeaderEntry& entry = FRUST__header_entry(n);
      // An entry may exceed its capacity by one character at most; a longer one fails the open
      // before that entry is written.
      if (static_cast<int>(entry.text.size()) > entry.capacity + 1) {
        ok = false;
        break;
      }
      if (int rc = CFI_WRITE_BYTES(channel, static_cast<int64_t>(entry.text.size()), entry.text.data()); rc != 0) {
        FRUST__host_code(rc);
        ok = false;
      }
      written += static_cast<int64_t>(entry.text.size());
    }
    // Pads an odd header so that the body starts at an even offset: 517 bytes become 518. The
    // reader that measures a piece without a preamble recognises this "+".
    if (ok && rec->part_file && (written & 1) != 0) {
      if (int rc = CFI_WRITE_BYTES(channel, 1, "+"); rc != 0) {
        FRUST__host_code(rc);
        ok = false;
      }
      ++written;
    }
    if (!ok) {
      FRUST__log("protected_ffopwr: Error occurred writing header\n");
      return kFailure;
    }
    rec->body_start = static_cast<uint32_t>(written);
  }
  if (rec->compress) {
    // The flag travels in body_start to the preamble at close, where the next open for read finds
    // it.
    rec->body_start |= kCompressedBit;
    rec->compress->compressed = true;
    // The count begins at minus kTrailerSize, not at zero, and what it has grown to by the close
    // goes into the preamble.
    rec->body_length -= kTrailerSize;
    if (FRUST__threaded_compress()) FRUST_start_compression_threads(rec->compress.get(), channel, 0);
  }
  rec->body_position = 0;
  // Taken after the header is written, so position 0 of a later seek is the first byte of the
  // body.
  CFI_get_position(channel, &rec->body_position);
  *channel_out = channel;
  undo.armed = false;
  return kOk;
}

// ---- Read ---------------------------------------------------------------------------------

int read_binary(FileRecord* rec, int channel, int max, Kora::Part::GemkorIndexedIOContext* context, char* buffer,
                int* count) {
  // The source is chosen in order: memory stream, compressed data, plain channel. The first two
  // return from their own branch and never reach the counting below.
  if (rec->memory_stream) {
    int64_t got = 0;
    int rc = rec->memory_stream->Read(buffer, max, &got);
    if (rc == CFI_ERR_END_OF_FILE) return kEndOfFile;
    if (rc != 0) {
      FRUST__host_code(rc);
      return kReadFailure;
    }
    *count = static_cast<int>(got);
    return kOk;
  }
  if (rec->compress && rec->compress->compressed) return FRUST__compressed_read(rec, channel, max, buffer, count);
  int64_t left = rec->body_length;
  // Indexed reads may jump about, so the rest is worked out from the channel's position instead of
  // a running count. With the body at 518, a total of 1000 and the channel at 1218, 300 bytes are
  // left.
  if (context != nullptr) {
    int64_t position = 0;
    CFI_get_position(channel, &position);
    left = rec->body_position + rec->body_total - position;
  }
  if (left <= 0) return kEndOfFile;
  // Never reads past the body, since in a part file other data may follow it on the same channel.
  int64_t want = std::min<int64_t>(max, left);
  int64_t total = 0;
  while (total < want) {
    int64_t got = 0;
    int rc = CFI_READ_BYTES(channel, std::min<int64_t>(kMaxPiece, want - total), buffer + total, &got);
    total += got;
    // A short read is not an error: the bytes gathered so far are returned, and the end is
    // reported only when there are none.
    if (rc == CFI_ERR_END_OF_FILE) break;
    if (rc != 0) {
      FRUST__host_code(rc);
      return kReadFailure;
    }
  }
  // Keeps the running count for sequential reads. An indexed read leaves it alone because it does
  // not use it.
  if (context == nullptr) rec->body_length -= total;
  if (total == 0) return kEndOfFile;
  *count = static_cast<int>(total);
  return kOk;
}

// Fills the buffer with as many lines as fit, each ended by a line feed; guise 5 gets at most one
// line per call. What does not fit of the last line waits in the record for the next call.
int read_text(FileRecord* rec, int guise, int channel, int max, char* buffer, int* count) {
  int gathered = 0;
  int lines = 0;
  bool end_of_file = false;
  // Whether what was gathered began with a line read in this call (not the rest of a split one):
  // only an empty line of the file reads as its end, never the line feed ending a split line.
  bool whole_lines_only = !rec->line_split;
  while (gathered < max) {
    // A kept line, from a split or from the header check at open, is used up before the channel is
    // read again.
    if (rec->line_length == 0) {
      if (guise == 5 && lines >= 1) break;
      int length = 0;
      int rc = CFI_read_line(channel, kMaxTextLine + 1, rec->line, &length);
      if (rc == CFI_ERR_END_OF_FILE) {
        end_of_file = true;
        break;
      }
      if (rc != 0) {
        FRUST__host_code(rc);
        *count = 0;
        return kReadFailure;
      }
      rec->line[length++] = '\n';
      rec->line_length = length;
    }
    ++lines;
    int n = std::min(max - gathered, rec->line_length);
    std::memcpy(buffer + gathered, rec->line, static_cast<size_t>(n));
    gathered += n;
    if (n < rec->line_length) {
      // A line of 101 bytes read with max 64 gives 64 now; the other 37 move to the front of the
      // buffer, and line_split tells the next call that it starts in mid-line.
      std::memmove(rec->line, rec->line + n, static_cast<size_t>(rec->line_length - n));
      rec->line_length -= n;
      rec->line_split = true;
      break;
    }
    rec->line_length = 0;
    rec->line_split = false;
    if (guise == 5) break;
  }
  bool one_line_only = guise == 5 && lines >= 1;
  // Text gathered before the end of the file is still delivered, and the following call reports
  // the end. For guise 5 an empty line counts as the end too, unless the lone line feed closes a
  // split line.
  if ((end_of_file || one_line_only) && (gathered == 0 || (gathered == 1 && buffer[0] == '\n' && whole_lines_only))) {
    *count = 0;
    return kEndOfFile;
  }
  *count = gathered;
  return kOk;
}

int protected_ffread(int guise, int channel, int max, Kora::Part::GemkorIndexedIOContext* context, char* buffer,
                     int* count) {
  *count = 0;
  FileRecord* rec = FRUST__record(guise);
  if (rec == nullptr || rec->access != kAccessRead) {
    FRUST__log("protected_uf_ffread: guise %d is not open for reading\n", guise);
    return kFailure;
  }
  // A request for no bytes succeeds with count 0 and is not taken for the end of the file.
  if (max <= 0) return kOk;
  if (rec->format == kFormatBinary) return read_binary(rec, channel, max, context, buffer, count);
  if (rec->format == kFormatText) return read_text(rec, guise, channel, max, buffer, count);
  FRUST__log("protected_uf_ffread: unexpected format %d\n", rec->format);
  return kFailure;
}

// ---- Write --------------------------------------------------------------------------------

int write_binary(FileRecord* rec, int channel, int count, const char* buffer,
                 Kora::Part::GemkorIndexedIOContext* context) {
  if (rec->compress && rec->compress->compressed) return FRUST__compressed_write(rec, channel, buffer, count);
  int done = 0;
  while (done < count) {
    int piece = std::min(kMaxPiece, count - done);
    if (int rc = CFI_WRITE_BYTES(channel, piece, buffer + done); rc != 0) {
      int code = FRUST__host_code(rc);
      FRUST__log("FFWRIT_BIN:%d: CFI_WRITE_BYTES error code %d\n", __LINE__, code);
      // A full disk is told apart from other write errors so that the kernel can report it as
      // such.
      int status = code == kCodeDiskFull ? kDiskFull : kWriteFailure;
      FRUST__log("FFWRIT_BIN: returning %d for ier %d\n", status, code);
      return status;
    }
    done += piece;
  }
  if (context != nullptr) {
    int64_t position = 0;
    CFI_get_position(channel, &position);
    // Indexed writes may go back over earlier data, so the length is the farthest point reached.
    // With the body at 518, a write ending at 1018 gives 500, and a later one ending at 700 leaves
    // it at 500.
    rec->body_length = std::max(rec->body_length, position - rec->body_position);
  } else {
    rec->body_length += count;
  }
  return kOk;
}

// Takes the line as an argument so that the log names the place of the failure and not this
// helper.
int text_write_failure(int code, int line) {
  FRUST__log("FFWRIT_TXT:%d: CFI_write_line() error code %d\n", line, code);
  int status = code == kCodeDiskFull ? kDiskFull : kWriteFailure;
  FRUST__log("FFWRIT_TXT: returning %d for ier %d\n", status, code);
  return status;
}

// Characters gather in the record until a line feed sends them out, so a line may arrive over
// several calls. An unfinished last line is written by the close callback.
int write_text(FileRecord* rec, int channel, int count, const char* buffer) {
  for (int i = 0; i < count; ++i) {
    char c = buffer[i];
    if (c == '\n') {
      int rc = CFI_write_line(channel, rec->line, rec->line_length);
      // Cleared before the status is tested, so a line that failed is not written again at close.
      rec->line_length = 0;
      if (rc != 0) return text_write_failure(FRUST__host_code(rc), __LINE__);
      continue;
    }
    // A reader takes lines of at most 3567 characters (with their line feed and end, the 3569 of
    // the buffer), so a longer line is refused here rather than written where none can read it.
    if (rec->line_length >= kMaxTextLine) {
      rec->line_length = 0;
      FRUST__record_error(kCodeLineTooLong);
      return text_write_failure(kCodeLineTooLong, __LINE__);
    }
    rec->line[rec->line_length++] = c;
  }
  return kOk;
}

int protected_ffwrit(int guise, int channel, int count, const char* buffer,
                     Kora::Part::GemkorIndexedIOContext* context) {
  FileRecord* rec = FRUST__record(guise);
  if (rec == nullptr || rec->access != kAccessWrite) {
    FRUST__log("qk_ffwrit_impl: guise %d is not open for writing\n", guise);
    return kFailure;
  }
  if (count <= 0) return kOk;
  // The part file is tested first, because its data goes out as bytes whatever the format.
  if (rec->part_file || rec->format == kFormatBinary) return write_binary(rec, channel, count, buffer, context);
  if (is_text_format(rec->format)) return write_text(rec, channel, count, buffer);
  FRUST__log("qk_ffwrit_impl: unexpected failure\n");
  return kFailure;
}

// ---- Seek ---------------------------------------------------------------------------------

int protected_ffseek(int guise, int channel, uint64_t position) {
  FileRecord* rec = FRUST__record(guise);
  // An access below zero marks a record that is not open.
  if (rec == nullptr || rec->access < 0) return kFailure;
  if (rec->compress && rec->compress->compressed) {
    FRUST__log("FFSEEK: Compressed stream doesn't support seek.\n");
    return kFailure;
  }
  if (rec->memory_stream) return kFailure;
  // The body begins where the open left the channel, which in a part file is not its start.
  int64_t target = rec->body_position + static_cast<int64_t>(position);
  if (int rc = CFI_set_position(channel, target); rc != 0) {
    FRUST__host_code(rc);
    return kFailure;
  }
  if (rec->access == kAccessRead) {
    // Sequential reads continue with the right remainder: a total of 1000 and position 100 leave
    // 900. A position beyond the end gives a negative rest, which read_binary() answers as the end
    // of the file.
    rec->body_length = rec->body_total - static_cast<int64_t>(position);
    // A kept line belongs to the old position and would otherwise be delivered first after the
    // seek.
    rec->line_length = 0;
    rec->line_split = false;
  }
  return kOk;
}

// ---- Close --------------------------------------------------------------------------------

int protected_ffclos(int guise, int channel, int action) {
  if (guise < 1 || guise > kGuiseCount) return kOk;
  FileRecord* rec = FRUST__record(guise);
  if (rec == nullptr) return kOk;
  if (rec->access != kAccessRead && rec->access != kAccessWrite) {
    FRUST__log("QK_FFCLOS: unexpected file_ptr->access == %d\n", rec->access);
    return kFailure;
  }
  // Runs on the early return and on an exception as well, so the record is free for the next open
  // whatever the outcome.
  struct ResetAtEnd {
    FileRecord* rec;
    ~ResetAtEnd() { rec->Reset(); }
  } reset{rec};
  // The channel noted at open wins over the one passed in. A memory stream has 0 there, and the
  // test before closing leaves it out.
  if (rec->channel != 0) channel = rec->channel;
  int status = kOk;
  if (rec->access == kAccessRead) {
    // A decompression thread still reading ahead must stop before anyone else touches the channel.
    FRUST__free_compress(rec);
    // Reads the padding byte after an odd body, so that the host's next read from the shared
    // channel starts behind it.
    if (rec->part_file && rec->parity) {
      char skipped;
      int64_t got = 0;
      CFI_READ_BYTES(channel, 1, &skipped, &got);
    }
    if (guise == 11) PART__end_load_gemkor_mesh();
  } else if (!rec->part_file && is_text_format(rec->format)) {
    // The last line had no line feed yet and would be lost without this write.
    if (rec->line_length > 0) {
      int rc = CFI_write_line(channel, rec->line, rec->line_length);
      rec->line_length = 0;
      if (rc != 0) status = FRUST__host_code(rc) == kCodeDiskFull ? kDiskFull : kFailure;
    }
  } else if (rec->part_file) {
    if (rec->compress) {
      // Comes before the length is taken below, so a change it makes to body_length still reaches
      // the preamble.
      if (int finished = FRUST__finish_compressed_write(rec, channel); finished != kOk) return finished;
    }
    int64_t length = rec->body_length;
    // The preamble slots have 32 bits, so 4294967294 is the longest body accepted; a larger length
    // would be cut by the cast.
    if (length >= 4294967295LL)
      ERROR_raise(__FILE__, __LINE__, 641289, "Gemkor data %lld has exceeded the Gemkor body size",
                  static_cast<long long>(length));
    uint32_t* preamble = FRUST_get_preamble();
    // The mesh length has slot 2 to itself and leaves the other two slots as they are, while a
    // main body fills slots 0 and 1 and sets slot 2 to 0.
    if (guise == 11) {
      preamble[2] = static_cast<uint32_t>(length);
    } else {
      preamble[0] = rec->body_start;
      preamble[1] = static_cast<uint32_t>(length);
      preamble[2] = 0;
    }
    // The flag bit is masked out because it is no part of the offset. The sum decides the padding
    // exactly as the open for read works it out, so writer and reader agree on the extra byte.
    if (((static_cast<int64_t>(rec->body_start & ~kCompressedBit) + length) & 1) != 0) {
      if (int rc = CFI_WRITE_BYTES(channel, 1, "0"); rc != 0)
        status = FRUST__host_code(rc) == kCodeDiskFull ? kDiskFull : kFailure;
    }
  } else if (rec->format != kFormatBinary) {
    FRUST__log("QK_FFCLOS: file_ptr->part_file is NULL\n");
    status = kFailure;
  }
  if (!rec->part_file && !rec->memory_stream && channel > 0) {
    int rc;
    if (rec->qy_stream) {
      rc = QY_release_channel(channel);
      // The stream itself is closed only if the part has no current QY stream any more.
      if (!PART_ask_current_qy_stream()) QY_close_stream(rec->qy_stream);
    } else {
      rc = CFI_close(channel, action != QW_FRU_close_normal);
    }
    // An earlier failure keeps its status; a close error is reported only if all went well before
    // it.
    if (rc != 0 && status == kOk) status = FRUST__host_code(rc) == kCodeDiskFull ? kDiskFull : kCloseFailure;
  }
  return status;
}

}  // namespace

// ---- The callbacks ------------------------------------------------------------------------

void QK_FFOPRD(const int* guise, const int* format, const char* name, const int* name_length, const int* skip_header,
               int* channel, int64_t* start_position, int* ifail) {
  // Declared before the guard, so the status and the main-thread role also cover the reporting of
  // an exception.
  FileOperationScope scope;
  *channel = 0;
  *start_position = 0;
  FRUST_GUARD(ifail,
              protected_ffoprd(*guise, *format, name_text(name, name_length), *skip_header, channel, start_position));
}

void QK_FFOPWR(const int* guise, const int* format, const char* name, const int* name_length, const char* part2_text,
               const int* part2_length, const int* indexed, int* channel, int* ifail) {
  *channel = 0;
  // The pointers for the second text's length and for the indexed flag may be null, which means
  // length 0 and not indexed.
  FRUST_GUARD(ifail, protected_ffopwr(*guise, *format, name_text(name, name_length), part2_text,
                                      part2_length ? *part2_length : 0, indexed && *indexed != 0, channel));
}

void QK_FFREAD(const int* guise, const int* channel, const int* max_count, void* indexed_context, char* buffer,
               int* count, int* ifail) {
  *count = 0;
  // A null context means sequential reading; with a context, the rest of the body is worked out
  // from the channel position.
  FRUST_GUARD(ifail,
              protected_ffread(*guise, *channel, *max_count,
                               static_cast<Kora::Part::GemkorIndexedIOContext*>(indexed_context), buffer, count));
}

// Shared entry for both kinds of write: QK_FFWRIT passes a null context, so the length is summed
// up, and with a context it follows the channel position.
void qk_ffwrit_impl(const int* guise, const int* channel, const int* count, const char* buffer,
                    Kora::Part::GemkorIndexedIOContext* context, int* ifail) {
  FRUST_GUARD(ifail, protected_ffwrit(*guise, *channel, *count, buffer, context));
}

void QK_FFWRIT(const int* guise, const int* channel, const int* count, const char* buffer, int* ifail) {
  qk_ffwrit_impl(guise, channel, count, buffer, nullptr, ifail);
}

int FFSEEK(int guise, int channel, uint32_t position_high, uint32_t position_low) {
  int status = kFailure;
  // Joins the two halves into one 64-bit position: high 1 and low 16 give 4294967312. The cast has
  // to come before the shift, since shifting a 32-bit value by 32 is undefined.
  FRUST_GUARD(&status, protected_ffseek(guise, channel, (static_cast<uint64_t>(position_high) << 32) | position_low));
  return status;
}

void QK_FFCLOS(const int* guise, const int* channel, const int* action, int* ifail) {
  FileOperationScope scope;
  FRUST_GUARD(ifail, protected_ffclos(*guise, *channel, *action));
}

}  // namespace Kora::Frustrum
