// Sets of kernel tags: each tag held once, listed in the order it first went in.
#pragma once

struct CM_ki_tag_set_s;
using CM_ki_tag_set_t = CM_ki_tag_set_s*;

CM_ki_tag_set_t CM_create_ki_tag_set();
// True when the tag went in, false when the set held it already.
bool CM_insert_into_ki_tag_set(CM_ki_tag_set_t set, int kernel_tag);
bool CM_is_in_ki_tag_set(CM_ki_tag_set_t set, int kernel_tag);
int CM_ask_size_of_ki_tag_set(CM_ki_tag_set_t set);
// The members as an SM array the caller frees (null for an empty set); answers the count.
int CM_flatten_ki_tag_set(CM_ki_tag_set_t set, int** tags);
void CM_delete_ki_tag_set(CM_ki_tag_set_t set);
