// The host's in-part file store: named folders of bytes kept inside a part and filed with it (in
// the sub-storage "InPartFileStore" of the part's private storage, kora/cfi_storage.h). A part is
// named by its file specification: the loaded part whose file name it is; a specification of no
// loaded part names the part file itself (for a managed spec, the local copy data management
// gives of it), whose folders are read only. Folder names are compared ignoring case and keep the
// case they were made with; a folder holds the folders named below it ("a/b" is in "a").
#pragma once

#include <cstdint>

constexpr int QAF_ERR_NO_PART = 3315001;    // no loaded part and no part file has that specification
constexpr int QAF_ERR_NO_FOLDER = 3315002;  // the part has no folder of that name
constexpr int QAF_ERR_BAD_MODE = 3315003;   // a mode other than "NT", "WT" or "RT"
constexpr int QAF_ERR_BAD_NAME = 3315004;   // a null or empty folder name, or a null handle
constexpr int QAF_ERR_NOT_OPEN = 3315005;   // the folder was closed, or its part left the session
constexpr int QAF_ERR_READ_ONLY = 3315006;  // a change through a folder opened "RT" or of a part file not loaded

struct QAF_folder_s;
using QAF_folder_t = QAF_folder_s*;

// The text of one of the codes above; null for any other.
const char* QAF_decode_error(int code);
// "NT" makes a new, empty folder of a loaded part (replacing one of that name); "WT" opens an
// existing one to change, "RT" an existing one, of a loaded part or a part file, to read.
int QAF_open_folder(const char* part_spec, const char* name, const char* mode, QAF_folder_t* folder);
// The folder's bytes in a new SM block the caller frees with SM_free (null for an empty folder).
int QAF_ask_data(QAF_folder_t folder, int64_t* length, unsigned char** bytes);
// Replaces the folder's bytes.
int QAF_write_data(QAF_folder_t folder, int64_t length, const void* bytes);
int QAF_close_folder(QAF_folder_t folder);
// Deletes a folder of a loaded part.
int QAF_delete_folder(const char* part_spec, const char* name);
// The names of the part's folders, in the order of their names ignoring case: an SM array of SM
// texts, each freed with SM_free as is the array (null for none).
int QAF_meta_ask_folders(const char* part_spec, int* count, char*** names);
struct QAF_folder_stats_s {
  int64_t size;
};
// The statistics of an existing folder in a new block freed with QAF_meta_free_stats.
int QAF_meta_ask_folder_stats(const char* part_spec, const char* name, QAF_folder_stats_s** stats);
void QAF_meta_free_stats(QAF_folder_stats_s* stats);
// Whether the part has the folder; `in_session` says whether the part is loaded. For a
// specification of no loaded part and no part file, false with 0 answered.
int QAF_does_folder_exist(const char* part_spec, const char* name, bool* exists, bool* in_session);

// Tests: the next `count` closes fail with QAF_ERR_NOT_OPEN (the handle is freed all the same),
// as a close that cannot finish the folder would.
void QAF__fail_next_closes(int count);
