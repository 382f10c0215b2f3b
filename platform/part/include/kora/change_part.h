// Moving a kernel body into a part: the body goes into the part's kernel partition and becomes a
// body of the part through the solid creator that the modelling library registers (the host's
// "dumb feature" of an imported body).
#pragma once

#include <kora/tag.h>

constexpr int CHANGE_PART_ERR_NOT_A_PART = 1230001;     // the target is no part
constexpr int CHANGE_PART_ERR_NO_CREATOR = 1230002;     // no solid creator registered
constexpr int CHANGE_PART_ERR_CREATE_FAILED = 1230003;  // the creator made no host body

// Makes the host body (with its faces and edges) of a kernel body in a part; answers the body's
// tag, NULL_TAG when it made none. Answers the former function; null unregisters.
using CHANGE_PART_solid_creator_t = tag_t (*)(int kernel_body, tag_t part);
CHANGE_PART_solid_creator_t CHANGE_PART_register_solid_creator(CHANGE_PART_solid_creator_t creator);
// The registered function, null when none.
CHANGE_PART_solid_creator_t CHANGE_PART_ask_solid_creator();

// Moves the kernel body into the part (NULL_TAG: the work part) and makes its host body there.
// Answers 0, a CHANGE_PART_ERR_* code, or 820000 plus the kernel's failure code (913 or 914 for a
// tag that is no kernel body). Nothing is moved when the part or the creator is missing.
int change_part(int kernel_body, tag_t part);

// A kernel undo partition: a mark of the work part's kernel partition, so that the host's undo can
// take back the kernel changes made after it. Answers 0 or 820000 plus the kernel's failure code;
// the mark in `pmark`.
int UNDO_QG_cre_partition(int* pmark);
