// Shared fixture of the kernel file callback tests: file records started, a part file over a
// memory channel, helpers that save and load one piece of kernel data through the callbacks.
#pragma once

#include <gtest/gtest.h>
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/frustrum_host.h>
#include <kora/part_file.h>
#include <kora/sm.h>
#include <kora/syslog.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/block_compression.h"
#include "kernel/frustrum_internal.h"
#include "kernel/kernel_file_names.h"

namespace frust_test {

using namespace Kora::Frustrum;

// Text that looks like transmitted kernel data: records with varied coordinates.
inline std::string KernelLikeData(size_t bytes, unsigned seed = 1) {
  std::string out;
  out.reserve(bytes + 128);
  unsigned x = seed * 2654435761u + 1;
  int record = 0;
  while (out.size() < bytes) {
    x = x * 1664525u + 1013904223u;
    char line[160];
    int n = std::snprintf(line, sizeof line, "%d 31 %d %d 0 %.15g %.15g %.15g 1 0 0 +\n", ++record, (x >> 8) % 997,
                          (x >> 3) % 61, (x % 100000) * 1e-5 - 0.5, ((x >> 7) % 100000) * 1e-4,
                          ((x >> 13) % 100000) * -2e-5);
    out.append(line, static_cast<size_t>(n));
  }
  out.resize(bytes);
  return out;
}

inline void SetEnv(const char* name, const char* value) {
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

inline uint32_t Be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// In-use bytes of the "GemkorCompression" area over all its member areas.
inline uint64_t CompressionMemoryInUse() {
  SM_area_statistics_s stats{};
  SM_ask_master_area_statistics(FRUST__compression_area(), &stats, nullptr);
  return stats.persistent_in_use;
}

class FrustrumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vkierr = VKIERRTYP{};
    int ifail = 0;
    QK_FSTART(&ifail);
    FRUST_set_header_write_state(false);
    uint32_t zero[3] = {0, 0, 0};
    FRUST_set_preamble(zero);
    part_ = std::make_shared<CFI_memory_t>();
    FRUST_reset_last_cfi_error();
    FRUST_clear_error();
  }

  void TearDown() override {
    ClosePartChannel();
    int ifail = 0;
    QK_FSTOP(&ifail);
    FRUST_simulate_disk_full_after(0);
    CFI_fail_nth_write(0, 0);
    FRUST__fail_nth_block_allocation(0);
    FRUST__set_compress_block_hook(nullptr);
    vkierr = VKIERRTYP{};
    PART_set_compression_flags(kPart, 0);
    PART_FILE_set_part(0);
  }

  // Compression settings as the environment gives them at registration.
  static void Settings(bool threaded_compress, bool threaded_decompress, const char* level = nullptr) {
    SetEnv("QKII_THREADED_COMPRESS", threaded_compress ? nullptr : "0");
    SetEnv("QKII_THREADED_DECOMPRESS", threaded_decompress ? nullptr : "0");
    SetEnv("QKII_PART_COMPRESSION_LEVEL", level);
    FRUST__read_compression_settings();
  }

  void OpenPartChannel(int mode) {
    ClosePartChannel();
    ASSERT_EQ(CFI_open_memory(part_, mode, &part_channel_), 0);
    PART_FILE_set_channel(part_channel_);
    vkierr.context = VKIERR_PART_FILE;
  }
  void ClosePartChannel() {
    if (part_channel_ != 0) CFI_close(part_channel_, false);
    part_channel_ = 0;
    PART_FILE_set_channel(0);
  }

  struct Result {
    int open = 0;
    int write = 0;  // first failed write, or 0
    int close = 0;
    bool ok() const { return open == 0 && write == 0 && close == 0; }
  };

  // Writes one piece of kernel data into the part file through the callbacks, as the kernel does.
  Result SavePiece(const std::string& data, bool compress, int guise = 4, size_t chunk = 10000,
                   const char* part2 = "") {
    OpenPartChannel(CFI_MODE_WRITE);
    PART_FILE_set_part(kPart);
    PART_set_compression_flags(kPart, compress ? PART_COMPRESS_KERNEL_DATA : 0);
    Result r;
    int format = kFormatBinary;
    const char* key = "piece";
    int key_length = 5;
    int p2_length = static_cast<int>(std::strlen(part2));
    int indexed = 0;
    int channel = 0;
    QK_FFOPWR(&guise, &format, key, &key_length, part2, &p2_length, &indexed, &channel, &r.open);
    if (r.open != 0) return r;
    for (size_t pos = 0; pos < data.size() && r.write == 0; pos += chunk) {
      int n = static_cast<int>(std::min(chunk, data.size() - pos));
      QK_FFWRIT(&guise, &channel, &n, data.data() + pos, &r.write);
    }
    int action = r.write == 0 ? QW_FRU_close_normal : QW_FRU_close_abort;
    QK_FFCLOS(&guise, &channel, &action, &r.close);
    return r;
  }

  // Reads one piece back from the start of the part file; answers the first failing status
  // (0 when it read to the end of the data).
  int LoadPiece(std::string* out, int guise = 4, int chunk = 7000, int read_limit = -1) {
    OpenPartChannel(CFI_MODE_READ);
    out->clear();
    int format = kFormatBinary;
    int key_length = 5;
    int skip = 1;
    int channel = 0;
    int64_t start = 0;
    int ifail = 0;
    QK_FFOPRD(&guise, &format, "piece", &key_length, &skip, &channel, &start, &ifail);
    if (ifail != 0) return ifail;
    std::vector<char> buffer(static_cast<size_t>(chunk));
    int status = 0;
    for (;;) {
      if (read_limit >= 0 && static_cast<int>(out->size()) >= read_limit) break;
      int count = 0;
      QK_FFREAD(&guise, &channel, &chunk, nullptr, buffer.data(), &count, &ifail);
      if (ifail == kEndOfFile) break;
      if (ifail != 0) {
        status = ifail;
        break;
      }
      out->append(buffer.data(), static_cast<size_t>(count));
    }
    int action = status == 0 ? QW_FRU_close_normal : QW_FRU_close_abort;
    int close = 0;
    QK_FFCLOS(&guise, &channel, &action, &close);
    return status != 0 ? status : close;
  }

  std::string PartBytes() const { return std::string(part_->begin(), part_->end()); }

  static constexpr unsigned kPart = 77;
  std::shared_ptr<CFI_memory_t> part_;
  int part_channel_ = 0;
};

}  // namespace frust_test
