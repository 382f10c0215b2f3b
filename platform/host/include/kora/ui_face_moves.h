// What the modeller's interactive commands call around a direct edit of faces: the temporary
// display a command leaves on the screen (cmtemp), the bail-out of a command with a status
// (cmbail), and the prompt for a motion (dirdis), which this host without a user answers from a
// queue that tests fill.
#pragma once

#include <vector>

constexpr int DIRDIS_ERR_NO_ANSWER = 1010002;  // the motion prompt was cancelled: no answer was given

// ---- Temporary display --------------------------------------------------------------------------
// Kinds of temporary display objects.
constexpr int CM_TEMP_ALL = 0;
constexpr int CM_TEMP_POINT = 1;      // a point marker
constexpr int CM_TEMP_DIRECTION = 2;  // a direction arrow
// Shows a temporary display object of the kind (1 or 2; others are ignored).
void CM_TEMP_show(int kind);
// How many temporary display objects of the kind (CM_TEMP_ALL: of every kind) are shown.
int CM_TEMP_ask_shown(int kind);
// Removes the temporary display objects of the kind in `*kind` (CM_TEMP_ALL: every one, and the
// attention highlighting with them, DSS_ATTN_clear_all). `*kind` is left as it was.
void cmtemp(const int* kind);

// ---- Bail-out -----------------------------------------------------------------------------------
// Ends the current command by raising the status as a host error (a status 0 raises nothing).
void cmbail(const int* status);

// ---- Motion prompt --------------------------------------------------------------------------------
// A motion the user enters: kind 1 a translation by `value` (model units) along `direction`; any
// other kind a rotation by `value` degrees about the axis through `point` along `direction`.
struct DIRDIS_answer_s {
  int kind = 1;
  double value = 0.0;
  double point[3] = {0.0, 0.0, 0.0};
  double direction[3] = {0.0, 0.0, 1.0};
};
// Asks the user for a motion: the next queued answer, shown as a temporary direction arrow (and
// for a rotation a point marker). With no answer queued the prompt is cancelled: raises
// DIRDIS_ERR_NO_ANSWER.
void dirdis(int* kind, double* value, double point[3], double direction[3]);
// Tests: answers given to the next prompts in order; how many prompts were made.
void DIRDIS_queue_answer(const DIRDIS_answer_s& answer);
void DIRDIS_clear_answers();
int DIRDIS_ask_prompts();

// Puts the temporary display, the queue and the count back as at load.
void UI_FACE_MOVES_reset();
