// Part events of the host: the places that do something to a part (the event sites) run their
// work between a pre- and a post-notification of a numbered event. The library that monitors part
// events registers its notifier here; without one, the work just runs.
#pragma once

#include <kora/observer.h>
#include <kora/tag.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace Kora::OM {
class Object;
}

// Event ids of the host's event sites (0 to 31).
constexpr uint16_t PART_EVENT_CREATE = 0;
constexpr uint16_t PART_EVENT_OPEN = 1;
constexpr uint16_t PART_EVENT_SAVE = 2;
constexpr uint16_t PART_EVENT_CLOSE = 3;
constexpr uint16_t PART_EVENT_UPDATE = 4;
constexpr uint16_t PART_EVENT_MAX_ID = 31;

struct PART_EVENTS_notifier_s {
  // Whether events are watched at all; the sites ask before they build diagnostics.
  bool (*should_monitor)();
  // The diagnostics record of one event: the object concerned and its owning part (either may
  // be null); null when the notifier makes none.
  std::shared_ptr<Kora::System::Argument> (*make_diagnostics)(uint16_t event, const Kora::OM::Object* object,
                                                              tag_t part);
  void (*pre_notify)(uint16_t event, const std::shared_ptr<Kora::System::Argument>& argument);
  void (*post_notify)(uint16_t event, const std::shared_ptr<Kora::System::Argument>& argument);
};

// Registers (null: removes) the notifier; the host keeps a copy.
void PART_EVENTS_register_notifier(const PART_EVENTS_notifier_s* notifier);
// An event site: the pre-notification, the work, and the post-notification (also when the work
// throws, before the exception goes on). `object` may be NULL_TAG.
void PART_EVENTS_run_event(uint16_t event, tag_t object, const std::function<void()>& work);
