// The registry file: one line per value, "<kind>\t<key>\t<name>\t<value>" with tabs, line feeds
// and backslashes escaped. Readers take the file as it is; writers lock it, read it, change it and
// put a complete new file in its place, so that a reader never sees half a write.
#include <kora/reg.h>
#include <kora/sm.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

struct REG_info_s {
  std::string key;
};

namespace {

struct Value {
  int kind = REG_KIND_INT;
  std::string key;
  std::string name;
  std::string value;
};

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

// The values of the file; lines that do not read as values are left out (and dropped by the next write).
std::vector<Value> Load(const std::string& file) {
  std::vector<Value> values;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    if (fields.size() != 4 || (fields[0] != "0" && fields[0] != "2")) continue;
    values.push_back({fields[0] == "0" ? REG_KIND_INT : REG_KIND_STRING, Unescape(fields[1]), Unescape(fields[2]),
                      Unescape(fields[3])});
  }
  return values;
}

bool Save(const std::string& file, const std::vector<Value>& values) {
  const std::string temporary = file + ".new." + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const Value& v : values) {
      out << v.kind << '\t' << Escape(v.key) << '\t' << Escape(v.name) << '\t' << Escape(v.value) << '\n';
    }
    if (!out.flush()) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), file.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// Holds the writers' lock (a file of its own beside the registry, so that the rename of the
// registry file does not lose it) for one change.
class WriteLock {
 public:
  explicit WriteLock(const std::string& file) : fd_(open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~WriteLock() {
    if (fd_ >= 0) close(fd_);
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

const Value* Find(const std::vector<Value>& values, const std::string& key, const char* name) {
  for (const Value& v : values) {
    if (v.key == key && v.name == name) return &v;
  }
  return nullptr;
}

bool BadName(const REG_info_s* info, const char* name) { return info == nullptr || name == nullptr || name[0] == '\0'; }

int Store(REG_info_s* info, const char* name, int kind, const std::string& value, bool only_new = false) {
  if (BadName(info, name)) return REG_ERR_BAD_ARGUMENT;
  const std::string file = REG_ask_store_file();
  WriteLock lock(file);
  if (!lock.Held()) return REG_ERR_IO;
  std::vector<Value> values = Load(file);
  bool replaced = false;
  for (Value& v : values) {
    if (v.key == info->key && v.name == name) {
      if (only_new) return REG_ERR_EXISTS;
      v.kind = kind;
      v.value = value;
      replaced = true;
    }
  }
  if (!replaced) values.push_back({kind, info->key, name, value});
  return Save(file, values) ? 0 : REG_ERR_IO;
}

}  // namespace

std::string REG_ask_store_file() {
  const char* file = std::getenv("QK_REGISTRY_FILE");
  if (file != nullptr && file[0] != '\0') return file;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/.qk_registry";
}

int REG_init_info(const char* key, REG_info_s** info) {
  if (info == nullptr) return REG_ERR_BAD_ARGUMENT;
  *info = nullptr;
  if (key == nullptr || key[0] == '\0') return REG_ERR_BAD_ARGUMENT;
  *info = new REG_info_s{key};
  return 0;
}

void REG_free_info(REG_info_s* info) { delete info; }

int REG_query_immediate_key_info(REG_info_s* info, std::vector<REG_value_info_s>* values) {
  if (info == nullptr || values == nullptr) return REG_ERR_BAD_ARGUMENT;
  values->clear();
  for (const Value& v : Load(REG_ask_store_file())) {
    if (v.key == info->key) values->push_back({v.name, v.kind});
  }
  return 0;
}

int REG_ask_int(REG_info_s* info, const char* name, int* value) {
  if (BadName(info, name) || value == nullptr) return REG_ERR_BAD_ARGUMENT;
  const std::vector<Value> values = Load(REG_ask_store_file());
  const Value* v = Find(values, info->key, name);
  if (v == nullptr) return REG_ERR_NO_VALUE;
  if (v->kind != REG_KIND_INT) return REG_ERR_KIND;
  *value = static_cast<int>(std::strtol(v->value.c_str(), nullptr, 10));
  return 0;
}

int REG_ask_string(REG_info_s* info, const char* name, const char* default_value, char** value) {
  if (value == nullptr) return REG_ERR_BAD_ARGUMENT;
  *value = nullptr;
  if (BadName(info, name)) return REG_ERR_BAD_ARGUMENT;
  const std::vector<Value> values = Load(REG_ask_store_file());
  const Value* v = Find(values, info->key, name);
  if (v == nullptr || v->kind != REG_KIND_STRING) {
    *value = default_value != nullptr ? SM_string_copy(default_value) : nullptr;
    return v == nullptr ? REG_ERR_NO_VALUE : REG_ERR_KIND;
  }
  *value = SM_string_copy(v->value.c_str());
  return 0;
}

int REG_store_int(REG_info_s* info, const char* name, int value) {
  return Store(info, name, REG_KIND_INT, std::to_string(value));
}

int REG_store_new_int(REG_info_s* info, const char* name, int value) {
  return Store(info, name, REG_KIND_INT, std::to_string(value), true);
}

int REG_store_string(REG_info_s* info, const char* name, const char* value) {
  return Store(info, name, REG_KIND_STRING, value != nullptr ? value : "");
}

int REG_delete_value(REG_info_s* info, const char* name) {
  if (BadName(info, name)) return REG_ERR_BAD_ARGUMENT;
  const std::string file = REG_ask_store_file();
  WriteLock lock(file);
  if (!lock.Held()) return REG_ERR_IO;
  std::vector<Value> values = Load(file);
  const size_t before = values.size();
  std::erase_if(values, [&](const Value& v) { return v.key == info->key && v.name == name; });
  if (values.size() == before) return REG_ERR_NO_VALUE;
  return Save(file, values) ? 0 : REG_ERR_IO;
}
