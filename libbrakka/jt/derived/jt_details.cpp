// The JT details record of a JT-derived part ("QKII_JT_DETAILS"): its writer, its reader, the
// JT file path it resolves to, and the tests built on it (JT-derived, virtual file, B-rep content).
#include <kora/attr_catalog.h>
#include <kora/dm_feature_query.h>
#include <kora/dm_services.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_update.h>
#include <kora/refset_jt.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_files.h>
#include <kora/refset.h>
#include <kora/sm.h>
#include <jt_derived.h>

#include <cstring>
#include <string>
#include <vector>

#include "jt/derived/jt_part_attributes.h"

namespace {

using namespace Kora::Jt2qv::Internal;

// Keeps one text attribute on the part, laid out as version|date|update type|1|brep|file, and
// answers from it which JT file the part comes from and whether that file has changed.
// PART_foreign_jt_set_jt_details writes the record, the queries parse it through ReadDetails, and
// PART_ask_jt_part_details adds what the file system says now. The version must travel with the
// date, because it tells whether the date is UTC (above 1) or is taken as it stands. Nothing is
// cached here, so a changed attribute shows at the next question.
constexpr const char* kDetailsTitle = "QKII_JT_DETAILS";
// The presence of this attribute is the whole message; PART_jt_is_pmi_imported does not look at
// its value.
constexpr const char* kPmiImportedTitle = "QKII_JT_PMI_IMPORTED";

// The defaults are what callers see when a part has no readable record, so brep being true means
// nothing until ReadDetails has answered true.
struct Details {
  std::string file;
  int version = 0;
  int date = 0;
  int update_type = PART_JT_UPDATE_NONE;
  bool brep = true;
};

// Parses the record without a conversion that could run past the text or wrap a number: the five
// numbers, then the rest of the line, which may itself hold "|", is the file name. Answers the
// fields matched.
int ParseRecord(const std::string& text, int numbers[5], std::string* file) {
  const char* rest = nullptr;
  const int matched = ReadSeparatedInts(text.c_str(), '|', 5, numbers, &rest);
  if (matched < 5 || rest == nullptr) return matched;
  // With "2|0|1|1|0|a|b.jt" the five numbers are 2, 0, 1, 1, 0 and the name is "a|b.jt"; a line
  // break would end the name.
  const std::string name(rest);
  *file = name.substr(0, name.find('\n'));
  // An empty name counts as unmatched, so a record written without a file name gives 5 and
  // ReadDetails refuses it.
  return file->empty() ? 5 : 6;
}

// False means that there is no record or that it lacks one of its six fields. A number that is
// present but out of range is logged and leaves its default, and the record still counts as found.
// The fourth number is not looked at.
bool ReadDetails(tag_t part, Details* out) {
  *out = Details();
  if (MACH__checking_level != 0 && part == NULL_TAG) ERROR_assertion_failed(__FILE__, __LINE__, "part_tag != NULL_TAG");
  const auto text = AskString(part, kDetailsTitle);
  if (!text) return false;
  int numbers[5] = {0, 0, 0, 0, 0};
  std::string file;
  const int matched = ParseRecord(*text, numbers, &file);
  if (matched < 6) {
    ERROR_lprintf("Corrupted %s (%s) encountered, match %d\n", kDetailsTitle, text->c_str(), matched);
    return false;
  }
  out->version = numbers[0];
  // A negative date leaves the date at 0 instead of rejecting the record, since the file name is
  // still usable.
  if (numbers[1] < 0) {
    ERROR_lprintf("Corrupted %s (%s) encountered (no update date)\n", kDetailsTitle, text->c_str());
  } else if (out->version > 1) {
    // Records above version 1 hold UTC and are turned into local time here, so that callers can
    // compare the result with the local date of the file.
    out->date = CLOCK_date_to_time(Kora::System::Time::UTCToLocal(CLOCK_time_to_date(numbers[1])));
  } else {
    out->date = numbers[1];
  }
  if (numbers[2] >= PART_JT_UPDATE_NONE && numbers[2] <= PART_JT_UPDATE_FILE_READ) {
    out->update_type = numbers[2];
  } else {
    ERROR_lprintf("Corrupted %s (%s) encountered (bad update type %d)\n", kDetailsTitle, text->c_str(), numbers[2]);
  }
  if (numbers[4] == 0 || numbers[4] == 1) {
    out->brep = numbers[4] == 1;
  } else {
    ERROR_lprintf("Corrupted %s (%s) encountered (bad brep information %d)\n", kDetailsTitle, text->c_str(),
                  numbers[4]);
  }
  out->file = file;
  return true;
}

// The null test comes first so that the name check is never handed a null pointer.
bool IsDataManagementSpec(const char* name) { return name != nullptr && QKMGR_is_managed_file_name_string(name); }

// The local date data management recorded for the part file it is loading as the JT file; the null
// date outside such a load, where the operating system dates the file.
date_s ManagedFileDate(const char* jt_file) {
  if (!RTENV_ask_qkmanager_active() || !QKMGR__during_load_operation() || !QKMGR_is_qkmanager_part_spec(jt_file)) {
    return null_date;
  }
  // The part object may be missing, in which case the null date sends the caller on to the
  // operating system's date.
  const auto object = Kora::DataManagement::Services::ServiceFactory::GetBasicPartService()
                          ->GetPartIdentifier(Kora::UString(jt_file))
                          .GetPartObject();
  return object ? object->GetLastModifiedDate() : null_date;
}

// Answers a pointer into the given name, not a copy, so it must not be freed or outlive that name.
// Backslashes are looked for when there is no forward slash.
const char* LeafOf(const char* name) {
  if (const char* slash = std::strrchr(name, '/')) return slash + 1;
  if (const char* backslash = std::strrchr(name, '\\')) return backslash + 1;
  return name;
}

}  // namespace

// Without refresh_date the version and date of an existing record are carried over and the other
// fields are rewritten, so changing the update type or B-rep flag does not make a changed JT file
// look up to date.
void PART_foreign_jt_set_jt_details(tag_t part, const char* jt_file, int update_type, bool brep, bool refresh_date) {
  if (MACH__checking_level != 0 && part == NULL_TAG) ERROR_assertion_failed(__FILE__, __LINE__, "part_tag != NULL_TAG");
  int version = 2;
  int date = 0;
  bool kept = false;
  if (!refresh_date) {
    if (const auto text = AskString(part, kDetailsTitle)) {
      int kept_fields[2] = {0, 0};
      if (ReadSeparatedInts(text->c_str(), '|', 2, kept_fields, nullptr) == 2) {
        // Version and date are kept as a pair: an old local date stored under version 2 would be
        // shifted by the UTC conversion when read back.
        version = kept_fields[0];
        date = kept_fields[1];
        kept = true;
      } else {
        // An unreadable record leaves kept false, so the date is taken afresh below as if a
        // refresh had been asked for.
        ERROR_lprintf("Corrupted %s (%s) encountered\n", kDetailsTitle, text->c_str());
      }
    }
  }
  if (!kept) {
    date_s file_date = ManagedFileDate(jt_file);
    // Data management's date wins; the file itself is asked when that is null. A failed query may
    // have left something in file_date, so it is set back to null and the record gets date 0.
    if (DATE_is_null_date(file_date) && jt_file != nullptr && PART_get_os_date(jt_file, &file_date) != 0) {
      file_date = null_date;
    }
    if (!DATE_is_null_date(file_date)) date = CLOCK_date_to_time(Kora::System::Time::LocalToUTC(file_date));
    version = 2;
  }
  // The fourth field is written as a constant 1 to hold its place; dropping it would move the
  // B-rep flag and the file name out of the positions the parser expects.
  const std::string record = std::to_string(version) + "|" + std::to_string(date) + "|" + std::to_string(update_type) +
                             "|1|" + (brep ? "1" : "0") + "|" + (jt_file ? jt_file : "");
  try {
    SetString(part, kDetailsTitle, record);
  } catch (const Kora::Error::Exception& e) {
    ERROR_severe(__FILE__, __LINE__, e.askCode(), "%s", e.askMessage().c_str());
  }
}

// The caller owns the returned string and releases it with SM_free. Null means no usable record,
// yet the outputs are filled even then with the defaults, B-rep true among them, so test the
// result before trusting them.
char* PART_foreign_jt_read_jt_details(tag_t part, int* date, int* update_type, bool* brep, int* version) {
  Details details;
  const bool found = ReadDetails(part, &details);
  if (date) *date = details.date;
  if (update_type) *update_type = details.update_type;
  if (brep) *brep = details.brep;
  if (version) *version = details.version;
  return found ? SM_string_copy(details.file.c_str()) : nullptr;
}

char* PART_foreign_jt_ask_jt_details(tag_t part, int* date, int* update_type, bool* brep) {
  return PART_foreign_jt_read_jt_details(part, date, update_type, brep, nullptr);
}

int PART_foreign_jt_ask_update_type(tag_t part) {
  Details details;
  return ReadDetails(part, &details) ? details.update_type : PART_JT_UPDATE_NONE;
}

// Answers a new string for the caller to free, or null for a null name. A data management name is
// passed through unmapped. When the mapped file is missing and data management is off, the folder
// of the part is used instead: part "/w/p.prt" with "/old/x.jt" gives "/w/x.jt". That path is not
// checked for existence, so callers test it themselves.
char* PART_jt_resolve_file_path(const char* part_file, const char* jt_name) {
  if (jt_name == nullptr) return nullptr;
  if (IsDataManagementSpec(jt_name)) return SM_string_copy(jt_name);
  char* mapped = CFI_map_directory_name(jt_name);
  if (!PART_check_foreign_file_existence(mapped) && !RTENV_ask_qkmanager_active() && part_file != nullptr) {
    std::string directory(part_file);
    const size_t cut = directory.find_last_of("/\\");
    if (cut != std::string::npos) {
      const std::string beside = directory.substr(0, cut + 1) + LeafOf(jt_name);
      SM_free(mapped);
      return SM_string_copy(beside.c_str());
    }
  }
  return mapped;
}

// Each output is optional. The recorded date, update type and B-rep flag are filled even when the
// answer is false; the path stays null then, so there is nothing to free.
bool PART_ask_jt_part_details(tag_t part, char** path, bool* exists, date_s* current_date, date_s* recorded_date,
                              int* update_type, bool* brep) {
  if (path) *path = nullptr;
  if (exists) *exists = false;
  if (current_date) *current_date = null_date;
  Details details;
  const bool found = ReadDetails(part, &details);
  if (update_type) *update_type = details.update_type;
  if (brep) *brep = details.brep;
  if (recorded_date) *recorded_date = CLOCK_time_to_date(details.date);
  if (!found) return false;
  // A name that belongs to data management cannot be resolved while it is inactive, so the part
  // counts as having no usable details although its record exists.
  if (QKMGR_is_hookup_full_name(details.file.c_str()) && !RTENV_ask_qkmanager_active()) return false;
  // Callers that ask nothing about the file itself stop here, without touching the file system;
  // PART_is_jt_derived relies on this.
  if (!path && !exists && !current_date) return true;
  char* resolved = PART_jt_resolve_file_path(PART_ask_filename_of_part(part), details.file.c_str());
  const bool present = PART_check_foreign_file_existence(resolved);
  if (exists) *exists = present;
  if (present && current_date) {
    // A local variable takes the date so that a failed query leaves the caller's value at the null
    // date.
    date_s os_date = null_date;
    if (PART_get_os_date(resolved, &os_date) == 0) *current_date = os_date;
  }
  if (path) {
    *path = resolved;
  } else {
    SM_free(resolved);
  }
  return true;
}

// The result says whether the details are usable, not whether the file changed; that goes to
// changed, which must not be null. For a part that is not JT-derived, only changed and path are
// set.
bool PART_jt_get_checked_details(tag_t part, char** path, bool* exists, date_s* current_date, date_s* recorded_date,
                                 int* update_type, bool* brep, bool* changed) {
  *changed = false;
  if (path) *path = nullptr;
  if (!PART_is_jt_derived(part)) return false;
  date_s current = null_date;
  date_s recorded = null_date;
  bool present = false;
  const bool usable = PART_ask_jt_part_details(part, path, &present, &current, &recorded, update_type, brep);
  // The host's foreign status, checked afresh, knows what dates alone do not: data management's
  // relinks, records kept in local time, parts of native multi-CAD import. A part that the check
  // of its foreign type does not deal with is out of date when its file changed since the record.
  std::vector<PART_foreign_out_of_date_s> records;
  PART_check_foreign_parts_out_of_date({part}, &records);
  if (!records.empty() && records.front().done) {
    *changed = PART_ask_foreign_status(part) == PART_FOREIGN_STATUS_OUT_OF_DATE;
  } else if (usable && present && !DATE_is_null_date(current)) {
    *changed = CLOCK_date_to_time(current) != CLOCK_date_to_time(recorded);
  }
  if (exists) *exists = present;
  if (current_date) *current_date = current;
  if (recorded_date) *recorded_date = recorded;
  return usable;
}

// Either the foreign type or a usable details record is enough. The null tag is turned away first
// because ReadDetails asserts on it when checking is on.
bool PART_is_jt_derived(tag_t part) {
  if (part == NULL_TAG) return false;
  if (PART_is_derived_from_foreign(part) &&
      PART_is_derived_from_foreign_by_type_name(part, PART_JT_FOREIGN_TYPE_NAME)) {
    return true;
  }
  return PART_ask_jt_part_details(part, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// True when the foreign type alone makes the part JT-derived, as no usable record names a file.
bool PART_jt_is_derived_from_virtual_file(tag_t part) {
  return PART_is_jt_derived(part) && !PART_ask_jt_part_details(part, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// A data management name can be a JT file only while data management is active; other names go to
// the ordinary file name test.
bool PART_foreign_is_jt_file(const char* name) {
  const bool active = RTENV_ask_qkmanager_active();
  const bool spec = IsDataManagementSpec(name);
  if (active && spec) return QKMGR_is_jt_file_string(name);
  if (spec) return false;
  return CFI_is_jt_file(name);
}

// Takes away both things PART_is_jt_derived looks at, the record and the foreign mark, and resets
// the reference sets that have JT members in between.
void PART_foreign_clear_jt_association_for_part(tag_t part) {
  if (part == NULL_TAG) return;
  try {
    Remove(part, kDetailsTitle, Kora::Attr::String);
  } catch (const Kora::Error::Exception& e) {
    ERROR_severe(__FILE__, __LINE__, e.askCode(), "%s", e.askMessage().c_str());
  }
  // A part that no longer comes from a JT file has nothing left to load for its JT sets.
  for (tag_t ref_set : OCC_ask_ref_sets_of_part(part)) {
    if (Kora::Assy::ReferenceSet::HasJtMembers(ref_set)) Kora::Assy::ReferenceSet::ResetJtMemberData(ref_set);
  }
  if (Kora::Part::AskForeignData(part) != nullptr) PART_set_derived_from_foreign(part, false, nullptr);
}

// loaded answers true when the file has no B-rep, since nothing is then waiting to be imported.
bool PART_foreign_jt_contains_brep_data(tag_t part, bool* loaded) {
  if (loaded) *loaded = true;
  const bool has = PART_jt_file_has_brep(part);
  if (has && loaded) *loaded = PART_jt_has_precise_data_imported(part);
  return has;
}

bool PART_jt_is_pmi_imported(tag_t part) { return HasAttribute(part, kPmiImportedTitle, Kora::Attr::String); }
