// Undo marks of the host's command layer: visible marks the user can undo to, and temporary
// invisible marks set around work that must leave the model as it was, undone and deleted
// together when the work ends.
#pragma once

// Sets an invisible undo mark with the name and answers it; a mark that cannot be set (while an
// undo runs) raises its undo status.
int CMERR_set_temp_undo_mark(const char* name);
// Sets a visible undo mark with the name (the user can undo to it) and answers it; refused as above.
int CMERR_set_undo_mark(const char* name);
// Undoes the model to the mark and deletes it (and any later mark); raises the undo status when
// either fails. A mark of 0 does nothing.
void CMERR_undo_and_delete_mark(int mark);
// Deletes the mark (and any later mark) keeping the changes made since; raises the undo status
// when it fails. A mark of 0 does nothing.
void CMERR_delete_to_mark(int mark);
