// Functions declared to the object manager by name: the compare and hash functions that ordered
// and hashed sets of a class are kept by, looked up by the name a set's class gives.
#pragma once

// A declared function, kept untyped; the caller casts it back to its own signature.
using OM_declared_fn_t = void (*)();

// Declares (or declares again, replacing) the function of that name. A null name or function
// raises OM_ERR_BAD_ARGUMENT.
void OM_declare_function(const char* name, OM_declared_fn_t function);
// The function declared under the name; null when none.
OM_declared_fn_t OM_ask_declared_function(const char* name);
// How many times a function was declared under the name (0 when never).
int OM_ask_declaration_count(const char* name);

// The declared function of the name cast to its signature: OM_declared_function<int (*)(const char*)>("x").
template <class Fn>
Fn OM_declared_function(const char* name) {
  return reinterpret_cast<Fn>(OM_ask_declared_function(name));
}
