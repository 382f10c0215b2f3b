// Configuration files of the installation, looked up in the directories of QK_CONFIG_DIRS.
#include <kora/env.h>
#include <kora/search_services.h>

#include <sys/stat.h>

#include <vector>

namespace Kora::System {

namespace {

// Finds a configuration file by trying names in the directories of a semicolon-separated variable,
// which is read again at each lookup. The entries keep their order, and the first regular file
// found gives the path.
std::vector<std::string> Directories() {
  std::vector<std::string> directories;
  const std::string value = EnvironmentVariable("QK_CONFIG_DIRS").GetValue();
  size_t start = 0;
  // A value ending in ';' gives one last empty entry, skipped like those between: "a;;b" yields a
  // and b.
  while (start <= value.size()) {
    const size_t end = value.find(';', start);
    const std::string entry = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!entry.empty()) directories.push_back(entry);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return directories;
}

bool IsFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::string SearchServices::LocateConfigFile(const char* candidate, const char* second_candidate) {
  const std::vector<std::string> directories = Directories();
  // Names form the outer loop, so the second is tried only when no directory holds the first.
  for (const char* name : {candidate, second_candidate}) {
    if (name == nullptr || *name == '\0') continue;
    for (const std::string& directory : directories) {
      const std::string path = directory + "/" + name;
      if (IsFile(path)) return path;
    }
  }
  return "";
}

}  // namespace Kora::System
