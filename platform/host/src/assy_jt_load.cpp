// The session's minimal-load option for JT files and the include-JT-imported-state flags.
#include <kora/assy_jt_load.h>
#include <kora/part_foreign.h>

#include <set>

namespace {

bool g_minimal = false;

std::set<tag_t>& Included() {
  static std::set<tag_t> parts;
  return parts;
}

}  // namespace

bool ASSY_should_load_jt_minimally_(const char* file) { return g_minimal && file != nullptr && CFI_is_jt_file(file); }

void ASSY_set_load_jt_minimally(bool on) { g_minimal = on; }

bool PART_include_jt_imported_state(tag_t part) {
  if (Included().count(part) == 0) return false;
  if (TAG_ask_pointer_of_tag(part) != nullptr) return true;
  Included().erase(part);
  return false;
}

void PART_set_include_jt_imported_state(tag_t part) {
  if (part != NULL_TAG) Included().insert(part);
}

void PART_clear_include_jt_imported_state(tag_t part) { Included().erase(part); }

void ASSY__reset_jt_load_state() {
  g_minimal = false;
  Included().clear();
}
