// Legacy numbered file routines of the host.
#include <kora/fm.h>

#include <filesystem>
#include <system_error>

// Removes one file that isn't a directory and reports the outcome through status, which may be
// null.
void fm1510(const char* file_spec, int* status) {
  int result = 0;
  if (file_spec == nullptr || file_spec[0] == '\0') {
    result = 3;
  } else {
    std::error_code error;
    std::filesystem::path path(file_spec);
    // The link itself is tested, not its target, so a dangling symbolic link is removed rather
    // than reported as 2.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
      result = 2;
    } else if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error)) ||
               !std::filesystem::remove(path, error) || error) {
      result = 10;
    }
  }
  if (status != nullptr) *status = result;
}
