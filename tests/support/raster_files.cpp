// Raster image files for tests.
#include "support/raster_files.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace raster_test {

// Builds the whole file in memory, header first and then the padded pixel rows, and writes it in
// one go.
void WriteBitmap(const std::string& file, int width, int height) {
  // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
  const int row = (width * 3 + 3) / 4 * 4;
  const auto pixels = static_cast<uint32_t>(row * height);
  constexpr uint32_t kHeader = 54;
  std::vector<unsigned char> b(kHeader + pixels, 0x7f);
  // Stores the low byte first whatever the machine's order; 54 in 4 bytes becomes 36 00 00 00 in
  // hex.
  auto put = [&](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<unsigned char>(value >> (8 * i));
  };
  // File header, then the information header: size, one plane of 24 bits, no compression.
  b[0] = 'B';
  b[1] = 'M';
  put(2, kHeader + pixels, 4);
  // The buffer was filled with 0x7f, so zero fields have to be written as well.
  put(6, 0, 4);
  put(10, kHeader, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(30, 0, 4);
  put(34, pixels, 4);
  put(38, 2835, 4);
  put(42, 2835, 4);
  put(46, 0, 4);
  put(50, 0, 4);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

}  // namespace raster_test
