// Stroke font files in the host's format.
#include <kora/qkfont_files.h>
#include <support/stroke_font_files.h>

#include <cstring>
#include <fstream>

namespace stroke_font_files {
namespace {

void Put(std::vector<unsigned char>& bytes, size_t at, uint32_t value, bool big) {
  if (bytes.size() < at + 4) bytes.resize(at + 4, 0);
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * (big ? 3 - i : i)));
}

}  // namespace

void WriteStrokeFont(const std::string& path, const StrokeFont& font, int64_t length) {
  const bool big = font.big_endian;
  std::vector<unsigned char> bytes(QKFONT_INDEX_BYTE, 0);
  std::memcpy(bytes.data(), "QKCF", 4);
  Put(bytes, 4, big ? 1 : 0, big);
  Put(bytes, 8, 4, big);
  std::memcpy(bytes.data() + 20, big ? "be32" : "le32", 4);
  const int fields[8] = {font.top,        font.bottom,     font.default_width, font.format,
                         font.kerning[0], font.kerning[1], font.kerning[2],    static_cast<int>(font.glyphs.size())};
  for (int i = 0; i < 8; ++i) Put(bytes, 44 + 4 * static_cast<size_t>(i), static_cast<uint32_t>(fields[i]), big);
  uint64_t bits = 0;
  std::memcpy(&bits, &font.spacing, sizeof bits);
  Put(bytes, 76, static_cast<uint32_t>(big ? bits >> 32 : bits), big);
  Put(bytes, 80, static_cast<uint32_t>(big ? bits : bits >> 32), big);
  size_t at = QKFONT_INDEX_BYTE;
  for (const Glyph& g : font.glyphs) {
    Put(bytes, at, static_cast<uint32_t>(g.code), big);
    Put(bytes, at + 4, static_cast<uint32_t>(g.position), big);
    at += 8;
  }
  for (const Glyph& g : font.glyphs) {
    for (size_t i = 0; i < g.data.size(); ++i) {
      Put(bytes, static_cast<size_t>(g.position) + 4 * i, static_cast<uint32_t>(g.data[i]), big);
    }
  }
  if (static_cast<int64_t>(bytes.size()) < length) bytes.resize(static_cast<size_t>(length), 0);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace stroke_font_files
