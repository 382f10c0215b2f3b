// Host memory streams: byte streams held in memory that the kernel can read and write as files
// named "stream:" followed by the stream's hexadecimal address. Names are resolved through a
// registry of the live streams, so a stale or made-up address finds nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Kora::System {

class MemoryStream {
 public:
  // A new stream holding `contents`, positioned at its start, entered in the registry.
  static std::shared_ptr<MemoryStream> Create(std::string contents = {});
  ~MemoryStream();
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  // The address that names the stream, and its file name "stream:%llx".
  uint64_t Address() const;
  std::string Name() const;

  // Reads up to `max` bytes; `got` says how many. Nothing left gives CFI_ERR_END_OF_FILE.
  int Read(void* buffer, int64_t max, int64_t* got);
  // Reads one line like fgets: at most capacity - 1 characters, through the line feed when it
  // comes first, then a terminating zero. Nothing left gives CFI_ERR_END_OF_FILE.
  int ReadLine(char* buffer, int capacity, int* length);
  int Write(const void* buffer, int64_t count);
  void Rewind();
  int64_t Position() const;
  std::string Contents() const;
  // Makes every later read fail with `code` (0 ends this); for tests of read failures.
  void SetReadFailure(int code);

 private:
  struct Key {};

 public:
  explicit MemoryStream(Key) {}

 private:
  mutable std::mutex mutex_;
  std::string data_;
  size_t position_ = 0;
  int read_failure_ = 0;
};

// The live stream an address names, or null when no live stream has that address.
std::shared_ptr<MemoryStream> MEMSTREAM_find(uint64_t address);
// The live stream a name "stream:<hex>" names; null for any other name or an unknown address.
std::shared_ptr<MemoryStream> MEMSTREAM_find_by_name(const char* name, int length);
int MEMSTREAM_ask_live_count();

}  // namespace Kora::System
