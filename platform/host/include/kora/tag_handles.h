// Persistent handles of objects: the text that names one object of one part file across sessions,
// and the look-ups from a handle (or its pieces) back to a loaded object.
#pragma once

#include <kora/tag.h>

#include <cstdint>

// The file version byte of the handles this host writes; handles of any other version name no file.
constexpr unsigned char TAG_HANDLE_FILE_VERSION = 1;

constexpr int TAG_ERR_NO_HANDLE = 641020;         // the object has no handle (no saved part)
constexpr int PART_ERR_FILE_NOT_LOADED = 641021;  // no loaded part has the file name

// The handle of an object, a new SM text the caller frees: "<version>:<number>:<check>:<file name>",
// where the file name is that of the object's part, the number is the object's number within the
// part (given the first time a handle is asked and kept while the object lives) and the check is its
// class id. Raises the object manager's tag errors for a null or dead tag, and TAG_ERR_NO_HANDLE for
// an object outside any part or of a part without a file name.
char* TAG_ask_stripped_handle_of_tag(tag_t object);

// Splits a handle. A malformed or null handle gives version 0, a null file name and numbers 0 and
// answers false. The file name is a new SM text the caller frees.
bool TAG_decompose_handle(const char* handle, unsigned char* version, char** file_name, uint32_t* number,
                          uint32_t* check);

// The file (the loaded part, as TAG_ask_file_id_of_tag answers it) of the file name, tolerant of a
// managed name without its revision ("@DB/<number>" matches the one loaded revision of that number,
// and none while several revisions are loaded); NULL_TAG for another version byte, a null or empty
// name, or no such part.
tag_t TAG_ask_file_id_of_filename_tol(const char* file_name, unsigned char version);
// The live object of that number in the file whose class id is still the check (a check of 0
// takes an object of any class, for callers that judge the class themselves); NULL_TAG otherwise.
tag_t TAG_ask_tag_of_handle_info_tol(tag_t file_id, uint32_t number, uint32_t check);
// The three steps above in one; NULL_TAG for a null handle or one that names nothing loaded.
tag_t TAG_ask_tag_of_handle_tol(const char* handle);

// The live object of a tag; raises OM_ERR_NULL_TAG or OM_ERR_STALE_TAG.
Kora::OM::Object* TAG_ask_pointer_of_tag_checked(tag_t tag);

// A handle whose file name is a managed name with a revision, with the revision (and what follows
// it) dropped: "1:...:@DB/100/A/x" becomes "1:...:@DB/100". Any other handle is copied. A new SM text;
// null for null.
char* QKMGR__unversioned_handle(const char* handle);

// Parts by file name: the loaded part saved or opened under the name. PART_ask_part_of_filename
// raises PART_ERR_FILE_NOT_LOADED when there is none (a null or empty name included); the tolerant
// form answers NULL_TAG instead, and with `managed_match` true also takes an unversioned managed name
// as TAG_ask_file_id_of_filename_tol does.
tag_t PART_ask_part_of_filename(const char* file_name);
tag_t PART_ask_part_of_filename_tol(const char* file_name, bool managed_match);

// Whether several revisions of one part may be loaded at once: once the part library's
// multiple-revision support was initialised (PART_init_multiple_revisions).
bool OM_ask_multiple_revisions_supported();
