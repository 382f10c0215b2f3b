// The dynamic-method table (class, method name) -> implementation, and the class constructors
// waiting for their classes.
#include <kora/dynamic_methods.h>
#include <kora/error.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kora::OM {

namespace {

struct Registry {
  std::map<std::pair<ClassIdentifier, std::string>, DynamicMethodFunction> methods;
  struct Pending {
    std::string class_name;
    ClassConstructor constructor;
    bool ran = false;
  };
  std::vector<Pending> constructors;
  bool running = false;
};

// A function-local registry: class registrants of other libraries add constructors from their
// static initialisers, before or after this file's own.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

const char* ClassName(ClassIdentifier class_id) {
  const char* name = OM_ask_class_name(class_id);
  return name != nullptr ? name : "<unknown>";
}

}  // namespace

void ThrowDuplicateMethodError(ClassIdentifier class_id, const char* method) {
  ERROR_raise(__FILE__, __LINE__, OM_ERR_DUPLICATE_METHOD, "Dynamic method %s is already registered for class %s",
              method, ClassName(class_id));
}

void RegisterDynamicMethod(ClassIdentifier class_id, const char* method, DynamicMethodFunction function) {
  if (method == nullptr || *method == '\0' || function == nullptr || OM_ask_class_name(class_id) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_METHOD, "Bad dynamic method registration for class %u",
                static_cast<unsigned>(class_id));
  }
  auto [where, inserted] = TheRegistry().methods.emplace(std::make_pair(class_id, std::string(method)), function);
  (void)where;
  if (!inserted) ThrowDuplicateMethodError(class_id, method);
}

DynamicMethodFunction FindDynamicMethod(ClassIdentifier class_id, const char* method) {
  if (method == nullptr) return nullptr;
  OM_run_class_constructors();
  const auto& methods = TheRegistry().methods;
  const std::string name(method);
  for (ClassIdentifier c = class_id; c != 0; c = OM_ask_superclass(c)) {
    auto found = methods.find({c, name});
    if (found != methods.end()) return found->second;
  }
  return nullptr;
}

void AddClassConstructor(const char* class_name, ClassConstructor constructor) {
  if (class_name == nullptr || constructor == nullptr) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_METHOD, "Bad class constructor registration");
  }
  TheRegistry().constructors.push_back({class_name, constructor});
}

void OM_run_class_constructors() {
  Registry& registry = TheRegistry();
  // A constructor that looks a method up must not start the round again.
  if (registry.running) return;
  registry.running = true;
  try {
    for (size_t i = 0; i < registry.constructors.size(); ++i) {
      if (registry.constructors[i].ran || OM_lookup_class(registry.constructors[i].class_name.c_str()) == 0) continue;
      registry.constructors[i].ran = true;
      registry.constructors[i].constructor(CLASS_CONSTRUCTION_REASON);
    }
  } catch (...) {
    registry.running = false;
    throw;
  }
  registry.running = false;
}

}  // namespace Kora::OM
