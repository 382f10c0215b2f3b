// Internals of kernel file naming and the transmit header: the six header entries, the naming
// defaults (kernel temporary directory, schema search path) and the preamble.
#pragma once

#include <string>

namespace Kora::Frustrum {

struct HeaderEntry {
  std::string text;
  int capacity = 0;
};

// Entries 1, 2, 5 and 6 and the date text, entries 3 and 4 empty (start callback).
void FRUST__build_header_entries();
void FRUST__free_header_entries();
bool FRUST__header_entries_exist();
// Entries 3 and 4 of a file opened for writing. Answers 0, or 99 for a guise without a name.
int FRUST__build_file_header_entries(int format, int guise, const std::string& key, const std::string& fspec,
                                     const char* part2, int part2_length);
// Entry n (1..6).
const HeaderEntry& FRUST__header_entry(int n);
const std::string& FRUST__header_date();

// File names by guise and format (FFNAME): status 0, 1 (bad or too long a name) or 99.
int FRUST__ffname(int guise, int format, const std::string& name, std::string* fspec, std::string* simple);

// The header name of a guise ("" for guise 5). Answers 0, or 99 for a guise outside the table
// (after an assertion failure when the host's checking level is on).
int FRUST__guise_name(int guise, std::string* name);

// The naming defaults, set once per process by the first start callback.
void FRUST__set_naming_defaults_once();
const std::string& FRUST__kernel_tmp_dir();
const std::string& FRUST__schema_path();
// Forgets the naming defaults so the next start callback sets them again (tests).
void FRUST__reset_naming_defaults();

}  // namespace Kora::Frustrum
