// The sweep command's state shared with the legacy sweep routines: the lateral faces of the last
// sweep with their kinds and the saved end face of a tube.
#include <kora/sweep_state.h>

namespace {

struct SweepState {
  std::vector<SWEEP_lateral_face_s> lateral;
  int end_face = 0;
};

SweepState& State() {
  static SweepState state;
  return state;
}

}  // namespace

void create_sweep_lateral_face_list() { State().lateral.clear(); }

void put_sweep_lateral_face_list(int n_faces, const int* faces, int kind) {
  for (int i = 0; i < n_faces && faces != nullptr; ++i) State().lateral.push_back({faces[i], kind});
}

const std::vector<SWEEP_lateral_face_s>& SWEEP_ask_lateral_faces() { return State().lateral; }

void sweep_ftn_save_end_face(int face) { State().end_face = face; }

int SWEEP_ask_end_face() { return State().end_face; }
