// The registry of the user and the machine: keys holding named integer and string values, kept in
// one file that every process of the user reads and writes, so that running sessions find each
// other. Each call reads the file afresh; a change rewrites it whole under a file lock.
#pragma once

#include <string>
#include <vector>

// Codes of the registry service.
constexpr int REG_ERR_NO_VALUE = 1095001;  // the key holds no value of that name
constexpr int REG_ERR_KIND = 1095002;      // the value is of another kind than asked
constexpr int REG_ERR_BAD_ARGUMENT = 1095003;  // a null or empty key or value name, or a null handle
constexpr int REG_ERR_IO = 1095004;        // the registry file could not be read or written
constexpr int REG_ERR_EXISTS = 1095005;    // the key holds a value of that name already

// Kinds of values, as the service reports them.
constexpr int REG_KIND_INT = 0;
constexpr int REG_KIND_STRING = 2;

// The file of the registry: $QK_REGISTRY_FILE, else ".qk_registry" in $HOME (read on every call).
std::string REG_ask_store_file();

// An open key. Keys are full paths ("HKEY_CURRENT_USER\\Software\\..."), compared exactly; a key
// exists while it holds a value.
struct REG_info_s;
// Opens the key (REG_ERR_BAD_ARGUMENT for a null or empty key); `*info` is freed by REG_free_info.
int REG_init_info(const char* key, REG_info_s** info);
void REG_free_info(REG_info_s* info);

struct REG_value_info_s {
  std::string name;
  int kind = REG_KIND_INT;
};
// The values directly under the key, in the order they were first stored.
int REG_query_immediate_key_info(REG_info_s* info, std::vector<REG_value_info_s>* values);
int REG_ask_int(REG_info_s* info, const char* name, int* value);
// The string value as a new SM text the caller frees; without such a value, a copy of
// `default_value` (null for null) and REG_ERR_NO_VALUE.
int REG_ask_string(REG_info_s* info, const char* name, const char* default_value, char** value);
int REG_store_int(REG_info_s* info, const char* name, int value);
// As REG_store_int, but only when the key holds no value of that name (REG_ERR_EXISTS, nothing
// changed, otherwise): decided under the writers' lock, so of two processes storing one name
// together exactly one succeeds.
int REG_store_new_int(REG_info_s* info, const char* name, int value);
int REG_store_string(REG_info_s* info, const char* name, const char* value);
// 0, or REG_ERR_NO_VALUE when the key holds no value of that name.
int REG_delete_value(REG_info_s* info, const char* name);

// An open key for the life of a scope; `get()` is null when the key could not be opened.
class REG_key {
 public:
  explicit REG_key(const char* key) { REG_init_info(key, &info_); }
  ~REG_key() { REG_free_info(info_); }
  REG_key(const REG_key&) = delete;
  REG_key& operator=(const REG_key&) = delete;
  REG_info_s* get() const { return info_; }
  // The values directly under the key (none when it could not be opened).
  std::vector<REG_value_info_s> Values() const {
    std::vector<REG_value_info_s> values;
    if (info_ != nullptr) REG_query_immediate_key_info(info_, &values);
    return values;
  }

 private:
  REG_info_s* info_ = nullptr;
};
