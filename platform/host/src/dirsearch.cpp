// Directory search by simple file name.
#include <kora/dirsearch.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

bool DIRSEARCH_file_exists(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  std::error_code ec;
  return fs::is_regular_file(fs::path(path), ec);
}

std::string DIRSEARCH_find_file(const char* directory, const char* file_name, bool recursive) {
  if (directory == nullptr || *directory == '\0' || file_name == nullptr) return {};
  std::string_view name(file_name);
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos) return {};
  std::deque<fs::path> pending{fs::path(directory)};
  while (!pending.empty()) {
    fs::path dir = pending.front();
    pending.pop_front();
    fs::path candidate = dir / fs::path(std::string(name));
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
    if (!recursive) continue;
    std::vector<fs::path> subdirectories;
    for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
      std::error_code type_ec;
      if (it->is_directory(type_ec) && !it->is_symlink(type_ec)) subdirectories.push_back(it->path());
    }
    std::sort(subdirectories.begin(), subdirectories.end());
    pending.insert(pending.end(), subdirectories.begin(), subdirectories.end());
  }
  return {};
}

bool DIRSEARCH_ask_file_size(const char* path, unsigned long long* size) {
  if (path == nullptr || *path == '\0' || size == nullptr) return false;
  std::error_code ec;
  auto bytes = fs::file_size(fs::path(path), ec);
  if (ec) return false;
  *size = static_cast<unsigned long long>(bytes);
  return true;
}
