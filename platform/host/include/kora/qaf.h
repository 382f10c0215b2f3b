// The host's in-part file store: named folders of bytes kept inside a part and filed with it (in
// the sub-storage "InPartFileStore" of the part's private storage, kora/cfi_storage.h). A part is
// named by its file specification: the loaded part whose file name it is. Folder names are compared
// ignoring case and keep the case they were made with.
#pragma once

#include <cstdint>

constexpr int QAF_ERR_NO_PART = 1125001;    // no loaded part has that file specification
constexpr int QAF_ERR_NO_FOLDER = 1125002;  // the part has no folder of that name
constexpr int QAF_ERR_BAD_MODE = 1125003;   // a mode other than "NT" or "WT"
constexpr int QAF_ERR_BAD_NAME = 1125004;   // a null or empty folder name, or a null handle
constexpr int QAF_ERR_NOT_OPEN = 1125005;   // the folder was closed, or its part left the session

struct QAF_folder_s;
using QAF_folder_t = QAF_folder_s*;

// The text of one of the codes above; null for any other.
const char* QAF_decode_error(int code);
// "NT" makes a new, empty folder (replacing one of that name); "WT" opens an existing one.
int QAF_open_folder(const char* part_spec, const char* name, const char* mode, QAF_folder_t* folder);
// The folder's bytes in a new SM block the caller frees with SM_free (null for an empty folder).
int QAF_ask_data(QAF_folder_t folder, int64_t* length, unsigned char** bytes);
// Replaces the folder's bytes.
int QAF_write_data(QAF_folder_t folder, int64_t length, const void* bytes);
int QAF_close_folder(QAF_folder_t folder);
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
// Whether the part has the folder; `in_session` says whether the part is loaded (false, with 0
// answered, for a file of no loaded part).
int QAF_does_folder_exist(const char* part_spec, const char* name, bool* exists, bool* in_session);
