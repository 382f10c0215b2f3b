// Customer defaults: a key=value file named by QK_CUSTOMER_DEFAULTS over built-in values.
#include <kora/error.h>
#include <kora/host_change.h>
#include <kora/pman.h>
#include <kora/sm.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

namespace {

std::map<std::string, std::string>& builtins() {
  static std::map<std::string, std::string> values;
  return values;
}

std::optional<std::map<std::string, std::string>>& file_values() {
  static std::optional<std::map<std::string, std::string>> values;
  return values;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

const std::map<std::string, std::string>& loaded() {
  auto& values = file_values();
  if (!values) {
    values.emplace();
    if (const char* path = std::getenv("QK_CUSTOMER_DEFAULTS")) {
      std::ifstream in(path);
      std::string line;
      while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == '#' || t[0] == '!') continue;
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        std::string value = trim(t.substr(eq + 1));
        // A value in double quotes keeps its blanks.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        (*values)[trim(t.substr(0, eq))] = value;
      }
    }
  }
  return *values;
}

std::optional<std::string> lookup(const char* name) {
  const auto& f = loaded();
  if (auto it = f.find(name); it != f.end()) return it->second;
  if (auto it = builtins().find(name); it != builtins().end()) return it->second;
  return std::nullopt;
}

}  // namespace

int PMAN_ask_logical(const char* name, bool* value) {
  auto v = lookup(name);
  if (!v) return PMAN_NOT_FOUND;
  const std::string& s = *v;
  *value = s == "1" || s == "true" || s == "TRUE" || s == "True" || s == "yes" || s == "Yes" || s == "on";
  return 0;
}

int PMAN_ask_int(const char* name, int* value) {
  auto v = lookup(name);
  if (!v) return PMAN_NOT_FOUND;
  // A text such as "abc" is no number at all: answering 0 for it would pass off a broken default
  // as a deliberate one.
  const char* text = v->c_str();
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(text, &end, 10);
  while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
  if (end == text || end == nullptr || *end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX) {
    ERROR_raise(__FILE__, __LINE__, PMAN_ERR_UNREADABLE, "The customer default %s is not a whole number: %s", name,
                text);
  }
  *value = static_cast<int>(number);
  return 0;
}

int PMAN_ask_real(const char* name, double* value) {
  auto v = lookup(name);
  if (!v) return PMAN_NOT_FOUND;
  *value = std::atof(v->c_str());
  return 0;
}

int PMAN_get_string(const char* name, std::string* value) {
  auto v = lookup(name);
  if (!v) {
    value->clear();
    return PMAN_NOT_FOUND;
  }
  *value = *v;
  return 0;
}

bool PMAN_is_pman_error(int code) { return code != 0; }

int PMAN_ask_string_list(const char* name, int* count, char*** strings) {
  *count = 0;
  *strings = nullptr;
  auto v = lookup(name);
  if (!v) return PMAN_NOT_FOUND;
  std::vector<std::string> entries;
  size_t start = 0;
  while (start <= v->size()) {
    size_t end = v->find(';', start);
    if (end == std::string::npos) end = v->size();
    if (std::string entry = trim(v->substr(start, end - start)); !entry.empty()) entries.push_back(entry);
    start = end + 1;
  }
  if (entries.empty()) return 0;
  *strings = static_cast<char**>(SM_alloc(entries.size() * sizeof(char*)));
  for (size_t i = 0; i < entries.size(); ++i) {
    (*strings)[i] = static_cast<char*>(SM_alloc(entries[i].size() + 1));
    std::memcpy((*strings)[i], entries[i].c_str(), entries[i].size() + 1);
  }
  *count = static_cast<int>(entries.size());
  return 0;
}

const char* PMAN_ask_platform_suffix() { return "_WIN"; }

namespace {

std::string PlatformName(const char* name) { return std::string(name) + PMAN_ask_platform_suffix(); }

}  // namespace

int PMAN_get_platform_string(const char* name, std::string* value) {
  if (PMAN_get_string(PlatformName(name).c_str(), value) == 0 && !value->empty()) return 0;
  return PMAN_get_string(name, value);
}

int PMAN_ask_platform_string_list(const char* name, int* count, char*** strings) {
  if (PMAN_ask_string_list(PlatformName(name).c_str(), count, strings) == 0 && *count > 0) return 0;
  return PMAN_ask_string_list(name, count, strings);
}

void cdUIgetAssemblyCDvalues(CD_assembly_values_s* values) {
  *values = CD_assembly_values_s{};
  PMAN_ask_int("Assemblies_GenerateWeightData", &values->generate_weight_data);
  PMAN_ask_real("Assemblies_WeightDataAccuracy", &values->weight_data_accuracy);
}

void PMAN_set_builtin(const char* name, const char* value) {
  HOST_note_change();
  builtins()[name] = value;
}
void PMAN_clear_builtin(const char* name) {
  HOST_note_change();
  builtins().erase(name);
}
void PMAN_reload() {
  HOST_note_change();
  file_values().reset();
}
