// Compound storages of the file layer: a tree of named storages and byte streams. Every loaded part
// has one (its private storage), filed with the part and read back when the part is opened; a part
// file on disk can be opened as a storage file to read what it holds. The host raises notifications
// while it reads and writes a part's private storage, and when a part leaves the session.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstdint>
#include <string>
#include <vector>

// Codes besides the file layer's own (kora/cfi.h).
constexpr int CFI_ERR_STORAGE_NO_CHILD = 1020201;   // the storage has no child of that name and kind
constexpr int CFI_ERR_STORAGE_BAD_MODE = 1020202;   // a mode other than "R", "N" or "W" (streams "R", "N")
constexpr int CFI_ERR_STORAGE_READ_ONLY = 1020203;  // a write through a storage or stream opened to read
constexpr int CFI_ERR_STORAGE_BAD_NAME = 1020204;   // a null or empty name, or a null handle
constexpr int CFI_ERR_STORAGE_DAMAGED = 1020205;    // the file holds no storage, or a damaged one

struct CFI_storage_s;
using CFI_storage_t = CFI_storage_s*;
struct CFI_stream_s;
using CFI_stream_t = CFI_stream_s*;

// One child of a storage (kind 1 a storage, 2 a stream).
constexpr int CFI_STORAGE_CHILD_STORAGE = 1;
constexpr int CFI_STORAGE_CHILD_STREAM = 2;
struct CFI_storage_entry_s {
  std::string name;
  int kind = 0;
};

// A child storage of a storage. Names are compared ignoring case. "R" opens an existing child to
// read; "W" an existing one to change; "N" makes a new, empty one (replacing one of that name).
int CFI_open_storage(CFI_storage_t parent, const char* name, const char* mode, CFI_storage_t* child);
// A stream of a storage: "R" an existing one to read from its start; "N" a new, empty one
// (replacing one of that name) to write. "N" needs a storage opened to change.
int CFI_open_stream(CFI_storage_t storage, const char* name, const char* mode, CFI_stream_t* stream);
// Reads up to `count` bytes from the stream's position; `count_read` says how many came.
int CFI_read_from_stream(CFI_stream_t stream, int64_t count, void* buffer, int64_t* count_read);
// Appends the bytes to a stream opened with "N".
int CFI_write_to_stream(CFI_stream_t stream, int64_t count, const void* buffer);
// The stream's size in bytes.
int CFI_ask_stream_stats(CFI_stream_t stream, int64_t* size);
int CFI_close_stream(CFI_stream_t stream);
// Closing a storage leaves what was written in the tree it belongs to.
int CFI_close_storage(CFI_storage_t storage);
// The storage's children, storages and streams, in name order.
int CFI_ask_storage_contents(CFI_storage_t storage, std::vector<CFI_storage_entry_s>* entries);
// Whether the storage has a child (storage or stream) of that name.
int CFI_ask_if_storage_child_exists(CFI_storage_t storage, const char* name, bool* exists);
// Removes a child (storage or stream) of a storage opened to change; CFI_ERR_STORAGE_NO_CHILD when
// there is none.
int CFI_delete_storage_child(CFI_storage_t storage, const char* name);
// The file a storage belongs to (the part file being read or written, the file opened), as a new
// SM text the caller frees; null when it belongs to none.
char* CFI_ask_storage_name(CFI_storage_t storage);

// ---- The private storage of a loaded part -----------------------------------------------------------
// A handle on the part's storage, open to change, named after `file` (null: after the part's file
// name). Closed with CFI_close_storage. PART_ERR_NOT_A_PART is raised for a tag that is no part.
CFI_storage_t CFI_open_part_storage(tag_t part, const char* file);
// The part's storage as bytes (empty when the storage has no children), and the storage read back
// from them (CFI_ERR_STORAGE_DAMAGED, nothing changed, when they do not read).
std::vector<unsigned char> CFI_encode_part_storage(tag_t part);
int CFI_decode_part_storage(tag_t part, const unsigned char* bytes, size_t length);
// Opens bytes encoded as above as a storage to read, named after `file`.
int CFI_open_storage_bytes(const unsigned char* bytes, size_t length, const char* file, CFI_storage_t* storage);
// Forgets the storage of a part leaving the session.
void CFI_forget_part_storage(tag_t part);

// ---- Notifications ----------------------------------------------------------------------------------
// Raised while a part is opened, after its objects are in (call data PART_extra_migration_read_s*).
extern const int PART_read_extra_migration_data_reason;
struct PART_extra_migration_read_s {
  int32_t unused;
  tag_t part;
  CFI_storage_t storage;  // the part's private storage, named after the file being read
};
// Raised while a part is saved, before its private storage is written (PART_extra_migration_save_s*).
extern const int PART_save_extra_migration_data_reason;
struct PART_extra_migration_save_s {
  int32_t unused;
  tag_t part;
  CFI_storage_t storage;    // the part's private storage, open to change, named after the file being written
  Kora::UString file_spec;  // the part's file name before the save ("" for a part never saved)
};
// Raised when a part leaves the session, closed or unloaded (call data: the part's tag_t*).
extern const int PART_delete_part_reason;
