// Motion data of a managed part filed in data management: the motion's XML description and its
// VFM file, held as files of the part's item revision.
#pragma once

#include <string>
#include <vector>

// The managed spec a motion file is held under: "<number>/<revision>" of the part's spec, then
// the part type "motion" and the file's leaf ("@DB/4711/A/motion/crank.xml").
std::string QKMGR_motion_file_spec(const char* part_file, const std::string& local_file);
// Checks in each file under its motion file spec (kora/qkmgr_files.h). `kind` and `filing` are the
// caller's filing choices, kept by a real vault and read by nothing here. Answers 0,
// QKMGR_ERR_NOT_MANAGED_STRING for a part file that is no managed spec with a revision, or
// QKMGR_ERR_FILE_NOT_FOUND for a file that cannot be read (the files before it stay filed).
int QKMGR_save_motion_data(const char* part_file, int version, const void* filing, int kind,
                           const std::vector<std::string>& files);
