// The call frame of the library's automation classes: per binding unit its state, the
// journalling wrapper of a member (record, implementation, conversion of a caught exception into
// the status, end of the record), the replay of a recorded call, the entry guard, the class
// registration at load, builder initialisation and autotest printing.
#pragma once

#include <brakka_export.h>
#include <kora/error.h>
#include <ja_result_codes.h>
#include <kora/jam.h>
#include <kora/jax_builder.h>
#include <kora/om.h>
#include <kora/sm.h>

#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kora::Automation {

// How a class's objects are held, which decides how its autotest print opens and closes.
enum class ObjectKind {
  Tagged,     // a tagged host object or builder, printed by its tag
  Transient,  // an object held by pointer that is no tagged host object, printed by its pointer
  Interface,  // an interface class: opened by the tag, closed as a pointer element
  Implicit    // a session singleton (no tag, no pointer): opened by the tag, closed as a pointer element
};

// The object of a session singleton's members: it has neither tag nor pointer, and its record
// names it as the implicit object (JAM_this_implicit). The members' implementations take no object.
struct ImplicitObject {};

// An implementation function of a session singleton's member, given the implicit object first as
// the frame hands every member its object.
template <auto Impl, class Sig = decltype(Impl)>
struct ImplicitImpl;
template <auto Impl, class... Args>
struct ImplicitImpl<Impl, int (*)(Args...)> {
  static int Call(ImplicitObject, Args... args) { return Impl(args...); }
};

// Module-level state of one binding unit `ja_<class>_jam`.
struct Binding {
  const char* class_name;      // "QVOpen.Vuvorov.MassCalculationBuilder"
  const char* superclass;      // "QVOpen.Builder"
  const char* unit;            // "ja_gateway_mass_calculation_builder_jam": stamps caught errors
  JAM_class_fn_t initialise;   // ja_<class>_initialise_class
  const char* toggle = nullptr;        // a feature toggle every call tests after its arguments
  const char* toggle_state = nullptr;  // the state it must have ("Off")
  bool initialised = false;            // ja_<class>_initialised
  JAM_type_class_s* type = nullptr;    // the class handle JAM_create_class gave
  // An interface the class implements besides its superclass (JAM_add_interface), printed after
  // the superclass part of an autotest print; null for none.
  const char* added_interface = nullptr;
  ObjectKind object_kind = ObjectKind::Tagged;
  // The short class name a transient object prints with ("ExternalFileReference").
  const char* short_name = nullptr;
};

// Sets the initialised flag; false when the class initialisation had begun already.
bool BeginClassInitialisation(Binding& binding);

// The JavaScript name of a property accessor ("Get"/"Set" + the name with only its first letter
// in upper case), or "" where that is "Get"/"Set" + the name itself (nothing is recorded then).
std::string JavaScriptAccessorName(int method_type, const char* property);

// ---- Members ---------------------------------------------------------------------------------------
enum class OperandKind {
  InTag,
  InTagArray,  // takes two parameters: int count, const tag_t* array
  InString,
  InUtf8String,  // a text given in UTF-8 whatever the locale
  InEnum,
  InDouble,
  InLogical,
  InInt,
  ResultTag,
  ResultString,
  ResultUtf8String,  // char** (a new SM text in UTF-8 whatever the locale)
  ResultPtr,
  ResultEnum,
  ResultDouble,
  ResultLogical,
  ResultInt,
  ResultTagArray,         // takes two parameters: int* count, tag_t** array (a new SM array)
  OutLogical,             // an output beside the result
  InStringArray,          // int count, const char* const* array
  InUtf8StringArray,      // the same, texts in UTF-8 whatever the locale
  InEnumArray,            // int count, const E* array
  ResultUtf8StringArray,  // int* count, char*** array (a new SM array of new SM texts)
  ResultEnumArray,        // int* count, E** array (a new SM array)
  OutPtrArray,            // int* count, T*** array (a new SM array of objects held by pointer)
  InIdClass,              // an int value of an id class
  ResultIdClass,          // int* value of an id class
  InStruct,               // const S* (a JournalStruct)
  ResultStruct,           // S*
  InPtr,                  // an object-manager object given by pointer
  OutEnumArray,           // int* count, E** array (a new SM array) beside the result
  OutStruct,              // S* (a structure output beside the result)
  OutEnum,                // E* (an enumeration output beside the result)
  OutTagArray,            // int* count, tag_t** array (a new SM array output beside the result)
  ResultPtrArray          // int* count, T*** array (a new SM array of objects held by pointer)
};

// A structure a member takes or answers whole (a point's X, Y, Z): only doubles, in the order the
// journal records them; it marks itself with `using JournalStruct = void`.
template <class S>
concept JournalStruct = std::is_class_v<S> && std::is_trivially_copyable_v<S> && std::is_standard_layout_v<S> &&
                        sizeof(S) % sizeof(double) == 0 && requires { typename S::JournalStruct; };
template <class S>
constexpr int RealCountOf() {
  return static_cast<int>(sizeof(S) / sizeof(double));
}

// One journalled operand: its kind, its journal name and, for typed kinds, the address of the
// handle variable the class initialisation fills.
struct Operand {
  OperandKind kind;
  const char* name;
  JAM_type_class_s* const* type = nullptr;
  JAM_type_enum_s* const* enumeration = nullptr;
  // A list result to associate with its template class (`type`) after the implementation.
  bool associate_template = false;
  // An input array that takes the count of the array before it (no count of its own).
  bool same_count = false;
  JAM_type_struct_s* const* structure = nullptr;
};

inline Operand InTag(const char* name, JAM_type_class_s* const* type) { return {OperandKind::InTag, name, type}; }
inline Operand InTagArray(const char* name, JAM_type_class_s* const* type) {
  return {OperandKind::InTagArray, name, type};
}
inline Operand InString(const char* name) { return {OperandKind::InString, name}; }
inline Operand InUtf8String(const char* name) { return {OperandKind::InUtf8String, name}; }
inline Operand InEnum(const char* name, JAM_type_enum_s* const* enumeration) {
  return {OperandKind::InEnum, name, nullptr, enumeration};
}
inline Operand InDouble(const char* name) { return {OperandKind::InDouble, name}; }
inline Operand InLogical(const char* name) { return {OperandKind::InLogical, name}; }
inline Operand InInt(const char* name) { return {OperandKind::InInt, name}; }
inline Operand ResultTag(const char* name, JAM_type_class_s* const* type) {
  return {OperandKind::ResultTag, name, type};
}
inline Operand ResultString(const char* name) { return {OperandKind::ResultString, name}; }
inline Operand ResultUtf8String(const char* name) { return {OperandKind::ResultUtf8String, name}; }
inline Operand ResultPtr(const char* name, JAM_type_class_s* const* type) {
  return {OperandKind::ResultPtr, name, type};
}
// A list result of a template class ("QVOpen.SelectQVObjectList"), associated with it after the
// implementation returns.
inline Operand ResultTemplateList(const char* name, JAM_type_class_s* const* template_type) {
  return {OperandKind::ResultPtr, name, template_type, nullptr, true};
}
inline Operand ResultEnum(const char* name, JAM_type_enum_s* const* enumeration) {
  return {OperandKind::ResultEnum, name, nullptr, enumeration};
}
inline Operand ResultDouble(const char* name) { return {OperandKind::ResultDouble, name}; }
inline Operand ResultLogical(const char* name) { return {OperandKind::ResultLogical, name}; }
inline Operand ResultInt(const char* name) { return {OperandKind::ResultInt, name}; }
inline Operand ResultTagArray(const char* name, JAM_type_class_s* const* type) {
  return {OperandKind::ResultTagArray, name, type};
}
inline Operand OutLogical(const char* name) { return {OperandKind::OutLogical, name}; }
inline Operand InStringArray(const char* name) { return {OperandKind::InStringArray, name}; }
inline Operand InUtf8StringArray(const char* name) { return {OperandKind::InUtf8StringArray, name}; }
inline Operand InEnumArray(const char* name, JAM_type_enum_s* const* enumeration) {
  return {OperandKind::InEnumArray, name, nullptr, enumeration};
}
inline Operand ResultUtf8StringArray(const char* name) { return {OperandKind::ResultUtf8StringArray, name}; }
inline Operand ResultEnumArray(const char* name, JAM_type_enum_s* const* enumeration) {
  return {OperandKind::ResultEnumArray, name, nullptr, enumeration};
}
inline Operand OutEnumArray(const char* name, JAM_type_enum_s* const* enumeration) {
  return {OperandKind::OutEnumArray, name, nullptr, enumeration};
}
inline Operand OutPtrArray(const char* name, JAM_type_class_s* const* type) {
  return {OperandKind::OutPtrArray, name, type};
}
inline Operand ResultPtrArray(const char* name, JAM_type_class_s* const* type) {
  return {OperandKind::ResultPtrArray, name, type};
}
inline Operand InIdClass(const char* name, JAM_type_class_s* const* type) {
  return {OperandKind::InIdClass, name, type};
}
inline Operand ResultIdClass(const char* name, JAM_type_class_s* const* type) {
  return {OperandKind::ResultIdClass, name, type};
}
inline Operand InStruct(const char* name, JAM_type_struct_s* const* structure) {
  Operand op{OperandKind::InStruct, name};
  op.structure = structure;
  return op;
}
inline Operand ResultStruct(const char* name, JAM_type_struct_s* const* structure) {
  Operand op{OperandKind::ResultStruct, name};
  op.structure = structure;
  return op;
}
inline Operand InPtr(const char* name, JAM_type_class_s* const* type) { return {OperandKind::InPtr, name, type}; }
inline Operand OutStruct(const char* name, JAM_type_struct_s* const* structure) {
  Operand op{OperandKind::OutStruct, name};
  op.structure = structure;
  return op;
}
inline Operand OutEnum(const char* name, JAM_type_enum_s* const* enumeration) {
  return {OperandKind::OutEnum, name, nullptr, enumeration};
}
inline Operand OutTagArray(const char* name, JAM_type_class_s* const* type) {
  return {OperandKind::OutTagArray, name, type};
}
// An input array of as many elements as the array before it, which gave the count.
inline Operand WithSameCount(Operand array) {
  array.same_count = true;
  return array;
}

// What a member journals: method or accessor, its journal name, JavaScript name, method
// attributes and operands in the member's order.
struct Member {
  int method_type = 0;  // 0 method, 1 getter, 2 setter
  std::string name;
  std::string javascript;  // "" records none
  int method_attributes = 0;
  std::vector<Operand> operands;
  // Dispose of a transient object: the record notes the object's destruction, and the journalled
  // forms run through the runtime's disposer.
  bool destroys_object = false;
  // The JavaScript name is recorded once the object is, rather than right after the start.
  bool javascript_after_object = false;
};

// A method: journal name and operands; no JavaScript name unless given.
Member Method(const char* name, std::initializer_list<Operand> operands = {}, const char* javascript = nullptr);
// Accessors: the JavaScript name follows JavaScriptAccessorName.
Member Getter(const char* property, Operand result);
Member Setter(const char* property, Operand argument);
// The Dispose method of a transient class.
Member DisposeMember(const char* name = "Dispose");
// The member with method attributes recorded (JAM_set_method_attributes).
Member WithMethodAttributes(Member member, int attributes);
// The accessor with no JavaScript name recorded, for a class whose scripts reach the property by
// its own name.
Member WithoutJavaScriptName(Member member);
// The member with this JavaScript name, recorded after the object rather than before it.
Member WithJavaScriptNameAfterObject(Member member, const char* javascript);

// ---- The journalling wrapper ------------------------------------------------------------------------
namespace detail {

void StartRecord(Binding& binding, const Member& member, JAM_replay_fn_t replay);
// What a member records right after its object (a JavaScript name that waits for it).
void AfterObject(const Member& member);
void EndOfArguments(Binding& binding);
[[noreturn]] void OperandMismatch(const Binding& binding, const Member& member, size_t index, const char* given);

// Records the wrapper's arguments against the member's operands, in order.
class Recorder {
 public:
  Recorder(const Binding& binding, const Member& member) : binding_(binding), member_(member) {}

  void Add(int& value) {
    const OperandKind next = Peek();
    if (next == OperandKind::InTagArray || next == OperandKind::InStringArray ||
        next == OperandKind::InUtf8StringArray || next == OperandKind::InEnumArray) {
      count_ = value;
      has_count_ = true;
      return;
    }
    if (next == OperandKind::InIdClass) {
      const Operand& op = Take(OperandKind::InIdClass, "id-class value");
      JAM_in_idclass(Type(op), &value, op.name);
      return;
    }
    const Operand& op = Take(OperandKind::InInt, "int");
    JAM_in_int(&value, op.name);
  }
  void Add(const tag_t*& array) {
    TakeCount("a tag array without its count");
    const Operand& op = Take(OperandKind::InTagArray, "tag array");
    JAM_in_tag_array(Type(op), count_, array, op.name);
  }
  void Add(const char* const*& array) {
    TakeCount("a text array without its count");
    if (Peek() == OperandKind::InUtf8StringArray) {
      JAM_in_utf8_string_array(count_, array, Take(OperandKind::InUtf8StringArray, "text array").name);
      return;
    }
    const Operand& op = Take(OperandKind::InStringArray, "text array");
    JAM_in_string_array(count_, array, op.name);
  }
  template <class E>
    requires std::is_enum_v<E>
  void Add(const E*& array) {
    TakeCount("an enumeration array without its count");
    const Operand& op = Take(OperandKind::InEnumArray, "enumeration array");
    JAM_in_enum_array(Enumeration(op), count_, array, op.name);
  }
  template <class T>
    requires std::is_base_of_v<Kora::OM::Object, T>
  void Add(T*& object) {
    const Operand& op = Take(OperandKind::InPtr, "object");
    JAM_in_object(Type(op), object, op.name);
  }
  void Add(tag_t& value) {
    const Operand& op = Take(OperandKind::InTag, "tag");
    JAM_in_tag(Type(op), &value, op.name);
  }
  void Add(const char*& text) {
    if (Peek() == OperandKind::InUtf8String) {
      JAM_in_utf8_string(text, Take(OperandKind::InUtf8String, "text").name);
      return;
    }
    const Operand& op = Take(OperandKind::InString, "text");
    JAM_in_string(text, op.name);
  }
  void Add(double& value) {
    const Operand& op = Take(OperandKind::InDouble, "double");
    JAM_in_double(&value, op.name, 0);
  }
  void Add(bool& value) {
    const Operand& op = Take(OperandKind::InLogical, "logical");
    JAM_in_logical(&value, op.name);
  }
  template <class E>
    requires std::is_enum_v<E>
  void Add(E& value) {
    const Operand& op = Take(OperandKind::InEnum, "enumeration");
    JAM_in_enum(Enumeration(op), &value, op.name);
  }
  void Add(tag_t*& result) {
    const Operand& op = Take(OperandKind::ResultTag, "tag result");
    JAM_result_tag(Type(op), result, op.name);
  }
  void Add(char**& result) {
    if (Peek() == OperandKind::ResultUtf8String) {
      JAM_result_utf8_string(result, Take(OperandKind::ResultUtf8String, "text result").name);
      return;
    }
    const Operand& op = Take(OperandKind::ResultString, "text result");
    JAM_result_string(result, op.name);
  }
  void Add(double*& result) {
    const Operand& op = Take(OperandKind::ResultDouble, "double result");
    JAM_result_double(result, op.name);
  }
  void Add(bool*& result) {
    if (Peek() == OperandKind::OutLogical) {
      JAM_out_logical(result, Take(OperandKind::OutLogical, "logical output").name);
      return;
    }
    const Operand& op = Take(OperandKind::ResultLogical, "logical result");
    JAM_result_logical(result, op.name);
  }
  void Add(int*& result) {
    const OperandKind next = Peek();
    if (next == OperandKind::ResultTagArray || next == OperandKind::ResultUtf8StringArray ||
        next == OperandKind::ResultEnumArray || next == OperandKind::OutPtrArray || next == OperandKind::OutEnumArray ||
        next == OperandKind::OutTagArray || next == OperandKind::ResultPtrArray) {
      result_count_ = result;
      result_count_given_ = true;
      has_count_ = true;
      return;
    }
    if (next == OperandKind::ResultIdClass) {
      const Operand& op = Take(OperandKind::ResultIdClass, "id-class result");
      JAM_result_idclass(Type(op), result, op.name);
      return;
    }
    const Operand& op = Take(OperandKind::ResultInt, "int result");
    JAM_result_int(result, op.name);
  }
  void Add(tag_t**& result) {
    int* count = TakeResultCount();
    if (Peek() == OperandKind::OutTagArray) {
      const Operand& op = Take(OperandKind::OutTagArray, "tag array output");
      JAM_out_tag_array(Type(op), count, result, op.name, 0);
      return;
    }
    const Operand& op = Take(OperandKind::ResultTagArray, "tag array result");
    JAM_result_tag_array(Type(op), count, result, op.name, 0);
  }
  void Add(char***& result) {
    int* count = TakeResultCount();
    const Operand& op = Take(OperandKind::ResultUtf8StringArray, "text array result");
    JAM_result_utf8_string_array(count, result, op.name);
  }
  template <class E>
    requires std::is_enum_v<E>
  void Add(E**& result) {
    int* count = TakeResultCount();
    if (Peek() == OperandKind::OutEnumArray) {
      const Operand& op = Take(OperandKind::OutEnumArray, "enumeration array output");
      JAM_out_enum_array(Enumeration(op), count, result, op.name);
      return;
    }
    const Operand& op = Take(OperandKind::ResultEnumArray, "enumeration array result");
    JAM_result_enum_array(Enumeration(op), count, result, op.name);
  }
  template <class T>
  requires std::is_class_v<T>
  void Add(T***& array) {
    int* count = TakeResultCount();
    if (Peek() == OperandKind::ResultPtrArray) {
      const Operand& op = Take(OperandKind::ResultPtrArray, "object array result");
      // A caller may ask for the count alone; the record then reads an empty array.
      static T** no_array = nullptr;
      JAM_result_ptr_array(Type(op), count, array != nullptr ? array : &no_array, op.name);
      return;
    }
    const Operand& op = Take(OperandKind::OutPtrArray, "object array output");
    JAM_out_ptr_array(Type(op), count, array, op.name);
  }
  template <class E>
    requires(std::is_enum_v<E> && !std::is_const_v<E>)
  void Add(E*& result) {
    if (Peek() == OperandKind::OutEnum) {
      const Operand& op = Take(OperandKind::OutEnum, "enumeration output");
      JAM_out_enum(Enumeration(op), result, op.name);
      return;
    }
    const Operand& op = Take(OperandKind::ResultEnum, "enumeration result");
    JAM_result_enum(Enumeration(op), result, op.name);
  }
  template <class T>
    requires std::is_class_v<T>
  void Add(T**& result) {
    const Operand& op = Take(OperandKind::ResultPtr, "object result");
    JAM_result_ptr(Type(op), result, op.name);
    if (op.associate_template) {
      associations_.push_back([result, type = op.type] {
        if (*result == nullptr) return;
        if constexpr (std::is_base_of_v<Kora::OM::Object, T>) {
          JAM_AssociateTemplateTypeClass(static_cast<const Kora::OM::Object*>(*result), *type);
        } else {
          JAM_AssociateTemplateTypeClass(static_cast<const void*>(*result), *type);
        }
      });
    }
  }
  template <JournalStruct S>
  void Add(const S*& value) {
    const Operand& op = Take(OperandKind::InStruct, "structure");
    JAM_in_struct(Structure(op), value, RealCountOf<S>(), op.name);
  }
  template <JournalStruct S>
    requires(!std::is_const_v<S>)
  void Add(S*& result) {
    if (Peek() == OperandKind::OutStruct) {
      const Operand& op = Take(OperandKind::OutStruct, "structure output");
      JAM_out_struct(Structure(op), result, RealCountOf<S>(), op.name);
      return;
    }
    const Operand& op = Take(OperandKind::ResultStruct, "structure result");
    JAM_result_struct(Structure(op), result, RealCountOf<S>(), op.name);
  }
  // Every operand of the member recorded.
  void Finish() const {
    if (next_ != member_.operands.size() || has_count_) OperandMismatch(binding_, member_, next_, "too few arguments");
  }
  // After the implementation: list results take their template class.
  void AssociateTemplates() const {
    for (const auto& associate : associations_) associate();
  }

 private:
  OperandKind Peek() const {
    if (next_ >= member_.operands.size()) OperandMismatch(binding_, member_, next_, "an argument too many");
    return member_.operands[next_].kind;
  }
  // The count of the input array about to be taken: the one given just before it, or that of the
  // array before it for an array of the same count.
  void TakeCount(const char* missing) {
    if (has_count_) {
      has_count_ = false;
      counted_ = true;
      return;
    }
    if (!counted_ || next_ >= member_.operands.size() || !member_.operands[next_].same_count) {
      OperandMismatch(binding_, member_, next_, missing);
    }
  }
  // The count of the array result about to be taken: the int result given just before it, taken
  // with it.
  int* TakeResultCount() {
    // A null count pointer is the caller's to refuse (the implementation answers its code): the
    // runtime reads the count only of a call that succeeded.
    if (!has_count_ || !result_count_given_) {
      OperandMismatch(binding_, member_, next_, "an array result without its count");
    }
    has_count_ = false;
    result_count_given_ = false;
    return std::exchange(result_count_, nullptr);
  }
  const Operand& Take(OperandKind kind, const char* given) {
    if (Peek() != kind || has_count_) OperandMismatch(binding_, member_, next_, given);
    return member_.operands[next_++];
  }
  static JAM_type_class_s* Type(const Operand& op) { return op.type != nullptr ? *op.type : nullptr; }
  static JAM_type_enum_s* Enumeration(const Operand& op) { return op.enumeration != nullptr ? *op.enumeration : nullptr; }
  static JAM_type_struct_s* Structure(const Operand& op) { return op.structure != nullptr ? *op.structure : nullptr; }

  const Binding& binding_;
  const Member& member_;
  size_t next_ = 0;
  int count_ = 0;
  int* result_count_ = nullptr;
  bool result_count_given_ = false;
  bool has_count_ = false;
  bool counted_ = false;  // an input array took a count already
  std::vector<std::function<void()>> associations_;
};

template <class Obj>
void DestroyObject(Obj object) {
  static_assert(std::is_pointer_v<Obj>, "only an object held by pointer is disposed of");
  JAM_destroy_ptr(static_cast<const void*>(object));
}

template <class Obj>
void RecordObject(const Binding& binding, Obj& object) {
  if constexpr (std::is_same_v<Obj, tag_t>) {
    JAM_this(object);
  } else if constexpr (std::is_same_v<Obj, int>) {
    JAM_this_idclass(binding.type, object);  // a value of the binding's id class
  } else if constexpr (std::is_same_v<Obj, ImplicitObject>) {
    JAM_this_implicit();
  } else {
    static_assert(std::is_pointer_v<Obj>, "the object is a tag or a pointer");
    JAM_this_ptr(object);
  }
}

}  // namespace detail

// The status of a caught exception: a standard exception becomes a Kora::Error::Severe; the
// error is stamped with the unit and the line; when the runtime asks for it to go on, the open
// record is ended with the code first and the error is rethrown; otherwise a code above 65 is
// reported and the code is the status.
int ConvertCaught(const Binding& binding, std::exception& caught, int line);
// The same for the catch blocks of print functions: never rethrown, reported above 65.
int ConvertCaughtForPrint(const Binding& binding, std::exception& caught, int line);

// The journalling wrapper of a member: initialises the class when needed, records the call
// (start, JavaScript name, object, operands, end of arguments, the class's toggle test), runs the
// implementation `Impl` with the object and the arguments as recorded, associates list results
// with their template class, runs `Finish` (when given) with the status and the arguments while
// the record is still open, and ends the record with the status.
template <auto Impl, auto Finish = nullptr, class Obj, class... Args>
int Journal(Binding& binding, const Member& member, int line, JAM_replay_fn_t replay, Obj object, Args... args) {
  if (!binding.initialised && binding.initialise != nullptr) binding.initialise();
  int status = 0;
  try {
    detail::StartRecord(binding, member, replay);
    detail::RecordObject(binding, object);
    detail::AfterObject(member);
    if constexpr (std::is_pointer_v<Obj>) {
      if (member.destroys_object) detail::DestroyObject(object);
    }
    detail::Recorder recorder(binding, member);
    (recorder.Add(args), ...);
    recorder.Finish();
    detail::EndOfArguments(binding);
    // A transient object disposed of already is freed memory: no member but its Dispose (which
    // the runtime's disposer refuses) may touch it.
    if constexpr (std::is_pointer_v<Obj>) {
      if (!member.destroys_object && JAM_is_disposed_ptr(static_cast<const void*>(object))) {
        JAM_end_call(JA_ERR_STALE_REFERENCE);
        return JA_ERR_STALE_REFERENCE;
      }
    }
    status = Impl(object, args...);
    recorder.AssociateTemplates();
    if constexpr (!std::is_null_pointer_v<decltype(Finish)>) Finish(status, object, args...);
  } catch (std::exception& caught) {
    status = ConvertCaught(binding, caught, line);
  }
  JAM_end_call(status);
  return status;
}

// The structured guard of an exported entry point (JAM_wnt_on_enter_function inside it).
template <class Body>
int Entry(Body&& body) {
  return JAM_wnt_guard(std::forward<Body>(body));
}

// The enumeration function of a collection class, which its interface's Enumerator operation
// answers: the collection, the current object (read and written: 0 starts the enumeration, 0 on
// return ends it) and the cursor words the caller keeps between calls. It journals nothing.
using CollectionEnumerator = int (*)(tag_t collection, tag_t* current, unsigned int* cursor);
// The body of a collection's exported enumeration entry point: the function under the guard.
inline int EnumerateEntry(CollectionEnumerator enumerate, tag_t collection, tag_t* current, unsigned int* cursor) {
  return Entry([&] { return enumerate(collection, current, cursor); });
}

// ---- Replay ----------------------------------------------------------------------------------------
namespace detail {

// The input and result arrays a count comes before.
template <class A>
constexpr bool IsInputArray() {
  if constexpr (std::is_pointer_v<A>) {
    using E = std::remove_cv_t<std::remove_pointer_t<A>>;
    return std::is_same_v<A, const tag_t*> || std::is_same_v<A, const char* const*> ||
           (std::is_enum_v<E> && std::is_const_v<std::remove_pointer_t<A>>);
  } else {
    return false;
  }
}
template <class A>
constexpr bool IsResultArray() {
  if constexpr (std::is_pointer_v<A> && std::is_pointer_v<std::remove_pointer_t<A>>) {
    using E = std::remove_pointer_t<std::remove_pointer_t<A>>;
    bool objects = false;  // an array of objects held by pointer
    if constexpr (std::is_pointer_v<E>) objects = std::is_class_v<std::remove_pointer_t<E>>;
    return std::is_same_v<A, tag_t**> || std::is_same_v<A, char***> || std::is_enum_v<E> || objects;
  } else {
    return false;
  }
}

template <class... Args>
struct ReplayParameters {
  using Tuple = std::tuple<Args...>;
  static constexpr size_t N = sizeof...(Args);
  // An int right before a const tag_t* is the count of a tag array, an int* right before a
  // tag_t** that of a tag-array result: both read one operand.
  template <size_t I>
  static constexpr bool IsCount() {
    if constexpr (I + 1 < N) {
      using T = std::tuple_element_t<I, Tuple>;
      using Next = std::tuple_element_t<I + 1, Tuple>;
      return (std::is_same_v<T, int> && IsInputArray<Next>()) || (std::is_same_v<T, int*> && IsResultArray<Next>());
    } else {
      return false;
    }
  }
  // The parameter after parameter I (itself for the last).
  template <size_t I>
  using NextOf = std::tuple_element_t<(I + 1 < N ? I + 1 : I), Tuple>;
  template <size_t... I>
  static constexpr std::array<int, N> Indices(std::index_sequence<I...>) {
    std::array<int, N> indices{};
    [[maybe_unused]] int next = 0;  // unread for a member without operands
    ((indices[I] = next, next += IsCount<I>() ? 0 : 1), ...);
    return indices;
  }
};

// An object given by pointer: null for none; one of another class is no object of the call.
template <class T>
T* ObjectOperand(Kora::JAM::Call& call, int index) {
  Kora::OM::Object* object = call.GetObject(index);
  if (object == nullptr) return nullptr;
  T* typed = dynamic_cast<T*>(object);
  if (typed == nullptr) {
    ERROR_raise(__FILE__, __LINE__, JAM_ERR_REPLAY_OBJECT, "Operand %d of a replayed call is of another class", index);
  }
  return typed;
}

// `Next` is the parameter after T: the array whose count T is, when `Count`.
template <class T, bool Count, class Next>
T ReadOperand(Kora::JAM::Call& call, int index) {
  if constexpr (Count && std::is_same_v<T, int*>) {
    return call.ResultCountCell(index);
  } else if constexpr (Count && std::is_same_v<Next, const char* const*>) {
    return call.GetStringArrayCount(index);
  } else if constexpr (Count && !std::is_same_v<Next, const tag_t*>) {
    return call.GetEnumArrayCount(index);
  } else if constexpr (Count) {
    return call.GetTagArrayCount(index);
  } else if constexpr (std::is_pointer_v<T> && JournalStruct<std::remove_cv_t<std::remove_pointer_t<T>>>) {
    using S = std::remove_cv_t<std::remove_pointer_t<T>>;
    if constexpr (std::is_const_v<std::remove_pointer_t<T>>) {
      return static_cast<const S*>(call.GetStruct(index));
    } else {
      return static_cast<S*>(call.ResultStructCell(index, RealCountOf<S>()));
    }
  } else if constexpr (std::is_same_v<T, const tag_t*>) {
    return call.GetTagArray(index);
  } else if constexpr (std::is_same_v<T, const char* const*>) {
    return call.GetStringArray(index);
  } else if constexpr (IsInputArray<T>()) {
    return reinterpret_cast<T>(call.GetEnumArray(index));
  } else if constexpr (std::is_same_v<T, tag_t>) {
    return call.GetTag(index);
  } else if constexpr (std::is_same_v<T, const char*>) {
    return call.GetString(index);
  } else if constexpr (std::is_enum_v<T>) {
    return call.GetEnum<T>(index);
  } else if constexpr (std::is_same_v<T, double>) {
    return call.GetDouble(index);
  } else if constexpr (std::is_same_v<T, bool>) {
    return call.GetLogical(index);
  } else if constexpr (std::is_same_v<T, int>) {
    return call.GetInt(index);
  } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Kora::OM::Object, std::remove_pointer_t<T>>) {
    return ObjectOperand<std::remove_pointer_t<T>>(call, index);
  } else if constexpr (std::is_pointer_v<T>) {
    return call.ResultCell<std::remove_pointer_t<T>>(index);
  } else {
    static_assert(std::is_pointer_v<T>, "no replay of an operand of this type");
  }
}

template <class Obj>
Obj ReadObject(Kora::JAM::Call& call) {
  if constexpr (std::is_same_v<Obj, tag_t>) {
    return call.ThisTag();
  } else if constexpr (std::is_same_v<Obj, int>) {
    return static_cast<int>(call.ThisTag());
  } else if constexpr (std::is_same_v<Obj, ImplicitObject>) {
    return ImplicitObject{};
  } else {
    return call.ThisPtr<std::remove_pointer_t<Obj>>();
  }
}

template <class Obj, class... Args, size_t... I>
void ReplayCall(int (*wrapper)(Obj, Args...), Kora::JAM::Call& call, std::index_sequence<I...> sequence) {
  using P = ReplayParameters<Args...>;
  [[maybe_unused]] constexpr std::array<int, sizeof...(Args)> indices = P::Indices(sequence);
  std::tuple<Obj, Args...> arguments{
      ReadObject<Obj>(call),
      ReadOperand<Args, P::template IsCount<I>(), typename P::template NextOf<I>>(call, std::get<I>(indices))...};
  call.SetStatus(std::apply(wrapper, arguments));
}

}  // namespace detail

// The replay function of a member: reads the recorded object and operands from the call, calls
// the journalling wrapper (so the replayed call is journalled again) and stores its status.
template <class Obj, class... Args>
void Replay(int (*wrapper)(Obj, Args...), Kora::JAM::Call& call) {
  detail::ReplayCall(wrapper, call, std::index_sequence_for<Args...>{});
}

template <auto Impl, Binding& B, const Member& M, int Line, auto Finish = nullptr, class Sig = decltype(Impl)>
struct Wrapped;

// One member of a binding unit: `Journalled` records the call and runs `Impl` through the frame;
// `Unjournalled` runs `Impl` alone; `Replay` performs a recorded call through `Journalled`, so a
// replayed call is journalled again;
// `Entry` is the body of the exported entry point, the guard around the journalled call.
template <auto Impl, Binding& B, const Member& M, int Line, auto Finish, class Obj, class... Args>
struct Wrapped<Impl, B, M, Line, Finish, int (*)(Obj, Args...)> {
  static int Journalled(Obj object, Args... args) {
    return Journal<Impl, Finish>(B, M, Line, &Replay, object, args...);
  }
  static int Unjournalled(Obj object, Args... args) { return Impl(object, args...); }
  // What the journalled implementation of the class interface runs: the journalling wrapper, or
  // for Dispose the runtime's disposer with the journalling wrapper.
  static int Forward(Obj object, Args... args) {
    if constexpr (std::is_pointer_v<Obj> && sizeof...(Args) == 0) {
      if (M.destroys_object) return JAM_run_disposer(&Journalled, object);
    }
    return Journalled(object, args...);
  }
  // The disposer operation after Dispose: the function that disposes of an object.
  template <bool Journalling>
  static int (*DisposerOf())(Obj) {
    if constexpr (Journalling) {
      return &Journalled;
    } else {
      return &Unjournalled;
    }
  }
  // The journalled or the unjournalled form, as a class interface's implementation chooses.
  template <bool Journalling>
  static int Call(Obj object, Args... args) {
    if constexpr (Journalling) {
      return Forward(object, args...);
    } else {
      return Unjournalled(object, args...);
    }
  }
  // Through Forward: a replayed Dispose goes through the runtime's disposer as well, which
  // refuses an object disposed of already.
  static void Replay(Kora::JAM::Call& call) { Kora::Automation::Replay(&Forward, call); }
  static int Entry(Obj object, Args... args) {
    return Kora::Automation::Entry([&] { return Forward(object, args...); });
  }
  // A session singleton's member, which callers reach without an object.
  static int Implicit(Args... args)
    requires std::is_same_v<Obj, ImplicitObject>
  {
    return Forward(ImplicitObject{}, args...);
  }
  static int ImplicitEntry(Args... args)
    requires std::is_same_v<Obj, ImplicitObject>
  {
    return Entry(ImplicitObject{}, args...);
  }
};

// ---- Registration at load ----------------------------------------------------------------------
// What a binding unit registers when the library loads, in this order: the class initializer
// (the journalled and unjournalled singletons, with the members' replay functions), the file
// initializer, and for a builder class the creator method of its creating class.
class BindingRegistration {
 public:
  BindingRegistration(const char* class_name, Kora::JAM::IJAInterface* journalled,
                      Kora::JAM::IJAInterface* unjournalled, std::initializer_list<Kora::JAM::MemberReplay> members,
                      JAM_class_fn_t initialise, JAM_class_fn_t destroy, const char* creator_class = nullptr,
                      const char* creator_method = nullptr);

 private:
  std::vector<Kora::JAM::MemberReplay> members_;
  Kora::JAM::ClassInitializer class_initializer_;
  Kora::JAM::FileInitializer file_initializer_;
};

// The registered interface of a class as the caller's interface type; raises an internal error
// when the class has none of that type.
Kora::JAM::IJAInterface* InterfaceOf(const char* class_name, bool journalled);
template <class Interface>
Interface* JournalledInterface(const char* class_name) {
  auto* typed = dynamic_cast<Interface*>(InterfaceOf(class_name, true));
  if (typed == nullptr) ERROR_internal(__FILE__, __LINE__, "The journalled interface of %s is of another type", class_name);
  return typed;
}
template <class Interface>
Interface* UnjournalledInterface(const char* class_name) {
  auto* typed = dynamic_cast<Interface*>(InterfaceOf(class_name, false));
  if (typed == nullptr) {
    ERROR_internal(__FILE__, __LINE__, "The unjournalled interface of %s is of another type", class_name);
  }
  return typed;
}

// ---- Builder initialisation ----------------------------------------------------------------------
// ja_<class>_initialise_builder: checks the tag at a checking level above 0, takes the builder,
// lets its needs_defaults answer for a false `defaults`, logs it for undo, marks it initialising,
// walks its sub-objects (JAM_traverse_builder_objects), sets the defaults with journalling
// paused when asked (set_defaults may be empty), logs it again and clears the mark, also when a
// step fails.
void InitialiseBuilder(const Binding& binding, tag_t builder, bool defaults, int line,
                       const std::function<void(tag_t builder)>& set_defaults = {});

// Logs an object for undo unless the object manager marks it as logged in this step.
void LogForUndo(Kora::OM::Object* object);

// ---- Autotest printing ----------------------------------------------------------------------------
// ja_<class>_print_test_data of a tagged or builder class: the tag section when labelled, the
// properties (print_properties, given the tag) when printing is on for the class, then the
// sub-objects (at nesting 1), the superclass part and that of an added interface, the custom
// print function, and the end.
void PrintTestData(const Binding& binding, const void* tag_address, const char* label, int flag,
                   const std::function<void(tag_t tag)>& print_properties);

// ja_<class>_print of a transient class: the pointer element (the short class name) when
// labelled, the getters (print_getters, given the pointer) when printing is on for the class, the
// custom print function and the end; no sub-objects or class part, the object being no tagged
// host object.
void PrintTransientTestData(const Binding& binding, const void* pointer_address, const char* label, int flag,
                            const std::function<void(const void* pointer)>& print_getters);

// ja_<class>_print of a session singleton: the tag section (of no tag) when labelled, the getters
// as method blocks (print_getters) when printing is on for the class, then the sub-objects, the
// superclass part, the custom print function and the end of a pointer element.
void PrintImplicitTestData(const Binding& binding, const char* label, int flag, const std::function<void()>& print_getters);

// A getter printed as a method block: `print_value` calls the getter and prints its value when it
// answers 0, and answers the getter's code, printed as an error when it is not 0; an exception
// (converted, stamped with level 0, reported above 65) prints its code as an error.
void PrintMethod(const Binding& binding, const char* method, int line, const std::function<int()>& print_value);

// An object-valued getter printed as a method: its object by tag when object details are on and
// there is one, else by pointer; a failing getter's code is printed as an error.
template <class Obj, class T>
void PrintObjectMethod(const Binding& binding, const char* method, tag_t tag, int (*getter)(Obj*, T**),
                       const char* value_name, const char* class_name, int line) {
  PrintMethod(binding, method, line, [&]() -> int {
    T* value = nullptr;
    auto* object = dynamic_cast<Obj*>(Kora::JAM::detail::ObjectOfTag(tag));
    // An object of another class is printed as a failure of the getter, never handed to it.
    if (object == nullptr) {
      ERROR_raise(binding.unit, line, OM_ERR_WRONG_CLASS, "Tag %u names no object of %s", tag, binding.class_name);
    }
    const int status = getter(object, &value);
    if (status != 0) return status;
    if (Kora::JAM::Autotest::m_objectDetails == 1 && value != nullptr) {
      JAM_test_print_param_object(TAG_ask_tag_of_pointer(value), value_name, class_name, 0);
    } else {
      JAM_test_print_param_ptr(value, value_name, class_name, 0);
    }
    return 0;
  });
}

// A getter of a session singleton printed as a method block: its value (int, double, logical or a
// new SM text, freed after printing) under the value name, or its failure as an error.
template <class V>
void PrintValueMethod(const Binding& binding, const char* method, int line, int (*getter)(V*), const char* value_name) {
  PrintMethod(binding, method, line, [&]() -> int {
    V value{};
    const int status = getter(&value);
    if (status != 0) return status;
    if constexpr (std::is_same_v<V, int>) {
      JAM_test_print_param_int(value, value_name, 0);
    } else if constexpr (std::is_same_v<V, double>) {
      JAM_test_print_param_double(value, value_name, 0);
    } else if constexpr (std::is_same_v<V, bool>) {
      JAM_test_print_param_logical(value, value_name, 0);
    } else {
      static_assert(std::is_same_v<V, char*>, "a printed value is an int, a double, a logical or a text");
      JAM_test_print_param_string(value, value_name, 0);
      SM_free(value);
    }
    return 0;
  });
}

// The text "<short name>.<member>" of an enumeration value, or "" when the enumeration lacks it.
std::string EnumValueText(JAM_type_enum_s* enumeration, const char* short_name, int value);

// An enumeration getter printed as a method block: "<short name>.<member>", or the invalid form
// with the number for a value the enumeration lacks.
template <class E>
void PrintEnumMethod(const Binding& binding, const char* method, int line, int (*getter)(E*),
                     JAM_type_enum_s* const* enumeration, const char* short_name, const char* value_name) {
  static_assert(sizeof(E) == 4, "automation enumerations have 4-byte values");
  PrintMethod(binding, method, line, [&]() -> int {
    E value{};
    const int status = getter(&value);
    if (status != 0) return status;
    const std::string text = EnumValueText(*enumeration, short_name, static_cast<int>(value));
    if (text.empty()) {
      JAM_test_print_param_invalid_enum(static_cast<int>(value), value_name, 0);
    } else {
      JAM_test_print_param_enum(text.c_str(), value_name, 0);
    }
    return 0;
  });
}

}  // namespace Kora::Automation
