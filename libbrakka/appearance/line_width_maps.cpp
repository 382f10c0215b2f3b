// The legacy width maps from customer defaults and environment variables, their validation and
// report in the system log, and the width titles of the customer defaults.
#include "appearance/line_width_maps.h"

#include <kora/env.h>
#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/pman.h>
#include <kora/syslog.h>
#include <line_width_table.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_set>

namespace Kora::Part {

namespace {

// One text that can be localised; LINE_WIDTH_localize finds it by its key, so the order of the
// table has no meaning.
struct Message {
  const char* key;
  const char* text;
  const char* comment;
};
constexpr Message kMessages[] = {
    {"LineWidthMapError1", "%A maps to invalid line width. It has been ignored.",
     "Error message for invalid new line width for a legacy line width."},
    {"LineWidthMapError2",
     "%A maps to a smaller line width compared to %A. It has been corrected to map to line width : %s.",
     "Error message for inconsistent line width map."},
    {"LineWidthMapError3", "Legacy to new line width map is invalid. Default map is being used.",
     "Invalid user-defined legacy line width map."},
    {"LineWidthMapError4",
     "User defined legacy to new line width mapping is not correct. It has been corrected.\nSee system log file for "
     "Legacy Line Width Map report.",
     "Error reported to user about invalid legacy line width map."},
    {"LineWidthMapError5",
     "User defined legacy to new line width mapping defined by environment variables (e.g. %A) is not correct. It has "
     "been corrected.\nSee system log file for Legacy Line Width Map report.",
     "Error reported for invalid legacy line width map created from environment variables."},
    {"LineWidthTitleError1",
     "Line width titles are not unique. Check line width customer defaults under Vuvorov->Line Widths.",
     "Customer Defaults: Vuvorov->Line Widths->Presentation"},
    {"LineWidthMapReportErrors", "Errors in Legacy Line Width Map", "Errors found when loading legacy line width map."},
    {"LineWidthMapReportTitle", "Legacy Line Width Map", "Title of line width map report."},
    {"LineWidthMigrationUndoMarkName", "Migrate Legacy Line Widths", "Name of undo mark set before line width migration."},
};

// Replaces the message's place holders ("%A" a source name, "%s" a width name) in order.
UString Fill(const UString& message, std::initializer_list<std::string> values) {
  std::string text = message.str();
  // Marks where the unfilled part of the text begins.
  size_t from = 0;
  for (const std::string& value : values) {
    // A failed find gives npos, the largest value, so the smaller of the two is the nearest place
    // holder of either kind, and npos only if neither is left. Values beyond the last place holder
    // are dropped.
    const size_t at = std::min(text.find("%A", from), text.find("%s", from));
    if (at == std::string::npos) break;
    text.replace(at, 2, value);
    // Continues behind the inserted value, so a "%s" or "%A" inside a name is not taken for a
    // place holder.
    from = at + value.size();
  }
  return UString(text);
}

// Ordered thin, normal, thick, like the environment names below; the position is the index of the
// legacy width in the map.
const std::vector<std::string> kDefaultNames = {"QK_thinLineWidthToNewLineWidth", "QK_normalLineWidthToNewLineWidth",
                                                "QK_thickLineWidthToNewLineWidth"};
const std::vector<std::string> kEnvNames = {"QKII_CONVERT_LEGACY_THIN_LINEWIDTH_TO_NEW_LINEWIDTH",
                                            "QKII_CONVERT_LEGACY_NORMAL_LINEWIDTH_TO_NEW_LINEWIDTH",
                                            "QKII_CONVERT_LEGACY_THICK_LINEWIDTH_TO_NEW_LINEWIDTH"};
// Stand in for titles that could not be read; the title of width n is at n - 1.
constexpr const char* kBuiltinTitles[9] = {"0.13 mm", "0.18 mm", "0.25 mm", "0.35 mm", "0.50 mm",
                                           "0.70 mm", "1.00 mm", "1.40 mm", "2.00 mm"};

// An unreadable customer default is no error: it is reported and the caller takes its fallback.
void ReportUnreadDefault(int code, const char* name, const char* file, int line) {
  // The exception object is made only to carry the code and place into the report; it is not
  // thrown.
  Error::Exception(code, "Customer default " + std::string(name) + " could not be read", file, line).Report();
}

}  // namespace

UString LINE_WIDTH_localize(const char* key) {
  for (const Message& m : kMessages) {
    if (std::string_view(m.key) == key) return System::L10N::Localize("Part_LineWidthTable", m.key, m.text, m.comment);
  }
  // An unknown key is returned as its own text, so a message is never empty for want of a table
  // entry.
  return UString(key);
}

namespace {
// A cache built on first use and kept for the process; tests may drop it to have it built again.
template <class Cache>
class CacheSlot {
 public:
  // The lock is held while the cache is built, so two threads cannot both build it. The maker must
  // therefore not ask for the same slot again, as the mutex is not recursive. If it throws, the
  // slot stays empty and the next call tries once more.
  template <class Make>
  const Cache& Get(Make make) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_cache) m_cache.reset(make());
    return *m_cache;
  }
  // Destroys the cache, so references handed out by Get must no longer be in use.
  void Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cache.reset();
  }

 private:
  std::mutex m_mutex;
  std::unique_ptr<const Cache> m_cache;
};
// Each cache type has its own slot and its own lock, so building one cache may ask for another, as
// long as they do not wait on each other in a circle.
template <class Cache>
CacheSlot<Cache>& Slot() {
  static CacheSlot<Cache> slot;
  return slot;
}
}  // namespace

void LINE_WIDTH__reset_module_for_tests() {
  Slot<DefaultLineWidthMapCache>().Reset();
  Slot<EnvLineWidthMapCache>().Reset();
  Slot<LineWidthTitleCache>().Reset();
  LINE_WIDTH_conversion_error_cb() = nullptr;
}

// Returns a reference to the stored pointer, which lets callers both read the callback and set it
// by assignment.
LineWidthConversionErrorCb& LINE_WIDTH_conversion_error_cb() {
  static LineWidthConversionErrorCb callback = nullptr;
  return callback;
}

// Works on its own copy and replaces only the entries that are not valid new widths; valid ones
// are kept as the caller gave them.
LegacyLineWidthConversion LINE_WIDTH_fill_from_default_map(LegacyLineWidthConversion conversion) {
  const LegacyLineWidthConversion& defaults = DefaultLineWidthMapCache::Instance().Map();
  for (int i = 0; i < RM_NUM_LEGACY_WIDTHS; ++i) {
    if (!RM_is_valid_new_width(conversion.newLineWidths[i])) conversion.newLineWidths[i] = defaults.newLineWidths[i];
  }
  return conversion;
}

LineWidthMapCacheBase::~LineWidthMapCacheBase() = default;

// Runs the reader and then the validation. An exception from either one puts the built-in default
// map in place; it is passed on if it asks for that, and otherwise reported, so that the cache is
// still built and usable.
template <class Read>
void LineWidthMapCacheBase::Load(const std::vector<std::string>& names, Read&& read) {
  try {
    int values[RM_NUM_LEGACY_WIDTHS];
    read(values);
    Validate(names, values);
  } catch (Error::Exception& error) {
    error.AddSourcePlace(__FILE__, __LINE__);
    m_widthConversion = kDefaultLegacyLineWidthMap;
    if (error.ShouldRethrow()) throw;
    error.Report();
  }
}

void LineWidthMapCacheBase::Validate(const std::vector<std::string>& names, const int values[RM_NUM_LEGACY_WIDTHS]) {
  try {
    if (MACH__checking_level >= 1 && names.size() != RM_NUM_LEGACY_WIDTHS) {
      ERROR_report_assertion(__FILE__, __LINE__, "legacyWidthMapVars.size() == RM_NUM_LEGACY_WIDTHS");
    }
    m_errors.clear();
    m_valid = true;
    // Gives an empty name for a missing position, so a list that is too short cannot be read past
    // its end when the assertion is switched off or returns.
    const auto name = [&names](int i) { return static_cast<size_t>(i) < names.size() ? names[i] : std::string(); };
    LegacyLineWidthConversion stored;
    // Works upwards, because each width is compared with the already corrected one before it. The
    // stored widths have to rise strictly: 6, 6, 9 becomes 6, 7, 9, as the second is raised to 7
    // and the third is already above that.
    for (int i = 0; i < RM_NUM_LEGACY_WIDTHS; ++i) {
      int w = values[i];
      bool replaced = false;
      if (!RM_is_valid_new_width(w)) {
        m_valid = false;
        m_errors.push_back(Fill(LINE_WIDTH_localize("LineWidthMapError1"), {name(i)}));
        // An invalid width is replaced by the default for its position, and that default still has
        // to pass the comparison with the width before it.
        w = kDefaultLegacyLineWidthMap.newLineWidths[i];
        replaced = true;
      }
      if (i > 0 && w <= stored.newLineWidths[i - 1]) {
        m_valid = false;
        // The smallest step that restores the order, capped at the widest line. If the width
        // before is already the widest, the two come out equal, and the check of the whole map
        // below has the last word.
        w = std::min(stored.newLineWidths[i - 1] + 1, static_cast<int>(RM_OBJECT_WIDTH_9));
        // A position whose value was already replaced has its message, so a further correction
        // adds no second one.
        if (!replaced) {
          m_errors.push_back(Fill(LINE_WIDTH_localize("LineWidthMapError2"),
                                  {name(i), name(i - 1),
                                   LineWidthTable::GetLineWidthName(static_cast<RM_object_width_e_t>(w)).str()}));
        }
      }
      stored.newLineWidths[i] = w;
    }
    // Judges the corrected map as a whole. If it fails, all three corrections are given up for the
    // default map, and not just the entry at fault.
    if (!LineWidthTable::IsLegacyLineWidthConversionValid(stored)) {
      m_valid = false;
      m_errors.push_back(LINE_WIDTH_localize("LineWidthMapError3"));
      stored = kDefaultLegacyLineWidthMap;
    }
    // Has to be stored before the report, which prints the map from this member. The report is
    // written for a valid map too.
    m_widthConversion = stored;
    WriteReport();
  } catch (Error::Exception& error) {
    m_valid = false;
    error.AddSourcePlace(__FILE__, __LINE__);
    // Goes on to the handler in Load, which falls back to the default map.
    throw;
  }
}

void LineWidthMapCacheBase::WriteReport() {
  const std::string dashes(54, '-');
  // Laid out whole before it goes to the log: finding a width's name may itself write to the log.
  std::ostringstream out;
  out << std::left;
  if (!m_errors.empty()) {
    out << '\n' << LINE_WIDTH_localize("LineWidthMapReportErrors").str() << '\n' << dashes << '\n';
    for (size_t i = 0; i < m_errors.size(); ++i) out << i + 1 << ") " << m_errors[i].str() << '\n';
    out << dashes << '\n';
    // The messages are dropped once they are laid out; afterwards m_valid alone tells that
    // something was corrected.
    m_errors.clear();
  }
  out << '\n' << LINE_WIDTH_localize("LineWidthMapReportTitle").str() << '\n' << dashes << '\n';
  for (int i = 0; i < RM_NUM_LEGACY_WIDTHS; ++i) {
    // The width setting holds for one output only, so it is repeated in each row, while the left
    // alignment set above lasts for the whole report.
    out << std::setw(10) << LineWidthTable::GetLineWidthName(kLegacyWidthOfPosition[i]).str() << " - "
        << LineWidthTable::GetLineWidthName(static_cast<RM_object_width_e_t>(m_widthConversion.newLineWidths[i])).str()
        << '\n';
  }
  out << dashes << '\n';
  Kora::syslog << out.str();
}

DefaultLineWidthMapCache::DefaultLineWidthMapCache() {
  Load(kDefaultNames, [](int values[]) {
    for (int i = 0; i < RM_NUM_LEGACY_WIDTHS; ++i) {
      int value = -1;
      const int code = PMAN_ask_int(kDefaultNames[i].c_str(), &value);
      if (code != 0) {
        // Only errors of the customer defaults service itself lead to a fallback; any other code
        // is raised.
        if (!PMAN_is_pman_error(code)) ERROR_raise_(__FILE__, __LINE__, code);
        ReportUnreadDefault(code, kDefaultNames[i].c_str(), __FILE__, __LINE__);
        // Set again because the failed query may have written to the variable. The -1 goes to
        // Validate like any other value.
        value = -1;
      }
      values[i] = value;
    }
  });
}
DefaultLineWidthMapCache::~DefaultLineWidthMapCache() = default;
const DefaultLineWidthMapCache& DefaultLineWidthMapCache::Instance() {
  return Slot<DefaultLineWidthMapCache>().Get([] { return new DefaultLineWidthMapCache(); });
}

EnvLineWidthMapCache::EnvLineWidthMapCache() {
  static const System::EnvironmentVariable variables[RM_NUM_LEGACY_WIDTHS] = {
      System::EnvironmentVariable(kEnvNames[0]), System::EnvironmentVariable(kEnvNames[1]),
      System::EnvironmentVariable(kEnvNames[2])};
  Load(kEnvNames, [](int values[]) {
    // Tells "no variable set" apart from "some set". With none set the default map is copied in at
    // the end, so an ordinary session gets no messages. With only some set, the others stay at -1
    // and are left to Validate.
    bool any_set = false;
    for (int i = 0; i < RM_NUM_LEGACY_WIDTHS; ++i) {
      values[i] = -1;
      if (variables[i].IsUnset()) continue;
      any_set = true;
      // The variable names the new width by its number, 1 to 9.
      // Parsed as a long so that a value past the int range is merely out of range.
      const std::string& text = variables[i].GetValue();
      char* end = nullptr;
      errno = 0;
      const long number = std::strtol(text.c_str(), &end, 10);
      // The end pointer shows whether any digit was read, and errno whether the number overflowed
      // a long. The offset of 4 leads from the user's number to the internal width: 1 gives 5 and
      // 9 gives 13, while 12 leaves -1.
      if (end != text.c_str() && errno == 0 && number >= 0 && number <= 9) values[i] = static_cast<int>(number) + 4;
    }
    if (!any_set) std::copy_n(kDefaultLegacyLineWidthMap.newLineWidths, RM_NUM_LEGACY_WIDTHS, values);
  });
  // Decided once, when the map is built: a callback registered afterwards is not told about this
  // map.
  m_untold = LINE_WIDTH_conversion_error_cb() != nullptr && !m_valid;
}
EnvLineWidthMapCache::~EnvLineWidthMapCache() = default;
const EnvLineWidthMapCache& EnvLineWidthMapCache::Instance() {
  // The exchange lets exactly one caller find the flag set, so the callback hears of a faulty map
  // once, even when several threads ask at the same time.
  const EnvLineWidthMapCache& cache = Slot<EnvLineWidthMapCache>().Get([] { return new EnvLineWidthMapCache(); });
  // Told outside the cache's lock: a callback that asks for this map must not wait on it.
  if (cache.m_untold.exchange(false) && LINE_WIDTH_conversion_error_cb() != nullptr) {
    // The message names a single variable as its example, and the first one is used whichever was
    // at fault.
    LINE_WIDTH_conversion_error_cb()(Fill(LINE_WIDTH_localize("LineWidthMapError5"), {kEnvNames[0]}));
  }
  return cache;
}

LineWidthTitleCache::LineWidthTitleCache() {
  m_titles.clear();
  m_titlesUnique = true;
  std::unordered_set<std::string> seen;
  for (int n = 1; n <= 9; ++n) {
    char name[32];
    // For n = 3 this gives "QK_lineWidth3Name", and the matching fallback title is "0.25 mm".
    std::snprintf(name, sizeof name, "QK_lineWidth%dName", n);
    std::string title;
    const int code = PMAN_get_string(name, &title);
    if (code != 0) {
      if (!PMAN_is_pman_error(code)) ERROR_raise_(__FILE__, __LINE__, code);
      ReportUnreadDefault(code, name, __FILE__, __LINE__);
      title = kBuiltinTitles[n - 1];
    }
    m_titles.emplace_back(title);
    // Insertion fails for a title seen before. Fallback titles take part too, so a user's title
    // equal to the built-in one of an unread width counts as a duplicate. The first duplicate
    // settles the answer, and later titles are only stored.
    if (m_titlesUnique && !seen.insert(title).second) m_titlesUnique = false;
  }
}
LineWidthTitleCache::~LineWidthTitleCache() = default;
const LineWidthTitleCache& LineWidthTitleCache::Instance() {
  return Slot<LineWidthTitleCache>().Get([] { return new LineWidthTitleCache(); });
}

}  // namespace Kora::Part
