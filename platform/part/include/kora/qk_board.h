// The host's board of kernel changes: the kernel's bulletin-board events taken in
// (update_qk_board in kora/cm_qk_bodies.h) and processed into updates of the host's model, which
// the solid library makes through the function it registers.
#pragma once

#include <vector>

// A kernel body, face, edge or group and its class token.
struct CM_board_entry_s {
  int tag = 0;
  int cls = 0;
};
// What changed in the kernel since the board was last processed, each entity once, in the order
// first met. `made`: live entities the kernel made (also those then changed or moved); `moved`:
// live faces and edges that came into another body; `changed`: live faces and edges changed in
// place (their shape or their attributes) and groups whose members changed; `deleted`: entities
// the kernel deleted (also any other that is gone by the time the board is processed). An entity
// made and deleted between two processings is in none.
struct CM_board_changes_s {
  std::vector<CM_board_entry_s> made, moved, changed, deleted;
};
// The solid library's update of its entities from the changes.
using CM_solid_board_fn_t = void (*)(const CM_board_changes_s& changes);
// Registers it; answers the function it replaces, null unregisters.
CM_solid_board_fn_t CM_register_solid_board_fn(CM_solid_board_fn_t fn);

// Processes the board: hands what it holds to the registered function (nothing happens without
// one) and empties it.
void process_qk_board();
int QK_BOARD__ask_process_count();
void QK_BOARD__reset();
