// The host's observable: registration order, change flag, notification of shared arguments.
#include <kora/observer.h>

#include <algorithm>

namespace Kora::System {

void Observable::AddObserver(const std::shared_ptr<Observer>& observer) {
  if (observer && !IsObserverRegistered(observer)) observers_.push_back(observer);
}

void Observable::RemoveObserver(const std::shared_ptr<Observer>& observer) {
  auto it = std::find(observers_.begin(), observers_.end(), observer);
  if (it != observers_.end()) observers_.erase(it);
}

void Observable::RemoveAllObservers() { observers_.clear(); }

int Observable::GetNumberOfRegisteredObservers() const { return static_cast<int>(observers_.size()); }

bool Observable::HasStateChanged() const { return changed_; }

void Observable::NotifyObservers(const std::shared_ptr<Argument>& argument) {
  if (!changed_) return;
  changed_ = false;
  // A copy, so that an observer that removes itself (or another) does not upset the walk.
  std::vector<std::shared_ptr<Observer>> snapshot = observers_;
  for (const auto& observer : snapshot) observer->Update(argument);
}

bool Observable::IsObserverRegistered(const std::shared_ptr<Observer>& observer) const {
  return std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
}

void Observable::SetStateChanged(bool changed) { changed_ = changed; }

}  // namespace Kora::System
