// The character font file calls over the host's file channels.
#include <kora/cfi.h>
#include <kora/qkfont_files.h>

#include <cstdint>
#include <cstring>

namespace {

// Reads character font files and font libraries through a file channel, assembling numbers byte by
// byte so that the result doesn't depend on the machine's own byte order. QKFONT_read_header must
// come first for a font: it finds the file's byte order and leaves it in info, which the index and
// integer readers then use. Short reads count as bad data.
bool ReadExactly(int channel, int64_t count, void* buffer) {
  int64_t got = 0;
  return CFI_READ_BYTES(channel, count, buffer, &got) == 0 && got == count;
}

// The bytes 00 00 01 02 give 258 when read big-endian and 33619968 when read little-endian.
uint32_t Decode(const unsigned char* p, bool big_endian) {
  return big_endian ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]
                    : (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

bool BigEndian(const QKFONT_machine_info_s info[2]) { return info[0].values[0] == 1; }

int ReadInts(int channel, bool big_endian, int count, int* values) {
  // A zero or negative count succeeds without reading, which also keeps the size below from going
  // negative.
  if (count <= 0) return 0;
  std::vector<unsigned char> bytes(static_cast<size_t>(count) * 4);
  if (!ReadExactly(channel, static_cast<int64_t>(bytes.size()), bytes.data())) return QKFONT_FILE_ERR_BAD_DATA;
  for (int i = 0; i < count; ++i) values[i] = static_cast<int>(Decode(&bytes[static_cast<size_t>(i) * 4], big_endian));
  return 0;
}

}  // namespace

int QKFONT_open_file(const char* fspec, int file_type, int* channel) {
  *channel = 0;
  return CFI_open(fspec, CFI_MODE_READ, file_type, CFI_FORMAT_BINARY, CFI_BOM_NONE, channel);
}

int QKFONT_close_file(int channel) { return CFI_close(channel, false); }

int QKFONT_read_header(int channel, QKFONT_font_header_s* header, QKFONT_machine_info_s info[2]) {
  if (const int status = CFI_set_position(channel, 0)) return status;
  char magic[4];
  if (!ReadExactly(channel, 4, magic) || std::memcmp(magic, "QKCF", 4) != 0) return QKFONT_FILE_ERR_BAD_DATA;
  unsigned char raw[40];
  if (!ReadExactly(channel, 40, raw)) return QKFONT_FILE_ERR_BAD_DATA;
  // The byte order is itself read both ways: 0 and 1 read the same in either.
  const bool big = raw[3] == 1;
  // The 40 bytes are two records of 20: four integers, then a four-byte name that gets its
  // terminator here.
  for (int r = 0; r < 2; ++r) {
    for (int k = 0; k < 4; ++k) info[r].values[k] = static_cast<int>(Decode(raw + 20 * r + 4 * k, big));
    std::memcpy(info[r].name, raw + 20 * r + 16, 4);
    info[r].name[4] = '\0';
  }
  // BigEndian tests this field for 1, so it is set to the order actually detected, whatever number
  // was decoded.
  info[0].values[0] = big ? 1 : 0;
  int fields[8];
  if (const int status = ReadInts(channel, big, 8, fields)) return status;
  unsigned char spacing[8];
  if (!ReadExactly(channel, 8, spacing)) return QKFONT_FILE_ERR_BAD_DATA;
  uint64_t bits = 0;
  // Puts the most significant byte first in either order: i = 0 takes spacing[0] from a big-endian
  // file and spacing[7] from a little-endian one.
  for (int i = 0; i < 8; ++i) bits |= uint64_t{spacing[big ? i : 7 - i]} << (8 * (7 - i));
  header->cell_top = fields[0];
  header->cell_bottom = fields[1];
  header->default_width = fields[2];
  header->format = fields[3];
  for (int k = 0; k < 3; ++k) header->kerning[k] = fields[4 + k];
  header->n_characters = fields[7];
  std::memcpy(&header->spacing, &bits, sizeof(double));
  return 0;
}

int QKFONT_read_index(int channel, const QKFONT_machine_info_s info[2], int count, int* codes, int* positions) {
  if (count < 0) return QKFONT_FILE_ERR_BAD_DATA;
  // The count comes from the file: one the file cannot hold is refused before anything is sized by it.
  int64_t size = 0;
  if (const int status = CFI_INQUIRE(channel, &size)) return status;
  // Each character takes 8 bytes, a code and a position; the 64-bit product can't overflow for an
  // int count.
  if (QKFONT_INDEX_BYTE + int64_t{8} * count > size) return QKFONT_FILE_ERR_BAD_DATA;
  if (const int status = CFI_set_position(channel, QKFONT_INDEX_BYTE)) return status;
  std::vector<int> pairs(static_cast<size_t>(count) * 2);
  if (const int status = ReadInts(channel, BigEndian(info), 2 * count, pairs.data())) return status;
  for (int i = 0; i < count; ++i) {
    codes[i] = pairs[2 * static_cast<size_t>(i)];
    positions[i] = pairs[2 * static_cast<size_t>(i) + 1];
  }
  return 0;
}

// Reads from the channel's current position, so the caller must place it first.
int QKFONT_read_integers(int channel, const QKFONT_machine_info_s info[2], int count, int* values) {
  return ReadInts(channel, BigEndian(info), count, values);
}

int QKFONT_read_lib_header(int channel, int* count, std::vector<std::string>* names) {
  *count = 0;
  names->clear();
  char magic[4];
  if (!ReadExactly(channel, 4, magic) || std::memcmp(magic, "QKFL", 4) != 0) return QKFONT_FILE_ERR_BAD_DATA;
  // Library headers carry no byte order mark here; the count is read as little-endian.
  if (ReadInts(channel, false, 1, count) != 0 || *count < 0) return QKFONT_FILE_ERR_BAD_DATA;
  char name[QKFONT_LIB_NAME_BYTES];
  for (int i = 0; i < *count && ReadExactly(channel, QKFONT_LIB_NAME_BYTES, name); ++i) {
    // Keeps the full fixed width, so any padding bytes stay in the name.
    names->emplace_back(name, QKFONT_LIB_NAME_BYTES);
  }
  return 0;
}
