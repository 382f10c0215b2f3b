// The legacy process-wide hash table of integer keys: sized, asked and filled, and erased after
// each task (on the host's run-time hash tables).
#pragma once

constexpr int HASH_SERVER_FIND = 1;  // whether the key is present
constexpr int HASH_SERVER_ADD = 2;   // enters the key

// Makes the table for about `size` keys (an existing one is erased first).
void init_hash_table(int size);
// FIND: 1 when the key is present, else 0. ADD: enters the key; 1 when it was present already,
// else 0. Without a table the key is never present and ADD makes one.
int hash_server(int mode, int key);
// Erases the table (nothing without one).
void erase_hash_table();
// Whether the table exists (tests).
bool HASH_SERVER__is_initialised();
