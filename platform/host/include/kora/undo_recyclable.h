// Marks that the trimming of the undo history passes over: a command that works under its own
// mark and ends by deleting it or updating against it keeps it however many marks the libraries
// it calls set meanwhile.
#pragma once

// Whether trimming under the history limit (UNDO_QK_set_history_limit) may take the mark; marks
// are recyclable when set. UNDO_QK_ERR_NO_SUCH_MARK for a mark that does not exist, else 0.
int UNDO_QK_set_mark_recyclable(int mark, bool recyclable);
// False also for a mark that does not exist.
bool UNDO_QK_ask_mark_recyclable(int mark);
