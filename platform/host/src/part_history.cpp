// Save histories of parts (kept for the session beside the parts, as the loaders enter them), the
// history lists that readers copy them into, and the versions and users of the objects' changes.
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_history.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Keeps two session-wide maps by tag: the save entries of each part, latest entered first, and the
// creation and modification versions of single objects. The current version of a part is that of
// its front entry plus one, and changes noted between saves carry it. Entering a save fixes its
// version on the objects in the part that had no record yet. Readers copy a history into a list of
// their own and ask that list by index.
struct Entry {
  std::string release, machine, user;
  int version = 0;
  int32_t time = 0;
};

std::map<tag_t, std::vector<Entry>>& Histories() {
  static std::map<tag_t, std::vector<Entry>> histories;
  return histories;
}

// What is recorded of an object's changes.
struct ObjectVersions {
  int creation = 0, modification = 0;
  std::string user;
};

std::map<tag_t, ObjectVersions>& Versions() {
  static std::map<tag_t, ObjectVersions> versions;
  return versions;
}

// The part an object belongs to (a part to itself); NULL_TAG for a null or dead tag.
tag_t PartOf(tag_t object) {
  if (object == NULL_TAG) return NULL_TAG;
  Kora::OM::Object* o = TAG_ask_pointer_of_tag(object);
  if (o == nullptr) return NULL_TAG;
  // The owner is checked as well, so an object whose owner is no loaded part also gives NULL_TAG.
  const tag_t part = OM_ask_owning_part(o);
  return PART_is_part(part) ? part : NULL_TAG;
}

// This is the version the next save will get: 1 without history, 5 after a front entry with
// version 4. Only the front entry counts, not the highest number, so older saves have to be
// entered before newer ones.
int CurrentVersion(tag_t part) {
  auto it = Histories().find(part);
  return it == Histories().end() || it->second.empty() ? 1 : it->second.front().version + 1;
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
  // The version is worked out before the entry exists, so successive calls on a new part record 1,
  // 2, 3. The time is entered as 0.
  PART_add_history_with_version(part, release, machine, user, CurrentVersion(part), 0);
}

void PART_add_history_with_version(tag_t part, const char* release, const char* machine, const char* user,
                                   int version, int32_t time) {
  CheckPart(part);
  auto& history = Histories()[part];
  history.insert(history.begin(),
                 Entry{release ? release : "", machine ? machine : "", user ? user : "", version, time});
  // What the part holds unrecorded was made by this save at the latest: it keeps that version
  // when it changes later.
  for (Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    const tag_t tag = OM_ask_object_tag(object);
    // The emplace leaves existing records alone: at a save with version 3 an unrecorded object
    // becomes 3 and 3, while one recorded as 1 and 2 keeps that. The part itself is left out.
    if (tag != part) Versions().emplace(tag, ObjectVersions{version, version, user ? user : ""});
  }
}

// The list belongs to the caller, who releases it with PART_delete_history_list.
PART_history_list_t PART_create_history_list() { return new PART_history_list_s; }

void PART_delete_history_list(PART_history_list_t list) { delete list; }

// Replaces the contents of the list with a copy, so later saves do not show in it. A part without
// history leaves it empty.
void PART_ask_history_of_part(tag_t part, PART_history_list_t list) {
  CheckPart(part);
  auto it = Histories().find(part);
  list->entries = it == Histories().end() ? std::vector<Entry>{} : it->second;
}

int PART_ask_num_histories(PART_history_list_t list) {
  return list != nullptr ? static_cast<int>(list->entries.size()) : 0;
}

// Index 0 is the save entered last. The strings belong to the list and hold only until it is
// refilled or deleted. Any out pointer may be null.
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

void PART_ask_version_of_nth_history(PART_history_list_t list, int n, int* version, int32_t* time) {
  if (list == nullptr || n < 0 || n >= static_cast<int>(list->entries.size())) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_BAD_HISTORY_INDEX, "No history entry %d", n);
  }
  const Entry& entry = list->entries[static_cast<size_t>(n)];
  if (version != nullptr) *version = entry.version;
  if (time != nullptr) *time = entry.time;
}

// Each entry adds three separators, even for empty fields, so positions stay fixed: part "p" with
// one save and separator ';' gives "p;release;machine;user".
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

int PART_ask_current_version(tag_t part) {
  CheckPart(part);
  return CurrentVersion(part);
}

// Gives -1 for both and false when no part is found. An object without a record counts as made and
// changed in the current version.
bool PART_ask_tag_cre_mod_vers(tag_t object, int* creation, int* modification) {
  *creation = *modification = -1;
  const tag_t part = PartOf(object);
  if (part == NULL_TAG) return false;
  auto it = Versions().find(object);
  if (it == Versions().end()) {
    *creation = *modification = CurrentVersion(part);
  } else {
    *creation = it->second.creation;
    *modification = it->second.modification;
  }
  return true;
}

std::string PART_ask_object_mod_user(tag_t object) {
  if (PartOf(object) == NULL_TAG) return {};
  auto it = Versions().find(object);
  // An object without a record is credited to the user of the session.
  return it == Versions().end() ? MACH_ask_username() : it->second.user;
}

void PART_set_tag_cre_mod_vers(tag_t object, int creation, int modification, const char* user) {
  if (PartOf(object) == NULL_TAG) return;
  Versions()[object] = ObjectVersions{creation, modification, user != nullptr ? user : ""};
}

// The first match from the front wins when a version occurs twice. Without a match the time is
// left untouched.
bool PART_ask_time_of_version(tag_t object, int version, int32_t* time) {
  auto it = Histories().find(PartOf(object));
  if (it == Histories().end()) return false;
  for (const Entry& entry : it->second) {
    if (entry.version == version) {
      *time = entry.time;
      return true;
    }
  }
  return false;
}

void PART__note_object_version(tag_t object) {
  const tag_t part = PartOf(object);
  if (part == NULL_TAG) return;
  const int current = CurrentVersion(part);
  // A first note records the current version as creation too. For a known object the emplace
  // returns the existing record, so its creation stays: made in 2 and changed in 5, it reads 2 and
  // 5.
  ObjectVersions& versions = Versions().emplace(object, ObjectVersions{current, current, {}}).first->second;
  versions.modification = current;
  versions.user = MACH_ask_username();
}
