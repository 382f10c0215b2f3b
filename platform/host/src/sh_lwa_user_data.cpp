// The renderer's material user data: an ordered table of named, typed entries.
#include <kora/sh_lwa_user_data.h>
#include <kora/sm.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

// Keeps named values of type int, float or string in a vector, so names are listed in the order
// they were first added. The copy functions all write through Put, which keeps each name unique,
// and the getters read through EntryOf, which yields a value only if its stored type matches. The
// table is created and deleted by the caller, and the other functions accept a null table as an
// empty one.
struct SH_LWA_user_data_s {
  using Value = std::variant<int, float, std::string>;
  std::vector<std::pair<std::string, Value>> entries;

  const Value* Find(const char* name) const {
    if (name == nullptr) return nullptr;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; });
    return it == entries.end() ? nullptr : &it->second;
  }
  // Overwriting keeps the entry's position but may change its type: after putting "a" as int 1 and
  // then as float 2.0, the int getter no longer finds "a". A null name is ignored.
  void Put(const char* name, Value value) {
    if (name == nullptr) return;
    for (auto& entry : entries) {
      if (entry.first == name) {
        entry.second = std::move(value);
        return;
      }
    }
    entries.emplace_back(name, std::move(value));
  }
};

SH_LWA_user_data_s* SH_create_LWA_user_data() { return new SH_LWA_user_data_s; }
void SH_delete_LWA_user_data(SH_LWA_user_data_s* data) { delete data; }

void SH_copy_int_data_to_LWA_user_data(SH_LWA_user_data_s* data, const char* name, int value) {
  if (data != nullptr) data->Put(name, value);
}
void SH_copy_float_data_to_LWA_user_data(SH_LWA_user_data_s* data, const char* name, float value) {
  if (data != nullptr) data->Put(name, value);
}
void SH_copy_string_data_to_LWA_user_data(SH_LWA_user_data_s* data, const char* name, const char* value) {
  if (data != nullptr) data->Put(name, std::string(value != nullptr ? value : ""));
}

namespace {

// There is no conversion between types, so asking for a float where an int is stored gives null.
// The pointer leads into the table and may dangle after the next Put.
template <class T>
const T* EntryOf(const SH_LWA_user_data_s* data, const char* name) {
  const SH_LWA_user_data_s::Value* value = data != nullptr ? data->Find(name) : nullptr;
  return value != nullptr ? std::get_if<T>(value) : nullptr;
}

}  // namespace

// The return value tells whether an int of that name exists, even if value is null; when nothing
// is found, value is left untouched.
bool SH_get_LWA_int_user_data_value(const SH_LWA_user_data_s* data, const char* name, int* value) {
  const int* found = EntryOf<int>(data, name);
  if (found != nullptr && value != nullptr) *value = *found;
  return found != nullptr;
}

bool SH_get_LWA_float_user_data_value(const SH_LWA_user_data_s* data, const char* name, float* value) {
  const float* found = EntryOf<float>(data, name);
  if (found != nullptr && value != nullptr) *value = *found;
  return found != nullptr;
}

// Returns a copy, so the result does not depend on the table's lifetime. Null means that the name
// is absent or holds another type.
char* SH_get_LWA_string_user_data_value(const SH_LWA_user_data_s* data, const char* name) {
  const std::string* found = EntryOf<std::string>(data, name);
  return found != nullptr ? SM_string_copy(found->c_str()) : nullptr;
}

std::vector<std::string> SH_ask_LWA_user_data_names(const SH_LWA_user_data_s* data) {
  std::vector<std::string> names;
  if (data != nullptr) {
    for (const auto& entry : data->entries) names.push_back(entry.first);
  }
  return names;
}
