// The access check of licensed functions: the set of menu items withdrawn for the session.
#include <kora/error.h>
#include <kora/part_sil.h>

#include <set>
#include <string>

namespace {

std::set<std::string>& Withdrawn() {
  static std::set<std::string> items;
  return items;
}

}  // namespace

void PART_SIL_allowed_access_check(tag_t /*object*/, const char* routine, const char* menu_path,
                                   const char* menu_id) {
  if (menu_id != nullptr && Withdrawn().count(menu_id) != 0) {
    ERROR_raise(__FILE__, __LINE__, PART_SIL_ERR_ACCESS_DENIED, "Access to %s (%s) is not allowed",
                menu_path ? menu_path : "", routine ? routine : "");
  }
}

void PART_SIL_set_access(const char* menu_id, bool allowed) {
  if (menu_id == nullptr) return;
  if (allowed) {
    Withdrawn().erase(menu_id);
  } else {
    Withdrawn().insert(menu_id);
  }
}
