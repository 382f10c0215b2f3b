// The texts of the file layer's error codes.
#include <kora/cfi.h>

// Turns an error code into a fixed English text, or null for a code it does not know; the texts
// are literals, so callers must not free them.
const char* CFI_decode_error(int code) {
  // A negative code is an offset below zero: -3 is looked up as CFI_ERR_BASE + 3, while other
  // codes are looked up unchanged.
  if (code < 0) code = CFI_ERR_BASE - code;
  switch (code) {
    case CFI_ERR_NOT_FOUND: return "No such file";
    case CFI_ERR_NO_PERMISSION: return "The file or its folder may not be written";
    case CFI_ERR_BAD_NAME: return "The file name is empty or holds characters a file name may not hold";
    case CFI_ERR_NAME_TOO_LONG: return "The file name is too long";
    case CFI_ERR_BAD_CHANNEL: return "The file is not open for that";
    case CFI_ERR_BAD_MODE: return "Bad open mode, format, count or position";
    case CFI_ERR_IO: return "Input/output error";
    case CFI_ERR_END_OF_FILE: return "End of file";
    case CFI_ERR_NO_DIRECTORY: return "The folder of the file does not exist";
    case CFI_ERR_DECOMPRESSION: return "The data cannot be decompressed";
    case CFI_ERR_DISK_FULL: return "The disk is full";
    case CFI_ERR_LINE_TOO_LONG: return "A line is too long";
    case CFI_ERR_TOO_MANY_CHANNELS: return "Too many files are open";
    default: return nullptr;
  }
}
