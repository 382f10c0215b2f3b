// Feeds arbitrary bytes as the kernel data of a part file, compressed or not, through the read
// path of the kernel file callbacks: open for read over a memory channel, read to the end, close.
// The first bytes of an input choose the preamble and the way of reading:
//   byte 0: bit 0 compressed, bit 1 threaded decompression, bit 2 no preamble (the header is
//           measured), bit 3 mesh guise, bit 4 skip-header 2, bit 5 a length that may claim
//           more than there is;
//   bytes 1-2: body start, bytes 3-6: body length (both taken modulo what there is);
//   byte 7: read size; the rest is the part file.
// With FRUST_FUZZ_SEED_DIR set, the first run writes valid pieces there as a starting corpus.
#include <kora/cfi.h>
#include <kora/frustrum_host.h>
#include <kora/part_file.h>
#include <kora/syslog.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/block_compression.h"
#include "kernel/frustrum_internal.h"

namespace {

using namespace Kora::Frustrum;

constexpr size_t kPrefix = 8;

void set_threaded(bool compress, bool decompress) {
  setenv("QKII_THREADED_COMPRESS", compress ? "1" : "0", 1);
  setenv("QKII_THREADED_DECOMPRESS", decompress ? "1" : "0", 1);
  FRUST__read_compression_settings();
}

// Writes one piece through the callbacks into `out`; answers the preamble it got.
void write_piece(const std::string& data, bool compress, bool threaded, bool header, std::vector<unsigned char>* out,
                 uint32_t preamble[3]) {
  auto buffer = std::make_shared<CFI_memory_t>();
  int channel = 0;
  CFI_open_memory(buffer, CFI_MODE_WRITE, &channel);
  PART_FILE_set_channel(channel);
  PART_set_compression_flags(1, compress ? PART_COMPRESS_KERNEL_DATA : 0);
  FRUST_set_header_write_state(header);
  set_threaded(threaded, threaded);
  int guise = 4, format = 1, length = 4, p2 = 0, indexed = 0, kernel_channel = 0, ifail = 0;
  QK_FFOPWR(&guise, &format, "fuzz", &length, "", &p2, &indexed, &kernel_channel, &ifail);
  int n = static_cast<int>(data.size());
  QK_FFWRIT(&guise, &kernel_channel, &n, data.data(), &ifail);
  int action = 1;
  QK_FFCLOS(&guise, &kernel_channel, &action, &ifail);
  CFI_close(channel, false);
  std::memcpy(preamble, FRUST_get_preamble(), 12);
  *out = *buffer;
  FRUST_set_header_write_state(false);
}

void write_seeds(const char* dir) {
  std::string text;
  for (int i = 0; i < 4000; ++i) text += std::to_string(i * 7919 % 1000) + " 31 " + std::to_string(i) + " 0.25 +\n";
  int number = 0;
  for (int variant = 0; variant < 6; ++variant) {
    bool compress = variant % 3 != 0;
    bool threaded = variant % 3 == 2;
    bool header = variant >= 3;
    std::vector<unsigned char> piece;
    uint32_t pre[3];
    write_piece(text.substr(0, 100000 / (variant + 1)), compress, threaded, header, &piece, pre);
    std::vector<unsigned char> input(kPrefix);
    input[0] = static_cast<unsigned char>((compress ? 1 : 0) | (threaded ? 2 : 0));
    uint32_t start = pre[0] & ~PART_PREAMBLE_COMPRESSED_BIT;
    input[1] = static_cast<unsigned char>(start >> 8);
    input[2] = static_cast<unsigned char>(start);
    for (int i = 0; i < 4; ++i) input[3 + i] = static_cast<unsigned char>(pre[1] >> (24 - 8 * i));
    input[7] = 200;
    input.insert(input.end(), piece.begin(), piece.end());
    std::string path = std::string(dir) + "/seed_" + std::to_string(number++);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(input.data(), 1, input.size(), f);
      std::fclose(f);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  int ifail = 0;
  QK_FSTART(&ifail);
  setenv("QKII_N_COMPRESS_THREADS", "2", 1);
  vkierr.context = VKIERR_PART_FILE;
  PART_FILE_set_part(1);
  if (const char* dir = std::getenv("FRUST_FUZZ_SEED_DIR")) write_seeds(dir);
  SYSLOG_clear();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kPrefix) return 0;
  unsigned flags = data[0];
  auto part = std::make_shared<CFI_memory_t>(data + kPrefix, data + size);
  uint32_t available = static_cast<uint32_t>(part->size());
  uint32_t start = ((uint32_t{data[1]} << 8) | data[2]) % (available + 1);
  uint32_t length = ((uint32_t{data[3]} << 24) | (uint32_t{data[4]} << 16) | (uint32_t{data[5]} << 8) | data[6]);
  // Mostly a length that fits; sometimes one that claims more than there is.
  if ((flags & 0x20) == 0) length %= (available - start + 1);
  int chunk = 1 + data[7] * 64;

  set_threaded(false, (flags & 2) != 0);
  uint32_t preamble[3] = {start | ((flags & 1) ? PART_PREAMBLE_COMPRESSED_BIT : 0u), length, length};
  if (flags & 4) preamble[0] = preamble[1] = 0;
  FRUST_set_preamble(preamble);
  int channel = 0;
  CFI_open_memory(part, CFI_MODE_READ, &channel);
  PART_FILE_set_channel(channel);

  int guise = (flags & 8) ? 11 : 4;
  int format = 1, key_length = 4, skip = (flags & 0x10) ? 2 : 1, kernel_channel = 0, ifail = 0;
  int64_t position = 0;
  QK_FFOPRD(&guise, &format, "fuzz", &key_length, &skip, &kernel_channel, &position, &ifail);
  if (ifail == 0) {
    std::vector<char> buffer(static_cast<size_t>(chunk));
    for (int calls = 0; calls < 1000000; ++calls) {
      int count = 0;
      QK_FFREAD(&guise, &kernel_channel, &chunk, nullptr, buffer.data(), &count, &ifail);
      if (ifail != 0) break;
      if (count < 0 || count > chunk) std::abort();
    }
    int action = ifail == kEndOfFile ? 1 : 2;
    QK_FFCLOS(&guise, &kernel_channel, &action, &ifail);
  }
  CFI_close(channel, false);
  PART_FILE_set_channel(0);
  FRUST_clear_error();
  SYSLOG_clear();
  return 0;
}
