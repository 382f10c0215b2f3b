// Names of the parts inter-part expressions read from, as the referencing part would load them or
// as data management names them.
#include <kora/error.h>
#include <kora/exp_part_names.h>
#include <kora/link_sources.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/qkmgr_files.h>
#include <kora/sm.h>

#include <string>

namespace Kora::ExpKf {

namespace {

void RequirePart(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
}

}  // namespace

UString AskNameForLoading(tag_t part, const UString& part_name) {
  RequirePart(part);
  if (part_name.empty()) return UString();
  if (RTENV_ask_qkmanager_active()) {
    int type = QKMGR_SPEC_TYPE_UNKNOWN;
    const char* full = QKMGR_get_full_file_spec(part_name.c_str(), &type);
    if (type != QKMGR_SPEC_TYPE_LEAF || full == nullptr) {
      ERROR_raise(__FILE__, __LINE__, QKMGR_ERR_FILE_NOT_FOUND, "Data management holds no part \"%s\"",
                  part_name.c_str());
    }
    return UString(full);
  }
  std::string leaf = part_name.str();
  if (leaf.find('.') == std::string::npos) leaf += ".prt";
  char* resolved = PART_resolve_filename_of_rog(leaf.c_str(), part);
  UString answer(resolved);
  SM_free(resolved);
  return answer;
}

UString AskNameOfUnloadedPart(tag_t part, const UString& part_name) {
  RequirePart(part);
  if (part_name.empty() || !RTENV_ask_qkmanager_active()) return UString();
  return UString("@DB/" + part_name.str());
}

}  // namespace Kora::ExpKf
