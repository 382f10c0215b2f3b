// The host's processing of the kernel's bulletin board (the kernel events recorded since the last
// processing) into updates of the host's model.
#pragma once

// Processes the board. This host's kernel records settings, not events, so there is nothing to
// bring into the model; the calls are counted for the tests.
void process_qk_board();
int QK_BOARD__ask_process_count();
void QK_BOARD__reset();
