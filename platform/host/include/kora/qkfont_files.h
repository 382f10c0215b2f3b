// The host's character font file calls: opening a stroke font file or a font library file on a
// file channel (kora/cfi.h), and reading their header, index, integers and library header.
//
// A stroke font file ("<name>.cfn"): bytes 0-3 the magic "QKCF"; then the two machine
// representation records (four 32-bit integers and a 16-byte name each; integer 0 of record 0 is
// the byte order of every later integer: 0 little-endian, 1 big-endian); then the header (from
// byte 44): cell top, cell bottom, default width, format, three kerning distances, character
// count (32-bit each) and the spacing factor (a 64-bit IEEE double in the same byte order); the
// index follows at byte QKFONT_INDEX_BYTE: one (character code, position) pair of 32-bit integers
// per character, a position being sector * 1024 + byte offset. Stroke data lie where the index
// points. A font library file: the magic "QKFL", the name count (32-bit little-endian) and the
// names, 16 bytes each, blank-filled.
#pragma once

#include <string>
#include <vector>

constexpr int QKFONT_INDEX_BYTE = 84;
constexpr int QKFONT_LIB_NAME_BYTES = 16;

struct QKFONT_machine_info_s {
  int values[4] = {0, 0, 0, 0};
  char name[16] = {};
};

struct QKFONT_font_header_s {
  int cell_top = 0;
  int cell_bottom = 0;
  int default_width = 0;
  int format = 0;  // 1 fixed width, 2 per-character metrics, 3 metrics with kerning classes
  int kerning[3] = {0, 0, 0};
  int n_characters = 0;
  double spacing = 0.0;
};

// Each call answers 0 or a failure: a file-layer code (CFI_ERR_*) or QKFONT_FILE_ERR_BAD_DATA for
// data that are not of the format (a wrong magic, a short read).
constexpr int QKFONT_FILE_ERR_BAD_DATA = 1855002;

// Opens the file for reading (file type 105 or 76); the channel is a file-layer channel.
int QKFONT_open_file(const char* fspec, int file_type, int* channel);
int QKFONT_close_file(int channel);
// Reads the magic, the machine records and the header from the start of the file.
int QKFONT_read_header(int channel, QKFONT_font_header_s* header, QKFONT_machine_info_s info[2]);
// Reads `count` index pairs from QKFONT_INDEX_BYTE in the records' byte order.
int QKFONT_read_index(int channel, const QKFONT_machine_info_s info[2], int count, int* codes, int* positions);
// Reads `count` integers from the channel's position in the records' byte order.
int QKFONT_read_integers(int channel, const QKFONT_machine_info_s info[2], int count, int* values);
// Reads a font library file's header: the count it gives and the names found (trailing blanks
// kept); a file shorter than its count gives the names it holds.
int QKFONT_read_lib_header(int channel, int* count, std::vector<std::string>* names);
