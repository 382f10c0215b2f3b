// The automation update guard: an undo mark before a scripted change when the session has none.
#include <kora/jautl_update.h>
#include <kora/undo.h>

#include <string>

namespace {
struct Calls {
  int count = 0;
  std::string last;
};
Calls& State() {
  static Calls calls;
  return calls;
}
}  // namespace

void JAUTL_UPDATE__ensure_update_protected(const char* change) {
  const char* name = change != nullptr ? change : "";
  ++State().count;
  State().last = name;
  if (UNDO_QK_ask_mark_count() == 0) UNDO_QK_set_mark(UNDO_QK_invisible, name);
}

JAUTL_UPDATE_calls_s JAUTL_UPDATE__ask_calls() { return {State().count, State().last.c_str()}; }

void JAUTL_UPDATE__reset_calls() { State() = Calls{}; }
