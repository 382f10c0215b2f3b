// The legacy attribute work files: creating, opening and deleting them (at033), adding their
// entries to an object (at041x), sorting a work file by title (at053) and counting the values of
// an attribute (at060x).
#include "builders/legacy_attr_internal.h"

#include <legacy_attr.h>

#include <kora/clock_dates.h>
#include <kora/error.h>
#include <kora/es_attributes.h>
#include <kora/fm.h>
#include <kora/legacy_errors.h>
#include <kora/sm.h>
#include <kora/ustring.h>
#include <kora/work_files.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

// Moves attribute entries between work files, which carry no type marks, and an in-memory Entry,
// so each reader must mirror its writer and the caller must know the type and the number of
// values. Units come from at033, directly or through OpenWorkFile, and a unit of 0 means that no
// file is open. at041x turns entries into attributes of an object, while at053 passes them through
// a sort file and a temporary file before rewriting the caller's file. at060x uses a different
// record, a value followed by its occurrence count and without a title. at053 closes the unit it
// is handed; at060x leaves its unit open, so it can be called again on the same file.
const char* const LEGACY_ATTR_WORK_FILES[5] = {"ATTFEI", "ATTFEF", "ATTFED", "ATTFEN", "ATTFIL"};

namespace legacy_attr {

bool ReadText(int unit, std::string* text) {
  int length = 0;
  int status = 0;
  const int one = 1;
  wf212(&unit, &one, &length, &status);
  if (status != 0 || length < 0) return false;
  // The extra character keeps the buffer non-empty for a text of length 0.
  std::vector<char> characters(static_cast<size_t>(length) + 1, '\0');
  wf211(&unit, &length, characters.data(), &status);
  if (status != 0) return false;
  // The stored length decides the size, so a zero character inside the text does not cut it short.
  text->assign(characters.data(), static_cast<size_t>(length));
  return true;
}

bool WriteText(int unit, const std::string& text) {
  const int length = static_cast<int>(text.size());
  const int one = 1;
  int status = 0;
  wf222(&unit, &one, &length, &status);
  if (status != 0) return false;
  wf221(&unit, &length, text.data(), &status);
  return status == 0;
}

// Fills just the member that belongs to the type and leaves the others as they were. A date takes
// two integers, so slot 1 lands in date[2] and date[3]. Type 4 succeeds without touching the file,
// and a type outside 1 to 5 fails.
bool ReadValue(int unit, int type, int slot, Entry* entry) {
  int status = 0;
  const int one = 1;
  const int two = 2;
  switch (type) {
    case 1:
      wf212(&unit, &one, &entry->integer[slot], &status);
      return status == 0;
    case 2:
      wf213(&unit, &one, &entry->real[slot], &status);
      return status == 0;
    case 3:
      wf212(&unit, &two, &entry->date[2 * slot], &status);
      return status == 0;
    case 4:
      return true;
    case 5:
      return ReadText(unit, &entry->text[slot]);
    default:
      return false;
  }
}

bool WriteValue(int unit, int type, int slot, const Entry& entry) {
  int status = 0;
  const int one = 1;
  const int two = 2;
  switch (type) {
    case 1:
      wf222(&unit, &one, &entry.integer[slot], &status);
      return status == 0;
    case 2:
      wf223(&unit, &one, &entry.real[slot], &status);
      return status == 0;
    case 3:
      wf222(&unit, &two, &entry.date[2 * slot], &status);
      return status == 0;
    case 4:
      return true;
    case 5:
      return WriteText(unit, entry.text[slot]);
    default:
      return false;
  }
}

// Stops at the first failure, which can leave the entry partly filled and the file positioned
// inside it; callers drop such an entry and read no further.
bool ReadEntry(int unit, int type, int values, Entry* entry) {
  if (!ReadText(unit, &entry->title)) return false;
  for (int slot = 0; slot < values; ++slot) {
    if (!ReadValue(unit, type, slot, entry)) return false;
  }
  return true;
}

bool WriteEntry(int unit, int type, int values, const Entry& entry) {
  if (!WriteText(unit, entry.title)) return false;
  for (int slot = 0; slot < values; ++slot) {
    if (!WriteValue(unit, type, slot, entry)) return false;
  }
  return true;
}

namespace {

std::string FormatDate(CLOCK_qk_comp_time_t time) {
  CLOCK_date_s date;
  CLOCK_qk_comp_to_date(time, &date);
  // The formatted text is owned here and released with SM_free after the copy; a null result
  // becomes an empty string.
  std::unique_ptr<char, void (*)(void*)> text(CLOCK_format_date_time(&date, CLOCK_DATE_ISO, CLOCK_TIME_LISTING),
                                              SM_free);
  return text ? std::string(text.get()) : std::string();
}

}  // namespace

std::string FormatLegacyDate(int date_word, int time_word) {
  return FormatDate(CLOCK_legacy_to_comp(date_word, time_word));
}

std::string FormatServiceDate(const std::string& text) {
  std::tm utc{};
  // All six numbers must be found, otherwise the text counts as no date. Whatever follows the
  // seconds, such as the Z, is not checked.
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                  &utc.tm_min, &utc.tm_sec) != 6) {
    return std::string();
  }
  // std::tm counts years from 1900 and months from 0, so year 2001 becomes 101 and month 3 becomes
  // 2. timegm then reads the fields as UTC, where mktime would apply the local time zone.
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  return FormatDate(static_cast<CLOCK_qk_comp_time_t>(timegm(&utc)));
}

int OpenWorkFile(int type) {
  // Five slots because at033 fills that many when it is given the all-types value. For an unknown
  // type it writes nothing, and the zero set here is returned.
  int units[5] = {0, 0, 0, 0, 0};
  const int mode = 0;
  at033(&mode, &type, units);
  return units[0];
}

void CloseWorkFile(int unit) {
  int status = 0;
  if (unit != 0) wf130(&unit, &status);
}

}  // namespace legacy_attr

using legacy_attr::Entry;

// Mode 2 deletes, mode 1 creates and then opens, and other modes just open. An unknown type
// returns with units untouched, and deleting does not write to units either.
void at033(const int* mode, const int* type, int* units) {
  const bool all = *type == LEGACY_ATTR_ALL_TYPES;
  if (!all && !legacy_attr::IsLegacyType(*type)) return;
  const int first = all ? 1 : *type;
  const int last = all ? 5 : *type;
  for (int t = first; t <= last; ++t) {
    const char* name = LEGACY_ATTR_WORK_FILES[t - 1];
    const int length = static_cast<int>(std::strlen(name));
    int status = 0;
    if (*mode == 2) {
      wf110(name, &length, &status);
      continue;
    }
    // The creation status is not examined: the open that follows is tried in either case, and its
    // unit is the result the caller sees.
    if (*mode == 1) wf100(name, &length, &status);
    int unit = 0;
    wf120(name, &length, &unit, &status);
    // With all types, units needs five elements and type 3 goes to units[2]; with a single type,
    // one element is enough and type 3 goes to units[0].
    units[all ? t - 1 : 0] = unit;
  }
}

// Reads up to count one-value entries from the type's work file and adds each to the object.
// Entries added before a short file or an exception ends the loop stay on the object.
void at041x(const tag_t* object, const int* type, const int* count) {
  const int value_type = ES_ftn_to_c_attr_value_type(*type);
  if (value_type < 0) {
    if (MACH__checking_level >= 1) ERROR_internal(__FILE__, __LINE__, "Attribute %d not supported\n", *type);
    return;
  }
  const int unit = legacy_attr::OpenWorkFile(*type);
  if (unit == 0) return;
  for (int i = 0; i < *count; ++i) {
    Entry entry;
    // A file shorter than the count ends the adding: nothing is made of a half-read entry.
    if (!legacy_attr::ReadEntry(unit, *type, 1, &entry)) break;
    ES_attr_value_s value;
    // Every member is copied whatever the type; the ones the entry did not read still hold their
    // zero or empty defaults, and value.type says which one counts.
    value.type = value_type;
    value.integer = entry.integer[0];
    value.real = entry.real[0];
    value.date[0] = entry.date[0];
    value.date[1] = entry.date[1];
    value.text = entry.text[0];
    TEXT_s title;
    TEXT_init_string(&title, entry.title.c_str());
    try {
      // The title and the open unit have no owning object, so an exception must release both here
      // before it goes on to the caller.
      ES_add_attribute(*object, &title, &value);
    } catch (...) {
      TEXT_free(&title);
      legacy_attr::CloseWorkFile(unit);
      throw;
    }
    TEXT_free(&title);
  }
  legacy_attr::CloseWorkFile(unit);
}

// ---- at053 ------------------------------------------------------------------------------------------

namespace {

// The type must be 1 to 5, as it indexes the tables directly. Each layout has to agree with the
// fields ToRecord pushes; type 4 has the same layout in both tables because it carries no value.
const char* SortLayout(int type, bool one_value) {
  static const char* const kOne[5] = {"Ci", "CR", "C2I", "C", "Cc"};
  static const char* const kTwo[5] = {"Cii", "C2R", "C2I2I", "C", "Ccc"};
  return (one_value ? kOne : kTwo)[type - 1];
}

// The title is always texts[0], so string values start at texts[1]. Two dates give four integers,
// in the order date word, time word, date word, time word.
FM_sort_record_s ToRecord(int type, int values, const Entry& entry) {
  FM_sort_record_s record;
  record.texts.push_back(entry.title);
  for (int slot = 0; slot < values; ++slot) {
    switch (type) {
      case 1:
        record.integers.push_back(entry.integer[slot]);
        break;
      case 2:
        record.reals.push_back(entry.real[slot]);
        break;
      case 3:
        record.integers.push_back(entry.date[2 * slot]);
        record.integers.push_back(entry.date[2 * slot + 1]);
        break;
      case 5:
        record.texts.push_back(entry.text[slot]);
        break;
      default:
        break;
    }
  }
  return record;
}

// Checks the field counts before indexing, so a record of another shape is refused with the entry
// unchanged. Two string values need exactly three texts and no numbers; two dates need one text
// and four integers.
bool FromRecord(int type, int values, const FM_sort_record_s& record, Entry* entry) {
  const size_t texts = type == 5 ? 1 + static_cast<size_t>(values) : 1;
  const size_t integers = type == 1 ? values : type == 3 ? 2 * static_cast<size_t>(values) : 0;
  const size_t reals = type == 2 ? values : 0;
  if (record.texts.size() != texts || record.integers.size() != integers || record.reals.size() != reals) return false;
  entry->title = record.texts[0];
  for (int slot = 0; slot < values; ++slot) {
    if (type == 1) entry->integer[slot] = record.integers[slot];
    if (type == 2) entry->real[slot] = record.reals[slot];
    if (type == 3) {
      entry->date[2 * slot] = record.integers[2 * slot];
      entry->date[2 * slot + 1] = record.integers[2 * slot + 1];
    }
    if (type == 5) entry->text[slot] = record.texts[1 + slot];
  }
  return true;
}

// A work file the sort writes its result to before anything of the caller's file is replaced.
class TemporaryWorkFile {
 public:
  // Any failure leaves the unit at 0, which Sort tests before it writes.
  TemporaryWorkFile() {
    int status = 0;
    wf100(kName, &kLength, &status);
    if (status == WF_STATUS_exists) {
      // Left over from an earlier sort that stopped: start afresh.
      wf110(kName, &kLength, &status);
      wf100(kName, &kLength, &status);
    }
    if (status == 0) wf120(kName, &kLength, &unit_, &status);
    if (status != 0) unit_ = 0;
  }
  // The file is closed before it is deleted, on every way out of Sort.
  ~TemporaryWorkFile() {
    int status = 0;
    if (unit_ != 0) wf130(&unit_, &status);
    wf110(kName, &kLength, &status);
  }
  TemporaryWorkFile(const TemporaryWorkFile&) = delete;
  TemporaryWorkFile& operator=(const TemporaryWorkFile&) = delete;
  int unit() const { return unit_; }

 private:
  static constexpr const char* kName = "Tmpatt53";
  static constexpr int kLength = 8;
  int unit_ = 0;
};

// The sort file of the routine, deleted in every case.
class SortFile {
 public:
  SortFile(const char* layout, int* status) {
    const int name_length = 8;
    const int layout_length = static_cast<int>(std::strlen(layout));
    fm2000("Tmpatt  ", &name_length, layout, &layout_length, &unit_, status);
    // A unit of 0 tells the destructor that there is nothing to delete; the caller learns of the
    // failure through status.
    if (*status != 0) unit_ = 0;
  }
  ~SortFile() {
    int status = 0;
    if (unit_ != 0) fm2050(&unit_, &status);
  }
  SortFile(const SortFile&) = delete;
  SortFile& operator=(const SortFile&) = delete;
  int unit() const { return unit_; }

 private:
  int unit_ = 0;
};

// Sort file statuses are handed on as they come, being negative on failure. Work file statuses
// signal failure by being non-zero, so Sort negates them first.
void Report(int status) {
  const int length = 5;
  qkerr(&status, &length, "at053");
}

// Reads the integer in front of the entries merely to move past it; its value is not compared with
// the count the caller passed.
bool SkipLeadingCount(int unit) {
  int count = 0;
  int status = 0;
  const int one = 1;
  wf212(&unit, &one, &count, &status);
  return status == 0;
}

// The sort proper: false (reported) when a step fails; the caller's file is written only at the end.
bool Sort(int unit, int type, bool one_value, int count) {
  const int values = one_value ? 1 : 2;
  int status = 0;
  SortFile sort(SortLayout(type, one_value), &status);
  if (status < 0) return Report(status), false;

  wf243(&unit, &status);
  // Files with one value per entry begin with a count, and those with two values do not. Without
  // this skip the count would be taken for the length of the first title.
  if (status != 0 || (one_value && !SkipLeadingCount(unit))) {
    return Report(status != 0 ? -status : -WF_STATUS_end_of_file), false;
  }
  for (int i = 0; i < count; ++i) {
    Entry entry;
    if (!legacy_attr::ReadEntry(unit, type, values, &entry)) return Report(-WF_STATUS_end_of_file), false;
    // A longer title would come back cut from the sort record.
    if (entry.title.size() > static_cast<size_t>(LEGACY_ATTR_MAX_TITLE)) {
      return Report(LEGACY_ATTR_SORT_TITLE_TOO_LONG), false;
    }
    const FM_sort_record_s record = ToRecord(type, values, entry);
    const int sort_unit = sort.unit();
    fm2020(&sort_unit, &record, &status);
    if (status < 0) return Report(status), false;
  }

  const int sort_unit = sort.unit();
  const int key[3] = {1, 1, 10};
  fm2032(&sort_unit, &status);
  // Each step runs only while the status is non-negative, so the first failure is the one
  // reported.
  if (status >= 0) fm2040(&sort_unit, key, &status);
  if (status >= 0) fm2032(&sort_unit, &status);
  if (status < 0) return Report(status), false;

  // The sorted entries go to a temporary file first: a sort that fails on the way leaves the
  // caller's file as it was.
  TemporaryWorkFile sorted;
  if (sorted.unit() == 0) return Report(-WF_STATUS_bad_unit), false;
  for (int i = 0; i < count; ++i) {
    FM_sort_record_s record;
    fm2010(&sort_unit, &record, &status);
    if (status < 0) return Report(status), false;
    Entry entry;
    // A negative status has been reported already; a positive one, or a record whose fields do not
    // fit the type, is reported as a bad record.
    if (status != 0 || !FromRecord(type, values, record, &entry)) return Report(FM_SORT_ERR_BAD_RECORD), false;
    if (!legacy_attr::WriteEntry(sorted.unit(), type, values, entry)) return Report(-WF_STATUS_bad_unit), false;
  }

  const int temporary = sorted.unit();
  wf243(&temporary, &status);
  wf243(&unit, &status);
  // Moving past the leading count again makes the writing start at the first entry, so the count
  // itself stays in place.
  if (status != 0 || (one_value && !SkipLeadingCount(unit))) {
    return Report(status != 0 ? -status : -WF_STATUS_end_of_file), false;
  }
  for (int i = 0; i < count; ++i) {
    Entry entry;
    if (!legacy_attr::ReadEntry(temporary, type, values, &entry) ||
        !legacy_attr::WriteEntry(unit, type, values, entry)) {
      return Report(-WF_STATUS_bad_unit), false;
    }
  }
  return true;
}

}  // namespace

// Mode 1 means one value per entry after a leading count; any other mode means two values and no
// count. The unit is closed even when the type is unknown, the count is not positive or the sort
// fails, so the caller must not use it afterwards.
void at053(const int* unit, const int* type, const int* mode, const int* count) {
  if (legacy_attr::IsLegacyType(*type) && *count > 0) Sort(*unit, *type, *mode == 1, *count);
  int status = 0;
  wf130(unit, &status);
}

// ---- at060x -----------------------------------------------------------------------------------------

namespace {

bool SameValue(int type, const Entry& a, const ES_attr_value_s& b) {
  switch (type) {
    case 1:
      return a.integer[0] == b.integer;
    case 2:
      // Reals match within an absolute tolerance: 0.5 and 0.50000000005 differ by 5e-11 and are
      // counted as one value.
      return std::fabs(a.real[0] - b.real) <= 1e-10;
    case 3:
      return a.date[0] == b.date[0] && a.date[1] == b.date[1];
    case 5: {
      TEXT_s x;
      TEXT_s y;
      TEXT_init_string(&x, a.text[0].c_str());
      TEXT_init_string(&y, b.text.c_str());
      const bool same = TEXT_compare(&x, &y) == 0;
      TEXT_free(&x);
      TEXT_free(&y);
      return same;
    }
    default:
      return false;
  }
}

}  // namespace

// Counts one value of the object in a file of value and occurrence pairs. distinct must equal the
// number of pairs in the file, so it starts at 0 for an empty file and is carried from call to
// call. Type 4 has no value to compare, so it just raises distinct.
void at060x(const tag_t* object, const int* type, const int* unit, const int* index, int* distinct) {
  if (*type == 4) {
    ++*distinct;
    return;
  }
  if (!legacy_attr::IsLegacyType(*type)) return;
  int status = 0;
  wf243(unit, &status);
  if (status != 0) return;
  ES_attr_value_s value;
  if (ES_read_attribute_value(*object, ES_ftn_to_c_attr_value_type(*type), *index, &value) != 0) return;

  const int one = 1;
  for (int i = 0; i < *distinct; ++i) {
    Entry entry;
    if (!legacy_attr::ReadValue(*unit, *type, 0, &entry)) return;
    if (!SameValue(*type, entry, value)) {
      int occurrences = 0;
      // The count of a pair that does not match is read and dropped, because the next value begins
      // behind it.
      wf212(unit, &one, &occurrences, &status);
      if (status != 0) return;
      continue;
    }
    int position = 0;
    int occurrences = 0;
    // The position is taken before the count is read and restored before it is written, so the new
    // count replaces the old one. With pairs (5, 2) and (8, 1), another 8 turns the second into
    // (8, 2), and distinct stays 2.
    wf242(unit, &position, &status);
    if (status == 0) wf212(unit, &one, &occurrences, &status);
    if (status == 0) wf241(unit, &position, &status);
    if (status != 0) return;
    ++occurrences;
    wf222(unit, &one, &occurrences, &status);
    return;
  }
  // No pair matched, and the loop has left the file just behind the last one, so the new pair is
  // appended there. With two pairs in the file, a 9 becomes (9, 1) and distinct becomes 3.
  Entry entry;
  entry.integer[0] = value.integer;
  entry.real[0] = value.real;
  entry.date[0] = value.date[0];
  entry.date[1] = value.date[1];
  entry.text[0] = value.text;
  const int first = 1;
  if (!legacy_attr::WriteValue(*unit, *type, 0, entry)) return;
  wf222(unit, &one, &first, &status);
  // Raised only after both value and count are written, so a failed write does not make later
  // calls look for a pair that is not complete.
  if (status == 0) ++*distinct;
}
