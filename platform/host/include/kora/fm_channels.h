// The host's legacy file channels: temporary file names, file specifications by file type, and
// channels opened on files that read and write 16-bit words and tell their position.
#pragma once

#include <cstdint>

// Statuses of the channel routines: 0 done, negative on failure.
constexpr int FM_ERR_BAD_ARGUMENT = -1;  // a null or empty argument, or a name that does not fit
constexpr int FM_ERR_OPEN = -2;          // the file could not be opened (mode 3: it exists already)
constexpr int FM_ERR_CHANNEL = -3;       // the channel is not open, or not open for this direction
constexpr int FM_ERR_END = -4;           // fewer words than asked were left to read
constexpr int FM_ERR_IO = -5;            // the system failed to read, write or position

// Open modes of fm1000.
constexpr int FM_MODE_READ = 1;
constexpr int FM_MODE_REPLACE = 2;  // write, replacing any file of the name
constexpr int FM_MODE_NEW = 3;      // write a file that must not exist yet

// File type of the display's point-set files (extension ".pts"); other types have no extension.
constexpr int FM_TYPE_POINT_SET = 86;

// A new temporary file name (without directory or extension) that names no file in `directory`.
void fm1811(const char* directory, char* name, int capacity, int* status);
// The specification of a file of the type: directory, "/", name and the type's extension.
void fm1860(const char* directory, const char* name, const int* file_type, char* spec, int capacity, int* status);
// Opens the file on a new channel (channels count from 1).
void fm1000(const char* spec, const int* mode, const int* file_type, int* channel, int* status);
// Closes a channel.
void fm1020(const int* channel, int* status);
// Reads / writes `count` 16-bit words at the channel's position (a count of 0 or less does nothing).
void fm1107(const int* channel, const int* count, int16_t* values, int* status);
void fm1207(const int* channel, const int* count, const int16_t* values, int* status);
// The channel's position in bytes from the start of its file.
void fm1310(const int* channel, int* position, int* status);

// Whole files through the channels: the host's file open, the size of the channel's file and its
// bytes read or written at the channel's position. CFI_open_file_ answers 0 or a file-layer code
// (CFI_ERR_NOT_FOUND, CFI_ERR_IO, CFI_ERR_BAD_MODE, kora/cfi.h); mode 1 reads, 2 writes replacing a
// file of the name, 3 writes a new file, or replaces one when `flag` is 1. Channels close with fm1020.
int CFI_open_file_(const char* spec, int mode, int file_type, int flag, int* channel);
constexpr int FM_INQUIRE_SIZE = 6;  // fm1440: the size of the file in bytes
void fm1440(const int* channel, const int* inquiry, int64_t* value, int* status);
void fm1103(const int* channel, const int* count, char* bytes, int* status);
void fm1203(const int* channel, const int* count, const char* bytes, int* status);

// Tests: how many channels are open, and how many times fm1107 / fm1207 were called since the
// last FM_reset_channel_counts.
int FM_ask_open_channels();
int FM_ask_word_calls(bool writes);
void FM_reset_channel_counts();
