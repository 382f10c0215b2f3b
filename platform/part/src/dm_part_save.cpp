// Saving a part under data management.
#include <kora/callback.h>
#include <kora/dm_feature_publish.h>
#include <kora/dm_part_save.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/qkmgr_files.h>

#include <string>

int QKMGR_save_part(tag_t part, const char* work_file) {
  CALLBACK_call_list(PART_start_save_assy_reason, &part);
  const char* filed = PART_is_part(part) ? PART_ask_filename_of_part(part) : nullptr;
  const std::string spec = filed != nullptr ? filed : "";
  int status = PART_save(part, work_file);
  if (status == 0) {
    // The part is known to data management by its spec, not by the work file it was written to.
    PART_set_filename_of_part(part, spec.c_str());
    status = QKMGR_check_in_database_file(spec.c_str(), work_file);
  }
  if (status == 0) QKMGR_publish_part(part, nullptr);
  CALLBACK_call_list(PART_end_save_assy_reason, &part);
  return status;
}
