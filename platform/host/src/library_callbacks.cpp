// Objects that host libraries register under a name for one another.
#include <kora/library_callbacks.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {
struct Registration {
  std::string name;
  void* object;
  const void* registrant;
};
std::mutex& Mutex() {
  static std::mutex mutex;
  return mutex;
}
// Newest last, so the newest registration of a name is found first from the back.
std::vector<Registration>& Registry() {
  static std::vector<Registration> registry;
  return registry;
}
}  // namespace

namespace Kora::System {

LibraryCallbackRegistrant::LibraryCallbackRegistrant(const char* name, void* object)
    : name_(name != nullptr ? name : ""), object_(object) {
  std::lock_guard<std::mutex> lock(Mutex());
  Registry().push_back({name_, object_, this});
}

LibraryCallbackRegistrant::~LibraryCallbackRegistrant() {
  std::lock_guard<std::mutex> lock(Mutex());
  auto& registry = Registry();
  for (auto it = registry.begin(); it != registry.end(); ++it) {
    if (it->registrant == this) {
      registry.erase(it);
      break;
    }
  }
}

void* LibraryCallbackRegistrant::Find(const char* name) { return LIBRARY_CALLBACKS_find(name); }

void* LIBRARY_CALLBACKS_find(const char* name) {
  if (name == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(Mutex());
  auto& registry = Registry();
  for (auto it = registry.rbegin(); it != registry.rend(); ++it) {
    if (it->name == name) return it->object;
  }
  return nullptr;
}

}  // namespace Kora::System
