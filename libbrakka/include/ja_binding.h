// What the binding units of the attribute, template and date builder classes share: one list of
// a class's operations (name, parameters, arguments) gives its interface, the journalled and
// unjournalled implementations, the declarations of its implementation functions and its
// exported entry points; a second list in the unit (journal kind and name, member description)
// gives the members' journalling wrappers and replay functions.
#pragma once

#include <brakka_export.h>
#include <ja_frame.h>
#include <kora/jam.h>

#include <initializer_list>
#include <utility>

namespace Kora::Automation {

// Adds the members of an enumeration whose values count from `first` in the names' order.
inline void AddEnumMembers(JAM_type_enum_s* enumeration, std::initializer_list<const char*> names, int first = 0) {
  int value = first;
  for (const char* name : names) JAM_add_enum_member(enumeration, name, value++);
}

// The members of the preference classes record no JavaScript name; some record method attributes 1.
inline Member Preference(Member member) { return WithoutJavaScriptName(std::move(member)); }
inline Member PreferenceWithAttributes(Member member) {
  return WithMethodAttributes(WithoutJavaScriptName(std::move(member)), 1);
}

}  // namespace Kora::Automation

// ---- From the operations list `LIST(X, P)` of a class whose entry points are XJA_<P>_<name> ----
#define JA_OP_PURE(P, name, params, args) virtual int name params = 0;
#define JA_OP_JAX_DECLARATION(P, name, params, args) BRAKKA_EXPORT int JAX_##P##_##name params;
#define JA_OP_ENTRY_DECLARATION(P, name, params, args) extern "C" BRAKKA_EXPORT int XJA_##P##_##name params;
// In the unit, where member_<name> is the member's Wrapped type.
#define JA_OP_JOURNALLED(P, name, params, args) \
  int name params override { return member_##name::Forward args; }
#define JA_OP_UNJOURNALLED(P, name, params, args) \
  int name params override { return JAX_##P##_##name args; }
#define JA_OP_ENTRY(P, name, params, args) \
  extern "C" BRAKKA_EXPORT int XJA_##P##_##name params { return member_##name::Entry args; }

// ---- From the members list `LIST(X, P)` of a unit: (P, name, method type, journal name, description) ----
// The member's description k_<name> and its Wrapped type member_<name> over JAX_<P>_<name>; `binding`
// is the unit's Binding.
// JA_MEMBER_LINE is the "line" a member's catch site stamps on the errors it catches: a number
// fixed per member, not a source line. A unit's members list expands where it is invoked, on one
// source line, so __LINE__ alone would stamp every member of the unit with the same place;
// __COUNTER__, which goes up by one at each expansion in the unit, tells the members apart. The
// number stays the same from build to build while the unit is unchanged, which is all a reader of
// the error log needs to find the member again.
#define JA_MEMBER_LINE (__LINE__ + __COUNTER__)
#define JA_MEMBER_DEFINITION(P, name, type, journal, description) \
  const ::Kora::Automation::Member k_##name = description;         \
  using member_##name = ::Kora::Automation::Wrapped<&JAX_##P##_##name, g_binding, k_##name, JA_MEMBER_LINE>;
// The member's replay as the registration at load lists it.
#define JA_MEMBER_REPLAY(P, name, type, journal, description) \
  {type, journal, member_##name::Replay, k_##name.javascript.c_str()},

// ---- Accessor pairs in a unit's members list: a property's getter and setter ----
#define JA_BIND_PROPERTY(X, P, Property, ResultOperand, InOperand)                         \
  X(P, get_##Property, 1, #Property, ::Kora::Automation::Getter(#Property, ResultOperand)) \
  X(P, set_##Property, 2, #Property, ::Kora::Automation::Setter(#Property, InOperand))
#define JA_BIND_UTF8(X, P, Property, journal) \
  JA_BIND_PROPERTY(X, P, Property, ::Kora::Automation::ResultUtf8String(journal),             \
                   ::Kora::Automation::InUtf8String(journal))
#define JA_BIND_ENUM(X, P, Property, journal, handle)                               \
  JA_BIND_PROPERTY(X, P, Property, ::Kora::Automation::ResultEnum(journal, handle), \
                   ::Kora::Automation::InEnum(journal, handle))
#define JA_BIND_INT(X, P, Property, journal) \
  JA_BIND_PROPERTY(X, P, Property, ::Kora::Automation::ResultInt(journal), ::Kora::Automation::InInt(journal))
#define JA_BIND_DOUBLE(X, P, Property, journal) \
  JA_BIND_PROPERTY(X, P, Property, ::Kora::Automation::ResultDouble(journal), ::Kora::Automation::InDouble(journal))
#define JA_BIND_LOGICAL(X, P, Property, journal) \
  JA_BIND_PROPERTY(X, P, Property, ::Kora::Automation::ResultLogical(journal), ::Kora::Automation::InLogical(journal))

// ---- Property prints in a unit's print function, where `tag` is the printed object ----
// `kind` names the property printer (string, int, double, logical).
#define JA_BIND_PRINT(P, kind, Property, value) \
  JAM_test_print_##kind##_prop("Get" #Property, tag, JAX_##P##_get_##Property, value);
#define JA_BIND_PRINT_ENUM(P, Property, value, handle, short_name) \
  JAM_test_print_enum_prop("Get" #Property, tag, handle, JAX_##P##_get_##Property, value, short_name);

// The two implementations X_JournalledImpl and X_UnjournalledImpl of the class interface
// X_Interface from its operations list.
#define JA_INTERFACE_IMPLEMENTATIONS(X, code, LIST, P)                        \
  class X##_JournalledImpl : public X##_Interface {                           \
   public:                                                                    \
    unsigned int GetInterfaceCode() const override { return code; }           \
    LIST(JA_OP_JOURNALLED, P)                                                 \
  };                                                                          \
  class X##_UnjournalledImpl : public X##_Interface {                         \
   public:                                                                    \
    unsigned int GetInterfaceCode() const override { return code; }           \
    LIST(JA_OP_UNJOURNALLED, P)                                               \
  };                                                                          \
  X##_JournalledImpl g_journalled;                                            \
  X##_UnjournalledImpl g_unjournalled;

// ---- The forms of an overloaded member ----
// A form is listed as `X##_V(P, n, name, ...)`: the form numbered n of the member `name` has the
// entry point X<n>JA_<P>_<name>, the implementation function JAX<n>_<P>_<name> and, in the unit,
// k_<name><n> and member_<name><n>; the interface overloads `name` by its parameters.
#define JA_OP_PURE_V(P, n, name, params, args) virtual int name params = 0;
#define JA_OP_JAX_DECLARATION_V(P, n, name, params, args) BRAKKA_EXPORT int JAX##n##_##P##_##name params;
#define JA_OP_ENTRY_DECLARATION_V(P, n, name, params, args) extern "C" BRAKKA_EXPORT int X##n##JA_##P##_##name params;
#define JA_OP_JOURNALLED_V(P, n, name, params, args) \
  int name params override { return member_##name##n::Journalled args; }
#define JA_OP_UNJOURNALLED_V(P, n, name, params, args) \
  int name params override { return JAX##n##_##P##_##name args; }
#define JA_OP_ENTRY_V(P, n, name, params, args) \
  extern "C" BRAKKA_EXPORT int X##n##JA_##P##_##name params { return member_##name##n::Entry args; }
#define JA_MEMBER_DEFINITION_V(P, n, name, type, journal, description) \
  const ::Kora::Automation::Member k_##name##n = description;          \
  using member_##name##n =                                               \
      ::Kora::Automation::Wrapped<&JAX##n##_##P##_##name, g_binding, k_##name##n, JA_MEMBER_LINE>;
#define JA_MEMBER_REPLAY_V(P, n, name, type, journal, description) \
  {type, journal, member_##name##n::Replay, k_##name##n.javascript.c_str()},
// A form listed as `X##_VS(P, n, name, ...)` differs only in its implementation function, which
// bears the form's number after the member's name: JAX_<P>_<name><n>.
#define JA_OP_PURE_VS JA_OP_PURE_V
#define JA_OP_ENTRY_DECLARATION_VS JA_OP_ENTRY_DECLARATION_V
#define JA_OP_JOURNALLED_VS JA_OP_JOURNALLED_V
#define JA_OP_ENTRY_VS JA_OP_ENTRY_V
#define JA_MEMBER_REPLAY_VS JA_MEMBER_REPLAY_V
#define JA_OP_JAX_DECLARATION_VS(P, n, name, params, args) BRAKKA_EXPORT int JAX_##P##_##name##n params;
#define JA_OP_UNJOURNALLED_VS(P, n, name, params, args) \
  int name params override { return JAX_##P##_##name##n args; }
#define JA_MEMBER_DEFINITION_VS(P, n, name, type, journal, description) \
  const ::Kora::Automation::Member k_##name##n = description;           \
  using member_##name##n =                                                \
      ::Kora::Automation::Wrapped<&JAX_##P##_##name##n, g_binding, k_##name##n, JA_MEMBER_LINE>;


// ---- Session singletons ----
// One list `LIST(X, JP, EP)` gives a singleton class's members, each as
// X(JP, EP, op, jax, entry, params, args, type, journal, description): the interface operation and
// member `op`, its implementation JAX_<JP>_<jax> (two members may share one), its entry point
// XJA_<EP>_<entry>, the parameters without an object, the method type, journal name and
// description. No member takes an object: each records the implicit one.
#define JA_SOP_PURE(JP, EP, op, jax, entry, params, args, type, journal, description) virtual int op params = 0;
#define JA_SOP_JAX_DECLARATION(JP, EP, op, jax, entry, params, args, type, journal, description) \
  BRAKKA_EXPORT int JAX_##JP##_##jax params;
#define JA_SOP_ENTRY_DECLARATION(JP, EP, op, jax, entry, params, args, type, journal, description) \
  extern "C" BRAKKA_EXPORT int XJA_##EP##_##entry params;
#define JA_SOP_DEFINITION(JP, EP, op, jax, entry, params, args, type, journal, description) \
  const ::Kora::Automation::Member k_##op = description;                                    \
  using member_##op = ::Kora::Automation::Wrapped<&::Kora::Automation::ImplicitImpl<&JAX_##JP##_##jax>::Call, \
                                                  g_binding, k_##op, JA_MEMBER_LINE>;
#define JA_SOP_REPLAY(JP, EP, op, jax, entry, params, args, type, journal, description) \
  {type, journal, member_##op::Replay, k_##op.javascript.c_str()},
#define JA_SOP_JOURNALLED(JP, EP, op, jax, entry, params, args, type, journal, description) \
  int op params override { return member_##op::Implicit args; }
#define JA_SOP_UNJOURNALLED(JP, EP, op, jax, entry, params, args, type, journal, description) \
  int op params override { return JAX_##JP##_##jax args; }
#define JA_SOP_ENTRY(JP, EP, op, jax, entry, params, args, type, journal, description) \
  extern "C" BRAKKA_EXPORT int XJA_##EP##_##entry params { return member_##op::ImplicitEntry args; }

// A property of a singleton: its getter (value through T*) and setter (value T), decorated by
// `deco` (Preference, PreferenceWithAttributes).
#define JA_SPROP(X, JP, EP, Property, jget, jset, eget, eset, T, result, in, deco)                              \
  X(JP, EP, get_##Property, jget, eget, (T * value), (value), 1, #Property,                                     \
    ::Kora::Automation::deco(::Kora::Automation::Getter(#Property, ::Kora::Automation::result)))                \
  X(JP, EP, set_##Property, jset, eset, (T value), (value), 2, #Property,                                       \
    ::Kora::Automation::deco(::Kora::Automation::Setter(#Property, ::Kora::Automation::in)))

// A text property of a singleton: the getter answers a new text, the setter takes the caller's.
#define JA_SPROP_TEXT(X, JP, EP, Property, jget, jset, eget, eset, result, in, deco)                        \
  X(JP, EP, get_##Property, jget, eget, (char** value), (value), 1, #Property,                             \
    ::Kora::Automation::deco(::Kora::Automation::Getter(#Property, ::Kora::Automation::result)))            \
  X(JP, EP, set_##Property, jset, eset, (const char* value), (value), 2, #Property,                        \
    ::Kora::Automation::deco(::Kora::Automation::Setter(#Property, ::Kora::Automation::in)))

// The two implementations of a singleton's interface X_Interface from its list.
#define JA_IMPLICIT_INTERFACE_IMPLEMENTATIONS(X, code, LIST, JP, EP) \
  class X##_JournalledImpl : public X##_Interface {                  \
   public:                                                           \
    unsigned int GetInterfaceCode() const override { return code; }  \
    LIST(JA_SOP_JOURNALLED, JP, EP)                                  \
  };                                                                 \
  class X##_UnjournalledImpl : public X##_Interface {                \
   public:                                                           \
    unsigned int GetInterfaceCode() const override { return code; }  \
    LIST(JA_SOP_UNJOURNALLED, JP, EP)                                \
  };                                                                 \
  X##_JournalledImpl g_journalled;                                   \
  X##_UnjournalledImpl g_unjournalled;
