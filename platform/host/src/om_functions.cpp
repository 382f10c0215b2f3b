// The object manager's table of functions declared by name.
#include <kora/error.h>
#include <kora/om.h>
#include <kora/om_functions.h>

#include <map>
#include <string>

namespace {

// Keeps, for each name, the function declared last and how many times the name was declared; the
// two queries look a name up without adding it.
struct Declared {
  OM_declared_fn_t function = nullptr;
  int count = 0;
};

// Built on the first call, so a declaration made during static initialization finds the map ready.
std::map<std::string, Declared>& Table() {
  static std::map<std::string, Declared> table;
  return table;
}

}  // namespace

void OM_declare_function(const char* name, OM_declared_fn_t function) {
  if (name == nullptr || function == nullptr) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ARGUMENT, "A declared function needs a name and a function");
  }
  // A new name starts at null and 0. Declaring f and then g under one name leaves g with count 2.
  Declared& entry = Table()[name];
  entry.function = function;
  ++entry.count;
}

OM_declared_fn_t OM_ask_declared_function(const char* name) {
  if (name == nullptr) return nullptr;
  const auto found = Table().find(name);
  return found != Table().end() ? found->second.function : nullptr;
}

int OM_ask_declaration_count(const char* name) {
  if (name == nullptr) return 0;
  // Uses find, since operator[] would enter the unknown name.
  const auto found = Table().find(name);
  return found != Table().end() ? found->second.count : 0;
}
