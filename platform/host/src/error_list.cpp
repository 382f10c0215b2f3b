// Error lists handed from an operation to its caller.
#include <kora/error.h>
#include <kora/error_list.h>
#include <kora/om.h>

// Builds a heap-allocated list of errors that the caller reads by zero-based index and must
// release with ERROR_LIST_free.
ERROR_LIST_s* ERROR_LIST_create() { return new ERROR_LIST_s; }

void ERROR_LIST_add_error(ERROR_LIST_s* list, tag_t object, const char* name, int code, const char* message) {
  if (list == nullptr) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ARGUMENT, "No error list given");
  // Null name and message are stored as empty strings, since a std::string can't be built from a
  // null pointer.
  list->entries.push_back({object, name != nullptr ? name : "", code, message != nullptr ? message : ""});
}

// A null list counts as empty, so ERROR_LIST_ask_error rejects every index on it before touching
// the entries.
int ERROR_LIST_ask_count(const ERROR_LIST_s* list) {
  return list != nullptr ? static_cast<int>(list->entries.size()) : 0;
}

const ERROR_LIST_entry_s& ERROR_LIST_ask_error(const ERROR_LIST_s* list, int index) {
  const int count = ERROR_LIST_ask_count(list);
  if (index < 0 || index >= count) Kora::OM::ThrowIndexOutOfRange(index, 0, count);
  return list->entries[static_cast<size_t>(index)];
}

void ERROR_LIST_free(ERROR_LIST_s* list) { delete list; }
