// Exporting objects of a part into a new part file, the part saves of the export and clipboard
// commands (a save mode, the save failures of one save gathered into one result).
#pragma once

#include <kora/tag.h>

#include <vector>

// Options of an export: whether the part file is new, how parameters and expressions travel
// (passed through: this host copies objects with all their attributes).
struct PART_export_options_s {
  bool new_part = true;
  int params_mode = 1;
  int expression_mode = 0;
};
// Copies the objects into a new part of the first object's units, saves it under the file name
// (which must not be the file of a loaded part: PART_ERR_NAME_IN_USE) and closes it; the work part
// stays as it was. Objects that cannot be copied (no entity of a part, an occurrence) are left out
// and the answer is PART_warn_objects_not_exported when the rest was exported. Otherwise 0, or
// PART_FILE_ERR_BAD_NAME (no name), PART_ERR_NOT_A_PART (no object of a part, nothing written) or
// the save's status. Never raises.
int PART_export_part(const char* file_name, int count, const tag_t* objects, const PART_export_options_s* options);

// Save modes: the save of a part bound for the clipboard, and of an exported part.
constexpr int PART_SAVE_MODE_CLIPBOARD = 12;
constexpr int PART_SAVE_MODE_EXPORT = 32;
// A save that wrote the part but not the model-view previews its flags ask for (this host draws
// no views): the part file is sound. Only exports warn of it; a clipboard save makes no previews.
constexpr int PART_SAVE_WARN_NO_MODEL_VIEW_PREVIEWS = 940639;
// The failures of one save, part by part.
struct PART_save_failure_s {
  tag_t part = NULL_TAG;
  int code = 0;
};
// Saves the part under its file name in the mode; the failures (none when it was saved without
// remark) are appended. Answers how many there are.
int PART_save_with_mode(tag_t part, int mode, std::vector<PART_save_failure_s>* failures);
// One result for the failures of a save: the first error, else the first warning, else 0.
int PART_process_save_failures(const std::vector<PART_save_failure_s>& failures);
// Unloads the part alone (its components stay): 0, or PART_ERR_NOT_A_PART.
int PART_unload_single_part(tag_t part);
