// The export's temporary directory: never one that was there before the export made it.
#include "export/temporary_directory.h"

#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/error.h>

namespace Kora::Part {
namespace {

// Names to try before giving up: a clash is already rare, a run of them means the names
// cannot be new.
constexpr int kAttempts = 16;

}  // namespace

std::string CreateTemporaryDirectory(const std::string& inside, const std::function<int(std::string*)>& unique_name) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string unique;
    const int code = unique_name ? unique_name(&unique) : CFI_create_unique_filename(&unique);
    if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "Cannot name a temporary directory in %s", inside.c_str());
    const std::string temp = inside + "/" + unique;
    // Making a directory that exists succeeds, and the clean-up would then empty someone
    // else's directory: a name in use is never taken.
    if (CFI_directory_exists(temp.c_str()) || CFI_is_file(temp.c_str())) continue;
    if (const int made = CFI_create_directory_path(temp.c_str()); made != 0) {
      ERROR_raise(__FILE__, __LINE__, made, "Cannot create the temporary directory %s", temp.c_str());
    }
    return temp;
  }
  ERROR_raise(__FILE__, __LINE__, CFI_ERR_IO, "No free name for a temporary directory in %s", inside.c_str());
}

}  // namespace Kora::Part
