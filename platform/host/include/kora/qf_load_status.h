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
  // Texts for the user that a load reports beside its codes (an import's message list), each with
  // its severity (1 information, 2 warning, 3 error).
  struct Message {
    int severity = 0;
    std::string text;
  };
  std::vector<Message> messages;
};

// Adds a warning (or an error) for the file; a null status adds nothing.
void PART_add_warning_to_load_status(QF_PART_load_status_s* status, const char* file_name, int code);
void PART_add_error_to_load_status(QF_PART_load_status_s* status, const char* file_name, int code);
// Adds a text of the severity to the status's messages; a null status adds nothing.
void PART_add_message_to_load_status(QF_PART_load_status_s* status, int severity, const char* text);
// How many warnings (errors) of the code the status holds, for any file.
int PART_count_load_status_warnings(const QF_PART_load_status_s* status, int code);
int PART_count_load_status_errors(const QF_PART_load_status_s* status, int code);
// How many entries (warnings and errors) of the code the status holds for the file name.
int PART_count_load_status_entries_of_file(const QF_PART_load_status_s* status, const char* file_name, int code);
