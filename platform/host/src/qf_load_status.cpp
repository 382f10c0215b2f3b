// Load statuses of foreign-file loads and the length units of the host by name.
#include <kora/qf_load_status.h>
#include <kora/units_length.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// Records warnings, errors and messages in a load status and counts them by code, and separately
// translates length units between names, metres and each other. Warnings and errors share one
// entry list, told apart by a flag that the two private helpers set and test; messages go to a
// list of their own. A null status is accepted throughout: adding does nothing and counting gives
// 0. The unit functions keep no state and meet at UNITS_length_none, which stands for an unknown
// name and has size 0.
void add_entry(QF_PART_load_status_s* status, const char* file_name, int code, bool is_error) {
  if (status == nullptr) return;
  status->entries.push_back({file_name ? file_name : "", code, is_error});
}

int count_entries(const QF_PART_load_status_s* status, int code, bool is_error) {
  if (status == nullptr) return 0;
  return static_cast<int>(std::count_if(status->entries.begin(), status->entries.end(), [&](const auto& e) {
    return e.code == code && e.is_error == is_error;
  }));
}

}  // namespace

void PART_add_warning_to_load_status(QF_PART_load_status_s* status, const char* file_name, int code) {
  add_entry(status, file_name, code, false);
}

void PART_add_error_to_load_status(QF_PART_load_status_s* status, const char* file_name, int code) {
  add_entry(status, file_name, code, true);
}

// Messages don't enter the entry list, so none of the counting functions see them.
void PART_add_message_to_load_status(QF_PART_load_status_s* status, int severity, const char* text) {
  if (status != nullptr) status->messages.push_back({severity, text != nullptr ? text : ""});
}

int PART_count_load_status_warnings(const QF_PART_load_status_s* status, int code) {
  return count_entries(status, code, false);
}

int PART_count_load_status_errors(const QF_PART_load_status_s* status, int code) {
  return count_entries(status, code, true);
}

// Counts warnings and errors together. The file name must match exactly, and null finds the
// entries that were added without a name.
int PART_count_load_status_entries_of_file(const QF_PART_load_status_s* status, const char* file_name, int code) {
  if (status == nullptr) return 0;
  const std::string name = file_name != nullptr ? file_name : "";
  return static_cast<int>(std::count_if(status->entries.begin(), status->entries.end(),
                                        [&](const auto& e) { return e.code == code && e.file_name == name; }));
}

// Ignores case but not blanks or punctuation: "MM" gives millimetres, while " mm" gives
// UNITS_length_none.
UNITS_length_e UNITS_get_length_unit(const char* name) {
  if (name == nullptr) return UNITS_length_none;
  std::string n(name);
  // Going through unsigned char matters, since tolower is undefined for the negative values a
  // plain char can have.
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  struct Name {
    const char* text;
    UNITS_length_e unit;
  };
  static const Name kNames[] = {
      {"um", UNITS_length_micrometre},   {"micron", UNITS_length_micrometre}, {"microns", UNITS_length_micrometre},
      {"micrometer", UNITS_length_micrometre}, {"micrometers", UNITS_length_micrometre},
      {"micrometre", UNITS_length_micrometre}, {"micrometres", UNITS_length_micrometre},
      {"cm", UNITS_length_centimetre},   {"centimeter", UNITS_length_centimetre},
      {"centimeters", UNITS_length_centimetre}, {"centimetre", UNITS_length_centimetre},
      {"centimetres", UNITS_length_centimetre}, {"m", UNITS_length_metre}, {"meter", UNITS_length_metre},
      {"meters", UNITS_length_metre},    {"metre", UNITS_length_metre},       {"metres", UNITS_length_metre},
      {"in", UNITS_length_inch},         {"inch", UNITS_length_inch},         {"inches", UNITS_length_inch},
      {"mm", UNITS_length_millimetre},   {"millimeter", UNITS_length_millimetre},
      {"millimeters", UNITS_length_millimetre}, {"millimetre", UNITS_length_millimetre},
      {"millimetres", UNITS_length_millimetre}, {"ft", UNITS_length_foot}, {"foot", UNITS_length_foot},
      {"feet", UNITS_length_foot},       {"yd", UNITS_length_yard},           {"yard", UNITS_length_yard},
      {"yards", UNITS_length_yard},      {"km", UNITS_length_kilometre},      {"kilometer", UNITS_length_kilometre},
      {"kilometers", UNITS_length_kilometre}, {"kilometre", UNITS_length_kilometre},
      {"kilometres", UNITS_length_kilometre}, {"mi", UNITS_length_mile}, {"mile", UNITS_length_mile},
      {"miles", UNITS_length_mile},
  };
  for (const Name& entry : kNames) {
    if (n == entry.text) return entry.unit;
  }
  return UNITS_length_none;
}

// The factors are exact by definition, for example a mile is 5280 * 0.3048 = 1609.344.
double UNITS_length_in_metres(UNITS_length_e unit) {
  switch (unit) {
    case UNITS_length_micrometre: return 1e-6;
    case UNITS_length_centimetre: return 0.01;
    case UNITS_length_metre: return 1.0;
    case UNITS_length_inch: return 0.0254;
    case UNITS_length_millimetre: return 0.001;
    case UNITS_length_foot: return 0.3048;
    case UNITS_length_yard: return 0.9144;
    case UNITS_length_kilometre: return 1000.0;
    case UNITS_length_mile: return 1609.344;
    // Naming this case instead of using default lets compilers that check enum switches point here
    // when a unit is added.
    case UNITS_length_none: break;
  }
  return 0.0;
}

// Each name returned for a real unit reads back to the same unit through UNITS_get_length_unit, so
// the two tables must be changed together.
const char* UNITS_get_length_name(UNITS_length_e unit) {
  switch (unit) {
    case UNITS_length_micrometre: return "Micrometers";
    case UNITS_length_millimetre: return "Millimeters";
    case UNITS_length_centimetre: return "Centimeters";
    case UNITS_length_kilometre: return "Kilometers";
    case UNITS_length_metre: return "Meters";
    case UNITS_length_foot: return "Feet";
    case UNITS_length_inch: return "Inches";
    case UNITS_length_yard: return "Yards";
    case UNITS_length_mile: return "Miles";
    case UNITS_length_none: break;
  }
  return "";
}

// Multiply a length in from by the result to get it in to: inch to millimetre is 0.0254 / 0.001,
// about 25.4. An unknown unit on either side gives 0.0, and the test avoids dividing by zero.
double UNITS_get_conversion_factor(UNITS_length_e from, UNITS_length_e to) {
  const double to_metres = UNITS_length_in_metres(to);
  return to_metres == 0.0 ? 0.0 : UNITS_length_in_metres(from) / to_metres;
}
