// Stores of embedded files in a part's in-part file store: a 1024-byte header naming the file's
// extension, then the file's bytes; embedding, listing, typing and exporting them.
#include <embed_utils.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_release.h>
#include <kora/qaf.h>
#include <kora/sm.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "embedded/embed_internal.h"

namespace Kora::Embed::Utils {

namespace {

constexpr size_t kHeader = EMBED_STORE_HEADER_LENGTH;

// The header's first word, up to a blank or zero byte, with a leading "."; "" when a byte of it is not
// allowed. `ended` tells whether a blank or zero byte ended it inside the header.
template <class Allowed>
std::string HeaderWord(const std::vector<unsigned char>& data, Allowed allowed, bool& ended) {
  const size_t limit = std::min(kHeader, data.size());
  std::string word = ".";
  for (size_t i = 0; i < limit; ++i) {
    const unsigned char c = data[i];
    ended = c == 0 || c == ' ';
    if (ended) return word;
    if (!allowed(c)) return std::string();
    word += static_cast<char>(c);
  }
  ended = false;
  return word;
}

// An extension of 2 to 20 bytes after its ".".
bool HasExtensionLength(const std::string& word) { return word.size() >= 3 && word.size() <= 21; }

// The word of a blank-padded header, as an extension with its leading ".", when it has 2 to 20
// bytes and no path separator; "" otherwise.
std::string PaddedHeaderExtension(const std::vector<unsigned char>& data) {
  bool ended = false;
  const std::string word = HeaderWord(
      data,
      [](unsigned char c) { return c != '/' && c != '\\' && c != ':' && c != '.' && c >= 0x20 && c != 0x7F; },
      ended);
  return HasExtensionLength(word) ? word : std::string();
}

// The extension a header names, with its leading "."; "" when the store has no header.
std::string HeaderExtension(const std::vector<unsigned char>& data) {
  bool ended = false;
  const std::string word = HeaderWord(data, [](unsigned char c) { return std::isalnum(c) != 0; }, ended);
  if (!ended) return word.size() < 2 ? std::string() : word;
  return HasExtensionLength(word) ? word : std::string();
}

// Blanks that end an older store's header after a path with blanks in it: far more than file
// content ends its first 1024 bytes with.
constexpr size_t kPathHeaderPadding = 16;

// A header naming no extension: the first 1024 bytes are one word (or none) and blanks after it.
// Files without extension are stored behind such a header; older stores hold the file's path
// there, which may have blanks of its own: then the text is printable and the padding long.
bool IsHeaderWithoutExtension(const std::vector<unsigned char>& data) {
  if (data.size() < kHeader) return false;
  size_t i = 0;
  while (i < kHeader && data[i] != ' ' && data[i] != 0) ++i;
  if (i == kHeader) return false;
  // Headers are padded with blanks (0x20) only; zero bytes are file content.
  size_t end = kHeader;
  while (end > 0 && data[end - 1] == ' ') --end;
  if (end <= i) return true;
  if (kHeader - end < kPathHeaderPadding) return false;
  for (size_t k = 0; k < end; ++k) {
    if (data[k] < 0x20 || data[k] == 0x7F) return false;
  }
  return true;
}

// The text after the last "." of the file's own name; a name without "." has no extension. A
// folder's text never stands in the header, where readers would take it for no header at all.
std::string SourceExtension(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string()
                                                                                  : path.substr(dot + 1);
}

}  // namespace

UString StoreKey(UsageArea area, const char* file_name) {
  char* key = GenerateKey(area, file_name);
  UString text(key);
  SM_free(key);
  return text;
}

int ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes) {
  bytes->clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return CFI_ERR_NOT_FOUND;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return CFI_ERR_IO;
  return 0;
}

int ReadStore(tag_t part, const UString& key, std::vector<unsigned char>* data) {
  data->clear();
  QAF_folder_t folder = nullptr;
  const UString spec = GetPartFileSpec(part);
  if (int rc = QAF_open_folder(spec.c_str(), key.c_str(), "WT", &folder); rc != 0) return rc;
  int64_t length = 0;
  unsigned char* bytes = nullptr;
  const int rc = QAF_ask_data(folder, &length, &bytes);
  if (rc != 0) {
    NoteStoreError(rc);
  } else if (bytes != nullptr) {
    data->assign(bytes, bytes + length);
  }
  SM_free(bytes);
  QAF_close_folder(folder);
  return rc;
}

int WriteStore(tag_t part, const UString& key, const std::vector<unsigned char>& data) {
  QAF_folder_t folder = nullptr;
  const UString spec = GetPartFileSpec(part);
  if (int rc = QAF_open_folder(spec.c_str(), key.c_str(), "NT", &folder); rc != 0) {
    NoteStoreError(rc);
    return rc;
  }
  const int rc = QAF_write_data(folder, static_cast<int64_t>(data.size()), data.data());
  if (rc != 0) {
    NoteStoreError(rc);
  } else {
    PART_set_modified(part);
  }
  QAF_close_folder(folder);
  return rc;
}

void NoteStoreError(int code) {
  const char* text = QAF_decode_error(code);
  ERROR_note(__FILE__, __LINE__, "%s", text != nullptr ? text : ERROR_decode(code).c_str());
}

// The path of an export inside its directory: the key's names below the area folder, "" when one
// of them is empty, "." or "..", or holds a backslash, so that every store has a file of its own and
// none climbs out.
std::string ExportRelativePath(const std::string& name) {
  if (name.empty() || name.find('\\') != std::string::npos) return std::string();
  size_t start = 0;
  while (true) {
    const size_t slash = name.find('/', start);
    const std::string word = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (word.empty() || word == "." || word == "..") return std::string();
    if (slash == std::string::npos) return name;
    start = slash + 1;
  }
}

std::string LeafOnly(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  const std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  return leaf == "." || leaf == ".." ? std::string() : leaf;
}

UString GetPartFileSpec(tag_t part) { return UString(PART_ask_filename_of_part(part)); }

int StoreFile(tag_t part, UsageArea area, const char* file_name, const char* path) {
  std::vector<unsigned char> bytes;
  if (int rc = ReadWholeFile(path != nullptr ? path : "", &bytes); rc != 0) return rc;
  if (bytes.empty()) return EMBED_ERR_EMPTY_FILE;
  const UString store_key = StoreKey(area, file_name);
  std::string extension = SourceExtension(path);
  if (extension.size() > kHeader) extension.resize(kHeader);
  std::vector<unsigned char> data(kHeader, ' ');
  std::copy(extension.begin(), extension.end(), data.begin());
  data.insert(data.end(), bytes.begin(), bytes.end());
  return WriteStore(part, store_key, data);
}

void FindAllPartStores(tag_t part, UsageArea area, std::vector<UString>& names) {
  names.clear();
  const UString spec = GetPartFileSpec(part);
  int count = 0;
  char** folders = nullptr;
  if (QAF_meta_ask_folders(spec.c_str(), &count, &folders) != 0) return;
  const std::string prefix = GetUsageAreaFolder(area).str();
  for (int i = 0; i < count; ++i) {
    const std::string name = folders[i];
    if (name.compare(0, prefix.size(), prefix) == 0) {
      bool exists = false;
      int rc = 0;
      if (RTENV_ask_qkmanager_active()) {
        QAF_folder_stats_s* stats = nullptr;
        rc = QAF_meta_ask_folder_stats(spec.c_str(), folders[i], &stats);
        exists = stats != nullptr;
        QAF_meta_free_stats(stats);
      } else {
        bool in_session = false;
        rc = QAF_does_folder_exist(spec.c_str(), folders[i], &exists, &in_session);
      }
      if (rc == 0 && exists) names.emplace_back(name);
    }
    SM_free(folders[i]);
  }
  SM_free(folders);
}

bool DoesStoreKeyExist(tag_t part, UsageArea area, const UString& key) {
  std::vector<UString> names;
  FindAllPartStores(part, area, names);
  for (const UString& name : names) {
    if (name.equal_i(key)) return true;
  }
  return false;
}

bool DoesFileStoreExist(tag_t part, UsageArea area, const char* file_name) {
  return DoesStoreKeyExist(part, area, StoreKey(area, file_name));
}

int GetStoreType(tag_t part, const UString& key, UsageArea area, int* type, UString& extension) {
  *type = 0;
  extension = UString();
  if (key.empty() || !DoesStoreKeyExist(part, area, key)) return 0;
  std::vector<unsigned char> data;
  if (int rc = ReadStore(part, key, &data); rc != 0) return rc;
  const std::string named = HeaderExtension(data);
  if (named.size() < 2) {
    *type = area == JA_EMBED_MANAGER_BUILDER_UsageAreaTypesMathWorksheet ? EMBED_WORKSHEET_FILE_TYPE : -1;
    char* full = nullptr;
    CFI_ask_full_extension(*type, &full);
    extension = UString::Format(".%s", full != nullptr ? full : "");
    SM_free(full);
  } else {
    extension = UString(named);
    CFI_ask_type_from_full_extension(named.c_str() + 1, type);
  }
  return 0;
}

namespace {

// The folder of the area's exports, beside the other areas' in the temporary directory.
bool AreaDirectory(UsageArea area, std::string* directory) {
  const std::string area_folder = LeafOnly(GetUsageAreaFolder(area).str());
  return !area_folder.empty() &&
         CFI_merge_fspec(CFI_ask_temporary_directory().c_str(), area_folder.c_str(), directory) == 0;
}

}  // namespace

// Each area of each part exports into a folder of its own: stores of one name in two areas, or in
// two parts made from one template, are two files, and exporting one never overwrites the other
// while it is being edited.
bool ExportDirectory(tag_t part, UsageArea area, std::string* directory) {
  std::string area_directory;
  return AreaDirectory(area, &area_directory) &&
         CFI_merge_fspec(area_directory.c_str(), std::to_string(part).c_str(), directory) == 0;
}

bool IsExportOfAnotherPart(tag_t part, const UString& path) {
  namespace fs = std::filesystem;
  const fs::path file = fs::path(path.str()).lexically_normal();
  for (UsageArea area = 0; area <= JA_EMBED_MANAGER_BUILDER_UsageAreaTypesGeneral; ++area) {
    std::string area_directory;
    if (!AreaDirectory(area, &area_directory)) continue;
    // The first name below the area's folder is the part's: a nested store's file lies deeper.
    const fs::path relative = file.lexically_relative(fs::path(area_directory).lexically_normal());
    if (relative.empty() || *relative.begin() == ".." || std::distance(relative.begin(), relative.end()) < 2) {
      continue;
    }
    return relative.begin()->string() != std::to_string(part);
  }
  return false;
}

void ExportStore(tag_t part, const UString& key, UsageArea area, UString& path) {
  path = UString();
  if (key.empty()) return;
  // An area outside the four has no display name, hence nothing to name the file after.
  std::vector<UString> display;
  GetDisplayNames(area, std::set<UString>{key}, display);
  if (display.empty() || !DoesStoreKeyExist(part, area, key)) return;
  std::vector<unsigned char> data;
  if (ReadStore(part, key, &data) != 0) return;
  // The same header test as the store's type: a store without header whose first word could pass
  // for an extension (a worksheet beginning "<?xml ") is still exported whole.
  std::string extension = HeaderExtension(data);
  const bool has_header = !extension.empty() || IsHeaderWithoutExtension(data);
  // Export keeps any extension the header names, not only letters and digits ("model.a_b"), as long
  // as it cannot reach outside the file's leaf.
  if (extension.empty() && has_header) extension = PaddedHeaderExtension(data);
  // The key comes from the part file: its names may only name a file inside the directory.
  // A header naming no extension in the worksheet area still holds a worksheet, as its type says.
  const bool worksheet_area = area == JA_EMBED_MANAGER_BUILDER_UsageAreaTypesMathWorksheet;
  const std::string suffix = !extension.empty() ? extension : has_header && !worksheet_area ? "" : ".mw";
  const std::string leaf = ExportRelativePath(display.front().str() + suffix);
  const size_t skip = has_header ? std::min(kHeader, data.size()) : 0;
  if (leaf.empty() || data.size() <= skip) return;
  std::string directory, target;
  if (!ExportDirectory(part, area, &directory)) return;
  if (CFI_create_directory_path(directory.c_str()) != 0) {
    ERROR_note(__FILE__, __LINE__, "The folder %s for embedded files could not be made", directory.c_str());
    return;
  }
  if (CFI_merge_fspec(directory.c_str(), leaf.c_str(), &target) != 0) return;
  if (const size_t slash = leaf.rfind('/'); slash != std::string::npos) {
    std::string nested;
    if (CFI_merge_fspec(directory.c_str(), leaf.substr(0, slash).c_str(), &nested) != 0 ||
        CFI_create_directory_path(nested.c_str()) != 0) {
      return;
    }
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data() + skip), static_cast<std::streamsize>(data.size() - skip));
  out.close();
  if (!out) {
    ERROR_note(__FILE__, __LINE__, "The embedded file %s could not be written to %s", key.c_str(), target.c_str());
    return;
  }
  path = UString(target);
}

int CreateUniqueFilename(tag_t part, UsageArea area, const UString& file_path, UString& name) {
  std::string base;
  if (int rc = CFI_remove_extension(file_path.c_str(), &base); rc != 0) return rc;
  if (base.size() == file_path.size() && !base.empty()) {
    // A leaf that is only an extension ("dir/.xlsx") names no store, wherever its directory is.
    const std::string& path = file_path.str();
    const size_t slash = path.find_last_of("/\\");
    const size_t leaf_start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    if (dot == leaf_start) return EMBED_ERR_BAD_FOLDER;
    if (dot != std::string::npos && dot > leaf_start) base = path.substr(0, dot);
  }
  char* leaf_text = CFI_ask_os_leaf(base.c_str());
  if (leaf_text == nullptr) return 0;
  const std::string leaf = leaf_text;
  SM_free(leaf_text);
  // Store names in a part compare without case, and a store of the key may have been filed under another
  // spelling of the area's folder than the listing matches: a name is free only when no spelling is taken.
  const auto taken = [&](const std::string& c) {
    return DoesFileStoreExist(part, area, c.c_str()) || DoesStoreKeyExist(part, -1, StoreKey(area, c.c_str()));
  };
  std::string candidate = leaf;
  for (int n = 1; taken(candidate); ++n) {
    if (n > 99) return EMBED_ERR_NO_FREE_NAME;
    candidate = UString::Format("%s_%d", leaf.c_str(), n).str();
  }
  name = UString(candidate);
  return 0;
}

void DeleteTemporaryFile(const UString& path) {
  if (!path.empty() && CFI_ask_file_exist(path.c_str()) == 0) CFI_delete_file(path.c_str(), 0);
}

}  // namespace Kora::Embed::Utils
