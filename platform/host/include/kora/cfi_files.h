// Host file services over file specifications: the host's temporary directory, unique names,
// host file types and their extensions, extensions of names, renames and version-aware deletes.
#pragma once

#include <string>

// The directory of the host's temporary files: the environment's TMPDIR when it is set and not
// empty, else "/tmp" (read on every call).
std::string CFI_ask_temporary_directory();
// A simple name new in this process and absent from the current directory (as
// CFI_create_unique_filename; the host's form without the user's name in it).
int CFI_create_unique_filename_nouser(std::string* name);

// Host file types with an extension of their own (the host's numbers; types pass through callers
// unread otherwise): 36 image "tif", 181 XML data "xml" (material and motion XML files, and the
// temporary files of streams), 256 worksheet "mw", 300 spreadsheet "xlsx", 301 spreadsheet "xls",
// 302 text "txt", 303 XML "xml", 304 comma-separated "csv". The type of the extension "xml" is 303.
constexpr int CFI_FILE_TYPE_NONE = 0;
constexpr int CFI_FILE_TYPE_XML_DATA = 181;
constexpr int CFI_FILE_TYPE_TEMPORARY = CFI_FILE_TYPE_XML_DATA;
constexpr int CFI_FILE_TYPE_WORKSHEET = 256;
// The extension of a type without its "." as a new SM text (null and CFI_ERR_BAD_MODE for a type
// without one).
int CFI_ask_full_extension(int type, char** extension);
// The type of an extension (without "."; any case); -1 and CFI_ERR_BAD_MODE for one of no type.
int CFI_ask_type_from_full_extension(const char* extension, int* type);

// Types of visualization and export files: 133 JT "jt", 163 LCXML "lcxml", 306 Wavefront OBJ
// "obj", 355 3MF "3mf", 373 IFC "ifc".
constexpr int CFI_FILE_TYPE_JT = 133;
constexpr int CFI_FILE_TYPE_LCXML = 163;
constexpr int CFI_FILE_TYPE_WAVEFRONT_OBJ = 306;
constexpr int CFI_FILE_TYPE_3MF = 355;
constexpr int CFI_FILE_TYPE_IFC = 373;
// The base name with the extension of the type after a "." (CFI_ERR_BAD_MODE for a type without
// one, CFI_ERR_BAD_NAME for a null or empty base).
int CFI_add_extension(const char* base, int type, std::string* name);
// CFI_split_fspec; the type (-1 for any) changes nothing.
int CFI_split_filespec(const char* fspec, int type, std::string* directory, std::string* name);
// The process's default directory, where relative names are found (`kind` 1, the only one here),
// and its change: CFI_ERR_NO_DIRECTORY when the directory cannot be made the default.
int CFI_get_default_directory(int kind, std::string* directory);
int CFI_set_default_directory(int kind, const char* directory);

// Joins a directory and a simple name as CFI_merge_fspec does; a type with an extension adds it
// (after a ".") unless the name already ends with it (any case), so a name with dots of its own
// ("a.b" as a JT file, "a.b.jt") still gets the type's extension.
int CFI_merge_filespec(const char* directory, const char* name, int type, std::string* fspec);
// The specification without the extension of its leaf (the text from the leaf's last "."). A leaf
// that is only an extension (".xlsx") or has none is kept whole. CFI_ERR_BAD_NAME for a null or
// empty specification.
int CFI_remove_extension(const char* fspec, std::string* base);
// 0 when a file of that specification exists, CFI_ERR_NOT_FOUND otherwise.
int CFI_ask_file_exist(const char* fspec);
// Whether the file spec names an existing regular file.
bool CFI_is_file(const char* fspec);
// Renames a file (replacing a file at the target). Files of this host have no versions: `version`
// (0 the newest, -1 every version) is taken as the file itself.
int CFI_rename_file(const char* from, const char* to, int version);
int CFI_delete_file(const char* fspec, int version);
// Creates the directory with every missing parent: 0 (also when it exists), else CFI_ERR_IO.
int CFI_create_directory_path(const char* directory);
// Deletes a directory with all it holds: CFI_ERR_BAD_NAME for an empty name, a root, "." or a
// name with a ".." in it; CFI_ERR_NOT_FOUND when there is no such directory.
int CFI_delete_directory_recursively(const char* directory);
// Calls fn with the full name of each plain file of the directory (not its sub-directories) whose
// extension is that of the file type (".xml" for type 181, the material XML files; every file for
// a type the host does not know), in name order, until fn answers non-zero. CFI_ERR_NOT_FOUND for a missing directory.
using DIR_walk_fn_t = int (*)(const char* file, void* data);
int DIR_walk_directory(const char* directory, int type, DIR_walk_fn_t fn, void* data);
// Copies a file: mode 1 replaces an existing target, mode 3 refuses one (CFI_ERR_IO); the file
// types are the host's and change nothing here. CFI_ERR_NOT_FOUND without the source.
int CFI_copy_file(const char* from, const char* to, int mode, int from_type, int to_type);

// Directory listings: the entries of a directory (its files and sub-directories, without "." and
// ".."), in name order as they were when it was opened. Open answers CFI_ERR_NOT_FOUND for a name
// that is no readable directory; reading answers CFI_ERR_END_OF_FILE after the last entry.
struct CFI_directory_s;
int CFI_open_directory(const char* directory, CFI_directory_s** listing);
int CFI_read_next_directory_entry(CFI_directory_s* listing, std::string* name);
void CFI_close_directory(CFI_directory_s* listing);
