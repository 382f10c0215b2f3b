// Error lists: the errors an operation collected per object (object tag, object name, code and
// the code's message), handed to the caller, who owns the list and frees it with ERROR_LIST_free.
#pragma once

#include <kora/tag.h>

#include <string>
#include <vector>

struct ERROR_LIST_entry_s {
  tag_t object = NULL_TAG;
  std::string name;  // the object's name as the operation gave it ("" when none)
  int code = 0;
  std::string message;
};

// Complete here so that an automation call can hand a list out by pointer; reached only through
// the functions below.
struct ERROR_LIST_s {
  std::vector<ERROR_LIST_entry_s> entries;
};

// A new empty list.
ERROR_LIST_s* ERROR_LIST_create();
// Appends one error; a null name or message is kept as "". A null list raises OM_ERR_BAD_ARGUMENT.
void ERROR_LIST_add_error(ERROR_LIST_s* list, tag_t object, const char* name, int code, const char* message);
// The number of errors (0 for a null list).
int ERROR_LIST_ask_count(const ERROR_LIST_s* list);
// The error at the index, in the order added; OM_ERR_INDEX_OUT_OF_RANGE outside the list.
const ERROR_LIST_entry_s& ERROR_LIST_ask_error(const ERROR_LIST_s* list, int index);
// Frees the list (null is ignored).
void ERROR_LIST_free(ERROR_LIST_s* list);
