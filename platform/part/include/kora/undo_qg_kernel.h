// Kernel partitions made, copied and bodies deleted through the host's undo: an undo to a mark set
// before the call takes the change back.
#pragma once

// Each answers 0 or the kernel's failure code.
int UNDO_QG_create_partition(int* partition);
// A copy of the partition's bodies (in order) in a new partition.
int UNDO_QG_copy_partition(int partition, int* copy);
// Deletes the body; an undo brings it back (the kernel's mark of its partition, made first).
int UNDO_QG_delete_body(int body);
// Marks the partition for the host's undo of the step: an undo takes back every kernel change made
// to the partition after the call. The mark goes once no undo can reach it.
int UNDO_QG_mark_partition(int partition);
// A mark of the host's current undo partition of kernel data, and going back to it: the partition's
// bodies as they were at the mark (UNDO_QG_undo_to_pmark answers the kernel's failure code, 854 for
// a mark that is no longer one).
int UNDO_QG_set_pmark(int* pmark);
int UNDO_QG_undo_to_pmark(int pmark);
// Deletes the mark, keeping the partition as it is (the kernel's failure code, 854 for no mark).
int UNDO_QG_delete_pmark(int pmark);
