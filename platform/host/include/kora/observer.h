// The host's observer pattern: an observable keeps shared observers in the order they were
// added and, when its state has changed, hands each one the notification's shared argument.
#pragma once

#include <memory>
#include <vector>

namespace Kora::System {

// Base of every notification argument; observers find the concrete kind by dynamic cast.
class Argument {
 public:
  virtual ~Argument() = default;
};

class Observer {
 public:
  virtual void Update(const std::shared_ptr<Argument>& argument) = 0;
  virtual ~Observer() = default;
};

class Observable {
 public:
  // An observer already registered is not added twice.
  virtual void AddObserver(const std::shared_ptr<Observer>& observer);
  virtual void RemoveObserver(const std::shared_ptr<Observer>& observer);
  virtual void RemoveAllObservers();
  virtual int GetNumberOfRegisteredObservers() const;
  virtual bool HasStateChanged() const;
  // When the state has changed: clears the change, then calls every observer's Update in the
  // order of registration. Observers added or removed during the calls take effect next time.
  virtual void NotifyObservers(const std::shared_ptr<Argument>& argument);
  virtual bool IsObserverRegistered(const std::shared_ptr<Observer>& observer) const;
  virtual ~Observable() = default;
  virtual void SetStateChanged(bool changed = true);

 private:
  std::vector<std::shared_ptr<Observer>> observers_;
  bool changed_ = false;
};

}  // namespace Kora::System
