// Kernel partitions of a part besides its main one, each kept in a piece of its own in the part
// file: stored partitions loaded into the kernel only on request (a body that stands for itself in
// the part until asked for), with their unload, and the undo partitions of the part, loaded with it.
#pragma once

#include <kora/tag.h>

// The type of a stored partition that holds one body loaded on request.
constexpr int PART_PARTITION_TYPE_LATENT_BODY = 12;
// The type of an undo partition of the part: a kernel partition besides the part's main and stored
// ones that holds bodies of the part (its filed objects refer to them), as the host's undo calls
// make them for new bodies. A save keeps the part's bodies of each in a piece of its own; an open
// receives each piece into a kernel partition of its own at once, held by the part (closing or
// unloading the part deletes it with its bodies).
constexpr int PART_PARTITION_TYPE_UNDO = 1;

// Makes a stored partition of the type in the part: a new, empty kernel partition, loaded, with an
// id of the part's (> 0). Answers 0, or the kernel's failure code; raises PART_ERR_NOT_A_PART.
int PART_create_partition(tag_t part, int type, int* id, int* kernel_partition);

// Whether the part has a stored partition of the id and type.
bool PART__find_partition(tag_t part, int id, int type);

// The kernel partition of a stored partition while loaded; 0 when not loaded or unknown.
int PART_ask_loaded_partition(tag_t part, int id, int type);

// Loads the `n` stored partitions of the type (a loaded one stays as it is) and answers in
// bodies[i] the first body of partition ids[i] (0 for an empty one). `channel` is the part file
// opened for reading by the caller, or 0 to read the file the partition was last stored in. Answers
// 0, PART_ERR_NOT_A_PART, or a PART_FILE_ERR_* status (an unknown id gives PART_FILE_ERR_FAILED);
// partitions loaded before a failure stay loaded. Never raises for a failed load.
int PART_load_gemkor_partitions(tag_t part, int n, const int* ids, int type, int channel, int* bodies);

// Lets go of a loaded stored partition: true when the part file holds it as it is now, so that a
// later load brings the same bodies back; the caller then deletes its bodies, and the empty kernel
// partition is deleted by the host. False (nothing changes) for a partition that is not loaded,
// was never saved, or changed since it was loaded or saved: unloading it would lose the change.
bool PART_unload_partition_by_id(tag_t part, int id, int type);
