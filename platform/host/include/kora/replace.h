// Part files of data management on the local disk: a managed part file fetched for reading into a
// local copy holding the contents data management keeps (QKMGR_check_in_database_file), and
// released when read. A copy is shared by the fetches of one spec and goes with the last release.
#pragma once

constexpr int REPLACE_FETCH_FOR_READING = 0;  // the only mode: a copy to read, not to change

constexpr int REPLACE_ERR_BAD_REQUEST = 941010;  // a mode or flags not known, or no place for the name
constexpr int REPLACE_ERR_NOT_ACTIVE = 941011;   // the data-management integration is not active
constexpr int REPLACE_ERR_FETCH_FAILED = 941012;  // the local copy could not be written
constexpr int REPLACE_ERR_NOT_FETCHED = 941013;  // a release of a spec with no copy out

// The local copy of the managed part file (a full hookup name held by data management), fetched
// on its first ask; its name is a new SM text the caller frees. 0, REPLACE_ERR_*,
// QKMGR_ERR_NOT_MANAGED_STRING (no full hookup name) or QKMGR_ERR_FILE_NOT_FOUND (not held).
int REPLACE_get_part_file(int mode, const char* spec, char** local_name);
// Gives back one fetch of the spec (mode REPLACE_FETCH_FOR_READING, flags 0): the copy is removed
// when no fetch holds it. 0 or REPLACE_ERR_*.
int REPLACE_release_part_file(int mode, int flags, const char* spec);
