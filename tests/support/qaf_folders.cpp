// The in-part file store for tests.
#include "support/qaf_folders.h"

#include <kora/qaf.h>
#include <kora/sm.h>

namespace qaf_test {

// Copies by the reported length, so zero bytes inside the data survive; the buffer goes back
// through SM_free before the folder is closed.
std::string FolderBytes(const std::string& spec, const std::string& name, const char* mode) {
  QAF_folder_t folder = nullptr;
  if (QAF_open_folder(spec.c_str(), name.c_str(), mode, &folder) != 0) return "<none>";
  int64_t length = 0;
  unsigned char* bytes = nullptr;
  QAF_ask_data(folder, &length, &bytes);
  std::string data(reinterpret_cast<char*>(bytes), static_cast<size_t>(length));
  SM_free(bytes);
  QAF_close_folder(folder);
  return data;
}

}  // namespace qaf_test
