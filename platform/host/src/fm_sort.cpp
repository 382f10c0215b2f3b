// Sort files of the legacy file routines: typed records held in memory per unit, sorted on a text key.
#include <kora/fm.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

// Keeps typed record files in memory, one per unit number, in a process-wide table behind S().
// fm2000 parses a layout and issues the unit, fm2020 appends records that match the layout, fm2040
// sorts them, fm2010 reads them one by one and fm2050 discards the file. Sorting and fm2032 set
// the read position back to the start. FM_fail_sort_call arranges for a later call of a named
// routine to fail.
struct Layout {
  size_t texts = 0;
  size_t integers = 0;
  std::vector<char> kinds;  // one per field: 'C', 'I' or 'R'
  size_t reals = 0;
};

struct SortFile {
  std::string name;
  Layout layout;
  std::vector<FM_sort_record_s> records;
  size_t position = 0;
};

struct SortFiles {
  std::map<int, SortFile> files;
  int next_unit = 1;
  std::map<std::string, int> planned_failures;  // routine -> calls left before it fails
};

SortFiles& S() {
  static SortFiles s;
  return s;
}

void Set(int* status, int value) {
  if (status) *status = value;
}

// A number repeats the kind after it: "2CI3R" gives C C I R R R, with 2 texts, 1 integer and 3
// reals. A count of 0 acts as 1, and a trailing number, as in "C2", is rejected.
bool ParseLayout(const char* text, int length, Layout* layout) {
  if (!text || length <= 0) return false;
  int repeat = 0;
  for (int i = 0; i < length; ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      repeat = repeat * 10 + (c - '0');
      continue;
    }
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (kind != 'C' && kind != 'I' && kind != 'R') return false;
    const int n = repeat == 0 ? 1 : repeat;
    repeat = 0;
    for (int k = 0; k < n; ++k) layout->kinds.push_back(kind);
    (kind == 'C' ? layout->texts : kind == 'I' ? layout->integers : layout->reals) += static_cast<size_t>(n);
  }
  return repeat == 0 && !layout->kinds.empty();
}

// True when a planned failure of the routine falls on this call.
bool Fails(const char* routine) {
  auto it = S().planned_failures.find(routine);
  if (it == S().planned_failures.end()) return false;
  // With 3 planned, two calls pass and the third fails; erasing the entry then lets later calls
  // through.
  if (--it->second > 0) return false;
  S().planned_failures.erase(it);
  return true;
}

SortFile* Find(const int* unit) {
  if (!unit) return nullptr;
  auto it = S().files.find(*unit);
  return it == S().files.end() ? nullptr : &it->second;
}

// The key characters of a record's text, blank-filled to the key's length.
std::string KeyOf(const std::string& text, size_t first, size_t count) {
  // The guard is needed because substr throws when first is past the end. With first 2 and count
  // 3, "abc" gives "c" and two blanks.
  std::string key = first < text.size() ? text.substr(first, count) : std::string();
  key.resize(count, ' ');
  return key;
}

}  // namespace

void fm2000(const char* name, const int* name_length, const char* layout, const int* layout_length, int* unit,
            int* status) {
  if (unit) *unit = 0;
  Layout parsed;
  if (!unit || !ParseLayout(layout, layout_length ? *layout_length : 0, &parsed)) {
    return Set(status, FM_SORT_ERR_BAD_LAYOUT);
  }
  SortFile file;
  if (name && name_length && *name_length > 0) file.name.assign(name, static_cast<size_t>(*name_length));
  file.layout = parsed;
  *unit = S().next_unit++;
  S().files[*unit] = std::move(file);
  Set(status, 0);
}

void fm2010(const int* unit, FM_sort_record_s* record, int* status) {
  SortFile* f = Find(unit);
  if (!f) return Set(status, FM_SORT_ERR_BAD_UNIT);
  // Calls on an unknown unit return before this and don't use up a planned failure.
  if (Fails("fm2010")) return Set(status, FM_SORT_ERR_FAILED);
  // At the end the position stays put, so a record appended later can still be read. A null record
  // skips one.
  if (f->position >= f->records.size()) return Set(status, FM_SORT_END);
  if (record) *record = f->records[f->position];
  ++f->position;
  Set(status, 0);
}

void fm2020(const int* unit, const FM_sort_record_s* record, int* status) {
  SortFile* f = Find(unit);
  if (!f) return Set(status, FM_SORT_ERR_BAD_UNIT);
  if (Fails("fm2020")) return Set(status, FM_SORT_ERR_FAILED);
  // Matching the counts here is what lets fm2040 index texts without a bounds check.
  if (!record || record->texts.size() != f->layout.texts || record->integers.size() != f->layout.integers ||
      record->reals.size() != f->layout.reals) {
    return Set(status, FM_SORT_ERR_BAD_RECORD);
  }
  f->records.push_back(*record);
  Set(status, 0);
}

void fm2032(const int* unit, int* status) {
  SortFile* f = Find(unit);
  if (!f) return Set(status, FM_SORT_ERR_BAD_UNIT);
  if (Fails("fm2032")) return Set(status, FM_SORT_ERR_FAILED);
  f->position = 0;
  Set(status, 0);
}

void fm2040(const int* unit, const int key[3], int* status) {
  SortFile* f = Find(unit);
  if (!f) return Set(status, FM_SORT_ERR_BAD_UNIT);
  if (Fails("fm2040")) return Set(status, FM_SORT_ERR_FAILED);
  if (!key || key[0] < 1 || static_cast<size_t>(key[0]) > f->layout.kinds.size() ||
      f->layout.kinds[static_cast<size_t>(key[0] - 1)] != 'C' || key[1] < 1 || key[2] < 1) {
    return Set(status, FM_SORT_ERR_BAD_KEY);
  }
  // The key's field is the how-many-th text of the record.
  size_t text_index = 0;
  // With layout "CI2C" and key[0] of 4, the fields before it hold two texts, so text_index is 2.
  for (int i = 0; i + 1 < key[0]; ++i) text_index += f->layout.kinds[static_cast<size_t>(i)] == 'C';
  const size_t first = static_cast<size_t>(key[1] - 1);
  const size_t count = static_cast<size_t>(key[2]);
  // Stable sorting keeps equal keys in their earlier order, so sorting by a minor key and then by
  // a major one gives a combined order.
  std::stable_sort(f->records.begin(), f->records.end(), [&](const FM_sort_record_s& a, const FM_sort_record_s& b) {
    return KeyOf(a.texts[text_index], first, count) < KeyOf(b.texts[text_index], first, count);
  });
  f->position = 0;
  Set(status, 0);
}

void fm2050(const int* unit, int* status) {
  if (!Find(unit)) return Set(status, FM_SORT_ERR_BAD_UNIT);
  S().files.erase(*unit);
  Set(status, 0);
}

// A call of 0 or less, or a null routine, cancels all planned failures. fm2000 and fm2050 don't
// consult them.
void FM_fail_sort_call(const char* routine, int call) {
  if (call <= 0 || !routine) {
    S().planned_failures.clear();
    return;
  }
  S().planned_failures[routine] = call;
}

int FM_ask_open_sort_files() { return static_cast<int>(S().files.size()); }
