// Listing-window lines of the host's information listings.
#include <kora/context.h>
#include <kora/listwin.h>
#include <kora/part.h>
#include <kora/part_unit.h>
#include <kora/syslog.h>

#include <cstdio>
#include <string>

// Writes single lines to the listing window: labelled text, labelled numbers with a unit symbol
// where the measure is valid, and separators; null strings count as empty.
void base_ListWin_OutputString(const char* label, const char* text) {
  LISTING_WINDOW_write_line((std::string(label ? label : "") + (text ? text : "")).c_str());
}

void base_ListWin_OutputReal(const char* label, double value, int measure) {
  char number[64];
  std::snprintf(number, sizeof number, "%.10g", value);
  std::string line = std::string(label ? label : "") + " = " + number;
  const Kora::Part::Unit::MeasureRef m(measure);
  if (m.IsValid()) {
    const tag_t work = CONTEXT_ask_work_part();
    // The symbol is only appended and the value is never converted, so callers must pass it in the
    // unit chosen here, which depends on the work part.
    const Kora::Part::Unit::TypeRef unit =
        PART_is_part(work) ? Kora::Part::Unit::GetBaseType(work, m) : Kora::Part::Unit::GetGemkorType(m);
    line += " " + Kora::Part::Unit::GetSymbol(unit).str();
  }
  LISTING_WINDOW_write_line(line.c_str());
}

void base_ListWin_OutputSep(int kind) { LISTING_WINDOW_write_line(kind == 0 ? std::string(72, '-').c_str() : ""); }
