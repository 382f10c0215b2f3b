// Whether JT-derived parts are out of date with their JT files: the date test with its tolerance
// for time-zone shifts, the check the host runs over a list of parts, and the relink of JT
// datasets that data management replaced or removed.
#include <jt_derived.h>
#include <kora/dm_feature_query.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_types.h>
#include <kora/part_state.h>
#include <kora/qkmgr_files.h>
#include <kora/qkmgr_foreign_links.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "jt/derived/jt_derived_import.h"
#include "jt/derived/jt_file_type.h"
#include "jt/update/jt_update_internal.h"

namespace Kora::Part::ForeignJt {

namespace {

// The batch check passes each part to check_part_jt_out_of_date, which reads the recorded JT
// details, finds the file through a dataset relink or a path lookup, and ends in the date test. A
// part whose file was relinked away from another dataset counts as out of date before any dates
// are compared. Importer::IsJtFileModified ends in the same two tests, but uses the file name the
// importer already holds and relinks nothing. The only state kept here between calls is the cached
// time-zone switch.
constexpr int32_t kOneHour = 3600;
constexpr int32_t kHalfHour = 1800;
// Time zones lie within 26 hours of each other.
constexpr int32_t kLargestZoneShift = 93600;

// Empty means the environment has not been asked yet. The reference lets ResetUpdateOptions empty
// the same object that TimeZoneCorrection fills.
std::optional<bool>& TimeZoneCorrectionCache() {
  static std::optional<bool> cache;
  return cache;
}

// The variable is read on the first call only, so a later change to it has no effect until the
// cache is reset.
bool TimeZoneCorrection() {
  std::optional<bool>& cache = TimeZoneCorrectionCache();
  if (!cache) cache = System::EnvironmentVariable("QKII_TIMEZONE_CORRECTION_FOR_JT_UPDATE").IsEnabled();
  return *cache;
}

// An SM text freed at the end of the scope.
struct SmText {
  char* text = nullptr;
  // The struct owns its text, and a copy would free the same text a second time, so keep it in the
  // scope that declares it.
  ~SmText() { SM_free(text); }
};

std::string Text(const char* text) { return text != nullptr ? text : ""; }

bool Managed() { return RTENV_ask_qkmanager_active(); }

// A part whose file was relinked away from another dataset still holds that dataset's data. The
// relink that names no dataset left is the read of the dataset the file is linked to: the part
// holds what that dataset holds.
bool RelinkedAway(const char* part_file) {
  return Managed() && QKMGR_ask_foreign_relinked(part_file) && *QKMGR_ask_foreign_relinked_from(part_file) != '\0';
}

bool DatasetOrFileExists(const std::string& name) {
  if (QKMGR_is_hookup_full_name(name.c_str())) {
    int status = 0;
    QKMGR_check_file_existence(name.c_str(), &status);
    return status == 0;
  }
  return PART_check_foreign_file_existence(name.c_str());
}

bool TraceDataManagement() { return RDEBUG_ask_flag("QKMGR_debug_forassy", 1); }

void TraceRelink(const std::string& from, const std::string& to, const char* part_file) {
  if (!TraceDataManagement()) return;
  ERROR_lprintf("Vaultara Integration: Relinked JT from: [%s]\n", from.c_str());
  ERROR_lprintf("Vaultara Integration:           ... to: [%s]\n", to.c_str());
  ERROR_lprintf("Vaultara Integration:  ... for QV part: [%s]\n", part_file);
}

// With native mode on, a transient part found under this file name is enough. With it off, the
// mode must have been set earlier in the session, and data management must be active and allow the
// import for this part.
bool IsNativePolycadPart(const char* part_file) {
  const bool native = IsNativePolycadEnabled();
  if (!native && !QKMGR_has_native_mode_ever_been_set_in_session()) return false;
  const tag_t part = PART_ask_part_of_filename_tol(part_file, false);
  if (part == NULL_TAG || !PART_ask_transient_object(part)) return false;
  if (!native && !(Managed() && QKMGR_allows_native_polycad_import(part))) return false;
  if (RDEBUG_ask_flag("ASSY_NativePolycad", 1)) {
    ERROR_lprintf("ASSY_NativePolycad: check_out_of_date: partTag: %u, native multi-CAD part so treating as up to date\n",
                  part);
  }
  return true;
}

// The modification time of the file as a local time, 0 when it has none.
int32_t FileTime(const char* file) {
  date_s date = null_date;
  if (PART_get_os_date(file, &date) != 0) return 0;
  return CLOCK_date_to_time(date);
}

}  // namespace

bool is_jt_file_out_of_date(const char* part_file, const char* jt_file, int32_t recorded_date, bool version_1) {
  if (MACH__checking_level != 0) {
    if (part_file == nullptr) ERROR_report_assertion(__FILE__, __LINE__, "qk_partname != NULL");
    if (jt_file == nullptr) ERROR_report_assertion(__FILE__, __LINE__, "jt_filename != NULL");
  }
  // The assertions above run only at a non-zero checking level, so null names are still answered
  // here, as not out of date.
  if (part_file == nullptr || jt_file == nullptr) return false;
  if (QKMGR_is_hookup_full_name(jt_file) && !Managed()) return false;
  if (IsNativePolycadPart(part_file)) return false;
  const int32_t jt_time = FileTime(jt_file);
  // A JT file whose time cannot be had never makes the part out of date.
  if (jt_time == 0) return false;
  if (recorded_date == 0) {
    const int32_t part_time = FileTime(part_file);
    // Without a recorded date only a newer JT file counts, whereas the test below takes a
    // difference in either direction.
    return part_time != 0 && jt_time > part_time;
  }
  // The subtraction is done in 64 bits because two 32-bit times can lie further apart than an
  // int32_t holds; the result is then capped at INT32_MAX.
  const int64_t difference = std::llabs(static_cast<int64_t>(jt_time) - recorded_date);
  const int32_t d = difference > INT32_MAX ? INT32_MAX : static_cast<int32_t>(difference);
  if (d == 0) return false;
  // Only records of the first version kept the date in local time, which a change of zone or of
  // daylight saving moves by whole (or half) hours.
  if (!version_1) return true;
  // One hour is forgiven even with the time-zone switch off.
  if (d == kOneHour) return false;
  // With the switch on, whole and half hours up to 26 hours are forgiven. 5400 s leaves 1800, but
  // 5400 + 1800 = 7200 divides evenly, so the part is up to date; 5000 s leaves 1400, and 6800
  // leaves 3200, so it is out of date. A shift of 27 hours (97200 s) is past the limit and counts
  // as a change.
  if (TimeZoneCorrection() && d <= kLargestZoneShift) return d % kOneHour != 0 && (d + kHalfHour) % kOneHour != 0;
  return true;
}

int relink_jt_dataset(tag_t part, const char* jt_file, std::string* new_name) {
  // Cleared before `jt_file` is read, so `jt_file` must not point into `new_name`. It also stays
  // empty on the return for names that are not managed datasets, although that return is 1.
  new_name->clear();
  if (!Managed() || !QKMGR_is_hookup_full_name(jt_file)) return 1;
  const std::string old_name = jt_file;
  const std::string part_file = Text(PART_ask_filename_of_part(part));
  const bool autorelink = QKMGR_ask_foreign_autorelink();
  if (TraceDataManagement()) {
    ERROR_lprintf("QJIN Debug: Auto-update of JT links is %s, auto-relink is %s for: %s\n",
                  jt_ask_auto_update() ? "on" : "off", autorelink ? "on" : "off", old_name.c_str());
  }
  SmText redefined_name;
  const bool redefined =
      autorelink && QKMGR_do_update_link_redefinition(part_file.c_str(), old_name.c_str(), &redefined_name.text);
  // A redefinition without a new name means the link is gone. `new_name` stays empty, which
  // check_part_jt_out_of_date takes as nothing to compare.
  if (redefined && redefined_name.text == nullptr) {
    PART_foreign_clear_jt_association_for_part(part);
    if (TraceDataManagement()) ERROR_lprintf("QJIN Debug: Removed the foreign link for: %s", old_name.c_str());
    return 0;
  }
  std::string relinked;
  if (redefined) {
    relinked = redefined_name.text;
  } else {
    // Without a redefinition, a name that still exists is kept. Only a missing one is searched for
    // in the item revision, and if that finds nothing the old name is handed back unchanged.
    if (DatasetOrFileExists(old_name)) {
      *new_name = old_name;
      return 1;
    }
    SmText found;
    found.text = QKMGR_find_jt_dataset_in_qv_item_rev(old_name.c_str());
    if (found.text == nullptr) {
      *new_name = old_name;
      return 1;
    }
    relinked = found.text;
    if (TraceDataManagement()) {
      ERROR_lprintf("QJIN Debug: Linking to dataset of different name in same ItemRev for: %s", old_name.c_str());
    }
  }
  // Either way the part now stands for another dataset, which it has still to be read from.
  QKMGR_update_foreign_table_entry(relinked.c_str(), part_file.c_str());
  QKMGR_set_foreign_relinked(part_file.c_str(), old_name.c_str());
  TraceRelink(old_name, relinked, part_file.c_str());
  int update_type = PART_JT_UPDATE_NONE;
  bool brep = false;
  SmText recorded;
  // The update type and B-rep flag are read first so that they can be written back with the new
  // name.
  recorded.text = PART_foreign_jt_ask_jt_details(part, nullptr, &update_type, &brep);
  PART_foreign_jt_set_jt_details(part, relinked.c_str(), update_type, brep, update_type != PART_JT_UPDATE_NONE);
  *new_name = relinked;
  return 1;
}

bool check_part_jt_out_of_date(tag_t part, std::string* jt_file) {
  jt_file->clear();
  if (MACH__checking_level != 0 && part == NULL_TAG) ERROR_report_assertion(__FILE__, __LINE__, "part_tag != NULL_TAG");
  if (part == NULL_TAG) return false;
  int date = 0;
  int update_type = PART_JT_UPDATE_NONE;
  int version = 0;
  bool brep = false;
  SmText recorded;
  recorded.text = PART_foreign_jt_read_jt_details(part, &date, &update_type, &brep, &version);
  const bool trace = RDEBUG_ask_flag("JT_interop", 1);
  if (trace) {
    ERROR_lprintf("JT_interop: Looking for JT file for part %s\n", Text(PART_ask_name(part)).c_str());
    ERROR_lprintf("JT_interop: The JT filename is %s\n", recorded.text != nullptr ? recorded.text : "<null>");
  }
  // A part with no update type or no recorded file has nothing to be compared with.
  if (update_type == PART_JT_UPDATE_NONE || recorded.text == nullptr) return false;
  const bool hookup = QKMGR_is_hookup_full_name(recorded.text);
  if (hookup && !Managed()) return false;
  const char* part_file = PART_ask_filename_of_part(part);
  if (Managed() && hookup) {
    // The return value is not needed: a removed link shows as an empty `jt_file`, tested below.
    relink_jt_dataset(part, recorded.text, jt_file);
  } else {
    SmText resolved;
    resolved.text = PART_jt_resolve_file_path(part_file, recorded.text);
    // A file that cannot be resolved or does not exist leaves `jt_file` empty, so the part is
    // reported as not out of date.
    if (resolved.text != nullptr && PART_check_foreign_file_existence(resolved.text)) *jt_file = resolved.text;
  }
  if (jt_file->empty()) return false;
  if (MACH__checking_level != 0 && version == 0) {
    ERROR_report_assertion(__FILE__, __LINE__, "version != Kora::Part::ForeignJt::JT_DETAILS_VERSION_UNKNOWN");
  }
  // Tested before the dates, since the new dataset's date could equal the recorded one while the
  // part still holds the old data.
  if (RelinkedAway(part_file)) return true;
  return is_jt_file_out_of_date(Text(part_file).c_str(), jt_file->c_str(), date, version == 1);
}

int jt_check_out_of_date(int count, PART_foreign_out_of_date_s* records) {
  for (int i = 0; i < count; ++i) {
    std::string jt_file;
    // This call may also relink the part's dataset, so the check can change parts as well as
    // report on them.
    records[i].out_of_date = check_part_jt_out_of_date(records[i].part, &jt_file) ? 1 : 0;
    records[i].done = true;
    records[i].file_name = UString(jt_file);
  }
  return count;
}

// UpdateFromJtFile asks this before it removes anything; under data management, a false answer
// makes the update a transient modification.
bool Importer::IsJtFileModified() {
  if (m_partTag == NULL_TAG || m_jtFilespec.empty()) return false;
  int date = 0;
  int version = 0;
  SmText recorded;
  // Only the date and version are used; the returned name is held just to be freed.
  recorded.text = PART_foreign_jt_read_jt_details(m_partTag, &date, nullptr, nullptr, &version);
  const std::string part_file = Text(PART_ask_filename_of_part(m_partTag));
  if (RelinkedAway(part_file.c_str())) return true;
  return is_jt_file_out_of_date(part_file.c_str(), m_jtFilespec.c_str(), date, version == 1);
}

void ResetUpdateOptions() { TimeZoneCorrectionCache().reset(); }

}  // namespace Kora::Part::ForeignJt
