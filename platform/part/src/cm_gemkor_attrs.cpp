// The host's list of kernel attribute definitions that only serve loading, and their deletion
// from a loaded body.
#include <gemkor/gemkor.h>
#include <kora/cm_gemkor.h>

#include <string>
#include <vector>

#include "part_internal.h"

namespace {

std::vector<std::string>& LoadOnly() {
  static std::vector<std::string> names = {"KDL/ZOVA_DELETED_FACES"};
  return names;
}

}  // namespace

// Null, empty and already listed names are ignored, so repeated calls do no harm.
void CM_add_load_only_attdef(const char* name) {
  if (name == nullptr || name[0] == '\0') return;
  for (const std::string& known : LoadOnly()) {
    if (known == name) return;
  }
  LoadOnly().emplace_back(name);
}

// The sign tells the result: 3 means three attributes deleted, -920 means kernel failure 920. A
// failure ends the loop, and earlier deletions stand.
int CM_gemkor_delete_unused_attrs(int body, int argument) {
  if (argument == CM_UNUSED_ATTRS_KEEP || body == 0) return 0;
  Kora::Part::KernelCodesScope codes;
  int deleted = 0;
  for (const std::string& name : LoadOnly()) {
    int attdef = 0;
    // A definition the kernel does not know is skipped, not treated as a failure.
    if (QW_ATTDEF_find(name.c_str(), &attdef) != 0 || attdef == 0) continue;
    int n = 0;
    if (int code = QW_ENTITY_delete_attribs(body, attdef, &n); code != 0) return -code;
    deleted += n;
  }
  return deleted;
}
