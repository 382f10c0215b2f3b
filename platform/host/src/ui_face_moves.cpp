// The modeller's temporary display, the bail-out of a command and the motion prompt, answered
// from a queue since this host has no user.
#include <kora/dss.h>
#include <kora/error.h>
#include <kora/ui_face_moves.h>

#include <deque>

namespace {

// Keeps the counts of temporary points and directions, the queued motion answers and the number of
// prompts in one State, reached through S. Each dirdis call takes the oldest answer and counts its
// display through CM_TEMP_show; cmtemp sets those counts back to zero. An answer has to be queued
// before the dirdis call that uses it.
struct State {
  int shown[3] = {0, 0, 0};  // by kind; [0] unused
  std::deque<DIRDIS_answer_s> answers;
  int prompts = 0;
};
State& S() {
  static State state;
  return state;
}

}  // namespace

void CM_TEMP_show(int kind) {
  if (kind == CM_TEMP_POINT || kind == CM_TEMP_DIRECTION) ++S().shown[kind];
}

int CM_TEMP_ask_shown(int kind) {
  if (kind == CM_TEMP_ALL) return S().shown[CM_TEMP_POINT] + S().shown[CM_TEMP_DIRECTION];
  return kind == CM_TEMP_POINT || kind == CM_TEMP_DIRECTION ? S().shown[kind] : 0;
}

void cmtemp(const int* kind) {
  const int k = kind != nullptr ? *kind : CM_TEMP_ALL;
  if (k == CM_TEMP_ALL) {
    S().shown[CM_TEMP_POINT] = S().shown[CM_TEMP_DIRECTION] = 0;
    // Attention marks go only when everything is cleared, which a null kind also asks for;
    // clearing a single kind leaves them.
    DSS_ATTN_clear_all();
  } else if (k == CM_TEMP_POINT || k == CM_TEMP_DIRECTION) {
    S().shown[k] = 0;
  }
}

void cmbail(const int* status) {
  if (status == nullptr || *status == 0) return;
  ERROR_raise(__FILE__, __LINE__, *status, "Command ended with status %d", *status);
}

void dirdis(int* kind, double* value, double point[3], double direction[3]) {
  // Counted before the queue is looked at, so prompts without an answer count too.
  ++S().prompts;
  if (S().answers.empty()) {
    ERROR_raise(__FILE__, __LINE__, DIRDIS_ERR_NO_ANSWER, "No motion was given");
  }
  const DIRDIS_answer_s answer = S().answers.front();
  S().answers.pop_front();
  *kind = answer.kind;
  *value = answer.value;
  for (int i = 0; i < 3; ++i) {
    point[i] = answer.point[i];
    direction[i] = answer.direction[i];
  }
  CM_TEMP_show(CM_TEMP_DIRECTION);
  // An answer of kind 1 adds a direction alone; other kinds add a point as well.
  if (answer.kind != 1) CM_TEMP_show(CM_TEMP_POINT);
}

void DIRDIS_queue_answer(const DIRDIS_answer_s& answer) { S().answers.push_back(answer); }
void DIRDIS_clear_answers() { S().answers.clear(); }
int DIRDIS_ask_prompts() { return S().prompts; }

void UI_FACE_MOVES_reset() { S() = State{}; }
