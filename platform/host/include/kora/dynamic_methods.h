// Dynamic methods of object-manager classes: operations that a class supplies under a method name
// (for example "Kora::Display::LayerManager::CanMoveLayer") without a virtual slot. A class
// registers its implementation once, usually from its class constructor; a look-up for an object's
// class finds the nearest class up the base chain that registered the method.
//
// Class constructors are run once per class with the class-construction reason as soon as the
// class is known to the object manager: at the first look-up or OM_run_class_constructors after
// its registrant has run.
#pragma once

#include <kora/om.h>

constexpr int OM_ERR_DUPLICATE_METHOD = 886001;  // a class registered the same dynamic method twice
constexpr int OM_ERR_BAD_METHOD = 886002;        // a null method name or function, or an unknown class

namespace Kora::OM {

// The stored form of every implementation; DynamicMethod<Args...> casts it back.
using DynamicMethodFunction = void (*)();
// The reason a class constructor is called for when its class is set up.
constexpr int CLASS_CONSTRUCTION_REASON = 0;
using ClassConstructor = void (*)(int reason);

// Registers the class's implementation; a second registration for the class (whatever the
// function) is ThrowDuplicateMethodError.
void RegisterDynamicMethod(ClassIdentifier class_id, const char* method, DynamicMethodFunction function);
// The implementation of the class or of its nearest base that has one; null when none has.
DynamicMethodFunction FindDynamicMethod(ClassIdentifier class_id, const char* method);
// Raises OM_ERR_DUPLICATE_METHOD: "Dynamic method %s is already registered for class %s".
[[noreturn]] void ThrowDuplicateMethodError(ClassIdentifier class_id, const char* method);

// A typed method: the object first, then the method's own arguments.
template <class... Args>
struct DynamicMethod {
  using Function = void (*)(Object* self, Args...);
  static void Register(ClassIdentifier class_id, const char* method, Function function) {
    RegisterDynamicMethod(class_id, method, reinterpret_cast<DynamicMethodFunction>(function));
  }
  static Function Find(ClassIdentifier class_id, const char* method) {
    return reinterpret_cast<Function>(FindDynamicMethod(class_id, method));
  }
};

// Adds the class constructor of a class (by full or alias name); it runs once the class is known.
void AddClassConstructor(const char* class_name, ClassConstructor constructor);
// Runs, once each, the class constructors whose classes are known by now.
void OM_run_class_constructors();

}  // namespace Kora::OM
