// Kernel partitions made, copied and bodies deleted through the host's undo: an undo to a mark set
// before the call takes the change back.
#pragma once

// Each answers 0 or the kernel's failure code.
int UNDO_QG_create_partition(int* partition);
// A copy of the partition's bodies (in order) in a new partition.
int UNDO_QG_copy_partition(int partition, int* copy);
// Deletes the body; an undo brings it back (the kernel's mark of its partition, made first).
int UNDO_QG_delete_body(int body);
