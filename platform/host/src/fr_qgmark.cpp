// The host's rollback-mark module: its mark directory.
#include <kora/fr_qgmark.h>

namespace {
std::string& mark_dir() {
  static std::string d = ".";
  return d;
}
}  // namespace

void FR_QGMARK_set_mark_dir(const char* directory) { mark_dir() = directory ? directory : "."; }
std::string FR_QGMARK_ask_mark_dir() { return mark_dir(); }
