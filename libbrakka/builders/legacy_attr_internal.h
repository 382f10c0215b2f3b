// What the legacy attribute routines share: reading and writing work file entries (a title, then
// the value of the file's type) and the formatting of legacy dates.
#pragma once

#include <kora/tag.h>

#include <string>

namespace legacy_attr {

// One work file entry: its title and up to two values of the file's type.
struct Entry {
  std::string title;
  int integer[2] = {0, 0};
  double real[2] = {0.0, 0.0};
  int date[4] = {0, 0, 0, 0};  // two pairs of date and time words
  std::string text[2];
};

// A text as its length (one integer), then its characters. False when the file fails.
bool ReadText(int unit, std::string* text);
bool WriteText(int unit, const std::string& text);
// Value `slot` (0 or 1) of a legacy type (1 to 5; type 4 has none).
bool ReadValue(int unit, int type, int slot, Entry* entry);
bool WriteValue(int unit, int type, int slot, const Entry& entry);
// A title and `values` values.
bool ReadEntry(int unit, int type, int values, Entry* entry);
bool WriteEntry(int unit, int type, int values, const Entry& entry);

// The listing text of legacy date and time words (the host's date format 1, time format 8).
std::string FormatLegacyDate(int date_word, int time_word);
// The same of the attribute service's date text (UTC "YYYY-MM-DDTHH:MM:SSZ"); "" for no date.
std::string FormatServiceDate(const std::string& text);

// Whether the type is one of the five legacy types.
inline bool IsLegacyType(int type) { return type >= 1 && type <= 5; }

// The unit of the type's work file opened with at033 mode 0; 0 when it could not be opened.
int OpenWorkFile(int type);
void CloseWorkFile(int unit);

}  // namespace legacy_attr
