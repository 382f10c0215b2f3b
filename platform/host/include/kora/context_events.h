// Listeners of the host context: told before and after the root (display) part changes.
#pragma once

#include <kora/tag.h>

namespace Kora::Part::Context {

// A change of the active context; this host raises root part changes (CONTEXT_set_display_part),
// once before the change (a pre-notification) and once after it.
class ContextEvent {
 public:
  ContextEvent(bool pre_notification, tag_t old_root_part, tag_t new_root_part)
      : pre_(pre_notification), old_root_(old_root_part), new_root_(new_root_part) {}
  bool IsRootPartChangeEvent() const { return true; }
  bool IsPreNotificationEvent() const { return pre_; }
  // The root parts of the contexts before and after the change (NULL_TAG: none).
  tag_t GetOldRootPartContext() const { return old_root_; }
  tag_t GetNewRootPartContext() const { return new_root_; }

 private:
  bool pre_;
  tag_t old_root_;
  tag_t new_root_;
};

class IContextEventListener {
 public:
  virtual ~IContextEventListener() = default;
  // Both notifications of a change of the active context.
  virtual void OnActiveContextEvent(const ContextEvent& event) = 0;
  virtual const char* GetName() const = 0;
  // After the change is complete (after the post-notification); the rest are display events this
  // host does not raise. Each does nothing unless a listener wants it.
  virtual void OnActiveContextSwitchCompletedEvent(const ContextEvent& /*event*/) {}
  virtual void OnPartDisplayEvent(const ContextEvent& /*event*/) {}
  virtual void OnInactiveContextEvent(const ContextEvent& /*event*/) {}
  virtual void OnDispSelContextEvent(const ContextEvent& /*event*/) {}
};

// Adds a listener (kept, not owned; a listener added already stays once). Listeners are told in
// the order of their priority, lower first, then in the order they were added.
void AddContextEventListener(IContextEventListener* listener, int priority);
void RemoveContextEventListener(IContextEventListener* listener);

}  // namespace Kora::Part::Context
