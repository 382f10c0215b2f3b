// Persistent handles of objects: object numbers within parts, the handle text, and the look-ups
// from a handle back to a loaded object; parts by file name.
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/qkmgr.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/tag_handles.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// Object numbers: given on first ask, one counter per part, kept for the life of the object's tag.
struct HandleNumbers {
  // Holds the number an object was last given and the part it was given in. When the object is
  // later found in another part, NumberOf replaces this entry, while the old of_number entry stays
  // and is rejected on look-up by the part check.
  std::map<tag_t, std::pair<tag_t, uint32_t>> of_object;  // object -> (part, number)
  std::map<std::pair<tag_t, uint32_t>, tag_t> of_number;  // (part, number) -> object
  // A part not seen before starts at 0, so its first object gets number 1. Numbers only count up
  // and are not handed out again.
  std::map<tag_t, uint32_t> last_number;                  // part -> last number given
};

HandleNumbers& Numbers() {
  static HandleNumbers numbers;
  return numbers;
}

// Returns the stored number as long as the object is still in the same part, so repeated asks give
// the same handle. Otherwise it takes the next number of the part and records it in both
// directions. For example, a part whose last number is 4 gives 5 to a new object.
uint32_t NumberOf(tag_t part, tag_t object) {
  HandleNumbers& n = Numbers();
  auto it = n.of_object.find(object);
  if (it != n.of_object.end() && it->second.first == part) return it->second.second;
  const uint32_t number = ++n.last_number[part];
  n.of_object[object] = {part, number};
  n.of_number[{part, number}] = object;
  return number;
}

std::string ManagedNumber(const char* file_name) {
  char number[QKMGR_MAX_PART_NUMBER + 1];
  // A name that does not decode yields an empty string; the null arguments leave out the pieces
  // not wanted here.
  if (!QKMGR_decode_part_filename(file_name, number, nullptr, nullptr, nullptr)) return {};
  return number;
}

// "@DB/<number>" alone: a managed name that lost its revision.
bool IsUnversionedManaged(const char* file_name) {
  // The prefix test must come first: it is what makes skipping the four characters of "@DB/"
  // valid. "@DB/123" has no further slash and gives true, "@DB/123/A" gives false.
  return QKMGR_is_managed_file_name_string(file_name) && std::strchr(file_name + 4, '/') == nullptr;
}

// An exact file name match wins over everything else. The second pass runs only when managed_match
// is set and the name carries no revision; it compares part numbers alone.
tag_t FindPart(const char* file_name, bool managed_match) {
  if (file_name == nullptr || *file_name == '\0') return NULL_TAG;
  for (tag_t part : PART_ask_parts()) {
    if (std::strcmp(PART_ask_filename_of_part(part), file_name) == 0) return part;
  }
  if (!managed_match || !IsUnversionedManaged(file_name)) return NULL_TAG;
  // With several revisions of the part loaded the name is ambiguous and names none of them.
  const std::string wanted = ManagedNumber(file_name);
  tag_t found = NULL_TAG;
  for (tag_t part : PART_ask_parts()) {
    const char* name = PART_ask_filename_of_part(part);
    if (QKMGR_is_managed_file_name_string(name) && ManagedNumber(name) == wanted) {
      // A second hit ends the search at once, so the answer does not depend on the order of the
      // loaded parts.
      if (found != NULL_TAG) return NULL_TAG;
      found = part;
    }
  }
  return found;
}

}  // namespace

// Builds "version:number:class id:file name", with number and class id as eight upper-case hex
// digits, so object number 26 appears as 0000001A. TAG_decompose_handle reads the same layout
// back, and the two must change together.
char* TAG_ask_stripped_handle_of_tag(tag_t object) {
  Kora::OM::Object* pointer = OM_ask_object_of_tag(object);
  const tag_t part = PART_ask_part_of_object(object);
  const char* file_name = part == NULL_TAG ? "" : PART_ask_filename_of_part(part);
  if (*file_name == '\0') {
    ERROR_raise(__FILE__, __LINE__, TAG_ERR_NO_HANDLE, "Tag %u has no handle: its part has no file name", object);
  }
  // Asking for a handle is what enters the object in the tables. The look-up by number can find
  // only objects whose handle was asked for earlier in this process.
  const uint32_t number = NumberOf(part, object);
  return SM_sprintf("%u:%08" PRIX32 ":%08" PRIX32 ":%s", static_cast<unsigned>(TAG_HANDLE_FILE_VERSION), number,
                    static_cast<uint32_t>(pointer->askClassId()), file_name);
}

// Each output may be null when the caller does not want it. On failure the wanted ones are set to
// zero or null, so they are defined either way. The file name is a fresh copy that the caller
// releases with SM_free.
bool TAG_decompose_handle(const char* handle, unsigned char* version, char** file_name, uint32_t* number,
                          uint32_t* check) {
  unsigned v = 0;
  uint32_t n = 0;
  uint32_t c = 0;
  int consumed = 0;
  // sscanf does not count %n, so three matches alone would also accept a text without the last
  // colon; consumed > 0 proves that colon was there. In "7:0000001A:00000046:/a:b.prt" consumed is
  // 20 and the rest, colon included, is the file name. The version must fit the unsigned char it
  // is returned in.
  const bool ok = handle != nullptr &&
                  std::sscanf(handle, "%u:%8" SCNx32 ":%8" SCNx32 ":%n", &v, &n, &c, &consumed) == 3 && consumed > 0 &&
                  v <= 0xFF;
  if (version != nullptr) *version = ok ? static_cast<unsigned char>(v) : 0;
  if (number != nullptr) *number = ok ? n : 0;
  if (check != nullptr) *check = ok ? c : 0;
  if (file_name != nullptr) *file_name = ok ? SM_string_copy(handle + consumed) : nullptr;
  return ok;
}

// Handles written with another version are not looked up at all. Managed matching is on, so a
// handle from QKMGR__unversioned_handle still finds its part when just one revision is loaded.
tag_t TAG_ask_file_id_of_filename_tol(const char* file_name, unsigned char version) {
  if (version != TAG_HANDLE_FILE_VERSION) return NULL_TAG;
  return FindPart(file_name, true);
}

// A recorded number is not enough: the object must still be loaded, be of the class the handle
// names and still belong to the part. A check of 0 skips the class comparison. Every failure gives
// NULL_TAG without raising.
tag_t TAG_ask_tag_of_handle_info_tol(tag_t file_id, uint32_t number, uint32_t check) {
  HandleNumbers& n = Numbers();
  auto it = n.of_number.find({file_id, number});
  if (it == n.of_number.end()) return NULL_TAG;
  Kora::OM::Object* pointer = TAG_ask_pointer_of_tag(it->second);
  if (pointer == nullptr || (check != 0 && static_cast<uint32_t>(pointer->askClassId()) != check)) return NULL_TAG;
  if (PART_ask_part_of_object(it->second) != file_id) return NULL_TAG;
  return it->second;
}

tag_t TAG_ask_tag_of_handle_tol(const char* handle) {
  unsigned char version = 0;
  char* file_name = nullptr;
  uint32_t number = 0;
  uint32_t check = 0;
  tag_t answer = NULL_TAG;
  if (TAG_decompose_handle(handle, &version, &file_name, &number, &check)) {
    const tag_t file = TAG_ask_file_id_of_filename_tol(file_name, version);
    if (file != NULL_TAG) answer = TAG_ask_tag_of_handle_info_tol(file, number, check);
  }
  SM_free(file_name);
  return answer;
}

Kora::OM::Object* TAG_ask_pointer_of_tag_checked(tag_t tag) { return OM_ask_object_of_tag(tag); }

// Turns a name such as "@DB/123/A" into "@DB/123" and keeps version, number and check. Text that
// is no handle, or whose file name is not managed, comes back as an unchanged copy.
char* QKMGR__unversioned_handle(const char* handle) {
  if (handle == nullptr) return nullptr;
  unsigned char version = 0;
  char* file_name = nullptr;
  uint32_t number = 0;
  uint32_t check = 0;
  char* answer = nullptr;
  if (TAG_decompose_handle(handle, &version, &file_name, &number, &check) &&
      QKMGR_is_managed_file_name_string(file_name)) {
    // The search starts behind "@DB/", so it finds the slash in front of the revision. Cutting
    // there alters only the local copy of the name.
    char* slash = std::strchr(file_name + 4, '/');
    if (slash != nullptr) *slash = '\0';
    answer = SM_sprintf("%u:%08" PRIX32 ":%08" PRIX32 ":%s", static_cast<unsigned>(version), number, check, file_name);
  } else {
    answer = SM_string_copy(handle);
  }
  SM_free(file_name);
  return answer;
}

// Takes exact names only and raises when nothing matches; PART_ask_part_of_filename_tol returns
// NULL_TAG instead and can match managed names.
tag_t PART_ask_part_of_filename(const char* file_name) {
  const tag_t part = FindPart(file_name, false);
  if (part == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_FILE_NOT_LOADED, "No loaded part has the file name \"%s\"",
                file_name == nullptr ? "" : file_name);
  }
  return part;
}

tag_t PART_ask_part_of_filename_tol(const char* file_name, bool managed_match) {
  return FindPart(file_name, managed_match);
}

bool OM_ask_multiple_revisions_supported() { return PART_ask_multiple_revision_inits() > 0; }
