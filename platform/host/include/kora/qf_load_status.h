// The load status of a part load through a foreign file: the errors and warnings the load met,
// each with the file it met them for, in the order they were added.
#pragma once

#include <string>
#include <vector>

struct QF_PART_load_status_s {
  struct Entry {
    std::string file_name;  // UTF-8
    int code = 0;
    bool is_error = false;
  };
  std::vector<Entry> entries;
};

// Adds a warning (or an error) for the file; a null status adds nothing.
void PART_add_warning_to_load_status(QF_PART_load_status_s* status, const char* file_name, int code);
void PART_add_error_to_load_status(QF_PART_load_status_s* status, const char* file_name, int code);
// How many warnings (errors) of the code the status holds, for any file.
int PART_count_load_status_warnings(const QF_PART_load_status_s* status, int code);
int PART_count_load_status_errors(const QF_PART_load_status_s* status, int code);
