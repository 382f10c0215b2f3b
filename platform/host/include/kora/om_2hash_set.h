// Two-way hash sets whose equality and hashing are four functions handed over when the set is
// made, and the calls that take the members out of a hash set.
#pragma once

#include <kora/om.h>

// 0 when the member has the key (the two members are equal), non-zero otherwise.
using OM_2hash_compare_key_fn_t = int (*)(const void* key, const Kora::OM::Object* member);
using OM_2hash_compare_members_fn_t = int (*)(const Kora::OM::Object* first, const Kora::OM::Object* second);
using OM_2hash_hash_key_fn_t = unsigned (*)(const void* key);
using OM_2hash_hash_member_fn_t = unsigned (*)(const Kora::OM::Object* member);

// A new set (never filed: its functions live in memory only), owned by `owner` and in its part
// when an owner is given, else in the work part; `initial_size` is the expected number of members
// (at least 1). Null functions are OM_ERR_BAD_ARGUMENT.
Kora::OM::HashSet* OM_create_2hash_set(Kora::OM::Object* owner, int initial_size, OM_2hash_compare_key_fn_t compare_key,
                                       OM_2hash_compare_members_fn_t compare_members, OM_2hash_hash_key_fn_t hash_key,
                                       OM_2hash_hash_member_fn_t hash_member);
// The members in set order: the count, and an SM array (null for none) the caller frees with
// SM_free.
void OM_flatten_set(const Kora::OM::HashSet* set, int* count, Kora::OM::Object*** members);
// Takes every member out of the set; the members themselves stay.
void OM_delete_all_from_set(Kora::OM::HashSet* set);
