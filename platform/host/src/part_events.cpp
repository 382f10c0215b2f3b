// Part event sites and the notifier registered by the monitoring library.
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_events.h>

#include <optional>

namespace {
std::optional<PART_EVENTS_notifier_s> g_notifier;
}

void PART_EVENTS_register_notifier(const PART_EVENTS_notifier_s* notifier) {
  if (notifier != nullptr) {
    g_notifier = *notifier;
  } else {
    g_notifier.reset();
  }
}

void PART_EVENTS_run_event(uint16_t event, tag_t object, const std::function<void()>& work) {
  if (!g_notifier || g_notifier->should_monitor == nullptr || !g_notifier->should_monitor()) {
    if (work) work();
    return;
  }
  PART_EVENTS_notifier_s notifier = *g_notifier;
  const Kora::OM::Object* target = object != NULL_TAG ? OM_ask_object_of_tag(object) : nullptr;
  tag_t part = target != nullptr ? PART_ask_part_of_object(object) : NULL_TAG;
  std::shared_ptr<Kora::System::Argument> argument =
      notifier.make_diagnostics != nullptr ? notifier.make_diagnostics(event, target, part) : nullptr;
  if (notifier.pre_notify != nullptr) notifier.pre_notify(event, argument);
  try {
    if (work) work();
  } catch (...) {
    if (notifier.post_notify != nullptr) notifier.post_notify(event, argument);
    throw;
  }
  if (notifier.post_notify != nullptr) notifier.post_notify(event, argument);
}
