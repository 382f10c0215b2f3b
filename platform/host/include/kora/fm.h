// The host's legacy numbered file routines.
#pragma once

// Deletes the file named by `file_spec`. Status 0, or 2 no such file, 3 bad name (null or
// empty), 10 the file could not be deleted.
void fm1510(const char* file_spec, int* status);
