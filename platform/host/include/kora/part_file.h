// The host's part-file common: the channel and part of the part file being read or written, the
// kernel-data preamble stored beside kernel data, per-part compression flags, mesh-load notices,
// the indexed-I/O context of kernel data, and the current QY stream of foreign-file import.
#pragma once

#include <kora/foreign_file_types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---- The part file being read or written ------------------------------------------------------
// While the host files a part it sets the channel of the part file (0 when none) and the part.
void PART_FILE_set_channel(int channel);
int PART_FILE_ask_channel();
void PART_FILE_set_part(unsigned part);
unsigned PART_FILE_ask_part();

// Compression flags of a part: PART_COMPRESS_KERNEL_DATA stores kernel data compressed.
constexpr unsigned PART_COMPRESS_KERNEL_DATA = 0x1u;
void PART_set_compression_flags(unsigned part, unsigned flags);
unsigned PART_ask_compression_flags(unsigned part);
// The flags of the part being filed (PART_FILE_ask_part).
unsigned PART_FILE_ask_compression_flags();

// ---- Kernel-data preamble ---------------------------------------------------------------------
// Three 32-bit values stored beside each piece of kernel data: the body start offset (bit 31
// marks compressed data), the body length, and the body length of the last mesh piece. The
// library that writes kernel data keeps them and registers how to reach them.
constexpr uint32_t PART_PREAMBLE_COMPRESSED_BIT = 0x80000000u;
using PART_preamble_get_fn_t = const uint32_t* (*)();
using PART_preamble_set_fn_t = void (*)(const uint32_t* values);
void PART_register_kernel_preamble_fns(PART_preamble_get_fn_t get, PART_preamble_set_fn_t set);
// False (and nothing changed) when no library registered them.
bool PART_ask_kernel_preamble(uint32_t values[3]);
bool PART_set_kernel_preamble(const uint32_t values[3]);

// ---- Mesh loads -------------------------------------------------------------------------------
// The kernel-data reader tells the host that a mesh piece begins and ends loading.
void PART_start_load_gemkor_mesh(const char* name);
void PART__end_load_gemkor_mesh();
// Loads begun and not yet ended, and the name of the last one begun.
int PART_ask_gemkor_mesh_loads_in_progress();
std::string PART_ask_last_gemkor_mesh_name();

// ---- Indexed input and output of kernel data --------------------------------------------------
namespace Kora::Part {

// What the host keeps for one piece of kernel data read or written at random positions.
struct GemkorIndexedIOContext {
  int open_mode = 0;  // 1 write, anything else read
  int guise = 0;
  int channel = 0;             // the kernel-data channel
  int format = 1;              // 1 binary, 2 text
  int skip_header = 1;         // as the open-for-read callback takes it
  int64_t start_position = 0;  // channel position of the first data byte
  int64_t position = 0;        // current position relative to the start
  int64_t extent = 0;          // highest position written relative to the start
  std::string temp_file_name;  // temporary file the data pass through, when used
  bool use_temp_file = false;
  bool temp_file_ready = false;  // the temporary file already holds the data
  int temp_channel = 0;          // channel of the open temporary file
};

}  // namespace Kora::Part

// ---- The current QY stream (foreign-file import) ----------------------------------------------
namespace Kora::QY {

// The bytes of a foreign file the host is importing, handed to readers as a channel, and the name
// of the file they came from (empty when they came from none).
class Stream {
 public:
  explicit Stream(std::vector<unsigned char> bytes, std::string file_name = {})
      : bytes_(std::move(bytes)), file_name_(std::move(file_name)) {}
  const std::vector<unsigned char>& Bytes() const { return bytes_; }
  const std::string& FileName() const { return file_name_; }
  bool IsClosed() const { return closed_; }
  void Close() { closed_ = true; }

 private:
  std::vector<unsigned char> bytes_;
  std::string file_name_;
  bool closed_ = false;
};

}  // namespace Kora::QY

// The host's other-CAD interop mode (off by default).
void QY_set_other_cad_interop_mode(bool on);
bool QY_ask_other_cad_interop_mode();
// The QY stream of the part the host is reading now (null when none).
void QY_set_current_stream(std::shared_ptr<Kora::QY::Stream> stream);
std::shared_ptr<Kora::QY::Stream> PART_ask_current_qy_stream();
// The name of the file the stream's bytes came from ("" for none or a null stream).
std::string CFI_ask_stream_name(const std::shared_ptr<Kora::QY::Stream>& stream);
// A read-only channel over the stream's bytes, as a file of `type`.
int QY_stream_to_channel(const std::shared_ptr<Kora::QY::Stream>& stream, int type, int* channel);
// Releases a channel made by QY_stream_to_channel.
int QY_release_channel(int channel);
void QY_close_stream(const std::shared_ptr<Kora::QY::Stream>& stream);
