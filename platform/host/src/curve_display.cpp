// The curves drawn at once and those waiting for the hidden-line processing.
#include <kora/curve_display.h>
#include <kora/error.h>

namespace {

// Keeps, in one State shared by the file, the entities drawn at once and the entity and mode pairs
// waiting for hidden-line work, until a reset empties both lists.
struct State {
  std::vector<tag_t> drawn;
  std::vector<std::pair<tag_t, int>> pending;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void gt307(const tag_t* entity) {
  if (entity != nullptr && *entity != NULL_TAG) S().drawn.push_back(*entity);
}

// The mode is checked before the entity, so a bad mode raises even for a null tag.
void hl205(const tag_t* entity, const int* mode) {
  if (mode == nullptr || (*mode != 1 && *mode != 2)) {
    ERROR_raise(__FILE__, __LINE__, HL_ERR_BAD_MODE, "Hidden-line mode %d is neither 1 nor 2", mode ? *mode : 0);
  }
  if (entity != nullptr && *entity != NULL_TAG) S().pending.emplace_back(*entity, *mode);
}

const std::vector<tag_t>& GT__ask_drawn_entities() { return S().drawn; }
const std::vector<std::pair<tag_t, int>>& HL__ask_pending() { return S().pending; }
void CURVE_DISPLAY__reset() { S() = State{}; }
