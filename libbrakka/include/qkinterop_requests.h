// Interoperation requests of the viewer interop: the file services their preparation uses.
#pragma once

#include <brakka_export.h>

// Deletes the file. Raises, with "Failed to stat \"<file>\"", 640001 when there is no such file,
// 640010 when access is denied and the file service's input/output failure (640012) otherwise.
BRAKKA_EXPORT void QKINTEROP_delete_file(const char* file_name);
