// The host's file queries: existence and size of a file, and the search of directories for a
// file by its simple name.
#pragma once

#include <string>

// Whether a regular file is at the path.
bool DIRSEARCH_file_exists(const char* path);
// The path of a regular file named `file_name` in `directory` or, when `recursive`, in any of
// its subdirectories (nearest level first, names in order within a level; symbolic links to
// directories are not followed). Empty when there is none. A name holding a path separator or
// naming "." or ".." is never found.
std::string DIRSEARCH_find_file(const char* directory, const char* file_name, bool recursive);

// The size in bytes of the file at the path; false when it cannot be examined.
bool DIRSEARCH_ask_file_size(const char* path, unsigned long long* size);
