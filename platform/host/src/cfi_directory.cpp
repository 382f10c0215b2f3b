// Directory listings of the host file service.
#include <kora/cfi.h>
#include <kora/cfi_files.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

// Opening a folder takes one sorted snapshot of its entry names, reading hands them out one at a
// time through a cursor, and closing frees the handle.
struct CFI_directory_s {
  std::vector<std::string> names;
  // Index of the name to hand out next; once it equals the number of names, each further read
  // gives CFI_ERR_END_OF_FILE.
  size_t next = 0;
};

int CFI_open_directory(const char* directory, CFI_directory_s** listing) {
  if (listing == nullptr) return CFI_ERR_BAD_NAME;
  *listing = nullptr;
  if (directory == nullptr || *directory == '\0') return CFI_ERR_NOT_FOUND;
  std::error_code error;
  std::filesystem::directory_iterator it(directory, error);
  if (error) return CFI_ERR_NOT_FOUND;
  auto* opened = new CFI_directory_s;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    opened->names.push_back(it->path().filename().string());
  }
  // Directory iteration has no specified order, so sorting makes the listing repeatable.
  std::sort(opened->names.begin(), opened->names.end());
  *listing = opened;
  return 0;
}

int CFI_read_next_directory_entry(CFI_directory_s* listing, std::string* name) {
  if (listing == nullptr || name == nullptr) return CFI_ERR_BAD_CHANNEL;
  if (listing->next >= listing->names.size()) return CFI_ERR_END_OF_FILE;
  *name = listing->names[listing->next++];
  return 0;
}

void CFI_close_directory(CFI_directory_s* listing) { delete listing; }
