// Legacy scratch work files: named record files held in memory for the session and the units
// open on them, each with its own record position.
#include <kora/work_files.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

using Record = std::variant<std::vector<int>, std::vector<double>, std::vector<char>>;

struct File {
  std::vector<Record> records;
  int open_units = 0;
};

struct Unit {
  std::shared_ptr<File> file;
  size_t position = 0;
};

struct WorkFiles {
  std::map<std::string, std::shared_ptr<File>> files;
  std::map<int, Unit> units;
  int next_unit = 1;
};

WorkFiles& W() {
  static WorkFiles w;
  return w;
}

bool Name(const char* name, const int* length, std::string& out) {
  if (!name || !length || *length <= 0) return false;
  out.assign(name, static_cast<size_t>(*length));
  return true;
}

void Set(int* status, int value) {
  if (status) *status = value;
}

Unit* FindUnit(const int* unit) {
  if (!unit) return nullptr;
  auto it = W().units.find(*unit);
  return it == W().units.end() ? nullptr : &it->second;
}

template <class T>
void Write(const int* unit, const int* n, const T* values, int* status) {
  Unit* u = FindUnit(unit);
  if (!u) return Set(status, WF_STATUS_bad_unit);
  if (!n || *n < 0 || (*n > 0 && !values)) return Set(status, WF_STATUS_bad_argument);
  Record record = std::vector<T>(values, values + *n);
  std::vector<Record>& records = u->file->records;
  if (u->position < records.size()) {
    records[u->position] = std::move(record);
  } else {
    records.push_back(std::move(record));
  }
  ++u->position;
  Set(status, 0);
}

template <class T>
void Read(const int* unit, const int* n, T* values, int* status) {
  Unit* u = FindUnit(unit);
  if (!u) return Set(status, WF_STATUS_bad_unit);
  if (!n || *n < 0 || (*n > 0 && !values)) return Set(status, WF_STATUS_bad_argument);
  const std::vector<Record>& records = u->file->records;
  if (u->position >= records.size()) return Set(status, WF_STATUS_end_of_file);
  const auto* record = std::get_if<std::vector<T>>(&records[u->position]);
  if (!record || record->size() < static_cast<size_t>(*n)) return Set(status, WF_STATUS_wrong_record);
  std::copy(record->begin(), record->begin() + *n, values);
  ++u->position;
  Set(status, 0);
}

}  // namespace

extern "C" {

void wf100(const char* name, const int* length, int* status) {
  std::string key;
  if (!Name(name, length, key)) return Set(status, WF_STATUS_bad_argument);
  if (W().files.count(key)) return Set(status, WF_STATUS_exists);
  W().files[key] = std::make_shared<File>();
  Set(status, 0);
}

void wf110(const char* name, const int* length, int* status) {
  std::string key;
  if (!Name(name, length, key)) return Set(status, WF_STATUS_bad_argument);
  auto it = W().files.find(key);
  if (it == W().files.end()) return Set(status, WF_STATUS_no_file);
  if (it->second->open_units > 0) return Set(status, WF_STATUS_open);
  W().files.erase(it);
  Set(status, 0);
}

void wf120(const char* name, const int* length, int* unit, int* status) {
  if (unit) *unit = 0;
  std::string key;
  if (!unit || !Name(name, length, key)) return Set(status, WF_STATUS_bad_argument);
  auto it = W().files.find(key);
  if (it == W().files.end()) return Set(status, WF_STATUS_no_file);
  ++it->second->open_units;
  *unit = W().next_unit++;
  W().units[*unit] = Unit{it->second, 0};
  Set(status, 0);
}

void wf130(const int* unit, int* status) {
  Unit* u = FindUnit(unit);
  if (!u) return Set(status, WF_STATUS_bad_unit);
  --u->file->open_units;
  W().units.erase(*unit);
  Set(status, 0);
}

void wf211(const int* unit, const int* n, char* characters, int* status) { Read(unit, n, characters, status); }
void wf212(const int* unit, const int* n, int* values, int* status) { Read(unit, n, values, status); }
void wf213(const int* unit, const int* n, double* values, int* status) { Read(unit, n, values, status); }
void wf221(const int* unit, const int* n, const char* characters, int* status) {
  Write(unit, n, characters, status);
}
void wf222(const int* unit, const int* n, const int* values, int* status) { Write(unit, n, values, status); }
void wf223(const int* unit, const int* n, const double* values, int* status) { Write(unit, n, values, status); }

void wf225(const int* unit, const int* n, const unsigned int* tags, int* status) {
  const int count = (n && *n > 0 && tags) ? *n : 0;
  const std::vector<int> values(tags, tags + count);
  Write(unit, n, values.empty() ? nullptr : values.data(), status);
}

void wf228(const int* unit, const int* n_points, const double* points, int* status) {
  if (!n_points || *n_points < 0 || (*n_points > 0 && !points)) return Set(status, WF_STATUS_bad_argument);
  const int three = 3;
  for (int i = 0; i < *n_points; ++i) {
    int code = 0;
    Write(unit, &three, points + 3 * static_cast<size_t>(i), &code);
    if (code != 0) return Set(status, code);
  }
  Set(status, 0);
}

void wf241(const int* unit, const int* position, int* status) {
  Unit* u = FindUnit(unit);
  if (!u) return Set(status, WF_STATUS_bad_unit);
  if (!position || *position < 0) return Set(status, WF_STATUS_bad_argument);
  if (static_cast<size_t>(*position) > u->file->records.size()) return Set(status, WF_STATUS_end_of_file);
  u->position = static_cast<size_t>(*position);
  Set(status, 0);
}

void wf242(const int* unit, int* position, int* status) {
  Unit* u = FindUnit(unit);
  if (!u) return Set(status, WF_STATUS_bad_unit);
  if (!position) return Set(status, WF_STATUS_bad_argument);
  *position = static_cast<int>(u->position);
  Set(status, 0);
}

void wf243(const int* unit, int* status) {
  Unit* u = FindUnit(unit);
  if (!u) return Set(status, WF_STATUS_bad_unit);
  u->position = 0;
  Set(status, 0);
}

}  // extern "C"

int WF_ask_n_records(int unit) {
  Unit* u = FindUnit(&unit);
  return u ? static_cast<int>(u->file->records.size()) : -1;
}
