// The file services of interoperation requests.
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/syss_files.h>
#include <qkinterop_requests.h>

#include <cerrno>

namespace {

// The host's callers know the file service's failures as 640000 + n.
constexpr int kHostFileErrorBase = 640000;
constexpr int kErrNoSuchFile = kHostFileErrorBase + 1;
constexpr int kErrAccessDenied = kHostFileErrorBase + 10;
constexpr int kErrFileSystem = kHostFileErrorBase + (CFI_ERR_IO - CFI_ERR_BASE);

}  // namespace

void QKINTEROP_delete_file(const char* file_name) {
  const int error = Kora::System::SYSS_unlink(file_name);
  if (error == 0) return;
  // Every failure carries a file-service code, so that callers that read the code as one know it.
  const int code = error == ENOENT ? kErrNoSuchFile
                   : error == EACCES || error == EPERM ? kErrAccessDenied
                                                       : kErrFileSystem;
  ERROR_raise(__FILE__, __LINE__, code, "Failed to stat \"%s\"", file_name != nullptr ? file_name : "");
}
