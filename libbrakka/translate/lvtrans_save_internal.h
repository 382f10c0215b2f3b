// Internals of the JT data written on save that the part-save entry and the tests reach.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>
#include <lvtrans_save.h>

#include <string>
#include <vector>

namespace Kora::Lvtrans {

// The JT data of one reference set of a part being saved ("None": the whole part, "Empty":
// nothing): names the JT file, collects the objects, has the translator write it and, under data
// management, files it (or collects it for a bulk upload). True when a translation succeeded.
bool SaveRefsetJtData(tag_t part, const Kora::UString& refset_name, bool primary, const char* config_file,
                      bool keep_existing, const char* dataset_id, const char* jt_folder, QKTOLV::qktolv_data_s* data);

// The names of a useRefsets list: split at "," where "\" escapes the next character, each trimmed.
std::vector<std::string> SplitRefsetNames(const char* value);

// Forgets the old-promotion flag, read again on next use (tests).
void ResetSaveState();

}  // namespace Kora::Lvtrans
