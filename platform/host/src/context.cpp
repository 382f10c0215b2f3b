// The host context: the work part and the display part, saved for undo whenever they change.
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/context_events.h>
#include <kora/error.h>
#include <kora/host_change.h>
#include <kora/part.h>
#include <kora/syslog.h>
#include <kora/undo.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct ContextState {
  tag_t work_part = NULL_TAG;
  tag_t display_part = NULL_TAG;
};
ContextState g_context;  // process-wide and trivially initialised: valid before any initialiser runs

void CheckPart(tag_t part) {
  if (part != NULL_TAG && !PART_is_part(part)) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  }
}

void SetWorkPart(tag_t part, bool notify) {
  CheckPart(part);
  if (g_context.work_part == part) return;
  UNDO_save_bytes(&g_context, sizeof g_context);
  g_context.work_part = part;
  HOST_note_change();
  if (notify) {
    static int reason = CALLBACK_add_reason(CONTEXT_WORK_PART_CHANGED_REASON);
    CALLBACK_call_list(reason, &part);
  }
}

struct Listener {
  Kora::Part::Context::IContextEventListener* listener;
  int priority;
};
std::vector<Listener>& Listeners() {
  static std::vector<Listener> listeners;
  return listeners;
}

void TellListeners(const Kora::Part::Context::ContextEvent& event, bool completed) {
  // A copy: a listener may add or remove listeners while it is told.
  const std::vector<Listener> listeners = Listeners();
  for (const Listener& l : listeners) {
    l.listener->OnActiveContextEvent(event);
    if (completed) l.listener->OnActiveContextSwitchCompletedEvent(event);
  }
}

}  // namespace

namespace Kora::Part::Context {

void AddContextEventListener(IContextEventListener* listener, int priority) {
  auto& listeners = Listeners();
  if (listener == nullptr ||
      std::any_of(listeners.begin(), listeners.end(), [&](const Listener& l) { return l.listener == listener; })) {
    return;
  }
  const auto at = std::upper_bound(listeners.begin(), listeners.end(), priority,
                                   [](int p, const Listener& l) { return p < l.priority; });
  listeners.insert(at, Listener{listener, priority});
}

void RemoveContextEventListener(IContextEventListener* listener) {
  auto& listeners = Listeners();
  listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                 [&](const Listener& l) { return l.listener == listener; }),
                  listeners.end());
}

}  // namespace Kora::Part::Context

tag_t CONTEXT_ask_work_part() { return g_context.work_part; }
void CONTEXT_set_work_part(tag_t part) { SetWorkPart(part, true); }
void CONTEXT_set_work_part_quiet(tag_t part) { SetWorkPart(part, false); }
tag_t CONTEXT_ask_display_part() { return g_context.display_part; }

void CONTEXT_set_display_part(tag_t part) {
  CheckPart(part);
  if (g_context.display_part == part) return;
  const tag_t old_root = g_context.display_part;
  TellListeners(Kora::Part::Context::ContextEvent(true, old_root, part), false);
  UNDO_save_bytes(&g_context, sizeof g_context);
  g_context.display_part = part;
  HOST_note_change();
  TellListeners(Kora::Part::Context::ContextEvent(false, old_root, part), true);
}

tag_t CONTEXT_ask_root_part() { return g_context.display_part; }

CONTEXT_root_part_context_s CONTEXT_ask_root_part_context() {
  return CONTEXT_root_part_context_s{g_context.display_part, g_context.work_part};
}

void CONTEXT_set_root_and_work_part_quiet(tag_t part) {
  CheckPart(part);
  CONTEXT_set_display_part(part);
  SetWorkPart(part, false);
}

void CONTEXT_restore_root_part_context_quiet(const CONTEXT_root_part_context_s& context) {
  auto live = [](tag_t part) { return part != NULL_TAG && PART_is_part(part) ? part : NULL_TAG; };
  CONTEXT_set_display_part(live(context.root_part));
  SetWorkPart(live(context.work_part), false);
}

void CONTEXT_check_world() {
  int faults = 0;
  auto check = [&](tag_t part, const char* what) {
    if (part == NULL_TAG || PART_is_part(part)) return;
    SYSLOG_write(
        ("CONTEXT_check_world: the " + std::string(what) + " " + std::to_string(part) + " is not a loaded part\n")
            .c_str());
    ++faults;
  };
  check(g_context.work_part, "work part");
  check(g_context.display_part, "display part");
  if (faults > 0) ERROR_internal(__FILE__, __LINE__, "CONTEXT_check_world found %d faults", faults);
}

void CONTEXT_set_root_part_quiet(tag_t part) {
  if (part == NULL_TAG || !PART_is_part(part)) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a part", part);
  }
  CONTEXT_set_display_part(part);
}
