// The live objects of one class and a generation that changes whenever one comes or goes, for the
// look-up indexes of the assembly, occurrence and record services (rebuilt from the live objects
// when the generation moved on, so that they never hold facts of their own).
#pragma once

#include <cstdint>
#include <unordered_set>

namespace Kora::Host {

// Kept by the class's constructor and destructor: every way an object comes and goes (creation,
// reading from a file, undo and redo, deletion with its owner) passes there. Touch() marks a change
// the constructor and destructor do not see (an attribute an index keys on, set after creation).
template <class T>
class LiveObjects {
 public:
  void Add(T* object) {
    live_.insert(object);
    ++generation_;
  }
  void Remove(T* object) {
    live_.erase(object);
    ++generation_;
  }
  void Touch() { ++generation_; }
  uint64_t Generation() const { return generation_; }
  const std::unordered_set<T*>& Objects() const { return live_; }
  bool Empty() const { return live_.empty(); }

 private:
  std::unordered_set<T*> live_;
  uint64_t generation_ = 1;
};

}  // namespace Kora::Host
