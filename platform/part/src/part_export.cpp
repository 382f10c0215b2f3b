// Export of objects into a part file and the save modes of exports.
#include <kora/context.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_export.h>
#include <kora/part_files.h>
#include <kora/part_previews.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/xfer.h>
#include <kora/xfer_map.h>

#include <exception>

namespace {

// Copies chosen objects into a new part file, saves parts and sums up their save failures. An
// export filters its objects, builds a part in the session, saves and closes it, and makes the
// former work part current again. Objects that cannot be exported do not stop it but turn a
// success into a warning.
bool Exportable(tag_t tag) {
  return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr && RM_is_entity(tag) && !PART_is_part(tag) &&
         !OCC_is_occurrence(tag) && PART_ask_part_of_object(tag) != NULL_TAG;
}

bool IsWarning(int code) { return code == PART_SAVE_WARN_NO_MODEL_VIEW_PREVIEWS; }

}  // namespace

int PART_export_part(const char* file_name, int count, const tag_t* objects, const PART_export_options_s* options) {
  (void)options;
  if (file_name == nullptr || *file_name == '\0') return PART_FILE_ERR_BAD_NAME;
  std::vector<tag_t> copied;
  bool left_out = false;
  for (int i = 0; i < count; ++i) {
    if (Exportable(objects[i])) {
      copied.push_back(objects[i]);
    } else {
      left_out = true;
    }
  }
  if (copied.empty()) return PART_ERR_NOT_A_PART;
  if (PART_is_part_loaded_tol(file_name)) return PART_ERR_NAME_IN_USE;
  const tag_t work = CONTEXT_ask_work_part();
  // The first exportable object decides the units of the new part, even when later ones come from
  // parts with others.
  const auto units = static_cast<PART_units_t>(PART_ask_units(PART_ask_part_of_object(copied.front())));
  tag_t part = NULL_TAG;
  int status = 0;
  try {
    part = PART_create(file_name, units);
    XFER_copy_objects(copied, part, nullptr);
    status = PART_save(part, file_name);
  } catch (const Kora::Error::Exception& e) {
    ERROR_lprintf("PART_export_part: %s failed: %s\n", file_name, e.askMessage().c_str());
    // An exception with code 0 would read as success, so it gets the general failure code.
    status = e.askCode() != 0 ? e.askCode() : PART_FILE_ERR_FAILED;
  } catch (const std::exception& e) {
    // A save callback's own failure fails the export like any other.
    ERROR_lprintf("PART_export_part: %s failed: %s\n", file_name, e.what());
    status = PART_FILE_ERR_FAILED;
  }
  // Reached after success and failure alike; the tag is still null when the creation itself
  // failed.
  if (part != NULL_TAG && PART_is_part(part)) PART_close(part);
  if (work != NULL_TAG && PART_is_part(work)) CONTEXT_set_work_part_quiet(work);
  // Only a success becomes the warning; a real failure keeps its own code.
  if (status == 0 && left_out) status = PART_warn_objects_not_exported;
  return status;
}

int PART_save_with_mode(tag_t part, int mode, std::vector<PART_save_failure_s>* failures) {
  // The caller's list may already hold entries. The answer is the number added here, 0 or 1, not a
  // status.
  const size_t before = failures->size();
  const int status = PART_save(part, PART_is_part(part) ? PART_ask_filename_of_part(part) : nullptr);
  if (status != 0) {
    failures->push_back({part, status});
  } else if (mode != PART_SAVE_MODE_CLIPBOARD && PART_ask_mv_preview_flags(part) == 1) {
    failures->push_back({part, PART_SAVE_WARN_NO_MODEL_VIEW_PREVIEWS});
  }
  return static_cast<int>(failures->size() - before);
}

int PART_process_save_failures(const std::vector<PART_save_failure_s>& failures) {
  int warning = 0;
  for (const PART_save_failure_s& f : failures) {
    // The first real error wins over warnings before it; with warnings only, the first is
    // answered, and an empty list gives 0.
    if (!IsWarning(f.code)) return f.code;
    if (warning == 0) warning = f.code;
  }
  return warning;
}

int PART_unload_single_part(tag_t part) {
  if (!PART_is_part(part)) return PART_ERR_NOT_A_PART;
  PART_unload(part);
  return 0;
}
