// Save histories of parts (kept for the session beside the parts, as the loaders enter them) and
// the history lists that readers copy them into.
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_history.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string release, machine, user;
};

std::map<tag_t, std::vector<Entry>>& Histories() {
  static std::map<tag_t, std::vector<Entry>> histories;
  return histories;
}

void CheckPart(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
}

}  // namespace

struct PART_history_list_s {
  std::vector<Entry> entries;
};

void PART_add_history(tag_t part, const char* release, const char* machine, const char* user) {
  CheckPart(part);
  auto& history = Histories()[part];
  history.insert(history.begin(), Entry{release ? release : "", machine ? machine : "", user ? user : ""});
}

PART_history_list_t PART_create_history_list() { return new PART_history_list_s; }

void PART_delete_history_list(PART_history_list_t list) { delete list; }

void PART_ask_history_of_part(tag_t part, PART_history_list_t list) {
  CheckPart(part);
  auto it = Histories().find(part);
  list->entries = it == Histories().end() ? std::vector<Entry>{} : it->second;
}

int PART_ask_num_histories(PART_history_list_t list) {
  return list != nullptr ? static_cast<int>(list->entries.size()) : 0;
}

void PART_ask_info_of_nth_history(PART_history_list_t list, int n, const char** release, const char** machine,
                                  const char** user) {
  if (list == nullptr || n < 0 || n >= static_cast<int>(list->entries.size())) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_BAD_HISTORY_INDEX, "No history entry %d", n);
  }
  const Entry& entry = list->entries[static_cast<size_t>(n)];
  if (release != nullptr) *release = entry.release.c_str();
  if (machine != nullptr) *machine = entry.machine.c_str();
  if (user != nullptr) *user = entry.user.c_str();
}

std::string PART_ask_part_history_str(tag_t part, char separator) {
  CheckPart(part);
  std::string text = PART_ask_name(part);
  auto it = Histories().find(part);
  if (it == Histories().end()) return text;
  for (const Entry& entry : it->second) {
    for (const std::string* field : {&entry.release, &entry.machine, &entry.user}) {
      text += separator;
      text += *field;
    }
  }
  return text;
}
