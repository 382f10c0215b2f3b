// Motion data of managed parts checked in beside the part's own file.
#include <kora/qkmgr.h>
#include <kora/qkmgr_files.h>
#include <kora/qkmgr_motion.h>

#include <filesystem>

// Gives an empty string when the file name cannot be decoded or carries no revision. Number 1234,
// revision A and local file /tmp/run.dat give @DB/1234/A/motion/run.dat, since the local directory
// is dropped.
std::string QKMGR_motion_file_spec(const char* part_file, const std::string& local_file) {
  char number[QKMGR_MAX_PART_NUMBER + 1] = "", revision[QKMGR_MAX_REVISION + 1] = "";
  if (part_file == nullptr || !QKMGR_decode_part_filename(part_file, number, revision, nullptr, nullptr) ||
      revision[0] == '\0') {
    return {};
  }
  return std::string("@DB/") + number + "/" + revision + "/motion/" +
         std::filesystem::path(local_file).filename().string();
}

// Checks the files in one by one and stops at the first failure; those already checked in stay so.
// An empty list returns 0.
int QKMGR_save_motion_data(const char* part_file, int /*version*/, const void* /*filing*/, int /*kind*/,
                           const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    const std::string spec = QKMGR_motion_file_spec(part_file, file);
    if (spec.empty()) return QKMGR_ERR_NOT_MANAGED_STRING;
    if (const int code = QKMGR_check_in_database_file(spec.c_str(), file.c_str()); code != 0) return code;
  }
  return 0;
}
