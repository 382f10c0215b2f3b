// Saving a part under data management.
#pragma once

#include <kora/tag.h>

// Saves a part whose file name is a managed spec: the start-of-assembly-save reason, PART_save into
// the local work file, the check-in of that file under the part's spec (the part keeps its spec),
// the publishing of the part (QKMGR_publish_part), the end-of-assembly-save reason. Answers
// PART_save's status, or the check-in's (kora/qkmgr_files.h); nothing is published when either fails.
int QKMGR_save_part(tag_t part, const char* work_file);
