// Host file services over specifications: the temporary directory, unique names, file types and
// extensions, renames and deletes.
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/sm.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// Ties numeric file types to extensions through one constant table, and tests, names and changes
// files and directories with the standard filesystem library and C calls. Functions that build a
// name look the type up in the table before they append its extension. Those that return an int
// check their arguments first and answer 0 or a CFI_ERR code, into which system failures are
// folded. The one thing that lasts between calls is the current directory of the process.
struct FileType {
  int type;
  const char* extension;
};
// Asking the type of an extension finds the first row: "xml" is 303, as embedded files have it.
constexpr FileType kFileTypes[] = {{CFI_FILE_TYPE_WORKSHEET, "mw"},
                                   {300, "xlsx"},
                                   {301, "xls"},
                                   {302, "txt"},
                                   {303, "xml"},
                                   {304, "csv"},
                                   {36, "tif"},
                                   {270, "config"},
                                   {158, "vfm"},
                                   {CFI_FILE_TYPE_XML_DATA, "xml"},
                                   {CFI_FILE_TYPE_JT, "jt"},
                                   {CFI_FILE_TYPE_LCXML, "lcxml"},
                                   {CFI_FILE_TYPE_WAVEFRONT_OBJ, "obj"},
                                   {CFI_FILE_TYPE_3MF, "3mf"},
                                   {CFI_FILE_TYPE_IFC, "ifc"}};

const FileType* TypeOf(int type) {
  for (const FileType& t : kFileTypes) {
    if (t.type == type) return &t;
  }
  return nullptr;
}

// The extension of the files a directory walk finds for a type.
std::string WalkExtensionOf(int type) {
  const FileType* t = TypeOf(type);
  // An unknown type gives an empty string, which DIR_walk_directory takes as "no filter".
  return t != nullptr ? std::string(".") + t->extension : "";
}

// Index just past the last slash or backslash, or 0 without one: "a/b.txt" gives 2. A
// specification that ends in a separator gives its own length, so its leaf is empty.
size_t LeafStart(const std::string& spec) {
  const size_t slash = spec.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

// Whether the leaf of the name ends with "." and the extension (any case).
bool HasExtension(const std::string& name, const char* extension) {
  const std::string leaf = name.substr(LeafStart(name));
  const size_t n = std::strlen(extension);
  // The leaf must be longer than the extension, which leaves room for the dot and keeps the index
  // from wrapping: "mw" has no extension, "a.mw" has.
  return leaf.size() > n && leaf[leaf.size() - n - 1] == '.' &&
         strcasecmp(leaf.c_str() + leaf.size() - n, extension) == 0;
}

}  // namespace

std::string CFI_ask_temporary_directory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && dir[0] != '\0' ? dir : "/tmp";
}

int CFI_create_unique_filename_nouser(std::string* name) { return CFI_create_unique_filename(name); }

// The extension comes without its dot, as a string made by SM_string_copy; for an unknown type the
// output stays null.
int CFI_ask_full_extension(int type, char** extension) {
  if (extension == nullptr) return CFI_ERR_BAD_MODE;
  *extension = nullptr;
  const FileType* t = TypeOf(type);
  if (t == nullptr) return CFI_ERR_BAD_MODE;
  *extension = SM_string_copy(t->extension);
  return 0;
}

int CFI_ask_type_from_full_extension(const char* extension, int* type) {
  if (type == nullptr) return CFI_ERR_BAD_MODE;
  *type = -1;
  if (extension == nullptr) return CFI_ERR_BAD_MODE;
  // The rows hold no dots, so ".csv" matches nothing while "CSV" gives 304.
  for (const FileType& t : kFileTypes) {
    if (strcasecmp(t.extension, extension) == 0) {
      *type = t.type;
      return 0;
    }
  }
  return CFI_ERR_BAD_MODE;
}

int CFI_merge_filespec(const char* directory, const char* name, int type, std::string* fspec) {
  if (fspec == nullptr) return CFI_ERR_BAD_MODE;
  std::string leaf = name != nullptr ? name : "";
  // Type 304 turns "a" into "a.csv" but leaves "a.CSV" alone. A type outside the table is no
  // failure here: the name goes on unchanged.
  if (const FileType* t = TypeOf(type); t != nullptr && !HasExtension(leaf, t->extension)) {
    leaf = leaf + "." + t->extension;
  }
  return CFI_merge_fspec(directory, leaf.c_str(), fspec);
}

// Appends whatever the base already ends with, unlike CFI_merge_filespec: "a.csv" with type 304
// becomes "a.csv.csv".
int CFI_add_extension(const char* base, int type, std::string* name) {
  if (name == nullptr) return CFI_ERR_BAD_MODE;
  name->clear();
  if (base == nullptr || base[0] == '\0') return CFI_ERR_BAD_NAME;
  const FileType* t = TypeOf(type);
  if (t == nullptr) return CFI_ERR_BAD_MODE;
  *name = std::string(base) + "." + t->extension;
  return 0;
}

int CFI_split_filespec(const char* fspec, int /*type*/, std::string* directory, std::string* name) {
  return CFI_split_fspec(fspec, directory, name);
}

int CFI_get_default_directory(int /*kind*/, std::string* directory) {
  if (directory == nullptr) return CFI_ERR_BAD_MODE;
  std::error_code error;
  *directory = std::filesystem::current_path(error).string();
  return error ? CFI_ERR_IO : 0;
}

int CFI_set_default_directory(int /*kind*/, const char* directory) {
  if (directory == nullptr || directory[0] == '\0') return CFI_ERR_BAD_NAME;
  std::error_code error;
  // Changes the directory of the whole process, so relative names resolve differently everywhere
  // afterwards.
  std::filesystem::current_path(directory, error);
  return error ? CFI_ERR_NO_DIRECTORY : 0;
}

int CFI_remove_extension(const char* fspec, std::string* base) {
  if (base == nullptr) return CFI_ERR_BAD_MODE;
  base->clear();
  if (fspec == nullptr || fspec[0] == '\0') return CFI_ERR_BAD_NAME;
  const std::string spec = fspec;
  const size_t leaf = LeafStart(spec);
  // The last dot counts only after the first character of the leaf. "a/b.txt" becomes "a/b", but
  // "a.b/c" (dot 1, leaf 4) and "a/.cfg" (dot 2, leaf 2) stay whole.
  const size_t dot = spec.rfind('.');
  *base = dot != std::string::npos && dot > leaf ? spec.substr(0, dot) : spec;
  return 0;
}

int CFI_ask_file_exist(const char* fspec) { return CFI_is_file(fspec) ? 0 : CFI_ERR_NOT_FOUND; }

bool CFI_is_file(const char* fspec) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts as a file; directories and
  // devices do not.
  return fspec != nullptr && fspec[0] != '\0' && stat(fspec, &st) == 0 && S_ISREG(st.st_mode);
}

int CFI_rename_file(const char* from, const char* to, int /*version*/) {
  if (from == nullptr || to == nullptr || from[0] == '\0' || to[0] == '\0') return CFI_ERR_BAD_NAME;
  // With the source known to exist, an ENOENT from rename below can be read as a missing target
  // folder.
  if (!CFI_is_file(from)) return CFI_ERR_NOT_FOUND;
  if (std::rename(from, to) == 0) return 0;
  return errno == EACCES || errno == EPERM ? CFI_ERR_NO_PERMISSION
         : errno == ENOENT                 ? CFI_ERR_NO_DIRECTORY
                                           : CFI_ERR_IO;
}

int CFI_delete_file(const char* fspec, int /*version*/) { return CFI_delete_file(fspec); }

int CFI_create_directory_path(const char* directory) {
  std::error_code error;
  if (directory == nullptr || *directory == '\0') return CFI_ERR_BAD_NAME;
  std::filesystem::create_directories(directory, error);
  // create_directories returns false for a directory that already exists, so its result is not
  // used; the test here makes an existing directory a success.
  return !error && std::filesystem::is_directory(directory) ? 0 : CFI_ERR_IO;
}

int CFI_delete_directory_recursively(const char* directory) {
  if (directory == nullptr || *directory == '\0') return CFI_ERR_BAD_NAME;
  const std::filesystem::path given(directory);
  // A name that climbs out of where it starts, or names where it is, is never one to empty.
  for (const auto& part : given) {
    if (part == "..") return CFI_ERR_BAD_NAME;
  }
  // Normalizing comes after the search for "..", because it would fold "a/../b" into "b" and hide
  // the climb.
  const std::filesystem::path path = given.lexically_normal();
  // Spellings such as "./." have become "." by now, so one comparison refuses them along with the
  // root.
  if (path.empty() || path == path.root_path() || path == "." || path.filename() == ".") return CFI_ERR_BAD_NAME;
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) return CFI_ERR_NOT_FOUND;
  std::filesystem::remove_all(path, error);
  return error ? CFI_ERR_IO : 0;
}

int DIR_walk_directory(const char* directory, int type, DIR_walk_fn_t fn, void* data) {
  if (directory == nullptr || fn == nullptr) return CFI_ERR_BAD_NAME;
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error)) return CFI_ERR_NOT_FOUND;
  const std::string wanted = WalkExtensionOf(type);
  // Names are gathered before the first callback, so a callback may create or delete files without
  // disturbing the iteration.
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    // Subdirectories are passed over, not entered.
    if (!entry.is_regular_file(error)) continue;
    const std::string extension = entry.path().extension().string();
    if (!wanted.empty() && strcasecmp(extension.c_str(), wanted.c_str()) != 0) continue;
    found.push_back(entry.path().string());
  }
  if (error) return CFI_ERR_IO;
  // Sorted, so that a walk visits files in the same order on every file system.
  std::sort(found.begin(), found.end());
  for (const std::string& file : found) {
    // A nonzero answer from the callback ends the walk early, and the walk still returns 0.
    if (fn(file.c_str(), data) != 0) break;
  }
  return 0;
}

int CFI_copy_file(const char* from, const char* to, int mode, int /*from_type*/, int /*to_type*/) {
  if (from == nullptr || to == nullptr || !std::filesystem::is_regular_file(from)) return CFI_ERR_NOT_FOUND;
  std::error_code error;
  // Only mode 1 replaces an existing target; in other modes copy_file fails on one, which comes
  // back as CFI_ERR_IO.
  const auto options =
      mode == 1 ? std::filesystem::copy_options::overwrite_existing : std::filesystem::copy_options::none;
  return std::filesystem::copy_file(from, to, options, error) && !error ? 0 : CFI_ERR_IO;
}
