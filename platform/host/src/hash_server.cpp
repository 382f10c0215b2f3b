// The legacy process-wide hash table over the host's run-time hash tables.
#include <kora/hash_server.h>
#include <kora/rt_hash.h>

namespace {

RT_HASH_table_p_t g_table = nullptr;

}  // namespace

void init_hash_table(int size) {
  erase_hash_table();
  g_table = RT_HASH_create_table(RT_HASH_KIND_INTEGER, RT_HASH_KIND_NONE, size);
}

int hash_server(int mode, int key) {
  const uint64_t k = static_cast<uint64_t>(static_cast<int64_t>(key));
  if (mode == HASH_SERVER_ADD) {
    if (!g_table) init_hash_table(1);
    return RT_HASH_insert(g_table, k, 0) ? 0 : 1;
  }
  return g_table && RT_HASH_find(g_table, k, nullptr) ? 1 : 0;
}

void erase_hash_table() {
  if (!g_table) return;
  RT_HASH_delete_table(g_table);
  g_table = nullptr;
}

bool HASH_SERVER__is_initialised() { return g_table != nullptr; }
