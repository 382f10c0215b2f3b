// Native names of parts made from foreign files.
#include <kora/foreign_part_names.h>
#include <kora/part_file.h>
#include <kora/sm.h>

#include <string>

bool PART_is_foreign_file_type(const char* file_spec) {
  return file_spec != nullptr && *file_spec != '\0' && QY_ask_foreign_file_type(file_spec) != 0;
}

bool PART_map_foreign_name(const char* file_spec, char** native) {
  if (native == nullptr) return false;
  *native = nullptr;
  if (!PART_is_foreign_file_type(file_spec)) return false;
  std::string name = file_spec;
  // The extension is the text after the last "." of the leaf; a foreign type always has one.
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  name.replace(dot, std::string::npos, ".prt");
  *native = SM_string_copy(name.c_str());
  return true;
}
