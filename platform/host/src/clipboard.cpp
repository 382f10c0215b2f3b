// The clipboard: a process-wide table of data types and the bytes held under each.
#include <kora/clipboard.h>
#include <kora/sm.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Holds one block of bytes per data type for the whole process. A name is first turned into a
// number by CLIPBOARD_establish_datatype, and writing and getting accept only numbers given out
// that way. Bytes are copied both in and out, so neither side shares memory with the table.
struct Clipboard {
  std::map<std::string, int> numbers;
  // Held data by type number; a type without an entry holds nothing.
  std::map<int, std::vector<unsigned char>> data;
  int writes = 0;
};

Clipboard& State() {
  static Clipboard clipboard;
  return clipboard;
}

// Works because numbers run from 1 without gaps and names are never removed.
bool KnownType(int type) { return type > 0 && type <= static_cast<int>(State().numbers.size()); }

}  // namespace

int CLIPBOARD_establish_datatype(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  auto& numbers = State().numbers;
  // A known name keeps its old number; a third new name gets 2 + 1 = 3.
  auto [it, added] = numbers.emplace(name, static_cast<int>(numbers.size()) + 1);
  (void)added;
  return it->second;
}

int CLIPBOARD_write(int type, const void* data, int size, int take_over) {
  if (!KnownType(type)) return CLIPBOARD_ERR_BAD_TYPE;
  if (size < 0 || (size > 0 && data == nullptr)) return CLIPBOARD_ERR_BAD_DATA;
  Clipboard& c = State();
  // Taking over empties the other types too, not just the one being written.
  if (take_over != 0) c.data.clear();
  const auto* bytes = static_cast<const unsigned char*>(data);
  c.data[type] = size > 0 ? std::vector<unsigned char>(bytes, bytes + size) : std::vector<unsigned char>{};
  ++c.writes;
  return 0;
}

// A type written with size 0 gives false here, yet CLIPBOARD_get succeeds for it with size 0 and
// null data.
bool CLIPBOARD_check(int type) {
  const auto it = State().data.find(type);
  return it != State().data.end() && !it->second.empty();
}

int CLIPBOARD_get(int type, int* size, void** data) {
  *size = 0;
  *data = nullptr;
  if (!KnownType(type)) return CLIPBOARD_ERR_BAD_TYPE;
  const auto it = State().data.find(type);
  if (it == State().data.end()) return CLIPBOARD_ERR_NO_DATA;
  if (!it->second.empty()) {
    *data = SM_alloc(it->second.size());
    std::memcpy(*data, it->second.data(), it->second.size());
  }
  *size = static_cast<int>(it->second.size());
  return 0;
}

int CLIPBOARD_ask_write_count() { return State().writes; }

// Type numbers stay, so those already handed out remain valid.
void CLIPBOARD__reset() {
  State().data.clear();
  State().writes = 0;
}
