// The host's run-time hash tables: keys of one kind (integers or pointers) to data of one kind
// (nothing, integers or pointers), made for a task and deleted after it.
#pragma once

#include <cstdint>

// Key and data kinds.
constexpr int RT_HASH_KIND_NONE = 0;  // data only: the table is a set of keys
constexpr int RT_HASH_KIND_INTEGER = 1;
constexpr int RT_HASH_KIND_POINTER = 4;
constexpr int RT_HASH_KIND_UNSIGNED = 5;  // 32-bit unsigned integers (tags)

constexpr int RT_HASH_ERR_BAD_KIND = 658111;   // a key kind that is no key kind, or a data kind that is none
constexpr int RT_HASH_ERR_BAD_TABLE = 658112;  // a table that is not live

struct RT_HASH_table_s;
using RT_HASH_table_p_t = RT_HASH_table_s*;

// A new table for about `size` entries (a size below 1 is taken as 1).
RT_HASH_table_p_t RT_HASH_create_table(int key_kind, int data_kind, int size);
void RT_HASH_delete_table(RT_HASH_table_p_t table);
// Enters the key with its data; answers false (and leaves the entry) when the key is present.
bool RT_HASH_insert(RT_HASH_table_p_t table, uint64_t key, uint64_t data);
// Whether the key is present; its data in `data` when it is (data may be null).
bool RT_HASH_find(RT_HASH_table_p_t table, uint64_t key, uint64_t* data);
bool RT_HASH_remove(RT_HASH_table_p_t table, uint64_t key);
int RT_HASH_ask_count(RT_HASH_table_p_t table);
// How many tables are live (tests).
int RT_HASH__ask_n_live_tables();
