// The host file layer: numbered channels over files and in-memory byte buffers, binary and
// text reads and writes, positions, file specifications, unique names, and a fault-injection
// hook that makes a chosen write fail.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---- Error codes ------------------------------------------------------------------------------
// Every CFI_ function returns 0 or one of these codes. The codes run from 1020001 to 1020188;
// callers that interpret them turn code c into the negative number 1020000 - c (so
// CFI_ERR_END_OF_FILE reads as -23).
//
//   code      as    meaning
//   1020001   -1    file not found (opening for read, deleting)
//   1020004   -4    no permission to write the file (read-only file or directory)
//   1020005   -5    bad file name (empty, control characters, forbidden characters)
//   1020006   -6    file specification too long
//   1020008   -8    bad channel (not open, or not opened for this operation)
//   1020009   -9    bad mode, type or format
//   1020012   -12   input/output error of the system
//   1020023   -23   end of file
//   1020042   -42   the directory of the file does not exist
//   1020059   -59   decompression failure (recorded by readers of compressed data)
//   1020120   -120  disk full
//   1020181   -181  text line too long for the buffer
//   1020188   -188  too many open channels
constexpr int CFI_ERR_BASE = 1020000;
constexpr int CFI_ERR_NOT_FOUND = 1020001;
constexpr int CFI_ERR_NO_PERMISSION = 1020004;
constexpr int CFI_ERR_BAD_NAME = 1020005;
constexpr int CFI_ERR_NAME_TOO_LONG = 1020006;
constexpr int CFI_ERR_BAD_CHANNEL = 1020008;
constexpr int CFI_ERR_BAD_MODE = 1020009;
constexpr int CFI_ERR_IO = 1020012;
constexpr int CFI_ERR_END_OF_FILE = 1020023;
constexpr int CFI_ERR_NO_DIRECTORY = 1020042;
constexpr int CFI_ERR_DECOMPRESSION = 1020059;
constexpr int CFI_ERR_DISK_FULL = 1020120;
constexpr int CFI_ERR_LINE_TOO_LONG = 1020181;
constexpr int CFI_ERR_TOO_MANY_CHANNELS = 1020188;
constexpr int CFI_ERR_LAST = 1020188;

// The layer's text for one of its codes, given as the code (1020001 ...) or as its negative host
// number (-1 ...); null for any other value.
const char* CFI_decode_error(int code);

// Longest file specification the layer accepts.
constexpr int CFI_MAX_FSPEC = 3468;

// ---- Open modes, types, formats ---------------------------------------------------------------
constexpr int CFI_MODE_READ = 1;        // existing file, read only
constexpr int CFI_MODE_WRITE = 2;       // created or truncated, write only
constexpr int CFI_MODE_APPEND = 3;      // created when missing, writes go to the end
constexpr int CFI_MODE_READ_WRITE = 4;  // created or truncated, read, write and reposition

// File types are recorded on the channel and not interpreted: 2000 kernel binary data, 2060 text.
constexpr int CFI_TYPE_BINARY = 2000;
constexpr int CFI_TYPE_TEXT = 2060;

constexpr int CFI_FORMAT_BINARY = 1;
constexpr int CFI_FORMAT_TEXT = 2;

// Byte-order marks of text files: 3 writes none and skips a UTF-8 mark at the start on reading;
// 0 (and binary files) take the bytes as they are.
constexpr int CFI_BOM_NONE = 0;
constexpr int CFI_BOM_UTF8_SKIP = 3;

// ---- Channels ---------------------------------------------------------------------------------
// Channels are numbered from 1; 0 names no channel. Every function may be called from any
// thread; one channel should be used by one thread at a time.
int CFI_open(const char* fspec, int mode, int type, int format, int bom_type, int* channel);
// Closes the channel. With `abort`, a file opened with CFI_MODE_WRITE or CFI_MODE_READ_WRITE is
// deleted (its contents were not finished); an appended file is kept.
int CFI_close(int channel, bool abort);

// A byte buffer that a memory channel reads and writes. The holder may look at it at any time
// the channel is not being used.
using CFI_memory_t = std::vector<unsigned char>;
// A channel over `buffer`: read starts at 0; write empties it; append and read-write keep it
// (append writes at its end, read-write starts at 0).
int CFI_open_memory(const std::shared_ptr<CFI_memory_t>& buffer, int mode, int* channel);

// Reads up to `count` bytes at the channel position; `count_read` says how many came. Fewer than
// asked (the end was reached) returns CFI_ERR_END_OF_FILE, with the bytes read delivered.
int CFI_READ_BYTES(int channel, int64_t count, void* buffer, int64_t* count_read);
int CFI_WRITE_BYTES(int channel, int64_t count, const void* buffer);
int CFI_get_position(int channel, int64_t* position);
// Positions past the end are allowed; a later write fills the gap with zeros.
int CFI_set_position(int channel, int64_t position);
// Reads one line without its line end ("\n" or "\r\n") into `buffer` (capacity includes the
// terminating zero). A line that does not fit gives CFI_ERR_LINE_TOO_LONG and is skipped; at the
// end of the file CFI_ERR_END_OF_FILE. A last line without line end is a line.
int CFI_read_line(int channel, int capacity, char* buffer, int* length);
// Writes `length` characters and a line feed.
int CFI_write_line(int channel, const char* text, int length);
// The size of the file or buffer in bytes.
int CFI_INQUIRE(int channel, int64_t* size);
// Marks the channel permanent: CFI_close_temporary_channels leaves it open.
int CFI_MARK_PERMANENT(int channel);
bool CFI_is_permanent(int channel);
// Closes every channel not marked permanent (as the host does at the end of a command).
void CFI_close_temporary_channels();
int CFI_ask_open_channel_count();
// The file specification a channel was opened on ("" for memory channels).
std::string CFI_ask_channel_fspec(int channel);

// ---- File specifications ----------------------------------------------------------------------
// A specification is a path with "/" between directories. It is valid when it is not empty,
// holds no control characters and, while character checking is on, none of < > | " * ?
int CFI_validate_fspec(const char* fspec);
// Splits at the last "/": the directory (without the trailing "/", "/" for the root, "" when
// there is none) and the simple name.
int CFI_split_fspec(const char* fspec, std::string* directory, std::string* name);
// Expands a leading "~/" to the home directory and "$NAME" or "${NAME}" to environment values.
// A result longer than CFI_MAX_FSPEC gives CFI_ERR_NAME_TOO_LONG.
int CFI_expand_fspec(const char* fspec, std::string* expanded);
// The leaf of a specification: the text after its last "/" or "\\" (the whole text when it has
// neither), as a new SM text the caller frees with SM_free; null for a null spec or an empty leaf.
char* CFI_ask_os_leaf(const char* fspec);
// The name with every character a file name cannot hold (control characters, < > | " * ? : and
// both separators) replaced by "_".
std::string CFI_replace_invalid_characters_in_filespec(const char* name);
// Joins a directory and a simple name, checking the name as above.
int CFI_merge_fspec(const char* directory, const char* name, std::string* fspec);
// Switches character checking of names; answers the previous setting. On by default.
bool CFI_set_char_checking(bool on);
int CFI_file_exists(const char* fspec, bool* exists);
// The two dates of a file: [0] its last access, [1] its last change (seconds since 1970): 0, or
// CFI_ERR_NOT_FOUND for no file. `version` -1 asks the file itself (the host keeps no versions).
int CFI_ask_file_dates(const char* fspec, int version, int dates[2]);
bool CFI_directory_exists(const char* directory);
int CFI_delete_file(const char* fspec);
// A simple name, new in this process and naming nothing in the current directory (no file,
// directory or link): "kq" followed by twelve small letters and digits.
int CFI_create_unique_filename(std::string* name);

// ---- Fault injection (tests) ------------------------------------------------------------------
// From now on, the `nth` write (CFI_WRITE_BYTES or CFI_write_line, on any channel; 1 is the next
// one) fails with `code` and writes nothing; later writes succeed. 0 switches this off.
void CFI_fail_nth_write(int nth, int code);
// Writes counted since the last CFI_fail_nth_write.
int CFI_ask_write_count();
// CFI_create_unique_filename tries the names offered here first, in the order offered, each
// once, before names of its own; null forgets those not tried yet.
void CFI__offer_unique_name(const char* name);
