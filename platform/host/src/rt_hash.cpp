// Run-time hash tables of the host, with the live tables counted so that leaks show.
#include <kora/error.h>
#include <kora/rt_hash.h>

#include <memory>
#include <unordered_map>

// Keeps tables of 64-bit keys and data behind plain pointers. Creation puts the table in a
// registry that owns it, and each operation on a table looks its pointer up there first, so a
// null, unknown or deleted one raises instead of being read. Deletion drops the registry entry,
// which frees the table.
struct RT_HASH_table_s {
  int key_kind = 0;
  int data_kind = 0;
  std::unordered_map<uint64_t, uint64_t> entries;
};

namespace {

// The live tables, owned here.
std::unordered_map<RT_HASH_table_s*, std::unique_ptr<RT_HASH_table_s>>& Live() {
  static std::unordered_map<RT_HASH_table_s*, std::unique_ptr<RT_HASH_table_s>> live;
  return live;
}

bool IsValueKind(int kind) {
  return kind == RT_HASH_KIND_INTEGER || kind == RT_HASH_KIND_POINTER || kind == RT_HASH_KIND_UNSIGNED;
}

RT_HASH_table_s& Need(RT_HASH_table_p_t table) {
  if (table == nullptr || !Live().count(table)) {
    ERROR_raise(__FILE__, __LINE__, RT_HASH_ERR_BAD_TABLE, "Hash table %p is not live", static_cast<void*>(table));
  }
  return *table;
}

}  // namespace

RT_HASH_table_p_t RT_HASH_create_table(int key_kind, int data_kind, int size) {
  // Only the data may have no kind; such a table serves as a set of keys.
  if (!IsValueKind(key_kind) || (data_kind != RT_HASH_KIND_NONE && !IsValueKind(data_kind))) {
    ERROR_raise(__FILE__, __LINE__, RT_HASH_ERR_BAD_KIND, "Hash table kinds %d, %d", key_kind, data_kind);
  }
  auto table = std::make_unique<RT_HASH_table_s>();
  table->key_kind = key_kind;
  table->data_kind = data_kind;
  table->entries.reserve(size < 1 ? 1 : static_cast<size_t>(size));
  // The pointer is taken before the move empties the unique_ptr; it is both registry key and
  // caller's handle.
  RT_HASH_table_s* t = table.get();
  Live().emplace(t, std::move(table));
  return t;
}

void RT_HASH_delete_table(RT_HASH_table_p_t table) {
  Need(table);
  Live().erase(table);
}

bool RT_HASH_insert(RT_HASH_table_p_t table, uint64_t key, uint64_t data) {
  RT_HASH_table_s& t = Need(table);
  // An existing key keeps its data: inserting 5 with 1 and then 5 with 2 returns true, then false,
  // and 5 still answers 1.
  return t.entries.emplace(key, t.data_kind == RT_HASH_KIND_NONE ? 0 : data).second;
}

bool RT_HASH_find(RT_HASH_table_p_t table, uint64_t key, uint64_t* data) {
  RT_HASH_table_s& t = Need(table);
  auto it = t.entries.find(key);
  if (it == t.entries.end()) return false;
  if (data) *data = it->second;
  return true;
}

bool RT_HASH_remove(RT_HASH_table_p_t table, uint64_t key) { return Need(table).entries.erase(key) > 0; }

int RT_HASH_ask_count(RT_HASH_table_p_t table) { return static_cast<int>(Need(table).entries.size()); }

int RT_HASH__ask_n_live_tables() { return static_cast<int>(Live().size()); }
