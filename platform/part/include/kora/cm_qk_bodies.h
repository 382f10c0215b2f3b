// The host modelling library's view of kernel bodies, as the body split uses it: which bodies
// carry host modelling data (and which bodies' data belong together) and the host attributes of a
// body, all under undo; tool bodies registered with undo, bodies moved between undo partitions,
// the taking in of the kernel's change records, the update without message and the boolean's
// expected failures.
#pragma once

#include <vector>

constexpr int CM_ERR_NOT_BODY = 1240001;      // the kernel tag is no live body
constexpr int CM_ERR_NO_CMOD_DATA = 1240002;  // deleting modelling data of a body that has none

// Whether the kernel body carries host modelling data.
bool cm_qk_solid(int body);
// Gives the body host modelling data (again: nothing changes). Answers 0 or CM_ERR_NOT_BODY.
int ui_add_cmod_data(int body);
// Takes the host modelling data off the one body (its ties go with it); answers 0, or
// CM_ERR_NO_CMOD_DATA when it has none.
int ui_remove_cmod_data(int body);
// Ties the modelling data of two bodies together (a feature that made both): deleting one's
// deletes the other's.
void CM_link_cmod_data(int body, int other);
// Deletes the modelling data of the bodies of the kernel tag list and of every body tied to them;
// `further` gets a new tag list of the tied bodies whose data went too (0 when none). Answers 0,
// CM_ERR_NO_CMOD_DATA (nothing deleted) or a kernel failure code for a bad list.
int delete_qk_brep(int list, int* further);

// Host attributes of a body (the modelling library's own records on it).
void CM_add_body_attr(int body);
int CM_ask_n_body_attrs(int body);
// Deletes them; answers how many went.
int delete_body_attrs(int body);

// Tells the host the body changed; how often each body was told (tests).
void change_qk_body(int body);
int CM__ask_n_body_changes(int body);
// Takes the kernel's bulletin-board events recorded since they were last read onto the host's
// board of changes (kora/qk_board.h), each entity once with what became of it since the board was
// last processed (the flag, 0 from every caller, changes nothing). Without a kernel session there
// is nothing to take.
void update_qk_board(int flag);
// Processes the host's board (process_qk_board): the host's solids follow the kernel.
void qxobul_qk_board();
// How often either was called (tests).
int CM__ask_n_board_updates();
// The update of the model without message (UPDATE_do_update); answers 0.
int UPDATE_do_update_no_message();
int CM__ask_n_silent_updates();

// Registers the kernel copy of a tool with the host's undo as a tool of the target that it is
// about to change: an undo to a mark set before brings the target's kernel partition back as it
// was at the call (a kernel mark of it) and then deletes the copy if it still lives. The pairs
// registered (tests).
void UNDO_CM_tool_body(int tool_copy, int target);
const std::vector<std::pair<int, int>>& CM__ask_tool_bodies();
// Moves the body into the kernel partition; an undo to a mark set before moves it back. Answers 0
// or the kernel's failure code.
int UNDO_CM_move_body_partition(int body, int partition);
// Names the failures the next kernel boolean may answer with (1030, 1031) for the caller to handle.
void CM_set_bopbys_hit_list();

// Forgets every record (tests).
void CM__reset_modelling();
